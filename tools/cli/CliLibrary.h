#pragma once

#include "LibraryContentModel.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

class PreferenceStore;

// The library a korvelle-cli command stores pictures in, as the application has it. A folder
// given on the command line replaces the library folder for this run only, with a picture
// counter of its own that starts at the stored value and is never stored. Opening it also says
// what an earlier run left unfinished and reports a transfer journal that cannot be written.
class CliLibrary
{
public:
    CliLibrary();
    ~CliLibrary();

    // False (with "korvelle-cli <command>: <reason>" on `err`) when the library does not load.
    bool open(const QString &folder, const QString &command, QTextStream &err);
    LibraryContentModel &model() { return m_library; }
    // What went wrong with the library folder since it was opened.
    QStringList failures() const { return m_failures; }

private:
    QTemporaryDir m_runFolder;
    std::unique_ptr<PreferenceStore> m_runPreferences;
    LibraryContentModel m_library;
    QObject m_journalGuard;
    QStringList m_failures;
};
