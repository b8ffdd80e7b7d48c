/*
 * Wraps an FFmpeg video encoder: open picks libx264 or the MJPEG encoder and allocates one
 * reusable frame and packet. encode scales each QImage through swscale into that frame, stamps it
 * with its microsecond time and hands it to EncoderPackets::send, whose packets go to the caller's
 * PacketSink; flush sends a null frame to drain. copyParameters gives the muxer the stream
 * parameters after open, and the scaler context is rebuilt only when the source size or format
 * changes.
 */
#include "MovieVideoEncoder.h"

#include "EncoderPackets.h"

#include <QCoreApplication>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

QString ffmpegText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // The zeroed buffer keeps the text a terminated C string of at most AV_ERROR_MAX_STRING_SIZE
    // bytes.
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

QString encoderFailure(int error)
{
    return QCoreApplication::translate("MovieFileWriter", "The video encoder failed: %1.").arg(ffmpegText(error));
}

// FFmpeg's name for the bytes of a QImage format. Qt's 32-bit RGB formats are one native-endian
// word 0xAARRGGBB per pixel (B, G, R, A in memory on little-endian machines), which FFmpeg calls
// RGB32; the 8888 formats are bytes R, G, B, A in memory on every machine. Others are converted.
AVPixelFormat pixelFormatOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return AV_PIX_FMT_RGB32;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return AV_PIX_FMT_RGBA;
    case QImage::Format_RGB888:
        return AV_PIX_FMT_RGB24;
    case QImage::Format_Grayscale8:
        return AV_PIX_FMT_GRAY8;
    default:
        return AV_PIX_FMT_NONE;
    }
}

} // namespace

MovieVideoEncoder::~MovieVideoEncoder()
{
    sws_freeContext(m_scaler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool MovieVideoEncoder::open(Codec codec, QSize frameSize, bool globalHeader, QString *error)
{
    // H.264 is looked up by encoder name, so it is only there when FFmpeg was built with libx264.
    const AVCodec *encoder = codec == Codec::H264 ? avcodec_find_encoder_by_name("libx264")
                                                  : avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!encoder) {
        if (error)
            *error = QCoreApplication::translate("MovieFileWriter", "This FFmpeg has no %1 encoder.")
                         .arg(codec == Codec::H264 ? QStringLiteral("H.264") : QStringLiteral("Photo-JPEG"));
        return false;
    }
    m_context = avcodec_alloc_context3(encoder);
    m_context->width = frameSize.width();
    m_context->height = frameSize.height();
    // Microsecond time base, so a frame's pts is its timeMicros with no rescaling.
    m_context->time_base = AVRational{1, 1000000};
    m_context->framerate = AVRational{30, 1};
    m_context->sample_aspect_ratio = AVRational{1, 1};
    if (codec == Codec::H264) {
        // 4:2:0 halves both chroma sides, which is why the frame size must be even.
        m_context->pix_fmt = AV_PIX_FMT_YUV420P;
        // One key frame every 30 frames, about one a second at 30 frames a second; no B-frames, so
        // packets come out in presentation order.
        m_context->gop_size = 30;
        m_context->max_b_frames = 0;
        // Fast enough for live view at 30 frames a second on two busy cores, and no frame held back
        // for later ones.
        av_opt_set(m_context->priv_data, "preset", "ultrafast", 0);
        av_opt_set(m_context->priv_data, "tune", "zerolatency", 0);
        av_opt_set(m_context->priv_data, "crf", "20", 0);
    } else {
        // The J variant is full-range luma, the range JPEG uses.
        m_context->pix_fmt = AV_PIX_FMT_YUVJ420P;
        m_context->flags |= AV_CODEC_FLAG_QSCALE;
        // With QSCALE, global_quality is a fixed quantiser in lambda units: FF_QP2LAMBDA * 3 asks
        // for qscale 3.
        m_context->global_quality = FF_QP2LAMBDA * 3;
    }
    if (globalHeader)
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int result = avcodec_open2(m_context, encoder, nullptr); result < 0) {
        if (error)
            *error = encoderFailure(result);
        return false;
    }
    m_frame = av_frame_alloc();
    // The frame's buffers are allocated once at the encoder's size and format, and every image is
    // scaled into them.
    m_frame->format = m_context->pix_fmt;
    m_frame->width = m_context->width;
    m_frame->height = m_context->height;
    m_packet = av_packet_alloc();
    if (const int result = av_frame_get_buffer(m_frame, 0); result < 0) {
        if (error)
            *error = encoderFailure(result);
        return false;
    }
    return true;
}

void MovieVideoEncoder::copyParameters(AVCodecParameters *parameters) const
{
    avcodec_parameters_from_context(parameters, m_context);
}

bool MovieVideoEncoder::convert(const QImage &source)
{
    QImage image = source;
    AVPixelFormat format = pixelFormatOf(image.format());
    if (format == AV_PIX_FMT_NONE) {
        // Formats without a direct FFmpeg name are converted to RGBX8888, which is
        // AV_PIX_FMT_RGBA's byte order on every machine.
        image = source.convertToFormat(QImage::Format_RGBX8888);
        format = AV_PIX_FMT_RGBA;
    }
    m_scaler = sws_getCachedContext(m_scaler, image.width(), image.height(), format, m_context->width,
                                    m_context->height, m_context->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The encoder may still hold a reference to the last frame's buffers; make_writable gives the
    // frame buffers of its own before they are overwritten.
    if (!m_scaler || av_frame_make_writable(m_frame) < 0)
        return false;
    // One plane and stride suffice, as every source format here is packed.
    const uint8_t *planes[] = {image.constBits()};
    const int strides[] = {int(image.bytesPerLine())};
    // sws_scale returns the height of the output slice, so 0 or less means nothing was written.
    return sws_scale(m_scaler, planes, strides, 0, image.height(), m_frame->data, m_frame->linesize) > 0;
}

bool MovieVideoEncoder::encode(const QImage &image, qint64 timeMicros, const PacketSink &sink, QString *error)
{
    if (image.isNull() || !convert(image)) {
        if (error)
            *error = QCoreApplication::translate("MovieFileWriter", "A video frame could not be converted.");
        return false;
    }
    m_frame->pts = timeMicros;
    return send(m_frame, sink, error);
}

bool MovieVideoEncoder::flush(const PacketSink &sink, QString *error)
{
    // A null frame makes the encoder drain its buffered packets into the sink; after it the
    // encoder takes no more frames.
    return send(nullptr, sink, error);
}

bool MovieVideoEncoder::send(AVFrame *frame, const PacketSink &sink, QString *error)
{
    const int result = EncoderPackets::send(m_context, frame, m_packet, sink);
    if (result < 0 && error)
        *error = encoderFailure(result);
    // Success only when EncoderPackets::send returns 0; a negative result also puts FFmpeg's text
    // into *error.
    return result == 0;
}
