#pragma once

#include "FilePathToken.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

class PreferenceStore;

// The registered defaults of the preference store. Registered once at start-up, before any
// component reads a preference; dates default to the moment of registration.
class PreferenceDefaults
{
public:
    // Every default, with the dates set to `now` (normally TimeSource::now()).
    static QVariantMap defaultValues(const QDateTime &now);
    static void registerDefaults();                        // into PreferenceStore::standard()
    static void registerDefaults(PreferenceStore &store);
    // The default library folder: the home folder joined with the application's localised name.
    static QString defaultLibraryFolderPath();
    // The naming template stored under `key` ("ImageFileTokenString", "ImageFolderTokenString");
    // stored bytes that are not a template archive read as the default template and are logged.
    static QList<FilePathToken> templateTokens(const PreferenceStore &store, const QString &key);
};
