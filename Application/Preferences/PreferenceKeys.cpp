/*
 * Defines the key strings the header declares. The store saves each value under its string, so
 * changing a string, even only its case, leaves values saved under the old text unread. Defaults,
 * where a key has one, are registered in PreferenceDefaults.
 */
#include "PreferenceKeys.h"

// Its default is the home folder joined with the localized application name.
const QString WhereToStoreImagesPathPreferenceKey = QStringLiteral("whereToStoreImagesPathPreference");
// The two mode keys default to unsigned 0.
const QString HistogramModePreferenceKey = QStringLiteral("histogramMode");
const QString HotSpotColorModePreferenceKey = QStringLiteral("hotSpotColorMode");
const QString ShowFocusPointsPreferenceKey = QStringLiteral("showFocusPoints");
const QString ShowBlownAreasPreferenceKey = QStringLiteral("showBlownAreas");
const QString ShowClippedBlackAreasPreferenceKey = QStringLiteral("showClippedBlackAreas");
const QString AskAboutFeedbackPreferenceKey = QStringLiteral("askAboutFeedback24");
// Of the interval shooting keys, the two dates default to the moment of registration and the
// weekday list to 1 through 5.
const QString IntervalShootingStartTypePreferenceKey = QStringLiteral("IntervalShootingStartType");
const QString IntervalShootingEndTypePreferenceKey = QStringLiteral("IntervalShootingEndType");
const QString IntervalShootingStartSpecificDatePreferenceKey = QStringLiteral("IntervalShootingStartSpecificDate");
const QString IntervalShootingStartAfterIntervalInSecondsPreferenceKey = QStringLiteral("IntervalShootingStartAfterIntervalInSeconds");
const QString IntervalShootingEndAfterNumberOfFramesPreferenceKey = QStringLiteral("IntervalShootingEndAfterNumberOfFrames");
const QString IntervalShootingEndSpecificDatePreferenceKey = QStringLiteral("IntervalShootingEndSpecificDate");
const QString IntervalShootingTimeBeetweenFramesPreferenceKey = QStringLiteral("IntervalShootingTimeBeetweenFrames");
const QString IntervalShootingDaysOfWeekPreferenceKey = QStringLiteral("IntervalShootingDaysOfWeek");
const QString BulbShootingMaximumTimePreferenceKey = QStringLiteral("BulbShootingMaximumTime");
const QString FocusStackingNumOfShotsPreferenceKey = QStringLiteral("FocusStackingNumOfShots");
const QString FocusStackingFocusStepTagPreferenceKey = QStringLiteral("FocusStackingFocusStepTag");
const QString ExposureBracketingNumOfShotsTagPreferenceKey = QStringLiteral("ExposureBracketingNumOfShotsTag");
const QString SelectedLeftPanelTabPreferenceKey = QStringLiteral("selectedLeftPanelTab");
const QString SelectedPreviewPanelTabPreferenceKey = QStringLiteral("selectedPreviewPanelTab");
const QString SelectedAuxPreviewPanelTabPreferenceKey = QStringLiteral("selectedAuxPreviewPanelTab");
const QString BlownAreasColorPreferenceKey = QStringLiteral("BlownAreasColor");
const QString BlownAreasChannelMaxPreferenceKey = QStringLiteral("BlownAreasChannelMax");
const QString ClippedBlackAreasColorPreferenceKey = QStringLiteral("ClippedBlackAreasColor");
const QString ClippedBlackAreasChannelMinPreferenceKey = QStringLiteral("ClippedBlackAreasChannelMin");
const QString BlownAreasIsAnimatePreferenceKey = QStringLiteral("BlownAreasIsAnimate");
// These keys are read by observeGridPreferences and the grid settings panel; their defaults are
// hidden, two horizontal lines, three vertical lines and white.
const QString ShowGridPreferenceKey = QStringLiteral("showGrid");
const QString GridNumOfHorizontalLinesPreferenceKey = QStringLiteral("gridNumOfHorizontalLines");
const QString GridNumOfVerticalLinesPreferenceKey = QStringLiteral("gridNumOfVerticalLines");
const QString GridLinesColorPreferenceKey = QStringLiteral("gridLinesColor");
// Both hold archived token data; templateTokens tells the folder key from the file key by
// comparing with ImageFolderTokenStringPreferenceKey.
const QString ImageFileTokenStringPreferenceKey = QStringLiteral("ImageFileTokenString");
const QString ImageFolderTokenStringPreferenceKey = QStringLiteral("ImageFolderTokenString");
const QString CounterIsSequentialPreferenceKey = QStringLiteral("CounterIsSequential");
const QString CounterSequentialInitialValuePreferenceKey = QStringLiteral("CounterSequentialInitialValue");
const QString CounterNumberOfDigitsPreferenceKey = QStringLiteral("CounterNumberOfDigits");
const QString IsAuxWindowVisiblePreferenceKey = QStringLiteral("IsAuxWindowVisible");
const QString ImageShootingDestinationPreferenceKey = QStringLiteral("ImageShootingDestination");
const QString AskAboutRestartPreferenceKey = QStringLiteral("AskAboutRestart");
// Night mode defaults: off, 50 percent dimming, 80 percent redness, grayscale on.
const QString IsNightModeActivePreferenceKey = QStringLiteral("IsNightModeActive");
const QString NightModeDimmingPercentPreferenceKey = QStringLiteral("NightModeDimmingPercent");
const QString NightModeRednessPercentPreferenceKey = QStringLiteral("NightModeRednessPercent");
const QString NightModeIsGrayscalePreferenceKey = QStringLiteral("NightModeIsGrayscale");
// These movie keys default to doubles, 100.0 and 2.0, not integers.
const QString MovieRecordingResizeRatioPercentsKey = QStringLiteral("MovieRecordingResizeRatioPercents");
const QString MovieRecordingCodecKey = QStringLiteral("MovieRecordingCodec");
const QString MovieRecordingIsMuteAudioKey = QStringLiteral("MovieRecordingIsMuteAudio");
const QString IsLiveViewImageFlippedHorizontallyPreferenceKey = QStringLiteral("IsLiveViewImageFlippedHorizontally");
const QString IsGenerateFullPreviewFrowRawFilesPreferenceKey = QStringLiteral("IsGenerateFullPreviewFrowRawFiles");

const QString CameraModelExposureBracketingIncrementPreferenceKey = QStringLiteral("CameraModelExposureBracketingIncrement");
const QString CameraModelExposureBracketingModePreferenceKey = QStringLiteral("CameraModelExposureBracketingMode");

// The title is placed into " %1 Pane" after the prefix: prefix "Main" and title "Histogram" give
// "Main Histogram Pane", and an empty prefix gives " Histogram Pane" with a leading space. Two
// panels with the same prefix and title share one key.
QString CollapsedPanePreferenceKey(const QString &saveNamePrefix, const QString &panelTitle)
{
    return saveNamePrefix + QStringLiteral(" %1 Pane").arg(panelTitle);
}

// Their defaults: peaking off, peaking colour red, sharpness figure shown.
const QString LiveViewFocusPeakingIsOnPreferenceKey = QStringLiteral("LiveViewFocusPeakingIsOn");
const QString LiveViewFocusPeakingColorPreferenceKey = QStringLiteral("LiveViewFocusPeakingColor");
const QString LiveViewShowsSharpnessPreferenceKey = QStringLiteral("LiveViewShowsSharpness");

// No layout key has an entry in defaultValues, so a first run finds none of them stored.
const QString LeftPanelWidthPreferenceKey = QStringLiteral("LeftPanelWidth");
const QString BrowserHeightPreferenceKey = QStringLiteral("BrowserHeight");
const QString RightPanelWidthPreferenceKey = QStringLiteral("RightPanelWidth");
const QString IsLeftPanelCollapsedPreferenceKey = QStringLiteral("IsLeftPanelCollapsed");
const QString IsBrowserCollapsedPreferenceKey = QStringLiteral("IsBrowserCollapsed");
const QString IsRightPanelCollapsedPreferenceKey = QStringLiteral("IsRightPanelCollapsed");
const QString RightPanelHistogramHeightPreferenceKey = QStringLiteral("RightPanelHistogramHeight");
const QString MainWindowGeometryPreferenceKey = QStringLiteral("MainWindowGeometry");
const QString AuxWindowGeometryPreferenceKey = QStringLiteral("AuxWindowGeometry");

// The registered default is int(Appearance::DarkNeutral), which is 1.
const QString AppearancePreferenceKey = QStringLiteral("Appearance");
// The stored text ends in a capitalised URL, unlike the constant's name; its default is an empty
// string.
const QString UpdateFeedUrlPreferenceKey = QStringLiteral("UpdateFeedURL");
