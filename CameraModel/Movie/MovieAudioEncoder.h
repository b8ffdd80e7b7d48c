#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

// Encodes interleaved signed 16-bit stereo PCM at 44.1 kHz into AAC at 128 kbit/s. Buffers of
// any length are cut into the encoder's 1024-sample frames. Time stamps count samples from the
// time of the first buffer; a later buffer that starts more than a frame after the samples
// already given is preceded by silence up to its time, one that overlaps them goes on from
// their end. Packets come out in samples (time base 1/44100).
class MovieAudioEncoder
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr int BitRate = 128000;
    using PacketSink = std::function<bool(AVPacket *)>;

    MovieAudioEncoder() = default;
    ~MovieAudioEncoder();
    MovieAudioEncoder(const MovieAudioEncoder &) = delete;
    MovieAudioEncoder &operator=(const MovieAudioEncoder &) = delete;

    bool open(bool globalHeader, QString *error);
    void copyParameters(AVCodecParameters *parameters) const;
    int frameSamples() const;

    bool append(const QByteArray &pcm, qint64 timeMicros, const PacketSink &sink, QString *error);
    // Encodes the samples left (a short last frame) and drains the encoder.
    bool flush(const PacketSink &sink, QString *error);

private:
    bool addSamples(const qint16 *interleaved, qint64 frames, const PacketSink &sink, QString *error);
    bool addSilence(qint64 frames, const PacketSink &sink, QString *error);
    bool encodePending(int frames, const PacketSink &sink, QString *error);
    // Sends `frame` (nullptr: the end) and drains the encoder.
    bool send(AVFrame *frame, const PacketSink &sink, QString *error);

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    std::vector<float> m_pending[Channels];
    QByteArray m_partialSample;     // bytes of a sample cut between two buffers
    qint64 m_nextPts = -1;          // the time of the first pending sample, in samples
};
