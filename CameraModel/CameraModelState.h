/*
 * Declares the QObject that exposes, as Qt properties with one NOTIFY signal each, one camera's
 * settings, their allowed values, the model's own shooting and live-view state, and the live-view
 * frame. Camera reports enter through the updateX methods and user choices through the WRITE
 * setters. Each writable setting ends in writeSettingToCamera, a pure virtual hook, so the class
 * cannot be created on its own, and a subclass such as CameraModel decides how a value reaches the
 * camera. Getters return by value and signals carry no argument, so a listener reads the getter
 * after the signal.
 */
#pragma once

#include "EDSDK.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QVariant>

// The observable state of one camera. Setting values and their allowed values are camera
// codes: a number (or a list of numbers) in a QVariant, an invalid QVariant meaning "none"
// and an empty list "nothing to choose". Every update of a setting notifies, also when the
// value is unchanged; the other fields notify on change only.
// `setX` of a setting the user may change stores the value and writes it to the camera;
// `updateX` only stores what the camera reported.
class CameraModelState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant av READ av WRITE setAv NOTIFY avChanged)
    Q_PROPERTY(QVariant avPossibleValues READ avPossibleValues NOTIFY avPossibleValuesChanged)
    Q_PROPERTY(QVariant tv READ tv WRITE setTv NOTIFY tvChanged)
    Q_PROPERTY(QVariant tvPossibleValues READ tvPossibleValues NOTIFY tvPossibleValuesChanged)
    Q_PROPERTY(QVariant aeMode READ aeMode NOTIFY aeModeChanged)
    Q_PROPERTY(QVariant aeModePossibleValues READ aeModePossibleValues NOTIFY aeModePossibleValuesChanged)
    Q_PROPERTY(QVariant iso READ iso WRITE setIso NOTIFY isoChanged)
    Q_PROPERTY(QVariant isoPossibleValues READ isoPossibleValues NOTIFY isoPossibleValuesChanged)
    Q_PROPERTY(QVariant driveMode READ driveMode WRITE setDriveMode NOTIFY driveModeChanged)
    Q_PROPERTY(QVariant driveModePossibleValues READ driveModePossibleValues NOTIFY driveModePossibleValuesChanged)
    Q_PROPERTY(QVariant meteringMode READ meteringMode WRITE setMeteringMode NOTIFY meteringModeChanged)
    Q_PROPERTY(QVariant meteringModePossibleValues READ meteringModePossibleValues NOTIFY meteringModePossibleValuesChanged)
    Q_PROPERTY(QVariant afMode READ afMode WRITE setAfMode NOTIFY afModeChanged)
    Q_PROPERTY(QVariant afModePossibleValues READ afModePossibleValues NOTIFY afModePossibleValuesChanged)
    Q_PROPERTY(QVariant evfAFMode READ evfAFMode WRITE setEvfAFMode NOTIFY evfAFModeChanged)
    Q_PROPERTY(QVariant evfAFModePossibleValues READ evfAFModePossibleValues NOTIFY evfAFModePossibleValuesChanged)
    Q_PROPERTY(QVariant exposureCompensation READ exposureCompensation WRITE setExposureCompensation NOTIFY exposureCompensationChanged)
    Q_PROPERTY(QVariant exposureCompensationPossibleValues READ exposureCompensationPossibleValues NOTIFY exposureCompensationPossibleValuesChanged)
    Q_PROPERTY(QVariant flashCompensation READ flashCompensation WRITE setFlashCompensation NOTIFY flashCompensationChanged)
    Q_PROPERTY(QVariant flashCompensationPossibleValues READ flashCompensationPossibleValues NOTIFY flashCompensationPossibleValuesChanged)
    Q_PROPERTY(QVariant whiteBalance READ whiteBalance WRITE setWhiteBalance NOTIFY whiteBalanceChanged)
    Q_PROPERTY(QVariant whiteBalancePossibleValues READ whiteBalancePossibleValues NOTIFY whiteBalancePossibleValuesChanged)
    Q_PROPERTY(QVariant colorTemperature READ colorTemperature WRITE setColorTemperature NOTIFY colorTemperatureChanged)
    Q_PROPERTY(QVariant colorTemperaturePossibleValues READ colorTemperaturePossibleValues NOTIFY colorTemperaturePossibleValuesChanged)
    Q_PROPERTY(QVariant pictureStyle READ pictureStyle WRITE setPictureStyle NOTIFY pictureStyleChanged)
    Q_PROPERTY(QVariant pictureStylePossibleValues READ pictureStylePossibleValues NOTIFY pictureStylePossibleValuesChanged)
    Q_PROPERTY(QVariant imageQuality READ imageQuality WRITE setImageQuality NOTIFY imageQualityChanged)
    Q_PROPERTY(QVariant imageQualityPossibleValues READ imageQualityPossibleValues NOTIFY imageQualityPossibleValuesChanged)
    Q_PROPERTY(QVariant evfMode READ evfMode NOTIFY evfModeChanged)
    Q_PROPERTY(QVariant evfOutputDevice READ evfOutputDevice NOTIFY evfOutputDeviceChanged)
    Q_PROPERTY(QVariant evfDepthOfFieldPreview READ evfDepthOfFieldPreview NOTIFY evfDepthOfFieldPreviewChanged)
    Q_PROPERTY(bool isSessionOpened READ isSessionOpened WRITE setIsSessionOpened NOTIFY isSessionOpenedChanged)
    Q_PROPERTY(bool isSessionOpeningInProgress READ isSessionOpeningInProgress WRITE setIsSessionOpeningInProgress NOTIFY isSessionOpeningInProgressChanged)
    Q_PROPERTY(bool isLegacyCamera READ isLegacyCamera WRITE setIsLegacyCamera NOTIFY isLegacyCameraChanged)
    Q_PROPERTY(bool exposureIncrementIsOneThird READ exposureIncrementIsOneThird WRITE setExposureIncrementIsOneThird NOTIFY exposureIncrementIsOneThirdChanged)
    Q_PROPERTY(bool isCameraInBulbMode READ isCameraInBulbMode WRITE setIsCameraInBulbMode NOTIFY isCameraInBulbModeChanged)
    Q_PROPERTY(bool isBulbCaptureInProgress READ isBulbCaptureInProgress WRITE setIsBulbCaptureInProgress NOTIFY isBulbCaptureInProgressChanged)
    Q_PROPERTY(bool isImageCaptureInProgress READ isImageCaptureInProgress WRITE setIsImageCaptureInProgress NOTIFY isImageCaptureInProgressChanged)
    Q_PROPERTY(bool isIntervalShootingInProgress READ isIntervalShootingInProgress WRITE setIsIntervalShootingInProgress NOTIFY isIntervalShootingInProgressChanged)
    Q_PROPERTY(bool isIntervalShootingWaitingToStop READ isIntervalShootingWaitingToStop WRITE setIsIntervalShootingWaitingToStop NOTIFY isIntervalShootingWaitingToStopChanged)
    Q_PROPERTY(bool isFocusBracketingShootingInProgress READ isFocusBracketingShootingInProgress WRITE setIsFocusBracketingShootingInProgress NOTIFY isFocusBracketingShootingInProgressChanged)
    Q_PROPERTY(bool isFocusBracketingShootingWaitingToStop READ isFocusBracketingShootingWaitingToStop WRITE setIsFocusBracketingShootingWaitingToStop NOTIFY isFocusBracketingShootingWaitingToStopChanged)
    Q_PROPERTY(bool isExposureBracketingShootingInProgress READ isExposureBracketingShootingInProgress WRITE setIsExposureBracketingShootingInProgress NOTIFY isExposureBracketingShootingInProgressChanged)
    Q_PROPERTY(bool isExposureBracketingShootingWaitingToStop READ isExposureBracketingShootingWaitingToStop WRITE setIsExposureBracketingShootingWaitingToStop NOTIFY isExposureBracketingShootingWaitingToStopChanged)
    Q_PROPERTY(bool isMovieRecordingInProgress READ isMovieRecordingInProgress WRITE setIsMovieRecordingInProgress NOTIFY isMovieRecordingInProgressChanged)
    Q_PROPERTY(bool isLiveViewModeActive READ isLiveViewModeActive WRITE setIsLiveViewModeActive NOTIFY isLiveViewModeActiveChanged)
    Q_PROPERTY(bool isLiveViewZoomed READ isLiveViewZoomed WRITE setIsLiveViewZoomed NOTIFY isLiveViewZoomedChanged)
    Q_PROPERTY(QVariant cameraName READ cameraName WRITE setCameraName NOTIFY cameraNameChanged)
    Q_PROPERTY(QVariant bulbExposureTime READ bulbExposureTime WRITE setBulbExposureTime NOTIFY bulbExposureTimeChanged)
    Q_PROPERTY(QVariant focusBracketingShootingOldAfMode READ focusBracketingShootingOldAfMode WRITE setFocusBracketingShootingOldAfMode NOTIFY focusBracketingShootingOldAfModeChanged)
    Q_PROPERTY(QVariant focusBracketingShootingOldEvfAfMode READ focusBracketingShootingOldEvfAfMode WRITE setFocusBracketingShootingOldEvfAfMode NOTIFY focusBracketingShootingOldEvfAfModeChanged)
    Q_PROPERTY(QVariant exposureBracketingModePossibleValues READ exposureBracketingModePossibleValues WRITE setExposureBracketingModePossibleValues NOTIFY exposureBracketingModePossibleValuesChanged)
    Q_PROPERTY(QVariant exposureBracketingIncrementPossibleValues READ exposureBracketingIncrementPossibleValues WRITE setExposureBracketingIncrementPossibleValues NOTIFY exposureBracketingIncrementPossibleValuesChanged)
    Q_PROPERTY(QVariant exposureBracketingShootingOldTv READ exposureBracketingShootingOldTv WRITE setExposureBracketingShootingOldTv NOTIFY exposureBracketingShootingOldTvChanged)
    Q_PROPERTY(QVariant exposureBracketingShootingOldAv READ exposureBracketingShootingOldAv WRITE setExposureBracketingShootingOldAv NOTIFY exposureBracketingShootingOldAvChanged)
    Q_PROPERTY(QVariant evfZoom READ evfZoom WRITE setEvfZoom NOTIFY evfZoomChanged)
    Q_PROPERTY(int intervalShootingNumOfShotsLeft READ intervalShootingNumOfShotsLeft WRITE setIntervalShootingNumOfShotsLeft NOTIFY intervalShootingNumOfShotsLeftChanged)
    Q_PROPERTY(int intervalShootingNumOfTakenShots READ intervalShootingNumOfTakenShots WRITE setIntervalShootingNumOfTakenShots NOTIFY intervalShootingNumOfTakenShotsChanged)
    Q_PROPERTY(int intervalShootingNumOfFailedShots READ intervalShootingNumOfFailedShots WRITE setIntervalShootingNumOfFailedShots NOTIFY intervalShootingNumOfFailedShotsChanged)
    Q_PROPERTY(int focusBracketingShootingNumOfShotsLeft READ focusBracketingShootingNumOfShotsLeft WRITE setFocusBracketingShootingNumOfShotsLeft NOTIFY focusBracketingShootingNumOfShotsLeftChanged)
    Q_PROPERTY(int focusBracketingShootingNumOfTakenShots READ focusBracketingShootingNumOfTakenShots WRITE setFocusBracketingShootingNumOfTakenShots NOTIFY focusBracketingShootingNumOfTakenShotsChanged)
    Q_PROPERTY(int exposureBracketingShootingNumOfShotsLeft READ exposureBracketingShootingNumOfShotsLeft WRITE setExposureBracketingShootingNumOfShotsLeft NOTIFY exposureBracketingShootingNumOfShotsLeftChanged)
    Q_PROPERTY(int exposureBracketingShootingNumOfTakenShots READ exposureBracketingShootingNumOfTakenShots WRITE setExposureBracketingShootingNumOfTakenShots NOTIFY exposureBracketingShootingNumOfTakenShotsChanged)
    Q_PROPERTY(int exposureBracketingMode READ exposureBracketingMode WRITE setExposureBracketingMode NOTIFY exposureBracketingModeChanged)
    Q_PROPERTY(int exposureBracketingIncrement READ exposureBracketingIncrement WRITE setExposureBracketingIncrement NOTIFY exposureBracketingIncrementChanged)
    Q_PROPERTY(double bulbExposureMaximumTime READ bulbExposureMaximumTime WRITE setBulbExposureMaximumTime NOTIFY bulbExposureMaximumTimeChanged)
    Q_PROPERTY(double intervalShootingSecondsLeftToNextShot READ intervalShootingSecondsLeftToNextShot WRITE setIntervalShootingSecondsLeftToNextShot NOTIFY intervalShootingSecondsLeftToNextShotChanged)
    Q_PROPERTY(double movieRecordingDuration READ movieRecordingDuration WRITE setMovieRecordingDuration NOTIFY movieRecordingDurationChanged)
    Q_PROPERTY(double evfFrameRate READ evfFrameRate WRITE setEvfFrameRate NOTIFY evfFrameRateChanged)
    Q_PROPERTY(float movieRecordingWidth READ movieRecordingWidth WRITE setMovieRecordingWidth NOTIFY movieRecordingWidthChanged)
    Q_PROPERTY(float movieRecordingHeight READ movieRecordingHeight WRITE setMovieRecordingHeight NOTIFY movieRecordingHeightChanged)
    Q_PROPERTY(qint64 movieRecordingNumOfDroppedFrames READ movieRecordingNumOfDroppedFrames WRITE setMovieRecordingNumOfDroppedFrames NOTIFY movieRecordingNumOfDroppedFramesChanged)
    Q_PROPERTY(qint64 movieRecordingTotalNumOfFrames READ movieRecordingTotalNumOfFrames WRITE setMovieRecordingTotalNumOfFrames NOTIFY movieRecordingTotalNumOfFramesChanged)
    Q_PROPERTY(QPointF evfZoomPosition READ evfZoomPosition WRITE setEvfZoomPosition NOTIFY evfZoomPositionChanged)
    Q_PROPERTY(QImage evfImage READ evfImage WRITE setEvfImage NOTIFY evfImageChanged)
public:
    // The parent, if any, owns this object. Every QVariant field starts invalid, every bool false
    // and every number zero; evfZoomPosition starts at (0, 0) and evfImage is null.
    explicit CameraModelState(QObject *parent = nullptr);
    // Virtual through QObject and defaulted out of line.
    ~CameraModelState() override;

    // CameraModel stores an invalid value here unless aeMode is AeModeAv, AeModeManual or
    // AeModeBulb.
    QVariant av() const { return m_av; }
    // Called for camera reports; announces avChanged even when the code is unchanged.
    void updateAv(const QVariant &value);
    // The WRITE accessor of the av property. It stores and announces like updateAv, then writes
    // only a valid value, read with toInt.
    void setAv(const QVariant &value);
    // An empty list outside AeModeAv, AeModeManual and AeModeBulb. CameraModel also scans it to
    // decide exposureIncrementIsOneThird.
    QVariant avPossibleValues() const { return m_avPossibleValues; }
    // There is no setter, so a QML binding cannot change the list; only code holding the object
    // can.
    void updateAvPossibleValues(const QVariant &value);
    // Invalid unless aeMode is AeModeTv or AeModeManual. The bulb check also reads it.
    QVariant tv() const { return m_tv; }
    // CameraModel passes an invalid QVariant here for reports outside AeModeTv and AeModeManual,
    // which clears the stored tv.
    void updateTv(const QVariant &value);
    // Storing TvBulb here does not touch isCameraInBulbMode; setTv itself never recomputes that
    // flag.
    void setTv(const QVariant &value);
    // Empty outside AeModeTv and AeModeManual. Its codes decide exposureIncrementIsOneThird, just
    // as the av list does.
    QVariant tvPossibleValues() const { return m_tvPossibleValues; }
    void updateTvPossibleValues(const QVariant &value);
    // Read-only to bindings. The mode rules in CameraModel read it through codeOf, so an invalid
    // value counts as 0.
    QVariant aeMode() const { return m_aeMode; }
    void updateAeMode(const QVariant &value);
    // Stored as the camera reports it, with no mode filter.
    QVariant aeModePossibleValues() const { return m_aeModePossibleValues; }
    void updateAeModePossibleValues(const QVariant &value);
    // No mode rule applies; each reported code is stored unchanged.
    QVariant iso() const { return m_iso; }
    void updateIso(const QVariant &value);
    void setIso(const QVariant &value);
    QVariant isoPossibleValues() const { return m_isoPossibleValues; }
    void updateIsoPossibleValues(const QVariant &value);
    QVariant driveMode() const { return m_driveMode; }
    void updateDriveMode(const QVariant &value);
    void setDriveMode(const QVariant &value);
    // CameraModel fills this with a fixed list of codes, whatever the camera's description holds,
    // so a code outside that list is never offered.
    QVariant driveModePossibleValues() const { return m_driveModePossibleValues; }
    void updateDriveModePossibleValues(const QVariant &value);
    QVariant meteringMode() const { return m_meteringMode; }
    void updateMeteringMode(const QVariant &value);
    void setMeteringMode(const QVariant &value);
    QVariant meteringModePossibleValues() const { return m_meteringModePossibleValues; }
    void updateMeteringModePossibleValues(const QVariant &value);
    // Each report of this value also makes CameraModel request the allowed values again.
    QVariant afMode() const { return m_afMode; }
    void updateAfMode(const QVariant &value);
    // Goes to the camera unchanged; unlike setEvfAFMode, no code is held back.
    void setAfMode(const QVariant &value);
    // Empty when aeMode is AeModeFirstAutomatic or higher.
    QVariant afModePossibleValues() const { return m_afModePossibleValues; }
    void updateAfModePossibleValues(const QVariant &value);
    // May hold ManualFocusEvfAFMode. While it does, CameraModel ignores camera reports of this
    // property, so only setEvfAFMode or updateEvfAFMode with another code replaces it.
    QVariant evfAFMode() const { return m_evfAFMode; }
    void updateEvfAFMode(const QVariant &value);
    // With ManualFocusEvfAFMode the value is stored and announced, but CameraModel's
    // writeSettingToCamera sends nothing.
    void setEvfAFMode(const QVariant &value);
    // The camera's list with ManualFocusEvfAFMode appended at the end; an empty camera list stays
    // empty.
    QVariant evfAFModePossibleValues() const { return m_evfAFModePossibleValues; }
    void updateEvfAFModePossibleValues(const QVariant &value);
    QVariant exposureCompensation() const { return m_exposureCompensation; }
    void updateExposureCompensation(const QVariant &value);
    // Nothing here checks the allowed list, so this still writes in AeModeManual, where that list
    // is empty.
    void setExposureCompensation(const QVariant &value);
    // Empty only in AeModeManual.
    QVariant exposureCompensationPossibleValues() const { return m_exposureCompensationPossibleValues; }
    void updateExposureCompensationPossibleValues(const QVariant &value);
    QVariant flashCompensation() const { return m_flashCompensation; }
    void updateFlashCompensation(const QVariant &value);
    void setFlashCompensation(const QVariant &value);
    QVariant flashCompensationPossibleValues() const { return m_flashCompensationPossibleValues; }
    void updateFlashCompensationPossibleValues(const QVariant &value);
    // Its code decides whether the color temperature fields are kept. A reported change also makes
    // CameraModel request the color temperature value and its allowed values again.
    QVariant whiteBalance() const { return m_whiteBalance; }
    void updateWhiteBalance(const QVariant &value);
    void setWhiteBalance(const QVariant &value);
    QVariant whiteBalancePossibleValues() const { return m_whiteBalancePossibleValues; }
    void updateWhiteBalancePossibleValues(const QVariant &value);
    // Invalid whenever whiteBalance was not WhiteBalanceColorTemperature (code 9) at the time of
    // the report.
    QVariant colorTemperature() const { return m_colorTemperature; }
    void updateColorTemperature(const QVariant &value);
    // Writes under any whiteBalance; nothing here checks the code.
    void setColorTemperature(const QVariant &value);
    // Invalid, not empty, under other whiteBalance codes.
    QVariant colorTemperaturePossibleValues() const { return m_colorTemperaturePossibleValues; }
    void updateColorTemperaturePossibleValues(const QVariant &value);
    QVariant pictureStyle() const { return m_pictureStyle; }
    void updatePictureStyle(const QVariant &value);
    void setPictureStyle(const QVariant &value);
    QVariant pictureStylePossibleValues() const { return m_pictureStylePossibleValues; }
    void updatePictureStylePossibleValues(const QVariant &value);
    QVariant imageQuality() const { return m_imageQuality; }
    void updateImageQuality(const QVariant &value);
    void setImageQuality(const QVariant &value);
    QVariant imageQualityPossibleValues() const { return m_imageQualityPossibleValues; }
    void updateImageQualityPossibleValues(const QVariant &value);
    // Read-only to bindings, like the other two evf values below; only its update method changes
    // it.
    QVariant evfMode() const { return m_evfMode; }
    void updateEvfMode(const QVariant &value);
    // CameraModel derives isLiveViewModeActive from the PC bit of each report of this value.
    QVariant evfOutputDevice() const { return m_evfOutputDevice; }
    void updateEvfOutputDevice(const QVariant &value);
    QVariant evfDepthOfFieldPreview() const { return m_evfDepthOfFieldPreview; }
    void updateEvfDepthOfFieldPreview(const QVariant &value);
    // From here on each setter compares with the stored value, so a listener that needs the
    // current state when it connects must read the getter itself; setting the same value again
    // emits nothing.
    bool isSessionOpened() const { return m_isSessionOpened; }
    void setIsSessionOpened(bool value);
    bool isSessionOpeningInProgress() const { return m_isSessionOpeningInProgress; }
    void setIsSessionOpeningInProgress(bool value);
    bool isLegacyCamera() const { return m_isLegacyCamera; }
    void setIsLegacyCamera(bool value);
    // Set from the av or tv allowed values. An empty list leaves it as it was, so it keeps the
    // last decision until a non-empty list arrives.
    bool exposureIncrementIsOneThird() const { return m_exposureIncrementIsOneThird; }
    void setExposureIncrementIsOneThird(bool value);
    // Recomputed by CameraModel after aeMode and tv reports: true for AeModeBulb or for a valid tv
    // equal to TvBulb.
    bool isCameraInBulbMode() const { return m_isCameraInBulbMode; }
    void setIsCameraInBulbMode(bool value);
    bool isBulbCaptureInProgress() const { return m_isBulbCaptureInProgress; }
    void setIsBulbCaptureInProgress(bool value);
    bool isImageCaptureInProgress() const { return m_isImageCaptureInProgress; }
    void setIsImageCaptureInProgress(bool value);
    // Each InProgress and WaitingToStop pair is two independent flags; no setter here clears one
    // when the other changes.
    bool isIntervalShootingInProgress() const { return m_isIntervalShootingInProgress; }
    void setIsIntervalShootingInProgress(bool value);
    bool isIntervalShootingWaitingToStop() const { return m_isIntervalShootingWaitingToStop; }
    void setIsIntervalShootingWaitingToStop(bool value);
    bool isFocusBracketingShootingInProgress() const { return m_isFocusBracketingShootingInProgress; }
    void setIsFocusBracketingShootingInProgress(bool value);
    bool isFocusBracketingShootingWaitingToStop() const { return m_isFocusBracketingShootingWaitingToStop; }
    void setIsFocusBracketingShootingWaitingToStop(bool value);
    bool isExposureBracketingShootingInProgress() const { return m_isExposureBracketingShootingInProgress; }
    void setIsExposureBracketingShootingInProgress(bool value);
    bool isExposureBracketingShootingWaitingToStop() const { return m_isExposureBracketingShootingWaitingToStop; }
    void setIsExposureBracketingShootingWaitingToStop(bool value);
    bool isMovieRecordingInProgress() const { return m_isMovieRecordingInProgress; }
    void setIsMovieRecordingInProgress(bool value);
    // Set by CameraModel from evfOutputDevice reports. This setter alone does not change the
    // camera's output device.
    bool isLiveViewModeActive() const { return m_isLiveViewModeActive; }
    void setIsLiveViewModeActive(bool value);
    bool isLiveViewZoomed() const { return m_isLiveViewZoomed; }
    void setIsLiveViewZoomed(bool value);
    // CameraModel sends cameraName().toString() with the mode-change analytics event; while the
    // value is invalid, that is an empty string.
    QVariant cameraName() const { return m_cameraName; }
    void setCameraName(const QVariant &value);
    QVariant bulbExposureTime() const { return m_bulbExposureTime; }
    void setBulbExposureTime(const QVariant &value);
    QVariant focusBracketingShootingOldAfMode() const { return m_focusBracketingShootingOldAfMode; }
    void setFocusBracketingShootingOldAfMode(const QVariant &value);
    QVariant focusBracketingShootingOldEvfAfMode() const { return m_focusBracketingShootingOldEvfAfMode; }
    void setFocusBracketingShootingOldEvfAfMode(const QVariant &value);
    // Unlike the camera-reported lists, this one has a set that compares with the stored list and
    // notifies only on change.
    QVariant exposureBracketingModePossibleValues() const { return m_exposureBracketingModePossibleValues; }
    void setExposureBracketingModePossibleValues(const QVariant &value);
    QVariant exposureBracketingIncrementPossibleValues() const { return m_exposureBracketingIncrementPossibleValues; }
    void setExposureBracketingIncrementPossibleValues(const QVariant &value);
    QVariant exposureBracketingShootingOldTv() const { return m_exposureBracketingShootingOldTv; }
    void setExposureBracketingShootingOldTv(const QVariant &value);
    QVariant exposureBracketingShootingOldAv() const { return m_exposureBracketingShootingOldAv; }
    void setExposureBracketingShootingOldAv(const QVariant &value);
    // A QVariant compared with QVariant's == before notifying.
    QVariant evfZoom() const { return m_evfZoom; }
    void setEvfZoom(const QVariant &value);
    // Counters start at 0. Setting the same count again emits nothing, so a listener sees one
    // signal per distinct value.
    int intervalShootingNumOfShotsLeft() const { return m_intervalShootingNumOfShotsLeft; }
    void setIntervalShootingNumOfShotsLeft(int value);
    int intervalShootingNumOfTakenShots() const { return m_intervalShootingNumOfTakenShots; }
    void setIntervalShootingNumOfTakenShots(int value);
    int intervalShootingNumOfFailedShots() const { return m_intervalShootingNumOfFailedShots; }
    void setIntervalShootingNumOfFailedShots(int value);
    int focusBracketingShootingNumOfShotsLeft() const { return m_focusBracketingShootingNumOfShotsLeft; }
    void setFocusBracketingShootingNumOfShotsLeft(int value);
    int focusBracketingShootingNumOfTakenShots() const { return m_focusBracketingShootingNumOfTakenShots; }
    void setFocusBracketingShootingNumOfTakenShots(int value);
    int exposureBracketingShootingNumOfShotsLeft() const { return m_exposureBracketingShootingNumOfShotsLeft; }
    void setExposureBracketingShootingNumOfShotsLeft(int value);
    int exposureBracketingShootingNumOfTakenShots() const { return m_exposureBracketingShootingNumOfTakenShots; }
    void setExposureBracketingShootingNumOfTakenShots(int value);
    // Plain ints, not QVariant codes, so there is no invalid state; 0 is the starting value.
    int exposureBracketingMode() const { return m_exposureBracketingMode; }
    void setExposureBracketingMode(int value);
    int exposureBracketingIncrement() const { return m_exposureBracketingIncrement; }
    void setExposureBracketingIncrement(int value);
    // Doubles are compared exactly, so any difference, however small, notifies.
    double bulbExposureMaximumTime() const { return m_bulbExposureMaximumTime; }
    void setBulbExposureMaximumTime(double value);
    double intervalShootingSecondsLeftToNextShot() const { return m_intervalShootingSecondsLeftToNextShot; }
    void setIntervalShootingSecondsLeftToNextShot(double value);
    double movieRecordingDuration() const { return m_movieRecordingDuration; }
    void setMovieRecordingDuration(double value);
    double evfFrameRate() const { return m_evfFrameRate; }
    void setEvfFrameRate(double value);
    // Floats, compared exactly like the doubles.
    float movieRecordingWidth() const { return m_movieRecordingWidth; }
    void setMovieRecordingWidth(float value);
    float movieRecordingHeight() const { return m_movieRecordingHeight; }
    void setMovieRecordingHeight(float value);
    // qint64 counters, starting at 0.
    qint64 movieRecordingNumOfDroppedFrames() const { return m_movieRecordingNumOfDroppedFrames; }
    void setMovieRecordingNumOfDroppedFrames(qint64 value);
    qint64 movieRecordingTotalNumOfFrames() const { return m_movieRecordingTotalNumOfFrames; }
    void setMovieRecordingTotalNumOfFrames(qint64 value);
    // Compared with QPointF's operator== before notifying.
    QPointF evfZoomPosition() const { return m_evfZoomPosition; }
    void setEvfZoomPosition(const QPointF &value);
    // Returned by value. setEvfImage has no equality check, so it notifies for every frame.
    QImage evfImage() const { return m_evfImage; }
    void setEvfImage(const QImage &value);
signals:
    // The signals of settings and their lists are emitted from update, so a setX call and a later
    // camera report of the same code each emit once.
    void avChanged();
    void avPossibleValuesChanged();
    void tvChanged();
    void tvPossibleValuesChanged();
    // Emitted only through updateAeMode, since aeMode has no setter.
    void aeModeChanged();
    void aeModePossibleValuesChanged();
    void isoChanged();
    void isoPossibleValuesChanged();
    void driveModeChanged();
    void driveModePossibleValuesChanged();
    void meteringModeChanged();
    void meteringModePossibleValuesChanged();
    void afModeChanged();
    void afModePossibleValuesChanged();
    void evfAFModeChanged();
    void evfAFModePossibleValuesChanged();
    void exposureCompensationChanged();
    void exposureCompensationPossibleValuesChanged();
    void flashCompensationChanged();
    void flashCompensationPossibleValuesChanged();
    void whiteBalanceChanged();
    void whiteBalancePossibleValuesChanged();
    void colorTemperatureChanged();
    void colorTemperaturePossibleValuesChanged();
    void pictureStyleChanged();
    void pictureStylePossibleValuesChanged();
    void imageQualityChanged();
    void imageQualityPossibleValuesChanged();
    void evfModeChanged();
    void evfOutputDeviceChanged();
    void evfDepthOfFieldPreviewChanged();
    // Emitted only when isSessionOpened flips; a repeated set with the same value stays silent.
    void isSessionOpenedChanged();
    void isSessionOpeningInProgressChanged();
    void isLegacyCameraChanged();
    void exposureIncrementIsOneThirdChanged();
    void isCameraInBulbModeChanged();
    void isBulbCaptureInProgressChanged();
    void isImageCaptureInProgressChanged();
    void isIntervalShootingInProgressChanged();
    void isIntervalShootingWaitingToStopChanged();
    void isFocusBracketingShootingInProgressChanged();
    void isFocusBracketingShootingWaitingToStopChanged();
    void isExposureBracketingShootingInProgressChanged();
    void isExposureBracketingShootingWaitingToStopChanged();
    void isMovieRecordingInProgressChanged();
    void isLiveViewModeActiveChanged();
    void isLiveViewZoomedChanged();
    void cameraNameChanged();
    void bulbExposureTimeChanged();
    void focusBracketingShootingOldAfModeChanged();
    void focusBracketingShootingOldEvfAfModeChanged();
    void exposureBracketingModePossibleValuesChanged();
    void exposureBracketingIncrementPossibleValuesChanged();
    void exposureBracketingShootingOldTvChanged();
    void exposureBracketingShootingOldAvChanged();
    void evfZoomChanged();
    void intervalShootingNumOfShotsLeftChanged();
    void intervalShootingNumOfTakenShotsChanged();
    void intervalShootingNumOfFailedShotsChanged();
    void focusBracketingShootingNumOfShotsLeftChanged();
    void focusBracketingShootingNumOfTakenShotsChanged();
    void exposureBracketingShootingNumOfShotsLeftChanged();
    void exposureBracketingShootingNumOfTakenShotsChanged();
    void exposureBracketingModeChanged();
    void exposureBracketingIncrementChanged();
    void bulbExposureMaximumTimeChanged();
    void intervalShootingSecondsLeftToNextShotChanged();
    void movieRecordingDurationChanged();
    void evfFrameRateChanged();
    void movieRecordingWidthChanged();
    void movieRecordingHeightChanged();
    void movieRecordingNumOfDroppedFramesChanged();
    void movieRecordingTotalNumOfFramesChanged();
    void evfZoomPositionChanged();
    // The one signal of a non-setting field that fires on every set, including an unchanged image.
    void evfImageChanged();
protected:
    // Sends a setting the user chose to the camera.
    virtual void writeSettingToCamera(EdsPropertyID propertyID, EdsInt32 value) = 0;

private:
    // Invalid until the first report or set.
    QVariant m_av;
    QVariant m_avPossibleValues;
    QVariant m_tv;
    QVariant m_tvPossibleValues;
    QVariant m_aeMode;
    QVariant m_aeModePossibleValues;
    QVariant m_iso;
    QVariant m_isoPossibleValues;
    QVariant m_driveMode;
    QVariant m_driveModePossibleValues;
    QVariant m_meteringMode;
    QVariant m_meteringModePossibleValues;
    QVariant m_afMode;
    QVariant m_afModePossibleValues;
    QVariant m_evfAFMode;
    QVariant m_evfAFModePossibleValues;
    QVariant m_exposureCompensation;
    QVariant m_exposureCompensationPossibleValues;
    QVariant m_flashCompensation;
    QVariant m_flashCompensationPossibleValues;
    QVariant m_whiteBalance;
    QVariant m_whiteBalancePossibleValues;
    QVariant m_colorTemperature;
    QVariant m_colorTemperaturePossibleValues;
    QVariant m_pictureStyle;
    QVariant m_pictureStylePossibleValues;
    QVariant m_imageQuality;
    QVariant m_imageQualityPossibleValues;
    QVariant m_evfMode;
    QVariant m_evfOutputDevice;
    QVariant m_evfDepthOfFieldPreview;
    // Every flag starts cleared before any setter runs.
    bool m_isSessionOpened = false;
    bool m_isSessionOpeningInProgress = false;
    bool m_isLegacyCamera = false;
    bool m_exposureIncrementIsOneThird = false;
    bool m_isCameraInBulbMode = false;
    bool m_isBulbCaptureInProgress = false;
    bool m_isImageCaptureInProgress = false;
    bool m_isIntervalShootingInProgress = false;
    bool m_isIntervalShootingWaitingToStop = false;
    bool m_isFocusBracketingShootingInProgress = false;
    bool m_isFocusBracketingShootingWaitingToStop = false;
    bool m_isExposureBracketingShootingInProgress = false;
    bool m_isExposureBracketingShootingWaitingToStop = false;
    bool m_isMovieRecordingInProgress = false;
    bool m_isLiveViewModeActive = false;
    bool m_isLiveViewZoomed = false;
    // Invalid until set; setters compare these with QVariant's ==.
    QVariant m_cameraName;
    QVariant m_bulbExposureTime;
    QVariant m_focusBracketingShootingOldAfMode;
    QVariant m_focusBracketingShootingOldEvfAfMode;
    QVariant m_exposureBracketingModePossibleValues;
    QVariant m_exposureBracketingIncrementPossibleValues;
    QVariant m_exposureBracketingShootingOldTv;
    QVariant m_exposureBracketingShootingOldAv;
    QVariant m_evfZoom;
    // Counters and bracketing choices start at 0.
    int m_intervalShootingNumOfShotsLeft = 0;
    int m_intervalShootingNumOfTakenShots = 0;
    int m_intervalShootingNumOfFailedShots = 0;
    int m_focusBracketingShootingNumOfShotsLeft = 0;
    int m_focusBracketingShootingNumOfTakenShots = 0;
    int m_exposureBracketingShootingNumOfShotsLeft = 0;
    int m_exposureBracketingShootingNumOfTakenShots = 0;
    int m_exposureBracketingMode = 0;
    int m_exposureBracketingIncrement = 0;
    // Times and rates start at 0.0.
    double m_bulbExposureMaximumTime = 0.0;
    double m_intervalShootingSecondsLeftToNextShot = 0.0;
    double m_movieRecordingDuration = 0.0;
    double m_evfFrameRate = 0.0;
    float m_movieRecordingWidth = 0.0f;
    float m_movieRecordingHeight = 0.0f;
    // 64-bit frame counts start at 0.
    qint64 m_movieRecordingNumOfDroppedFrames = 0;
    qint64 m_movieRecordingTotalNumOfFrames = 0;
    // Default-constructed to (0, 0).
    QPointF m_evfZoomPosition;
    // Null until the first setEvfImage.
    QImage m_evfImage;};
