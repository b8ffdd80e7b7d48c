/*
 * Builds histograms by counting each 32-bit pixel's alpha, red, green, blue and luminance values
 * into five 256-entry tables. The tables are then frozen in one shared const array, so copies
 * share storage. dataForChannel reads from that array, and equality compares the pointers first,
 * then the contents.
 */
#include "Histogram.h"

#include <QImage>

Histogram Histogram::histogramWithDataForAlpha(const Table &alpha, const Table &red, const Table &green, const Table &blue,
                                               const Table &luminance)
{
    Histogram histogram;
    histogram.m_tables = std::make_shared<const std::array<Table, 5>>(std::array<Table, 5>{alpha, red, green, blue, luminance});
    return histogram;
}

Histogram Histogram::fromImage(const QImage &image, const std::atomic<bool> *cancelled)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return {};
    // A 32-bit pixel is 0xAARRGGBB in every accepted format, whatever the byte order in memory.
    Table alpha{}, red{}, green{}, blue{}, luminance{};
    for (int y = 0; y < image.height(); ++y) {
        // Cancellation is checked once per row, so a cancel takes effect within one scanline and
        // the partial counts are dropped.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return {};
        const auto *pixel = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const quint32 *end = pixel + image.width();
        for (; pixel != end; ++pixel) {
            const quint32 value = *pixel;
            const int r = int((value >> 16) & 0xFF), g = int((value >> 8) & 0xFF), b = int(value & 0xFF);
            ++alpha[value >> 24];
            ++red[size_t(r)];
            ++green[size_t(g)];
            ++blue[size_t(b)];
            // The weights sum to 256, so the bin never exceeds 255: white gives (256·255+128)>>8 =
            // 255.
            ++luminance[size_t(Histogram::luminance(r, g, b))];
        }
    }
    return histogramWithDataForAlpha(alpha, red, green, blue, luminance);
}

const Histogram::Table &Histogram::dataForChannel(int channel) const
{
    // A static zero table lets a null histogram or an out-of-range channel still return a valid
    // reference.
    static const Table empty{};
    if (!m_tables || channel < Alpha || channel > Luminance)
        return empty;
    return (*m_tables)[size_t(channel)];
}

bool Histogram::operator==(const Histogram &other) const
{
    if (m_tables == other.m_tables)
        return true;
    return m_tables && other.m_tables && *m_tables == *other.m_tables;
}
