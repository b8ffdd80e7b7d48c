#include "JpegRowEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <jpeglib.h>
#include <utility>
#include <vector>

namespace {

constexpr int kBandRows = 16; // two rows of 4:2:2 blocks
constexpr int kBlockRows = 8; // pixel rows of one row of blocks (one restart interval)
// A part starts a multiple of eight restart intervals in, so that the markers a part numbers
// from zero continue the numbering of the parts before it.
constexpr int kPartRowMultiple = 8 * kBlockRows;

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

// Rows [first, first + height) as a JPEG file of their own. Kept free of objects with
// destructors, as an encoding error jumps back into it. On success `*jpeg` holds `*size` bytes
// from malloc().
bool encodeBands(int width, int first, int height, int quality, const JpegRowEncoder::RowSource &source, uchar *band,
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
    info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    const int bytesPerLine = width * 4;
    JSAMPROW rows[kBandRows];
    while (info.next_scanline < info.image_height) {
        const int row = int(info.next_scanline);
        const int count = std::min(kBandRows, height - row);
        source(first + row, count, band, bytesPerLine);
        for (int i = 0; i < count; ++i)
            rows[i] = band + i * bytesPerLine;
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// One part of the picture, as a file of its own; empty when the encoder fails.
QByteArray encodePart(int width, int first, int height, int quality, const JpegRowEncoder::RowSource &source)
{
    std::vector<uchar> band(size_t(width) * 4 * kBandRows);
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    QByteArray bytes;
    if (encodeBands(width, first, height, quality, source, band.data(), &jpeg, &size) && jpeg)
        bytes = QByteArray(reinterpret_cast<const char *>(jpeg), qsizetype(size));
    std::free(jpeg);
    return bytes;
}

// Where the marker segment `marker` starts and where the one after it starts, walking the
// segments of the file's header; {-1, -1} when the header ends (at the scan) before it.
std::pair<qsizetype, qsizetype> findSegment(const QByteArray &jpeg, uchar marker)
{
    qsizetype at = 2; // after the start of image
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const qsizetype next = at + 2 + (qsizetype(uchar(jpeg[at + 2])) << 8 | uchar(jpeg[at + 3]));
        if (uchar(jpeg[at + 1]) == marker)
            return {at, next};
        if (uchar(jpeg[at + 1]) == 0xDA)
            break;
        at = next;
    }
    return {-1, -1};
}

bool endsWithEndOfImage(const QByteArray &jpeg)
{
    return jpeg.endsWith("\xFF\xD9");
}

// The parts joined into one file: the first part's header with the whole picture's height, then
// every part's compressed rows, a restart marker between two parts.
QByteArray joinParts(const std::vector<QByteArray> &parts, int height)
{
    const auto [frame, frameEnd] = findSegment(parts.front(), 0xC0);
    if (frame < 0 || frameEnd - frame < 9)
        return QByteArray();
    QByteArray file = parts.front();
    file[frame + 5] = char(height >> 8);
    file[frame + 6] = char(height & 0xFF);
    for (size_t p = 1; p < parts.size(); ++p) {
        const auto [scan, scanEnd] = findSegment(parts[p], 0xDA);
        if (scan < 0 || !endsWithEndOfImage(parts[p]) || !endsWithEndOfImage(file))
            return QByteArray();
        file.chop(2);
        file.append(char(0xFF)).append(char(0xD7)); // the eighth marker: parts start on multiples of eight
        file.append(parts[p].constData() + scanEnd, parts[p].size() - scanEnd);
    }
    return file;
}

} // namespace

QByteArray JpegRowEncoder::encode(int width, int height, int quality, const RowSource &source, int parts)
{
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION || !source)
        return QByteArray();
    const int units = (height + kPartRowMultiple - 1) / kPartRowMultiple;
    parts = std::clamp(parts, 1, units);
    std::vector<int> starts;
    for (int p = 0; p <= parts; ++p)
        starts.push_back(std::min(height, p * units / parts * kPartRowMultiple));
    std::vector<QByteArray> encoded(static_cast<size_t>(parts));
    const auto encodeAt = [&](size_t p) {
        encoded[p] = encodePart(width, starts[p], starts[p + 1] - starts[p], quality, source);
    };
    std::vector<std::future<void>> encoding;
    for (size_t p = 1; p < size_t(parts); ++p)
        encoding.push_back(std::async(std::launch::async, encodeAt, p));
    encodeAt(0);
    for (auto &part : encoding)
        part.get();
    if (std::any_of(encoded.begin(), encoded.end(), [](const QByteArray &part) { return part.isEmpty(); }))
        return QByteArray();
    return parts == 1 ? encoded.front() : joinParts(encoded, height);
}
