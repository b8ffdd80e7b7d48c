#include "DialogPresenter.h"
#include "Localization.h"
#include "MainWindowController.h"
#include "RecordingDialogs.h"
#include "UsageAnalytics.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>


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

private:
    RecordingDialogs m_dialogs;
    QList<QPair<QString, QVariantMap>> m_events;
};

void tst_MainWindowController::initTestCase()
{
    Localization::install();
}

void tst_MainWindowController::init()
{
    m_events.clear();
    UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
        m_events.append({event, attributes});
    });
}

void tst_MainWindowController::cleanup()
{
    UsageAnalytics::setSink({});
}

void tst_MainWindowController::titleNamesTheActiveCamera()
{
    MainWindowController window(&m_dialogs);
    QSignalSpy titleChanged(&window, &MainWindowController::cameraConnectedTitlePartChanged);
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvelle — No camera connected"));

    window.setActiveCameraName(QStringLiteral("Canon EOS 5D Mark IV"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvelle — Connected to Canon EOS 5D Mark IV"));
    QCOMPARE(window.cameraConnectedTitlePart(), QStringLiteral("Connected to Canon EOS 5D Mark IV"));
    QCOMPARE(titleChanged.size(), 1);

    window.setActiveCameraName({});
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvelle — No camera connected"));
}

void tst_MainWindowController::panelTogglesReportVisiblePanels_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("visiblePanels");
    QTest::addColumn<QList<bool>>("collapsed"); // left, browser, right

    QTest::newRow("right panel hidden") << QList<int>{2} << "Left+Bottom" << QList<bool>{false, false, true};
    QTest::newRow("left panel hidden") << QList<int>{0} << "Bottom+Right" << QList<bool>{true, false, false};
    QTest::newRow("browser hidden") << QList<int>{1} << "Left+Right" << QList<bool>{false, true, false};
    QTest::newRow("all hidden") << QList<int>{0, 1, 2} << "" << QList<bool>{true, true, true};
    QTest::newRow("hidden and shown again") << QList<int>{0, 0} << "Left+Bottom+Right" << QList<bool>{false, false, false};
}

void tst_MainWindowController::panelTogglesReportVisiblePanels()
{
    QFETCH(QList<int>, presses);
    QFETCH(QString, visiblePanels);
    QFETCH(QList<bool>, collapsed);

    MainWindowController window(&m_dialogs);
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int leftWidth = window.paneView(MainWindowController::LeftPanel)->width();

    for (int segment : presses)
        window.toolbarViewStateSegmentPressed(segment);

    QCOMPARE(m_events.size(), presses.size());
    QCOMPARE(m_events.last().first, QStringLiteral("Main Window state changed"));
    QCOMPARE(m_events.last().second.value(QStringLiteral("Visible panels")).toString(), visiblePanels);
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
    const int leftWidth = left->width(), rightWidth = right->width(), browserHeight = browser->height();
    QVERIFY(leftWidth > 0 && rightWidth > 0 && browserHeight > 0);

    window.resize(1600, 1000);
    QTRY_VERIFY(window.centralWidget()->width() > 1400);
    QCOMPARE(left->width(), leftWidth);
    QCOMPARE(right->width(), rightWidth);
    QCOMPARE(browser->height(), browserHeight);

    // A divider never takes a pane past its maximum.
    auto *leftSplit = qobject_cast<QSplitter *>(window.centralWidget());
    QVERIFY(leftSplit);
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

    window.handleDownloadCompleted(first);
    window.handleLibraryFileAdded(QStringLiteral("/home/u/Korvelle/Folder_2026-12-12/other.jpg"));
    QCOMPARE(shown.size(), 0);
    // The library never listed the first picture: the next download replaces it.
    window.handleDownloadCompleted(second);
    window.handleLibraryFileAdded(first);
    QCOMPARE(shown.size(), 0);
    // The case of the listed path does not matter.
    window.handleLibraryFileAdded(second.toLower());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(window.shownLibraryFilePath(), second.toLower());
    QVERIFY(!window.needToHandleDownloadedImageAddition());
    // Selected once only.
    window.handleLibraryFileAdded(second);
    QCOMPARE(shown.size(), 1);
}

void tst_MainWindowController::statusBarShowsTheTransfer()
{
    MainWindowController window(&m_dialogs);
    window.show();
    QVERIFY(!window.downloadProgressIndicator()->isVisible());
    window.handleDownloadProgress(QStringLiteral("/tmp/IMG_00001.JPG"), 0);
    window.handleDownloadProgress(QStringLiteral("/tmp/IMG_00001.JPG"), 40);
    QVERIFY(window.downloadProgressIndicator()->isVisible());
    QCOMPARE(window.downloadProgressIndicator()->value(), 40);
    window.handleDownloadCompleted(QStringLiteral("/tmp/IMG_00001.JPG"));
    QVERIFY(!window.downloadProgressIndicator()->isVisible());

    window.presentError(Error::errorWithCanonSDKError(0x80));
    QCOMPARE(m_dialogs.errorDialogs.size(), 1);
}

QTEST_MAIN(tst_MainWindowController)
#include "tst_MainWindowController.moc"
