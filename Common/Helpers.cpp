/*
 * Converts rectangles between Qt's floating-point form and the camera SDK's integer form, and
 * fits, grows and scales rectangles and compares aspect ratios. Each function stands alone and
 * keeps no state.
 */
#include "Helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Clamping in floating
// point before the cast keeps the cast in range, and NaN or infinity gives 0.
EdsInt32 toEdsInt(qreal value)
{
    if (!std::isfinite(value))
        return 0;
    const qreal rounded = std::round(value);
    return EdsInt32(std::clamp(rounded, qreal(std::numeric_limits<EdsInt32>::min()),
                               qreal(std::numeric_limits<EdsInt32>::max())));
}
} // namespace

EdsRect EdsRectFormNSRect(const QRectF &rect)
{
    EdsRect result;
    result.point.x = toEdsInt(rect.x());
    result.point.y = toEdsInt(rect.y());
    result.size.width = toEdsInt(rect.width());
    result.size.height = toEdsInt(rect.height());
    return result;
}

QRectF NSRectFromEdsRect(const EdsRect &rect)
{
    return QRectF(rect.point.x, rect.point.y, rect.size.width, rect.size.height);
}

QRectF InflateRect(const QRectF &rect, qreal dx, qreal dy)
{
    const QPointF centre = rect.center();
    // The width is held at 0 rather than going negative: width 10 with dx -6 gives 0, leaving a
    // point at the old centre.
    const qreal width = std::max<qreal>(0, rect.width() + 2 * dx);
    const qreal height = std::max<qreal>(0, rect.height() + 2 * dy);
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

QRectF InscribedRect(const QSizeF &contentSize, const QRectF &bounds)
{
    if (!(contentSize.width() > 0) || !(contentSize.height() > 0) || !(bounds.width() > 0) || !(bounds.height() > 0))
        return {};
    // The smaller scale makes both sides fit: content 200x100 in a 100x100 box gives min(0.5, 1) =
    // 0.5, so a 100x50 rectangle placed 25 down.
    const qreal scale = std::min(bounds.width() / contentSize.width(), bounds.height() / contentSize.height());
    const qreal width = contentSize.width() * scale;
    const qreal height = contentSize.height() * scale;
    return QRectF(bounds.x() + (bounds.width() - width) / 2, bounds.y() + (bounds.height() - height) / 2, width, height);
}

QRectF ScaleRect(const QRectF &rect, qreal scale)
{
    return QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
}

bool compareWidthAndHeight(const QSizeF &a, const QSizeF &b)
{
    if (!(a.width() > 0) || !(a.height() > 0) || !(b.width() > 0) || !(b.height() > 0))
        return false;
    const qreal ratio = (a.width() / a.height()) / (b.width() / b.height());
    return std::fabs(1 - ratio) <= 0.01;
}
