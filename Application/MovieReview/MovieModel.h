#pragma once

#include <Error.h>

#include <QObject>
#include <QPointer>
#include <QString>

class QMediaPlayer;
class QTimer;
class QVideoSink;

// The one movie under review, played by Qt's media player. Opening is asynchronous: the movie
// shown until now stays (paused) until the new one has opened; a file that is not a movie
// empties the model, one that fails to open is reported and leaves the previous movie in place.
// A newer open replaces one still under way. The player has no frame step and its stop rewinds,
// so seeking sets the position and pausing pauses. While playing, a timer announces the position
// twenty times a second (program time) for the slider and the time display.
class MovieModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString filePath READ filePath NOTIFY filePathChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double currentTime READ currentTime WRITE setCurrentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
public:
    static constexpr double UpdateIntervalSeconds = 0.05;
    // A movie that has neither opened nor failed by then has failed (the player can stay
    // silent on some damaged files).
    static constexpr double OpenTimeoutSeconds = 10.0;

    explicit MovieModel(QObject *parent = nullptr);
    ~MovieModel() override;

    // Whether the file is a movie at all (by its type; a picture is not), before trying to open it.
    static bool canOpenFile(const QString &path);

    // Opens the movie (empty path: closes it). Pauses the current movie first.
    void openFileAtPath(const QString &path);
    // The file being opened, until it has opened or failed (empty when none).
    QString pendingFilePath() const { return m_pendingPath; }

    QString filePath() const { return m_filePath; }
    bool hasMovie() const { return m_player != nullptr; }
    double duration() const { return m_duration; }
    double currentTime() const;
    // Seeks there (a negative time goes to 0); playing goes on playing, paused stays paused.
    void setCurrentTime(double seconds);
    bool isPlaying() const { return m_isPlaying; }

    void play();
    void pause();
    // Hands the paused movie's frame to the video sink again (a video surface that has just come
    // on screen starts empty). Nothing while playing or ended; announces no change of play state.
    void redrawFrame();

    // Where the movie's frames go (the view's sink); kept across movies.
    void setVideoSink(QVideoSink *sink);

signals:
    void filePathChanged(const QString &filePath);
    void durationChanged(double duration);
    void currentTimeChanged(double currentTime);
    void isPlayingChanged(bool isPlaying);
    // A seek was made (by setCurrentTime).
    void seeked(double seconds);
    // A movie could not be opened (the previous one is still under review), or the one under
    // review could not be read on.
    void errorOccurred(const Error &error);

private:
    QMediaPlayer *makePlayer(const QString &path);
    void pendingStatusChanged(QMediaPlayer *player);
    void playerFailed(QMediaPlayer *player, const QString &reason);
    void adopt(QMediaPlayer *player);
    void dropPending();
    void setMovie(QMediaPlayer *player, const QString &path);
    void playbackStateChanged();
    void setPlaying(bool playing);

    QMediaPlayer *m_player = nullptr;
    QMediaPlayer *m_pending = nullptr;
    QString m_pendingPath;
    QString m_filePath;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_redrawing = false;
    QTimer *m_updateTimer;
    QPointer<QVideoSink> m_videoSink;
};
