/*
 * Runs the preferences window. The window and its four pages are built on the first call to
 * window(), and each page's controls are then tied to the PreferenceStore or to the
 * LibraryContentModel. Edits go to the store or the model, and their change signals refresh the
 * controls. They also refresh the counter controls' enabled state and the example name of the next
 * picture, which are cached and emitted only when they change. Option callbacks left empty default
 * to a folder dialog, an error box and the file manager. A new library folder is checked by
 * LibraryFolderCheck before the preference changes.
 */
#include "PreferencesWindowController.h"

#include "FileNamesToolbarPage.h"
#include "GeneralPage.h"
#include "LibraryFolderCheck.h"
#include "MovieRecordingPage.h"
#include "NightModePage.h"
#include "PathTokenField.h"
#include "PreferenceControlBinding.h"
#include "ToolbarWindow.h"
#include "UpdateChecker.h"

#include <CounterNumOfDigitsToMaxValueTransformer.h>
#include <ErrorMessageBox.h>
#include <FileManagerReveal.h>
#include <KorvelleAssert.h>
#include <LibraryContentModel.h>
#include <Localization.h>
#include <NightModeModel.h>
#include <PathTokenEditingRules.h>
#include <PreferenceDefaults.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>
#include <ValueTransformerRegistry.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {
// Takes the icon from the current theme by name, or the style's standard pixmap when the theme
// lacks it.
QIcon pageImage(const char *themeName, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName), QApplication::style()->standardIcon(fallback));
}
} // namespace

PreferencesWindowController::PreferencesWindowController(LibraryContentModel *library, PreferenceStore &preferences,
                                                         Options options, QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_preferences(preferences)
    , m_options(std::move(options))
{
    // Each empty option callback gets a default here, so later code calls them without a null
    // check.
    if (!m_options.chooseFolder)
        m_options.chooseFolder = [](QWidget *window, const QString &title, const QString &start) {
            return QFileDialog::getExistingDirectory(window, title, start, QFileDialog::ShowDirsOnly);
        };
    if (!m_options.showError)
        m_options.showError = [](QWidget *window, const Error &error) {
            ErrorMessageBox::show(window, error.localizedDescription(), QString(), Qt::WindowModal);
        };
    if (!m_options.reveal)
        m_options.reveal = [this](const QString &path) { FileManagerReveal::reveal(path, this); };
    if (m_options.applicationVersion.isEmpty())
        m_options.applicationVersion = QCoreApplication::applicationVersion();
    // Registered so refreshCounterStartValue can find the transformer by name; without it, the
    // start value's limit falls back to 99999.
    CounterNumOfDigitsToMaxValueTransformer::registerTransformer();
}

PreferencesWindowController::~PreferencesWindowController()
{
    // The window is created without a parent in loadWindow, so the controller deletes it.
    delete m_window;
}

void PreferencesWindowController::setNightModeModel(NightModeModel *model)
{
    m_nightMode = model;
    // Without a window there is no page yet, and bindNightModePage picks up the model when the
    // window is loaded.
    if (m_window)
        followNightModeStatus();
}

ToolbarWindow *PreferencesWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void PreferencesWindowController::loadWindow()
{
    // Every binding below dereferences m_library.
    KORVELLE_ASSERT(m_library, "Unable to get library model");
    m_window = new ToolbarWindow;
    m_window->setObjectName(QStringLiteral("PreferencesWindow"));
    m_generalPage = new GeneralPage;
    m_filesFoldersPage = new FileNamesToolbarPage;
    m_nightModePage = new NightModePage;
    m_movieRecordingPage = new MovieRecordingPage;
    const struct
    {
        ToolbarPage *page;
        const char *title;
        const char *tooltip;
        const char *image;
        QStyle::StandardPixmap fallback;
    } pages[] = {
        {m_generalPage, QT_TRANSLATE_NOOP("Korvelle", "Preferences General Title"),
         QT_TRANSLATE_NOOP("Korvelle", "General Preference Pane Tooltip"), "preferences-system", QStyle::SP_ComputerIcon},
        {m_filesFoldersPage, QT_TRANSLATE_NOOP("Korvelle", "Preferences FilesAndFolders Title"),
         QT_TRANSLATE_NOOP("Korvelle", "FileFolder Preference Pane Tooltip"), "folder", QStyle::SP_DirIcon},
        {m_nightModePage, QT_TRANSLATE_NOOP("Korvelle", "Preferences NightMode Title"),
         QT_TRANSLATE_NOOP("Korvelle", "NightMode Preference Pane Tooltip"), "weather-clear-night", QStyle::SP_DesktopIcon},
        {m_movieRecordingPage, QT_TRANSLATE_NOOP("Korvelle", "Preferences MovieRecording Title"),
         QT_TRANSLATE_NOOP("Korvelle", "MovieRecording Preference Pane Tooltip"), "camera-video", QStyle::SP_MediaPlay},
    };
    for (const auto &entry : pages) {
        entry.page->setTitle(LocalizedString(entry.title));
        entry.page->setTooltip(LocalizedString(entry.tooltip));
        entry.page->setImage(pageImage(entry.image, entry.fallback));
        m_window->addToolbarPage(entry.page);
    }
    // Files and Folders is the page shown first, until showPage picks another.
    m_window->activatePageAtIndex(FilesAndFoldersPageIndex);
    // Each bind fills its page from the store and the model right away, so the window is current
    // before it is first shown.
    bindGeneralPage();
    bindFilesFoldersPage();
    bindNightModePage();
    bindMovieRecordingPage();
}

void PreferencesWindowController::showPage(int page)
{
    window();
    // The window is built first so the page can be activated; an out-of-range index leaves the
    // current page showing.
    if (page >= GeneralPageIndex && page <= MovieRecordingPageIndex)
        m_window->activatePageAtIndex(page);
    showWindow();
}

void PreferencesWindowController::showWindow()
{
    window();
    // The enabled state and the example are recomputed before adjustSize, so the size fits the
    // current example text.
    refreshCounterControlsEnabled();
    refreshExampleText();
    m_window->adjustSize();
    // Only a hidden window is centred, so reopening an already visible window does not move it.
    if (m_mainWindow && !m_window->isVisible()) {
        // Before it is first shown the window has no frame yet: take the main window's.
        const QRect main = m_mainWindow->frameGeometry();
        // The frame margins are the frame size minus the client size. They are zero before the
        // first show, so the main window's margins are used instead.
        QSize frame = m_window->frameGeometry().size() - m_window->size();
        if (frame == QSize(0, 0))
            frame = main.size() - m_mainWindow->size();
        const QSize size = m_window->size() + frame;
        // Example: a main frame of 1000x800 at (100, 50) and a 400x300 client with 0x28 of margins
        // give a size of 400x328, moved to (400, 286).
        m_window->move(main.x() + (main.width() - size.width()) / 2, main.y() + (main.height() - size.height()) / 2);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// General page.

void PreferencesWindowController::bindGeneralPage()
{
    GeneralPage *page = m_generalPage;
    connect(page->changeLibraryFolderButton(), &QPushButton::clicked, this, &PreferencesWindowController::chooseLibraryFolder);
    connect(page->resetLibraryFolderButton(), &QPushButton::clicked, this, &PreferencesWindowController::resetLibraryFolder);
    connect(page->revealLibraryFolderButton(), &QPushButton::clicked, this, &PreferencesWindowController::revealLibraryFolder);
    // The label follows library path changes from anywhere, not only from this page.
    connect(m_library, &LibraryContentModel::libraryPathChanged, page, [this] { refreshLibraryFolder(); });
    refreshLibraryFolder();
    PreferenceControlBinding::bind(m_preferences, AppearancePreferenceKey, page->appearanceChoice());
    QLineEdit *feed = page->updateFeedField();
    // The field shows the stored feed now and after each change; the text is stored trimmed only
    // when editing finishes.
    m_preferences.observe(UpdateFeedUrlPreferenceKey, feed, [feed](const QVariant &value) { feed->setText(value.toString()); }, true);
    connect(feed, &QLineEdit::editingFinished, this,
            [this, feed] { m_preferences.setValue(UpdateFeedUrlPreferenceKey, feed->text().trimmed()); });
    connect(page->checkForUpdatesButton(), &QPushButton::clicked, this, &PreferencesWindowController::checkForUpdates);
}

void PreferencesWindowController::refreshLibraryFolder()
{
    // Native separators are used only for display; the path itself is unchanged.
    m_generalPage->libraryFolderLabel()->setText(QDir::toNativeSeparators(m_library->libraryPath()));
}

void PreferencesWindowController::chooseLibraryFolder()
{
    const QString chosen = m_options.chooseFolder(window(), LocalizedString("Library Root Folder Selection Dialog Title"),
                                                  m_library->libraryPath());
    if (chosen.isEmpty())
        return;   // cancelled
    // cleanPath normalizes the choice, for example dropping a trailing separator, before it is
    // checked and stored.
    switchLibraryFolder(QDir::cleanPath(chosen), false);
}

void PreferencesWindowController::resetLibraryFolder()
{
    // The default folder goes through the same check as any other; on success the stored value is
    // removed rather than set.
    switchLibraryFolder(PreferenceDefaults::defaultLibraryFolderPath(), true);
}

bool PreferencesWindowController::switchLibraryFolder(const QString &path, bool toDefault)
{
    // Checked before anything follows the preference: a library that cannot take pictures whole
    // is never switched to, and the current one goes on.
    const Error refusal = LibraryFolderCheck::refusalForFolder(path);
    if (!refusal.isNull()) {
        // window() returns the window, building it if needed, so the error has a parent.
        m_options.showError(window(), refusal);
        return false;
    }
    if (toDefault)
        m_preferences.removeValue(WhereToStoreImagesPathPreferenceKey);
    else
        m_preferences.setValue(WhereToStoreImagesPathPreferenceKey, path);
    // The example name is refreshed at once here, in addition to the model's own change signals.
    refreshExampleText();
    return true;
}

void PreferencesWindowController::revealLibraryFolder()
{
    m_options.reveal(m_library->libraryPath());
}

void PreferencesWindowController::checkForUpdates()
{
    // The checker and its connection are created once, so repeated checks do not duplicate status
    // updates.
    if (!m_updateChecker) {
        m_updateChecker = new UpdateChecker(this);
        connect(m_updateChecker, &UpdateChecker::checkFinished, this, [this](UpdateChecker::Outcome, const QString &message) {
            // The page exists only after the window was loaded; the message is emitted for other
            // listeners either way.
            if (m_generalPage) {
                m_generalPage->updateStatusLabel()->setText(message);
                m_generalPage->checkForUpdatesButton()->setEnabled(true);
            }
            emit updateCheckFinished(message);
        });
    }
    // Ensures the General page exists before its button and label are used.
    window();
    // The button stays disabled until checkFinished re-enables it, so it cannot start a second
    // check while one runs.
    m_generalPage->checkForUpdatesButton()->setEnabled(false);
    m_generalPage->updateStatusLabel()->setText(LocalizedString("Update check in progress"));
    // The feed is read from the store, not the field, so text still being typed is not used.
    m_updateChecker->checkForUpdates(QUrl(m_preferences.stringValue(UpdateFeedUrlPreferenceKey)), m_options.applicationVersion);
}

// Files and Folders page.

void PreferencesWindowController::bindFilesFoldersPage()
{
    FileNamesToolbarPage *page = m_filesFoldersPage;
    const struct
    {
        PathTokenField *field;
        PathTokenString *tokenString;
    } templates[] = {{page->imageFileTokenField(), m_library->fileNameTokenString()},
                     {page->imageFolderTokenField(), m_library->folderNameTokenString()}};
    for (const auto &entry : templates) {
        PathTokenField *field = entry.field;
        PathTokenString *tokenString = entry.tokenString;
        // setTokens is not an edit, so showing the model's tokens does not send them back to it.
        field->setTokens(tokenString->tokens());
        // After an edit the model's tokensChanged returns the same list, and setTokens then skips
        // the rebuild.
        connect(field, &PathTokenField::tokensEdited, tokenString, &PathTokenString::setTokens);
        connect(tokenString, &PathTokenString::tokensChanged, field, [this, field](const QList<FilePathToken> &tokens) {
            field->setTokens(tokens);
            // A template change can alter both the counter controls' enabled state and the next
            // name.
            refreshCounterControlsEnabled();
            refreshExampleText();
        });
    }
    PreferenceControlBinding::bind(m_preferences, CounterIsSequentialPreferenceKey, page->sequentialCheckBox());
    PreferenceControlBinding::bind(m_preferences, CounterNumberOfDigitsPreferenceKey, page->counterDigitsSpinBox());
    // A second observer is needed because the digit count sets the start value's maximum.
    m_preferences.observe(CounterNumberOfDigitsPreferenceKey, page, [this](const QVariant &) {
        refreshCounterStartValue();
        refreshExampleText();
    });
    QSpinBox *startValue = page->counterStartValueSpinBox();
    // The start value goes to the model, not the store; refreshCounterStartValue blocks this
    // signal while it sets the box.
    connect(startValue, &QSpinBox::valueChanged, m_library, &LibraryContentModel::setSequentialCounterValue);
    connect(m_library, &LibraryContentModel::sequentialCounterValueChanged, page, [this] {
        refreshCounterStartValue();
        refreshExampleText();
    });
    connect(m_library, &LibraryContentModel::isSequentialCounterChanged, page, [this] { refreshExampleText(); });
    connect(m_library, &LibraryContentModel::libraryPathChanged, page, [this] { refreshExampleText(); });
    connect(m_library, &LibraryContentModel::libraryRootFolderChanged, page, [this] { refreshExampleText(); });
    // One lambda serves both the signal connection and the direct first call below.
    const auto enableCounterControls = [page](bool enabled) {
        page->sequentialCheckBox()->setEnabled(enabled);
        page->counterDigitsSpinBox()->setEnabled(enabled);
        page->counterStartValueSpinBox()->setEnabled(enabled);
    };
    connect(this, &PreferencesWindowController::counterControlsEnabledChanged, page, enableCounterControls);
    connect(this, &PreferencesWindowController::exampleTextChanged, page->exampleLabel(), &QLabel::setText);
    refreshCounterStartValue();
    refreshCounterControlsEnabled();
    // refreshCounterControlsEnabled emits only on a change, so the initial state is applied
    // directly.
    enableCounterControls(m_counterControlsEnabled);
    refreshExampleText();
    // Set directly for the same reason: refreshExampleText emits nothing when the cached text
    // already matches.
    page->exampleLabel()->setText(m_exampleText);
}

void PreferencesWindowController::refreshCounterStartValue()
{
    // The largest start value the digits allow; the stored value is shown, never rewritten
    // here (a value of exactly 10^digits is kept by the model and shown at the limit).
    const auto transformer = ValueTransformerRegistry::transformer(QStringLiteral("CounterNumOfDigitsToMaxValueTransformer"));
    const int digits = int(m_preferences.integerValue(CounterNumberOfDigitsPreferenceKey));
    // When no transformer is registered, the limit is 99999.
    const double maximum = transformer ? transformer->transformedValue(digits).toDouble() : 99999.0;
    QSpinBox *startValue = m_filesFoldersPage->counterStartValueSpinBox();
    const QSignalBlocker quiet(startValue);
    // The double is clamped to int's range before narrowing, and the maximum is set before the
    // value so the value is shown against the new limit.
    startValue->setMaximum(int(std::min<double>(maximum, std::numeric_limits<int>::max())));
    startValue->setValue(m_library->sequentialCounterValue());
}

void PreferencesWindowController::refreshCounterControlsEnabled()
{
    const bool enabled = PathTokenEditingRules::counterControlsEnabled(m_library->fileNameTokenString()->tokens(),
                                                                       m_library->folderNameTokenString()->tokens());
    // Cached, so listeners hear only real changes.
    if (enabled == m_counterControlsEnabled)
        return;
    m_counterControlsEnabled = enabled;
    emit counterControlsEnabledChanged(enabled);
}

void PreferencesWindowController::refreshExampleText()
{
    const QString text =
        QDir::toNativeSeparators(m_library->generateNextImagePathWithoutExtension() + QStringLiteral(".JPG"));
    // An unchanged text emits nothing.
    if (text == m_exampleText)
        return;
    m_exampleText = text;
    emit exampleTextChanged(text);
}

// Night Mode and Movie Recording pages.

void PreferencesWindowController::bindNightModePage()
{
    NightModePage *page = m_nightModePage;
    PreferenceControlBinding::bind(m_preferences, IsNightModeActivePreferenceKey, page->activeCheckBox());
    PreferenceControlBinding::bind(m_preferences, NightModeDimmingPercentPreferenceKey, page->dimmingSlider());
    PreferenceControlBinding::bind(m_preferences, NightModeRednessPercentPreferenceKey, page->rednessSlider());
    PreferenceControlBinding::bind(m_preferences, NightModeIsGrayscalePreferenceKey, page->grayscaleCheckBox());
    followNightModeStatus();
}

void PreferencesWindowController::followNightModeStatus()
{
    // Without a model the status text is empty, which hides the label.
    m_nightModePage->setStatusText(m_nightMode ? m_nightMode->statusText() : QString());
    // UniqueConnection lets setNightModeModel call this again without connecting the same model
    // twice.
    if (m_nightMode)
        connect(m_nightMode, &NightModeModel::statusChanged, m_nightModePage, &NightModePage::setStatusText,
                Qt::UniqueConnection);
}

void PreferencesWindowController::bindMovieRecordingPage()
{
    MovieRecordingPage *page = m_movieRecordingPage;
    PreferenceControlBinding::bind(m_preferences, MovieRecordingResizeRatioPercentsKey, page->resizeRatioSpinBox());
    // The codec uses the combo overload, which stores the chosen item's data as a double when the
    // key's default is a double.
    PreferenceControlBinding::bind(m_preferences, MovieRecordingCodecKey, page->codecChoice());
    PreferenceControlBinding::bind(m_preferences, MovieRecordingIsMuteAudioKey, page->muteAudioCheckBox());
}
