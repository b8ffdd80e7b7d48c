/*
 * Sizes, paints and drags one template token. Rounded-style tokens get a padded,
 * highlight-coloured pill; other tokens get plain text. A press records where the mouse went down,
 * and a left-button move on a draggable chip that goes past the platform's drag distance starts a
 * copy drag carrying only this token.
 */
#include "TokenChip.h"

#include "PathTokenMimeData.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int HorizontalPadding = 7;
constexpr int VerticalPadding = 2;
} // namespace

TokenChip::TokenChip(const FilePathToken &token, QWidget *parent)
    : QWidget(parent)
    , m_token(token)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(token.fieldText());
}

QSize TokenChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Only rounded chips get horizontal padding; both styles get the vertical padding.
    const int padding = isRounded() ? HorizontalPadding : 0;
    return {metrics.horizontalAdvance(m_token.fieldText()) + 2 * padding + 1, metrics.height() + 2 * VerticalPadding};
}

void TokenChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased one-pixel outline lands on whole pixels inside the
    // widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isRounded()) {
        const QColor fill = palette().color(QPalette::Highlight);
        painter.setPen(fill.darker(130));
        painter.setBrush(fill);
        // A radius of half the height gives the pill fully round ends.
        const qreal radius = area.height() / 2;
        painter.drawRoundedRect(area, radius, radius);
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette().color(QPalette::Text));
    }
    painter.drawText(rect(), Qt::AlignCenter, m_token.fieldText());
}

void TokenChip::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TokenChip::mouseMoveEvent(QMouseEvent *event)
{
    // The event goes to QWidget as usual unless the chip is draggable, the left button is held and
    // the mouse has moved at least startDragDistance from the press.
    if (!m_draggable || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return QWidget::mouseMoveEvent(event);
    auto *drag = new QDrag(this);
    drag->setMimeData(PathTokenMimeData::mimeDataWithTokens({m_token}));
    drag->setPixmap(grab());
    // Using the press point as the hot spot keeps the grabbed picture under the cursor where the
    // chip was taken.
    drag->setHotSpot(m_pressPosition);
    drag->exec(Qt::CopyAction);
}
