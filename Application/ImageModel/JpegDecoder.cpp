#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void failDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

// What the header says; the decoder's memory depends on it.
struct Declared
{
    QSize size;
    int components = 0;
    bool multiScan = false;
};

// Reads the header into `declared` and, with an image, decodes at `numerator`/8 into it, the
// decoder held to `maximumBytes` of working memory; false when the data cannot be decoded, its
// header differs from `expected`, or decoding was cancelled. Kept free of objects with
// destructors, as a decoding error jumps back into it.
bool decodeInto(const QByteArray &jpeg, Declared *declared, const Declared *expected, int numerator, long maximumBytes,
                const std::atomic<bool> *cancelled, QImage *image)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failDecoding;
    errors.base.output_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(&info, TRUE);
    declared->size = QSize(int(info.image_width), int(info.image_height));
    declared->components = info.num_components;
    declared->multiScan = jpeg_has_multiple_scans(&info);
    if (!image) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (!expected || declared->size != expected->size || declared->components != expected->components
        || declared->multiScan != expected->multiScan) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Past this, libjpeg refuses to hold whole-picture buffers rather than allocate them.
    info.mem->max_memory_to_use = maximumBytes;
    info.scale_num = (unsigned int)numerator;
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX;   // the bytes of QImage::Format_RGB32 in memory
    jpeg_start_decompress(&info);
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        JDIMENSION count = 0;
        for (; count < 16 && info.output_scanline + count < info.output_height; ++count)
            rows[count] = image->scanLine(int(info.output_scanline + count));
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

int JpegDecoder::scaleNumerator(int longerSide, int maximumSide)
{
    if (maximumSide <= 0)
        return 8;
    for (int numerator = 8; numerator > 1; --numerator) {
        if ((longerSide * numerator + 7) / 8 <= maximumSide)
            return numerator;
    }
    return 1;
}

QImage JpegDecoder::decode(const QByteArray &jpeg, int maximumSide, const std::atomic<bool> *cancelled, QString *refusal,
                          const DecodeLimit &limit)
{
    Declared declared;
    if (jpeg.isEmpty() || !decodeInto(jpeg, &declared, nullptr, 0, 0, nullptr, nullptr))
        return {};
    const int wanted = scaleNumerator(qMax(declared.size.width(), declared.size.height()), maximumSide);
    const DecodeLimit::JpegPlan plan = limit.planJpeg(declared.size, declared.components, declared.multiScan, wanted);
    if (plan.isRefused()) {
        if (refusal)
            *refusal = plan.refusal;
        return {};
    }
    QImage image;
    Declared again;
    if (!decodeInto(jpeg, &again, &declared, plan.scaleNumerator, long(limit.maximumWorkingBytes()), cancelled, &image))
        return {};
    if (maximumSide > 0 && (image.width() > maximumSide || image.height() > maximumSide))
        image = image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSize JpegDecoder::size(const QByteArray &jpeg)
{
    Declared declared;
    if (jpeg.isEmpty() || !decodeInto(jpeg, &declared, nullptr, 0, 0, nullptr, nullptr))
        return {};
    return declared.size;
}
