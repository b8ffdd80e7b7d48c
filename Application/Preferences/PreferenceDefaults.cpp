/*
 * Builds the default value of each registered preference, registers the table with a store, and
 * reads naming templates with fallbacks. defaultValues takes the current time as an argument, so
 * both interval dates come from the caller; registerDefaults passes TimeSource::now().
 * templateTokens tries the stored template first, then the registered default, then the built-in
 * tokens for the key.
 */
#include "PreferenceDefaults.h"

#include "ColorArchiver.h"
#include "Localization.h"
#include "PathTokenString.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TimeSource.h"

#include <QColor>
#include <QDebug>
#include <QDir>

QString PreferenceDefaults::defaultLibraryFolderPath()
{
    QString name = LocalizedString("LocalizedAppName");
    // Before the tables are installed the lookup shows the key; never name a folder after it.
    if (name.isEmpty() || name == QLatin1String("LocalizedAppName"))
        name = QStringLiteral("Korvelle");
    // filePath joins with one separator: a home of /home/user and a name of Photos give
    // /home/user/Photos.
    return QDir::home().filePath(name);
}

QVariantMap PreferenceDefaults::defaultValues(const QDateTime &now)
{
    // Channels run 0..1 and the alpha is 1; colours are stored archived, as the grid panel stores
    // the colours it picks.
    const auto color = [](double r, double g, double b) {
        return ColorArchiver::archivedDataWithColor(QColor::fromRgbF(float(r), float(g), float(b), 1.0f));
    };
    // Each literal fixes its QVariant type: 0u is unsigned, 10 an int and 10.0 a double.
    // Appearance is cast because an enum class does not convert to int by itself. The weekday list
    // holds 1 to 5.
    return {
        {WhereToStoreImagesPathPreferenceKey, defaultLibraryFolderPath()},
        {HistogramModePreferenceKey, 0u},
        {HotSpotColorModePreferenceKey, 0u},
        {ShowFocusPointsPreferenceKey, true},
        {ShowBlownAreasPreferenceKey, true},
        {ShowClippedBlackAreasPreferenceKey, true},
        {AskAboutFeedbackPreferenceKey, true},
        {IntervalShootingStartTypePreferenceKey, 1},
        {IntervalShootingEndTypePreferenceKey, 0},
        {IntervalShootingStartSpecificDatePreferenceKey, now},
        {IntervalShootingStartAfterIntervalInSecondsPreferenceKey, 10},
        {IntervalShootingEndAfterNumberOfFramesPreferenceKey, 10},
        {IntervalShootingEndSpecificDatePreferenceKey, now},
        {IntervalShootingTimeBeetweenFramesPreferenceKey, 10},
        {IntervalShootingDaysOfWeekPreferenceKey, QVariant::fromValue(QList<int>{1, 2, 3, 4, 5})},
        // Read as a floating-point number, so fractional seconds stored later keep their kind.
        {BulbShootingMaximumTimePreferenceKey, 10.0},
        {FocusStackingNumOfShotsPreferenceKey, 10},
        {FocusStackingFocusStepTagPreferenceKey, 2},
        {ExposureBracketingNumOfShotsTagPreferenceKey, 7},
        {SelectedLeftPanelTabPreferenceKey, 1},
        {SelectedPreviewPanelTabPreferenceKey, 0},
        {SelectedAuxPreviewPanelTabPreferenceKey, 0},
        {BlownAreasColorPreferenceKey, color(1, 0, 1)},
        {BlownAreasChannelMaxPreferenceKey, 255},
        {ClippedBlackAreasColorPreferenceKey, color(0, 1, 1)},
        {ClippedBlackAreasChannelMinPreferenceKey, 0},
        {BlownAreasIsAnimatePreferenceKey, false},
        {ShowGridPreferenceKey, false},
        {GridNumOfHorizontalLinesPreferenceKey, 2},
        {GridNumOfVerticalLinesPreferenceKey, 3},
        {GridLinesColorPreferenceKey, color(1, 1, 1)},
        {ImageFileTokenStringPreferenceKey, PathTokenString::archivedDataWithTokens(PathTokenString::defaultFileNameTokens())},
        {ImageFolderTokenStringPreferenceKey,
         PathTokenString::archivedDataWithTokens(PathTokenString::defaultFolderNameTokens())},
        {CounterIsSequentialPreferenceKey, true},
        {CounterSequentialInitialValuePreferenceKey, 0},
        {CounterNumberOfDigitsPreferenceKey, 5},
        {IsAuxWindowVisiblePreferenceKey, false},
        {ImageShootingDestinationPreferenceKey, 2},
        {AskAboutRestartPreferenceKey, true},
        {IsNightModeActivePreferenceKey, false},
        {NightModeDimmingPercentPreferenceKey, 50},
        {NightModeRednessPercentPreferenceKey, 80},
        {NightModeIsGrayscalePreferenceKey, true},
        {MovieRecordingResizeRatioPercentsKey, 100.0},
        {MovieRecordingCodecKey, 2.0},
        {MovieRecordingIsMuteAudioKey, false},
        {IsLiveViewImageFlippedHorizontallyPreferenceKey, false},
        {LiveViewFocusPeakingIsOnPreferenceKey, false},
        {LiveViewFocusPeakingColorPreferenceKey, color(1, 0, 0)},
        {LiveViewShowsSharpnessPreferenceKey, true},
        {IsGenerateFullPreviewFrowRawFilesPreferenceKey, false},
        {AppearancePreferenceKey, int(Appearance::DarkNeutral)},
        {UpdateFeedUrlPreferenceKey, QString()},
    };
}

void PreferenceDefaults::registerDefaults()
{
    registerDefaults(PreferenceStore::standard());
}

void PreferenceDefaults::registerDefaults(PreferenceStore &store)
{
    // now is read once, so both interval dates get the same moment.
    store.registerDefaults(defaultValues(TimeSource::now()));
}

QList<FilePathToken> PreferenceDefaults::templateTokens(const PreferenceStore &store, const QString &key)
{
    // The stored bytes are tried first; a result that converts to false means they are not a
    // template archive.
    if (auto tokens = PathTokenString::tokensWithArchivedData(store.dataValue(key)))
        return *tokens;
    qWarning().noquote() << QStringLiteral("The stored naming template \"%1\" is damaged; it reads its default.").arg(key);
    // The second try is the registered default, decoded the same way.
    if (auto tokens = PathTokenString::tokensWithArchivedData(store.defaultValue(key).toByteArray()))
        return *tokens;
    // The last resort is the built-in tokens; every key other than the folder key gets the
    // file-name tokens.
    return key == ImageFolderTokenStringPreferenceKey ? PathTokenString::defaultFolderNameTokens()
                                                      : PathTokenString::defaultFileNameTokens();
}
