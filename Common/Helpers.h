#pragma once

#include "EDSDK.h"

#include <QRectF>
#include <QSizeF>

// Geometry helpers shared by the live view, the preview and the focus-point overlay.

// The camera's integer rectangle for a view rectangle: each component rounded to the nearest
// whole number; components that are not finite or do not fit 32 bits become 0 or the limit.
EdsRect EdsRectFormNSRect(const QRectF &rect);
QRectF NSRectFromEdsRect(const EdsRect &rect);

// `rect` grown by `dx` on the left and right and by `dy` at the top and bottom (shrunk for
// negative values). A rectangle shrunk past nothing collapses to an empty one at its centre.
QRectF InflateRect(const QRectF &rect, qreal dx, qreal dy);

// The largest rectangle of `contentSize`'s aspect ratio that fits in `bounds`, centred in it.
// Empty when either size is empty.
QRectF InscribedRect(const QSizeF &contentSize, const QRectF &bounds);

// Every component (origin and size) multiplied by `scale`.
QRectF ScaleRect(const QRectF &rect, qreal scale);

// True when the aspect ratios of the two sizes differ by at most 1 %:
// |1 - (a.w / a.h) / (b.w / b.h)| <= 0.01. False when either size is empty.
bool compareWidthAndHeight(const QSizeF &a, const QSizeF &b);
