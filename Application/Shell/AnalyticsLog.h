#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <mutex>

class QNetworkAccessManager;

// The usage-event log: each event becomes one JSON line {"event", "attributes", "timestamp"}
// in a file of the application's support folder. Nothing leaves the machine unless an upload
// address is configured; then upload() posts the lines not sent yet.
class AnalyticsLog : public QObject
{
    Q_OBJECT
public:
    explicit AnalyticsLog(QString filePath, QObject *parent = nullptr);
    ~AnalyticsLog() override;

    // "UsageEvents.jsonl" in the application's support folder (empty when there is none).
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    void setUploadAddress(const QUrl &address) { m_uploadAddress = address; }
    QUrl uploadAddress() const { return m_uploadAddress; }

    // Thread-safe: events arrive from any thread.
    void logAnalyticsEvent(const QString &event, const QVariantMap &attributes = {});

    // Routes UsageAnalytics::logAnalyticsEvent into this log until it is destroyed.
    void install();

    // Session markers in the log, and the upload of the events recorded so far.
    void startSession();
    void closeSession();
    // Without an upload address this does nothing. With one, the lines are posted as
    // application/x-ndjson and removed from the file once the server accepted them.
    void upload();

private:
    QString m_filePath;
    QUrl m_uploadAddress;
    std::mutex m_fileMutex;
    QNetworkAccessManager *m_network = nullptr;
    bool m_installed = false;
};
