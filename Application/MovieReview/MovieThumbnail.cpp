/*
 * Decodes a movie's first video frame with FFmpeg and scales it into a QImage. The file is opened
 * through PictureFile and FFmpeg reads it by that object's descriptor path. The header's frame
 * size is checked against the decode limit before decoding, and the decoded frame must match it.
 * Each FFmpeg object sits in a unique_ptr with a matching deleter, so every early return frees
 * what was made so far.
 */
#include "MovieThumbnail.h"

#include <PictureFile.h>

#include <QLoggingCategory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcMovieThumbnail, "korvelle.moviereview.thumbnail")

struct FormatCloser { void operator()(AVFormatContext *c) const { avformat_close_input(&c); } };
struct CodecFreer { void operator()(AVCodecContext *c) const { avcodec_free_context(&c); } };
struct FrameFreer { void operator()(AVFrame *f) const { av_frame_free(&f); } };
struct PacketFreer { void operator()(AVPacket *p) const { av_packet_free(&p); } };
struct ScalerFreer { void operator()(SwsContext *s) const { sws_freeContext(s); } };

// The full-range ("J") formats of Photo-JPEG, named by their plain format and a full range.
AVPixelFormat plainFormat(int format, bool *fullRange)
{
    // Only the four J formats are rewritten and flagged full range; any other format passes
    // through and leaves *fullRange as the caller set it.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: *fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: *fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: *fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: *fullRange = true; return AV_PIX_FMT_YUV440P;
    default: return AVPixelFormat(format);
    }
}

// The first frame the decoder gives for the stream, or nothing.
std::unique_ptr<AVFrame, FrameFreer> decodeFirstFrame(AVFormatContext *format, AVCodecContext *decoder, int stream)
{
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!frame || !packet)
        return {};
    bool draining = false;
    // Only packets of the chosen stream count toward MaximumPacketsRead; the others are released
    // and skipped without asking the decoder.
    for (int read = 0; read < MovieThumbnail::MaximumPacketsRead && !draining;) {
        if (av_read_frame(format, packet.get()) < 0) {
            draining = true;
            avcodec_send_packet(decoder, nullptr);   // the frames the decoder still holds
        } else {
            const bool ours = packet->stream_index == stream;
            if (ours) {
                ++read;
                avcodec_send_packet(decoder, packet.get());
            }
            av_packet_unref(packet.get());
            if (!ours)
                continue;
        }
        // The decoder may need several packets before its first frame, so the loop reads on until
        // receive succeeds. Once draining, one last receive is tried, then the loop ends.
        if (avcodec_receive_frame(decoder, frame.get()) == 0)
            return frame;
    }
    return {};
}

} // namespace

QImage MovieThumbnail::firstFrame(const QString &path, int maximumSize, const DecodeLimit &limit)
{
    // Opened without waiting, and read through the descriptor checked here.
    PictureFile file(path);
    if (!file.isOpen() || maximumSize <= 0)
        return {};
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, file.descriptorPath().constData(), nullptr, nullptr) < 0)
        return {};
    // Owned only after a successful open; avformat_open_input frees the context itself on failure.
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return {};
    const AVCodecParameters *parameters = format->streams[stream]->codecpar;
    const QSize declared(parameters->width, parameters->height);
    // A zero width or height, or a size the limit refuses, gives no thumbnail before any decoder
    // is made.
    if (declared.isEmpty() || !limit.refusalForBitmap(declared).isEmpty()) {
        qCInfo(lcMovieThumbnail) << "No thumbnail for" << path << "of" << declared;
        return {};
    }
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0)
        return {};
    decoder->thread_count = 1;   // one worker of the browser's pool each
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    const auto frame = decodeFirstFrame(format.get(), decoder.get(), stream);
    // The frame must be what the header declared: that is the size checked against the limit.
    if (!frame || frame->width != declared.width() || frame->height != declared.height())
        return {};

    // E.g. 1920x1080 with maximumSize 256 gives 256x144; with 4000 the fit would enlarge, so
    // boundedTo keeps 1920x1080.
    const QSize size = declared.scaled(QSize(maximumSize, maximumSize), Qt::KeepAspectRatio).boundedTo(declared);
    // A very thin frame can scale to zero on one side (4000x10 at 256 gives 256x0), so the image
    // is at least 1x1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = plainFormat(frame->format, &fullRange);
    std::unique_ptr<SwsContext, ScalerFreer> scaler(
        sws_getContext(frame->width, frame->height, source, image.width(), image.height(),
                       AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler || image.isNull())
        return {};
    const int *coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    // Source range from fullRange, output full-range RGB; brightness 0 with contrast and
    // saturation of 1<<16, which is 1.0 in 16.16 fixed point, leaves the picture unchanged.
    sws_setColorspaceDetails(scaler.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    // FFmpeg's RGB32 is 0xAARRGGBB in the machine's byte order, as Qt's.
    uint8_t *const planes[1] = {image.bits()};
    const int strides[1] = {int(image.bytesPerLine())};
    // sws_scale gives the height of the slice it wrote; zero or less means nothing was written.
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return {};
    return image;
}
