#include "Movie/MicrophoneSource.h"
#include "PrivateSoundServer.h"
#include "TimeSource.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A computer without any sound server or input device.
class MicrophoneWithoutSoundServerTest : public QObject
{
    Q_OBJECT

private slots:
    void startFailsWithAReason()
    {
        QTemporaryDir dir;
        PrivateSoundServer::useServer(QString(), dir.path());
        TimeSource::setScale(0.05);
        MicrophoneSource source;
        QSignalSpy noAudio(&source, &MicrophoneSource::noAudio);
        QString error;
        if (source.start(&error)) {
            // A device that is listed but gives nothing must still be told.
            QTRY_COMPARE_WITH_TIMEOUT(noAudio.size(), 1, 10000);
        } else {
            QVERIFY2(error.contains(QStringLiteral("microphone")), qPrintable(error));
            QVERIFY(!source.isRunning());
        }
        source.stop();
        TimeSource::setScale(1);
    }
};

QTEST_GUILESS_MAIN(MicrophoneWithoutSoundServerTest)
#include "tst_MicrophoneWithoutSoundServer.moc"
