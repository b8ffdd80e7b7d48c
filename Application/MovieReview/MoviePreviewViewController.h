#pragma once

#include <QWidget>

class MovieModel;
class MovieView;
class QLabel;
class QSlider;
class QToolButton;

// The movie panel of the preview area: the movie, a play and a pause button, a position slider
// and the time. The slider follows the playing movie; only the user's own moves of it seek.
class MoviePreviewViewController : public QWidget
{
    Q_OBJECT
public:
    explicit MoviePreviewViewController(MovieModel *movieModel, QWidget *parent = nullptr);

    MovieView *movieView() const { return m_movieView; }
    QToolButton *playButton() const { return m_playButton; }
    QToolButton *pauseButton() const { return m_pauseButton; }
    QSlider *positionSlider() const { return m_positionSlider; }
    QLabel *timeLabel() const { return m_timeLabel; }

    // "m:ss" (hours in front when there are any).
    static QString timeText(double seconds);

private:
    void durationChanged();
    void currentTimeChanged();
    void playingChanged();
    void userMovedSlider(int action);
    void videoFrameChanged(bool valid);
    void askForTheFrame(int attempts);
    static constexpr int RedrawAttempts = 4;
    static constexpr double RedrawRetryDelay = 1.0;

    MovieModel *m_movieModel;
    MovieView *m_movieView;
    QToolButton *m_playButton;
    QToolButton *m_pauseButton;
    QSlider *m_positionSlider;
    QLabel *m_timeLabel;
    bool m_redrawAsked = false;
};
