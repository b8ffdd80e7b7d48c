/*
 * Loads every compiled table under :/i18n into the running application once. Each translator is
 * parented to the application, and one that fails to load is deleted.
 */
#include "Localization.h"

#include <QDirIterator>
#include <QTranslator>

void Localization::install()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QDirIterator it(QStringLiteral(":/i18n"), {QStringLiteral("*.qm")}, QDir::Files);
    while (it.hasNext()) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(it.next()))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
