#include "ApplicationMenu.h"
#include "HistogramViewController.h"
#include "ImageMetaDataViewController.h"
#include "ImageModel.h"
#include "ImagePreviewView.h"
#include "ImagePreviewViewController.h"
#include "MainWindowController.h"
#include "PictureReviewPanels.h"
#include "PreferenceDefaults.h"
#include "PreferenceStore.h"
#include "RightPanelViewController.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The picture review in the main window: where the panels sit, the picture the window selects,
// and the view menu's keyboard commands reaching the preview.
class tst_PictureReviewPanels : public QObject
{
    Q_OBJECT

private slots:
    void menuCommandsDriveThePreview()
    {
        QTemporaryDir dir;
        PreferenceStore preferences(dir.filePath(QStringLiteral("prefs.conf")));
        PreferenceDefaults::registerDefaults(preferences);
        ImageModel model;
        MainWindowController window(nullptr);
        PictureReviewPanels panels(&model, preferences, &window);
        window.setPreviewView(panels.imagePreviewViewController());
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
        model.processImage(path, false);
        QTRY_VERIFY(!model.image().isNull() && !model.isProcessing());

        ImagePreviewViewController *preview = panels.imagePreviewViewController();
        ImagePreviewView *view = preview->imagePreviewView();
        view->setFocus();
        QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
        QVERIFY(preview->isImageZoomedToActualSize());
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(preview->isImageZoomedToFit());
        QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(view->imageUserRotationAngle(), 90.0);
        QTest::keyClick(&window, Qt::Key_BracketRight, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(view->imageUserRotationAngle(), -90.0);
        window.menu()->zoomImageInAction->trigger();
        QCOMPARE(view->magnificationFactor(), 1.2);
        window.menu()->zoomImageOutAction->trigger();
        QCOMPARE(view->magnificationFactor(), 1.0);
    }
};

QTEST_MAIN(tst_PictureReviewPanels)
#include "tst_PictureReviewPanels.moc"
