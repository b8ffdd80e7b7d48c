#include "JpegRowEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr int kBandRows = 16; // two rows of 4:2:2 blocks

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void failEncoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

// Kept free of objects with destructors, as an encoding error jumps back into it. On success
// `*jpeg` holds `*size` bytes from malloc().
bool encodeBands(int width, int height, int quality, const JpegRowEncoder::RowSource &source, uchar *band,
                 unsigned char **jpeg, unsigned long *size)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failEncoding;
    errors.base.output_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        *jpeg = nullptr; // may have been freed on the way; a lost buffer beats a double free
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, jpeg, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX; // the bytes of QImage::Format_RGB32 in memory
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_IFAST;
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    const int bytesPerLine = width * 4;
    JSAMPROW rows[kBandRows];
    while (info.next_scanline < info.image_height) {
        const int first = int(info.next_scanline);
        const int count = std::min(kBandRows, height - first);
        source(first, count, band, bytesPerLine);
        for (int i = 0; i < count; ++i)
            rows[i] = band + i * bytesPerLine;
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray JpegRowEncoder::encode(int width, int height, int quality, const RowSource &source)
{
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION || !source)
        return QByteArray();
    std::vector<uchar> band(size_t(width) * 4 * kBandRows);
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    QByteArray bytes;
    if (encodeBands(width, height, quality, source, band.data(), &jpeg, &size) && jpeg)
        bytes = QByteArray(reinterpret_cast<const char *>(jpeg), qsizetype(size));
    std::free(jpeg);
    return bytes;
}
