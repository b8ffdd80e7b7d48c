#include "Histogram.h"

#include <QImage>

Histogram Histogram::histogramWithDataForAlpha(const Table &alpha, const Table &red, const Table &green, const Table &blue)
{
    Histogram histogram;
    histogram.m_tables = std::make_shared<const std::array<Table, 4>>(std::array<Table, 4>{alpha, red, green, blue});
    return histogram;
}

Histogram Histogram::fromImage(const QImage &image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return {};
    // A 32-bit pixel is 0xAARRGGBB in every accepted format, whatever the byte order in memory.
    Table alpha{}, red{}, green{}, blue{};
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixel = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        const quint32 *end = pixel + image.width();
        for (; pixel != end; ++pixel) {
            const quint32 value = *pixel;
            ++alpha[value >> 24];
            ++red[(value >> 16) & 0xFF];
            ++green[(value >> 8) & 0xFF];
            ++blue[value & 0xFF];
        }
    }
    return histogramWithDataForAlpha(alpha, red, green, blue);
}

const Histogram::Table &Histogram::dataForChannel(int channel) const
{
    static const Table empty{};
    if (!m_tables || channel < Alpha || channel > Blue)
        return empty;
    return (*m_tables)[size_t(channel)];
}

bool Histogram::operator==(const Histogram &other) const
{
    if (m_tables == other.m_tables)
        return true;
    return m_tables && other.m_tables && *m_tables == *other.m_tables;
}
