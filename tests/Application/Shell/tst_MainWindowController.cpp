/*
 * Exercises the main window controller through its public slots and accessors: the title for the
 * connected camera, toolbar segments that collapse and restore the three panes, pane sizes that
 * survive window resizes and come back from preferences clamped to each pane's limits, picture
 * selection after a download, status bar texts, grouped error boxes, full-screen mode and a kept
 * window place brought back onto the current screen. init removes every pane and geometry key from
 * the standard preference store and points usage analytics at a sink that appends to m_events, so
 * each test starts from the default layout with an empty event list. cleanup detaches that sink
 * again. Most tests build the controller over the RecordingDialogs member, whose errorDialogs list
 * can be counted. The error-box test uses a widget presenter instead, so that real message boxes
 * appear.
 */
#include "ApplicationMenu.h"
#include "DialogPresenter.h"
#include "LibraryImageObject.h"
#include "LibraryViewAlertPresenter.h"
#include "LibraryMovieObject.h"
#include "Localization.h"
#include "MainWindowController.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RecordingDialogs.h"
#include "StatusLabelController.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"
#include "WidgetDialogPresenter.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>


class tst_MainWindowController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void titleNamesTheActiveCamera();
    void panelTogglesReportVisiblePanels_data();
    void panelTogglesReportVisiblePanels();
    void sidePanelsKeepTheirSizeWhenTheWindowGrows();
    void selectsTheDownloadedPictureOnceListed();
    void statusBarShowsTheTransfer();
    void statusBarCountsTheBrowsersFiles_data();
    void statusBarCountsTheBrowsersFiles();
    void statusBarCountsFileObjects();
    void cameraErrorPulsesThenTheNoticeReturns();
    void errorsComeOneBoxAtATime();
    void paneLayoutIsKeptAcrossWindows();
    void storedPaneSizesComeBackWithinLimits_data();
    void storedPaneSizesComeBackWithinLimits();
    void fullScreenHidesTheToolbar();
    void keptPlaceComesBackOnTheScreen_data();
    void keptPlaceComesBackOnTheScreen();

private:
    // Dialog presenter handed to most windows; its errorDialogs list lets a test count the errors
    // a window presented.
    RecordingDialogs m_dialogs;
    // Analytics events in order of arrival, each with its name and attribute map, filled by the
    // sink that init installs.
    QList<QPair<QString, QVariantMap>> m_events;
};

void tst_MainWindowController::initTestCase()
{
    // Installed once for the whole run, before any window builds the title or status texts that
    // the tests compare against fixed English strings.
    Localization::install();
}

void tst_MainWindowController::init()
{
    // Every window starts from the default layout.
    PreferenceStore &preferences = PreferenceStore::standard();
    // Removing the keys rather than writing values lets each window fall back to its defaults; a
    // test that drags a divider or stores a size would otherwise pass its layout on to the next
    // test.
    for (const QString &key : {LeftPanelWidthPreferenceKey, BrowserHeightPreferenceKey, RightPanelWidthPreferenceKey,
                               IsLeftPanelCollapsedPreferenceKey, IsBrowserCollapsedPreferenceKey,
                               IsRightPanelCollapsedPreferenceKey, MainWindowGeometryPreferenceKey})
        preferences.removeValue(key);
    m_events.clear();
    // The sink captures this; cleanup replaces it with an empty function after each test.
    UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
        m_events.append({event, attributes});
    });
}

void tst_MainWindowController::cleanup()
{
    // Detaches the recording sink that init installed.
    UsageAnalytics::setSink({});
}

void tst_MainWindowController::titleNamesTheActiveCamera()
{
    MainWindowController window(&m_dialogs);
    // Counts notifications, so that one change of name can be checked to emit exactly one
    // title-part change.
    QSignalSpy titleChanged(&window, &MainWindowController::cameraConnectedTitlePartChanged);
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvelle — No camera connected"));

    window.setActiveCameraName(QStringLiteral("Canon EOS 5D Mark IV"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvelle — Connected to Canon EOS 5D Mark IV"));
    QCOMPARE(window.cameraConnectedTitlePart(), QStringLiteral("Connected to Canon EOS 5D Mark IV"));
    QCOMPARE(titleChanged.size(), 1);

    // An empty name brings the title back to the no-camera wording.
    window.setActiveCameraName({});
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvelle — No camera connected"));
}

void tst_MainWindowController::panelTogglesReportVisiblePanels_data()
{
    // Segment indices pressed in order: 0 left, 1 browser, 2 right. These are the Pane values that
    // also index the collapsed list below.
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("visiblePanels");
    QTest::addColumn<QList<bool>>("collapsed"); // left, browser, right

    QTest::newRow("right panel hidden") << QList<int>{2} << "Left+Bottom" << QList<bool>{false, false, true};
    QTest::newRow("left panel hidden") << QList<int>{0} << "Bottom+Right" << QList<bool>{true, false, false};
    QTest::newRow("browser hidden") << QList<int>{1} << "Left+Right" << QList<bool>{false, true, false};
    // With every pane hidden, the "Visible panels" attribute is an empty string.
    QTest::newRow("all hidden") << QList<int>{0, 1, 2} << "" << QList<bool>{true, true, true};
    // Pressing the same segment twice toggles the left pane back, so two events are logged but
    // every pane ends up shown.
    QTest::newRow("hidden and shown again") << QList<int>{0, 0} << "Left+Bottom+Right" << QList<bool>{false, false, false};
}

void tst_MainWindowController::panelTogglesReportVisiblePanels()
{
    QFETCH(QList<int>, presses);
    QFETCH(QString, visiblePanels);
    QFETCH(QList<bool>, collapsed);

    MainWindowController window(&m_dialogs);
    // A fixed size makes the left width read before the presses comparable with the width after
    // them.
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int leftWidth = window.paneView(MainWindowController::LeftPanel)->width();

    for (int segment : presses)
        window.toolbarViewStateSegmentPressed(segment);

    // One analytics event per press, even when a press undoes an earlier one.
    QCOMPARE(m_events.size(), presses.size());
    QCOMPARE(m_events.last().first, QStringLiteral("Main Window state changed"));
    QCOMPARE(m_events.last().second.value(QStringLiteral("Visible panels")).toString(), visiblePanels);
    // Each segment must be selected exactly when its pane is shown.
    for (auto pane : {MainWindowController::LeftPanel, MainWindowController::Browser, MainWindowController::RightPanel}) {
        QCOMPARE(window.isPaneCollapsed(pane), collapsed[pane]);
        QCOMPARE(window.isSegmentSelected(pane), !collapsed[pane]);
    }
    // A pane shown again gets its earlier size back.
    if (!collapsed[MainWindowController::LeftPanel])
        QCOMPARE(window.paneView(MainWindowController::LeftPanel)->width(), leftWidth);
}

void tst_MainWindowController::sidePanelsKeepTheirSizeWhenTheWindowGrows()
{
    MainWindowController window(&m_dialogs);
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *left = window.paneView(MainWindowController::LeftPanel);
    QWidget *right = window.paneView(MainWindowController::RightPanel);
    QWidget *browser = window.paneView(MainWindowController::Browser);
    // Every pane must have a real size before the resize, or the later equalities would prove
    // nothing.
    const int leftWidth = left->width(), rightWidth = right->width(), browserHeight = browser->height();
    QVERIFY(leftWidth > 0 && rightWidth > 0 && browserHeight > 0);

    // The window grows by 400 by 200 pixels; only the centre may take the extra space, while both
    // side widths and the browser height stay as they were.
    window.resize(1600, 1000);
    // Waits because the new size reaches the layout through events, not at once.
    QTRY_VERIFY(window.centralWidget()->width() > 1400);
    QCOMPARE(left->width(), leftWidth);
    QCOMPARE(right->width(), rightWidth);
    QCOMPARE(browser->height(), browserHeight);

    // A divider never takes a pane past its maximum.
    auto *leftSplit = qobject_cast<QSplitter *>(window.centralWidget());
    QVERIFY(leftSplit);
    // Asks for 1200 pixels for the left pane; the splitter stops it at the pane's maximum width,
    // which the next check shows is below 1200.
    leftSplit->setSizes({1200, 400});
    QCOMPARE(left->width(), left->maximumWidth());
    QVERIFY(left->maximumWidth() < 1200);
}

void tst_MainWindowController::selectsTheDownloadedPictureOnceListed()
{
    MainWindowController window(&m_dialogs);
    QSignalSpy shown(&window, &MainWindowController::showLibraryFileObject);
    const QString first = QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/IMG_00001.JPG");
    const QString second = QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/IMG_00002.JPG");

    // A listing of some other file leaves the pending download waiting and selects nothing.
    window.handleDownloadCompleted(first);
    window.handleLibraryFileAdded(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/other.jpg"));
    QCOMPARE(shown.size(), 0);
    // The library never listed the first picture: the next download replaces it.
    window.handleDownloadCompleted(second);
    // The first path is listed only now, but it is no longer the pending one, so nothing is
    // selected.
    window.handleLibraryFileAdded(first);
    QCOMPARE(shown.size(), 0);
    // A path that differs only by case is another file.
    window.handleLibraryFileAdded(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/img_00002.jpg"));
    QCOMPARE(shown.size(), 0);
    window.handleLibraryFileAdded(second);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(window.shownLibraryFilePath(), second);
    // Once the pending picture is selected, nothing is left waiting.
    QVERIFY(!window.needToHandleDownloadedImageAddition());
    // Selected once only.
    window.handleLibraryFileAdded(second);
    QCOMPARE(shown.size(), 1);
    // The library may list a picture before its transfer is told complete: it is selected then.
    const QString third = QStringLiteral("/home/u/Korvelle/Folder_2026-12-13/IMG_00003.JPG");
    // A listing with no matching completed download is remembered, so that the later completion of
    // the same path selects it at once.
    window.handleLibraryFileAdded(third);
    QCOMPARE(shown.size(), 1);
    window.handleDownloadCompleted(third);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(window.shownLibraryFilePath(), third);
    // A repeated listing after the selection does not select the picture again.
    window.handleLibraryFileAdded(third);
    QCOMPARE(shown.size(), 2);
}

void tst_MainWindowController::statusBarShowsTheTransfer()
{
    MainWindowController window(&m_dialogs);
    window.show();
    // The progress bar stays hidden until a transfer reports progress.
    QVERIFY(!window.downloadProgressIndicator()->isVisible());
    window.handleDownloadProgress(QStringLiteral("/tmp/IMG_00001.JPG"), 0);
    // After 0 and then 40 percent the bar shows with value 40; the completion of the same path
    // hides it again.
    window.handleDownloadProgress(QStringLiteral("/tmp/IMG_00001.JPG"), 40);
    QVERIFY(window.downloadProgressIndicator()->isVisible());
    QCOMPARE(window.downloadProgressIndicator()->value(), 40);
    window.handleDownloadCompleted(QStringLiteral("/tmp/IMG_00001.JPG"));
    QVERIFY(!window.downloadProgressIndicator()->isVisible());

    // An error built from a camera SDK code reaches the dialog presenter as exactly one error
    // dialog.
    window.presentError(Error::errorWithCanonSDKError(0x80));
    QCOMPARE(m_dialogs.errorDialogs.size(), 1);
}

void tst_MainWindowController::statusBarCountsTheBrowsersFiles_data()
{
    // Each row gives counts for shown and selected files, the name of the last selected file, and
    // the expected label text. Kinds with zero files are left out, a count of one takes the
    // singular form, and two kinds are joined with "and". The "Selected" part and the name appear
    // only when something is selected.
    QTest::addColumn<QList<int>>("shown");      // pictures, movies
    QTest::addColumn<QList<int>>("selected");   // pictures, movies
    QTest::addColumn<QString>("lastSelected");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing shown") << QList<int>{0, 0} << QList<int>{0, 0} << "" << "Total: no pictures";
    // With nothing selected and no name, the text stops after the totals: "Total: 1 picture and 2
    // movies".
    QTest::newRow("one picture, two movies") << QList<int>{1, 2} << QList<int>{0, 0} << ""
                                             << "Total: 1 picture and 2 movies";
    QTest::newRow("two pictures, one movie, one picture selected")
        << QList<int>{2, 1} << QList<int>{1, 0} << "IMG_00002.JPG"
        << "Total: 2 pictures and 1 movie - Selected: 1 picture - IMG_00002.JPG";
    QTest::newRow("movies only, two selected") << QList<int>{0, 3} << QList<int>{0, 2} << "MVI_0003.MOV"
                                               << "Total: 3 movies - Selected: 2 movies - MVI_0003.MOV";
    // Both selected counts are non-zero, so the selected part names both kinds: "1 picture and 1
    // movie".
    QTest::newRow("one of each selected") << QList<int>{5, 1} << QList<int>{1, 1} << "MVI_0001.MOV"
                                          << "Total: 5 pictures and 1 movie - Selected: 1 picture and 1 movie - MVI_0001.MOV";
}

void tst_MainWindowController::statusBarCountsTheBrowsersFiles()
{
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, selected);
    QFETCH(QString, lastSelected);
    QFETCH(QString, text);
    MainWindowController window(&m_dialogs);
    // The label already reads "no pictures" before the browser has reported any counts.
    QCOMPARE(window.filesStatusLabel()->text(), QStringLiteral("Total: no pictures"));   // before the browser says
    window.setBrowserFileCounts({shown[0], shown[1]}, {selected[0], selected[1]}, lastSelected);
    QCOMPARE(window.filesStatusLabel()->text(), text);
}

void tst_MainWindowController::statusBarCountsFileObjects()
{
    MainWindowController window(&m_dialogs);
    LibraryImageObject first(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/IMG_00001.JPG"));
    LibraryImageObject second(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/IMG_00002.CR2"));
    LibraryMovieObject movie(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/MVI_00003.MOV"));
    LibraryFileObject other(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/notes.txt"));
    // Image objects count as pictures and movie objects as movies, while the plain file object
    // counts as neither, giving 2 pictures and 1 movie. The name shown is IMG_00001.JPG, the last
    // one in the selection list, without its folder.
    window.setBrowserFiles({&first, &second, &movie, &other}, {&second, &first});
    QCOMPARE(window.filesStatusLabel()->text(),
             QStringLiteral("Total: 2 pictures and 1 movie - Selected: 2 pictures - IMG_00001.JPG"));
    // An empty selection drops the "Selected" part and the file name.
    window.setBrowserFiles({&movie}, {});
    QCOMPARE(window.filesStatusLabel()->text(), QStringLiteral("Total: 1 movie"));
}

void tst_MainWindowController::cameraErrorPulsesThenTheNoticeReturns()
{
    const double scale = TimeSource::scale();
    // The time source's scale is set to 0.02 for this test and set back to the saved value at the
    // end, so that the return of the notice can be awaited within the 5 second limit.
    TimeSource::setScale(0.02);
    MainWindowController window(&m_dialogs);
    // A standing notice is replaced by the error in red; once the pulse ends, the label shows the
    // notice again in black.
    window.showStatusMessage(QStringLiteral("Capture needs a camera"));
    window.showCameraError(QStringLiteral("Camera error: the camera is busy"));
    QCOMPARE(window.statusLabel()->text(), QStringLiteral("Camera error: the camera is busy"));
    QCOMPARE(window.statusLabelController()->shownTextColor().rgb(), QColor(Qt::red).rgb());
    QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QStringLiteral("Capture needs a camera"), 5000);
    QCOMPARE(window.statusLabelController()->shownTextColor(), QColor(Qt::black));
    TimeSource::setScale(scale);
}

// Errors that come faster than the user reads them (a burst from the window, the library
// outline and application-wide alerts) make one box, not a stack of them; nothing is dropped.
void tst_MainWindowController::errorsComeOneBoxAtATime()
{
    // This presenter shows real message boxes, so the test finds them among the application's
    // top-level widgets.
    WidgetDialogPresenter dialogs;
    MainWindowController window(&dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Counts only visible boxes, so a box that has been closed but not yet destroyed is not
    // counted.
    const auto openBoxes = [] {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                boxes << box;
        return boxes;
    };
    const auto error = [](int number) { return Error(KorvelleErrorDomainName, number, QStringLiteral("Problem number %1.").arg(number)); };

    // 48 errors come through the window, the 49th through the library view's alert presenter and
    // the 50th through the presenter itself. All three routes must end up in the single box.
    for (int number = 1; number <= 48; ++number)
        window.presentError(error(number));
    LibraryViewAlertPresenter().showErrorDialog(&window, error(49));
    dialogs.showAlert(error(50));
    QCOMPARE(openBoxes().size(), 1);
    QMessageBox *box = openBoxes().first();
    // The box shows the first error. Its informative text says "49 more", which is 50 errors minus
    // the one shown, and its details list every error, including the first.
    QCOMPARE(box->text(), QStringLiteral("Problem number 1."));
    QVERIFY2(box->informativeText().contains(QStringLiteral("49 more")), qPrintable(box->informativeText()));
    for (int number : {1, 2, 49, 50})
        QVERIFY2(box->detailedText().contains(QStringLiteral("Problem number %1.").arg(number)), qPrintable(box->detailedText()));

    // Once the user has closed it, the next error has a box of its own.
    box->accept();
    // Waits until the closed box is no longer visible before presenting the next error.
    QTRY_VERIFY(openBoxes().isEmpty());
    window.presentError(error(51));
    QCOMPARE(openBoxes().size(), 1);
    QCOMPARE(openBoxes().first()->text(), QStringLiteral("Problem number 51."));
    // A lone error gets a box with no detailed text.
    QVERIFY(openBoxes().first()->detailedText().isEmpty());
    openBoxes().first()->accept();
}

void tst_MainWindowController::paneLayoutIsKeptAcrossWindows()
{
    // Sizes carried out of the inner scope, where the first window is destroyed after its layout
    // has been kept.
    int leftWidth = 0;
    int rightWidth = 0;
    {
        MainWindowController window(&m_dialogs);
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *left = window.paneView(MainWindowController::LeftPanel);
        const int before = left->width();
        // Drag the left divider 60 pixels to the right.
        auto *leftSplit = qobject_cast<QSplitter *>(window.centralWidget());
        // Handle 1 is the divider after the splitter's first child; a QSplitter never shows handle
        // 0.
        QSplitterHandle *handle = leftSplit->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(60, 0));
        // The handle has moved with the pointer: the release is where the grip now is.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
        QTRY_COMPARE(left->width(), before + 60);
        leftWidth = left->width();
        rightWidth = window.paneView(MainWindowController::RightPanel)->width();
        // The browser is collapsed before the window goes away, so that the collapsed state is
        // kept as well.
        window.toolbarViewStateSegmentPressed(MainWindowController::Browser);
        QVERIFY(window.isPaneCollapsed(MainWindowController::Browser));
    }
    // A second window over the same store must bring back both side widths, the collapsed browser
    // and a deselected browser segment, while the left segment stays selected.
    MainWindowController window(&m_dialogs);
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.paneView(MainWindowController::LeftPanel)->width(), leftWidth);
    QCOMPARE(window.paneView(MainWindowController::RightPanel)->width(), rightWidth);
    QVERIFY(window.isPaneCollapsed(MainWindowController::Browser));
    QVERIFY(!window.isSegmentSelected(MainWindowController::Browser));
    QVERIFY(window.isSegmentSelected(MainWindowController::LeftPanel));
    // Shown again, the browser has a height within its limits.
    window.toolbarViewStateSegmentPressed(MainWindowController::Browser);
    const int browserHeight = window.paneView(MainWindowController::Browser)->height();
    // Whatever the browser's kept height, it must come back between its pane limits once it is
    // shown.
    QVERIFY2(browserHeight >= MainWindowController::limitsOf(MainWindowController::Browser).minimum
                 && browserHeight <= MainWindowController::limitsOf(MainWindowController::Browser).maximum,
             qPrintable(QString::number(browserHeight)));
}

void tst_MainWindowController::storedPaneSizesComeBackWithinLimits_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("stored");
    // Uses the keys 0 and -1 because the limits are read from the controller at run time and are
    // not known when the rows are written.
    QTest::addColumn<int>("expected");   // 0: the pane's minimum, -1: its maximum
    // 333 lies within the limits and comes back unchanged, 5000 is clamped to the maximum and 12
    // or 5 to the minimum.
    QTest::newRow("left panel, within limits") << int(MainWindowController::LeftPanel) << 333 << 333;
    QTest::newRow("left panel, too wide") << int(MainWindowController::LeftPanel) << 5000 << -1;
    QTest::newRow("left panel, too narrow") << int(MainWindowController::LeftPanel) << 12 << 0;
    QTest::newRow("right panel, too wide") << int(MainWindowController::RightPanel) << 5000 << -1;
    QTest::newRow("browser, too low") << int(MainWindowController::Browser) << 5 << 0;
}

void tst_MainWindowController::storedPaneSizesComeBackWithinLimits()
{
    QFETCH(int, pane);
    QFETCH(int, stored);
    QFETCH(int, expected);
    const auto which = MainWindowController::Pane(pane);
    // Listed in Pane order, so keys[pane] is the size key of that pane.
    const QString keys[3] = {LeftPanelWidthPreferenceKey, BrowserHeightPreferenceKey, RightPanelWidthPreferenceKey};
    PreferenceStore::standard().setValue(keys[pane], stored);
    const MainWindowController::PaneLimits limits = MainWindowController::limitsOf(which);
    // For the row "left panel, too wide", -1 selects limits.maximum, so the shown left pane must
    // be exactly its maximum width.
    const int size = expected == 0 ? limits.minimum : expected == -1 ? limits.maximum : expected;
    MainWindowController window(&m_dialogs);
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *view = window.paneView(which);
    // The browser is sized by its height and the side panels by their width.
    QCOMPARE(which == MainWindowController::Browser ? view->height() : view->width(), size);
}

void tst_MainWindowController::fullScreenHidesTheToolbar()
{
    MainWindowController window(&m_dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *fullScreen = window.menu()->toggleFullScreenAction;
    // The full-screen action carries F11 among its shortcuts. Each trigger toggles the mode.
    QVERIFY(fullScreen->shortcuts().contains(QKeySequence(Qt::Key_F11)));
    fullScreen->trigger();
    // Waits because the full-screen state arrives through the window system rather than at once.
    QTRY_VERIFY(window.isFullScreen());
    QVERIFY(window.isFullScreenMode());
    // While the window is full screen, the toolbar is hidden and the action is checked; both
    // change back on leaving full screen.
    QVERIFY(!window.toolbar()->isVisible());
    QVERIFY(fullScreen->isChecked());
    fullScreen->trigger();
    QTRY_VERIFY(!window.isFullScreen());
    QVERIFY(window.toolbar()->isVisible());
    QVERIFY(!fullScreen->isChecked());
}

void tst_MainWindowController::keptPlaceComesBackOnTheScreen_data()
{
    // Rows cover a place larger than the screen, one running past the bottom right corner, and one
    // wholly beyond the right edge. For a 1920 by 1080 area the second row is 960 by 540 at
    // 1620,880, reaching 2580,1420, and must still come back fully on screen.
    QTest::addColumn<QRect>("kept");   // relative to today's screen: (0, 0) is its top left corner
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("from a larger screen") << QRect(40, 30, screen.width() + 600, screen.height() + 400);
    QTest::newRow("over the bottom right corner")
        << QRect(screen.width() - 300, screen.height() - 200, screen.width() / 2, screen.height() / 2);
    QTest::newRow("on a screen to the right, since unplugged")
        << QRect(screen.width() + 100, 50, screen.width() / 2, screen.height() / 2);
}

void tst_MainWindowController::keptPlaceComesBackOnTheScreen()
{
    QFETCH(QRect, kept);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        MainWindowController window(&m_dialogs);
        // Shifted by the available area's top left corner, which need not be 0,0 when a desktop
        // bar takes space at the top or the left.
        window.setGeometry(kept.translated(screen.topLeft()));
        window.close();   // keeps its place
    }
    // Closing must have written a geometry value before the second window reads the store.
    QVERIFY(!PreferenceStore::standard().dataValue(MainWindowGeometryPreferenceKey).isEmpty());
    MainWindowController window(&m_dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The frame geometry includes the title bar and borders, so the whole window, decoration
    // included, must fit in the available area.
    QVERIFY2(screen.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("window at %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(window.frameGeometry().x()).arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())
                            .arg(screen.width()).arg(screen.height())));
}

// Builds the application object that the widget tests need and runs each private slot in turn,
// calling init before each test and cleanup after it.
QTEST_MAIN(tst_MainWindowController)
#include "tst_MainWindowController.moc"
