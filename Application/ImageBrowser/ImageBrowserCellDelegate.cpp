/*
 * Draws each grid cell and reports its size, both taken from the browser's thumbnail side and
 * font. A cell is a square of that side, centred horizontally Padding below the cell's top, over
 * one line of elided title. Pictures and movies take their thumbnail from the browser's loader. A
 * picture still without one gets an outlined placeholder; a movie without one gets a standard
 * icon, as any other file does. The kind badge, and for pictures the rating strip, are drawn over
 * the picture's area.
 */
#include "ImageBrowserCellDelegate.h"

#include "ImageBrowser.h"
#include "ImagesArrayController.h"
#include "ThumbnailLoader.h"

#include <StarShape.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int Padding = 6;
constexpr int MaximumRating = 5;

// The file's kind in a small dark label at the top left of `area`.
void paintKindBadge(QPainter *painter, const QRectF &area, const QString &kind, const QFont &cellFont)
{
    if (kind.isEmpty())
        return;
    QFont font = cellFont;
    // The badge font is three quarters of the cell's font with a 6-point floor; a font sized in
    // pixels reports -1 points and so gets 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.75));
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // The badge hugs the text: its advance plus 4 px on each side, and its height plus 2.
    const QRectF badge(area.left() + 3, area.top() + 3, metrics.horizontalAdvance(kind) + 8, metrics.height() + 2);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 170));
    painter->drawRoundedRect(badge, 3, 3);
    painter->setFont(font);
    painter->setPen(QColor(240, 240, 240));
    painter->drawText(badge, Qt::AlignCenter, kind);
    painter->restore();
}

// As many gold stars as the rating, on a dark strip at the bottom right of `area`.
void paintRating(QPainter *painter, const QRectF &area, int rating)
{
    rating = std::min(rating, MaximumRating);
    if (rating <= 0)
        return;
    // Stars scale with the area, between 7 and 14 px: a width of 160 gives 13.3 px stars and 2.7
    // px gaps, so three stars need a strip 50.7 px wide.
    const double star = std::clamp(area.width() / 12.0, 7.0, 14.0);
    const double gap = star / 5.0;
    const QRectF strip(area.right() - 3 - rating * (star + gap) - gap, area.bottom() - 3 - star - 2 * gap,
                       rating * (star + gap) + gap, star + 2 * gap);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 150));
    painter->drawRoundedRect(strip, 3, 3);
    const QColor gold(0xf0, 0xb0, 0x20);
    for (int index = 0; index < rating; ++index)
        painter->fillPath(StarShape::path(QRectF(strip.left() + gap + index * (star + gap), strip.top() + gap, star, star)), gold);
}
} // namespace

ImageBrowserCellDelegate::ImageBrowserCellDelegate(ImageBrowser *browser)
    : QStyledItemDelegate(browser)
    , m_browser(browser)
{
}

QSize ImageBrowserCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int side = m_browser->thumbnailSide();
    const int text = m_browser->fontMetrics().height();
    // With side 160, Padding 6 and a 16 px text line, the cell is 172 by 194: padding on both
    // sides, and above the square, between square and text, and below the text.
    return QSize(side + 2 * Padding, side + 3 * Padding + text);
}

void ImageBrowserCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const int side = m_browser->thumbnailSide();
    const QRect cell = option.rect;
    const QRect square(cell.left() + (cell.width() - side) / 2, cell.top() + Padding, side, side);
    // The title takes what is left of the cell, starting one Padding below the square.
    const QRect textRect(cell.left() + 2, square.bottom() + Padding, cell.width() - 4,
                         cell.bottom() - square.bottom() - Padding);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (selected) {
        QColor frame = palette.color(QPalette::Highlight);
        frame.setAlpha(110);
        painter->setPen(Qt::NoPen);
        painter->setBrush(frame);
        painter->drawRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 6, 6);
    }

    const QString kind = index.data(ImagesArrayController::KindRole).toString();
    const bool isImage = index.data(ImagesArrayController::IsImageRole).toBool();
    const bool isMovie = index.data(ImagesArrayController::IsMovieRole).toBool();
    const QString path = index.data(ImagesArrayController::FilePathRole).toString();
    // Only pictures and movies ask the loader; painting a cell is what requests its thumbnail.
    const QImage thumbnail = isImage || isMovie ? m_browser->thumbnailLoader()->thumbnail(path) : QImage();
    if (isImage || (isMovie && !thumbnail.isNull())) {
        QRectF picture(square);
        if (!thumbnail.isNull()) {
            // Made at the device's pixel size of the square: drawn pixel for pixel unless it does not fit.
            QSizeF size = QSizeF(thumbnail.size()) / painter->device()->devicePixelRatioF();
            if (size.width() > side || size.height() > side)
                size.scale(QSizeF(square.size()), Qt::KeepAspectRatio);
            picture = QRectF(square.left() + (square.width() - size.width()) / 2,
                             square.top() + (square.height() - size.height()) / 2, size.width(), size.height());
            // Smoothing is off because the image is normally drawn at its own pixel size.
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter->drawImage(picture, thumbnail);
        } else {
            // The placeholder is inset by an eighth of the side: 20 px for 160, which leaves a 120
            // px frame.
            picture = QRectF(square).adjusted(side / 8.0, side / 8.0, -side / 8.0, -side / 8.0);
            painter->setPen(QPen(palette.color(QPalette::Mid), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(picture, 4, 4);
        }
        // The badge sits on the picture's own corner, which for a wide thumbnail lies below the
        // square's top.
        paintKindBadge(painter, picture, kind, option.font);
        if (isImage)
            paintRating(painter, picture, m_browser->shownRating(path).value_or(0));
    } else {
        const QStyle::StandardPixmap icon = isMovie ? QStyle::SP_MediaPlay : QStyle::SP_FileIcon;
        const int iconSide = side / 2;
        m_browser->style()->standardIcon(icon).paint(
            painter, QRect(square.center() - QPoint(iconSide / 2, iconSide / 2), QSize(iconSide, iconSide)));
        paintKindBadge(painter, QRectF(square), kind, option.font);
    }

    painter->setPen(palette.color(QPalette::Text));   // on the light selection frame too
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                      m_browser->fontMetrics().elidedText(title, Qt::ElideMiddle, textRect.width()));
    painter->restore();
}
