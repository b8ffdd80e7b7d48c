#pragma once

#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Takes every packet an FFmpeg encoder has ready and hands it to a sink.
class EncoderPackets
{
public:
    // Gives `frame` to the encoder (nullptr: the end; an encoder that has ended already is no
    // failure), then drains it. The encoder's negative error code when it refuses the frame,
    // otherwise what `drain` answers.
    static int send(AVCodecContext *context, AVFrame *frame, AVPacket *packet,
                    const std::function<bool(AVPacket *)> &sink);
    // 0 once the encoder has nothing more for now (or has ended); the encoder's negative error
    // code when it fails; 1 when `sink` refused a packet (returned false; it has said why).
    static int drain(AVCodecContext *context, AVPacket *packet, const std::function<bool(AVPacket *)> &sink);
};
