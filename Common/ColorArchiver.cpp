/*
 * Stores a colour as a small binary record: a magic number, a version and four double RGBA
 * components in QDataStream's layout. It reads the record back only when every part checks out.
 * colorWithArchivedData reports success through the optional ok flag and gives an invalid QColor
 * on any failure.
 */
#include "ColorArchiver.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

namespace {
constexpr quint32 ColorMagic = 0x4B434C52; // "KCLR"
constexpr quint16 ColorVersion = 1;

bool isUnitComponent(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= 1.0;
}
} // namespace

QByteArray ColorArchiver::archivedDataWithColor(const QColor &color)
{
    // Converting to RGB first means a colour given in HSV or another spec is stored by its RGB
    // components.
    const QColor rgb = color.toRgb();
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pinning the stream version and double precision keeps writer and reader on the same byte
    // layout; the reader sets both identically.
    out.setVersion(QDataStream::Qt_6_4);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << ColorMagic << ColorVersion << double(rgb.redF()) << double(rgb.greenF()) << double(rgb.blueF())
        << double(rgb.alphaF());
    return data;
}

QColor ColorArchiver::colorWithArchivedData(const QByteArray &data, bool *ok)
{
    // ok is cleared first, so every early return reports failure.
    if (ok)
        *ok = false;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    quint32 magic = 0;
    quint16 version = 0;
    double red = 0, green = 0, blue = 0, alpha = 0;
    in >> magic >> version >> red >> green >> blue >> alpha;
    // A short record leaves a read error in the status and a wrong magic or version is refused.
    // Bytes left over after alpha also count as failure.
    if (in.status() != QDataStream::Ok || magic != ColorMagic || version != ColorVersion || !in.atEnd())
        return {};
    // Each component must be finite and between 0 and 1, so a record holding 1.5 or NaN is
    // refused.
    if (!isUnitComponent(red) || !isUnitComponent(green) || !isUnitComponent(blue) || !isUnitComponent(alpha))
        return {};
    if (ok)
        *ok = true;
    // The components are narrowed to float for fromRgbF, so the colour read back can differ from
    // the stored doubles in the last bits.
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}
