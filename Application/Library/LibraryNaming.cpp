/*
 * Text helpers for library names: the zero-padded counter text, placeholder substitution,
 * sanitising of rendered folder and file names, and joining of path parts with one slash.
 */
#include "LibraryNaming.h"

#include <PathTokenString.h>

#include <QStringList>
#include <algorithm>
#include <cstdio>

QByteArray LibraryNaming::counterFormat(int digits)
{
    return "%." + QByteArray::number(std::clamp(digits, 0, 20)) + "hu";
}

QString LibraryNaming::counterText(qint64 value, int digits)
{
    char text[32];
    const QByteArray format = counterFormat(digits);
    // The value is cut to 16 bits and printed with at least `digits` digits, zero-padded: 7 with 5
    // digits gives "00007", and so does 65543.
    std::snprintf(text, sizeof text, format.constData(), static_cast<unsigned short>(quint16(value)));
    return QString::fromLatin1(text);
}

QString LibraryNaming::substituteCounter(const QString &rendered, const QString &counterText)
{
    return QString(rendered).replace(PathTokenStringCounterTemplateString, counterText);
}

static QString neutralizedComponent(const QString &component)
{
    // A component of dots only, such as "..", becomes underscores of the same length, and NUL
    // characters become underscores.
    const bool onlyDots = std::all_of(component.cbegin(), component.cend(), [](QChar c) { return c == u'.'; });
    QString safe = onlyDots ? QString(component.size(), u'_') : component;
    return safe.replace(QChar(0), u'_');
}

QString LibraryNaming::safeFolderName(const QString &rendered)
{
    QStringList components;
    // Empty components are dropped, so leading, trailing and doubled slashes vanish.
    for (const QString &component : rendered.split(u'/', Qt::SkipEmptyParts))
        components.append(neutralizedComponent(component));
    return components.join(u'/');
}

QString LibraryNaming::safeFileName(const QString &rendered)
{
    if (rendered.isEmpty())
        return rendered;
    return neutralizedComponent(QString(rendered).replace(u'/', u'_'));
}

QString LibraryNaming::joinPath(const QString &a, const QString &b)
{
    // An empty part returns the other part unchanged.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.endsWith(u'/') ? a + b : a + u'/' + b;
}
