#pragma once

#include <QCoreApplication>
#include <QString>

// User-visible texts are looked up by key; a key without a text shows the key itself.
// Every module ships an English table (<Module>.ts, context "Korvelle") compiled into
// the resources under :/i18n.
class Localization
{
public:
    // Installs every table found under :/i18n into the running application. Idempotent.
    static void install();
};

// The text for a key. Keys are plain string literals so that lupdate finds them.
inline QString LocalizedString(const char *key)
{
    return QCoreApplication::translate("Korvelle", key);
}
