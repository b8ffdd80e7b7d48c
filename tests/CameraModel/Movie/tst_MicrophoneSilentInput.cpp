/*
 * Checks that a MicrophoneSource started against a private sound server with a silent input raises
 * noAudio once within ten seconds and never delivers samples.
 */
#include "Movie/MicrophoneSource.h"
#include "PrivateSoundServer.h"
#include "TimeSource.h"

#include <QSignalSpy>
#include <QTest>

// A default input that opens but never delivers a sample (a muted or broken device).
class MicrophoneSilentInputTest : public QObject
{
    Q_OBJECT

private slots:
    void saysSoWhenNoSoundArrives()
    {
        PrivateSoundServer server(PrivateSoundServer::Input::Silent);
        QString error;
        if (!server.start(&error))
            QSKIP(qPrintable(QStringLiteral("No private sound server here: %1").arg(error)));
        PrivateSoundServer::useServer(server.address(), QDir::tempPath());
        TimeSource::setScale(0.05);
        MicrophoneSource source;
        QSignalSpy noAudio(&source, &MicrophoneSource::noAudio);
        QSignalSpy samples(&source, &MicrophoneSource::samples);
        QVERIFY2(source.start(&error), qPrintable(error));
        // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it polls, so queued signals reach
        // both spies during the wait; samples is checked only after noAudio has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(noAudio.size(), 1, 10000);
        QCOMPARE(samples.size(), 0);
        source.stop();
        TimeSource::setScale(1);
    }
};

QTEST_GUILESS_MAIN(MicrophoneSilentInputTest)
#include "tst_MicrophoneSilentInput.moc"
