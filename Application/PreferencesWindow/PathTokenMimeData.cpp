/*
 * Encodes tokens for dragging as a QDataStream-serialized list of their field texts under a
 * private MIME type. It decodes either that format or plain text, and makes one token from each
 * non-empty text.
 */
#include "PathTokenMimeData.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QStringList>

QString PathTokenMimeData::mimeType()
{
    return QStringLiteral("application/x-korvelle-path-tokens");
}

QMimeData *PathTokenMimeData::mimeDataWithTokens(const QList<FilePathToken> &tokens)
{
    QStringList texts;
    for (const FilePathToken &token : tokens)
        texts.append(token.fieldText());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The decoder fixes the same stream version, so both sides read and write the same layout.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << texts;
    auto *data = new QMimeData;
    data->setData(mimeType(), bytes);
    return data;
}

bool PathTokenMimeData::canDecode(const QMimeData *data)
{
    return data && (data->hasFormat(mimeType()) || data->hasText());
}

QList<FilePathToken> PathTokenMimeData::tokensFromMimeData(const QMimeData *data)
{
    QList<FilePathToken> tokens;
    if (!data)
        return tokens;
    QStringList texts;
    if (data->hasFormat(mimeType())) {
        QDataStream stream(data->data(mimeType()));
        stream.setVersion(QDataStream::Qt_6_4);
        stream >> texts;
        // A truncated or unreadable payload yields no tokens rather than part of a list.
        if (stream.status() != QDataStream::Ok)
            texts.clear();
    } else if (data->hasText()) {
        // Plain text is split on newlines with empty lines skipped, so "a", a blank line and "b"
        // give two tokens.
        texts = data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    for (const QString &text : std::as_const(texts))
        if (!text.isEmpty())
            tokens.append(FilePathToken(text));
    return tokens;
}
