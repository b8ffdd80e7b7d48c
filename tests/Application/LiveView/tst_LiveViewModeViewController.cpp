#include "CameraCollection.h"
#include "CameraModel.h"
#include "LiveViewModeViewController.h"
#include "LiveViewPreviewView.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

namespace {
constexpr int LiveViewTimeoutMs = 10000;
}

// The live-view panel over the simulated camera's live view: when it takes frames, and how a
// drag steers the camera's magnified area.
class tst_LiveViewModeViewController : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    CameraCollection *m_collection = nullptr;
    LiveViewModeViewController *m_panel = nullptr;

    CameraModel *camera() const { return m_collection->activeCameraObject(); }

    void startLiveView()
    {
        QSignalSpy frames(camera(), &CameraModelState::evfImageChanged);
        camera()->startLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, LiveViewTimeoutMs);
    }

    QStringList zoomPositionWrites() const
    {
        return CameraSimulator::instance().callLog(m_cameraId).filter(QStringLiteral("EdsSetPropertyData(0x508,"));
    }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        PreferenceDefaults::registerDefaults(PreferenceStore::standard());
    }

    void init()
    {
        CameraSimulator::instance().reset();
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.notReadyFramesAfterStart = 0;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        QVERIFY(SimulatedCameraSetup::startCollection(m_collection, LiveViewTimeoutMs));
        m_panel = new LiveViewModeViewController(m_collection, PreferenceStore::standard());
        m_panel->resize(800, 700);
    }

    void cleanup()
    {
        delete m_panel;
        SimulatedCameraSetup::stopCollection(m_collection);
        PreferenceStore::standard().removeValue(LiveViewFocusPeakingIsOnPreferenceKey);
    }

    // A panel nobody sees (a second screen's window that is closed, a tab in the back) neither
    // shows nor analyses frames; once shown, it takes the latest frame and its aids at once.
    void hiddenPanelTakesNoFrames()
    {
        PreferenceStore::standard().setValue(LiveViewFocusPeakingIsOnPreferenceKey, true);
        QVERIFY(PreferenceStore::standard().boolValue(LiveViewShowsSharpnessPreferenceKey));
        QSignalSpy sharpness(m_panel, &LiveViewModeViewController::sharpnessChanged);
        startLiveView();
        QVERIFY(m_panel->liveViewPreviewView()->image().isNull());
        QVERIFY(m_panel->isShowingHints());
        QCOMPARE(sharpness.count(), 0);

        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));
        QVERIFY(!m_panel->liveViewPreviewView()->image().isNull());
        QVERIFY(!m_panel->isShowingHints());
        QTRY_VERIFY_WITH_TIMEOUT(sharpness.count() >= 1, LiveViewTimeoutMs);
        QVERIFY(!m_panel->liveViewPreviewView()->peakingOverlay().isNull());

        // Hidden again: the picture stops changing (and is analysed no more).
        m_panel->hide();
        const qint64 shown = m_panel->liveViewPreviewView()->image().cacheKey();
        QSignalSpy frames(camera(), &CameraModelState::evfImageChanged);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, LiveViewTimeoutMs);
        QCOMPARE(m_panel->liveViewPreviewView()->image().cacheKey(), shown);

        // The end of live view reaches a hidden panel too: shown again, it offers no old frame.
        camera()->stopLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(camera()->evfImage().isNull(), LiveViewTimeoutMs);
        m_panel->show();
        QVERIFY(m_panel->liveViewPreviewView()->image().isNull());
        QVERIFY(m_panel->isShowingHints());
    }

    // The live-view tools (focus peaking among them) are all in sight at the widths the centre
    // has in a 1280, 1600 and 1920 pixel window; none sits behind a tool bar's overflow button.
    void everyToolIsInSight_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("centre of a narrowed 1280 window") << 600;
        QTest::newRow("centre of a 1280 window") << 750;
        QTest::newRow("centre of a 1600 window") << 1070;
        QTest::newRow("centre of a 1920 window") << 1390;
    }
    void everyToolIsInSight()
    {
        QFETCH(int, width);
        m_panel->resize(width, 500);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));
        const auto outOfSight = [this] {
            QStringList hidden;
            for (QToolBar *bar : m_panel->findChildren<QToolBar *>()) {
                for (QAction *action : bar->actions()) {
                    if (action->isSeparator())
                        continue;
                    QWidget *button = bar->widgetForAction(action);
                    const QRect place = button ? QRect(button->mapTo(m_panel, QPoint(0, 0)), button->size()) : QRect();
                    if (!button || !button->isVisibleTo(m_panel) || !m_panel->rect().contains(place))
                        hidden << action->text();
                }
            }
            return hidden;
        };
        QTRY_VERIFY2(outOfSight().isEmpty(), qPrintable(outOfSight().join(QStringLiteral(", "))));
        // The picture keeps most of the height.
        const int pictureHeight = m_panel->liveViewPreviewView()->parentWidget()->height();
        QVERIFY2(pictureHeight > m_panel->height() * 2 / 3, qPrintable(QString::number(pictureHeight)));
    }

    // The dragged point stays inside the picture: after overshooting an edge, the first step
    // back moves the magnified area at once.
    void draggingPastAnEdgeLeavesNoDeadZone_data()
    {
        QTest::addColumn<int>("cameraZoom");
        QTest::addColumn<QPointF>("overshoot");
        QTest::addColumn<QPointF>("stepBack");
        QTest::addColumn<QPointF>("edge");
        // 1056 x 704 live-view coordinates; at 5x the area is 211.2 x 140.8, at 10x 105.6 x 70.4.
        QTest::newRow("5x, past the left and top edges") << 5 << QPointF(5000, 5000) << QPointF(-10, -10) << QPointF(0, 0);
        QTest::newRow("5x, past the right and bottom edges")
            << 5 << QPointF(-5000, -5000) << QPointF(10, 10) << QPointF(844.8, 563.2);
        QTest::newRow("10x, past the right edge only")
            << 10 << QPointF(-50000, 0) << QPointF(10, 0) << QPointF(950.4, -1);
    }

    void draggingPastAnEdgeLeavesNoDeadZone()
    {
        QFETCH(int, cameraZoom);
        QFETCH(QPointF, overshoot);
        QFETCH(QPointF, stepBack);
        QFETCH(QPointF, edge);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));
        startLiveView();
        camera()->changeEvfZoom(cameraZoom);
        QTRY_COMPARE_WITH_TIMEOUT(m_panel->liveViewPreviewView()->geometry().cameraZoom, double(cameraZoom),
                                  LiveViewTimeoutMs);
        LiveViewPreviewView *view = m_panel->liveViewPreviewView();
        const QPointF start = camera()->evfZoomPosition();

        m_panel->liveViewPreviewViewWillStartDragging(view);
        QCOMPARE(m_panel->accumulatedEvfZoomPositionPoint(), start);
        m_panel->liveViewPreviewViewDraggedDistance(view, overshoot.x(), overshoot.y());
        const QPointF atEdge(edge.x() >= 0 ? edge.x() : start.x(), edge.y() >= 0 ? edge.y() : start.y());
        QVERIFY(qFuzzyCompare(m_panel->accumulatedEvfZoomPositionPoint().x() + 1, atEdge.x() + 1));
        QVERIFY(qFuzzyCompare(m_panel->accumulatedEvfZoomPositionPoint().y() + 1, atEdge.y() + 1));

        m_panel->liveViewPreviewViewDraggedDistance(view, stepBack.x(), stepBack.y());
        const QPointF moved = atEdge + view->geometry().zoomPositionDelta(stepBack);
        QVERIFY(moved != atEdge);
        QCOMPARE(m_panel->accumulatedEvfZoomPositionPoint(), moved);
        m_panel->liveViewPreviewViewDidEndDragging(view);

        // The camera is sent the point inside the picture.
        const QString write =
            QStringLiteral("EdsSetPropertyData(0x508, %1, %2)").arg(int(moved.x())).arg(int(moved.y()));
        QTRY_VERIFY_WITH_TIMEOUT(zoomPositionWrites().contains(write), LiveViewTimeoutMs);
        QCOMPARE(zoomPositionWrites().last(), write);
    }
};

QTEST_MAIN(tst_LiveViewModeViewController)
#include "tst_LiveViewModeViewController.moc"
