/*
 * Both entry points go through open(), which opens the file through PictureFile, caps LibRaw's
 * memory, installs the cancel hook and records the developed size. embeddedPreview unpacks only
 * the thumbnail: a JPEG goes through JpegDecoder, an 8-bit RGB bitmap is converted directly.
 * developed first asks DecodeLimit for a plan, then runs LibRaw's full processing at full or half
 * size. Each call owns its own LibRaw instance, and every buffer LibRaw hands out is freed with
 * dcraw_clear_mem.
 */
#include "RawDecoder.h"

#include "JpegDecoder.h"

#include "PictureFile.h"

#include <QLoggingCategory>

#include <algorithm>
#include <libraw/libraw.h>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcRaw, "korvelle.imagemodel.raw")

struct Opened
{
    // One LibRaw per call, freed with the Opened value, so no instance is shared between threads.
    std::unique_ptr<LibRaw> raw = std::make_unique<LibRaw>();
    RawDecoder::Result result;
};

int cancelCallback(void *data, LibRaw_progress, int, int)
{
    const auto *cancelled = static_cast<const std::atomic<bool> *>(data);
    // A nonzero return asks LibRaw to stop processing; a null flag never cancels.
    return cancelled && cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

Opened open(const QString &path, const std::atomic<bool> *cancelled, const DecodeLimit &limit)
{
    Opened opened;
    // LibRaw's own hard limit on the sensor data it reads, in megabytes.
    opened.raw->imgdata.params.max_raw_memory_mb = unsigned(limit.maximumWorkingMegabytes());
    // LibRaw opens the file checked here (a FIFO named like a picture would block its open).
    const PictureFile file(path);
    if (!file.isOpen() || opened.raw->open_file(file.descriptorPath().constData()) != LIBRAW_SUCCESS)
        return opened;
    // LibRaw takes a plain void pointer; the callback only reads the flag.
    opened.raw->set_progress_handler(cancelCallback, const_cast<std::atomic<bool> *>(cancelled));
    opened.result.opened = true;
    const libraw_image_sizes_t &sizes = opened.raw->imgdata.sizes;
    // Read after open_file, which fills the size fields.
    opened.result.fullSize = QSize(sizes.width, sizes.height);
    return opened;
}

QImage fromRgb888(const libraw_processed_image_t *bitmap)
{
    // This QImage wraps LibRaw's buffer without copying; the conversion makes an owned copy before
    // dcraw_clear_mem frees the buffer.
    const QImage rgb(bitmap->data, bitmap->width, bitmap->height, bitmap->width * 3, QImage::Format_RGB888);
    return rgb.convertToFormat(QImage::Format_RGB32);
}

} // namespace

RawDecoder::Result RawDecoder::embeddedPreview(const QString &path, int maximumSide, int onlyAbove,
                                               const std::atomic<bool> *cancelled, const DecodeLimit &limit)
{
    Opened opened = open(path, cancelled, limit);
    if (!opened.result.opened || opened.raw->unpack_thumb() != LIBRAW_SUCCESS)
        return opened.result;
    int error = 0;
    libraw_processed_image_t *thumb = opened.raw->dcraw_make_mem_thumb(&error);
    if (!thumb)
        return opened.result;
    const auto largeEnough = [onlyAbove](QSize size) {
        // Example with onlyAbove 1024: a 1024×680 preview is skipped (1024 is not above 1024), a
        // 1620×1080 one is decoded.
        return onlyAbove <= 0 || std::max(size.width(), size.height()) > onlyAbove;
    };
    if (thumb->type == LIBRAW_IMAGE_JPEG) {
        // Not copied: it is used only before thumb is freed below.
        const QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char *>(thumb->data), qsizetype(thumb->data_size));
        if (largeEnough(JpegDecoder::size(jpeg)))
            opened.result.image = JpegDecoder::decode(jpeg, maximumSide, cancelled, &opened.result.refusal, limit);
    } else if (thumb->type == LIBRAW_IMAGE_BITMAP && thumb->colors == 3 && thumb->bits == 8
               && largeEnough(QSize(thumb->width, thumb->height))) {
        opened.result.refusal = limit.refusalForBitmap(QSize(thumb->width, thumb->height));
        if (opened.result.refusal.isEmpty())
            opened.result.image = fromRgb888(thumb);
        // Only shrinks, keeping the aspect ratio: 6000×4000 with maximumSide 1500 gives 1500×1000.
        if (!opened.result.image.isNull() && maximumSide > 0 && (thumb->width > maximumSide || thumb->height > maximumSide))
            opened.result.image = opened.result.image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    LibRaw::dcraw_clear_mem(thumb);
    return opened.result;
}

RawDecoder::Result RawDecoder::developed(const QString &path, const std::atomic<bool> *cancelled, const DecodeLimit &limit)
{
    Opened opened = open(path, cancelled, limit);
    if (!opened.result.opened)
        return opened.result;
    const libraw_image_sizes_t &sizes = opened.raw->imgdata.sizes;
    // The plan uses the sensor's raw dimensions, not the output size.
    const DecodeLimit::RawPlan plan = limit.planRaw(QSize(sizes.raw_width, sizes.raw_height));
    if (plan.refused) {
        qCInfo(lcRaw).noquote() << QStringLiteral("%1 is not developed: %2").arg(path, plan.refusal);
        opened.result.refusal = plan.refusal;
        return opened.result;
    }
    opened.raw->imgdata.params.half_size = plan.halfSize ? 1 : 0;
    opened.raw->imgdata.params.user_flip = 0;   // keep the stored orientation
    if (opened.raw->unpack() != LIBRAW_SUCCESS || opened.raw->dcraw_process() != LIBRAW_SUCCESS)
        return opened.result;
    int error = 0;
    libraw_processed_image_t *bitmap = opened.raw->dcraw_make_mem_image(&error);
    if (!bitmap)
        return opened.result;
    // Other layouts give no image, while the result still counts as opened.
    if (bitmap->type == LIBRAW_IMAGE_BITMAP && bitmap->colors == 3 && bitmap->bits == 8)
        opened.result.image = fromRgb888(bitmap);
    LibRaw::dcraw_clear_mem(bitmap);
    return opened.result;
}
