/*
 * Reads a movie file back with FFmpeg, for tests that check what was written. read() demuxes the
 * whole file once, keeping each track's description and a copy of every packet in memory. The
 * decode methods reopen the file only to get a track's codec parameters. They feed the kept
 * packets of that track through decodeTrack, which hands each decoded frame to a callback. From
 * those frames the methods count pictures, collect audio samples, or convert the first picture to
 * RGB.
 */
#include "MovieFileReader.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace {

// Turns a negative FFmpeg result into its text; the zeroed buffer stays terminated even if nothing
// is written into it.
QString text(int error)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// Closes the demuxer when it leaves scope, so every early return in the functions below still
// releases the file.
struct Input
{
    AVFormatContext *context = nullptr;
    ~Input() { avformat_close_input(&context); }
};

// Owns the codec context, the reusable packet and the reusable frame, and frees all three when it
// leaves scope.
struct Decoder
{
    AVCodecContext *context = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    ~Decoder()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

// Opens a decoder for a track of the file; every decoded frame goes to `each`.
template<typename Each>
bool decodeTrack(const QString &path, int track, const QList<MovieFileReader::Packet> &packets, QString *error, Each each)
{
    // The file is opened again only for the stream's codec parameters; the data decoded is the
    // packets passed in.
    Input input;
    if (avformat_open_input(&input.context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0
        || avformat_find_stream_info(input.context, nullptr) < 0) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    const AVCodecParameters *parameters = input.context->streams[track]->codecpar;
    Decoder decoder;
    decoder.context = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
    avcodec_parameters_to_context(decoder.context, parameters);
    // Makes the decoder stop on bitstream errors rather than hide them, so a damaged picture shows
    // up as a failure.
    decoder.context->err_recognition = AV_EF_EXPLODE;
    if (const int result = avcodec_open2(decoder.context, decoder.context->codec, nullptr); result < 0) {
        *error = text(result);
        return false;
    }
    // Drains every frame the decoder has ready. EAGAIN means it needs more input and EOF means it
    // is fully drained; both count as success.
    const auto receive = [&] {
        for (;;) {
            const int result = avcodec_receive_frame(decoder.context, decoder.frame);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0) {
                *error = text(result);
                return false;
            }
            each(decoder.frame);
        }
    };
    for (const MovieFileReader::Packet &packet : packets) {
        if (packet.track != track)
            continue;
        // The packet is reused: the old buffer is released, one of the stored size is allocated,
        // and the bytes are copied in.
        av_packet_unref(decoder.packet);
        av_new_packet(decoder.packet, int(packet.data.size()));
        memcpy(decoder.packet->data, packet.data.constData(), size_t(packet.data.size()));
        if (const int result = avcodec_send_packet(decoder.context, decoder.packet); result < 0) {
            *error = text(result);
            return false;
        }
        if (!receive())
            return false;
    }
    // A null packet puts the decoder into draining mode, so frames it held back come out in the
    // last receive.
    avcodec_send_packet(decoder.context, nullptr);
    return receive();
}

} // namespace

// Tracks and packets are cleared before anything else, so a reader can be used again for another
// file.
bool MovieFileReader::read(const QString &path, QString *error)
{
    m_path = path;
    tracks.clear();
    packets.clear();
    Input input;
    if (const int result = avformat_open_input(&input.context, QFile::encodeName(path).constData(), nullptr, nullptr);
        result < 0) {
        *error = text(result);
        return false;
    }
    if (const int result = avformat_find_stream_info(input.context, nullptr); result < 0) {
        *error = text(result);
        return false;
    }
    // The duration is in AV_TIME_BASE units (microseconds): 3,000,000 gives 3.0 s. An unknown or
    // non-positive value gives 0.
    durationSeconds = input.context->duration > 0 ? double(input.context->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < input.context->nb_streams; ++i) {
        const AVStream *stream = input.context->streams[i];
        const AVCodecParameters *parameters = stream->codecpar;
        Track track;
        track.isVideo = parameters->codec_type == AVMEDIA_TYPE_VIDEO;
        track.codec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(tag, parameters->codec_tag);
        track.tag = QString::fromLatin1(tag);
        track.size = QSize(parameters->width, parameters->height);
        track.sampleRate = parameters->sample_rate;
        track.channels = parameters->ch_layout.nb_channels;
        // The start time is in the stream's time base: 512 in 1/15360 gives about 0.033 s. A
        // missing value counts as 0.
        track.startSeconds = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time * av_q2d(stream->time_base);
        tracks.append(track);
    }
    AVPacket *packet = av_packet_alloc();
    int result;
    while ((result = av_read_frame(input.context, packet)) >= 0) {
        const AVStream *stream = input.context->streams[packet->stream_index];
        Packet copy;
        copy.track = packet->stream_index;
        // pts is converted to seconds the same way, while dts is kept in raw time-base units.
        copy.seconds = packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts * av_q2d(stream->time_base);
        copy.dts = packet->dts;
        // The bytes are copied because unref below gives the packet's buffer back to FFmpeg.
        copy.data = QByteArray(reinterpret_cast<const char *>(packet->data), packet->size);
        packets.append(copy);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The loop stops at any negative result, but only EOF means the file was read to its end.
    if (result != AVERROR_EOF) {
        *error = text(result);
        return false;
    }
    return true;
}

// Returns the index of the first track whose kind matches, or -1 when there is none.
int MovieFileReader::trackOf(bool video) const
{
    for (int i = 0; i < tracks.size(); ++i) {
        if (tracks[i].isVideo == video)
            return i;
    }
    return -1;
}

QList<MovieFileReader::Packet> MovieFileReader::packetsOf(int track) const
{
    QList<Packet> result;
    for (const Packet &packet : packets) {
        if (packet.track == track)
            result.append(packet);
    }
    return result;
}

int MovieFileReader::decodeVideo(int track, QString *error) const
{
    int frames = 0;
    // A decoder failure gives -1, never a partial count.
    if (!decodeTrack(m_path, track, packets, error, [&](const AVFrame *) { ++frames; }))
        return -1;
    return frames;
}

std::vector<std::vector<float>> MovieFileReader::decodeAudio(int track, QString *error) const
{
    std::vector<std::vector<float>> channels;
    const bool ok = decodeTrack(m_path, track, packets, error, [&](const AVFrame *frame) {
        // Resized for every frame to that frame's channel count. Samples are appended, so each
        // vector holds the channel's whole run.
        channels.resize(size_t(frame->ch_layout.nb_channels));
        for (int c = 0; c < frame->ch_layout.nb_channels; ++c) {
            const auto *samples = reinterpret_cast<const float *>(frame->extended_data[c]);
            channels[size_t(c)].insert(channels[size_t(c)].end(), samples, samples + frame->nb_samples);
        }
    });
    return ok ? channels : std::vector<std::vector<float>>{};
}

QImage MovieFileReader::decodeFirstPicture(int track, QString *error) const
{
    QImage picture;
    const bool ok = decodeTrack(m_path, track, packets, error, [&](const AVFrame *frame) {
        // Only the first frame is converted, but later frames are still decoded, so an error in
        // them still fails the call.
        if (!picture.isNull())
            return;
        picture = QImage(frame->width, frame->height, QImage::Format_RGB888);
        // Converts at the same size with point sampling, writing into the image's own buffer with
        // its own stride.
        SwsContext *scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                            frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t *planes[] = {picture.bits()};
        const int strides[] = {int(picture.bytesPerLine())};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(scaler);
    });
    return ok ? picture : QImage();
}
