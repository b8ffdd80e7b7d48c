/*
 * Turns timed buffers of interleaved 16-bit stereo into AAC packets. append() converts a buffer's
 * time into a sample position, fills a large gap with silence and pushes the samples into one
 * float queue per channel. Whenever the queues reach the encoder's frame size, encodePending()
 * hands one planar frame to the encoder and send() passes every packet it produces to the caller's
 * sink. open() must come first, and flush() ends the stream with a last frame and drains the
 * encoder. m_nextPts is the sample position of the first queued sample.
 */
#include "MovieAudioEncoder.h"

#include "EncoderPackets.h"

#include <QCoreApplication>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>

namespace {

// Four bytes: two 16-bit channels per frame.
constexpr int BytesPerFrame = int(sizeof(qint16)) * MovieAudioEncoder::Channels;

// Uses the MovieFileWriter translation context, so these messages share one context with the
// writer's own.
QString encoderFailure(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QCoreApplication::translate("MovieFileWriter", "The sound encoder failed: %1.").arg(QString::fromUtf8(text));
}

} // namespace

// Each call takes a pointer to the field and tolerates a null one, so this also works when open()
// failed or was never called.
MovieAudioEncoder::~MovieAudioEncoder()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool MovieAudioEncoder::open(bool globalHeader, QString *error)
{
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) {
        if (error)
            *error = QCoreApplication::translate("MovieFileWriter", "This FFmpeg has no AAC encoder.");
        return false;
    }
    m_context = avcodec_alloc_context3(encoder);
    // Planar float, the layout the per-channel queues are copied into.
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_context->sample_rate = SampleRate;
    m_context->bit_rate = BitRate;
    // One tick per sample, so pts counts samples.
    m_context->time_base = AVRational{1, SampleRate};
    av_channel_layout_default(&m_context->ch_layout, Channels);
    // Set when the container stores codec headers globally, as the writer reports.
    if (globalHeader)
        m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int result = avcodec_open2(m_context, encoder, nullptr); result < 0) {
        if (error)
            *error = encoderFailure(result);
        return false;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    return true;
}

void MovieAudioEncoder::copyParameters(AVCodecParameters *parameters) const
{
    avcodec_parameters_from_context(parameters, m_context);
}

int MovieAudioEncoder::frameSamples() const
{
    // 1024 is used when the encoder reports no fixed frame size.
    return m_context->frame_size > 0 ? m_context->frame_size : 1024;
}

bool MovieAudioEncoder::append(const QByteArray &pcm, qint64 timeMicros, const PacketSink &sink, QString *error)
{
    // Rounded to the nearest sample: 12 µs gives (529200 + 500000) / 1000000 = 1.
    const qint64 startPts = (timeMicros * SampleRate + 500000) / 1000000;
    if (m_nextPts < 0) {
        m_nextPts = startPts;
    } else {
        // The position just after the queued samples. A gap of more than one frame is filled with
        // silence; smaller gaps and overlaps are ignored and the buffer simply follows the queued
        // samples. No silence goes in while a split sample's bytes wait for their rest.
        const qint64 expected = m_nextPts + qint64(m_pending[0].size());
        if (startPts - expected > frameSamples() && m_partialSample.isEmpty()
            && !addSilence(startPts - expected, sink, error))
            return false;
    }
    // Leftover bytes are joined to the new ones: 1 byte left plus 1000 new gives 250 frames, and 1
    // byte is kept again.
    QByteArray bytes = m_partialSample + pcm;
    const qint64 frames = bytes.size() / BytesPerFrame;
    m_partialSample = bytes.mid(frames * BytesPerFrame);
    return addSamples(reinterpret_cast<const qint16 *>(bytes.constData()), frames, sink, error);
}

bool MovieAudioEncoder::addSamples(const qint16 *interleaved, qint64 frames, const PacketSink &sink, QString *error)
{
    const int frameSize = frameSamples();
    for (qint64 i = 0; i < frames; ++i) {
        for (int channel = 0; channel < Channels; ++channel) {
            qint16 sample;
            // Copied with memcpy so the byte data need not be aligned for qint16.
            std::memcpy(&sample, interleaved + i * Channels + channel, sizeof sample);
            // Scaled into [-1, 1): -32768 becomes -1.0 and 32767 about 0.99997.
            m_pending[channel].push_back(float(sample) / 32768.0f);
        }
        // Checked after every frame, so a queue never grows past one frame.
        if (int(m_pending[0].size()) == frameSize && !encodePending(frameSize, sink, error))
            return false;
    }
    return true;
}

bool MovieAudioEncoder::addSilence(qint64 frames, const PacketSink &sink, QString *error)
{
    const int frameSize = frameSamples();
    while (frames > 0) {
        // Fills up to the next frame boundary: with 300 queued, a frame of 1024 and a gap of 2000,
        // it adds 724, then 1024, and leaves 252 queued.
        const qint64 now = qMin<qint64>(frames, frameSize - qint64(m_pending[0].size()));
        for (auto &channel : m_pending)
            channel.insert(channel.end(), size_t(now), 0.0f);
        frames -= now;
        if (int(m_pending[0].size()) == frameSize && !encodePending(frameSize, sink, error))
            return false;
    }
    return true;
}

bool MovieAudioEncoder::encodePending(int frames, const PacketSink &sink, QString *error)
{
    // Drops the previous frame's buffers before new ones are allocated for this frame.
    av_frame_unref(m_frame);
    m_frame->format = m_context->sample_fmt;
    m_frame->sample_rate = SampleRate;
    // Less than a full frame only when flush() passes a short last frame.
    m_frame->nb_samples = frames;
    av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
    if (const int result = av_frame_get_buffer(m_frame, 0); result < 0) {
        if (error)
            *error = encoderFailure(result);
        return false;
    }
    for (int channel = 0; channel < Channels; ++channel) {
        std::memcpy(m_frame->data[channel], m_pending[channel].data(), size_t(frames) * sizeof(float));
        m_pending[channel].erase(m_pending[channel].begin(), m_pending[channel].begin() + frames);
    }
    // The frame starts at the position of the first queued sample; the position then moves past
    // the samples just taken.
    m_frame->pts = m_nextPts;
    m_nextPts += frames;
    return send(m_frame, sink, error);
}

bool MovieAudioEncoder::flush(const PacketSink &sink, QString *error)
{
    if (!m_context)
        return true;
    if (!m_pending[0].empty()) {
        int frames = int(m_pending[0].size());
        // A short last frame is sent as it is only if the encoder accepts one; otherwise it is
        // padded with silence to a full frame.
        if (!(m_context->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) {
            for (auto &channel : m_pending)
                channel.resize(size_t(frameSamples()), 0.0f);
            frames = frameSamples();
        }
        if (!encodePending(frames, sink, error))
            return false;
    }
    // A null frame puts the encoder into draining, after which it takes no more frames.
    return send(nullptr, sink, error);
}

bool MovieAudioEncoder::send(AVFrame *frame, const PacketSink &sink, QString *error)
{
    const int result = EncoderPackets::send(m_context, frame, m_packet, sink);
    // Only a result of 0 counts as success; a negative result also sets a message.
    if (result < 0 && error)
        *error = encoderFailure(result);
    return result == 0;
}
