/*
 * m_tokens holds the template, and m_chips mirrors it with one chip per token, laid out before the
 * line editor. Typing, drops and Backspace all pass through edit, which rebuilds the chips and
 * emits tokensEdited only when the list actually changed. setTokens shows model values without
 * emitting anything. The adding rules come from PathTokenEditingRules.
 */
#include "PathTokenField.h"

#include "PathTokenMimeData.h"
#include "TokenChip.h"

#include <PathTokenEditingRules.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

PathTokenField::PathTokenField(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 3, 4, 3);
    m_layout->setSpacing(2);
    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setMinimumWidth(40);
    // The filter lets eventFilter see Backspace before the line editor handles it.
    m_editor->installEventFilter(this);
    m_layout->addWidget(m_editor, 1);
    connect(m_editor, &QLineEdit::editingFinished, this, &PathTokenField::commitTypedText);
    // Focus given to the frame goes to the line editor, so tabbing into the field lands where
    // typing happens.
    setFocusProxy(m_editor);
}

void PathTokenField::setTokens(const QList<FilePathToken> &tokens)
{
    // The chip-count test makes an equal list still rebuild when the chips are out of step with
    // the tokens.
    if (tokens == m_tokens && m_chips.size() == tokens.size())
        return;
    m_tokens = tokens;
    rebuildChips();
}

void PathTokenField::addTokens(const QList<FilePathToken> &added, qsizetype index)
{
    // The rules return the whole new list, so edit can compare it with the old one; a counter
    // rejected by the rules leaves the list unchanged, and nothing is emitted.
    edit(PathTokenEditingRules::tokensByAdding(m_tokens, added, index));
}

void PathTokenField::removeTokenAt(qsizetype index)
{
    // Out-of-range indexes are ignored without emitting anything.
    if (index < 0 || index >= m_tokens.size())
        return;
    QList<FilePathToken> tokens = m_tokens;
    tokens.removeAt(index);
    edit(tokens);
}

void PathTokenField::commitTypedText()
{
    const QString text = m_editor->text();
    // Empty text adds no token, so leaving an empty field is not an edit.
    if (text.isEmpty())
        return;
    m_editor->clear();
    addTokens({FilePathToken(text)});
}

qsizetype PathTokenField::insertionIndexAt(const QPoint &position) const
{
    // Counts the chips whose centre lies left of the point. With chip centres at x 30, 80 and 130,
    // a drop at x 100 passes 30 and 80 and stops at 130, giving index 2.
    qsizetype index = 0;
    for (const TokenChip *chip : m_chips) {
        if (position.x() < chip->geometry().center().x())
            break;
        ++index;
    }
    return index;
}

void PathTokenField::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting on both enter and move keeps the drop allowed while the drag crosses the field.
    if (PathTokenMimeData::canDecode(event->mimeData()))
        event->acceptProposedAction();
}

void PathTokenField::dragMoveEvent(QDragMoveEvent *event)
{
    if (PathTokenMimeData::canDecode(event->mimeData()))
        event->acceptProposedAction();
}

void PathTokenField::dropEvent(QDropEvent *event)
{
    const QList<FilePathToken> dropped = PathTokenMimeData::tokensFromMimeData(event->mimeData());
    // A drop carrying no tokens is left unaccepted.
    if (dropped.isEmpty())
        return;
    addTokens(dropped, insertionIndexAt(event->position().toPoint()));
    event->acceptProposedAction();
}

bool PathTokenField::eventFilter(QObject *watched, QEvent *event)
{
    // Only an empty editor triggers this, so Backspace still deletes typed characters normally.
    if (watched == m_editor && event->type() == QEvent::KeyPress && m_editor->text().isEmpty()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace && !m_tokens.isEmpty()) {
            removeTokenAt(m_tokens.size() - 1);
            // Returning true consumes the key, so the editor never sees it.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PathTokenField::edit(const QList<FilePathToken> &tokens)
{
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    rebuildChips();
    emit tokensEdited(m_tokens);
}

void PathTokenField::rebuildChips()
{
    // All chips are deleted and recreated from m_tokens. Index i places each chip before the line
    // editor, which stays last.
    qDeleteAll(m_chips);
    m_chips.clear();
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        auto *chip = new TokenChip(m_tokens.at(i), this);
        m_layout->insertWidget(int(i), chip);
        m_chips.append(chip);
    }
}
