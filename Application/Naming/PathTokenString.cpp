/*
 * Builds a file or folder name from an ordered list of tokens and converts that list to and from a
 * binary archive. Rendering joins each token's text: plain text is used as is, clock tokens are
 * formatted from TimeSource::now() in the default QLocale, and the counter becomes a placeholder.
 * Every edit ends in setTokens, so the delegate and then tokensChanged hear of each change once.
 * The archive reader checks each length against the bytes left before it allocates, and it rejects
 * the whole archive on the first mismatch.
 */
#include "PathTokenString.h"

#include "KorvelleAssert.h"
#include "PathTokenStringDelegateProtocol.h"
#include "TimeSource.h"

#include <QDataStream>
#include <QIODevice>
#include <QLocale>
#include <QUtf8StringView>

const QString PathTokenStringCounterTemplateString = QStringLiteral("[Counter]");

namespace {
constexpr quint32 ArchiveMagic = 0x4B505453; // "KPTS"
constexpr quint16 ArchiveVersion = 1;
const QByteArray TokensKey = QByteArrayLiteral("tokens");
const QByteArray FieldTextKey = QByteArrayLiteral("fieldText");

// Writes a quint32 length followed by the raw bytes, without QDataStream's own QByteArray framing,
// so readText must read exactly this layout back.
void writeText(QDataStream &out, const QByteArray &utf8)
{
    out << quint32(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

std::optional<QByteArray> readText(QDataStream &in)
{
    quint32 length = 0;
    in >> length;
    // Compares the claimed length with the bytes left before allocating. A prefix claiming 4 GB
    // with 10 bytes remaining returns nothing instead of reserving that memory.
    if (in.status() != QDataStream::Ok || length > quint64(in.device()->bytesAvailable()))
        return std::nullopt;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (in.readRawData(bytes.data(), int(length)) != int(length))
        return std::nullopt;
    return bytes;
}

// Returns false both when the text cannot be read and when it differs from `key`, so callers
// cannot tell the two cases apart.
bool readKey(QDataStream &in, const QByteArray &key)
{
    const auto text = readText(in);
    return text && *text == key;
}
} // namespace

PathTokenString::PathTokenString(QObject *parent) : QObject(parent) {}

PathTokenString::PathTokenString(const QList<FilePathToken> &tokens, QObject *parent)
    : QObject(parent), m_tokens(tokens)
{
}

QList<FilePathToken> PathTokenString::defaultFileNameTokens()
{
    return {FilePathToken::plainTextToken(QStringLiteral("IMG_")), FilePathToken::counterToken()};
}

QList<FilePathToken> PathTokenString::defaultFolderNameTokens()
{
    return {FilePathToken::plainTextToken(QStringLiteral("Folder_")), FilePathToken::dateToken()};
}

// The delegate is called before the signal, and both fire even when the new list equals the old
// one.
void PathTokenString::setTokens(const QList<FilePathToken> &tokens)
{
    m_tokens = tokens;
    if (m_delegate)
        m_delegate->pathTokenStringHasChanged(this);
    emit tokensChanged(m_tokens);
}

void PathTokenString::insertObjectInTokensAtIndex(const FilePathToken &token, qsizetype index)
{
    // An index equal to the size is allowed and appends the token at the end.
    KORVELLE_PARAMETER_ASSERT(index >= 0 && index <= m_tokens.size());
    QList<FilePathToken> tokens = m_tokens;
    // Edits a copy, so m_tokens changes only through setTokens and the notifications are never
    // skipped.
    tokens.insert(index, token);
    setTokens(tokens);
}

void PathTokenString::removeObjectFromTokensAtIndex(qsizetype index)
{
    KORVELLE_PARAMETER_ASSERT(index >= 0 && index < m_tokens.size());
    QList<FilePathToken> tokens = m_tokens;
    tokens.removeAt(index);
    setTokens(tokens);
}

// The result depends on both the current time and the default locale; the pattern uses QLocale
// date-time format letters.
QString PathTokenString::currentDateTimeWithFormat(const QString &pattern)
{
    return QLocale().toString(TimeSource::now(), pattern);
}

QString PathTokenString::textOfToken(const FilePathToken &token)
{
    switch (token.type()) {
    case FilePathToken::PlainTextTokenType: return token.fieldText();
    // Produces a four-digit year, a two-digit month and a two-digit day joined by hyphens. The
    // time token below uses hyphens too, not colons.
    case FilePathToken::DateTokenType: return currentDateTimeWithFormat(QStringLiteral("yyyy-MM-dd"));
    case FilePathToken::YearTokenType: return currentDateTimeWithFormat(QStringLiteral("yyyy"));
    case FilePathToken::MonthTokenType: return currentDateTimeWithFormat(QStringLiteral("MM"));
    case FilePathToken::DayTokenType: return currentDateTimeWithFormat(QStringLiteral("dd"));
    case FilePathToken::TimeTokenType: return currentDateTimeWithFormat(QStringLiteral("HH-mm-ss"));
    case FilePathToken::HourTokenType: return currentDateTimeWithFormat(QStringLiteral("HH"));
    case FilePathToken::MinuteTokenType: return currentDateTimeWithFormat(QStringLiteral("mm"));
    case FilePathToken::SecondTokenType: return currentDateTimeWithFormat(QStringLiteral("ss"));
    // The counter is never numbered here, so a rendered name still holds the placeholder text.
    case FilePathToken::CounterTokenType: return PathTokenStringCounterTemplateString;
    default: break;
    }
    // A type outside the cases above falls through to this point and produces an empty string.
    KORVELLE_ASSERT(false, "unknown token type", QString());
    return {};
}

// With defaultFileNameTokens() this gives "IMG_" followed by the counter placeholder. Clock tokens
// are formatted again on each call, so two calls can differ.
QString PathTokenString::stringValue() const
{
    QString result;
    for (const FilePathToken &token : m_tokens)
        result += textOfToken(token);
    return result;
}

bool PathTokenString::hasToken(qint32 type) const
{
    return std::any_of(m_tokens.begin(), m_tokens.end(), [type](const FilePathToken &t) { return t.type() == type; });
}

// Only each token's fieldText is written, not its type, so whatever kind a token had must be
// recoverable from its text alone.
QByteArray PathTokenString::archivedDataWithTokens(const QList<FilePathToken> &tokens)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is pinned, so the byte layout stays the same whichever Qt version is
    // running.
    out.setVersion(QDataStream::Qt_6_4);
    out << ArchiveMagic << ArchiveVersion;
    writeText(out, TokensKey);
    out << quint32(tokens.size());
    for (const FilePathToken &token : tokens) {
        writeText(out, FieldTextKey);
        writeText(out, token.fieldText().toUtf8());
    }
    return data;
}

std::optional<QList<FilePathToken>> PathTokenString::tokensWithArchivedData(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // A wrong header is rejected before the token count is read.
    if (in.status() != QDataStream::Ok || magic != ArchiveMagic || version != ArchiveVersion || !readKey(in, TokensKey))
        return std::nullopt;
    quint32 count = 0;
    in >> count;
    // Every token takes at least its key and a length: a larger count cannot be genuine.
    const quint64 smallestToken = 4 + FieldTextKey.size() + 4;
    // The multiplication is done in 64 bits, so it cannot wrap. Each token needs 4 + 9 + 4 = 17
    // bytes, so a count of 1000 requires at least 17000 bytes to remain.
    if (in.status() != QDataStream::Ok || count * smallestToken > quint64(in.device()->bytesAvailable()))
        return std::nullopt;
    QList<FilePathToken> tokens;
    // The count has already been bounded by the remaining bytes, so this reservation stays in
    // proportion to the input.
    tokens.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        if (!readKey(in, FieldTextKey))
            return std::nullopt;
        const auto text = readText(in);
        if (!text || !QUtf8StringView(*text).isValidUtf8())
            return std::nullopt;
        // The token's kind comes from the FilePathToken constructor, which receives only this
        // text.
        tokens.append(FilePathToken(QString::fromUtf8(*text)));
    }
    // Trailing bytes after the last token make the whole archive invalid, even when every token
    // read correctly.
    if (!in.atEnd())
        return std::nullopt;
    return tokens;
}
