#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

// The default audio input through Qt Multimedia, delivered as interleaved signed 16-bit stereo
// PCM at 44.1 kHz (converted when the device gives another format). samples() is emitted on the
// thread the source lives on (it needs a running event loop there; no GUI needed), with the time
// of its first sample in microseconds of the monotonic clock (std::chrono::steady_clock, the
// clock of QElapsedTimer), so a recorder subtracts its own zero taken on the same clock.
// noAudio() is emitted once when nothing arrives within 2 s (program time) of start().
class MicrophoneSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr double NoAudioTimeoutSeconds = 2.0;

    explicit MicrophoneSource(QObject *parent = nullptr);
    ~MicrophoneSource() override;

    // Opens the default input; call it on the source's own thread. False with a message when
    // there is no input device or it cannot be opened.
    bool start(QString *error);
    void stop();
    bool isRunning() const;
    // The name of the input device in use (empty before start()).
    QString deviceName() const;

signals:
    void samples(const QByteArray &pcm, qint64 timeMicros);
    void noAudio();
    // The device stopped with an error while running.
    void failed(const QString &error);

private:
    void readAvailable();

    class Private;
    std::unique_ptr<Private> d;
};
