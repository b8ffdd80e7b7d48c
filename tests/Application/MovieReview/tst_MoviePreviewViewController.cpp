/*
 * Drives a MoviePreviewViewController bound to a fresh MovieModel through its buttons, slider,
 * video sink and raw input events, then checks the model's playing state, current time and seeked
 * signal. init() gives each test a new model and a shown panel, and cleanup() tears them down
 * again. The fixture movies are red for their first second and blue after it, so shownColour()
 * tells which part of the movie is on screen. open() waits for the decoded first frame, so every
 * later check starts from a loaded movie.
 */
#include "MovieFixtures.h"

#include <Localization.h>
#include <MovieModel.h>
#include <MoviePreviewViewController.h>
#include <MovieView.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

// The movie panel: its buttons drive the model, its slider follows the playing movie without
// seeking and seeks only when the user moves it; the movie view takes no input.
class tst_MoviePreviewViewController : public QObject
{
    Q_OBJECT
private:
    QString shownColour() const
    {
        // Classifies the sink's current frame by colour through the fixtures' helper; the tests
        // compare the result with "red", "blue" and, for an empty frame, "none".
        return MovieFixtures::colourName(m_panel->movieView()->videoSink()->videoFrame().toImage());
    }
    bool open(const QString &path)
    {
        m_model->openFileAtPath(path);
        // Loading is asynchronous, so this polls for up to ten seconds until the path is taken and
        // the red first frame has reached the sink. It returns false on timeout so that callers
        // can QVERIFY it.
        return QTest::qWaitFor([&] { return m_model->filePath() == path && shownColour() == QLatin1String("red"); }, 10000);
    }

    std::unique_ptr<MovieModel> m_model;
    std::unique_ptr<MoviePreviewViewController> m_panel;

private slots:
    void initTestCase() { Localization::install(); }
    void init()
    {
        m_model = std::make_unique<MovieModel>();
        m_panel = std::make_unique<MoviePreviewViewController>(m_model.get());
        m_panel->resize(320, 260);
        m_panel->show();
        // Fails the test early if the window never appears, before any frame or click is checked.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }
    void cleanup()
    {
        // The panel was given a raw pointer to the model, so it is destroyed first and never
        // outlives the model it points at.
        m_panel.reset();
        m_model.reset();
    }

    void buttonsPlayAndPause()
    {
        QVERIFY(!m_panel->playButton()->isEnabled());   // no movie yet
        QVERIFY(!m_panel->positionSlider()->isEnabled());
        QVERIFY(open(MovieFixtures::photoJpeg()));
        // The label reads position / duration for the two-second fixture, in the same m:ss form
        // that timeText() produces.
        QCOMPARE(m_panel->timeLabel()->text(), QStringLiteral("0:00 / 0:02"));
        QVERIFY(m_panel->playButton()->isEnabled());
        QVERIFY(!m_panel->pauseButton()->isEnabled());
        m_panel->playButton()->click();
        QTRY_VERIFY(m_model->isPlaying());
        QVERIFY(!m_panel->playButton()->isEnabled());
        QVERIFY(m_panel->pauseButton()->isEnabled());
        // Real playback time must pass. Once pause is clicked, the time has to stay above 0.2 s
        // rather than reset to zero.
        QTRY_VERIFY(m_model->currentTime() > 0.2);
        m_panel->pauseButton()->click();
        QTRY_VERIFY(!m_model->isPlaying());
        QVERIFY(m_model->currentTime() > 0.2);

        // An empty path unloads the movie. The controls are disabled at once, without waiting, and
        // the label falls back to a zero duration.
        m_model->openFileAtPath(QString());
        QVERIFY(!m_panel->playButton()->isEnabled());
        QVERIFY(!m_panel->positionSlider()->isEnabled());
        QCOMPARE(m_panel->timeLabel()->text(), QStringLiteral("0:00 / 0:00"));
    }

    // Twenty updates a second move the slider and the time; none of them is a seek.
    void sliderFollowsThePlayingMovieWithoutSeeking()
    {
        QVERIFY(open(MovieFixtures::h264Aac()));
        // The slider counts milliseconds, so the two-second movie gives a maximum of 2000; a
        // slider value of 1000 is one second.
        QCOMPARE(m_panel->positionSlider()->maximum(), 2000);
        // The spy starts after opening, so only seeks made during playback would be counted.
        QSignalSpy seeks(m_model.get(), &MovieModel::seeked);
        m_model->play();
        QTRY_VERIFY(m_panel->positionSlider()->value() > 1000);
        // The seconds are truncated, so the label shows 0:01 from 1.0 s up to just under 2.0 s.
        QTRY_COMPARE(m_panel->timeLabel()->text(), QStringLiteral("0:01 / 0:02"));
        QVERIFY(m_model->isPlaying());
        QCOMPARE(seeks.count(), 0);
    }

    void userMovesSeek_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("move");
        QTest::addColumn<double>("expected");
        // From 0.5 s a page step lands on 1.5 s, which makes the page step 1000 ms. Since 1.5 s is
        // past one second, the paused frame turns blue.
        QTest::newRow("paused: a page on") << false << "page" << 1.5;
        QTest::newRow("paused: to the start") << false << "start" << 0.0;
        // The drag passes 900 and is released at 1200. Only the last seeked value, 1.2, is
        // checked, whether or not 900 was sent as well.
        QTest::newRow("paused: dragged") << false << "drag" << 1.2;
        QTest::newRow("playing: to the start") << true << "start" << 0.0;
        QTest::newRow("playing: dragged") << true << "drag" << 1.2;
    }
    void userMovesSeek()
    {
        QFETCH(bool, playing);
        QFETCH(QString, move);
        QFETCH(double, expected);
        QVERIFY(open(MovieFixtures::photoJpeg()));
        // Starting mid-range means that both the jump to the start and the forward moves really
        // change the slider's value.
        m_model->setCurrentTime(0.5);
        QTRY_COMPARE(m_panel->positionSlider()->value(), 500);
        if (playing) {
            m_model->play();
            QTRY_VERIFY(m_model->isPlaying());
        }
        // The spy starts after the setup, so only the slider moves below are counted.
        QSignalSpy seeks(m_model.get(), &MovieModel::seeked);
        QSlider *slider = m_panel->positionSlider();
        if (move == QLatin1String("page")) {
            slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        } else if (move == QLatin1String("start")) {
            slider->triggerAction(QAbstractSlider::SliderToMinimum);
        } else {
            // While the slider is held down, QAbstractSlider reports position changes as user
            // moves (sliderMoved), the way a mouse drag does. Releasing it ends the drag.
            slider->setSliderDown(true);
            slider->setSliderPosition(900);
            slider->setSliderPosition(1200);
            slider->setSliderDown(false);
        }
        QVERIFY(!seeks.isEmpty());
        // The first argument is the target in seconds and is compared exactly: 1200 ms must become
        // 1.2.
        QCOMPARE(seeks.last().first().toDouble(), expected);
        // A seek keeps the play state it found.
        QCOMPARE(m_model->isPlaying(), playing);
        if (playing) {
            // Playback carries on from the target, so the time soon runs more than 0.1 s past it.
            QTRY_VERIFY(m_model->currentTime() > expected + 0.1);
            QVERIFY(m_model->isPlaying());
        } else {
            // While paused, the frame shows the target: blue at or after 1.0 s, red before it. The
            // time stays exactly on the target.
            QTRY_COMPARE(shownColour(), QString(expected >= 1.0 ? "blue" : "red"));
            QCOMPARE(m_model->currentTime(), expected);
        }
    }

    // On X11 the video surface empties when it comes on screen (the page of a movie opened
    // while a picture was under review): the paused movie's frame is decoded again, without
    // playing; an empty frame while playing or ended asks for nothing.
    void anEmptiedSurfaceGetsThePausedFrameAgain()
    {
        QVERIFY(open(MovieFixtures::photoJpeg()));
        m_model->setCurrentTime(1.5);
        QTRY_COMPARE(shownColour(), QStringLiteral("blue"));
        QSignalSpy playing(m_model.get(), &MovieModel::isPlayingChanged);
        QVideoSink *sink = m_panel->movieView()->videoSink();
        sink->setVideoFrame(QVideoFrame());
        // This proves the frame really was emptied before the panel decodes it again.
        QCOMPARE(shownColour(), QStringLiteral("none"));
        QTRY_COMPARE(shownColour(), QStringLiteral("blue"));
        // The frame came back by decoding alone, with no isPlayingChanged at all.
        QCOMPARE(playing.count(), 0);
        QCOMPARE(m_model->currentTime(), 1.5);

        m_model->play();   // to the end
        QTRY_VERIFY(m_model->isPlaying());
        // Playing stops by itself when the movie ends.
        QTRY_VERIFY(!m_model->isPlaying());
        const double end = m_model->currentTime();
        sink->setVideoFrame(QVideoFrame());
        // One event-loop pass gives the panel a chance to react to the empty frame; nothing may
        // change.
        QTest::qWait(0);
        QVERIFY(!m_model->isPlaying());
        QCOMPARE(m_model->currentTime(), end);
        // Exactly two changes happened, the start and the end of playback, and none came from the
        // emptied frame.
        QCOMPARE(playing.count(), 2);
    }

    // Keys, clicks, double clicks and the wheel on the movie neither play nor seek.
    void movieViewIgnoresInput()
    {
        MovieView *view = m_panel->movieView();
        // Without focus the view gets no keys in normal use. The events below are sent to it
        // directly so that its handlers are exercised anyway.
        QCOMPARE(view->focusPolicy(), Qt::NoFocus);
        QVERIFY(open(MovieFixtures::photoJpeg()));
        QSignalSpy seeks(m_model.get(), &MovieModel::seeked);
        const QPointF centre = QPointF(view->rect().center());
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QMouseEvent left(QEvent::MouseButtonPress, centre, view->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent right(QEvent::MouseButtonPress, centre, view->mapToGlobal(centre), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent twice(QEvent::MouseButtonDblClick, centre, view->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        for (QEvent *event : std::initializer_list<QEvent *>{&space, &escape, &left, &right, &twice, &wheel}) {
            QApplication::sendEvent(view, event);
            // Each event must come back unaccepted, so it goes on to the parent. The event type
            // number in the message names the one that failed.
            QVERIFY2(!event->isAccepted(), qPrintable(QString::number(int(event->type()))));
        }
        QVERIFY(!view->isFullScreen());
        // Lets any queued reaction to the events run before the state is checked.
        QTest::qWait(0);
        QVERIFY(!m_model->isPlaying());
        QCOMPARE(m_model->currentTime(), 0.0);
        QCOMPARE(seeks.count(), 0);
    }

    void timeText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0.0 << "0:00";
        // 59.9 is truncated to 0:59, not rounded up.
        QTest::newRow("under a minute") << 59.9 << "0:59";
        // 754 s is 12 min 34 s. Minutes are not padded, but seconds always have two digits.
        QTest::newRow("minutes") << 754.0 << "12:34";
        // 3723 s is 1 h 2 min 3 s. From an hour on, the minutes also get two digits.
        QTest::newRow("hours") << 3723.0 << "1:02:03";
        // Negative and NaN inputs both show 0:00.
        QTest::newRow("negative") << -3.0 << "0:00";
        QTest::newRow("not a number") << std::nan("") << "0:00";
    }
    void timeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(MoviePreviewViewController::timeText(seconds), text);
    }
};

QTEST_MAIN(tst_MoviePreviewViewController)
#include "tst_MoviePreviewViewController.moc"
