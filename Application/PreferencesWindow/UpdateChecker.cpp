/*
 * Fetches an update feed with Qt networking, caps its size and compares its version with the
 * current one. checkForUpdates first abandons any running reply. It reports a missing or invalid
 * feed through a queued checkFinished, so the signal always arrives from the event loop; otherwise
 * it starts a GET. replyFinished turns the finished reply into an outcome through outcomeForFeed.
 * m_reply tracks the one live reply, so results from abandoned replies are dropped.
 */
#include "UpdateChecker.h"

#include <Localization.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>

namespace {
// A feed is a few hundred bytes; anything much larger is not one.
constexpr qint64 MaximumFeedSize = 64 * 1024;
} // namespace

UpdateChecker::UpdateChecker(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

UpdateChecker::~UpdateChecker()
{
    if (m_reply)
        m_reply->abort();
}

void UpdateChecker::checkForUpdates(const QUrl &feed, const QString &currentVersion)
{
    if (m_reply) {
        QNetworkReply *old = m_reply;
        m_reply = nullptr;
        // Disconnecting first keeps the finished signal that abort emits from reaching
        // replyFinished.
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    if (feed.isEmpty() || !feed.isValid()) {
        const QString message = feed.isEmpty() ? LocalizedString("Update check no feed configured")
                                               : LocalizedString("Update check feed address invalid").arg(feed.toString());
        const Outcome outcome = feed.isEmpty() ? Outcome::NoFeedConfigured : Outcome::Failed;
        // Queued so checkFinished never arrives before checkForUpdates returns, the same as on the
        // network path.
        QMetaObject::invokeMethod(this, [this, outcome, message] { emit checkFinished(outcome, message); },
                                  Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(feed);
    // Redirects are followed, except from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The transfer is aborted if no data arrives for 30 seconds.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // An abort here ends the reply with an error, which replyFinished reports as Failed.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaximumFeedSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, currentVersion] { replyFinished(reply, currentVersion); });
}

void UpdateChecker::replyFinished(QNetworkReply *reply, const QString &currentVersion)
{
    // Scheduled for deletion first so that the early return still frees a superseded reply.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    QString message;
    Outcome outcome = Outcome::Failed;
    if (reply->error() != QNetworkReply::NoError)
        message = LocalizedString("Update check failed").arg(reply->url().toString(), reply->errorString());
    else
        outcome = outcomeForFeed(reply->read(MaximumFeedSize), currentVersion, &message);
    emit checkFinished(outcome, message);
}

UpdateChecker::Outcome UpdateChecker::outcomeForFeed(const QByteArray &document, const QString &currentVersion,
                                                     QString *message)
{
    // Invalid JSON or a non-object gives an empty object, so the version is missing and the
    // outcome is Failed.
    const QJsonObject feed = QJsonDocument::fromJson(document).object();
    const QVersionNumber newest = QVersionNumber::fromString(feed.value(QStringLiteral("version")).toString());
    if (newest.isNull()) {
        *message = LocalizedString("Update check feed unreadable");
        return Outcome::Failed;
    }
    // A feed version of 1.4.0 against a current version of 1.3.2 gives NewerVersionAvailable;
    // against 1.4.0 it gives UpToDate.
    if (newest <= QVersionNumber::fromString(currentVersion)) {
        *message = LocalizedString("Update check up to date").arg(currentVersion);
        return Outcome::UpToDate;
    }
    *message = LocalizedString("Update check newer version").arg(newest.toString(), feed.value(QStringLiteral("url")).toString());
    return Outcome::NewerVersionAvailable;
}
