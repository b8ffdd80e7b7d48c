/*
 * Opens the application's library model for a command. With a folder given, the model is bound to
 * a per-run preference file in a temporary directory. That file is seeded with the naming and
 * counter keys from the standard store; without a folder, the standard store is used. open then
 * waits for the root folder, watches for journal write failures and replays earlier journals.
 * Model errors collect in m_failures, which reportLibraryFailures reads.
 */
#include "CliLibrary.h"

#include "Error.h"
#include "EventLoopWait.h"
#include "NotificationCenter.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TemporaryDownloadRecovery.h"
#include "TransferJournal.h"

namespace {
constexpr double LoadTimeout = 60.0;
}

CliLibrary::CliLibrary() = default;
CliLibrary::~CliLibrary() = default;

bool CliLibrary::open(const QString &folder, const QString &command, QTextStream &err)
{
    const QString prefix = QStringLiteral("korvelle-cli %1: ").arg(command);
    PreferenceDefaults::registerDefaults();
    PreferenceStore &preferences = PreferenceStore::standard();
    if (!folder.isEmpty()) {
        // The file, e.g. "capture.conf", lives in m_runFolder, a QTemporaryDir that by default is
        // removed with this object, so the counter advanced here is never stored.
        m_runPreferences = std::make_unique<PreferenceStore>(m_runFolder.filePath(QStringLiteral("%1.conf").arg(command)));
        PreferenceDefaults::registerDefaults(*m_runPreferences);
        for (const QString &key : {ImageFileTokenStringPreferenceKey, ImageFolderTokenStringPreferenceKey,
                                   CounterIsSequentialPreferenceKey, CounterSequentialInitialValuePreferenceKey,
                                   CounterNumberOfDigitsPreferenceKey})
            m_runPreferences->setValue(key, preferences.value(key));
    }
    // Connected before binding and loading, so errors raised while the folder is set up are
    // caught.
    QObject::connect(&m_library, &LibraryContentModel::errorOccurred, &m_journalGuard, [this](const Error &e) {
        m_failures << QStringLiteral("the library folder cannot be created: ") + e.localizedDescription();
    });
    m_library.bindToPreferences(m_runPreferences ? *m_runPreferences : preferences, !m_runPreferences);
    if (m_runPreferences)
        m_library.setLibraryPath(folder);
    m_library.setIsReloadingEnabled(true);
    // An error already caught makes the wait unnecessary. Otherwise a timeout is reported as "the
    // library did not load".
    if (!m_failures.isEmpty() || !EventLoopWait::until([&] { return m_library.libraryRootFolder() != nullptr; }, LoadTimeout)) {
        err << prefix << (m_failures.isEmpty() ? QStringLiteral("the library did not load") : m_failures.first()) << "\n";
        return false;
    }

    // A journal that cannot be written is said at once, not counted as a file: transfers go on.
    NotificationCenter::defaultCenter().addObserver(TransferJournalWriteFailedNotificationString, nullptr,
                                                    [&err, prefix](const Notification &n) {
        err << prefix << n.userInfo.value(TransferJournalWriteFailedNotificationErrorKeyString).value<Error>().localizedDescription()
            << "\n";
        err.flush();
    }, &m_journalGuard);
    // Transfers an earlier run left unfinished: placed, kept aside or reported.
    const auto replayed = TemporaryDownloadRecovery::replayJournals(m_library.libraryPath());
    for (const QString &message : replayed.messages)
        err << prefix << message << "\n";
    return true;
}
