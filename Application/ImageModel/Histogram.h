#pragma once

#include <QMetaType>
#include <array>
#include <atomic>
#include <memory>

class QImage;

// The histogram of a picture: for each of the four channels of an 8-bit pixel (alpha, red,
// green, blue) and for its luminance, how many pixels have each value 0 to 255. Luminance is
// weighed from the stored values with the sRGB primaries' weights (0.2126, 0.7152, 0.0722), as
// a photographer's histogram shows brightness. Immutable; copies share the tables.
class Histogram
{
public:
    using Table = std::array<quint32, 256>;
    enum Channel { Alpha = 0, Red = 1, Green = 2, Blue = 3, Luminance = 4 };

    Histogram() = default;
    static Histogram histogramWithDataForAlpha(const Table &alpha, const Table &red, const Table &green, const Table &blue,
                                               const Table &luminance = {});
    // Counts the pixels of a 32-bit picture (RGB32 or ARGB32); a null histogram for any other picture.
    // `cancelled`, when given, stops the count early (the result is then null).
    static Histogram fromImage(const QImage &image, const std::atomic<bool> *cancelled = nullptr);
    // The luminance bin of a pixel's red, green and blue values.
    static int luminance(int red, int green, int blue) { return (54 * red + 183 * green + 19 * blue + 128) >> 8; }

    bool isNull() const { return !m_tables; }
    const Table &alpha() const { return dataForChannel(Alpha); }
    const Table &red() const { return dataForChannel(Red); }
    const Table &green() const { return dataForChannel(Green); }
    const Table &blue() const { return dataForChannel(Blue); }
    const Table &luminance() const { return dataForChannel(Luminance); }
    // The table of channel 0 (alpha) to 4 (luminance); an empty table for a null histogram.
    const Table &dataForChannel(int channel) const;

    bool operator==(const Histogram &other) const;

private:
    std::shared_ptr<const std::array<Table, 5>> m_tables;
};

Q_DECLARE_METATYPE(Histogram)
