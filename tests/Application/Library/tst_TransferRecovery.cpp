#include <FilePlacement.h>
#include <Localization.h>
#include <PreferenceDefaults.h>
#include <StagingArea.h>
#include <TemporaryDownloadRecovery.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// What the next start does with the transfers of a process that is gone.
class TestTransferRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root, m_journals, m_lib;

private slots:
    void initTestCase()
    {
        Localization::install();
        PreferenceDefaults::registerDefaults();
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->filePath("tempDownload");
        m_journals = m_dir->filePath("journals");
        m_lib = m_dir->filePath("Library");
        QDir().mkpath(m_root);
        QDir().mkpath(m_lib);
    }

    void replayFinishesWhatAGoneProcessLeft_data()
    {
        QTest::addColumn<QByteArray>("staged");      // what arrived; empty: nothing
        QTest::addColumn<bool>("cardCopy");
        QTest::addColumn<QString>("existing");       // a file already at the target, or where it was placed
        QTest::addColumn<QString>("expectedPath");   // relative to the library; empty: nothing placed
        QTest::addColumn<QString>("message");
        const QByteArray whole(10, 'p');
        QTest::newRow("whole") << whole << false << "" << "F/IMG_00001.CR2" << "is now stored as";
        QTest::newRow("whole, name taken") << whole << false << "F/IMG_00001.CR2" << "F/IMG_00001(00001).CR2" << "is now stored as";
        QTest::newRow("incomplete") << QByteArray(4, 'p') << false << ""
                                    << "Recovered pictures/IMG_00001.CR2.incomplete" << "arrived incomplete";
        QTest::newRow("incomplete, card copy") << QByteArray(4, 'p') << true << ""
                                               << "Recovered pictures/IMG_00001.CR2.incomplete"
                                               << "and the whole picture is still on the camera's card.";
        QTest::newRow("nothing arrived, card copy") << QByteArray() << true << "" << ""
                                                    << "IMG_0042.CR2 did not arrive; it is still on the camera's card.";
        QTest::newRow("nothing arrived, no card copy") << QByteArray() << false << "" << ""
                                                       << "IMG_0042.CR2 did not arrive before Korvelle last stopped.";
        QTest::newRow("placed, not yet recorded") << QByteArray() << false << "F/IMG_00001.CR2" << "F/IMG_00001.CR2" << "";
    }
    void replayFinishesWhatAGoneProcessLeft()
    {
        QFETCH(QByteArray, staged);
        QFETCH(bool, cardCopy);
        QFETCH(QString, existing);
        QFETCH(QString, expectedPath);
        QFETCH(QString, message);
        const QString target = m_lib + "/F/IMG_00001.CR2";
        if (!existing.isEmpty())
            write(m_lib + "/" + existing, QByteArray(10, 'e'));

        // A live process's transfer, and one of a process that is gone.
        auto live = StagingArea::create(m_root, m_journals);
        const QString liveFile = live->stagingPathFor("IMG_00009.JPG");
        write(liveFile, "in transfer");
        live->journal().recordStaging(live->journal().recordRequest("EOS", "IMG_0009.JPG", 99, m_lib + "/F/IMG_00009.JPG", false), liveFile);
        {
            auto gone = StagingArea::create(m_root, m_journals);
            const QString id = gone->journal().recordRequest("EOS", "IMG_0042.CR2", 10, target, cardCopy);
            const QString stagedPath = gone->stagingPathFor("IMG_00001.CR2");
            gone->journal().recordStaging(id, stagedPath);
            gone->journal().recordPlacing(id, target);
            if (!staged.isEmpty())
                write(stagedPath, staged);
            gone->release(false);
        }

        const auto result = TemporaryDownloadRecovery::replayJournals(m_lib, m_root, m_journals);
        QVERIFY(result.errors.isEmpty());
        if (message.isEmpty())
            QVERIFY2(result.messages.isEmpty(), qPrintable(result.summary()));
        else
            QVERIFY2(result.summary().contains(message), qPrintable(result.summary()));
        if (!expectedPath.isEmpty() && existing != expectedPath) {
            QCOMPARE(contents(m_lib + "/" + expectedPath), staged);
            QVERIFY2(result.summary().contains(m_lib + "/" + expectedPath), qPrintable(result.summary()));
        }
        if (!existing.isEmpty())
            QCOMPARE(contents(m_lib + "/" + existing), QByteArray(10, 'e'));
        // The gone process's area and journal are gone; the live one is untouched.
        QCOMPARE(QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{live->instance()});
        QCOMPARE(QDir(m_journals).entryList(QDir::Files), QStringList{live->instance() + ".journal"});
        QCOMPARE(contents(liveFile), QByteArray("in transfer"));
        QCOMPARE(TransferJournal::read(live->journal().filePath()).size(), 1);
    }

    void aPictureTheLibraryCannotTakeAtStartIsKeptAndPlacedLater()
    {
        write(m_lib + "/F", "a file where the folder should be");
        {
            auto gone = StagingArea::create(m_root, m_journals);
            const QString id = gone->journal().recordRequest("EOS", "IMG_0042.CR2", 7, m_lib + "/F/IMG_00001.CR2", false);
            const QString stagedPath = gone->stagingPathFor("IMG_00001.CR2");
            gone->journal().recordStaging(id, stagedPath);
            write(stagedPath, "picture");
            gone->release(false);
        }
        const auto replayed = TemporaryDownloadRecovery::replayJournals(m_lib, m_root, m_journals);
        QCOMPARE(replayed.keptPaths.size(), 1);
        QVERIFY2(replayed.summary().contains("could not be stored in the library"), qPrintable(replayed.summary()));
        QCOMPARE(contents(replayed.keptPaths.first()), QByteArray("picture"));

        // This process now looks after it: placed once the library can take it.
        QVERIFY(TemporaryDownloadRecovery::placeKeptPictures(m_lib).placedPaths.isEmpty());
        QVERIFY(QFile::remove(m_lib + "/F"));
        const auto placed = TemporaryDownloadRecovery::placeKeptPictures(m_lib);
        QCOMPARE(placed.placedPaths, QStringList{m_lib + "/F/IMG_00001.CR2"});
        QCOMPARE(contents(placed.placedPaths.first()), QByteArray("picture"));
        QVERIFY(TemporaryDownloadRecovery::placeKeptPictures(m_lib).placedPaths.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTransferRecovery)
#include "tst_TransferRecovery.moc"
