/*
 * Formats the colour under the pointer in one of three forms. itemsForColorAndSpace turns a colour
 * into three label, value and unit items. rebuildText renders them as rich text with bold labels,
 * separated by two non-breaking spaces. stringForColorAndSpace joins the same items as plain text.
 * Either setter rebuilds the text at once.
 */
#include "HotSpotColorLabel.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace {
double linearFromSrgb(double v)
{
    // The sRGB decoding curve: linear below 0.04045, a 2.4 power above it.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double labCurve(double t)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // Values at or below epsilon follow the straight segment instead of the cube root, which keeps
    // very dark colours finite and continuous.
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116;
}

int truncated(double value)
{
    // A non-finite value becomes 0 instead of being converted to int; others are truncated toward
    // zero, so -3.7 reads -3.
    return std::isfinite(value) ? int(std::trunc(value)) : 0;
}
} // namespace

HotSpotColorLabel::HotSpotColorLabel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::RichText);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
}

void HotSpotColorLabel::setColor(const QColor &color)
{
    m_color = color;
    rebuildText();
}

void HotSpotColorLabel::setColorSpace(int mode)
{
    m_colorSpace = mode;
    rebuildText();
}

void HotSpotColorLabel::labFromRgb(double r, double g, double b, double *l, double *a, double *bb)
{
    // sRGB (D65) to XYZ, then to L*a*b* against the D65 white.
    const double lr = linearFromSrgb(r), lg = linearFromSrgb(g), lb = linearFromSrgb(b);
    const double x = 0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb;
    const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
    const double z = 0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb;
    // Dividing by the white point maps white to 1 on each axis. Example: r = g = b = 1 gives x
    // 0.95047, y 1.0 and z 1.08883, so fx = fy = fz = 1 and the result is L 100, a 0, b 0.
    const double fx = labCurve(x / 0.95047), fy = labCurve(y / 1.0), fz = labCurve(z / 1.08883);
    *l = 116 * fy - 16;
    *a = std::clamp(500 * (fx - fy), -127.0, 127.0);
    *bb = std::clamp(200 * (fy - fz), -127.0, 127.0);
}

QList<HotSpotColorLabel::Item> HotSpotColorLabel::itemsForColorAndSpace(const QColor &color, int mode)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    switch (mode) {
    case HSCM_RGB:
        // Example: a red of 0.5 gives 127.5, which reads 127.
        return {{QStringLiteral("R: "), truncated(rgb.redF() * 255), {}},
                {QStringLiteral("G: "), truncated(rgb.greenF() * 255), {}},
                {QStringLiteral("B: "), truncated(rgb.blueF() * 255), {}}};
    case HSCM_HSB: {
        const QColor hsv = rgb.toHsv();
        // Grey has no hue; it reads as 0.
        const double hue = std::max(0.0, double(hsv.hsvHueF()));
        return {{QStringLiteral("H: "), truncated(hue * 360), QStringLiteral("°")},
                {QStringLiteral("S: "), truncated(hsv.hsvSaturationF() * 100), QStringLiteral("%")},
                {QStringLiteral("B: "), truncated(hsv.valueF() * 100), QStringLiteral("%")}};
    }
    case HSCM_Lab: {
        double l = 0, a = 0, b = 0;
        labFromRgb(rgb.redF(), rgb.greenF(), rgb.blueF(), &l, &a, &b);
        return {{QStringLiteral("L: "), truncated(l), {}},
                {QStringLiteral("a: "), truncated(a), {}},
                {QStringLiteral("b: "), truncated(b), {}}};
    }
    default:
        return {};
    }
}

QString HotSpotColorLabel::stringForColorAndSpace(const QColor &color, int mode)
{
    QStringList parts;
    for (const Item &item : itemsForColorAndSpace(color, mode))
        parts.append(item.label + QString::number(item.value) + item.unit);
    return parts.join(QStringLiteral("  "));
}

void HotSpotColorLabel::rebuildText()
{
    QStringList parts;
    for (const Item &item : itemsForColorAndSpace(m_color, m_colorSpace))
        parts.append(QStringLiteral("<b>%1</b>%2%3").arg(item.label.toHtmlEscaped()).arg(item.value).arg(item.unit));
    setText(parts.join(QStringLiteral("&nbsp;&nbsp;")));
}
