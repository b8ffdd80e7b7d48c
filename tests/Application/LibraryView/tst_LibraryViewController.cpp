/*
 * Drives a shown LibraryViewController over real library folders made on disk and checks what the
 * user sees and what happens to the folders. Helpers build a fresh library under a numbered folder
 * each time, open a LibraryContentModel on it and count its did-change notifications so a reload
 * can be awaited. Other helpers wrap the outline's indexes, selection and mouse gestures in paths
 * relative to the library. The tests cover keeping expanded and selected folders across reloads
 * and between runs, setting aside a damaged saved view state, renaming and trashing with their
 * refusals and error reports, the root row's colour, the naming command and the next-image label.
 */
#include <LibraryContentModel.h>
#include <LibraryFolderObject.h>
#include <LibraryOutlineModel.h>
#include <LibraryOutlineView.h>
#include <LibraryViewAlertPresenter.h>
#include <LibraryViewController.h>
#include <LibraryViewState.h>
#include <Localization.h>
#include <NotificationCenter.h>
#include <PathTokenString.h>
#include <PreferenceDefaults.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>
#include <TimeSource.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records both kinds of report, so a test can tell a refusal shown as an alert from a failure
// shown as an error dialog.
class RecordingAlerts : public LibraryViewAlertPresenter
{
public:
    QStringList alerts;
    QList<Error> errors;
    void showAlert(QWidget *, const QString &message) override { alerts.append(message); }
    void showErrorDialog(QWidget *, const Error &error) override { errors.append(error); }
};

// Makes missing parent folders first, so a path like "A/B/IMG_1.JPG" creates the folders it needs;
// the default content is one byte.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything below `root`, as sorted relative paths (folders end with "/").
QStringList listing(const QString &root)
{
    QStringList entries;
    const QDir base(root);
    // A std::function lets the lambda call itself; Hidden is included so that a folder such as
    // ".x", made by a rename that should have been refused, would show up in comparisons.
    std::function<void(const QString &)> walk = [&](const QString &folder) {
        for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // Folders get a trailing "/" so an empty folder still appears and is told apart from a
            // file of the same name.
            entries.append(base.relativeFilePath(info.filePath()) + (info.isDir() ? "/" : ""));
            if (info.isDir())
                walk(info.filePath());
        }
    };
    walk(root);
    // Sorted so two listings compare equal whatever order the file system returns entries in.
    entries.sort();
    return entries;
}

} // namespace

class TestLibraryViewController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created once in initTestCase over a preferences file in the temporary folder; init clears
    // the naming keys between tests.
    std::unique_ptr<PreferenceStore> m_store;
    QString m_lib;
    // Bumped for each new library, so every test works in its own "libN/Library" beside the
    // earlier ones.
    int m_round = 0;
    // Counts did-change notifications from every opened model; reload compares it with its value
    // from before the reload.
    int m_didChangeCount = 0;
    // Reset in init, so the alerts and errors a test reads are its own.
    RecordingAlerts m_alerts;

    // A loaded model over a fresh library holding `files` (relative paths; "x/" makes a folder).
    std::unique_ptr<LibraryContentModel> makeModel(const QStringList &files)
    {
        // "lib1/Library", "lib2/Library" and so on: the library sits one level down so tests can
        // list its parent and catch anything made beside it.
        m_lib = m_dir.filePath(QString("lib%1/Library").arg(++m_round));
        QDir().mkpath(m_lib);
        for (const QString &file : files) {
            // A trailing slash stands for an empty folder, as in "B/Sub/".
            if (file.endsWith('/'))
                QDir().mkpath(m_lib + '/' + file);
            else
                writeFile(m_lib + '/' + file);
        }
        return openModel();
    }

    // A loaded model over the current library.
    std::unique_ptr<LibraryContentModel> openModel()
    {
        auto model = std::make_unique<LibraryContentModel>();
        model->setPreferenceStore(m_store.get());
        model->bindToPreferences(*m_store, false);
        model->setLibraryPath(m_lib);
        model->setIsReloadingEnabled(true);
        // Every did-change notification for this model bumps m_didChangeCount, which reload waits
        // on.
        NotificationCenter::defaultCenter().addObserver(LibraryContentModelDidChangeNotificationString, model.get(),
                                                        [this](const Notification &) { ++m_didChangeCount; }, model.get());
        // A load slower than five seconds only warns, leaving the test's own checks to fail on the
        // missing root.
        if (!QTest::qWaitFor([&] { return model->libraryRootFolder() != nullptr; }, 5000))
            qWarning("library not loaded");
        return model;
    }

    std::unique_ptr<LibraryViewController> makeController(LibraryContentModel *model)
    {
        auto controller = std::make_unique<LibraryViewController>(model, *m_store);
        // All controllers report into m_alerts, so what they told is read from one place.
        controller->setAlertPresenter(&m_alerts);
        controller->resize(320, 480);
        controller->show();
        if (!QTest::qWaitForWindowExposed(controller.get()))
            qWarning("library view not shown");
        return controller;
    }

    // Reloads `relative` (a folder of the library, "" for the library) as the watcher does
    // when a picture arrives, and waits for the library to have changed.
    bool reload(LibraryContentModel *model, const QString &relative)
    {
        // Taken before the reload call, so a notification sent during the call itself still counts
        // as the change.
        const int before = m_didChangeCount;
        // An empty relative path reloads the library root, as for a new top-level folder.
        model->reloadLibraryFolderAtPath(relative.isEmpty() ? m_lib : m_lib + '/' + relative);
        // False after five seconds with no change; callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return m_didChangeCount > before; }, 5000);
    }

    // The empty path maps to the library itself, so the root row is addressed as "".
    QString path(const QString &relative) const { return relative.isEmpty() ? m_lib : m_lib + '/' + relative; }

    QModelIndex indexOf(LibraryViewController *controller, const QString &relative, int column = 0) const
    {
        LibraryOutlineModel *outline = controller->outlineModel();
        // Tests expect an invalid index here for a folder the outline no longer lists, as after a
        // rename or trash.
        return outline->indexForFolder(outline->folderWithPath(path(relative)), column);
    }

    QStringList relativePaths(const QList<LibraryFolderObject *> &folders) const
    {
        QStringList paths;
        for (const LibraryFolderObject *folder : folders)
            paths.append(QDir(m_lib).relativeFilePath(folder->systemPath()));
        return paths;
    }

    QStringList selected(LibraryViewController *controller) const
    {
        return relativePaths(controller->selectedFolders());
    }

    bool isExpanded(LibraryViewController *controller, const QString &relative) const
    {
        return controller->libraryOutlineView()->isExpanded(indexOf(controller, relative));
    }

    void rightClick(LibraryViewController *controller, const QString &relative)
    {
        QWidget *viewport = controller->libraryOutlineView()->viewport();
        // The event goes to the centre of the row in viewport coordinates, with the matching
        // global position, as a real right-click would.
        const QPoint position = controller->libraryOutlineView()->visualRect(indexOf(controller, relative)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
        QApplication::sendEvent(viewport, &event);
        // Hidden straight away so no menu stays open; the actions keep the state the click gave
        // them.
        controller->contextMenu()->hide();
    }

    void click(LibraryViewController *controller, const QString &relative, Qt::KeyboardModifiers modifiers = {})
    {
        LibraryOutlineView *view = controller->libraryOutlineView();
        // Left click at the row's centre; passing Control adds the row to the selection.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(indexOf(controller, relative)).center());
    }

    // Today's date in the form the expected folder name "Folder_" plus date uses in the next-image
    // label test.
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }

private slots:
    void initTestCase()
    {
        Localization::install();
        TimeSource::setScale(0.05);
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath("prefs.conf"));
        PreferenceDefaults::registerDefaults(*m_store);
    }

    void init()
    {
        // Alerts and errors from the previous test are dropped.
        m_alerts = {};
        // Naming keys changed by a test are removed, so each test starts from the registered
        // defaults.
        for (const QString &key : {ImageFileTokenStringPreferenceKey, ImageFolderTokenStringPreferenceKey,
                                   CounterNumberOfDigitsPreferenceKey, CounterSequentialInitialValuePreferenceKey,
                                   CounterIsSequentialPreferenceKey})
            m_store->removeValue(key);
        // The saved view state and any copies beside it sharing its name, such as ".damaged" ones,
        // are deleted so no test restores what another stored.
        const QString state = LibraryViewState::defaultFilePath();
        for (const QFileInfo &file : QFileInfo(state).dir().entryInfoList({LibraryViewState::fileName() + "*"}))
            QFile::remove(file.filePath());
    }

    void placeIsKeptAcrossAReloadCausedByADownload_data();
    void placeIsKeptAcrossAReloadCausedByADownload();
    void placeIsKeptBetweenRuns();
    void damagedStateFileRestoresNothingAndIsKeptAside_data();
    void damagedStateFileRestoresNothingAndIsKeptAside();
    void renameToAnExistingSiblingAlertsAndChangesNothing();
    void renameRefusesNamesThatLeaveOrHideTheFolder_data();
    void renameRefusesNamesThatLeaveOrHideTheFolder();
    void renameOfAFolderGoneFromDiskIsReported();
    void rootCannotBeRenamedOrTrashed();
    void rootRowReadsOnLightAndDarkWindows_data();
    void rootRowReadsOnLightAndDarkWindows();
    void namingCommandAsksForTheNamingSettings();
    void aFolderNameThatIsNotTextIsNeitherRenamedNorTrashed();
    void rightClickSelectsAnUnselectedRowFirst();
    void trashTakesEverySelectedFolderAndGoesOnAfterAFailure();
    void twoSelectedFoldersAreAnnouncedTogether();
    void nextImageLabelFollowsNamingAndLibrary();
    void showLibraryFilePathSelectsTheFolderHoldingIt_data();
    void showLibraryFilePathSelectsTheFolderHoldingIt();
};

void TestLibraryViewController::placeIsKeptAcrossAReloadCausedByADownload_data()
{
    QTest::addColumn<QString>("arrival");        // the new picture
    QTest::addColumn<QString>("reloaded");       // the folder the watcher reports
    QTest::addColumn<QString>("countedFolder");  // a folder whose count grows by one
    // Folder_B gains a picture directly: its own count grows and it stays selected.
    QTest::newRow("into the selected folder") << "2014/Folder_B/IMG_3.JPG" << "2014/Folder_B" << "2014/Folder_B";
    // A new top-level folder: the root is reloaded, and the root row's count is the one read.
    QTest::newRow("into a new date folder") << "Folder_New/IMG_1.JPG" << "" << "";
    // A new folder under the expanded 2014 makes 2014 both the reloaded and the counted folder.
    QTest::newRow("into a new folder under the expanded one") << "2014/Folder_C/IMG_1.JPG" << "2014" << "2014";
}

void TestLibraryViewController::placeIsKeptAcrossAReloadCausedByADownload()
{
    QFETCH(QString, arrival);
    QFETCH(QString, reloaded);
    QFETCH(QString, countedFolder);
    // Folder_B/Sub gives Folder_B a child so it can be expanded; Other stays collapsed to show the
    // reload widens nothing.
    auto model = makeModel({"2014/Folder_A/IMG_1.JPG", "2014/Folder_B/IMG_2.JPG", "2014/Folder_B/Sub/IMG_9.JPG",
                            "Other/x.jpg"});
    auto controller = makeController(model.get());
    QTRY_VERIFY(isExpanded(controller.get(), ""));   // the root shows the library from the start

    controller->libraryOutlineView()->expand(indexOf(controller.get(), "2014"));
    controller->libraryOutlineView()->expand(indexOf(controller.get(), "2014/Folder_B"));
    click(controller.get(), "2014/Folder_B");
    QCOMPARE(selected(controller.get()), QStringList{"2014/Folder_B"});
    // Read before the picture arrives, so the only change measured is the new file.
    const int countBefore = indexOf(controller.get(), countedFolder, LibraryOutlineModel::CountColumn).data().toInt();

    writeFile(path(arrival));
    // Only the folder the watcher would report is reloaded, not the whole library.
    QVERIFY(reload(model.get(), reloaded));

    // The reload must not reset the view: the selection and every expanded row stay as they were,
    // and a collapsed row stays collapsed.
    QCOMPARE(selected(controller.get()), QStringList{"2014/Folder_B"});
    QVERIFY(isExpanded(controller.get(), ""));
    QVERIFY(isExpanded(controller.get(), "2014"));
    QVERIFY(isExpanded(controller.get(), "2014/Folder_B"));
    QVERIFY(!isExpanded(controller.get(), "Other"));
    // The folder holding the new picture is listed, which for the new-folder rows means the reload
    // added it.
    QVERIFY(indexOf(controller.get(), QFileInfo(arrival).path()).isValid());
    QCOMPARE(indexOf(controller.get(), countedFolder, LibraryOutlineModel::CountColumn).data().toInt(), countBefore + 1);
}

void TestLibraryViewController::placeIsKeptBetweenRuns()
{
    // A/C is a collapsed sibling, showing that only expanded rows are restored.
    auto model = makeModel({"A/B/IMG_1.JPG", "A/C/IMG_2.JPG", "D/IMG_3.JPG"});
    {
        auto controller = makeController(model.get());
        controller->libraryOutlineView()->expand(indexOf(controller.get(), "A"));
        click(controller.get(), "A/B");
        click(controller.get(), "D", Qt::ControlModifier);
        QCOMPARE(selected(controller.get()), (QStringList{"A/B", "D"}));
        controller->storeState();   // as at quit
    }
    // The controller went at the end of the scope and now the model goes, so only the stored state
    // carries over.
    model.reset();

    // The next run: the library loads after the view exists.
    auto next = std::make_unique<LibraryContentModel>();
    next->setPreferenceStore(m_store.get());
    next->bindToPreferences(*m_store, false);
    // The controller exists before the library path is set, so restoring has to wait for the load
    // rather than happen at construction.
    auto controller = makeController(next.get());
    // Spied before the load, so the announcement made when the restored selection appears is
    // caught.
    QSignalSpy announced(controller.get(), &LibraryViewController::selectedFoldersChanged);
    next->setLibraryPath(m_lib);
    next->setIsReloadingEnabled(true);
    QTRY_COMPARE(selected(controller.get()), (QStringList{"A/B", "D"}));
    QVERIFY(isExpanded(controller.get(), "A"));
    QVERIFY(!isExpanded(controller.get(), "A/C"));
    QVERIFY(!announced.isEmpty());
    // The last announcement carries the restored folders themselves, in row order.
    QCOMPARE(relativePaths(announced.last().first().value<QList<LibraryFolderObject *>>()), (QStringList{"A/B", "D"}));
}

void TestLibraryViewController::damagedStateFileRestoresNothingAndIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("olderAsideExists");

    // A valid state file is written once to a scratch path, so the damaged variants below are cut
    // from real contents.
    LibraryViewState state;
    state.selectedFolderPaths = {"/somewhere/A"};
    state.expandedFolderPaths = {"/somewhere", "/somewhere/A"};
    const QString scratch = m_dir.filePath("scratch.korvelledata");
    state.write(scratch);
    const QByteArray whole = readFile(scratch);

    QTest::newRow("not a state file") << QByteArray("{\"selectedViewItems\": []}") << false;
    QTest::newRow("cut short") << whole.left(whole.size() - 9) << false;
    // The valid file followed by four extra bytes, which reading must reject as well.
    QTest::newRow("trailing bytes") << whole + QByteArray("\0\0\0\7", 4) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    // With a ".damaged" file already there, the new copy goes to ".damaged-2" and the older one
    // stays unchanged.
    QTest::newRow("an older damaged file is kept too") << QByteArray("garbage") << true;
}

void TestLibraryViewController::damagedStateFileRestoresNothingAndIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, olderAsideExists);
    auto model = makeModel({"A/IMG_1.JPG", "B/IMG_2.JPG"});
    const QString stateFile = LibraryViewState::defaultFilePath();
    // Written before the controller is made, since the controller reads the state when built.
    writeFile(stateFile, content);
    if (olderAsideExists)
        writeFile(stateFile + ".damaged", "older");

    // ignoreMessage also fails the test if this warning never appears, so the damage must be
    // reported while the controller is made.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read the library view state .*no folder is restored.*kept as"));
    auto controller = makeController(model.get());

    QVERIFY(selected(controller.get()).isEmpty());
    QVERIFY(!isExpanded(controller.get(), "A"));
    // ".damaged-2" when an older ".damaged" exists, ".damaged" otherwise; the copy set aside must
    // hold the damaged bytes unchanged.
    const QString aside = stateFile + (olderAsideExists ? ".damaged-2" : ".damaged");
    QCOMPARE(readFile(aside), content);
    if (olderAsideExists)
        QCOMPARE(readFile(stateFile + ".damaged"), QByteArray("older"));

    // The next store writes a good file and leaves the damaged one alone.
    click(controller.get(), "B");
    controller->storeState();
    // The new file reads back with B's absolute path, so storeState wrote a valid file at the
    // usual place.
    QCOMPARE(LibraryViewState::read(stateFile).selectedFolderPaths, QStringList{path("B")});
    QCOMPARE(readFile(aside), content);
}

void TestLibraryViewController::renameToAnExistingSiblingAlertsAndChangesNothing()
{
    auto model = makeModel({"A/IMG_1.JPG", "B/IMG_2.JPG", "B/Sub/"});
    auto controller = makeController(model.get());
    LibraryOutlineView *view = controller->libraryOutlineView();
    // Taken before the edit and compared after the refused rename, showing nothing on disk moved.
    const QStringList before = listing(m_lib);

    rightClick(controller.get(), "A");
    QVERIFY(controller->renameAction()->isEnabled());
    controller->renameAction()->trigger();
    // Renaming in place puts a QLineEdit on A's row, found here as the row's index widget.
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(indexOf(controller.get(), "A")));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("A"));

    editor->setText("B");
    QTest::keyClick(editor, Qt::Key_Return);
    // Exactly one alert, made from the localized text with the typed name; the next line pins its
    // English wording.
    QCOMPARE(m_alerts.alerts, QStringList{LocalizedString("Folder already exists").arg("B")});
    QCOMPARE(m_alerts.alerts.first(), QString("A folder named “B” already exists."));
    QCOMPARE(listing(m_lib), before);
    // Editing goes on with the typed name, so the user can change it.
    QCOMPARE(view->indexWidget(indexOf(controller.get(), "A")), editor);
    QCOMPARE(editor->text(), QString("B"));

    // A free name is taken; the folder keeps its place under its new name.
    editor->setText("C");
    QTest::keyClick(editor, Qt::Key_Return);
    // Still one alert: taking the free name added neither an alert nor an error.
    QCOMPARE(m_alerts.alerts.size(), 1);
    QVERIFY(m_alerts.errors.isEmpty());
    QVERIFY(QFile::exists(path("C/IMG_1.JPG")));
    QVERIFY(!QFile::exists(path("A")));
    // The outline learns of C asynchronously, hence the waiting checks.
    QTRY_VERIFY(indexOf(controller.get(), "C").isValid());
    QTRY_COMPARE(selected(controller.get()), QStringList{"C"});
    QVERIFY(!indexOf(controller.get(), "A").isValid());
}

void TestLibraryViewController::renameRefusesNamesThatLeaveOrHideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString empty = LocalizedString("Folder name empty");
    const QString separator = LocalizedString("Folder name separator");
    const QString hidden = LocalizedString("Folder name hidden");
    QTest::newRow("empty") << "" << empty;
    // A name of spaces only gets the same message as an empty one.
    QTest::newRow("only spaces") << "   " << empty;
    QTest::newRow("dot") << "." << LocalizedString("Folder name dot").arg(".");
    QTest::newRow("dot dot") << ".." << LocalizedString("Folder name dot").arg("..");
    // "../x" would leave the library and "B/x" would go into a sibling; both are refused for the
    // separator.
    QTest::newRow("out of the library") << "../x" << separator;
    QTest::newRow("into a subfolder") << "B/x" << separator;
    QTest::newRow("trailing separator") << "x/" << separator;
    QTest::newRow("hidden") << ".x" << hidden;
    // U+FFFD is the character shown in place of unreadable bytes in a folder name, so a name
    // holding it is refused.
    QTest::newRow("the character of unreadable names") << "A\uFFFD" << LocalizedString("Folder name replacement character");
    QTest::newRow("too long") << QString(300, 'n') << LocalizedString("Folder name too long");
}

void TestLibraryViewController::renameRefusesNamesThatLeaveOrHideTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    auto model = makeModel({"A/IMG_1.JPG", "B/IMG_2.JPG"});
    auto controller = makeController(model.get());
    // Listing the library's parent also catches a folder made beside the library, as "../x" would.
    const QStringList before = listing(QFileInfo(m_lib).path());   // the library and what is beside it

    LibraryFolderObject *folder = controller->outlineModel()->folderWithPath(path("A"));
    // renameFolder is called directly, without the editor, so each rule is checked on its own.
    QCOMPARE(controller->renameFolder(folder, name), LibraryViewController::RenameResult::Refused);
    QCOMPARE(m_alerts.alerts, QStringList{message});
    QVERIFY(!message.isEmpty() && !message.contains("Folder name"));   // a real text, not the key
    QCOMPARE(listing(QFileInfo(m_lib).path()), before);
}

void TestLibraryViewController::renameOfAFolderGoneFromDiskIsReported()
{
    auto model = makeModel({"A/IMG_1.JPG", "B/IMG_2.JPG"});
    auto controller = makeController(model.get());
    LibraryFolderObject *folder = controller->outlineModel()->folderWithPath(path("A"));
    QVERIFY(QDir(path("A")).removeRecursively());   // before the watcher tells the library

    // The outline still lists A, so the rename is tried and fails: Failed, not Refused, and
    // reported in an error dialog rather than an alert.
    QCOMPARE(controller->renameFolder(folder, "X"), LibraryViewController::RenameResult::Failed);
    QVERIFY(m_alerts.alerts.isEmpty());
    QCOMPARE(m_alerts.errors.size(), 1);
    const QString told = m_alerts.errors.first().localizedDescription();
    // The error names both the old and the new folder, in the quotes the messages use.
    QVERIFY2(told.contains("“A”") && told.contains("“X”"), qPrintable(told));
    QVERIFY(!QFile::exists(path("X")));
}

void TestLibraryViewController::rootRowReadsOnLightAndDarkWindows_data()
{
    QTest::addColumn<QColor>("window");
    QTest::newRow("light window") << QColor(236, 236, 236);
    QTest::newRow("dark neutral window") << QColor(48, 48, 48);
}

void TestLibraryViewController::rootRowReadsOnLightAndDarkWindows()
{
    QFETCH(QColor, window);
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Window, window);
    // The palette is set before the model and controller exist and restored right after the colour
    // is read, so later tests see the usual palette.
    QApplication::setPalette(palette);
    auto model = makeModel({"A/IMG_1.JPG"});
    auto controller = makeController(model.get());
    const QColor text = indexOf(controller.get(), "").data(Qt::ForegroundRole).value<QColor>();
    QApplication::setPalette(before);
    // Lightness runs from 0 to 255: on the dark window, lightness 48, the text needs at least 118;
    // on the light one, 236, at most 166.
    QVERIFY2(qAbs(text.lightness() - window.lightness()) >= 70,
             qPrintable(QStringLiteral("text %1 on %2").arg(text.name(), window.name())));
}

void TestLibraryViewController::namingCommandAsksForTheNamingSettings()
{
    auto model = makeModel({"A/IMG_1.JPG"});
    auto controller = makeController(model.get());
    // Triggering the naming command must emit customizeNamingRequested exactly once.
    QSignalSpy asked(controller.get(), &LibraryViewController::customizeNamingRequested);
    rightClick(controller.get(), "A");
    QVERIFY(controller->contextMenu()->actions().contains(controller->customizeNamingAction()));
    QVERIFY(controller->customizeNamingAction()->isEnabled());
    controller->customizeNamingAction()->trigger();
    QCOMPARE(asked.size(), 1);
}

void TestLibraryViewController::rootCannotBeRenamedOrTrashed()
{
    auto model = makeModel({"A/IMG_1.JPG"});
    auto controller = makeController(model.get());
    // Spied before the right-click, to show that clicking the root announces nothing.
    QSignalSpy announced(controller.get(), &LibraryViewController::selectedFoldersChanged);
    const QStringList before = listing(QFileInfo(m_lib).path());

    rightClick(controller.get(), "");
    // The root row never joins the selection, even when right-clicked.
    QVERIFY(selected(controller.get()).isEmpty());
    QVERIFY(announced.isEmpty());
    QVERIFY(controller->showInFileManagerAction()->isEnabled());
    QVERIFY(!controller->moveToTrashAction()->isEnabled());
    QVERIFY(!controller->renameAction()->isEnabled());

    // Neither the edit gesture nor a direct request renames it; trashing skips it.
    const QModelIndex root = indexOf(controller.get(), "");
    controller->libraryOutlineView()->setCurrentIndex(root);
    // F2 is the edit gesture; after it and renameSelectedFolder no editor may sit on the root row.
    QTest::keyClick(controller->libraryOutlineView(), Qt::Key_F2);
    controller->renameSelectedFolder();
    QVERIFY(!controller->libraryOutlineView()->indexWidget(root));
    LibraryFolderObject *library = model->libraryRootFolder();
    // Even when asked directly with the root, the rename is Refused.
    QCOMPARE(controller->renameFolder(library, "Other"), LibraryViewController::RenameResult::Refused);
    controller->moveToTrash();
    // Listing the library's parent shows that neither the rename nor the trash moved the library.
    QCOMPARE(listing(QFileInfo(m_lib).path()), before);
    QVERIFY(m_alerts.errors.isEmpty());

    // A folder below it can go to the trash.
    rightClick(controller.get(), "A");
    QVERIFY(controller->moveToTrashAction()->isEnabled());
}

// A folder named "A\xFF" (not UTF-8) is listed as "A" + U+FFFD, text that names the folder
// "A\xEF\xBF\xBD" instead. Renaming or trashing it changes neither folder, and the user is told
// which folder cannot be used.
void TestLibraryViewController::aFolderNameThatIsNotTextIsNeitherRenamedNorTrashed()
{
    // The library is made by hand rather than by makeModel, since these folders need byte names a
    // QString cannot hold.
    m_lib = m_dir.filePath(QString("lib%1/Library").arg(++m_round));
    QDir().mkpath(m_lib);
    const QByteArray library = QFile::encodeName(m_lib);
    const QList<QByteArray> folders{library + "/A\xFF", library + "/A\xEF\xBF\xBD"};
    // QTemporaryDir removes by text, which misses these names.
    const auto removeByBytes = qScopeGuard([&] {
        for (const QByteArray &folder : folders) {
            ::unlink((folder + "/IMG_1.JPG").constData());
            ::rmdir(folder.constData());
        }
    });
    for (const QByteArray &folder : folders) {
        // POSIX calls with byte paths make each folder with one picture; O_EXCL fails if the file
        // is already there.
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        const int fd = ::open((folder + "/IMG_1.JPG").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    auto model = openModel();
    auto controller = makeController(model.get());
    const QStringList before = listing(QFileInfo(m_lib).path());
    // Looked up by the text both rows display; the test only needs one folder to answer to it.
    LibraryFolderObject *folder = controller->outlineModel()->folderWithPath(path("A\uFFFD"));
    QVERIFY(folder);

    // Failed with one error dialog, not Refused; the listing is checked as unchanged below.
    QCOMPARE(controller->renameFolder(folder, "X"), LibraryViewController::RenameResult::Failed);
    QCOMPARE(m_alerts.errors.size(), 1);
    controller->setSelectedFolders({folder});   // the two rows share the text: one or both
    controller->moveToTrash();

    QCOMPARE(listing(QFileInfo(m_lib).path()), before);
    // Trashing adds at least one more error, on top of the rename's.
    QVERIFY(m_alerts.errors.size() > 1);
    // Every error names the folder as displayed, with U+FFFD, so the user can tell which one is
    // meant.
    for (const Error &error : std::as_const(m_alerts.errors))
        QVERIFY2(error.localizedDescription().contains("“A\uFFFD”"), qPrintable(error.localizedDescription()));
}

void TestLibraryViewController::rightClickSelectsAnUnselectedRowFirst()
{
    auto model = makeModel({"A/IMG_1.JPG", "B/IMG_2.JPG", "C/IMG_3.JPG"});
    auto controller = makeController(model.get());
    click(controller.get(), "A");
    click(controller.get(), "B", Qt::ControlModifier);
    // Spied after the two clicks, so only changes caused by the right-clicks are counted.
    QSignalSpy announced(controller.get(), &LibraryViewController::selectedFoldersChanged);

    // On a selected row the selection stays; a folder selected with others cannot be revealed alone.
    rightClick(controller.get(), "B");
    QCOMPARE(selected(controller.get()), (QStringList{"A", "B"}));
    QVERIFY(announced.isEmpty());
    // Revealing needs a single selected folder, so it is off while A and B are both selected;
    // trashing still acts on both.
    QVERIFY(!controller->showInFileManagerAction()->isEnabled());
    QVERIFY(controller->moveToTrashAction()->isEnabled());

    // On an unselected row that row alone is selected before the menu acts.
    rightClick(controller.get(), "C");
    QCOMPARE(selected(controller.get()), QStringList{"C"});
    // Selecting C alone is one announcement, carrying only C.
    QCOMPARE(announced.size(), 1);
    QCOMPARE(relativePaths(announced.last().first().value<QList<LibraryFolderObject *>>()), QStringList{"C"});
    QVERIFY(controller->showInFileManagerAction()->isEnabled());
    QVERIFY(controller->renameAction()->isEnabled());
}

void TestLibraryViewController::trashTakesEverySelectedFolderAndGoesOnAfterAFailure()
{
    // In the home folder, where the desktop's trash is on the same disk.
    QTemporaryDir home(QDir::home().filePath("trash-test-XXXXXX"));
    QVERIFY(home.isValid());
    m_lib = home.filePath("Library");
    for (const char *file : {"A/IMG_1.JPG", "B/IMG_2.JPG", "C/IMG_3.JPG", "C/Sub/IMG_4.JPG"})
        writeFile(m_lib + "/" + file);
    auto model = openModel();
    auto controller = makeController(model.get());
    controller->libraryOutlineView()->expand(indexOf(controller.get(), "C"));
    click(controller.get(), "A");
    click(controller.get(), "C", Qt::ControlModifier);
    // C/Sub is selected along with its parent C; trashing C takes it too, and only C's absence is
    // checked.
    click(controller.get(), "C/Sub", Qt::ControlModifier);

    // A went away behind the outline's back: its failure is told and the others still go.
    QVERIFY(QDir(path("A")).removeRecursively());
    rightClick(controller.get(), "C");
    controller->moveToTrashAction()->trigger();

    // Exactly one error, for A; B was never selected and stays, C goes to the trash.
    QCOMPARE(m_alerts.errors.size(), 1);
    QVERIFY(m_alerts.errors.first().localizedDescription().contains("“A”"));
    QVERIFY(!QFile::exists(path("C")));
    QVERIFY(QFile::exists(path("B/IMG_2.JPG")));
    // The desktop trash is expected under the generic data location's Trash/files, where exactly
    // one folder may start with C.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    QVERIFY(QDir(trash).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QRegularExpression("^C")).size() == 1);
    QTRY_VERIFY(!indexOf(controller.get(), "C").isValid());
    QVERIFY(indexOf(controller.get(), "B").isValid());
}

void TestLibraryViewController::twoSelectedFoldersAreAnnouncedTogether()
{
    auto model = makeModel({"A/IMG_1.JPG", "B/IMG_2.JPG", "C/IMG_3.JPG"});
    auto controller = makeController(model.get());
    QSignalSpy announced(controller.get(), &LibraryViewController::selectedFoldersChanged);
    click(controller.get(), "C");
    click(controller.get(), "A", Qt::ControlModifier);   // chosen out of order, told in row order
    QCOMPARE(relativePaths(announced.last().first().value<QList<LibraryFolderObject *>>()), (QStringList{"A", "C"}));
    QCOMPARE(selected(controller.get()), (QStringList{"A", "C"}));
    const int told = announced.size();
    controller->setSelectedFolders(controller->selectedFolders());   // no change, nothing told
    QCOMPARE(announced.size(), told);
}

void TestLibraryViewController::nextImageLabelFollowsNamingAndLibrary()
{
    const QString folder = "Folder_" + today();
    auto model = makeModel({folder + "/IMG_00005.JPG"});
    auto controller = makeController(model.get());
    QSignalSpy changed(controller.get(), &LibraryViewController::nextImagePathChanged);

    // Counter at 4 and no picture numbered 4 yet, so the next name is IMG_00004 with the
    // placeholder extension EXT.
    m_store->setValue(CounterSequentialInitialValuePreferenceKey, 4);
    QCOMPARE(controller->nextImagePath(), folder + "/IMG_00004.EXT");
    QCOMPARE(controller->nextImagePathLabel()->text(), controller->nextImagePath());

    // The picture numbered 4 arrives: once the library lists it, the label moves past the taken names.
    writeFile(path(folder + "/IMG_00004.CR2"));
    QVERIFY(reload(model.get(), folder));
    // 4 is now taken by the CR2 and 5 by the JPG already there, so the label jumps to 6: a number
    // counts as taken whatever the extension.
    QCOMPARE(controller->nextImagePath(), folder + "/IMG_00006.EXT");

    // Three digits turn the counter into "004"; IMG_004 is free, since the taken names have five
    // digits, so the count goes back to 4.
    m_store->setValue(CounterNumberOfDigitsPreferenceKey, 3);
    QCOMPARE(controller->nextImagePath(), folder + "/IMG_004.EXT");
    // The file name pattern becomes plain text "Shot_" followed by the counter, giving Shot_004.
    model->fileNameTokenString()->setTokens({FilePathToken::plainTextToken("Shot_"), FilePathToken::counterToken()});
    QCOMPARE(controller->nextImagePath(), folder + "/Shot_004.EXT");
    // A folder pattern of plain text alone names the folder "Studio", so the path no longer starts
    // with today's folder.
    model->folderNameTokenString()->setTokens({FilePathToken::plainTextToken("Studio")});
    QCOMPARE(controller->nextImagePath(), "Studio/Shot_004.EXT");
    // The last nextImagePathChanged carries the same text nextImagePath returns.
    QCOMPARE(changed.last().first().toString(), QString("Studio/Shot_004.EXT"));
}

void TestLibraryViewController::showLibraryFilePathSelectsTheFolderHoldingIt_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("expectedSelection");
    QTest::addColumn<QString>("expectedExpanded");
    const QStringList other{"Other/o.jpg"};
    QTest::newRow("top folder") << (other + QStringList{"Shots/a.jpg"}) << "Shots/a.jpg" << QStringList{"Shots"} << "";
    QTest::newRow("nested folder") << (other + QStringList{"2024/Day/a.jpg"}) << "2024/Day/a.jpg"
                                   << QStringList{"2024/Day"} << "2024";
    // Case counts: "shots" finds nothing when only "Shots" is listed, so the selection stays on
    // Other.
    QTest::newRow("name differs only in case") << (other + QStringList{"Shots/a.jpg"}) << "shots/a.jpg"
                                               << QStringList{"Other"} << "";
    // With both "Shots" and "shots" listed, the folder whose case matches exactly is chosen.
    QTest::newRow("both cases listed") << (other + QStringList{"Shots/a.jpg", "shots/b.jpg"}) << "shots/b.jpg"
                                       << QStringList{"shots"} << "";
    // A folder the outline does not list yet leaves the selection as it was.
    QTest::newRow("folder not listed yet") << other << "Later/a.jpg" << QStringList{"Other"} << "";
}

void TestLibraryViewController::showLibraryFilePathSelectsTheFolderHoldingIt()
{
    QFETCH(QStringList, files);
    QFETCH(QString, shown);
    QFETCH(QStringList, expectedSelection);
    QFETCH(QString, expectedExpanded);
    auto model = makeModel(files);
    auto controller = makeController(model.get());
    // Other is selected first, so the rows where no folder is found show the selection unchanged.
    click(controller.get(), "Other");

    // Given a file's absolute path, the folder holding it is selected and its parents expanded.
    controller->showLibraryFilePath(path(shown));
    QCOMPARE(selected(controller.get()), expectedSelection);
    if (!expectedExpanded.isEmpty())
        QVERIFY(isExpanded(controller.get(), expectedExpanded));
    const QModelIndex current = controller->libraryOutlineView()->currentIndex();
    // The current index follows the selection to the last selected folder, read through
    // SystemPathRole.
    QCOMPARE(QDir(m_lib).relativeFilePath(current.data(LibraryOutlineModel::SystemPathRole).toString()),
             expectedSelection.last());
}

QTEST_MAIN(TestLibraryViewController)
#include "tst_LibraryViewController.moc"
