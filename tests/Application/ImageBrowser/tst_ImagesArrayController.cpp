/*
 * Drives an ImagesArrayController against real folders built in a temporary directory with the
 * fixture's makeFiles and scannedFolder, then reads back its arranged files, content key,
 * selection and state file. Folders are always set with setFolders before selecting, because the
 * selection the tests check is kept per content key. reloadFolder and destroying a folder object
 * stand for library changes, and a QSignalSpy on contentChanged counts the notifications these
 * produce. The state tests write with writeStateFile in one controller and read with readStateFile
 * in a fresh one before setFolders, so the remembered selection returns when the same folders are
 * shown again.
 */
#include "BrowserFixture.h"

#include <ImagesArrayController.h>
#include <LibraryFileObject.h>
#include <LibraryFolderObject.h>

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace BrowserFixture;

// The browser's list of shown files: what the shown folders hold, in order, as the library
// changes, and the selection remembered per content, between runs too.
class tst_ImagesArrayController : public QObject
{
    Q_OBJECT

    static QStringList shownNames(const ImagesArrayController &controller)
    {
        // Collects each arranged file's system path, then reduces them with fileNames so rows
        // compare against bare names such as IMG_1.JPG whatever the temporary directory is.
        QStringList paths;
        for (LibraryFileObject *file : controller.arrangedObjects())
            paths.append(file->systemPath());
        return fileNames(paths);
    }

    // Takes full paths, as makeFiles returns them, not bare names.
    static void select(ImagesArrayController &controller, const QStringList &paths)
    {
        controller.setSelectedFilePaths(paths);
    }

private slots:
    void showsTheFilesOfTheShownFolders_data()
    {
        QTest::addColumn<QStringList>("firstFolder");
        QTest::addColumn<QStringList>("secondFolder");   // empty: one folder shown
        QTest::addColumn<QStringList>("expected");
        // Whether contentKey is both folder paths joined; the last row shows a second folder
        // holding no pictures leaves the key as the first path alone.
        QTest::addColumn<bool>("keyNamesBoth");

        // Sorting by name puts IMG_1.CR2 before IMG_2.JPG whatever the extension; notes.txt is
        // dropped and sub/IMG_0.JPG is not shown because subfolders are not descended.
        QTest::newRow("one folder: pictures and movies by name, no other files, no subfolders")
            << QStringList{"IMG_2.JPG", "MVI_3.MOV", "IMG_1.CR2", "notes.txt", "sub/IMG_0.JPG"} << QStringList{}
            << QStringList{"IMG_1.CR2", "IMG_2.JPG", "MVI_3.MOV"} << false;
        QTest::newRow("two folders: one list by name")
            << QStringList{"IMG_2.JPG", "IMG_4.JPG"} << QStringList{"IMG_1.JPG", "IMG_3.JPG"}
            << QStringList{"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG", "IMG_4.JPG"} << true;
        // The expected order puts the uppercase name first, and both stay, so names are never
        // folded by case.
        QTest::newRow("names differing only in case are two files")
            << QStringList{"img_1.jpg", "IMG_1.JPG"} << QStringList{}
            << QStringList{"IMG_1.JPG", "img_1.jpg"} << false;
        QTest::newRow("an empty second folder adds nothing to the key")
            << QStringList{"IMG_1.JPG"} << QStringList{"notes.txt"} << QStringList{"IMG_1.JPG"} << false;
    }

    void showsTheFilesOfTheShownFolders()
    {
        QFETCH(QStringList, firstFolder);
        QFETCH(QStringList, secondFolder);
        QFETCH(QStringList, expected);
        QFETCH(bool, keyNamesBoth);

        QTemporaryDir dir;
        const QString pathA = dir.filePath(QStringLiteral("Folder_A"));
        const QString pathB = dir.filePath(QStringLiteral("Folder_B"));
        // Makes Folder_A and its sub directory, so the first row's sub/IMG_0.JPG lands in a real
        // subfolder.
        QDir().mkpath(pathA + QStringLiteral("/sub"));
        makeFiles(pathA, firstFolder);
        auto folderA = scannedFolder(pathA);
        // Declared before the controller, so it is destroyed after it; only filled when the row
        // has a second folder.
        std::unique_ptr<LibraryFolderObject> folderB;
        QList<LibraryFolderObject *> folders{folderA.get()};
        if (!secondFolder.isEmpty()) {
            makeFiles(pathB, secondFolder);
            folderB = scannedFolder(pathB);
            folders.append(folderB.get());
        }

        ImagesArrayController controller;
        // Attached before setFolders, so exactly the one change from setting the folders is
        // counted.
        QSignalSpy changed(&controller, &ImagesArrayController::contentChanged);
        controller.setFolders(folders);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shownNames(controller), expected);
        // Plain concatenation with no separator: two folders give pathA + pathB, for example
        // ".../Folder_A.../Folder_B".
        QCOMPARE(controller.contentKey(), keyNamesBoth ? pathA + pathB : pathA);
        // Each row knows its file exactly.
        for (int row = 0; row < controller.rowCount(); ++row)
            QCOMPARE(controller.rowOfFilePath(controller.filePathAt(row)), row);
    }

    void followsFilesAddedAndRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Folder"));
        const QStringList files = makeFiles(path, {"IMG_1.JPG", "IMG_3.JPG"});
        auto folder = scannedFolder(path);
        ImagesArrayController controller;
        controller.setFolders({folder.get()});
        // files.at(1) is IMG_3.JPG; the spy is made after this, so only the reloads below are
        // counted.
        select(controller, {files.at(1)});
        QSignalSpy changed(&controller, &ImagesArrayController::contentChanged);

        // A download lands before the selected file: the selection stays with the file.
        makeFiles(path, {"IMG_2.JPG"});
        reloadFolder(folder.get());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shownNames(controller), (QStringList{"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"}));
        QCOMPARE(controller.selectedFilePaths(), QStringList{files.at(1)});
        // IMG_2.JPG lands at row 1, pushing the selected IMG_3.JPG from row 1 to row 2.
        QCOMPARE(controller.lastSelectedRow(), 2);

        // The selected file goes away: nothing is selected, nothing points at the gone file.
        QVERIFY(QFile::remove(files.at(1)));
        reloadFolder(folder.get());
        QCOMPARE(shownNames(controller), (QStringList{"IMG_1.JPG", "IMG_2.JPG"}));
        QVERIFY(controller.selectedFilePaths().isEmpty());
        // -1 stands for no selected row.
        QCOMPARE(controller.lastSelectedRow(), -1);

        // The folder itself goes away (a reload without it, or another library).
        folder.reset();
        QCOMPARE(controller.rowCount(), 0);
        QVERIFY(controller.folders().isEmpty());
        // Three: one per reload, plus one for the folder going away.
        QCOMPARE(changed.count(), 3);
    }

    void remembersTheSelectionPerFolderAcrossSwitchesAndRuns()
    {
        QTemporaryDir dir;
        // Two folders whose names differ only in case: two contents, two memories.
        const QString pathA = dir.filePath(QStringLiteral("Shoot"));
        const QString pathB = dir.filePath(QStringLiteral("shoot"));
        const QStringList filesA = makeFiles(pathA, {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"});
        const QStringList filesB = makeFiles(pathB, {"IMG_4.JPG", "IMG_5.JPG"});
        auto folderA = scannedFolder(pathA);
        auto folderB = scannedFolder(pathB);
        // The state file lives in the temporary directory, under the name the controller chooses.
        const QString stateFile = dir.filePath(ImagesArrayController::stateFileName());

        {
            ImagesArrayController controller;
            controller.setFolders({folderA.get()});
            select(controller, {filesA.at(1), filesA.at(2)});
            controller.setFolders({folderB.get()});
            QVERIFY(controller.selectedFilePaths().isEmpty());
            select(controller, {filesB.at(1)});
            // Showing both folders is a third content with its own key, so nothing is selected
            // yet.
            controller.setFolders({folderA.get(), folderB.get()});
            QVERIFY(controller.selectedFilePaths().isEmpty());
            select(controller, {filesA.at(0), filesB.at(0)});
            controller.setFolders({folderA.get()});
            QCOMPARE(controller.selectedFilePaths(), (QStringList{filesA.at(1), filesA.at(2)}));
            // The dictionary is keyed by content key; the A+B key holds the selection made with
            // both folders shown.
            QCOMPARE(controller.selectedImagesDictionary().value(pathA + pathB), (QStringList{filesA.at(0), filesB.at(0)}));
            // A null result from writeStateFile is taken as success.
            QVERIFY(controller.writeStateFile(stateFile).isNull());
        }

        // The next run.
        ImagesArrayController controller;
        controller.readStateFile(stateFile);
        controller.setFolders({folderB.get()});
        QCOMPARE(controller.selectedFilePaths(), QStringList{filesB.at(1)});
        // Folders given in the other order still restore the A+B selection, so the key cannot
        // depend on the order passed.
        controller.setFolders({folderB.get(), folderA.get()});
        QCOMPARE(controller.selectedFilePaths(), (QStringList{filesA.at(0), filesB.at(0)}));
        controller.setFolders({folderA.get()});
        QCOMPARE(controller.selectedFilePaths(), (QStringList{filesA.at(1), filesA.at(2)}));
    }

    void damagedStateFileRestoresNothingAndIsKeptAside_data()
    {
        QTest::addColumn<int>("keptBytes");   // -1: replaced by other bytes
        // Keeps only the first 20 bytes of a valid state file.
        QTest::newRow("cut short") << 20;
        QTest::newRow("other bytes") << -1;
    }

    void damagedStateFileRestoresNothingAndIsKeptAside()
    {
        QFETCH(int, keptBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Folder"));
        const QStringList files = makeFiles(path, {"IMG_1.JPG", "IMG_2.JPG"});
        auto folder = scannedFolder(path);
        const QString stateFile = dir.filePath(ImagesArrayController::stateFileName());
        {
            ImagesArrayController controller;
            controller.setFolders({folder.get()});
            select(controller, {files.at(1)});
            QVERIFY(controller.writeStateFile(stateFile).isNull());
        }
        QFile file(stateFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray damaged = file.readAll();
        // 20 keeps a truncated prefix; -1 replaces the whole content with unrelated text.
        damaged = keptBytes >= 0 ? damaged.left(keptBytes) : QByteArray("not a state file at all");
        // Emptied before writing, so no bytes of the old, longer content remain after the shorter
        // write.
        file.resize(0);
        file.write(damaged);
        file.close();

        ImagesArrayController controller;
        // Must be set before readStateFile; the warning has to mention the damage and the .corrupt
        // name.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged.*kept as .*\\.corrupt")));
        controller.readStateFile(stateFile);
        controller.setFolders({folder.get()});
        QVERIFY(controller.selectedFilePaths().isEmpty());
        // The damaged file is moved, not deleted: it is gone under its own name and present, byte
        // for byte, under the .corrupt suffix.
        QVERIFY(!QFile::exists(stateFile));
        QFile aside(stateFile + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);

        // Quitting writes a fresh file; the damaged one stays aside.
        select(controller, {files.at(0)});
        QVERIFY(controller.writeStateFile(stateFile).isNull());
        // Writing a fresh state file leaves the set-aside copy in place.
        QVERIFY(QFile::exists(stateFile + QStringLiteral(".corrupt")));
        ImagesArrayController next;
        next.readStateFile(stateFile);
        next.setFolders({folder.get()});
        QCOMPARE(next.selectedFilePaths(), QStringList{files.at(0)});
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_ImagesArrayController)
#include "tst_ImagesArrayController.moc"
