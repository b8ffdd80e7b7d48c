#pragma once

#include <Error.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FileNamesToolbarPage;
class GeneralPage;
class LibraryContentModel;
class MovieRecordingPage;
class NightModeModel;
class NightModePage;
class PreferenceStore;
class QWidget;
class ToolbarWindow;
class UpdateChecker;

// The preferences window: General, Files and Folders, Night Mode and Movie Recording pages,
// chosen from its toolbar. The window is built the first time it is shown and keeps its state
// while hidden. Main thread only.
class PreferencesWindowController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool counterControlsEnabled READ counterControlsEnabled NOTIFY counterControlsEnabledChanged)
    Q_PROPERTY(QString exampleText READ exampleText NOTIFY exampleTextChanged)
public:
    enum Page { GeneralPageIndex = 0, FilesAndFoldersPageIndex = 1, NightModePageIndex = 2, MovieRecordingPageIndex = 3 };

    // What the window asks of the desktop; tests replace them.
    struct Options
    {
        // The chosen folder, or an empty string when the user cancelled. Default: a folder dialog.
        std::function<QString(QWidget *parent, const QString &title, const QString &startFolder)> chooseFolder;
        // Default: one error message box at a time.
        std::function<void(QWidget *parent, const Error &error)> showError;
        // Default: the desktop's file manager.
        std::function<void(const QString &path)> reveal;
        // Default: the application's version.
        QString applicationVersion;
    };

    PreferencesWindowController(LibraryContentModel *library, PreferenceStore &preferences, Options options = {},
                                QObject *parent = nullptr);
    ~PreferencesWindowController() override;

    // The window the preferences window is centred over.
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }
    // Night mode's status (why it cannot work here) is shown on the Night Mode page.
    void setNightModeModel(NightModeModel *model);

    // Shows the window on a page: 0 General, 1 Files and Folders, 2 Night Mode, 3 Movie
    // Recording; any other number only shows the window.
    void showPage(int page);
    // Centres the window over the main window, refreshes the counter controls and the example
    // text, and shows it.
    void showWindow();
    // The window, built on first use.
    ToolbarWindow *window();

    GeneralPage *generalPage() { return window(), m_generalPage; }
    FileNamesToolbarPage *filesFoldersPage() { return window(), m_filesFoldersPage; }
    NightModePage *nightModePage() { return window(), m_nightModePage; }
    MovieRecordingPage *movieRecordingPage() { return window(), m_movieRecordingPage; }

    // Library folder controls. A chosen folder that cannot hold the library is refused with a
    // message and the library stays where it is.
    void chooseLibraryFolder();
    void resetLibraryFolder();
    void revealLibraryFolder();
    void checkForUpdates();

    bool counterControlsEnabled() const { return m_counterControlsEnabled; }
    // The path the next picture gets, with the extension "JPG".
    QString exampleText() const { return m_exampleText; }

signals:
    void counterControlsEnabledChanged(bool enabled);
    void exampleTextChanged(const QString &exampleText);
    void updateCheckFinished(const QString &message);

private:
    void loadWindow();
    void bindGeneralPage();
    void bindFilesFoldersPage();
    void bindNightModePage();
    void bindMovieRecordingPage();
    void followNightModeStatus();
    void refreshCounterControlsEnabled();
    void refreshCounterStartValue();
    void refreshExampleText();
    void refreshLibraryFolder();
    bool switchLibraryFolder(const QString &path, bool toDefault);

    LibraryContentModel *m_library = nullptr;
    PreferenceStore &m_preferences;
    Options m_options;
    QPointer<QWidget> m_mainWindow;
    QPointer<NightModeModel> m_nightMode;
    ToolbarWindow *m_window = nullptr;
    GeneralPage *m_generalPage = nullptr;
    FileNamesToolbarPage *m_filesFoldersPage = nullptr;
    NightModePage *m_nightModePage = nullptr;
    MovieRecordingPage *m_movieRecordingPage = nullptr;
    UpdateChecker *m_updateChecker = nullptr;
    bool m_counterControlsEnabled = false;
    QString m_exampleText;
};
