#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Asks an update feed whether a newer version than this one exists. The feed is a small JSON
// document, {"version": "1.4.0", "url": "https://…"} (the address where it can be had); any
// URL that Qt's network access reads will do, file: included. Without a feed nothing is asked
// and the answer says so.
class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { NoFeedConfigured, UpToDate, NewerVersionAvailable, Failed };
    Q_ENUM(Outcome)

    explicit UpdateChecker(QObject *parent = nullptr);
    ~UpdateChecker() override;

    // Starts a check of `feed` against `currentVersion`; one that is running is abandoned.
    // checkFinished follows, from the event loop.
    void checkForUpdates(const QUrl &feed, const QString &currentVersion);

    // The answer for a feed document, and the text the user reads.
    static Outcome outcomeForFeed(const QByteArray &document, const QString &currentVersion, QString *message);

signals:
    void checkFinished(UpdateChecker::Outcome outcome, const QString &message);

private:
    void replyFinished(QNetworkReply *reply, const QString &currentVersion);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
