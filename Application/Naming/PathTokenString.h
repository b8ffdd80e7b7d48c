#pragma once

#include "FilePathToken.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class PathTokenStringDelegateProtocol;

// The placeholder that a rendered template carries in place of the counter until a counter
// value is chosen.
extern const QString PathTokenStringCounterTemplateString;

// A naming template: an ordered list of tokens, rendered with the local clock.
//
// Stored form (archivedData), big-endian, QDataStream Qt_6_4:
//   quint32 magic 0x4B505453 ("KPTS"), quint16 version 1,
//   key "tokens", quint32 token count, then per token: key "fieldText" and the token's text.
// A key or text is a quint32 byte length followed by that many UTF-8 bytes. Anything else
// (wrong magic or version, a wrong key, a length past the end, invalid UTF-8, trailing bytes)
// is rejected as a whole. On loading each token is rebuilt from its text, so a text equal to a
// display text of the current localisation comes back as that kind.
class PathTokenString : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<FilePathToken> tokens READ tokens WRITE setTokens NOTIFY tokensChanged)
    Q_PROPERTY(QString stringValue READ stringValue)
public:
    explicit PathTokenString(QObject *parent = nullptr);
    // initWithTokensArray
    explicit PathTokenString(const QList<FilePathToken> &tokens, QObject *parent = nullptr);

    // Literal "IMG_" followed by a counter token.
    static QList<FilePathToken> defaultFileNameTokens();
    // Literal "Folder_" followed by a date token.
    static QList<FilePathToken> defaultFolderNameTokens();

    QList<FilePathToken> tokens() const { return m_tokens; }
    // Replaces the list, tells the delegate, then announces tokensChanged (which writes the list
    // back through a two-way tie).
    void setTokens(const QList<FilePathToken> &tokens);
    void insertObjectInTokensAtIndex(const FilePathToken &token, qsizetype index);
    void removeObjectFromTokensAtIndex(qsizetype index);

    // Not owned; the delegate must outlive the template or be cleared first.
    PathTokenStringDelegateProtocol *delegate() const { return m_delegate; }
    void setDelegate(PathTokenStringDelegateProtocol *delegate) { m_delegate = delegate; }

    static QString textOfToken(const FilePathToken &token);
    static QString currentDateTimeWithFormat(const QString &pattern);
    QString stringValue() const;
    bool hasToken(qint32 type) const;

    QByteArray archivedData() const { return archivedDataWithTokens(m_tokens); }
    static QByteArray archivedDataWithTokens(const QList<FilePathToken> &tokens);
    // The token list held by `data`, or nothing for bytes that are not a template archive.
    static std::optional<QList<FilePathToken>> tokensWithArchivedData(const QByteArray &data);

signals:
    void tokensChanged(const QList<FilePathToken> &tokens);

private:
    QList<FilePathToken> m_tokens;
    PathTokenStringDelegateProtocol *m_delegate = nullptr;
};
