#include "AnalyticsLog.h"
#include "UsageAnalytics.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

// The usage-event log: one JSON line per event, whole lines even when events arrive from
// several threads at once.
class tst_AnalyticsLog : public QObject
{
    Q_OBJECT

private slots:
    void writesOneWholeLinePerEvent();
};

void tst_AnalyticsLog::writesOneWholeLinePerEvent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("UsageEvents.jsonl"));
    {
        AnalyticsLog log(path);
        log.install();
        UsageAnalytics::logAnalyticsEvent(QStringLiteral("Capture button pressed"),
                                          {{QStringLiteral("Camera name"), QStringLiteral("Canon EOS 5D Mark IV")},
                                           {QStringLiteral("Av"), QStringLiteral("5.6")}});
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 50; ++i)
                    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Event %1").arg(t),
                                                      {{QStringLiteral("Index"), QString::number(i)}});
            });
        for (auto &thread : threads)
            thread.join();
        // No upload address: upload() leaves the file as it is.
        log.upload();
    }
    // Once the log is gone, events are dropped rather than written to a stale sink.
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("After"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 1 + 200 + 1); // the last split part is the empty rest after the final newline
    QVERIFY(lines.last().isEmpty());

    const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
    QCOMPARE(first.value(QStringLiteral("event")).toString(), QStringLiteral("Capture button pressed"));
    QCOMPARE(first.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("Camera name")).toString(),
             QStringLiteral("Canon EOS 5D Mark IV"));
    QVERIFY(QDateTime::fromString(first.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs).isValid());

    int perThread[4] = {};
    for (qsizetype i = 1; i < lines.size() - 1; ++i) {
        QJsonParseError error;
        const QJsonObject line = QJsonDocument::fromJson(lines[i], &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, lines[i].constData());
        const int thread = line.value(QStringLiteral("event")).toString().section(QLatin1Char(' '), 1).toInt();
        QCOMPARE(line.value(QStringLiteral("attributes")).toObject().value(QStringLiteral("Index")).toString().toInt(),
                 perThread[thread]++); // each thread's events in its own order
    }
}

QTEST_GUILESS_MAIN(tst_AnalyticsLog)
#include "tst_AnalyticsLog.moc"
