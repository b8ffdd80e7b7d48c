#include <FilePlacement.h>
#include <Simulator/Imaging/Cr2PictureWriter.h>
#include <Simulator/Imaging/JpegPictureWriter.h>
#include <Localization.h>
#include <PreferenceDefaults.h>
#include <StagingArea.h>
#include <TemporaryDownloadRecovery.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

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

// Every file below `folder`, hidden ones too, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A small picture as the camera writes it.
QByteArray picture(const QString &kind)
{
    ShotSettings shot;
    shot.pictureWidth = 96;
    shot.pictureHeight = 64;
    shot.dateTaken = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
    return kind == "CR2" ? Cr2PictureWriter::write(shot) : JpegPictureWriter::write(shot);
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
        QTest::addColumn<bool>("existingIsThePicture");   // that file holds the staged bytes
        QTest::addColumn<bool>("abandoned");         // a first staging file was given up part way
        QTest::addColumn<QString>("expectedPath");   // relative to the library; empty: nothing placed
        QTest::addColumn<QString>("message");
        const QByteArray whole(10, 'p');
        QTest::newRow("whole") << whole << false << "" << false << false << "F/IMG_00001.CR2" << "is now stored as";
        QTest::newRow("whole, name taken") << whole << false << "F/IMG_00001.CR2" << false << false
                                           << "F/IMG_00001(00001).CR2" << "is now stored as";
        QTest::newRow("whole, went on in the area") << whole << false << "" << false << true << "F/IMG_00001.CR2"
                                                    << "is now stored as";
        // Copied across disks and renamed; killed before the staged copy was removed.
        QTest::newRow("whole, already copied into place") << whole << false << "F/IMG_00001.CR2" << true << false
                                                          << "F/IMG_00001.CR2" << "";
        QTest::newRow("incomplete") << QByteArray(4, 'p') << false << "" << false << false
                                    << "Recovered pictures/IMG_00001.CR2.incomplete" << "arrived incomplete";
        QTest::newRow("incomplete, card copy") << QByteArray(4, 'p') << true << "" << false << false
                                               << "Recovered pictures/IMG_00001.CR2.incomplete"
                                               << "and the whole picture is still on the camera's card.";
        QTest::newRow("nothing arrived, card copy") << QByteArray() << true << "" << false << false << ""
                                                    << "IMG_0042.CR2 did not arrive; it is still on the camera's card.";
        QTest::newRow("nothing arrived, no card copy") << QByteArray() << false << "" << false << false << ""
                                                       << "IMG_0042.CR2 did not arrive before Korvelle last stopped.";
        QTest::newRow("placed, not yet recorded") << QByteArray() << false << "F/IMG_00001.CR2" << false << false
                                                  << "F/IMG_00001.CR2" << "";
    }
    void replayFinishesWhatAGoneProcessLeft()
    {
        QFETCH(QByteArray, staged);
        QFETCH(bool, cardCopy);
        QFETCH(QString, existing);
        QFETCH(bool, existingIsThePicture);
        QFETCH(bool, abandoned);
        QFETCH(QString, expectedPath);
        QFETCH(QString, message);
        const QString target = m_lib + "/F/IMG_00001.CR2";
        const QByteArray existingBytes = existingIsThePicture ? staged : QByteArray(10, 'e');
        if (!existing.isEmpty())
            write(m_lib + "/" + existing, existingBytes);

        // A live process's transfer, and one of a process that is gone.
        auto live = StagingArea::create(m_root, m_journals);
        const QString liveFile = live->stagingPathFor("IMG_00009.JPG");
        write(liveFile, "in transfer");
        live->journal().recordStaging(live->journal().recordRequest("EOS", "IMG_0009.JPG", 99, m_lib + "/F/IMG_00009.JPG", false), liveFile);
        {
            auto gone = StagingArea::create(m_root, m_journals);
            const QString id = gone->journal().recordRequest("EOS", "IMG_0042.CR2", 10, target, cardCopy);
            const QString stagedPath = gone->stagingPathFor("IMG_00001.CR2");
            if (abandoned) {
                // Its disk turned read-only part way: the first file stays where it was.
                const QString first = m_lib + "/F/.IMG_00001.CR2." + gone->instance() + ".staging";
                write(first, staged.left(3));
                gone->journal().recordStaging(id, first);
                gone->journal().recordMoved(id, first, stagedPath);
            } else {
                gone->journal().recordStaging(id, stagedPath);
            }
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
            QCOMPARE(contents(m_lib + "/" + existing), existingBytes);
        // Nothing else in the library: no second copy, no staging file left behind.
        QStringList stored{existing, expectedPath};
        stored.removeAll(QString());
        stored.removeDuplicates();
        stored.sort();
        QCOMPARE(filesBelow(m_lib), stored);
        // The gone process's area and journal are gone; the live one is untouched.
        QCOMPARE(QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{live->instance()});
        QCOMPARE(QDir(m_journals).entryList(QDir::Files), QStringList{live->instance() + ".journal"});
        QCOMPARE(contents(liveFile), QByteArray("in transfer"));
        QCOMPARE(TransferJournal::read(live->journal().filePath()).size(), 1);
    }

    // The name a picture will get is on the disk before its transfer starts, and no record
    // follows the rename to it: after a power cut, that name stands for the picture only while
    // it holds the staging file's inode, so that a file someone else put there is never taken
    // for it.
    void aNamePlannedBeforeTheTransferCountsOnlyWithTheStagingFile_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("renamed, closing record lost") << "renamed" << "";
        QTest::newRow("rename lost") << "staged" << "is now stored as";
        QTest::newRow("nothing arrived, another file at the name") << "other"
                                                                   << "IMG_0042.CR2 did not arrive before Korvelle last stopped.";
    }
    void aNamePlannedBeforeTheTransferCountsOnlyWithTheStagingFile()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        const QString target = m_lib + "/F/IMG_00001.CR2";
        const QByteArray picture(10, 'p');
        const QByteArray other(10, 'o');
        {
            auto gone = StagingArea::create(m_root, m_journals);
            const QString id = gone->journal().recordRequest("EOS", "IMG_0042.CR2", picture.size(), target, false);
            const QString staged = gone->besideTargetPath(target, picture.size(), false);
            write(staged, state == "other" ? QByteArray() : picture);
            struct stat info{};
            QCOMPARE(::stat(QFile::encodeName(staged).constData(), &info), 0);
            gone->journal().recordStaging(id, staged, target, info.st_ino);
            if (state == "renamed")
                QVERIFY(QFile::rename(staged, target));
            if (state == "other") {
                write(target, other);
                QVERIFY(QFile::remove(staged));
            }
            gone->release(false);
        }
        const auto result = TemporaryDownloadRecovery::replayJournals(m_lib, m_root, m_journals);
        QVERIFY2(message.isEmpty() ? result.isEmpty() : result.summary().contains(message), qPrintable(result.summary()));
        QCOMPARE(filesBelow(m_lib), QStringList{"F/IMG_00001.CR2"});
        QCOMPARE(contents(target), state == "other" ? other : picture);
        QVERIFY(QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // A process that could not keep its journal (its disk was full) or whose journal was
    // damaged: its staging files beside their targets and in its area are judged by the size
    // their name announces or else by their structure, placed among the recovered pictures when
    // whole, kept marked incomplete when not; a transfer that brought nothing is told.
    void unrecordedStagingFilesAreJudgedAndTold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("arrived");   // "whole", "cut", "nothing"
        QTest::addColumn<QString>("where");     // "beside", "beside, named" (with size and card), "area"
        QTest::addColumn<QByteArray>("journal");   // what the journal file holds; empty: none
        QTest::addColumn<QString>("message");
        const QByteArray damaged("{\"t\":\"request\",\"id\":\"1\",\"ca\x01\n\xff\xfe garbage\n");
        QTest::newRow("whole CR2 beside its target, no journal") << "CR2" << "whole" << "beside" << QByteArray() << "is now stored as";
        QTest::newRow("cut CR2 beside its target, no journal") << "CR2" << "cut" << "beside" << QByteArray() << "arrived incomplete";
        QTest::newRow("whole JPEG beside its target, damaged journal") << "JPG" << "whole" << "beside" << damaged << "is now stored as";
        QTest::newRow("cut JPEG beside its target, damaged journal") << "JPG" << "cut" << "beside" << damaged << "arrived incomplete";
        QTest::newRow("whole CR2 in the area, no journal") << "CR2" << "whole" << "area" << QByteArray() << "is now stored as";
        QTest::newRow("cut JPEG in the area, damaged journal") << "JPG" << "cut" << "area" << damaged << "arrived incomplete";
        // The name's size decides: a cut whose structure looks whole is still incomplete.
        QTest::newRow("whole JPEG plus a tail, named") << "JPG" << "tail" << "beside, named" << QByteArray() << "arrived incomplete";
        QTest::newRow("whole CR2, named") << "CR2" << "whole" << "beside, named" << QByteArray() << "is now stored as";
        QTest::newRow("nothing arrived, named with a card copy") << "CR2" << "nothing" << "beside, named" << QByteArray()
                                                                 << "IMG_00001.CR2 did not arrive; it is still on the camera's card.";
        QTest::newRow("nothing arrived in the area") << "JPG" << "nothing" << "area" << damaged
                                                     << "IMG_00001.JPG did not arrive before Korvelle last stopped.";
        // Stopped between making the staging file and recording it: told once, by the request.
        const QByteArray request = "{\"t\":\"request\",\"id\":\"1\",\"camera\":\"EOS\",\"file\":\"IMG_00001.JPG\",\"size\":-1,"
                                   "\"target\":\"" + QByteArray("/elsewhere/IMG_00001.JPG").toBase64() + "\",\"card\":false}\n";
        QTest::newRow("nothing arrived in the area, request recorded") << "JPG" << "nothing" << "area" << request
                                                                       << "IMG_00001.JPG did not arrive before Korvelle last stopped.";
    }
    void unrecordedStagingFilesAreJudgedAndTold()
    {
        QFETCH(QString, kind);
        QFETCH(QString, arrived);
        QFETCH(QString, where);
        QFETCH(QByteArray, journal);
        QFETCH(QString, message);
        const QByteArray whole = picture(kind);
        QVERIFY(whole.size() > 1000);
        const QByteArray staged = arrived == "cut" ? whole.left(whole.size() * 3 / 4)
                                  : arrived == "tail" ? whole + "tail"
                                  : arrived == "nothing" ? QByteArray() : whole;
        const QString name = "IMG_00001." + kind;

        // A live process's staging file beside its target is never touched.
        auto live = StagingArea::create(m_root, m_journals);
        const QString liveFile = live->besideTargetPath(m_lib + "/F/IMG_00009.JPG", 11, true);
        write(liveFile, "in transfer");
        {
            auto gone = StagingArea::create(m_root, m_journals);
            const QString path = where == "area" ? gone->stagingPathFor(name)
                                 : where == "beside" ? m_lib + "/F/." + name + "." + gone->instance() + ".staging"
                                                     : gone->besideTargetPath(m_lib + "/F/" + name, whole.size(), true);
            write(path, staged);
            if (!journal.isEmpty())
                write(gone->journal().filePath(), journal);
            gone->release(false);
        }

        const auto result = TemporaryDownloadRecovery::replayJournals(m_lib, m_root, m_journals);
        QStringList stored{QDir(m_lib).relativeFilePath(liveFile)};
        if (arrived != "nothing") {
            const QString recovered = m_lib + "/Recovered pictures/" + name + (arrived == "whole" ? "" : ".incomplete");
            QCOMPARE(contents(recovered), staged);
            QVERIFY2(result.summary().contains(recovered), qPrintable(result.summary()));
            stored << QDir(m_lib).relativeFilePath(recovered);
        }
        QCOMPARE(filesBelow(m_lib), stored);
        // Told once, with what happened and where it is now.
        QCOMPARE(result.messages.size(), 1);
        QVERIFY2(result.summary().contains(name) && result.summary().contains(message), qPrintable(result.summary()));
        QCOMPARE(QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{live->instance()});
        QCOMPARE(contents(liveFile), QByteArray("in transfer"));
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
