#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Scales pictures to the movie's frame size and encodes them, as Photo-JPEG (MJPEG) or H.264
// (libx264); packets come out in the encoder's time base (microseconds).
class MovieVideoEncoder
{
public:
    enum class Codec { PhotoJpeg, H264 };
    using PacketSink = std::function<bool(AVPacket *)>;

    MovieVideoEncoder() = default;
    ~MovieVideoEncoder();
    MovieVideoEncoder(const MovieVideoEncoder &) = delete;
    MovieVideoEncoder &operator=(const MovieVideoEncoder &) = delete;

    // `globalHeader`: the container wants the codec's parameter sets up front (QuickTime does).
    bool open(Codec codec, QSize frameSize, bool globalHeader, QString *error);
    void copyParameters(AVCodecParameters *parameters) const;

    // Encodes one picture at `timeMicros`; every packet the encoder gives out goes to `sink`,
    // which returns false to stop. False with a message on an encoder error or a refused packet.
    bool encode(const QImage &image, qint64 timeMicros, const PacketSink &sink, QString *error);
    // Drains the encoder's delayed packets.
    bool flush(const PacketSink &sink, QString *error);

private:
    bool convert(const QImage &image);
    // Sends `frame` (nullptr: the end) and drains the encoder.
    bool send(AVFrame *frame, const PacketSink &sink, QString *error);

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scaler = nullptr;
};
