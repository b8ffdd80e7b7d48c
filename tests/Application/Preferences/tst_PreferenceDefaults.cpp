/*
 * Tests the defaults that PreferenceDefaults registers on a PreferenceStore. Each test gets a
 * fresh store file named after the test function, with defaults registered between two time
 * readings. firstRunValues lists every expected key with its first-run value, and the tests check
 * it in both directions. Other tests cover date and template defaults, keys with no default,
 * observers and property ties, and fallback on a damaged template archive.
 */
#include "ColorArchiver.h"
#include "Localization.h"
#include "PathTokenString.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TimeSource.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Tokens = QList<FilePathToken>;

namespace {
// The first-run value of every key with a default, by its key text.
struct Expected
{
    const char *key;
    // The invalid entries are the dates, checked in datesReadTheStartMoment, and the templates,
    // checked in defaultTemplates.
    QVariant value; // invalid: checked by the special cases below
};

const QList<Expected> &firstRunValues()
{
    static const QList<Expected> values{
        {"whereToStoreImagesPathPreference", QDir::home().filePath("Korvelle")},
        {"histogramMode", 0u}, {"hotSpotColorMode", 0u},
        {"showFocusPoints", true}, {"showBlownAreas", true}, {"showClippedBlackAreas", true},
        {"askAboutFeedback24", true},
        {"IntervalShootingStartType", 1}, {"IntervalShootingEndType", 0},
        {"IntervalShootingStartSpecificDate", {}}, {"IntervalShootingEndSpecificDate", {}},
        {"IntervalShootingStartAfterIntervalInSeconds", 10}, {"IntervalShootingEndAfterNumberOfFrames", 10},
        {"IntervalShootingTimeBeetweenFrames", 10},
        {"IntervalShootingDaysOfWeek", QVariant::fromValue(QList<int>{1, 2, 3, 4, 5})},
        {"BulbShootingMaximumTime", 10.0},
        {"FocusStackingNumOfShots", 10}, {"FocusStackingFocusStepTag", 2}, {"ExposureBracketingNumOfShotsTag", 7},
        {"selectedLeftPanelTab", 1}, {"selectedPreviewPanelTab", 0}, {"selectedAuxPreviewPanelTab", 0},
        {"BlownAreasColor", QColor::fromRgbF(1, 0, 1, 1)}, {"BlownAreasChannelMax", 255},
        {"ClippedBlackAreasColor", QColor::fromRgbF(0, 1, 1, 1)}, {"ClippedBlackAreasChannelMin", 0},
        {"BlownAreasIsAnimate", false}, {"showGrid", false},
        {"gridNumOfHorizontalLines", 2}, {"gridNumOfVerticalLines", 3},
        {"gridLinesColor", QColor::fromRgbF(1, 1, 1, 1)},
        {"ImageFileTokenString", {}}, {"ImageFolderTokenString", {}},
        {"CounterIsSequential", true}, {"CounterSequentialInitialValue", 0}, {"CounterNumberOfDigits", 5},
        {"IsAuxWindowVisible", false}, {"ImageShootingDestination", 2}, {"AskAboutRestart", true},
        {"IsNightModeActive", false}, {"NightModeDimmingPercent", 50}, {"NightModeRednessPercent", 80},
        {"NightModeIsGrayscale", true},
        {"MovieRecordingResizeRatioPercents", 100.0}, {"MovieRecordingCodec", 2.0},
        {"MovieRecordingIsMuteAudio", false},
        {"IsLiveViewImageFlippedHorizontally", false}, {"IsGenerateFullPreviewFrowRawFiles", false},
        {"LiveViewFocusPeakingIsOn", false}, {"LiveViewFocusPeakingColor", QColor::fromRgbF(1, 0, 0, 1)},
        {"LiveViewShowsSharpness", true},
        {"Appearance", 1}, {"UpdateFeedURL", QString()},
    };
    return values;
}

Tokens storedTokens(const PreferenceStore &store, const QString &key)
{
    // When the stored bytes don't decode, a warning is logged and a single "<damaged>" text token
    // is returned, so the comparison fails with a readable value.
    const auto tokens = PathTokenString::tokensWithArchivedData(store.dataValue(key));
    if (!tokens)
        qWarning("no template archive under %s", qPrintable(key));
    return tokens.value_or(Tokens{FilePathToken::plainTextToken("<damaged>")});
}
} // namespace

class PreferenceDefaultsTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
    QDateTime m_before, m_after;

private slots:
    void initTestCase() { Localization::install(); }

    void init()
    {
        // One file per test function, removed first so a file left by an earlier run can't supply
        // stored values.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".conf");
        QFile::remove(path);
        m_store = std::make_unique<PreferenceStore>(path);
        // The two time readings bracket registerDefaults, so the date defaults can be checked to
        // lie between them.
        m_before = TimeSource::now();
        PreferenceDefaults::registerDefaults(*m_store);
        m_after = TimeSource::now();
    }

    void firstRunReadsEveryDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        for (const Expected &e : firstRunValues())
            QTest::newRow(e.key) << QString::fromLatin1(e.key) << e.value;
    }
    void firstRunReadsEveryDefault()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // An invalid value means no default exists for the key.
        QVERIFY2(m_store->value(key).isValid(), "no default registered");
        // Defaults are read, not written: the file must hold no value for the key yet.
        QVERIFY(!m_store->hasStoredValue(key));
        // Colours are compared through colorValue rather than as raw variants.
        if (expected.metaType().id() == QMetaType::QColor)
            QCOMPARE(m_store->colorValue(key), expected.value<QColor>());
        else if (expected.isValid())
            QCOMPARE(m_store->value(key), expected);
    }

    void everyRegisteredDefaultIsExpected()
    {
        QStringList expectedKeys;
        for (const Expected &e : firstRunValues())
            expectedKeys.append(QString::fromLatin1(e.key));
        // Only the keys are used, so the date argument doesn't matter here; sorting both lists
        // makes the comparison catch missing and extra keys alike.
        QStringList registered = PreferenceDefaults::defaultValues(QDateTime()).keys();
        expectedKeys.sort();
        registered.sort();
        QCOMPARE(registered, expectedKeys);
    }

    void datesReadTheStartMoment()
    {
        for (const QString &key : {IntervalShootingStartSpecificDatePreferenceKey, IntervalShootingEndSpecificDatePreferenceKey}) {
            const QDateTime date = m_store->dateValue(key);
            QVERIFY2(date >= m_before && date <= m_after, qPrintable(key));
        }
        // Both date defaults take the same moment.
        QCOMPARE(m_store->dateValue(IntervalShootingStartSpecificDatePreferenceKey),
                 m_store->dateValue(IntervalShootingEndSpecificDatePreferenceKey));
    }

    void defaultTemplates()
    {
        const PathTokenString file(storedTokens(*m_store, ImageFileTokenStringPreferenceKey));
        QCOMPARE(file.tokens(), (Tokens{FilePathToken::plainTextToken("IMG_"), FilePathToken::counterToken()}));
        QCOMPARE(file.stringValue(), QStringLiteral("IMG_[Counter]"));
        const PathTokenString folder(storedTokens(*m_store, ImageFolderTokenStringPreferenceKey));
        QCOMPARE(folder.tokens(), (Tokens{FilePathToken::plainTextToken("Folder_"), FilePathToken::dateToken()}));
    }

    void removingTheLibraryFolderReadsTheHomeFolderAgain()
    {
        QVariantList seen;
        QObject context;
        // The observer records every value the key reads, as seen from outside the store.
        m_store->observe(WhereToStoreImagesPathPreferenceKey, &context, [&](const QVariant &v) { seen.append(v); });
        m_store->setValue(WhereToStoreImagesPathPreferenceKey, QStringLiteral("/media/photos"));
        m_store->removeValue(WhereToStoreImagesPathPreferenceKey);
        const QString home = QDir::home().filePath("Korvelle");
        QCOMPARE(m_store->stringValue(WhereToStoreImagesPathPreferenceKey), home);
        // Removing the stored value notifies with the default path, not an empty value.
        QCOMPARE(seen, (QVariantList{QStringLiteral("/media/photos"), home}));
    }

    void keysWithoutDefault()
    {
        QVERIFY(!m_store->value(CameraModelExposureBracketingIncrementPreferenceKey).isValid());
        // A key with no default reads 0 as an integer.
        QCOMPARE(m_store->integerValue(CameraModelExposureBracketingModePreferenceKey), 0);
        const QString pane = CollapsedPanePreferenceKey(QString(), QStringLiteral("Histogram"));
        // An empty first part still leaves the separating space, giving " Histogram Pane".
        QCOMPARE(pane, QStringLiteral(" Histogram Pane"));
        QCOMPARE(CollapsedPanePreferenceKey(QStringLiteral("Main"), QStringLiteral("Library")),
                 QStringLiteral("Main Library Pane"));
        // A collapsed-pane key has no default and reads false until set.
        QCOMPARE(m_store->boolValue(pane), false);
        m_store->setValue(pane, true);
        QCOMPARE(m_store->boolValue(pane), true);
    }

    void templateRoundTripThroughTheStoreAndTie()
    {
        const QString path = m_store->filePath();
        const Tokens edited{FilePathToken::yearToken(), FilePathToken::plainTextToken("-"), FilePathToken::counterToken()};
        {
            PathTokenString fileName;
            // Converts the stored archive to a token list; bytes that don't decode become an empty
            // list.
            const auto toTokens = [](const QVariant &v) {
                return QVariant::fromValue(PathTokenString::tokensWithArchivedData(v.toByteArray()).value_or(Tokens{}));
            };
            const auto toData = [](const QVariant &v) {
                return QVariant(PathTokenString::archivedDataWithTokens(v.value<Tokens>()));
            };
            // Ties the template's "tokens" property to the key in both directions, using the two
            // converters above.
            m_store->bind(ImageFileTokenStringPreferenceKey, &fileName, "tokens", toTokens, toData);
            QCOMPARE(fileName.stringValue(), QStringLiteral("IMG_[Counter]"));

            // The template editor changes the template: the tie writes it to the store.
            fileName.setTokens(edited);
            QCOMPARE(storedTokens(*m_store, ImageFileTokenStringPreferenceKey), edited);

            // The store changes (another window): the tie sets the template.
            m_store->removeValue(ImageFileTokenStringPreferenceKey);
            QCOMPARE(fileName.tokens(), PathTokenString::defaultFileNameTokens());
            // Set again after the removal so that the edited template is what the store holds when
            // the file is reopened.
            fileName.setTokens(edited);
        }
        // The template and the tie are gone before the store is destroyed, so the file is written
        // by the last owner only.
        m_store.reset();
        PreferenceStore reopened(path);
        PreferenceDefaults::registerDefaults(reopened);
        QCOMPARE(storedTokens(reopened, ImageFileTokenStringPreferenceKey), edited);
    }

    void damagedStoredTemplateReadsTheDefaultTemplate()
    {
        const Tokens custom{FilePathToken::dayToken()};
        m_store->setValue(ImageFolderTokenStringPreferenceKey, PathTokenString::archivedDataWithTokens(custom));
        // A readable archive is returned as stored.
        QCOMPARE(PreferenceDefaults::templateTokens(*m_store, ImageFolderTokenStringPreferenceKey), custom);

        m_store->setValue(ImageFolderTokenStringPreferenceKey, QByteArray("KPTS garbage"));
        // The warning must name the key and say it is damaged; the call then falls back to the
        // default folder tokens.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ImageFolderTokenString.*damaged"));
        QCOMPARE(PreferenceDefaults::templateTokens(*m_store, ImageFolderTokenStringPreferenceKey),
                 PathTokenString::defaultFolderNameTokens());
    }
};

QTEST_GUILESS_MAIN(PreferenceDefaultsTest)
#include "tst_PreferenceDefaults.moc"
