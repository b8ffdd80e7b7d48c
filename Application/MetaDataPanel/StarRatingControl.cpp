/*
 * Draws five stars and turns clicks, hovering and keys into ratings. setRating is the outside
 * entry and emits only ratingChanged; edit is the user path, ignored while the rating is -1, and
 * also emits ratingEdited when the value actually changes. The hovered star changes only what is
 * painted, never the rating.
 */
#include "StarRatingControl.h"

#include <StarShape.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int StarSide = 18;
constexpr int StarSpacing = 4;
} // namespace

StarRatingControl::StarRatingControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("starRatingControl"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Starts disabled to match the initial rating of -1; setRating enables it once a rating of 0
    // or more arrives.
    setEnabled(false);
}

void StarRatingControl::setRating(int rating)
{
    // Any negative becomes -1 and anything above 5 becomes 5, so setRating(9) stores 5. The
    // enabled state is set before the equality test, so it follows even a repeated value.
    rating = rating < 0 ? -1 : qMin(rating, MaximumRating);
    setEnabled(rating >= 0);
    if (rating == m_rating)
        return;
    m_rating = rating;
    update();
    emit ratingChanged(m_rating);
}

void StarRatingControl::edit(int rating)
{
    if (!hasRating())
        return;
    rating = qBound(0, rating, MaximumRating);
    // Taken before setRating overwrites m_rating; ratingEdited then follows ratingChanged.
    const bool changed = rating != m_rating;
    setRating(rating);
    if (changed)
        emit ratingEdited(rating);
}

QRectF StarRatingControl::starRect(int index) const
{
    // Stars are centred vertically; star i starts at x = 2 + i × 22, so the fifth star spans 90 to
    // 108.
    const int top = (height() - StarSide) / 2;
    return QRectF(2 + index * (StarSide + StarSpacing), top, StarSide, StarSide);
}

int StarRatingControl::starAt(QPoint point) const
{
    for (int index = 0; index < MaximumRating; ++index) {
        // Each hit area grows by half the spacing on each side and by the full spacing above and
        // below, so a point in a gap counts for the nearer star.
        const QRectF rect = starRect(index).adjusted(-StarSpacing / 2.0, -StarSpacing, StarSpacing / 2.0, StarSpacing);
        if (rect.contains(point))
            return index + 1;
    }
    return 0;
}

QSize StarRatingControl::sizeHint() const
{
    return QSize(4 + MaximumRating * StarSide + (MaximumRating - 1) * StarSpacing, StarSide + 8);
}

QSize StarRatingControl::minimumSizeHint() const
{
    return sizeHint();
}

void StarRatingControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor lit = isEnabled() ? QColor(0xf0, 0xb0, 0x20) : palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor outline = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // While the pointer is over a star of an enabled control, the hovered count is previewed in
    // place of the rating; -1 draws as no stars.
    const int shown = m_hoveredStar > 0 && isEnabled() ? m_hoveredStar : qMax(0, m_rating);
    for (int index = 0; index < MaximumRating; ++index) {
        const QPainterPath path = StarShape::path(starRect(index));
        if (index < shown)
            painter.fillPath(path, lit);
        painter.setPen(QPen(index < shown ? lit.darker(130) : outline, 1.0));
        painter.drawPath(path);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void StarRatingControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int star = starAt(event->position().toPoint());
    if (star == 0)
        return;
    // A click on the last lit star takes the stars away.
    edit(star == m_rating ? 0 : star);
}

void StarRatingControl::mouseMoveEvent(QMouseEvent *event)
{
    const int star = starAt(event->position().toPoint());
    if (star != m_hoveredStar) {
        m_hoveredStar = star;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void StarRatingControl::leaveEvent(QEvent *event)
{
    m_hoveredStar = 0;
    update();
    QWidget::leaveEvent(event);
}

void StarRatingControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // With Ctrl or Alt held, a digit matches no case below and goes on to QWidget.
    if (key >= Qt::Key_0 && key <= Qt::Key_5 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        edit(key - Qt::Key_0);
        return;
    }
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        edit(0);
        return;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        // edit clamps, so Left at 0 stays 0 and Right at 5 stays 5; with no rating nothing
        // happens.
        edit(m_rating - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        edit(m_rating + 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
