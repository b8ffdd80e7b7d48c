/*
 * Builds the picture review panels into a main window over a preference file of their own and
 * checks them against both a simulated camera and real decoded JPEG files. One test drives live
 * view on the simulator and switches the selected preview tab through the preference, watching
 * whether the histogram follows the frames. Another checks how the right pane is built and sends
 * the view menu's keyboard shortcuts to the preview. A third checks, for several window sizes,
 * that the rating stars fit without scrolling and that the picture clearly outgrows the browser.
 */
#include "ApplicationMenu.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CenterPanelViewController.h"
#include "HistogramView.h"
#include "HistogramViewController.h"
#include "ImageMetaDataViewController.h"
#include "ImageModel.h"
#include "ImagePreviewView.h"
#include "ImagePreviewViewController.h"
#include "MainWindowController.h"
#include "PictureReviewPanels.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RightPanelViewController.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "StarRatingControl.h"
#include "TimeSource.h"

#include <QAction>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The window with its review panels, on preferences of its own, as the application builds it.
struct ReviewWindow
{
    // The members are built in declaration order, and each one needs the ones above it: the
    // preference file lies in dir, and panels takes the model, the preferences and the window.
    QTemporaryDir dir;
    // A preference file in the temporary directory, so that these tests never touch the standard
    // store.
    PreferenceStore preferences{dir.filePath(QStringLiteral("prefs.conf"))};
    ImageModel model;
    // A window built without a dialog presenter.
    MainWindowController window{nullptr};
    // The comma expression registers the defaults into the store before passing the store on to
    // the panels.
    PictureReviewPanels panels{&model, (PreferenceDefaults::registerDefaults(preferences), preferences), &window};

    // The window is handed the panels' preview controller only once both exist.
    ReviewWindow() { window.setPreviewView(panels.imagePreviewViewController()); }
};

// The picture review in the main window: where the panels sit, the picture the window selects,
// and the view menu's keyboard commands reaching the preview.
class tst_PictureReviewPanels : public QObject
{
    Q_OBJECT

private slots:
    // The histogram panel follows the live view while its tab is shown: frames of the simulated
    // camera, the picture's histogram on the picture tab and again when live view ends.
    void histogramFollowsTheLiveViewTab()
    {
        TimeSource::setScale(0.05);
        CameraSimulator::instance().reset();
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.notReadyFramesAfterStart = 0;
        CameraSimulator::instance().attachCamera(config);
        CameraCollection collection;
        collection.start();
        // Waits up to 10 seconds for an active simulated camera whose settings have been read
        // before the window is built.
        QTRY_VERIFY_WITH_TIMEOUT(collection.activeCameraObject() && collection.activeCameraObject()->areSettingsRead(), 10000);
        CameraModel *camera = collection.activeCameraObject();

        ReviewWindow review;
        // Binds the five members of ReviewWindow by name, in declaration order.
        auto &[dir, preferences, model, window, panels] = review;
        panels.followLiveView(&collection);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        HistogramViewController *histogram = panels.histogramViewController();

        // The tab is chosen only through the preference; the histogram reacts to that change.
        preferences.setValue(SelectedPreviewPanelTabPreferenceKey, int(CenterPanelViewController::LiveViewTab));
        camera->startLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(histogram->isShowingLiveView() && !histogram->histogramView()->histogram().isNull(), 10000);
        const Histogram live = histogram->histogramView()->histogram();
        quint64 counted = 0;
        for (quint32 count : live.luminance())
            counted += count;
        // Summing the luminance bins must give the pixel count of the live view frame, so each
        // pixel is counted exactly once.
        QCOMPARE(counted, quint64(camera->evfImage().width()) * quint64(camera->evfImage().height()));

        preferences.setValue(SelectedPreviewPanelTabPreferenceKey, int(CenterPanelViewController::PictureTab));
        // Switching to the picture tab takes effect at once, without waiting, and with no picture
        // loaded the histogram is empty.
        QVERIFY(!histogram->isShowingLiveView());
        QVERIFY(histogram->histogramView()->histogram().isNull());
        preferences.setValue(SelectedPreviewPanelTabPreferenceKey, int(CenterPanelViewController::LiveViewTab));
        QVERIFY(histogram->isShowingLiveView());

        camera->stopLiveViewMode();
        // Ending live view stops the histogram following it, even on the live view tab, and leaves
        // it empty.
        QTRY_VERIFY_WITH_TIMEOUT(!histogram->isShowingLiveView(), 10000);
        QVERIFY(histogram->histogramView()->histogram().isNull());
        collection.stop();
        CameraSimulator::instance().reset();
    }

    void menuCommandsDriveThePreview()
    {
        ReviewWindow review;
        auto &[dir, preferences, model, window, panels] = review;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The right panel: the metadata above the histogram.
        QCOMPARE(window.paneView(MainWindowController::RightPanel), panels.rightPanelViewController());
        QCOMPARE(panels.rightPanelViewController()->metaDataView(), panels.imageMetaDataViewController());
        QCOMPARE(panels.rightPanelViewController()->histogramView(), panels.histogramViewController());

        QImage picture(1800, 1200, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const QString path = dir.filePath(QStringLiteral("shot.jpg"));
        QVERIFY(picture.save(path, "JPEG", 95));
        // Decoding runs asynchronously, so the test waits until an image is present and processing
        // has finished.
        model.processImage(path, false);
        QTRY_VERIFY(!model.image().isNull() && !model.isProcessing());

        ImagePreviewViewController *preview = panels.imagePreviewViewController();
        ImagePreviewView *view = preview->imagePreviewView();
        view->setFocus();
        // Ctrl+1 zooms to actual size and Ctrl+0 zooms to fit. Ctrl+[ rotates the picture to 90
        // degrees, and two presses of Ctrl+] take it on to -90, one quarter turn each.
        QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
        QVERIFY(preview->isImageZoomedToActualSize());
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(preview->isImageZoomedToFit());
        QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(view->imageUserRotationAngle(), 90.0);
        QTest::keyClick(&window, Qt::Key_BracketRight, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(view->imageUserRotationAngle(), -90.0);
        // One zoom in reads a factor of 1.2, and one zoom out brings it back to 1.0.
        window.menu()->zoomImageInAction->trigger();
        QCOMPARE(view->magnificationFactor(), 1.2);
        window.menu()->zoomImageOutAction->trigger();
        QCOMPARE(view->magnificationFactor(), 1.0);
    }

    // A small screen: the window of a 1280 x 720 screen (and what is left of it under a desktop
    // bar and a title bar) shows the rating stars without scrolling, and the picture stays
    // the largest part of the centre; so does a larger window.
    void smallWindowKeepsTheRatingAndThePictureInSight_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("1280 x 720") << QSize(1280, 720);
        // 650 pixels high leaves room for a desktop bar and a title bar on a 720-pixel screen.
        QTest::newRow("1280 x 720 under a desktop bar") << QSize(1280, 650);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }
    void smallWindowKeepsTheRatingAndThePictureInSight()
    {
        QFETCH(QSize, windowSize);
        ReviewWindow review;
        auto &[dir, preferences, model, window, panels] = review;
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage picture(1800, 1200, QImage::Format_RGB32);
        picture.fill(QColor(90, 140, 200));
        const QString path = dir.filePath(QStringLiteral("shot.jpg"));
        QVERIFY(picture.save(path, "JPEG", 90));
        model.processImage(path, false);
        QTRY_VERIFY(!model.image().isNull() && !model.isProcessing());

        StarRatingControl *stars = panels.imageMetaDataViewController()->starRatingControl();
        auto *scrollArea = panels.imageMetaDataViewController()->findChild<QScrollArea *>();
        // The stars' rectangle in the coordinates of the scroll area's viewport; it must lie
        // wholly inside the viewport, so that no scrolling is needed to reach them.
        const auto starsPlace = [&] { return QRect(stars->mapTo(scrollArea->viewport(), QPoint(0, 0)), stars->size()); };
        QTRY_VERIFY2(stars->isVisible() && scrollArea->viewport()->rect().contains(starsPlace()),
                     qPrintable(QStringLiteral("stars at y %1 to %2 in a panel %3 high")
                                    .arg(starsPlace().top()).arg(starsPlace().bottom())
                                    .arg(scrollArea->viewport()->height())));
        // The histogram is still there to read.
        QVERIFY(panels.histogramViewController()->height() >= RightPanelViewController::HistogramMinimumHeight);
        // The picture is clearly taller than the browser below it.
        const int browserHeight = window.paneView(MainWindowController::Browser)->height();
        const int pictureHeight = panels.imagePreviewViewController()->imagePreviewView()->height();
        // Integer form of "the picture is at least 1.5 times the browser's height": a browser 200
        // pixels high needs a picture of at least 300.
        QVERIFY2(pictureHeight * 2 >= browserHeight * 3,
                 qPrintable(QStringLiteral("picture %1, browser %2").arg(pictureHeight).arg(browserHeight)));
    }
};

QTEST_MAIN(tst_PictureReviewPanels)
#include "tst_PictureReviewPanels.moc"
