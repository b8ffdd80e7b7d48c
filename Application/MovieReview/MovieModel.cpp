#include "MovieModel.h"

#include <Localization.h>
#include <TimeSource.h>

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>

#include <algorithm>

namespace {
// Qt 6.4's FFmpeg player stalls when there is no sound device; GStreamer plays without one.
void choosePlayerBackend()
{
    static const bool chosen = [] {
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        return true;
    }();
    Q_UNUSED(chosen);
}
} // namespace

MovieModel::MovieModel(QObject *parent)
    : QObject(parent)
    , m_updateTimer(new QTimer(this))
{
    choosePlayerBackend();
    m_updateTimer->setInterval(TimeSource::realMilliseconds(UpdateIntervalSeconds));
    connect(m_updateTimer, &QTimer::timeout, this, [this] { emit currentTimeChanged(currentTime()); });
}

MovieModel::~MovieModel()
{
    dropPending();
    if (m_player)
        m_player->setVideoSink(nullptr);
}

bool MovieModel::canOpenFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    // Known by its first bytes (a picture called ".mov" is still a picture); bytes that say
    // nothing leave it to the name, and the player tells whether it opens.
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (type.isDefault())
        type = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return type.name().startsWith(QLatin1String("video/"));
}

void MovieModel::openFileAtPath(const QString &path)
{
    pause();
    dropPending();
    if (!path.isEmpty() && path == m_filePath)
        return;
    if (path.isEmpty() || !canOpenFile(path)) {
        setMovie(nullptr, QString());
        return;
    }
    m_pendingPath = path;
    m_pending = makePlayer(path);
    TimeSource::singleShot(OpenTimeoutSeconds, m_pending, [this, player = m_pending] {
        if (player == m_pending)   // not opened since
            playerFailed(player, LocalizedString("Movie Open Timeout").arg(OpenTimeoutSeconds));
    });
}

QMediaPlayer *MovieModel::makePlayer(const QString &path)
{
    auto *player = new QMediaPlayer(this);
    player->setAudioOutput(new QAudioOutput(player));
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player] { pendingStatusChanged(player); });
    connect(player, &QMediaPlayer::errorOccurred, this, [this, player](QMediaPlayer::Error, const QString &reason) {
        playerFailed(player, reason);
    });
    player->setSource(QUrl::fromLocalFile(path));
    return player;
}

void MovieModel::pendingStatusChanged(QMediaPlayer *player)
{
    if (player != m_pending)
        return;
    if (player->mediaStatus() == QMediaPlayer::LoadedMedia)
        adopt(player);
    else if (player->mediaStatus() == QMediaPlayer::InvalidMedia)
        playerFailed(player, player->errorString());
}

void MovieModel::playerFailed(QMediaPlayer *player, const QString &reason)
{
    // A movie that fails to open leaves the one under review in place; one that fails while
    // under review (its file cut short) stays where it stopped. Both are told.
    if (player != m_pending && player != m_player)
        return;
    const QString name = QFileInfo(player == m_pending ? m_pendingPath : m_filePath).fileName();
    if (player == m_pending)
        dropPending();
    emit errorOccurred(Error(KorvelleErrorDomainName, 0, LocalizedString("Movie Open Error").arg(name, reason)));
}

void MovieModel::adopt(QMediaPlayer *player)
{
    const QString path = m_pendingPath;
    m_pending = nullptr;
    m_pendingPath.clear();
    disconnect(player, &QMediaPlayer::mediaStatusChanged, this, nullptr);
    setMovie(player, path);
}

void MovieModel::dropPending()
{
    if (!m_pending)
        return;
    m_pending->disconnect(this);
    m_pending->deleteLater();
    m_pending = nullptr;
    m_pendingPath.clear();
}

void MovieModel::setMovie(QMediaPlayer *player, const QString &path)
{
    if (m_player) {
        m_player->disconnect(this);
        m_player->setVideoSink(nullptr);
        m_player->stop();
        m_player->deleteLater();
    }
    m_player = player;
    setPlaying(false);
    if (m_player) {
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MovieModel::playbackStateChanged);
        connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 milliseconds) {
            m_duration = double(milliseconds) / 1000.0;
            emit durationChanged(m_duration);
        });
        if (m_videoSink)
            m_player->setVideoSink(m_videoSink);
        m_player->pause();   // shows the first frame
    }
    m_duration = m_player ? double(m_player->duration()) / 1000.0 : 0.0;
    emit durationChanged(m_duration);
    emit currentTimeChanged(currentTime());
    if (path != m_filePath) {
        m_filePath = path;
        emit filePathChanged(m_filePath);
    }
}

double MovieModel::currentTime() const
{
    return m_player ? double(m_player->position()) / 1000.0 : 0.0;
}

void MovieModel::setCurrentTime(double seconds)
{
    if (!m_player)
        return;
    double t = std::max(0.0, seconds);
    if (m_duration > 0)
        t = std::min(t, m_duration);
    // An ended movie is stopped: paused first, so that the frame at the new place is shown.
    if (m_player->playbackState() == QMediaPlayer::StoppedState)
        m_player->pause();
    m_player->setPosition(qint64(t * 1000.0 + 0.5));
    emit seeked(t);
    emit currentTimeChanged(currentTime());
}

void MovieModel::play()
{
    if (m_player && !m_isPlaying)
        m_player->play();
}

void MovieModel::pause()
{
    if (m_player && m_isPlaying)
        m_player->pause();
}

void MovieModel::redrawFrame()
{
    if (!m_player || m_player->playbackState() != QMediaPlayer::PausedState)
        return;
    // The player skips a seek to where it is; a run of no time decodes the frame there again.
    m_redrawing = true;
    m_player->play();
    m_player->pause();
    m_redrawing = false;
}

void MovieModel::setVideoSink(QVideoSink *sink)
{
    m_videoSink = sink;
    if (m_player)
        m_player->setVideoSink(sink);
}

void MovieModel::playbackStateChanged()
{
    if (m_redrawing)
        return;
    // Ended or paused: the position stays where playback stopped.
    setPlaying(m_player && m_player->playbackState() == QMediaPlayer::PlayingState);
    emit currentTimeChanged(currentTime());
}

void MovieModel::setPlaying(bool playing)
{
    if (playing)
        m_updateTimer->start();
    else
        m_updateTimer->stop();
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged(m_isPlaying);
}
