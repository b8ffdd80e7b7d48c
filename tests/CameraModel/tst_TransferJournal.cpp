#include "Error.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "StagingArea.h"
#include "SyncRecorder.h"
#include "TransferJournal.h"
#include "WriteFaultTrap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// The transfer journal and the per-process staging areas: what a later start can read back,
// and which areas it may take over.
class TestTransferJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Localization::install(); }

    void openEntriesAreReadBackExactly()
    {
        QTemporaryDir dir;
        const QString odd = QFile::decodeName(QByteArray("/lib/caf\xc3\xa9/IMG_00001.CR2"));
        {
            TransferJournal journal(dir.filePath("j"));
            const QString placed = journal.recordRequest("EOS", "IMG_0001.JPG", 10, "/lib/IMG_00000.JPG", false);
            const QString open = journal.recordRequest("EOS", "IMG_0002.CR2", 20, odd, true);
            journal.recordStaging(placed, "/staging/1-IMG_00000.JPG");
            journal.recordStaging(open, "/staging/2-IMG_00001.CR2");
            journal.recordPlacing(open, "/lib/x.CR2");
            journal.recordKept(open);
            journal.recordClosed(placed);
            QCOMPARE(journal.openEntries().size(), 1);
        }
        // A line cut by a crash is no record.
        QFile file(dir.filePath("j"));
        QVERIFY(file.open(QIODevice::Append));
        file.write("{\"t\":\"closed\",\"id\":");
        file.close();

        const QList<TransferJournal::Entry> entries = TransferJournal::read(dir.filePath("j"));
        QCOMPARE(entries.size(), 1);
        const TransferJournal::Entry &entry = entries.first();
        QCOMPARE(entry.cameraFileName, "IMG_0002.CR2");
        QCOMPARE(entry.size, 20);
        QCOMPARE(QFile::encodeName(entry.targetPath), QFile::encodeName(odd));
        QVERIFY(entry.cardCopy);
        QVERIFY(entry.kept);
        QCOMPARE(entry.stagedPath, "/staging/2-IMG_00001.CR2");
        QCOMPARE(entry.placingPath, "/lib/x.CR2");
    }

    // Cut to nothing once long, and only when every entry in it is closed.
    void aJournalWithNothingOpenStartsAfresh()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("j");
        TransferJournal journal(path);
        const QString open = journal.recordRequest("EOS", "IMG_0001.JPG", 10, "/lib/a.JPG", false);
        while (QFileInfo(path).size() < 256 * 1024)
            journal.recordClosed(journal.recordRequest("EOS", "IMG_0002.JPG", 10, "/lib/b.JPG", false));
        QCOMPARE(TransferJournal::read(path).size(), 1);
        journal.recordClosed(open);
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // What a power cut leaves of the journal at each step of a picture's way. The staging record
    // is on the disk before the transfer starts, with the request before it, the file the bytes
    // go to, its inode and the name it will get; a closing record goes with the next sync (until
    // then the entry replays as placed); a rename to another name is recorded first. The
    // journal's folder is synced once, when the file is made, so that the file itself survives.
    void aPowerCutLeavesWhatTheNextStartNeeds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("journals/j");
        QVERIFY(QDir().mkpath(dir.filePath("journals")));
        const SyncRecorder disk(path);
        if (!disk.isSet())
            QSKIP("The sync recorder is not available in this build");
        const auto afterPowerCut = [&] {
            QFile file(dir.filePath("after power cut"));
            if (!file.open(QIODevice::WriteOnly) || file.write(disk.durable()) != disk.durable().size())
                return QList<TransferJournal::Entry>();
            file.close();
            return TransferJournal::read(file.fileName());
        };
        TransferJournal journal(path);
        const QString first = journal.recordRequest("EOS", "IMG_0001.CR2", 10, "/lib/IMG_00001.CR2", true);
        journal.recordStaging(first, "/lib/.IMG_00001.CR2.staging", "/lib/IMG_00001.CR2", 0xFEDCBA9876543210ULL);
        QList<TransferJournal::Entry> entries = afterPowerCut();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().cameraFileName, "IMG_0001.CR2");
        QCOMPARE(entries.first().size, 10);
        QVERIFY(entries.first().cardCopy);
        QCOMPARE(entries.first().stagedPath, "/lib/.IMG_00001.CR2.staging");
        QCOMPARE(entries.first().placingPath, "/lib/IMG_00001.CR2");
        QCOMPARE(entries.first().stagedInode, 0xFEDCBA9876543210ULL);

        journal.recordClosed(first);
        QCOMPARE(afterPowerCut().size(), 1);
        const QString second = journal.recordRequest("EOS", "IMG_0002.CR2", 20, "/lib/IMG_00002.CR2", false);
        journal.recordStaging(second, "/lib/.IMG_00002.CR2.staging", "/lib/IMG_00002.CR2", 7);
        entries = afterPowerCut();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().cameraFileName, "IMG_0002.CR2");

        journal.recordPlacing(second, "/lib/IMG_00002(00001).CR2");
        entries = afterPowerCut();
        QCOMPARE(entries.first().placingPath, "/lib/IMG_00002(00001).CR2");
        QCOMPARE(entries.first().stagedInode, 0u);
        QCOMPARE(disk.syncedFolders(), QStringList{dir.filePath("journals")});
    }

    // Records that cannot be written leave transfers without their safety net: the user hears
    // of it once while it lasts, and again when it starts anew.
    void aJournalThatCannotBeWrittenIsToldOnce_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("disk full") << ENOSPC;
        QTest::newRow("read-only disk") << EROFS;
    }
    void aJournalThatCannotBeWrittenIsToldOnce()
    {
        QFETCH(int, error);
        QTemporaryDir dir;
        QList<Error> told;
        QObject context;
        NotificationCenter::defaultCenter().addObserver(TransferJournalWriteFailedNotificationString, nullptr,
                                                        [&](const Notification &n) {
            told << n.userInfo.value(TransferJournalWriteFailedNotificationErrorKeyString).value<Error>();
        }, &context);
        TransferJournal journal(dir.filePath("j"));
        {
            // A record half written, then none.
            const WriteFaultTrap trap(dir.path(), 20, error);
            if (!trap.isSet())
                QSKIP("The write trap is not available in this build");
            journal.recordStaging(journal.recordRequest("EOS", "IMG_0001.CR2", 10, "/lib/a.CR2", false), "/staging/1");
            journal.recordRequest("EOS", "IMG_0002.CR2", 10, "/lib/b.CR2", false);
            QTRY_COMPARE(told.size(), 1);
        }
        QCOMPARE(told.first().code(), qint64(error));
        const QString text = told.first().localizedDescription();
        QVERIFY2(text.contains(dir.filePath("j")) && text.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(text));

        journal.recordRequest("EOS", "IMG_0003.CR2", 10, "/lib/c.CR2", false);   // written again
        {
            const WriteFaultTrap trap(dir.path(), 0, error);
            journal.recordRequest("EOS", "IMG_0004.CR2", 10, "/lib/d.CR2", false);
            QTRY_COMPARE(told.size(), 2);
        }
        QCoreApplication::processEvents();
        QCOMPARE(told.size(), 2);
    }

    // A staging file beside its target tells, by its name alone, whose it is, the size the
    // camera announced and whether the camera keeps a copy, even when the picture's name is as
    // long as the file system allows.
    void aStagingFileBesideItsTargetNamesItsTransfer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cardCopy");
        QTest::newRow("short") << "IMG_00001.CR2" << true;
        QTest::newRow("as long as allowed") << QString(251, 'n') + ".JPG" << false;
    }
    void aStagingFileBesideItsTargetNamesItsTransfer()
    {
        QFETCH(QString, name);
        QFETCH(bool, cardCopy);
        QTemporaryDir dir;
        auto area = StagingArea::create(dir.filePath("tempDownload"), dir.filePath("journals"));
        const QString path = area->besideTargetPath(dir.filePath(name), 1049321, cardCopy);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        QCOMPARE(QFileInfo(path).path(), dir.path());
        const auto told = StagingArea::besideTarget(QFileInfo(path).fileName());
        QVERIFY(told);
        QVERIFY(name.endsWith(told->fileName));
        QVERIFY(told->fileName.endsWith(QFileInfo(name).suffix()));
        QCOMPARE(told->instance, area->instance());
        QCOMPARE(told->size, 1049321);
        QCOMPARE(told->cardCopy, std::optional<bool>(cardCopy));
        // Not one of them: another hidden file.
        QVERIFY(!StagingArea::besideTarget(".IMG_00001.CR2.partial"));
    }

    void onlyTheAreasOfGoneProcessesAreTakenOver()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("tempDownload");
        QDir().mkpath(root);
        auto live = StagingArea::create(root, dir.filePath("journals"));
        auto gone = StagingArea::create(root, dir.filePath("journals"));
        QVERIFY(live && gone);
        QVERIFY(live->folder() != gone->folder());
        QVERIFY(live->stagingPathFor("IMG_1.JPG").startsWith(live->folder() + "/"));
        const QString goneInstance = gone->instance();
        gone->release(false);   // its process ended without cleaning up

        auto orphans = StagingArea::takeOverOrphans(root, dir.filePath("journals"));
        QCOMPARE(orphans.size(), size_t(1));
        QCOMPARE(orphans.front()->instance(), goneInstance);
        // While one process takes it over, no other can.
        QCOMPARE(StagingArea::takeOverOrphans(root, dir.filePath("journals")).size(), size_t(0));
        orphans.front()->release(true);
        QVERIFY(!QFileInfo::exists(QDir(root).filePath(goneInstance)));
        QVERIFY(QFileInfo(live->folder()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestTransferJournal)
#include "tst_TransferJournal.moc"
