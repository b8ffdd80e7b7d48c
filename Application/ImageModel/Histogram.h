#pragma once

#include <QMetaType>
#include <array>
#include <memory>

class QImage;

// The histogram of a picture: for each of the four channels of an 8-bit pixel (alpha, red,
// green, blue), how many pixels have each value 0 to 255. Immutable; copies share the tables.
class Histogram
{
public:
    using Table = std::array<quint32, 256>;
    enum Channel { Alpha = 0, Red = 1, Green = 2, Blue = 3 };

    Histogram() = default;
    static Histogram histogramWithDataForAlpha(const Table &alpha, const Table &red, const Table &green, const Table &blue);
    // Counts the pixels of a 32-bit picture (RGB32 or ARGB32); a null histogram for any other picture.
    static Histogram fromImage(const QImage &image);

    bool isNull() const { return !m_tables; }
    const Table &alpha() const { return dataForChannel(Alpha); }
    const Table &red() const { return dataForChannel(Red); }
    const Table &green() const { return dataForChannel(Green); }
    const Table &blue() const { return dataForChannel(Blue); }
    // The table of channel 0 (alpha) to 3 (blue); an empty table for a null histogram.
    const Table &dataForChannel(int channel) const;

    bool operator==(const Histogram &other) const;

private:
    std::shared_ptr<const std::array<Table, 4>> m_tables;
};

Q_DECLARE_METATYPE(Histogram)
