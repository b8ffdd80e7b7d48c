#include "ExtraPreviewLayersSegmentedControl.h"
#include "ImageModel.h"
#include "ImagePreviewView.h"
#include "ImagePreviewViewController.h"
#include "KorvelleAssert.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "Simulator/Imaging/JpegPictureWriter.h"
#include "Simulator/Imaging/ShotSettings.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// The picture tab wired to a real image model and preference store: the picture, its
// orientation and focus record reach the view, the zoom and turn commands, the pointer's
// colour, and the overlay buttons with their preferences.
class tst_ImagePreviewViewController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<ImageModel> m_model;
    std::unique_ptr<ImagePreviewViewController> m_panel;

    // A simulated-camera JPEG.
    QString writeShot(const QString &name, int orientation, QSize size = {600, 400})
    {
        ShotSettings shot;
        shot.pictureWidth = size.width();
        shot.pictureHeight = size.height();
        shot.orientation = orientation;
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(JpegPictureWriter::write(shot)) <= 0)
            return {};
        return path;
    }

    void showPicture(const QString &path)
    {
        m_model->processImage(path, false);
        QTRY_VERIFY(!m_model->image().isNull() && !m_model->isProcessing());
        QTRY_VERIFY(!m_panel->isShowingPlaceholder());
    }

    ImagePreviewView *view() const { return m_panel->imagePreviewView(); }

private slots:
    void init()
    {
        m_preferences = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("prefs.conf")));
        PreferenceDefaults::registerDefaults(*m_preferences);
        m_model = std::make_unique<ImageModel>();
        m_panel = std::make_unique<ImagePreviewViewController>(m_model.get(), *m_preferences);
        m_panel->resize(600, 500);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    void cleanup()
    {
        m_panel.reset();
        m_model.reset();
        m_preferences.reset();
    }

    void placeholderUntilAPictureIsShown()
    {
        QVERIFY(m_panel->isShowingPlaceholder());
        showPicture(writeShot(QStringLiteral("a.jpg"), 1));
        QVERIFY(view()->isVisible());
    }

    // A picture that cannot be read, chosen or written over the one shown, empties the preview,
    // which names it and says why; a readable picture chosen after it takes its place.
    void anUnreadablePictureEmptiesThePreviewAndSaysWhy_data()
    {
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("chosen") << false;
        QTest::newRow("the shown picture rewritten") << true;
    }
    void anUnreadablePictureEmptiesThePreviewAndSaysWhy()
    {
        QFETCH(bool, rewritten);
        const QString good = writeShot(QStringLiteral("good.jpg"), 1);
        showPicture(good);
        const QString broken = rewritten ? good : m_dir.filePath(QStringLiteral("IMG_0666.JPG"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("\xff\xd8\xff\xe0") + " not a picture after all");
        file.close();
        if (!rewritten)
            m_model->processImage(broken, false);
        // The model's error names the file and the reason (its own tests read the text).
        QTRY_VERIFY(m_panel->isShowingPlaceholder() && !m_model->error().isNull());
        QCOMPARE(m_model->filePath(), broken);
        QCOMPARE(m_panel->placeholderText(), m_model->error().localizedDescription());
        QVERIFY(m_model->image().isNull());

        showPicture(writeShot(QStringLiteral("other.jpg"), 1));
        m_model->processImage(QString(), false);
        QTRY_VERIFY(m_panel->isShowingPlaceholder());
        QVERIFY(m_model->error().isNull());
        QVERIFY2(m_panel->placeholderText() != m_model->error().localizedDescription(), qPrintable(m_panel->placeholderText()));
        QVERIFY(!m_panel->placeholderText().isEmpty());
    }

    // A newly chosen picture is painted before its clipping maps are made; its larger rendition
    // comes with its maps in the same paint (they do not blink off). The pictures are white.
    void newPictureFirstItsMapsAfter()
    {
        QImage white(2400, 1600, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString first = m_dir.filePath(QStringLiteral("white1.jpg"));
        const QString second = m_dir.filePath(QStringLiteral("white2.jpg"));
        QVERIFY(white.save(first) && white.save(second));
        showPicture(first);
        // What the view's next paint draws at its centre, for each picture the model hands over.
        QList<QColor> drawn;
        connect(m_model.get(), &ImageModel::imageChanged, this, [&] {
            const QImage painted = view()->grab().toImage();
            drawn.append(painted.pixelColor(painted.rect().center()));
        });
        m_model->processImage(second, false);
        QTRY_VERIFY(drawn.size() == 2 && !m_model->isProcessing());
        QCOMPARE(drawn, (QList<QColor>{Qt::white, QColor(255, 0, 255)}));
    }

    // A picture taken with the camera turned right (tag 6) shows upright: taller than wide.
    void orientationAndFocusRecordReachTheView()
    {
        showPicture(writeShot(QStringLiteral("portrait.jpg"), 6));
        QTRY_COMPARE(view()->imageRotationAngle(), 270.0);
        const QRectF area = view()->geometry().nonClippedViewArea();
        QVERIFY(area.height() > area.width());
        QTRY_VERIFY(!m_model->focusInfoData().isEmpty());
        QVERIFY(m_panel->overlayControl()->focusPointsIsEnabled());
    }

    void zoomCommands()
    {
        showPicture(writeShot(QStringLiteral("z.jpg"), 1));
        QVERIFY(m_panel->isImageZoomedToFit());
        m_panel->zoomImageToActualSize();
        QVERIFY(m_panel->isImageZoomedToActualSize());
        QVERIFY(!m_panel->isImageZoomedToFit());
        // One picture pixel of the full picture per view unit.
        const QSizeF full = m_model->imageSize();
        const double unitsPerPixel = view()->geometry().nonClippedViewArea().width() / full.width();
        QVERIFY(qAbs(unitsPerPixel - 1) < 1e-9);
        m_panel->magnificationSegmentPressed(1);   // back to fit
        QVERIFY(m_panel->isImageZoomedToFit());
        m_panel->zoomImageIn();
        QCOMPARE(view()->magnificationFactor(), 1.2);
        for (int i = 0; i < 5; ++i)
            m_panel->zoomImageOut();
        QCOMPARE(view()->magnificationFactor(), 0.5);
        m_panel->zoomImageToFit();
        QVERIFY(m_panel->isImageZoomedToFit());

        AssertionFailure failure;
        KorvelleAssert::setHandler([&failure](const AssertionFailure &f) { failure = f; });
        m_panel->magnificationSegmentPressed(3);
        KorvelleAssert::resetHandler();
        QVERIFY(failure.message.contains(QLatin1String("Unknown segment tag")));
        QCOMPARE(view()->magnificationFactor(), 1.0);
    }

    // The fit / actual-pixels toggle goes both ways, also for a picture whose actual pixels lie
    // below the zoom floor (smaller than half the view) or exactly at fit.
    void fitAndActualPixelsToggle_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("larger than the view") << QSize(2400, 1600);
        QTest::newRow("actual pixels below the zoom floor") << QSize(240, 160);
        QTest::newRow("as large as the view") << QSize(600, 400);
    }
    void fitAndActualPixelsToggle()
    {
        QFETCH(QSize, pictureSize);
        showPicture(writeShot(QStringLiteral("t.jpg"), 1, pictureSize));
        QVERIFY(m_panel->isImageZoomedToFit());
        m_panel->magnificationSegmentPressed(1);
        QVERIFY(m_panel->isImageZoomedToActualSize());
        m_panel->magnificationSegmentPressed(1);
        QVERIFY(m_panel->isImageZoomedToFit());
    }

    // Double click at fit: actual pixels (4x here), centred on the clicked picture pixel.
    void doubleClickZoomsToTheSpot()
    {
        showPicture(writeShot(QStringLiteral("d.jpg"), 1, {2400, 1600}));
        const QPointF pixel(m_model->image().width() * 0.6, m_model->image().height() * 0.3);
        const QPointF spot = view()->geometry().imageToView().map(pixel);
        QMouseEvent click(QEvent::MouseButtonDblClick, spot, view()->mapToGlobal(spot), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view(), &click);
        QVERIFY(m_panel->isImageZoomedToActualSize());
        const QPointF centre = view()->geometry().imagePointAtViewPoint(QPointF(view()->width(), view()->height()) / 2);
        QVERIFY(qAbs(centre.x() - pixel.x()) < 1 && qAbs(centre.y() - pixel.y()) < 1);
        QApplication::sendEvent(view(), &click);
        QVERIFY(m_panel->isImageZoomedToFit());
        QCOMPARE(view()->translation(), QPointF());
    }

    void rotateCommandsTurnTheUsersAngle()
    {
        m_panel->rotateImageLeft();
        QCOMPARE(view()->imageUserRotationAngle(), 90.0);
        m_panel->rotationSegmentPressed(1);
        m_panel->rotationSegmentPressed(1);
        m_panel->rotationSegmentPressed(5);   // ignored
        QCOMPARE(view()->imageUserRotationAngle(), -90.0);
    }

    // The model samples the colour at the pixel under the pointer; off the picture there is none.
    void pointerDrivesTheColourUnderIt()
    {
        showPicture(writeShot(QStringLiteral("c.jpg"), 1));
        const QPointF p = view()->geometry().imageToView().map(QPointF(123, 77));
        QMouseEvent move(QEvent::MouseMove, p, view()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
        QCOMPARE(m_model->hotSpotPoint().toPoint(), QPoint(123, 77));
        QCOMPARE(m_model->hotSpotColor(), m_model->image().pixelColor(123, 77));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view(), &leave);
        QVERIFY(!m_model->hotSpotColor().isValid());
    }

    // Hovering a segment previews its overlay toggled through the preference and restores it on
    // the way out; a click keeps what the hover showed.
    void overlayButtonsPreviewOnHover()
    {
        QToolButton *grid = m_panel->overlayControl()->button(ExtraPreviewLayersSegmentedControl::Grid);
        QVERIFY(!m_preferences->boolValue(ShowGridPreferenceKey));
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QApplication::sendEvent(grid, &enter);
        QVERIFY(m_preferences->boolValue(ShowGridPreferenceKey));
        QApplication::sendEvent(grid, &leave);
        QVERIFY(!m_preferences->boolValue(ShowGridPreferenceKey));

        QToolButton *blown = m_panel->overlayControl()->button(ExtraPreviewLayersSegmentedControl::BlownAreas);
        QApplication::sendEvent(blown, &enter);
        QVERIFY(!m_preferences->boolValue(ShowBlownAreasPreferenceKey));
        blown->click();
        QApplication::sendEvent(blown, &leave);
        QVERIFY(!m_preferences->boolValue(ShowBlownAreasPreferenceKey));
        QVERIFY(!blown->isChecked());
        m_preferences->setValue(ShowBlownAreasPreferenceKey, true);
        QVERIFY(blown->isChecked());
    }

    // Thresholds outside the 8-bit scale in a hand-edited file are held at the scale's edges.
    void badThresholdsAreHeld()
    {
        QImage white(40, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = m_dir.filePath(QStringLiteral("white.jpg"));
        QVERIFY(white.save(path, "JPEG", 100));
        m_preferences->setValue(BlownAreasChannelMaxPreferenceKey, 4000);
        showPicture(path);
        const QPoint centre = view()->rect().center();
        QCOMPARE(QColor(view()->grab().toImage().pixel(centre)), QColor(255, 0, 255));
        m_preferences->setValue(ShowBlownAreasPreferenceKey, false);
        QCOMPARE(QColor(view()->grab().toImage().pixel(centre)), QColor(255, 255, 255));
    }
};

QTEST_MAIN(tst_ImagePreviewViewController)
#include "tst_ImagePreviewViewController.moc"
