/*
 * Builds the movie panel and keeps its controls in step with the shared MovieModel. The model's
 * signals drive the slider, time label and buttons, and the buttons and the user's slider moves
 * drive the model back. The slider counts milliseconds and the model seconds, so each crossing
 * multiplies or divides by 1000. A queued watch on the view's video sink spots an empty surface
 * and asks the model to redraw its paused frame, retrying on a timer.
 */
#include "MoviePreviewViewController.h"

#include "MovieModel.h"
#include "TimeSource.h"
#include "MovieView.h"

#include <Localization.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVBoxLayout>
#include <cmath>

namespace {
QToolButton *controlButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &tip, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}
} // namespace

MoviePreviewViewController::MoviePreviewViewController(MovieModel *movieModel, QWidget *parent)
    : QWidget(parent)
    , m_movieModel(movieModel)
    , m_movieView(new MovieView(this))
    , m_playButton(controlButton(this, QStyle::SP_MediaPlay, LocalizedString("Movie Play"), QStringLiteral("moviePlayButton")))
    , m_pauseButton(controlButton(this, QStyle::SP_MediaPause, LocalizedString("Movie Pause"), QStringLiteral("moviePauseButton")))
    , m_positionSlider(new QSlider(Qt::Horizontal, this))
    , m_timeLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("MoviePreviewView"));
    m_positionSlider->setObjectName(QStringLiteral("moviePositionSlider"));
    // Slider units are milliseconds: an arrow key moves 0.1 s and a page step one second.
    m_positionSlider->setSingleStep(100);   // milliseconds
    m_positionSlider->setPageStep(1000);
    m_timeLabel->setObjectName(QStringLiteral("movieTimeLabel"));

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(6, 2, 6, 4);
    controls->addWidget(m_playButton);
    controls->addWidget(m_pauseButton);
    controls->addWidget(m_positionSlider, 1);
    controls->addWidget(m_timeLabel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_movieView, 1);
    layout->addLayout(controls);

    // The model keeps this sink across movies, so each player it adopts afterwards renders into
    // this view.
    m_movieModel->setVideoSink(m_movieView->videoSink());
    connect(m_playButton, &QToolButton::clicked, m_movieModel, &MovieModel::play);
    connect(m_pauseButton, &QToolButton::clicked, m_movieModel, &MovieModel::pause);
    // Only an action of the user's (drag, click, key, wheel) seeks; the value the playing movie
    // sets is no action and never seeks.
    connect(m_positionSlider, &QSlider::actionTriggered, this, &MoviePreviewViewController::userMovedSlider);
    connect(m_movieModel, &MovieModel::durationChanged, this, &MoviePreviewViewController::durationChanged);
    connect(m_movieModel, &MovieModel::currentTimeChanged, this, &MoviePreviewViewController::currentTimeChanged);
    connect(m_movieModel, &MovieModel::isPlayingChanged, this, &MoviePreviewViewController::playingChanged);
    // A new file changes hasMovie, so the same handler re-enables the buttons and slider.
    connect(m_movieModel, &MovieModel::filePathChanged, this, &MoviePreviewViewController::playingChanged);
    // Queued, so the handler runs later from the event loop and a redraw's play-and-pause starts
    // outside the sink's own frame delivery.
    connect(m_movieView->videoSink(), &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame &frame) { videoFrameChanged(frame.isValid()); }, Qt::QueuedConnection);
    // No signal has fired yet, so range, label and buttons are set from what the model already
    // holds.
    durationChanged();
    playingChanged();
}

QString MoviePreviewViewController::timeText(double seconds)
{
    // Negative, NaN and infinite times show as 0; fractions are cut, so 59.9 s shows as 0:59.
    const qint64 whole = std::isfinite(seconds) ? qint64(std::max(0.0, seconds)) : 0;
    const qint64 hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    const QString tail = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    // E.g. 3725 s gives "1:02:05"; 65 s gives "1:05", with the minutes unpadded.
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(tail);
    return QStringLiteral("%1:%2").arg(minutes).arg(tail);
}

void MoviePreviewViewController::durationChanged()
{
    // E.g. a 12.3456 s movie gives the range 0 to 12346; no movie gives 0 to 0.
    m_positionSlider->setRange(0, int(std::lround(m_movieModel->duration() * 1000.0)));
    currentTimeChanged();
}

void MoviePreviewViewController::currentTimeChanged()
{
    if (!m_positionSlider->isSliderDown())   // the user's drag wins over the playing movie
        m_positionSlider->setValue(int(std::lround(m_movieModel->currentTime() * 1000.0)));
    m_timeLabel->setText(LocalizedString("Movie Time Format")
                             .arg(timeText(m_movieModel->currentTime()), timeText(m_movieModel->duration())));
}

void MoviePreviewViewController::playingChanged()
{
    const bool hasMovie = m_movieModel->hasMovie();
    m_playButton->setEnabled(hasMovie && !m_movieModel->isPlaying());
    m_pauseButton->setEnabled(hasMovie && m_movieModel->isPlaying());
    m_positionSlider->setEnabled(hasMovie);
}

void MoviePreviewViewController::videoFrameChanged(bool valid)
{
    // The video surface empties when it comes on screen: the paused movie opened while the
    // panel was hidden would stay black until played. Asked once until a frame arrives.
    if (valid) {
        m_redrawAsked = false;
    } else if (!m_redrawAsked && isVisible()) {
        askForTheFrame(RedrawAttempts);
    }
}

void MoviePreviewViewController::askForTheFrame(int attempts)
{
    // A busy player may let the quick play-and-pause pass without a new frame: asked again a
    // few times, until a frame comes.
    m_redrawAsked = true;
    m_movieModel->redrawFrame();
    // With four attempts and a 1 s delay, the frame is asked for at 0, 1, 2 and 3 s.
    if (attempts > 1)
        TimeSource::singleShot(RedrawRetryDelay, this, [this, attempts] {
            // A valid frame clears m_redrawAsked, and hiding the panel also ends the retries.
            if (m_redrawAsked && isVisible())
                askForTheFrame(attempts - 1);
        });
}

void MoviePreviewViewController::userMovedSlider(int action)
{
    // actionTriggered comes before the value is updated, so sliderPosition holds where the user
    // moved it.
    if (action != QAbstractSlider::SliderNoAction)
        m_movieModel->setCurrentTime(m_positionSlider->sliderPosition() / 1000.0);
}
