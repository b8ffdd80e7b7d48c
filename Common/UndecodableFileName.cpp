#include "UndecodableFileName.h"

#include "Localization.h"

#include <QDir>

bool UndecodableFileName::isUndecodable(const QString &path)
{
    return path.contains(QChar::ReplacementCharacter);
}

Error UndecodableFileName::refusal(const QString &path)
{
    // The folder whose name is unreadable may be above the file: name that one.
    QString name;
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (isUndecodable(component)) {
            name = component;
            break;
        }
    }
    return Error(KorvelleErrorDomainName, 0,
                 LocalizedString("Undecodable file name error").arg(name.isEmpty() ? path : name, QDir::toNativeSeparators(path)));
}
