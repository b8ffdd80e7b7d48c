#include "LiveViewJpegDecoder.h"

#include "DecodeLimit.h"
#include "JpegHeader.h"

#include <QLoggingCategory>

#include <turbojpeg.h>

namespace {
Q_LOGGING_CATEGORY(lcLiveViewDecoder, "korvelle.cameramodel.liveview")

class Decompressor
{
public:
    Decompressor() : m_handle(tjInitDecompress()) {}
    ~Decompressor()
    {
        if (m_handle)
            tjDestroy(m_handle);
    }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;
    tjhandle handle() const { return m_handle; }

private:
    tjhandle m_handle;
};
} // namespace

QImage LiveViewJpegDecoder::decode(const unsigned char *data, std::size_t length, const DecodeLimit &limit)
{
    if (!data || length == 0)
        return {};
    thread_local Decompressor decompressor;
    tjhandle handle = decompressor.handle();
    if (!handle)
        return {};
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(length), &width, &height, &subsampling, &colorspace) != 0
        || width <= 0 || height <= 0)
        return {};
    // A frame is held to the decode limit like any picture: one larger than it allows is
    // decoded at a smaller scale, or dropped.
    const JpegHeader header = JpegHeader::parse(data, length);
    if (header.size() != QSize(width, height))
        return {};
    const DecodeLimit::JpegPlan plan = limit.planJpeg(header.size(), header.components(), header.isMultiScan());
    if (plan.isRefused()) {
        qCWarning(lcLiveViewDecoder).noquote() << QStringLiteral("Live-view frame dropped: %1").arg(plan.refusal);
        return {};
    }
    const tjscalingfactor scale{plan.scaleNumerator, 8};
    width = TJSCALED(width, scale);
    height = TJSCALED(height, scale);
    // QImage::Format_RGB32 is 0xffRRGGBB per pixel: B, G, R, X in memory on little-endian
    // machines, A/X, R, G, B on big-endian ones.
    const int pixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (tjDecompress2(handle, data, static_cast<unsigned long>(length), image.bits(), width,
                      int(image.bytesPerLine()), height, pixelFormat, TJFLAG_FASTDCT) != 0) {
        // A frame cut short decodes with a warning; only an error that left no picture counts.
        if (tjGetErrorCode(handle) == TJERR_FATAL)
            return {};
    }
    return image;
}
