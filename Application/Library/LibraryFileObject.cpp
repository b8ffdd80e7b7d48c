/*
 * Implements a library file entry that keeps the path whole, together with the offset where its
 * last component starts, so the file name is a cheap suffix of the path. Archiving writes a
 * QDataStream map with one path entry.
 */
#include "LibraryFileObject.h"

#include <QDataStream>
#include <QIODevice>
#include <QVariantMap>

LibraryFileObject::LibraryFileObject(QString filePath)
    : m_systemPath(std::move(filePath))
{
    m_systemPath.squeeze();   // copies only a path with room to spare or still shared
    // A path without a slash gives offset 0, the whole path; "/a/b.jpg" gives 3.
    m_fileNameStart = qint32(m_systemPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString LibraryFileObject::imageTitle() const
{
    const QString name = fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 is not an extension: ".jpg" keeps its whole name, while "a.b.jpg" gives
    // "a.b".
    return dot > 0 ? name.left(dot) : name;
}

bool LibraryFileObject::isEqual(const LibraryFileObject *other) const
{
    return other && m_systemPath == other->m_systemPath;
}

int LibraryFileObject::compare(const LibraryFileObject *other) const
{
    // A null other compares as the empty path, so any non-empty path sorts after it.
    return m_systemPath.compare(other ? other->m_systemPath : QString(), Qt::CaseInsensitive);
}

QByteArray LibraryFileObject::archive() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QVariantMap{{QStringLiteral("systemPath"), m_systemPath}};
    return bytes;
}

QString LibraryFileObject::systemPathFromArchive(const QByteArray &bytes)
{
    QDataStream in(bytes);
    QVariantMap entries;
    in >> entries;
    // A damaged stream gives the empty path, and so does a stream without the entry.
    if (in.status() != QDataStream::Ok)
        return {};
    return entries.value(QStringLiteral("systemPath")).toString();
}
