#include "ImageBrowserCellDelegate.h"

#include "ImageBrowser.h"
#include "ImagesArrayController.h"
#include "ThumbnailLoader.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int Padding = 6;
}

ImageBrowserCellDelegate::ImageBrowserCellDelegate(ImageBrowser *browser)
    : QStyledItemDelegate(browser)
    , m_browser(browser)
{
}

QSize ImageBrowserCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int side = m_browser->thumbnailSide();
    const int text = m_browser->fontMetrics().height();
    return QSize(side + 2 * Padding, side + 3 * Padding + text);
}

void ImageBrowserCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const int side = m_browser->thumbnailSide();
    const QRect cell = option.rect;
    const QRect square(cell.left() + (cell.width() - side) / 2, cell.top() + Padding, side, side);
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

    if (index.data(ImagesArrayController::IsImageRole).toBool()) {
        const QString path = index.data(ImagesArrayController::FilePathRole).toString();
        const QImage thumbnail = m_browser->thumbnailLoader()->thumbnail(path);
        if (!thumbnail.isNull()) {
            // Made at the device's pixel size of the square: drawn pixel for pixel unless it does not fit.
            QSizeF size = QSizeF(thumbnail.size()) / painter->device()->devicePixelRatioF();
            if (size.width() > side || size.height() > side)
                size.scale(QSizeF(square.size()), Qt::KeepAspectRatio);
            const QRectF target(square.left() + (square.width() - size.width()) / 2,
                                square.top() + (square.height() - size.height()) / 2, size.width(), size.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter->drawImage(target, thumbnail);
        } else {
            painter->setPen(QPen(palette.color(QPalette::Mid), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(square).adjusted(side / 8.0, side / 8.0, -side / 8.0, -side / 8.0), 4, 4);
        }
    } else {
        const QStyle::StandardPixmap kind = index.data(ImagesArrayController::IsMovieRole).toBool()
                                                ? QStyle::SP_MediaPlay : QStyle::SP_FileIcon;
        const QIcon icon = m_browser->style()->standardIcon(kind);
        const int iconSide = side / 2;
        icon.paint(painter, QRect(square.center() - QPoint(iconSide / 2, iconSide / 2), QSize(iconSide, iconSide)));
    }

    painter->setPen(palette.color(QPalette::Text));   // on the light selection frame too
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                      m_browser->fontMetrics().elidedText(title, Qt::ElideMiddle, textRect.width()));
    painter->restore();
}
