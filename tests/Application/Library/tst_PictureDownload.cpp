/*
 * Drives pictures end to end from the simulated camera through ImageDownloadRequestHandler, the
 * library's naming and the staging area into the dated library folder. It checks names and counter
 * values, progress order, byte-for-byte contents against the simulator's ledger, journal contents
 * after a simulated power cut, and pictures kept back when the library cannot take them and placed
 * later. init attaches a fresh simulated camera, waits for its session, loads a new library in a
 * new temporary folder and subscribes a new handler; cleanup tears these down in reverse order.
 * Notifications are recorded once, in initTestCase, into m_events, which init clears.
 */
#include <CameraCollection.h>
#include <CameraModel.h>
#include <Core/DirectoryItemObject.h>
#include <Core/ObjectRegistry.h>
#include <FilePlacement.h>
#include <ImageDownloadRequestHandler.h>
#include <LibraryContentModel.h>
#include <Localization.h>
#include <NotificationCenter.h>
#include <PreferenceDefaults.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>
#include <SimulatedCameraSetup.h>
#include <Simulator/CameraSimulator.h>
#include <Simulator/SimulatedCamera.h>
#include <StagingArea.h>
#include <SyncRecorder.h>
#include <TemporaryDownloadRecovery.h>
#include <TimeSource.h>
#include <ValueTables/CameraValueTransformers.h>
#include <WriteFaultTrap.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
// Image quality codes passed to the simulator and compared back; the tests only rely on their
// names.
constexpr EdsInt32 LargeFineJpeg = 0x0013FF0F;
constexpr EdsInt32 RawAndLargeFineJpeg = 0x00640013;

// Empty when the file cannot be opened, so a missing file differs from any expected contents.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Pictures from the simulated camera through the request handler, the naming of the library
// and the transfer command into the library folder.
class TestPictureDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Library path inside the current test's temporary folder; it need not exist until the library
    // creates it.
    QString m_lib;
    // The simulator's id for the attached camera, used for property, delay and call-log requests.
    int m_cameraId = 0;
    std::unique_ptr<CameraCollection> m_collection;
    std::unique_ptr<LibraryContentModel> m_library;
    std::unique_ptr<ImageDownloadRequestHandler> m_handler;
    // "progress:<file name>:<percent>", "done:<path>", "cancel", "error:<text>", in order.
    QStringList m_events;
    // The ledger lives outside m_dir, is named to the simulator through an environment variable in
    // initTestCase and is removed in cleanup.
    QTemporaryDir m_ledgerDir;

    // The SHA-256 of every file the camera offered, from its ledger.
    QStringList ledgerHashes() const
    {
        QFile ledger(m_ledgerDir.filePath("ledger"));
        QStringList hashes;
        if (ledger.open(QIODevice::ReadOnly))
            while (!ledger.atEnd())
                hashes << QString::fromLatin1(ledger.readLine().trimmed().split('\t').value(2));
        return hashes;
    }
    static QString hashOf(const QString &path)
    {
        QFile file(path);
        // Empty text if the file cannot be read, which matches no ledger entry.
        return file.open(QIODevice::ReadOnly)
            ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()) : QString();
    }
    // Shoots once and waits until the request handler has queued the shot's `files` transfers.
    void shoot(int files)
    {
        // The spy exists before the press, so no queued signal is missed.
        QSignalSpy queued(m_handler.get(), &ImageDownloadRequestHandler::downloadQueued);
        camera()->pressShutterButtonIsHalfPressed(false);
        QTRY_COMPARE_WITH_TIMEOUT(queued.size(), files, 10000);
    }

    std::shared_ptr<CameraModel> camera() const { return m_collection->activeCamera(); }
    QString folder() const { return m_lib + "/Folder_" + QDate::currentDate().toString("yyyy-MM-dd"); }
    QStringList eventsStartingWith(const QString &prefix) const
    {
        QStringList result;
        for (const QString &e : m_events)
            if (e.startsWith(prefix))
                result << e.mid(prefix.size());
        return result;
    }
    void setQuality(EdsInt32 code)
    {
        // Sets the property on the simulated body, then waits until the camera model reports the
        // same value.
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_ImageQuality, code);
        QTRY_COMPARE_WITH_TIMEOUT(camera()->imageQuality().toInt(), code, 5000);
    }
    // The camera offers a file of that name, as a body does that tells of each file on its own.
    void offer(const QString &cameraName)
    {
        const bool raw = cameraName.endsWith(".CR2", Qt::CaseInsensitive);
        // A fixed prefix by type followed by the camera name, so every offered file has distinct
        // bytes and hash.
        const QByteArray bytes = QByteArray(raw ? "II*" : "\xFF\xD8\xFF") + cameraName.toLatin1();
        // A weak pointer, so the directory item does not keep the simulated body alive.
        const std::weak_ptr<CameraDevice> body = CameraSimulator::instance().camera(m_cameraId);
        const std::function<QByteArray()> render = [bytes] { return bytes; };
        // The format code follows the raw check; render hands out the bytes when the file is read.
        auto item = std::make_shared<DirectoryItemObject>(body, cameraName, raw ? 0xB103u : 0x3801u, 0u, 0u, render);
        // Registering the item gives the id the download request is made with.
        camera()->handleImageDownloadingRequested(ObjectRegistry::instance().add(item));
    }
    bool logHas(const QString &prefix) const
    {
        // The simulator's record of calls made for this camera; prefix matching lets a call name
        // match however its entry goes on.
        const QStringList log = CameraSimulator::instance().callLog(m_cameraId);
        return std::any_of(log.cbegin(), log.cend(), [&](const QString &c) { return c.startsWith(prefix); });
    }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        Localization::install();
        registerCameraValueTransformers();
        PreferenceDefaults::registerDefaults();
        // Set before any camera is attached in init, so the simulator records each offered file in
        // this ledger.
        qputenv("KORVELLE_SIMULATOR_LEDGER", QFile::encodeName(m_ledgerDir.filePath("ledger")));
        auto &center = NotificationCenter::defaultCenter();
        // Observers are added once for the run with this as their owner; progress keeps only the
        // file name, so it can be matched against expected names.
        center.addObserver(CameraModelImageDownloadingProgressNotificationString, nullptr, [this](const Notification &n) {
            m_events << QStringLiteral("progress:%1:%2")
                            .arg(QFileInfo(n.userInfo.value(CameraModelImageDownloadingProgressNotificationFileNameString).toString()).fileName())
                            .arg(n.userInfo.value(CameraModelImageDownloadingProgressNotificationPercentCompletedString).toInt());
        }, this);
        center.addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr, [this](const Notification &n) {
            // Completion keeps the full stored path, which tests compare with folder().
            m_events << "done:" + n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        }, this);
        center.addObserver(CameraModelImageDownloadingCancelNotificationString, nullptr,
                           [this](const Notification &) { m_events << "cancel"; }, this);
        center.addObserver(CameraModelErrorNotificationString, nullptr, [this](const Notification &n) {
            // The error arrives as an Error value in the notification's user info; its localized
            // text is what the tests search.
            m_events << "error:" + n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription();
        }, this);
    }

    void init()
    {
        m_events.clear();
        // A fresh temporary folder per test, so no library contents carry over.
        m_dir = std::make_unique<QTemporaryDir>();
        m_lib = m_dir->filePath("Library");
        // The standard store persists across tests, so the counter start is put back to 0 for
        // names to begin at 00000.
        PreferenceStore::standard().setValue(CounterSequentialInitialValuePreferenceKey, 0);

        CameraSimulator::instance().reset();
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        // Short processing per shot keeps the waits below small.
        config.processingSeconds = 0.1;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        m_collection = std::make_unique<CameraCollection>();
        m_collection->start();
        // Waits for the active camera, its open session and a readable image quality, which
        // setQuality compares against.
        QTRY_VERIFY_WITH_TIMEOUT(camera() && camera()->isSessionOpened() && camera()->imageQuality().isValid(), 5000);
        camera()->setImageDownloadDestination(2);
        // The download destination is confirmed on the simulated body before any shot is taken.
        QTRY_COMPARE_WITH_TIMEOUT(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_SaveTo), 2, 5000);

        m_library = std::make_unique<LibraryContentModel>();
        m_library->bindToPreferences(PreferenceStore::standard(), false);
        m_library->setLibraryPath(m_lib);
        m_library->setIsReloadingEnabled(true);
        // The library tree loads asynchronously; the test goes on only once its root folder
        // exists.
        QTRY_VERIFY_WITH_TIMEOUT(m_library->libraryRootFolder(), 5000);
        // The count of files to download is static, so it is zeroed before the handler exists;
        // tests check it is 0 again at the end.
        ImageDownloadRequestHandler::setNumOfFileToDownload(0);
        m_handler = std::make_unique<ImageDownloadRequestHandler>(m_collection.get(), m_library.get());
        m_handler->subscribe();
    }

    void cleanup()
    {
        // Handler first, then camera collection, then library, the reverse of creation; deferred
        // deletions are flushed before the simulator is reset, so nothing queued reaches the next
        // test.
        m_handler.reset();
        m_collection->stop();
        m_collection.reset();
        m_library.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CameraSimulator::instance().reset();
        // Removing the ledger means each test compares only the files offered during it.
        QFile::remove(m_ledgerDir.filePath("ledger"));
    }

    void eachShotIsNamedFromOneCounterValue_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QStringList>("expected");
        // Two shots per row: JPEG quality gives one file per shot, RAW+JPEG two files sharing one
        // number.
        QTest::newRow("JPEG") << LargeFineJpeg << QStringList{"IMG_00000.JPG", "IMG_00001.JPG"};
        QTest::newRow("RAW+JPEG") << RawAndLargeFineJpeg
                                  << QStringList{"IMG_00000.CR2", "IMG_00000.JPG", "IMG_00001.CR2", "IMG_00001.JPG"};
    }
    void eachShotIsNamedFromOneCounterValue()
    {
        QFETCH(int, quality);
        QFETCH(QStringList, expected);
        setQuality(quality);
        for (int shot = 0; shot < 2; ++shot) {
            const qsizetype before = eventsStartingWith("done:").size();
            camera()->pressShutterButtonIsHalfPressed(false);
            // expected lists both shots, so half of it arrives per shot.
            QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("done:").size(), before + expected.size() / 2, 10000);
        }
        QStringList stored;
        for (const QString &path : eventsStartingWith("done:")) {
            QCOMPARE(QFileInfo(path).path(), folder());
            QVERIFY(QFileInfo(path).size() > 0);
            stored << QFileInfo(path).fileName();
        }
        QCOMPARE(stored, expected);
        // The counter advances once per shot, not per file: two shots leave it at 2.
        QCOMPARE(m_library->sequentialCounterValue(), 2);
        QCOMPARE(ImageDownloadRequestHandler::numOfFileToDownload(), 0);
        QVERIFY(!eventsStartingWith("error:").size());

        // Progress of each file: starts at 0, never goes back, ends before its completion.
        for (const QString &name : expected) {
            // Position of this file's completion; every progress event for the file must come
            // before it.
            const qsizetype done = m_events.indexOf("done:" + folder() + "/" + name);
            int last = -1;
            bool first = true;
            for (qsizetype i = 0; i < m_events.size(); ++i) {
                if (!m_events[i].startsWith("progress:" + name + ":"))
                    continue;
                const int percent = m_events[i].section(':', 2).toInt();
                QVERIFY2(i < done, qPrintable(m_events[i]));
                // The first progress value must be 0, and each later one at least the previous.
                QVERIFY(first ? percent == 0 : percent >= last);
                first = false;
                last = percent;
            }
            // last stays -1 when no progress was seen, which fails here as well.
            QCOMPARE(last, 100);
        }
        // The files are the camera's, byte for byte.
        QStringList offered = ledgerHashes();
        QCOMPARE(offered.size(), expected.size());
        for (const QString &path : eventsStartingWith("done:"))
            QVERIFY2(offered.removeOne(hashOf(path)), qPrintable(path));
        // The library sees the new files.
        QTRY_COMPARE_WITH_TIMEOUT(m_library->libraryRootFolder()->totalNumOfFiles(), int(expected.size()), 5000);
    }

    // The files of one shot share one number whatever comes first, and however late the second
    // one comes: after the first is in the library (a body that tells of each file once it has
    // it, a first shot into a new library), or after the shot was counted complete (a quality
    // setting read as one file per shot). "|": the files so far are in the library first.
    void aShotsFilesShareOneNumber_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<QStringList>("expected");
        const QStringList pairs{"IMG_00000.CR2", "IMG_00000.JPG", "IMG_00001.CR2", "IMG_00001.JPG"};
        const QStringList pairsJpegFirst{"IMG_00000.JPG", "IMG_00000.CR2", "IMG_00001.JPG", "IMG_00001.CR2"};
        // The camera's own numbers (0007, 0008) are not used; the library counter names the pairs
        // 00000 and 00001, each pair in the order offered.
        QTest::newRow("RAW, then JPEG at once") << RawAndLargeFineJpeg
            << QStringList{"IMG_0007.CR2", "IMG_0007.JPG", "|", "IMG_0008.CR2", "IMG_0008.JPG"} << pairs;
        QTest::newRow("JPEG, then RAW at once") << RawAndLargeFineJpeg
            << QStringList{"IMG_0007.JPG", "IMG_0007.CR2", "|", "IMG_0008.JPG", "IMG_0008.CR2"} << pairsJpegFirst;
        QTest::newRow("RAW in the library before the JPEG comes") << RawAndLargeFineJpeg
            << QStringList{"IMG_0007.CR2", "|", "IMG_0007.JPG", "|", "IMG_0008.CR2", "|", "IMG_0008.JPG"} << pairs;
        QTest::newRow("JPEG in the library before the RAW comes") << RawAndLargeFineJpeg
            << QStringList{"IMG_0007.JPG", "|", "IMG_0007.CR2", "|", "IMG_0008.JPG", "|", "IMG_0008.CR2"} << pairsJpegFirst;
        // With quality read as one file per shot, the JPEG named like the previous raw file, apart
        // from case and extension, still joins its number; the lower-case extension is kept.
        QTest::newRow("quality read as one file per shot") << LargeFineJpeg
            << QStringList{"IMG_0007.CR2", "|", "img_0007.jpg", "|", "IMG_0008.CR2", "IMG_0008.JPG"}
            << QStringList{"IMG_00000.CR2", "IMG_00000.jpg", "IMG_00001.CR2", "IMG_00001.JPG"};
        // The raw file of 0007 stays alone at 00000; the next shot still gets 00001.
        QTest::newRow("a JPEG that never comes") << RawAndLargeFineJpeg
            << QStringList{"IMG_0007.CR2", "|", "IMG_0008.CR2", "IMG_0008.JPG"}
            << QStringList{"IMG_00000.CR2", "IMG_00001.CR2", "IMG_00001.JPG"};
        // The same camera name offered again after the first file is in the library starts a new
        // number rather than joining it.
        QTest::newRow("the camera's numbers start again") << LargeFineJpeg
            << QStringList{"IMG_0001.JPG", "|", "IMG_0001.JPG"} << QStringList{"IMG_00000.JPG", "IMG_00001.JPG"};
    }
    void aShotsFilesShareOneNumber()
    {
        QFETCH(int, quality);
        QFETCH(QStringList, offers);
        QFETCH(QStringList, expected);
        setQuality(quality);
        QSignalSpy queued(m_handler.get(), &ImageDownloadRequestHandler::downloadQueued);
        // Waits until every queued transfer has completed and the library tree counts each one.
        const auto allInTheLibrary = [&] {
            QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("done:").size(), queued.size(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(m_library->libraryRootFolder()->totalNumOfFiles(), int(queued.size()), 5000);
        };
        for (const QString &step : offers) {
            if (step == "|")
                allInTheLibrary();
            else
                offer(step);
            // QTRY macros return only from the lambda, so a failure there is caught here to stop
            // the loop.
            if (QTest::currentTestFailed())
                return;
        }
        allInTheLibrary();
        QStringList stored;
        for (const QString &path : eventsStartingWith("done:")) {
            QCOMPARE(QFileInfo(path).path(), folder());
            stored << QFileInfo(path).fileName();
        }
        QCOMPARE(stored, expected);
        QCOMPARE(m_library->sequentialCounterValue(), 2);
        QCOMPARE(ImageDownloadRequestHandler::numOfFileToDownload(), 0);
    }

    void aShotOfferedBeforeItsPressIsToldIsNotAwaited_data()
    {
        QTest::addColumn<int>("quality");
        QTest::newRow("JPEG") << LargeFineJpeg;
        QTest::newRow("RAW+JPEG") << RawAndLargeFineJpeg;
    }
    // A fast camera offers the shot while the press is still releasing the button, before the
    // press's notice reaches the main thread: the picture that came is neither still coming (a
    // sequence waiting for it would time out) nor awaited at quit.
    void aShotOfferedBeforeItsPressIsToldIsNotAwaited()
    {
        QFETCH(int, quality);
        setQuality(quality);
        // Files per shot under the chosen quality, which is how many completions to await.
        const int files = camera()->numOfImageFilesForEachShot();
        // Delaying the camera's command call keeps the press in progress while the simulated
        // camera already offers the shot.
        CameraSimulator::instance().delayCalls(m_cameraId, "EdsSendCommand", 2.0);
        camera()->pressShutterButtonIsHalfPressed(false);
        // The transfers queue behind the press, so they end after its notice.
        QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("done:").size(), files, 10000);
        QCOMPARE(camera()->isImageCaptureInProgress(), false);
        // Nothing is still awaited for the shot whose files came early.
        QCOMPARE(ImageDownloadRequestHandler::filesAwaitedFromCamera(files), 0);
    }

    void anExistingFileIsNeverReplaced()
    {
        setQuality(LargeFineJpeg);
        // A file the library tree does not know yet sits where the next picture would go.
        m_library->setIsReloadingEnabled(false);
        QDir().mkpath(folder());
        // A lower-case name, so only a case-insensitive check sees it as IMG_00000.JPG.
        QFile old(folder() + "/img_00000.jpg");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier picture");
        old.close();

        camera()->pressShutterButtonIsHalfPressed(false);
        // The picture keeps its counter name with a (00001) suffix instead of replacing the file.
        QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("done:"), QStringList{folder() + "/IMG_00000(00001).JPG"}, 10000);
        QCOMPARE(contents(folder() + "/img_00000.jpg"), QByteArray("earlier picture"));
        QVERIFY(contents(folder() + "/IMG_00000(00001).JPG").startsWith("\xFF\xD8"));
        QVERIFY(eventsStartingWith("error:").isEmpty());
    }

    void nextFreePathIgnoresCaseButKeepsPairsTogether_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        // A .CR2 with the same stem does not block a .JPG, so a raw and JPEG pair can share a
        // name.
        QTest::newRow("free") << QStringList{"a.CR2"} << "a.JPG" << "a.JPG";
        QTest::newRow("taken") << QStringList{"a.JPG"} << "a.JPG" << "a(00001).JPG";
        // A.jpg takes the plain name in another case and a(00001).JPG the first suffix, so 00002
        // is next.
        QTest::newRow("taken, other case") << QStringList{"A.jpg", "a(00001).JPG"} << "a.JPG" << "a(00002).JPG";
        // Without an extension the suffix simply goes at the end.
        QTest::newRow("no extension") << QStringList{"shot"} << "shot" << "shot(00001)";
    }
    void nextFreePathIgnoresCaseButKeepsPairsTogether()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        for (const QString &name : existing) {
            QFile file(m_dir->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(FilePlacement::nextFreePath(m_dir->filePath(target)), m_dir->filePath(expected));
    }

    void anIncompleteFileIsReportedAndKept()
    {
        setQuality(LargeFineJpeg);
        // Hold the transfer after the data has arrived, then spoil the staged file.
        CameraSimulator::instance().delayCalls(m_cameraId, "EdsDownloadComplete", 20);
        camera()->pressShutterButtonIsHalfPressed(false);
        QTRY_VERIFY_WITH_TIMEOUT(logHas("EdsDownloadComplete"), 10000);
        // The staged file is hidden in the target folder and named from the picture's name with a
        // .staging ending.
        const QStringList staged = QDir(folder()).entryList({".IMG_00000.JPG.*.staging"}, QDir::Files | QDir::Hidden);
        QCOMPARE(staged.size(), 1);
        const QString stagedPath = folder() + "/" + staged.first();
        QFile file(stagedPath);
        QVERIFY(file.open(QIODevice::Append));
        file.write("tail");
        file.close();
        // The appended bytes make the file differ from what arrived, which is reported once.
        QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("error:").size(), 1, 10000);
        const QString text = eventsStartingWith("error:").first();
        QVERIFY2(text.contains("IMG_00000.JPG arrived incomplete") && text.contains(stagedPath), qPrintable(text));
        QVERIFY(eventsStartingWith("done:").isEmpty());
        // The picture does not get its name, and the staged file is left as spoiled.
        QVERIFY(!QFile::exists(folder() + "/IMG_00000.JPG"));
        QVERIFY(contents(stagedPath).endsWith("tail"));
        // The journal keeps it for the next start, which puts it aside as incomplete.
        QCOMPARE(StagingArea::current()->journal().openEntries().size(), 1);
        QVERIFY(StagingArea::current()->journal().openEntries().first().incomplete);
        // Closing the entry leaves no open entry for the next test.
        StagingArea::current()->journal().recordClosed(StagingArea::current()->journal().openEntries().first().id);
    }

    // What a power cut would leave of the journal, on the real way of a picture: before the
    // first byte arrives it names the staging file (by path and inode) and the name the picture
    // will get; once the picture has that name, the next start finds it there by the journal and
    // stores it once, saying nothing, although the closing record never reached the disk.
    void aPowerCutDuringOrAfterATransferLeavesAJournalThatFindsThePicture()
    {
        setQuality(LargeFineJpeg);
        // durable() gives only the journal bytes synced to disk, which is what a power cut would
        // leave.
        const SyncRecorder disk(StagingArea::current()->journal().filePath());
        if (!disk.isSet())
            QSKIP("The sync recorder is not available in this build");
        const QString journalCopy = m_dir->filePath("journals/after power cut.journal");
        QVERIFY(QDir().mkpath(QFileInfo(journalCopy).path()));
        // Writes the durable bytes to a copy and reads it back as entries; an empty list if the
        // copy cannot be written.
        const auto afterPowerCut = [&] {
            QFile file(journalCopy);
            if (!file.open(QIODevice::WriteOnly) || file.write(disk.durable()) != disk.durable().size())
                return QList<TransferJournal::Entry>();
            file.close();
            return TransferJournal::read(journalCopy);
        };
        // Holding the download call keeps the transfer before its first byte arrives.
        CameraSimulator::instance().delayCalls(m_cameraId, "EdsDownload", 20);
        camera()->pressShutterButtonIsHalfPressed(false);
        QTRY_VERIFY_WITH_TIMEOUT(logHas("EdsDownload"), 10000);
        QList<TransferJournal::Entry> entries = afterPowerCut();
        QCOMPARE(entries.size(), 1);
        const QString staged = entries.first().stagedPath;
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(staged).constData(), &info), 0);
        // The entry names the staging file by inode as well as by path.
        QCOMPARE(entries.first().stagedInode, quint64(info.st_ino));
        QCOMPARE(entries.first().placingPath, folder() + "/IMG_00000.JPG");
        QCOMPARE(QFileInfo(staged).path(), folder());

        QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("done:"), QStringList{folder() + "/IMG_00000.JPG"}, 10000);
        // The target folder was synced as well.
        QVERIFY(disk.syncedFolders().contains(folder()));
        // Still one entry after completion: the closing record is not durable yet.
        QCOMPARE(afterPowerCut().size(), 1);
        // The journal as the disk has it, as a gone process's.
        const QString root = m_dir->filePath("tempDownload");
        {
            // A staging area under root takes over the copied journal and is then released, so it
            // looks left behind by a process that is gone.
            auto gone = StagingArea::create(root, QFileInfo(journalCopy).path());
            QVERIFY(QFile::rename(journalCopy, gone->journal().filePath()));
            gone->release(false);
        }
        // Replay must find the picture already under its name and report nothing.
        const auto result = TemporaryDownloadRecovery::replayJournals(m_lib, root, QFileInfo(journalCopy).path());
        QVERIFY2(result.isEmpty(), qPrintable(result.summary()));
        // Exactly one file: no staging leftover and no second copy.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"IMG_00000.JPG"});
        QCOMPARE(ledgerHashes(), QStringList{hashOf(folder() + "/IMG_00000.JPG")});
    }

    void aPictureTheLibraryCannotTakeIsKeptAndPlacedLater_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // A plain file where the dated folder should be makes creating the folder fail.
        QTest::newRow("folder is a file") << "file" << "(while creating the folder)";
        // The library path gets a raw byte appended that does not decode to valid text in the file
        // name encoding.
        QTest::newRow("library name not valid text") << "not text" << "not valid text";
    }
    void aPictureTheLibraryCannotTakeIsKeptAndPlacedLater()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        setQuality(LargeFineJpeg);
        // Errors may come from the handler's signal as well as from camera notifications; both are
        // joined into one text below.
        QSignalSpy handlerErrors(m_handler.get(), &ImageDownloadRequestHandler::errorOccurred);
        if (fault == "file") {
            QFile blocker(folder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            m_library->setLibraryPath(QFile::decodeName(QFile::encodeName(m_lib) + "/caf\xe9"));
            QTRY_VERIFY_WITH_TIMEOUT(m_library->libraryRootFolder(), 5000);
        }
        shoot(1);
        QTRY_VERIFY_WITH_TIMEOUT(!eventsStartingWith("error:").isEmpty(), 10000);
        QStringList texts = eventsStartingWith("error:");
        for (const auto &arguments : std::as_const(handlerErrors))
            texts << arguments.first().value<Error>().localizedDescription();
        const QString text = texts.join('\n');
        // Which picture, why, and where it is kept.
        QVERIFY2(text.contains("IMG_00000.JPG") && text.contains(message), qPrintable(text));
        // The staged path of the open journal entry; value(0) gives an empty entry when there is
        // none, failing the next check.
        const QString keptIn = StagingArea::current()->journal().openEntries().value(0).stagedPath;
        QVERIFY2(!keptIn.isEmpty() && text.contains(keptIn), qPrintable(text));
        // The transfer is not cancelled on the camera.
        QVERIFY(!logHas("EdsDownloadCancel"));
        QVERIFY(eventsStartingWith("done:").isEmpty());

        // Repaired: the kept picture goes in with the next shot.
        if (fault == "file") {
            QVERIFY(QFile::remove(folder()));
        } else {
            m_library->setLibraryPath(m_lib);
            QTRY_VERIFY_WITH_TIMEOUT(m_library->libraryRootFolder(), 5000);
        }
        // After the repair, the next shot places both: the kept picture as 00000 and the new one
        // as 00001.
        shoot(1);
        QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("done:").size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(StagingArea::current()->journal().openEntries().isEmpty(), 10000);
        QStringList stored = QDir(folder()).entryList(QDir::Files);
        QCOMPARE(stored, (QStringList{"IMG_00000.JPG", "IMG_00001.JPG"}));
        QStringList offered = ledgerHashes();
        for (const QString &name : stored)
            QVERIFY2(offered.removeOne(hashOf(folder() + "/" + name)), qPrintable(name));
        // The kept copy is gone from the staging area once placed.
        QVERIFY(!QFile::exists(keptIn));
    }

    // Another program fills the library's disk, or the disk turns read-only, while pictures
    // arrive: each goes on in the staging area, is kept whole there, the user is told, and it
    // is placed once the library can take it, without waiting for another shot.
    void aPictureWhoseDiskGivesOutPartWayIsKeptWhole_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("disk full") << ENOSPC;
        QTest::newRow("read-only disk") << EROFS;
    }
    void aPictureWhoseDiskGivesOutPartWayIsKeptWhole()
    {
        QFETCH(int, error);
        setQuality(RawAndLargeFineJpeg);
        QDir().mkpath(folder());
        {
            // The raw file gets part way, the JPEG not even its first piece.
            const WriteFaultTrap trap(folder(), 3000, error);
            if (!trap.isSet())
                QSKIP("The write trap is not available in this build");
            shoot(2);
            QTRY_COMPARE_WITH_TIMEOUT(eventsStartingWith("error:").size(), 2, 10000);
            // At least one write was actually refused, so the failure came from the trap.
            QVERIFY(trap.refusals() > 0);
        }
        QVERIFY(eventsStartingWith("done:").isEmpty());
        QVERIFY(!logHas("EdsDownloadCancel"));
        const QList<TransferJournal::Entry> kept = StagingArea::current()->journal().openEntries();
        QCOMPARE(kept.size(), 2);
        QStringList offered = ledgerHashes();
        for (const TransferJournal::Entry &entry : kept) {
            QVERIFY(entry.kept);
            // Each kept file lies in the staging area's folder and holds exactly the bytes of one
            // ledger file.
            QVERIFY2(entry.stagedPath.startsWith(StagingArea::current()->folder() + "/"), qPrintable(entry.stagedPath));
            QVERIFY2(offered.removeOne(hashOf(entry.stagedPath)), qPrintable(entry.stagedPath));
            // Which picture, why, and where it is kept.
            const QString name = QFileInfo(entry.targetPath).fileName();
            const QStringList told = eventsStartingWith("error:").filter(name);
            QCOMPARE(told.size(), 1);
            // The error text holds the system message for the error number and the kept path.
            QVERIFY2(told.first().contains(QString::fromLocal8Bit(std::strerror(error))) && told.first().contains(entry.stagedPath),
                     qPrintable(told.first()));
        }
        // Nothing, not even a hidden partial file, is left in the library folder.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The disk has room again: the kept pictures go in, with no further shot.
        QSignalSpy placed(m_handler.get(), &ImageDownloadRequestHandler::keptPicturePlaced);
        QTRY_COMPARE_WITH_TIMEOUT(placed.size(), 2, 10000);
        QVERIFY(StagingArea::current()->journal().openEntries().isEmpty());
        const QStringList stored = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(stored, (QStringList{"IMG_00000.CR2", "IMG_00000.JPG"}));
        offered = ledgerHashes();
        for (const QString &name : stored)
            QVERIFY2(offered.removeOne(hashOf(folder() + "/" + name)), qPrintable(name));
        for (const TransferJournal::Entry &entry : kept)
            QVERIFY(!QFile::exists(entry.stagedPath));
    }

    // The camera's name decides the extension only when it is short and plain; otherwise the
    // picture's object format does, so a cut-short or odd name still gives a picture file.
    void extensionComesFromAPlainNameOrTheFormat_data()
    {
        QTest::addColumn<QString>("cameraName");
        QTest::addColumn<quint32>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("JPEG") << "IMG_0001.JPG" << 0x3801u << "JPG";
        QTest::newRow("lower case kept") << "img_0001.cr2" << 0xB103u << "cr2";
        // A 255-character name with no dot has no extension left, so the format decides.
        QTest::newRow("cut short, no extension left") << QString(255, 'n') << 0xB103u << "CR2";
        // J is not a plain extension, so the format decides.
        QTest::newRow("cut inside the extension") << "IMG_0001.J" << 0x3801u << "JPG";
        // A plain four-letter ending is kept as written.
        QTest::newRow("JPEG spelled out") << "IMG_0001.jpeg" << 0x3801u << "jpeg";
        // DESKTOP is too long to count as a plain ending.
        QTest::newRow("a long ending") << "IMG_0001.DESKTOP" << 0x3801u << "JPG";
        // A trailing blank makes the ending not plain.
        QTest::newRow("a trailing blank") << "IMG_0001.JPG " << 0x3801u << "JPG";
        // An ending containing separators is refused and the format gives CR3.
        QTest::newRow("a path in the ending") << "IMG_0001./../x" << 0xB108u << "CR3";
        QTest::newRow("movie") << "MVI_0001" << 0x300Du << "MOV";
        QTest::newRow("another format, plain name") << "IMG_0001.TIF" << 0x3808u << "TIF";
        // With an odd ending and a format that gives no extension of its own, the result is empty.
        QTest::newRow("another format, odd ending") << "IMG_0001.TIF " << 0x3808u << "";
        QTest::newRow("nothing known") << "MVI_0001" << 0u << "";
    }
    void extensionComesFromAPlainNameOrTheFormat()
    {
        QFETCH(QString, cameraName);
        QFETCH(quint32, format);
        QFETCH(QString, expected);
        QCOMPARE(ImageDownloadRequestHandler::storedExtension(cameraName, format), expected);
    }

    void namesBelowTheLibraryAreCutToTheLimit()
    {
        // 300 characters plus the counter ending, longer than one name component may be.
        const QString longName = QString(300, 'n') + "_00012.CR2";
        const QString fitted = ImageDownloadRequestHandler::fitToNameLimits(m_lib, m_lib + "/" + QString(300, 'f') + "/" + longName);
        const QStringList parts = fitted.mid(m_lib.size() + 1).split('/');
        QCOMPARE(parts.size(), 2);
        // The folder component and the file name are each cut to exactly nameLimit bytes in the
        // file name encoding.
        QCOMPARE(QFile::encodeName(parts[0]).size(), FilePlacement::nameLimit(m_lib + "/"));
        // The cut keeps the counter and extension at the end of the name.
        QVERIFY(parts[1].endsWith("_00012.CR2"));
        QCOMPARE(QFile::encodeName(parts[1]).size(), FilePlacement::nameLimit(m_lib + "/"));
    }
};

QTEST_MAIN(TestPictureDownload)
#include "tst_PictureDownload.moc"
