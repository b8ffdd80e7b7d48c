/*
 * Pushes one frame, or the end mark, into an FFmpeg encoder and pulls out every packet it has
 * ready, handing each to the caller's sink.
 */
#include "EncoderPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

int EncoderPackets::send(AVCodecContext *context, AVFrame *frame, AVPacket *packet,
                         const std::function<bool(AVPacket *)> &sink)
{
    // AVERROR_EOF is accepted only when flushing with a null frame, so a second flush still
    // drains.
    if (const int result = avcodec_send_frame(context, frame); result < 0 && (frame || result != AVERROR_EOF))
        return result;
    return drain(context, packet, sink);
}

int EncoderPackets::drain(AVCodecContext *context, AVPacket *packet, const std::function<bool(AVPacket *)> &sink)
{
    for (;;) {
        const int result = avcodec_receive_packet(context, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        const bool kept = sink(packet);
        // The packet is unreferenced even when the sink refuses it, leaving it empty for the next
        // receive.
        av_packet_unref(packet);
        if (!kept)
            return 1;
    }
}
