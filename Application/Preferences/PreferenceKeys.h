#pragma once

#include <QString>

// Keys of the preference store. PreferenceDefaults registers the defaults of the first group.

extern const QString WhereToStoreImagesPathPreferenceKey;
extern const QString HistogramModePreferenceKey;
extern const QString HotSpotColorModePreferenceKey;
extern const QString ShowFocusPointsPreferenceKey;
extern const QString ShowBlownAreasPreferenceKey;
extern const QString ShowClippedBlackAreasPreferenceKey;
extern const QString AskAboutFeedbackPreferenceKey;
extern const QString IntervalShootingStartTypePreferenceKey;
extern const QString IntervalShootingEndTypePreferenceKey;
extern const QString IntervalShootingStartSpecificDatePreferenceKey;
extern const QString IntervalShootingStartAfterIntervalInSecondsPreferenceKey;
extern const QString IntervalShootingEndAfterNumberOfFramesPreferenceKey;
extern const QString IntervalShootingEndSpecificDatePreferenceKey;
extern const QString IntervalShootingTimeBeetweenFramesPreferenceKey;
extern const QString IntervalShootingDaysOfWeekPreferenceKey;
extern const QString BulbShootingMaximumTimePreferenceKey;
extern const QString FocusStackingNumOfShotsPreferenceKey;
extern const QString FocusStackingFocusStepTagPreferenceKey;
extern const QString ExposureBracketingNumOfShotsTagPreferenceKey;
extern const QString SelectedLeftPanelTabPreferenceKey;
extern const QString SelectedPreviewPanelTabPreferenceKey;
extern const QString SelectedAuxPreviewPanelTabPreferenceKey;
extern const QString BlownAreasColorPreferenceKey;
extern const QString BlownAreasChannelMaxPreferenceKey;
extern const QString ClippedBlackAreasColorPreferenceKey;
extern const QString ClippedBlackAreasChannelMinPreferenceKey;
extern const QString BlownAreasIsAnimatePreferenceKey;
extern const QString ShowGridPreferenceKey;
extern const QString GridNumOfHorizontalLinesPreferenceKey;
extern const QString GridNumOfVerticalLinesPreferenceKey;
extern const QString GridLinesColorPreferenceKey;
extern const QString ImageFileTokenStringPreferenceKey;
extern const QString ImageFolderTokenStringPreferenceKey;
extern const QString CounterIsSequentialPreferenceKey;
extern const QString CounterSequentialInitialValuePreferenceKey;
extern const QString CounterNumberOfDigitsPreferenceKey;
extern const QString IsAuxWindowVisiblePreferenceKey;
extern const QString ImageShootingDestinationPreferenceKey;
extern const QString AskAboutRestartPreferenceKey;
extern const QString IsNightModeActivePreferenceKey;
extern const QString NightModeDimmingPercentPreferenceKey;
extern const QString NightModeRednessPercentPreferenceKey;
extern const QString NightModeIsGrayscalePreferenceKey;
extern const QString MovieRecordingResizeRatioPercentsKey;
extern const QString MovieRecordingCodecKey;
extern const QString MovieRecordingIsMuteAudioKey;
extern const QString IsLiveViewImageFlippedHorizontallyPreferenceKey;
extern const QString IsGenerateFullPreviewFrowRawFilesPreferenceKey;

// Keys without a registered default.
extern const QString CameraModelExposureBracketingIncrementPreferenceKey;
extern const QString CameraModelExposureBracketingModePreferenceKey;

// Key of the collapsed state (boolean) of a collapsible panel: the panel's save-name prefix
// (empty when unset) followed by " <title> Pane".
QString CollapsedPanePreferenceKey(const QString &saveNamePrefix, const QString &panelTitle);

// Live-view focusing aids (on/off and colour of the peaking marks, the sharpness figure).
extern const QString LiveViewFocusPeakingIsOnPreferenceKey;
extern const QString LiveViewFocusPeakingColorPreferenceKey;
extern const QString LiveViewShowsSharpnessPreferenceKey;

// The main window's layout, kept across runs: each side panel's width and the browser's height
// while shown (integers, pixels), whether each is collapsed (booleans), the histogram's height
// under the metadata, the windows' places on the screens (data).
extern const QString LeftPanelWidthPreferenceKey;
extern const QString BrowserHeightPreferenceKey;
extern const QString RightPanelWidthPreferenceKey;
extern const QString IsLeftPanelCollapsedPreferenceKey;
extern const QString IsBrowserCollapsedPreferenceKey;
extern const QString IsRightPanelCollapsedPreferenceKey;
extern const QString RightPanelHistogramHeightPreferenceKey;
extern const QString MainWindowGeometryPreferenceKey;
extern const QString AuxWindowGeometryPreferenceKey;
// The application's look: 0 the desktop's own colours, 1 a neutral dark grey (integer).
extern const QString AppearancePreferenceKey;
enum class Appearance { System = 0, DarkNeutral = 1 };
// Where the update check looks for the newest version (a URL; empty when none is configured).
extern const QString UpdateFeedUrlPreferenceKey;
