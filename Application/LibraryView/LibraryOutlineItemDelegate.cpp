/*
 * Paints the outline's two columns by hand and routes renaming so that a typed name is offered to
 * the rename handler only once. paint picks the title or count painter by column, and sizeHint
 * uses the same geometry so rows fit what is drawn. createEditor records the edited row. Both
 * Return (seen in eventFilter) and the view's own commit (setModelData) go through proposeName.
 * Once the handler ends editing, proposeName marks the line edit with a dynamic property, so a
 * later commit of the same editor does not propose the name again.
 */
#include "LibraryOutlineItemDelegate.h"

#include "LibraryOutlineModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int ImageSize = 16;
constexpr int ImageGap = 3;
constexpr int TextInset = 2;
constexpr int BadgePadding = 6;
// Dynamic property set on a line edit once its name has ended editing; it lives and dies with that
// editor.
const char DoneProperty[] = "korvelleRenameDone";

const QColor SelectedTextColor(Qt::white);
const QColor BadgeTopColor(222, 222, 222);
const QColor BadgeBottomColor(178, 178, 178);
const QColor BadgeOutlineColor(150, 150, 150);
const QColor BadgeTextColor(64, 64, 64);
} // namespace

LibraryOutlineItemDelegate::LibraryOutlineItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void LibraryOutlineItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (index.column() == LibraryOutlineModel::CountColumn)
        paintCount(painter, option, index);
    else
        paintTitle(painter, option, index);
}

void LibraryOutlineItemDelegate::paintTitle(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    QRect area = opt.rect.adjusted(TextInset, 0, -TextInset, 0);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        // The image is centred vertically: in a 20-pixel row its top is 2 pixels down.
        const QRect imageRect(area.left(), area.top() + (area.height() - ImageSize) / 2, ImageSize, ImageSize);
        icon.paint(painter, imageRect);
        // right() is the image's last pixel, so the text starts ImageGap pixels past it. With
        // area.left() at 2, the image covers 2 to 17 and the text starts at 21.
        area.setLeft(imageRect.right() + 1 + ImageGap);
    }
    painter->setFont(opt.font);
    QColor color = opt.palette.color(QPalette::Text);
    // A colour from the model (the group rows') overrides the palette's, and the selection's white
    // overrides both.
    if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid())
        color = foreground.value<QColor>();
    if (opt.state & QStyle::State_Selected)
        color = SelectedTextColor;
    painter->setPen(color);
    // Middle elision keeps both the start and the end of a long title visible.
    const QString text = opt.fontMetrics.elidedText(opt.text, Qt::ElideMiddle, area.width());
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}

void LibraryOutlineItemDelegate::paintCount(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // An empty count draws no badge at all.
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(opt.font);
    const int textHeight = metrics.height();
    const int width = metrics.horizontalAdvance(text) + 2 * BadgePadding;
    // The +1 is needed because right() is the cell's last pixel; with it, the badge ends TextInset
    // pixels inside the cell's right edge. The vertical offset uses real division so odd leftovers
    // centre exactly.
    const QRectF badge(opt.rect.right() - TextInset - width + 1, opt.rect.top() + (opt.rect.height() - textHeight) / 2.0,
                       width, textHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0.0, BadgeTopColor);
    fill.setColorAt(1.0, BadgeBottomColor);
    QPainterPath path;
    // Shrinking by half a pixel puts the one-pixel antialiased outline on pixel centres, so it
    // stays inside the badge. A radius of half the height makes the ends fully round.
    path.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), textHeight / 2.0, textHeight / 2.0);
    painter->fillPath(path, fill);
    painter->setPen(BadgeOutlineColor);
    painter->drawPath(path);
    painter->setFont(opt.font);
    painter->setPen(BadgeTextColor);
    painter->drawText(badge, Qt::AlignCenter, text);
    painter->restore();
}

QSize LibraryOutlineItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrics(opt.font);
    // The row fits the taller of the image and the text, plus 4 pixels: a 14-pixel font gives
    // max(16, 14) + 4 = 20.
    const int height = std::max(ImageSize, metrics.height()) + 4;
    if (index.column() == LibraryOutlineModel::CountColumn)
        return {metrics.horizontalAdvance(index.data().toString()) + 2 * BadgePadding + 2 * TextInset, height};
    int width = metrics.horizontalAdvance(opt.text) + 2 * TextInset;
    // The image's width is added only when the model supplies an image, which is the same test
    // paint uses.
    if (!index.data(Qt::DecorationRole).value<QIcon>().isNull())
        width += ImageSize + ImageGap;
    return {width, height};
}

QWidget *LibraryOutlineItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The editor takes the row's font from the model (the small font, bold for group rows), so
        // the typed text matches the cell.
        line->setFont(index.data(Qt::FontRole).value<QFont>());
        // The outline is transparent; the field is not, so the old title does not show through.
        const QPalette application = QApplication::palette(line);
        QPalette colours = line->palette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
            colours.setColor(role, application.color(role));
        line->setPalette(colours);
        line->setAutoFillBackground(true);
    }
    // Mutable because createEditor is const. As a persistent index it follows the row if rows move
    // while editing, and it turns invalid if the row goes, which makes proposeName end editing
    // without calling the handler.
    m_editedIndex = index;
    return editor;
}

void LibraryOutlineItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    // The view commits when editing ends some other way than Return (another row chosen, the
    // focus gone elsewhere): the name is proposed then, once.
    proposeName(editor);
}

LibraryOutlineItemDelegate::RenameOutcome LibraryOutlineItemDelegate::proposeName(QWidget *editor) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Ends without asking the handler when the editor is not a line edit, the name was already
    // accepted, the row is gone, or no handler is set.
    if (!line || line->property(DoneProperty).toBool() || !m_editedIndex.isValid() || !m_renameHandler)
        return RenameOutcome::EndEditing;
    const RenameOutcome outcome = m_renameHandler(m_editedIndex, line->text());
    // On KeepEditing the mark stays unset, so the next Return or commit proposes the typed text
    // again.
    if (outcome == RenameOutcome::EndEditing)
        line->setProperty(DoneProperty, true);
    return outcome;
}

bool LibraryOutlineItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A refused name keeps the editor open with the typed text.
            if (proposeName(editor) == RenameOutcome::EndEditing)
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Return is always consumed, so the base filter cannot commit and close the editor on
            // its own after a refused name.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // An alert about the name (or any other modal window or popup) takes the focus while
        // editing goes on.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
