/*
 * Drives LibraryContentModel against real folders in temporary directories and checks the folder
 * and file object tree it builds, along with the will/did/added/deleted notifications that
 * LibraryNotificationRecorder captures. Each test sets the library path, enables reloading, then
 * waits with QTRY for "did" before looking at the tree. Later changes on disk reach the model
 * through its file-system watcher and are checked after the next reload. Added notifications come
 * in no fixed order, so sortedTail and prefixed sort them before comparing.
 */
#include "FifoFixture.h"
#include "LibraryNotificationRecorder.h"

#include <KorvelleAssert.h>
#include <LibraryContentModel.h>
#include <LibraryFileObject.h>
#include <LibraryFolderObject.h>
#include <Localization.h>
#include <RecursiveFileSystemWatcher.h>
#include <TimeSource.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates missing parent folders first; on an open failure QVERIFY2 records the failure and
// returns from this helper only.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Keeps the first from entries in order and sorts the rest: ["will", "did", "added:b", "added:a"]
// with from 2 becomes ["will", "did", "added:a", "added:b"].
QStringList sortedTail(QStringList events, int from)
{
    QStringList tail = events.mid(from);
    tail.sort();
    return events.mid(0, from) + tail;
}

// Turns relative names into prefix + root + "/" + name and sorts them, matching the order
// sortedTail gives the recorded tail.
QStringList prefixed(const QString &prefix, const QString &root, QStringList relative)
{
    for (QString &path : relative)
        path = prefix + root + QLatin1Char('/') + path;
    relative.sort();
    return relative;
}

} // namespace

class TestLibraryContentModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Localization::install();
        // Set once before any test, so every model here runs on the same TimeSource scale.
        TimeSource::setScale(0.05);
    }

    void loadListsPicturesAndMoviesAndIgnoresEventsWhileDisabled();
    void changesAreMergedKeepingIdentityAndAnnouncedInOrder();
    void changingTheLibraryPathReplacesTheRoot();
    void namesThatDifferOnlyInCaseStayApartAcrossReloads();
    void onlyRegularFilesAreListed();
};

void TestLibraryContentModel::loadListsPicturesAndMoviesAndIgnoresEventsWhileDisabled()
{
    QTemporaryDir dir;
    const QString lib = dir.filePath("Library");
    // Seven of these eleven files are listed; the text file, the TIFF, the hidden files, the file
    // in the hidden folder and the .xmp sidecar are not, as the expected additions below show.
    for (const char *name : {"top.jpg", "a/IMG_0001.JPG", "a/b.cr2", "a/notes.txt", "a/pic.tif", "a/.hidden.jpg",
                             ".hiddenFolder/x.jpg", "m/clip.MOV", "m/old.avi", "a/IMG_0001.JPG.xmp", "Été/café.JPG"})
        writeFile(lib + "/" + name);
    // An empty folder still becomes a child node.
    QDir().mkpath(lib + "/empty");

    LibraryContentModel model;
    LibraryNotificationRecorder recorder(&model);
    model.setLibraryPath(lib + "/");   // a trailing separator names the same folder
    QCOMPARE(model.libraryPath(), lib);

    // While reloading is disabled neither the path nor file-system events load anything.
    QSignalSpy watcherEvents(model.pathWatcher(), &RecursiveFileSystemWatcher::folderChanged);
    // The watcher reports this write, but with reloading disabled the model stays empty.
    writeFile(lib + "/a/late.jpg");
    QVERIFY(watcherEvents.wait(5000));
    // Delivers any queued reaction to the event before checking that nothing loaded.
    QCoreApplication::processEvents();
    QVERIFY(model.isLibraryEmpty());

    // Enabling loads the library once: a reload caused by the ignored event would have come first.
    model.setIsReloadingEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains("did"), 5000);
    // late.jpg, written while reloading was disabled, appears in the single load.
    QCOMPARE(sortedTail(recorder.take(), 2),
             QStringList({"will", "did"})
                 + prefixed("added:", lib, {"top.jpg", "a/IMG_0001.JPG", "a/b.cr2", "a/late.jpg", "m/clip.MOV",
                                            "m/old.avi", "Été/café.JPG"}));

    LibraryFolderObject *root = model.libraryRootFolder();
    QVERIFY(root);
    QCOMPARE(model.objects(), QList<LibraryFolderObject *>{root});
    // The root is titled "Library" and cannot be selected; the later test shows the same title for
    // a folder named "deeper".
    QCOMPARE(root->title(), QStringLiteral("Library"));
    QVERIFY(!root->isSelectable());
    // The seven pictures and movies across all folders, the root's own top.jpg included.
    QCOMPARE(root->totalNumOfFiles(), 7);
    QStringList children;
    for (LibraryFolderObject *child : root->childNodes()) {
        children.append(child->title());
        QVERIFY(child->isSelectable());
        QCOMPARE(child->parentNode(), root);
    }
    children.sort();
    // The empty folder is a child; .hiddenFolder is not.
    QCOMPARE(children, QStringList({"a", "empty", "m", "Été"}));

    // The tree's paths are exact; naming looks folders up ignoring case.
    QVERIFY(!LibraryContentModel::findFolderObjectFromNode(root, lib + "/M"));
    LibraryFolderObject *movies = LibraryContentModel::findFolderObjectFromNode(root, lib.toUpper() + "/M",
                                                                               Qt::CaseInsensitive);
    QVERIFY(movies);
    for (LibraryFileObject *file : movies->fileObjects()) {
        QCOMPARE(file->kind(), LibraryFileObject::Kind::Movie);
        QCOMPARE(file->folder(), movies);
    }
    LibraryFolderObject *a = LibraryContentModel::findFolderObjectFromNode(root, lib + "/a");
    for (LibraryFileObject *file : a->fileObjects())
        QCOMPARE(file->kind(), LibraryFileObject::Kind::Image);
    // The name is matched without its extension, and the second argument decides whether case is
    // ignored; notes.txt was never listed, so "notes" is not found.
    QVERIFY(a->containsFileObjectWithFileName("img_0001", true));
    QVERIFY(!a->containsFileObjectWithFileName("img_0001", false));
    QVERIFY(!a->containsFileObjectWithFileName("notes", true));
}

void TestLibraryContentModel::changesAreMergedKeepingIdentityAndAnnouncedInOrder()
{
    QTemporaryDir dir;
    const QString lib = dir.filePath("Library");
    writeFile(lib + "/a/one.jpg");
    writeFile(lib + "/a/two.cr2");

    LibraryContentModel model;
    LibraryNotificationRecorder recorder(&model);
    model.setLibraryPath(lib);
    model.setIsReloadingEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains("did"), 5000);
    // Drops the first load's events so each change below is checked on its own.
    recorder.take();

    LibraryFolderObject *root = model.libraryRootFolder();
    LibraryFolderObject *a = root->childNodes().value(0);
    QVERIFY(a);
    // Kept to prove later merges reuse these same objects instead of replacing them.
    const QList<LibraryFileObject *> before = a->fileObjects();
    LibraryFileObject *two = nullptr;
    for (LibraryFileObject *file : before)
        if (file->fileName() == "two.cr2")
            two = file;
    QVERIFY(two);

    // A new picture in an existing folder.
    writeFile(lib + "/a/three.JPG");
    // will, did and one addition.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= 3, 5000);
    QCOMPARE(recorder.take(), QStringList({"will", "did", "added:" + lib + "/a/three.JPG"}));
    QCOMPARE(model.libraryRootFolder(), root);
    QCOMPARE(root->childNodes(), QList<LibraryFolderObject *>{a});
    QCOMPARE(a->fileObjects().mid(0, 2), before);
    QCOMPARE(a->fileObjects().size(), 3);
    QCOMPARE(a->fileObjects().last()->folder(), a);

    // A deleted picture: announced before the change, the others stay.
    QVERIFY(QFile::remove(lib + "/a/one.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= 3, 5000);
    // A deletion is announced before will/did, while an addition follows them.
    QCOMPARE(recorder.take(), QStringList({"deleted:" + lib + "/a/one.jpg", "will", "did"}));
    QVERIFY(a->fileObjects().contains(two));
    QCOMPARE(a->fileObjects().size(), 2);

    // A whole subtree moved in: one new folder object with its files, each announced.
    writeFile(dir.filePath("outside/new/sub/x.jpg"));
    writeFile(dir.filePath("outside/new/y.cr2"));
    // The rename brings a folder with a subfolder into the library as one change.
    QVERIFY(QDir().rename(dir.filePath("outside/new"), lib + "/new"));
    // At least will, did and the two additions.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= 4, 5000);
    QCOMPARE(sortedTail(recorder.take(), 2),
             QStringList({"will", "did"}) + prefixed("added:", lib, {"new/sub/x.jpg", "new/y.cr2"}));
    QCOMPARE(root->childNodes().size(), 2);
    QCOMPARE(root->childNodes().first(), a);
    // Every file's folder pointer matches the folder object found by its path.
    for (LibraryFileObject *file : root->recursiveFileObjectsSet())
        QCOMPARE(file->folder(), LibraryContentModel::findFolderObjectFromNode(root, QFileInfo(file->systemPath()).path()));
    // two.cr2, three.JPG, x.jpg and y.cr2.
    QCOMPARE(root->totalNumOfFiles(), 4);

    // Merging folders of different paths is refused.
    QStringList failures;
    // Assertion failures go to this handler while synchronze runs; resetHandler restores the
    // default before anything is compared.
    KorvelleAssert::setHandler([&](const AssertionFailure &f) { failures.append(f.message); });
    LibraryFolderObject other(lib + "/elsewhere");
    a->synchronze(&other);
    KorvelleAssert::resetHandler();
    // synchronze refuses a folder with another path and leaves a's two files untouched.
    QCOMPARE(failures, QStringList{"[self isEqual:other] == YES"});
    QCOMPARE(a->fileObjects().size(), 2);
}

void TestLibraryContentModel::changingTheLibraryPathReplacesTheRoot()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("first/p.jpg"));
    LibraryContentModel model;
    LibraryNotificationRecorder recorder(&model);
    model.setLibraryPath(dir.filePath("first"));
    model.setIsReloadingEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(model.libraryRootFolder() != nullptr, 5000);

    // A missing folder is created with its parents and becomes the new, empty root.
    const QString second = dir.filePath("second/deeper");
    // second/deeper does not exist yet; setting the path creates it with its parent.
    model.setLibraryPath(second);
    QVERIFY(QFileInfo(second).isDir());
    QTRY_VERIFY_WITH_TIMEOUT(model.libraryRootFolder() && model.libraryRootFolder()->systemPath() == second, 5000);
    QCOMPARE(model.libraryRootFolder()->title(), QStringLiteral("Library"));
    QVERIFY(!model.libraryRootFolder()->isSelectable());
    QCOMPARE(model.objects(), QList<LibraryFolderObject *>{model.libraryRootFolder()});
    QCOMPARE(model.libraryRootFolder()->totalNumOfFiles(), 0);

    // A folder that cannot be created is reported; the library is then an empty root.
    writeFile(dir.filePath("plainfile"));
    QSignalSpy errors(&model, &LibraryContentModel::errorOccurred);
    // plainfile is a regular file, so no folder can be made under it.
    const QString impossible = dir.filePath("plainfile/library");
    model.setLibraryPath(impossible);
    QVERIFY(errors.wait(5000));
    QCOMPARE(errors.size(), 1);
    const Error error = errors.first().first().value<Error>();
    QCOMPARE(error.domain(), OSStatusErrorDomainName);
    QVERIFY(!error.localizedDescription().isEmpty());
    // The path is kept even though it could not be created.
    QCOMPARE(model.libraryPath(), impossible);
    QTRY_VERIFY_WITH_TIMEOUT(model.libraryRootFolder() && model.libraryRootFolder()->systemPath() == impossible, 5000);
    QVERIFY(model.libraryRootFolder()->childNodes().isEmpty());

    // The library never lies relative to the working folder.
    model.setLibraryPath("Pictures/Korvelle library");
    QCOMPARE(model.libraryPath(), QDir::home().filePath("Pictures/Korvelle library"));
    QVERIFY(QFileInfo(model.libraryPath()).isDir());
}

void TestLibraryContentModel::namesThatDifferOnlyInCaseStayApartAcrossReloads()
{
    QTemporaryDir dir;
    const QString lib = dir.filePath("Library");
    // Two pairs that differ only in case: two files at the root, and the folders a and A.
    for (const char *name : {"IMG_1.JPG", "img_1.jpg", "a/x.jpg", "A/y.jpg"})
        writeFile(lib + "/" + name);
    LibraryContentModel model;
    LibraryNotificationRecorder recorder(&model);
    model.setLibraryPath(lib);
    model.setIsReloadingEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains("did"), 5000);
    LibraryFolderObject *root = model.libraryRootFolder();

    const auto listing = [&] {
        QStringList paths;
        for (LibraryFileObject *file : root->recursiveFileObjectsSet())
            paths << file->folder()->systemPath().mid(lib.size()) + " " + file->systemPath().mid(lib.size());
        paths.sort();
        return paths;
    };
    const QStringList expected{" /IMG_1.JPG", " /img_1.jpg", "/A /A/y.jpg", "/a /a/x.jpg"};
    QCOMPARE(listing(), expected);

    // Each reload of the root and of one twin merges into the same objects.
    for (const QString &folder : {lib, lib + "/a", lib + "/A"}) {
        recorder.take();
        writeFile(folder + "/new.txt");
        QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains("did"), 5000);
        QCOMPARE(listing(), expected);
        // a and A stay two separate children.
        QCOMPARE(root->childNodes().size(), 2);
    }
}

QTEST_GUILESS_MAIN(TestLibraryContentModel)
#include "tst_LibraryContentModel.moc"

// A FIFO named like a picture would block whatever reads it: only regular files, and links to
// them, are listed.
void TestLibraryContentModel::onlyRegularFilesAreListed()
{
    // IMG_0001.JPG is a regular file and IMG_0004.JPG links to it; these two are the only files
    // listed.
    QTemporaryDir dir;
    const QString lib = dir.filePath("Library");
    writeFile(lib + "/a/IMG_0001.JPG");
    // One FIFO with a picture's name and, below, one with a movie's.
    FifoFixture fifo(lib + "/a/IMG_0002.JPG");
    QVERIFY(fifo.isCreated());
    FifoFixture movieFifo(lib + "/a/MVI_0003.MOV");
    QVERIFY(movieFifo.isCreated());
    QVERIFY(QFile::link(lib + "/a/IMG_0001.JPG", lib + "/a/IMG_0004.JPG"));
    // Links to a FIFO, to a missing file and to a device are left out, like the FIFOs themselves.
    QVERIFY(QFile::link(lib + "/a/IMG_0002.JPG", lib + "/a/IMG_0005.CR2"));
    QVERIFY(QFile::link(lib + "/a/gone.JPG", lib + "/a/IMG_0006.JPG"));
    QVERIFY(QFile::link("/dev/zero", lib + "/a/IMG_0007.JPG"));

    LibraryContentModel model;
    LibraryNotificationRecorder recorder(&model);
    model.setLibraryPath(lib);
    model.setIsReloadingEnabled(true);
    // A longer wait than the other tests use.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.contains("did"), 20000);
    QCOMPARE(sortedTail(recorder.take(), 2),
             QStringList({"will", "did"}) + prefixed("added:", lib, {"a/IMG_0001.JPG", "a/IMG_0004.JPG"}));
}
