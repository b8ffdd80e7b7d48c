/*
 * Tests the preferences window controller against a real preference store and library model kept
 * in a temporary folder, with the folder chooser, error display and reveal action replaced by
 * lambdas that record their calls. Each test builds a fresh Fixture, opens a page through showPage
 * and drives that page's buttons, spin boxes, check boxes and token fields. It then checks that
 * the store, the library model, the example text and the page's labels all agree. Signal spies on
 * the controller check when exampleTextChanged, counterControlsEnabledChanged and
 * updateCheckFinished are emitted. The update check reads its feed from a local file URL.
 */
#include "FileNamesToolbarPage.h"
#include "GeneralPage.h"
#include "NightModePage.h"
#include "PathTokenField.h"
#include "PreferencesWindowController.h"
#include "ToolbarPage.h"
#include "ToolbarWindow.h"
#include "TokenChip.h"
#include "UpdateChecker.h"

#include <FakeGammaFacility.h>
#include <LibraryContentModel.h>
#include <Localization.h>
#include <NightModeModel.h>
#include <PathTokenString.h>
#include <PreferenceDefaults.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using Tokens = QList<FilePathToken>;

// A library in a temporary folder with its own preference store, and a preferences window
// whose folder chooser answers what the test says.
class Fixture
{
public:
    // The store is filled before the library is bound and the controller is built, so both start
    // from the temporary library folder and the Shot_/counter and Roll templates rather than from
    // the registered defaults.
    Fixture()
    {
        // The preferences file lives inside the temporary folder, so each Fixture starts with its
        // own empty settings.
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.conf")));
        // Defaults are registered first so that the explicit values set below override them.
        PreferenceDefaults::registerDefaults(*store);
        libraryFolder = dir.filePath(QStringLiteral("Library"));
        store->setValue(WhereToStoreImagesPathPreferenceKey, libraryFolder);
        // The file template is "Shot_" followed by a counter; with the default five digits the
        // example file name reads Shot_00000.
        store->setValue(ImageFileTokenStringPreferenceKey,
                        PathTokenString::archivedDataWithTokens({FilePathToken::plainTextToken(QStringLiteral("Shot_")),
                                                                 FilePathToken::counterToken()}));
        store->setValue(ImageFolderTokenStringPreferenceKey,
                        PathTokenString::archivedDataWithTokens({FilePathToken::plainTextToken(QStringLiteral("Roll"))}));
        library.setPreferenceStore(store.get());
        library.bindToPreferences(*store);
        PreferencesWindowController::Options options;
        // Records the folder the chooser opens at and returns chooserAnswer; the tests treat an
        // empty answer as a cancelled dialog.
        options.chooseFolder = [this](QWidget *, const QString &, const QString &start) {
            chooserStartFolders.append(start);
            return chooserAnswer;
        };
        // Errors are kept as their localized text so the tests can check that the message names
        // the refused path.
        options.showError = [this](QWidget *, const Error &error) { errors.append(error.localizedDescription()); };
        options.reveal = [this](const QString &path) { revealed.append(path); };
        // The update check compares feed versions against this version.
        options.applicationVersion = QStringLiteral("1.2.0");
        controller = std::make_unique<PreferencesWindowController>(&library, *store, options);
    }

    // Builds the expected example path: example("Roll", "Shot_00000") gives
    // <libraryFolder>/Roll/Shot_00000.JPG in native separators.
    QString example(const QString &folder, const QString &file) const
    {
        return QDir::toNativeSeparators(QDir(libraryFolder).filePath(folder + QLatin1Char('/') + file + QStringLiteral(".JPG")));
    }

    // Declared first, so it is created before the store's file inside it and removed after
    // everything else.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    QString libraryFolder;
    LibraryContentModel library;
    // Declared after the library and the store, so it is destroyed before the objects it was
    // given.
    std::unique_ptr<PreferencesWindowController> controller;
    // Empty means the chooser was cancelled.
    QString chooserAnswer;
    // Each chooser call appends the folder it started at.
    QStringList chooserStartFolders;
    QStringList errors;
    QStringList revealed;
};

class TestPreferencesWindowController : public QObject
{
    Q_OBJECT

private slots:
    // Installed once before any test, because several tests search the messages for fixed English
    // phrases.
    void initTestCase() { Localization::install(); }

    // Each row gives a sequence of showPage calls and the page that should be current after the
    // last call.
    void showPageChoosesThePage_data()
    {
        QTest::addColumn<QList<int>>("calls");
        QTest::addColumn<int>("expectedPage");
        using P = PreferencesWindowController;
        QTest::newRow("Preferences command: General") << QList<int>{P::GeneralPageIndex} << int(P::GeneralPageIndex);
        QTest::newRow("library view's naming command: Files and Folders")
            << QList<int>{P::FilesAndFoldersPageIndex} << int(P::FilesAndFoldersPageIndex);
        QTest::newRow("menu, then the naming command")
            << QList<int>{P::GeneralPageIndex, P::FilesAndFoldersPageIndex} << int(P::FilesAndFoldersPageIndex);
        QTest::newRow("naming command, then the menu")
            << QList<int>{P::FilesAndFoldersPageIndex, P::GeneralPageIndex} << int(P::GeneralPageIndex);
        QTest::newRow("night mode") << QList<int>{P::NightModePageIndex} << int(P::NightModePageIndex);
        QTest::newRow("movie recording") << QList<int>{P::MovieRecordingPageIndex} << int(P::MovieRecordingPageIndex);
        // An unknown index on the first show falls back to Files and Folders.
        QTest::newRow("another number on first show: Files and Folders") << QList<int>{7} << int(P::FilesAndFoldersPageIndex);
        // An unknown index after a page is already showing leaves that page in place.
        QTest::newRow("another number keeps the page") << QList<int>{P::NightModePageIndex, -1} << int(P::NightModePageIndex);
    }

    void showPageChoosesThePage()
    {
        QFETCH(QList<int>, calls);
        QFETCH(int, expectedPage);
        Fixture f;
        for (int page : calls)
            f.controller->showPage(page);
        ToolbarWindow *window = f.controller->window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->currentPage(), window->pages().at(expectedPage));
        // The window title follows the current page's title.
        QCOMPARE(window->windowTitle(), window->pages().at(expectedPage)->title());
    }

    // The preferences window's frame centre should lie within one pixel of the main window's frame
    // centre, which allows for halving odd sizes.
    void windowIsCentredOverTheMainWindow()
    {
        Fixture f;
        QWidget main;
        main.setGeometry(200, 150, 1000, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        f.controller->setMainWindow(&main);
        f.controller->showPage(PreferencesWindowController::GeneralPageIndex);
        const QRect frame = f.controller->window()->frameGeometry();
        const QRect mainFrame = main.frameGeometry();
        QVERIFY(qAbs(frame.center().x() - mainFrame.center().x()) <= 1);
        QVERIFY(qAbs(frame.center().y() - mainFrame.center().y()) <= 1);
    }

    void libraryFolderChangeCancelAndReset()
    {
        Fixture f;
        f.controller->showPage(PreferencesWindowController::GeneralPageIndex);
        GeneralPage *page = f.controller->generalPage();
        QSignalSpy examples(f.controller.get(), &PreferencesWindowController::exampleTextChanged);

        // Cancelled: nothing changes.
        f.chooserAnswer.clear();
        // With an empty answer: the chooser opens at the current library folder, and neither the
        // store, the model nor the example text changes.
        page->changeLibraryFolderButton()->click();
        QCOMPARE(f.chooserStartFolders, QStringList{f.libraryFolder});
        QCOMPARE(f.library.libraryPath(), f.libraryFolder);
        QCOMPARE(f.store->stringValue(WhereToStoreImagesPathPreferenceKey), f.libraryFolder);
        QVERIFY(examples.isEmpty());

        // Changed: the preference, the model and the example follow.
        const QString chosen = f.dir.filePath(QStringLiteral("Elsewhere/Pictures"));
        f.chooserAnswer = chosen;
        page->changeLibraryFolderButton()->click();
        QCOMPARE(f.store->stringValue(WhereToStoreImagesPathPreferenceKey), chosen);
        QCOMPARE(f.library.libraryPath(), chosen);
        // A chosen folder that does not exist yet is created.
        QVERIFY(QFileInfo(chosen).isDir());
        QCOMPARE(page->libraryFolderLabel()->text(), QDir::toNativeSeparators(chosen));
        QVERIFY(f.controller->exampleText().startsWith(QDir::toNativeSeparators(chosen)));
        QVERIFY(f.errors.isEmpty());

        // Reset: the default (in the home folder) applies again.
        page->resetLibraryFolderButton()->click();
        // Reset removes the stored value instead of storing the default, so the registered default
        // applies again.
        QVERIFY(!f.store->hasStoredValue(WhereToStoreImagesPathPreferenceKey));
        QCOMPARE(f.library.libraryPath(), PreferenceDefaults::defaultLibraryFolderPath());
        QVERIFY(f.library.libraryPath().startsWith(QDir::homePath()));
        QVERIFY(f.controller->exampleText().startsWith(QDir::toNativeSeparators(PreferenceDefaults::defaultLibraryFolderPath())));

        // Reveal passes the current library path, unconverted, to the reveal callback.
        page->revealLibraryFolderButton()->click();
        QCOMPARE(f.revealed, QStringList{PreferenceDefaults::defaultLibraryFolderPath()});
    }

    // Four kinds of destination that cannot hold the library; each must be refused without
    // changing anything.
    void unusableLibraryFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << QStringLiteral("file");
        QTest::newRow("below a file") << QStringLiteral("below file");
        QTest::newRow("a folder without write permission") << QStringLiteral("read-only");
        // Refused for the superuser too, whom permission bits let through.
        QTest::newRow("a system folder that takes no files") << QStringLiteral("/proc");
    }

    // For each kind, choosing the folder shows exactly one error that names the path, and the
    // store, the model and the example text keep their earlier values.
    void unusableLibraryFolderIsRefused()
    {
        QFETCH(QString, kind);
        Fixture f;
        const QString file = f.dir.filePath(QStringLiteral("notes.txt"));
        // Creates an empty file at the spot where a folder would otherwise be.
        QFile(file).open(QIODevice::WriteOnly);
        QString chosen = file;
        // A kind that starts with a slash is used as the path itself.
        if (kind.startsWith(QLatin1Char('/'))) {
            chosen = kind;
        } else if (kind == QStringLiteral("below file")) {
            chosen = file + QStringLiteral("/Pictures");
        } else if (kind == QStringLiteral("read-only")) {
            // The superuser can write despite the permission bits, so this row has nothing to test
            // as root.
            if (::geteuid() == 0)
                QSKIP("the superuser writes into any folder");
            chosen = f.dir.filePath(QStringLiteral("Locked"));
            QVERIFY(QDir().mkpath(chosen));
            // The owner may read and enter the folder but not write into it.
            QVERIFY(QFile::setPermissions(chosen, QFile::ReadOwner | QFile::ExeOwner));
        }
        f.controller->showPage(PreferencesWindowController::GeneralPageIndex);
        const QString before = f.controller->exampleText();
        QVERIFY(!before.isEmpty());
        f.chooserAnswer = chosen;
        f.controller->chooseLibraryFolder();
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QDir::toNativeSeparators(chosen)), qPrintable(f.errors.first()));
        QCOMPARE(f.store->stringValue(WhereToStoreImagesPathPreferenceKey), f.libraryFolder);
        QCOMPARE(f.library.libraryPath(), f.libraryFolder);
        QCOMPARE(f.controller->exampleText(), before);
        // Restores write permission so the temporary folder can be deleted.
        if (kind == QStringLiteral("read-only"))
            QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Changing the digit count sets the start value spin box maximum to 10^digits − 1 and resets
    // the stored start value to 0 only when it exceeds 10^digits. Examples: 150 with 2 digits
    // exceeds 100 and becomes 0; 100 with 2 digits is kept, and the spin box shows 99; 11 with 1
    // digit exceeds 10 and becomes 0.
    void counterDigitsAndStartValue_data()
    {
        QTest::addColumn<int>("storedValue");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("expectedMaximum");
        QTest::newRow("5 to 2 resets 150") << 150 << 2 << 0 << 99;
        QTest::newRow("5 to 2 keeps exactly 100") << 100 << 2 << 100 << 99;
        QTest::newRow("5 to 3 keeps 999") << 999 << 3 << 999 << 999;
        QTest::newRow("5 to 7 keeps 12345") << 12345 << 7 << 12345 << 9999999;
        QTest::newRow("5 to 1 resets 11") << 11 << 1 << 0 << 9;
    }

    void counterDigitsAndStartValue()
    {
        QFETCH(int, storedValue);
        QFETCH(int, digits);
        QFETCH(int, expectedValue);
        QFETCH(int, expectedMaximum);
        Fixture f;
        f.controller->showPage(PreferencesWindowController::FilesAndFoldersPageIndex);
        FileNamesToolbarPage *page = f.controller->filesFoldersPage();
        // The spin box writes straight through to the store.
        page->counterStartValueSpinBox()->setValue(storedValue);
        QCOMPARE(f.store->integerValue(CounterSequentialInitialValuePreferenceKey), storedValue);
        // The default of five digits allows start values up to 99999.
        QCOMPARE(page->counterStartValueSpinBox()->maximum(), 99999);

        page->counterDigitsSpinBox()->setValue(digits);

        QCOMPARE(f.store->integerValue(CounterNumberOfDigitsPreferenceKey), digits);
        QCOMPARE(f.store->integerValue(CounterSequentialInitialValuePreferenceKey), expectedValue);
        QCOMPARE(page->counterStartValueSpinBox()->maximum(), expectedMaximum);
        // A kept value above the new maximum is clamped only in the spin box, not in the store.
        QCOMPARE(page->counterStartValueSpinBox()->value(), qMin(expectedValue, expectedMaximum));
    }

    // The counter controls are enabled only while the file template or the folder template
    // contains a counter token, and edits made in a token field reach the stored template.
    void counterControlsFollowTheTemplates()
    {
        Fixture f;
        f.controller->showPage(PreferencesWindowController::FilesAndFoldersPageIndex);
        FileNamesToolbarPage *page = f.controller->filesFoldersPage();
        QVERIFY(f.controller->counterControlsEnabled());
        QSignalSpy changes(f.controller.get(), &PreferencesWindowController::counterControlsEnabledChanged);

        // Index 1 of the file template Shot_/counter is the counter, so after this neither
        // template holds one.
        page->imageFileTokenField()->removeTokenAt(1);   // the counter
        QVERIFY(!f.controller->counterControlsEnabled());
        QVERIFY(!page->counterDigitsSpinBox()->isEnabled());
        QVERIFY(!page->counterStartValueSpinBox()->isEnabled());
        QVERIFY(!page->sequentialCheckBox()->isEnabled());

        // A counter in the folder template re-enables the controls.
        page->imageFolderTokenField()->addTokens({FilePathToken::counterToken()});
        QVERIFY(f.controller->counterControlsEnabled());
        QVERIFY(page->counterDigitsSpinBox()->isEnabled());
        // One signal for disabling and one for enabling again.
        QCOMPARE(changes.size(), 2);
        // The edit reached the stored template.
        const auto stored = PathTokenString::tokensWithArchivedData(f.store->dataValue(ImageFolderTokenStringPreferenceKey));
        // The decoded result is checked before it is dereferenced.
        QVERIFY(stored);
        QCOMPARE(*stored, (Tokens{FilePathToken::plainTextToken(QStringLiteral("Roll")), FilePathToken::counterToken()}));
    }

    // Each row names an edit and the folder and file names the example should show after it;
    // "[Counter]" stands for a folder counter and is replaced with 00000 before the comparison.
    void exampleTextFollowsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("typed text in the file name") << "type" << "Roll" << "Shot_00000_x";
        QTest::newRow("a palette token dropped into the folder name") << "palette" << "Roll[Counter]" << "Shot_00000";
        QTest::newRow("fewer digits") << "digits" << "Roll" << "Shot_000";
        QTest::newRow("next counter value") << "counter" << "Roll" << "Shot_00042";
        QTest::newRow("sequential numbering off") << "sequential" << "Roll" << "Shot_00000";
        QTest::newRow("the template changed elsewhere") << "stored" << "Roll" << "Frame";
    }

    void exampleTextFollowsChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        Fixture f;
        f.controller->showPage(PreferencesWindowController::FilesAndFoldersPageIndex);
        FileNamesToolbarPage *page = f.controller->filesFoldersPage();
        // Before any edit, the example reads <library>/Roll/Shot_00000.JPG, and the page label
        // shows the same text.
        QCOMPARE(f.controller->exampleText(), f.example(QStringLiteral("Roll"), QStringLiteral("Shot_00000")));
        QCOMPARE(page->exampleLabel()->text(), f.controller->exampleText());
        // Set before the spy starts, so the row can show that turning sequential numbering off
        // brings the example back from 00042 to 00000.
        if (change == QStringLiteral("sequential"))
            page->counterStartValueSpinBox()->setValue(42);
        QSignalSpy examples(f.controller.get(), &PreferencesWindowController::exampleTextChanged);

        if (change == QStringLiteral("type")) {
            // The typed characters followed by Return give Shot_00000_x.
            QTest::keyClicks(page->imageFileTokenField()->textEditor(), QStringLiteral("_x"));
            QTest::keyClick(page->imageFileTokenField()->textEditor(), Qt::Key_Return);
        } else if (change == QStringLiteral("palette")) {
            // The palette's counter chip, dropped into the folder name.
            page->imageFolderTokenField()->addTokens({page->tokenPalette().last()->token()});
        } else if (change == QStringLiteral("digits")) {
            // Three digits turn Shot_00000 into Shot_000.
            page->counterDigitsSpinBox()->setValue(3);
        } else if (change == QStringLiteral("counter")) {
            page->counterStartValueSpinBox()->setValue(42);
        } else if (change == QStringLiteral("sequential")) {
            page->sequentialCheckBox()->setChecked(false);
        } else if (change == QStringLiteral("stored")) {
            // Writing the store directly, outside the page, must update the token field and the
            // example as well.
            f.store->setValue(ImageFileTokenStringPreferenceKey,
                              PathTokenString::archivedDataWithTokens({FilePathToken::plainTextToken(QStringLiteral("Frame"))}));
            QCOMPARE(page->imageFileTokenField()->tokens().size(), 1);
        }

        // A counter in the folder name counts folders from 0.
        folder.replace(QStringLiteral("[Counter]"), QStringLiteral("00000"));
        QCOMPARE(f.controller->exampleText(), f.example(folder, file));
        QCOMPARE(page->exampleLabel()->text(), f.controller->exampleText());
        // Every kind of edit emits at least one exampleTextChanged.
        QVERIFY(!examples.isEmpty());
    }

    // The palette holds chips of token types 1 to 9 in that order, and each chip can be dragged.
    void paletteHoldsTheNineTokens()
    {
        Fixture f;
        QList<int> kinds;
        for (const TokenChip *chip : f.controller->filesFoldersPage()->tokenPalette()) {
            kinds.append(chip->token().type());
            QVERIFY(chip->isDraggable());
        }
        QCOMPARE(kinds, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    // A fake gamma facility that reports itself unavailable; the page must show the model's reason
    // for this and keep its controls bound to the store in both directions.
    void nightModePageShowsWhyGammaIsUnavailable()
    {
        Fixture f;
        auto displays = std::make_shared<FakeGammaFacility::Displays>();
        displays->unavailableReason = QStringLiteral("This Wayland session gives no control over the screens' colours.");
        NightModeModel model(std::make_unique<FakeGammaFacility>(displays), f.dir.filePath(QStringLiteral("state")));
        model.bindToPreferences(*f.store);
        f.controller->setNightModeModel(&model);
        f.controller->showPage(PreferencesWindowController::NightModePageIndex);
        NightModePage *page = f.controller->nightModePage();
        page->activeCheckBox()->setChecked(true);
        // The check box writes to the store.
        QVERIFY(f.store->boolValue(IsNightModeActivePreferenceKey));
        QVERIFY(!model.statusText().isEmpty());
        QCOMPARE(page->statusLabel()->text(), model.statusText());
        QVERIFY(page->statusLabel()->isVisible());
        page->dimmingSlider()->setValue(70);
        QCOMPARE(f.store->integerValue(NightModeDimmingPercentPreferenceKey), 70);
        // A store change made elsewhere moves the slider.
        f.store->setValue(NightModeRednessPercentPreferenceKey, 30);
        QCOMPARE(page->rednessSlider()->value(), 30);
    }

    // The feed column holds either the feed file's text or one of the words "none" or "missing";
    // the saying column is a phrase the finished message must contain.
    void updateCheck_data()
    {
        QTest::addColumn<QString>("feed");   // the feed file's text; "none" for no feed, "missing" for no file
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("saying");
        QTest::newRow("no feed configured") << "none" << int(UpdateChecker::Outcome::NoFeedConfigured) << "No update feed";
        // Versions compare part by part as numbers, so 1.10.0 is newer than 1.2.0 because 10 > 2.
        QTest::newRow("newer version") << R"({"version": "1.10.0", "url": "https://example.org/k"})"
                                       << int(UpdateChecker::Outcome::NewerVersionAvailable) << "1.10.0";
        QTest::newRow("same version") << R"({"version": "1.2.0"})" << int(UpdateChecker::Outcome::UpToDate) << "newest";
        // An older feed version still counts as up to date.
        QTest::newRow("older version") << R"({"version": "1.1.9"})" << int(UpdateChecker::Outcome::UpToDate) << "newest";
        QTest::newRow("not a feed") << "<html>" << int(UpdateChecker::Outcome::Failed) << "does not name a version";
        QTest::newRow("feed not there") << "missing" << int(UpdateChecker::Outcome::Failed) << "could not be read";
    }

    // "none" leaves the feed preference unset, "missing" points it at a file that is never
    // written, and any other value is written to feed.json before the check.
    void updateCheck()
    {
        QFETCH(QString, feed);
        QFETCH(int, outcome);
        QFETCH(QString, saying);
        Fixture f;
        const QString path = f.dir.filePath(QStringLiteral("feed.json"));
        if (feed != QStringLiteral("none") && feed != QStringLiteral("missing")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(feed.toUtf8());
        }
        if (feed != QStringLiteral("none"))
            f.store->setValue(UpdateFeedUrlPreferenceKey, QUrl::fromLocalFile(path).toString());
        f.controller->showPage(PreferencesWindowController::GeneralPageIndex);
        QSignalSpy finished(f.controller.get(), &PreferencesWindowController::updateCheckFinished);
        f.controller->generalPage()->checkForUpdatesButton()->click();
        // Waits while the event loop runs until the check reports its result.
        QTRY_COMPARE(finished.size(), 1);
        // The first argument of updateCheckFinished is the message shown to the user.
        const QString message = finished.first().first().toString();
        QVERIFY2(message.contains(saying), qPrintable(message));
        QCOMPARE(f.controller->generalPage()->updateStatusLabel()->text(), message);
        // The button is enabled again once the check has finished.
        QVERIFY(f.controller->generalPage()->checkForUpdatesButton()->isEnabled());
        QString ignored;
        if (feed != QStringLiteral("none") && feed != QStringLiteral("missing"))
            QCOMPARE(int(UpdateChecker::outcomeForFeed(feed.toUtf8(), QStringLiteral("1.2.0"), &ignored)), outcome);
    }
};

QTEST_MAIN(TestPreferencesWindowController)
#include "tst_PreferencesWindowController.moc"
