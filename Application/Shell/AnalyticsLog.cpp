/*
 * Appends usage events to a file as one JSON line each and can post them to an upload address.
 * Every write opens the file under m_fileMutex. install() points UsageAnalytics at this object,
 * and the destructor takes that back. upload() reads the whole file and posts it; on success it
 * cuts only the sent bytes from the front of the file.
 */
#include "AnalyticsLog.h"

#include "AppPaths.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QDebug>

AnalyticsLog::AnalyticsLog(QString filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
}

AnalyticsLog::~AnalyticsLog()
{
    // Clearing the sink keeps the installed lambda, which captures this, from running after
    // destruction.
    if (m_installed)
        UsageAnalytics::setSink({});
}

QString AnalyticsLog::defaultFilePath()
{
    const QString support = AppPaths::applicationSupportDirectory();
    // An empty path turns logAnalyticsEvent into a no-op.
    return support.isEmpty() ? QString() : QDir(support).filePath(QStringLiteral("UsageEvents.jsonl"));
}

void AnalyticsLog::logAnalyticsEvent(const QString &event, const QVariantMap &attributes)
{
    if (m_filePath.isEmpty())
        return;
    QJsonObject line;
    line.insert(QStringLiteral("event"), event);
    line.insert(QStringLiteral("attributes"), QJsonObject::fromVariantMap(attributes));
    line.insert(QStringLiteral("timestamp"), TimeSource::now().toUTC().toString(Qt::ISODateWithMs));
    // Compact JSON holds no newline, so the appended '\n' ends exactly one event per line.
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';

    // The file is opened per event under the lock, so lines written from different threads never
    // interleave.
    std::lock_guard lock(m_fileMutex);
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        qWarning() << "Cannot record the usage event" << event << "in" << m_filePath << ":" << file.errorString();
}

void AnalyticsLog::install()
{
    m_installed = true;
    UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
        logAnalyticsEvent(event, attributes);
    });
}

void AnalyticsLog::startSession()
{
    logAnalyticsEvent(QStringLiteral("Session started"));
}

void AnalyticsLog::closeSession()
{
    logAnalyticsEvent(QStringLiteral("Session closed"));
    upload();
}

void AnalyticsLog::upload()
{
    if (!m_uploadAddress.isValid() || m_uploadAddress.isEmpty())
        return; // Not configured: the events stay on this computer.
    QByteArray lines;
    {
        std::lock_guard lock(m_fileMutex);
        QFile file(m_filePath);
        if (!file.open(QIODevice::ReadOnly))
            return;
        lines = file.readAll();
    }
    if (lines.isEmpty())
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_uploadAddress);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-ndjson"));
    QNetworkReply *reply = m_network->post(request, lines);
    // The byte count is fixed now, because the file can grow before the reply arrives.
    const qsizetype sent = lines.size();
    connect(reply, &QNetworkReply::finished, this, [this, reply, sent] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            qInfo() << "Usage events not uploaded, kept for the next time:" << reply->errorString();
            return;
        }
        // Drop what was sent; events logged meanwhile stay.
        std::lock_guard lock(m_fileMutex);
        QFile file(m_filePath);
        if (!file.open(QIODevice::ReadOnly))
            return;
        // For example, with 300 bytes sent and a file now 420 bytes long, the last 120 bytes are
        // kept: the events logged during the request.
        const QByteArray rest = file.readAll().mid(sent);
        file.close();
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(rest);
    });
}
