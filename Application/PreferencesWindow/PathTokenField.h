#pragma once

#include <FilePathToken.h>

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLineEdit;
class TokenChip;

// A naming-template field: the template's tokens as chips followed by room to type. Typed text
// becomes a token when the user presses Return or leaves the field (a text equal to a kind's
// display text becomes that kind); tokens dropped from the palette or another field are
// inserted where they are dropped; Backspace in the empty text removes the last token. A
// template holds at most one counter token: a counter among added tokens is dropped when the
// template already has one.
class PathTokenField : public QFrame
{
    Q_OBJECT
public:
    explicit PathTokenField(QWidget *parent = nullptr);

    QList<FilePathToken> tokens() const { return m_tokens; }
    // Shows `tokens` (from the model) without announcing an edit.
    void setTokens(const QList<FilePathToken> &tokens);

    // The user's edits; each announces tokensEdited when the list changed.
    void addTokens(const QList<FilePathToken> &added, qsizetype index = -1);
    void removeTokenAt(qsizetype index);
    void commitTypedText();
    // Where tokens dropped at `position` (field coordinates) go.
    qsizetype insertionIndexAt(const QPoint &position) const;

    QLineEdit *textEditor() const { return m_editor; }
    QList<TokenChip *> chips() const { return m_chips; }

signals:
    void tokensEdited(const QList<FilePathToken> &tokens);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildChips();
    void edit(const QList<FilePathToken> &tokens);

    QList<FilePathToken> m_tokens;
    QList<TokenChip *> m_chips;
    QHBoxLayout *m_layout = nullptr;
    QLineEdit *m_editor = nullptr;
};
