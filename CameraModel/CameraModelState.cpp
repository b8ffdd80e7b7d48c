/*
 * Implements CameraModelState's setters and update methods through three macros, each use
 * producing one method. An update stores and emits without comparing. A writable setting's set
 * calls that same update and then passes a valid value to the pure virtual writeSettingToCamera,
 * so listeners see the new code at once, and a later camera report stores and announces it again.
 * The remaining state uses a set that compares with == and returns early on equality; for the
 * double and float fields that comparison is exact. setEvfImage is written by hand and, like the
 * update methods, always notifies.
 */
#include "CameraModelState.h"

// The parent, if any, takes QObject ownership. The fields keep their in-class defaults, so no
// setter runs and no signal is emitted during construction.
CameraModelState::CameraModelState(QObject *parent)
    : QObject(parent)
{
}

// Defaulted out of line. The QObject base destroys any children, and no change signal is emitted.
CameraModelState::~CameraModelState() = default;

// A value the camera reports: stored and announced on every report, an unchanged value too.
#define KORVELLE_REPORTED_FIELD(Field, field)                                                      \
    void CameraModelState::update##Field(const QVariant &value)                                    \
    {                                                                                              \
        m_##field = value;                                                                         \
        emit field##Changed();                                                                     \
    }

// A setting the user may change: stored and announced at once, then written to the camera.
#define KORVELLE_WRITABLE_SETTING(Field, propertyID)                                               \
    void CameraModelState::set##Field(const QVariant &value)                                       \
    {                                                                                              \
        update##Field(value);                                                                      \
        if (value.isValid())                                                                       \
            writeSettingToCamera(propertyID, value.toInt());                                       \
    }

// Other state: announced only when it changes.
#define KORVELLE_STATE_FIELD(Field, field, Type)                                                   \
    void CameraModelState::set##Field(Type value)                                                  \
    {                                                                                              \
        if (m_##field == value)                                                                    \
            return;                                                                                \
        m_##field = value;                                                                         \
        emit field##Changed();                                                                     \
    }

// Each writable setting is two macro uses: set (store, notify, write) and update (store, notify).
// The set may come before the update it calls, since both are declared in the class. Thirteen
// properties get a set. aeMode, evfMode, evfOutputDevice, evfDepthOfFieldPreview and every
// camera-reported possible-values list get only an update. Example: setIso(QVariant()) stores the
// invalid value and emits isoChanged but writes nothing. setIso(QVariant(QStringLiteral("x"))) is
// valid, so toInt gives 0 and 0 is written.
KORVELLE_WRITABLE_SETTING(Av, kEdsPropID_Av)
KORVELLE_REPORTED_FIELD(Av, av)
KORVELLE_REPORTED_FIELD(AvPossibleValues, avPossibleValues)
KORVELLE_WRITABLE_SETTING(Tv, kEdsPropID_Tv)
KORVELLE_REPORTED_FIELD(Tv, tv)
KORVELLE_REPORTED_FIELD(TvPossibleValues, tvPossibleValues)
KORVELLE_REPORTED_FIELD(AeMode, aeMode)
KORVELLE_REPORTED_FIELD(AeModePossibleValues, aeModePossibleValues)
KORVELLE_WRITABLE_SETTING(Iso, kEdsPropID_ISOSpeed)
KORVELLE_REPORTED_FIELD(Iso, iso)
KORVELLE_REPORTED_FIELD(IsoPossibleValues, isoPossibleValues)
KORVELLE_WRITABLE_SETTING(DriveMode, kEdsPropID_DriveMode)
KORVELLE_REPORTED_FIELD(DriveMode, driveMode)
KORVELLE_REPORTED_FIELD(DriveModePossibleValues, driveModePossibleValues)
KORVELLE_WRITABLE_SETTING(MeteringMode, kEdsPropID_MeteringMode)
KORVELLE_REPORTED_FIELD(MeteringMode, meteringMode)
KORVELLE_REPORTED_FIELD(MeteringModePossibleValues, meteringModePossibleValues)
KORVELLE_WRITABLE_SETTING(AfMode, kEdsPropID_AFMode)
KORVELLE_REPORTED_FIELD(AfMode, afMode)
KORVELLE_REPORTED_FIELD(AfModePossibleValues, afModePossibleValues)
KORVELLE_WRITABLE_SETTING(EvfAFMode, kEdsPropID_Evf_AFMode)
KORVELLE_REPORTED_FIELD(EvfAFMode, evfAFMode)
KORVELLE_REPORTED_FIELD(EvfAFModePossibleValues, evfAFModePossibleValues)
KORVELLE_WRITABLE_SETTING(ExposureCompensation, kEdsPropID_ExposureCompensation)
KORVELLE_REPORTED_FIELD(ExposureCompensation, exposureCompensation)
KORVELLE_REPORTED_FIELD(ExposureCompensationPossibleValues, exposureCompensationPossibleValues)
KORVELLE_WRITABLE_SETTING(FlashCompensation, kEdsPropID_FlashCompensation)
KORVELLE_REPORTED_FIELD(FlashCompensation, flashCompensation)
KORVELLE_REPORTED_FIELD(FlashCompensationPossibleValues, flashCompensationPossibleValues)
KORVELLE_WRITABLE_SETTING(WhiteBalance, kEdsPropID_WhiteBalance)
KORVELLE_REPORTED_FIELD(WhiteBalance, whiteBalance)
KORVELLE_REPORTED_FIELD(WhiteBalancePossibleValues, whiteBalancePossibleValues)
KORVELLE_WRITABLE_SETTING(ColorTemperature, kEdsPropID_ColorTemperature)
KORVELLE_REPORTED_FIELD(ColorTemperature, colorTemperature)
KORVELLE_REPORTED_FIELD(ColorTemperaturePossibleValues, colorTemperaturePossibleValues)
KORVELLE_WRITABLE_SETTING(PictureStyle, kEdsPropID_PictureStyle)
KORVELLE_REPORTED_FIELD(PictureStyle, pictureStyle)
KORVELLE_REPORTED_FIELD(PictureStylePossibleValues, pictureStylePossibleValues)
KORVELLE_WRITABLE_SETTING(ImageQuality, kEdsPropID_ImageQuality)
KORVELLE_REPORTED_FIELD(ImageQuality, imageQuality)
KORVELLE_REPORTED_FIELD(ImageQualityPossibleValues, imageQualityPossibleValues)
KORVELLE_REPORTED_FIELD(EvfMode, evfMode)
KORVELLE_REPORTED_FIELD(EvfOutputDevice, evfOutputDevice)
KORVELLE_REPORTED_FIELD(EvfDepthOfFieldPreview, evfDepthOfFieldPreview)
KORVELLE_STATE_FIELD(IsSessionOpened, isSessionOpened, bool)
KORVELLE_STATE_FIELD(IsSessionOpeningInProgress, isSessionOpeningInProgress, bool)
KORVELLE_STATE_FIELD(IsLegacyCamera, isLegacyCamera, bool)
KORVELLE_STATE_FIELD(ExposureIncrementIsOneThird, exposureIncrementIsOneThird, bool)
KORVELLE_STATE_FIELD(IsCameraInBulbMode, isCameraInBulbMode, bool)
KORVELLE_STATE_FIELD(IsBulbCaptureInProgress, isBulbCaptureInProgress, bool)
KORVELLE_STATE_FIELD(IsImageCaptureInProgress, isImageCaptureInProgress, bool)
KORVELLE_STATE_FIELD(IsIntervalShootingInProgress, isIntervalShootingInProgress, bool)
KORVELLE_STATE_FIELD(IsIntervalShootingWaitingToStop, isIntervalShootingWaitingToStop, bool)
KORVELLE_STATE_FIELD(IsFocusBracketingShootingInProgress, isFocusBracketingShootingInProgress, bool)
KORVELLE_STATE_FIELD(IsFocusBracketingShootingWaitingToStop, isFocusBracketingShootingWaitingToStop, bool)
KORVELLE_STATE_FIELD(IsExposureBracketingShootingInProgress, isExposureBracketingShootingInProgress, bool)
KORVELLE_STATE_FIELD(IsExposureBracketingShootingWaitingToStop, isExposureBracketingShootingWaitingToStop, bool)
KORVELLE_STATE_FIELD(IsMovieRecordingInProgress, isMovieRecordingInProgress, bool)
KORVELLE_STATE_FIELD(IsLiveViewModeActive, isLiveViewModeActive, bool)
KORVELLE_STATE_FIELD(IsLiveViewZoomed, isLiveViewZoomed, bool)
KORVELLE_STATE_FIELD(CameraName, cameraName, const QVariant &)
KORVELLE_STATE_FIELD(BulbExposureTime, bulbExposureTime, const QVariant &)
KORVELLE_STATE_FIELD(FocusBracketingShootingOldAfMode, focusBracketingShootingOldAfMode, const QVariant &)
KORVELLE_STATE_FIELD(FocusBracketingShootingOldEvfAfMode, focusBracketingShootingOldEvfAfMode, const QVariant &)
KORVELLE_STATE_FIELD(ExposureBracketingModePossibleValues, exposureBracketingModePossibleValues, const QVariant &)
KORVELLE_STATE_FIELD(ExposureBracketingIncrementPossibleValues, exposureBracketingIncrementPossibleValues, const QVariant &)
KORVELLE_STATE_FIELD(ExposureBracketingShootingOldTv, exposureBracketingShootingOldTv, const QVariant &)
KORVELLE_STATE_FIELD(ExposureBracketingShootingOldAv, exposureBracketingShootingOldAv, const QVariant &)
KORVELLE_STATE_FIELD(EvfZoom, evfZoom, const QVariant &)
KORVELLE_STATE_FIELD(IntervalShootingNumOfShotsLeft, intervalShootingNumOfShotsLeft, int)
KORVELLE_STATE_FIELD(IntervalShootingNumOfTakenShots, intervalShootingNumOfTakenShots, int)
KORVELLE_STATE_FIELD(IntervalShootingNumOfFailedShots, intervalShootingNumOfFailedShots, int)
KORVELLE_STATE_FIELD(FocusBracketingShootingNumOfShotsLeft, focusBracketingShootingNumOfShotsLeft, int)
KORVELLE_STATE_FIELD(FocusBracketingShootingNumOfTakenShots, focusBracketingShootingNumOfTakenShots, int)
KORVELLE_STATE_FIELD(ExposureBracketingShootingNumOfShotsLeft, exposureBracketingShootingNumOfShotsLeft, int)
KORVELLE_STATE_FIELD(ExposureBracketingShootingNumOfTakenShots, exposureBracketingShootingNumOfTakenShots, int)
KORVELLE_STATE_FIELD(ExposureBracketingMode, exposureBracketingMode, int)
KORVELLE_STATE_FIELD(ExposureBracketingIncrement, exposureBracketingIncrement, int)
KORVELLE_STATE_FIELD(BulbExposureMaximumTime, bulbExposureMaximumTime, double)
KORVELLE_STATE_FIELD(IntervalShootingSecondsLeftToNextShot, intervalShootingSecondsLeftToNextShot, double)
KORVELLE_STATE_FIELD(MovieRecordingDuration, movieRecordingDuration, double)
KORVELLE_STATE_FIELD(EvfFrameRate, evfFrameRate, double)
KORVELLE_STATE_FIELD(MovieRecordingWidth, movieRecordingWidth, float)
KORVELLE_STATE_FIELD(MovieRecordingHeight, movieRecordingHeight, float)
KORVELLE_STATE_FIELD(MovieRecordingNumOfDroppedFrames, movieRecordingNumOfDroppedFrames, qint64)
KORVELLE_STATE_FIELD(MovieRecordingTotalNumOfFrames, movieRecordingTotalNumOfFrames, qint64)
KORVELLE_STATE_FIELD(EvfZoomPosition, evfZoomPosition, const QPointF &)

void CameraModelState::setEvfImage(const QImage &value)
{
    // No equality check, unlike the other fields that are not settings: every frame passed in
    // replaces the stored image, even an identical one.
    m_evfImage = value;
    // Emitted on every call. The signal carries no argument, so a listener reads the frame through
    // evfImage().
    emit evfImageChanged();
}
