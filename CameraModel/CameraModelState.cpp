#include "CameraModelState.h"

CameraModelState::CameraModelState(QObject *parent)
    : QObject(parent)
{
}

CameraModelState::~CameraModelState() = default;

void CameraModelState::setAv(const QVariant &value)
{
    updateAv(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_Av, value.toInt());
}

void CameraModelState::updateAv(const QVariant &value)
{
    m_av = value;
    emit avChanged();
}

void CameraModelState::updateAvPossibleValues(const QVariant &value)
{
    m_avPossibleValues = value;
    emit avPossibleValuesChanged();
}

void CameraModelState::setTv(const QVariant &value)
{
    updateTv(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_Tv, value.toInt());
}

void CameraModelState::updateTv(const QVariant &value)
{
    m_tv = value;
    emit tvChanged();
}

void CameraModelState::updateTvPossibleValues(const QVariant &value)
{
    m_tvPossibleValues = value;
    emit tvPossibleValuesChanged();
}

void CameraModelState::updateAeMode(const QVariant &value)
{
    m_aeMode = value;
    emit aeModeChanged();
}

void CameraModelState::updateAeModePossibleValues(const QVariant &value)
{
    m_aeModePossibleValues = value;
    emit aeModePossibleValuesChanged();
}

void CameraModelState::setIso(const QVariant &value)
{
    updateIso(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_ISOSpeed, value.toInt());
}

void CameraModelState::updateIso(const QVariant &value)
{
    m_iso = value;
    emit isoChanged();
}

void CameraModelState::updateIsoPossibleValues(const QVariant &value)
{
    m_isoPossibleValues = value;
    emit isoPossibleValuesChanged();
}

void CameraModelState::setDriveMode(const QVariant &value)
{
    updateDriveMode(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_DriveMode, value.toInt());
}

void CameraModelState::updateDriveMode(const QVariant &value)
{
    m_driveMode = value;
    emit driveModeChanged();
}

void CameraModelState::updateDriveModePossibleValues(const QVariant &value)
{
    m_driveModePossibleValues = value;
    emit driveModePossibleValuesChanged();
}

void CameraModelState::setMeteringMode(const QVariant &value)
{
    updateMeteringMode(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_MeteringMode, value.toInt());
}

void CameraModelState::updateMeteringMode(const QVariant &value)
{
    m_meteringMode = value;
    emit meteringModeChanged();
}

void CameraModelState::updateMeteringModePossibleValues(const QVariant &value)
{
    m_meteringModePossibleValues = value;
    emit meteringModePossibleValuesChanged();
}

void CameraModelState::setAfMode(const QVariant &value)
{
    updateAfMode(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_AFMode, value.toInt());
}

void CameraModelState::updateAfMode(const QVariant &value)
{
    m_afMode = value;
    emit afModeChanged();
}

void CameraModelState::updateAfModePossibleValues(const QVariant &value)
{
    m_afModePossibleValues = value;
    emit afModePossibleValuesChanged();
}

void CameraModelState::setEvfAFMode(const QVariant &value)
{
    updateEvfAFMode(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_Evf_AFMode, value.toInt());
}

void CameraModelState::updateEvfAFMode(const QVariant &value)
{
    m_evfAFMode = value;
    emit evfAFModeChanged();
}

void CameraModelState::updateEvfAFModePossibleValues(const QVariant &value)
{
    m_evfAFModePossibleValues = value;
    emit evfAFModePossibleValuesChanged();
}

void CameraModelState::setExposureCompensation(const QVariant &value)
{
    updateExposureCompensation(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_ExposureCompensation, value.toInt());
}

void CameraModelState::updateExposureCompensation(const QVariant &value)
{
    m_exposureCompensation = value;
    emit exposureCompensationChanged();
}

void CameraModelState::updateExposureCompensationPossibleValues(const QVariant &value)
{
    m_exposureCompensationPossibleValues = value;
    emit exposureCompensationPossibleValuesChanged();
}

void CameraModelState::setFlashCompensation(const QVariant &value)
{
    updateFlashCompensation(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_FlashCompensation, value.toInt());
}

void CameraModelState::updateFlashCompensation(const QVariant &value)
{
    m_flashCompensation = value;
    emit flashCompensationChanged();
}

void CameraModelState::updateFlashCompensationPossibleValues(const QVariant &value)
{
    m_flashCompensationPossibleValues = value;
    emit flashCompensationPossibleValuesChanged();
}

void CameraModelState::setWhiteBalance(const QVariant &value)
{
    updateWhiteBalance(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_WhiteBalance, value.toInt());
}

void CameraModelState::updateWhiteBalance(const QVariant &value)
{
    m_whiteBalance = value;
    emit whiteBalanceChanged();
}

void CameraModelState::updateWhiteBalancePossibleValues(const QVariant &value)
{
    m_whiteBalancePossibleValues = value;
    emit whiteBalancePossibleValuesChanged();
}

void CameraModelState::setColorTemperature(const QVariant &value)
{
    updateColorTemperature(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_ColorTemperature, value.toInt());
}

void CameraModelState::updateColorTemperature(const QVariant &value)
{
    m_colorTemperature = value;
    emit colorTemperatureChanged();
}

void CameraModelState::updateColorTemperaturePossibleValues(const QVariant &value)
{
    m_colorTemperaturePossibleValues = value;
    emit colorTemperaturePossibleValuesChanged();
}

void CameraModelState::setPictureStyle(const QVariant &value)
{
    updatePictureStyle(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_PictureStyle, value.toInt());
}

void CameraModelState::updatePictureStyle(const QVariant &value)
{
    m_pictureStyle = value;
    emit pictureStyleChanged();
}

void CameraModelState::updatePictureStylePossibleValues(const QVariant &value)
{
    m_pictureStylePossibleValues = value;
    emit pictureStylePossibleValuesChanged();
}

void CameraModelState::setImageQuality(const QVariant &value)
{
    updateImageQuality(value);
    if (value.isValid())
        writeSettingToCamera(kEdsPropID_ImageQuality, value.toInt());
}

void CameraModelState::updateImageQuality(const QVariant &value)
{
    m_imageQuality = value;
    emit imageQualityChanged();
}

void CameraModelState::updateImageQualityPossibleValues(const QVariant &value)
{
    m_imageQualityPossibleValues = value;
    emit imageQualityPossibleValuesChanged();
}

void CameraModelState::updateEvfMode(const QVariant &value)
{
    m_evfMode = value;
    emit evfModeChanged();
}

void CameraModelState::updateEvfOutputDevice(const QVariant &value)
{
    m_evfOutputDevice = value;
    emit evfOutputDeviceChanged();
}

void CameraModelState::updateEvfDepthOfFieldPreview(const QVariant &value)
{
    m_evfDepthOfFieldPreview = value;
    emit evfDepthOfFieldPreviewChanged();
}

void CameraModelState::setIsSessionOpened(bool value)
{
    if (m_isSessionOpened == value)
        return;
    m_isSessionOpened = value;
    emit isSessionOpenedChanged();
}

void CameraModelState::setIsSessionOpeningInProgress(bool value)
{
    if (m_isSessionOpeningInProgress == value)
        return;
    m_isSessionOpeningInProgress = value;
    emit isSessionOpeningInProgressChanged();
}

void CameraModelState::setIsLegacyCamera(bool value)
{
    if (m_isLegacyCamera == value)
        return;
    m_isLegacyCamera = value;
    emit isLegacyCameraChanged();
}

void CameraModelState::setExposureIncrementIsOneThird(bool value)
{
    if (m_exposureIncrementIsOneThird == value)
        return;
    m_exposureIncrementIsOneThird = value;
    emit exposureIncrementIsOneThirdChanged();
}

void CameraModelState::setIsCameraInBulbMode(bool value)
{
    if (m_isCameraInBulbMode == value)
        return;
    m_isCameraInBulbMode = value;
    emit isCameraInBulbModeChanged();
}

void CameraModelState::setIsBulbCaptureInProgress(bool value)
{
    if (m_isBulbCaptureInProgress == value)
        return;
    m_isBulbCaptureInProgress = value;
    emit isBulbCaptureInProgressChanged();
}

void CameraModelState::setIsImageCaptureInProgress(bool value)
{
    if (m_isImageCaptureInProgress == value)
        return;
    m_isImageCaptureInProgress = value;
    emit isImageCaptureInProgressChanged();
}

void CameraModelState::setIsIntervalShootingInProgress(bool value)
{
    if (m_isIntervalShootingInProgress == value)
        return;
    m_isIntervalShootingInProgress = value;
    emit isIntervalShootingInProgressChanged();
}

void CameraModelState::setIsIntervalShootingWaitingToStop(bool value)
{
    if (m_isIntervalShootingWaitingToStop == value)
        return;
    m_isIntervalShootingWaitingToStop = value;
    emit isIntervalShootingWaitingToStopChanged();
}

void CameraModelState::setIsFocusBracketingShootingInProgress(bool value)
{
    if (m_isFocusBracketingShootingInProgress == value)
        return;
    m_isFocusBracketingShootingInProgress = value;
    emit isFocusBracketingShootingInProgressChanged();
}

void CameraModelState::setIsFocusBracketingShootingWaitingToStop(bool value)
{
    if (m_isFocusBracketingShootingWaitingToStop == value)
        return;
    m_isFocusBracketingShootingWaitingToStop = value;
    emit isFocusBracketingShootingWaitingToStopChanged();
}

void CameraModelState::setIsExposureBracketingShootingInProgress(bool value)
{
    if (m_isExposureBracketingShootingInProgress == value)
        return;
    m_isExposureBracketingShootingInProgress = value;
    emit isExposureBracketingShootingInProgressChanged();
}

void CameraModelState::setIsExposureBracketingShootingWaitingToStop(bool value)
{
    if (m_isExposureBracketingShootingWaitingToStop == value)
        return;
    m_isExposureBracketingShootingWaitingToStop = value;
    emit isExposureBracketingShootingWaitingToStopChanged();
}

void CameraModelState::setIsMovieRecordingInProgress(bool value)
{
    if (m_isMovieRecordingInProgress == value)
        return;
    m_isMovieRecordingInProgress = value;
    emit isMovieRecordingInProgressChanged();
}

void CameraModelState::setIsLiveViewModeActive(bool value)
{
    if (m_isLiveViewModeActive == value)
        return;
    m_isLiveViewModeActive = value;
    emit isLiveViewModeActiveChanged();
}

void CameraModelState::setIsLiveViewZoomed(bool value)
{
    if (m_isLiveViewZoomed == value)
        return;
    m_isLiveViewZoomed = value;
    emit isLiveViewZoomedChanged();
}

void CameraModelState::setCameraName(const QVariant &value)
{
    if (m_cameraName == value)
        return;
    m_cameraName = value;
    emit cameraNameChanged();
}

void CameraModelState::setBulbExposureTime(const QVariant &value)
{
    if (m_bulbExposureTime == value)
        return;
    m_bulbExposureTime = value;
    emit bulbExposureTimeChanged();
}

void CameraModelState::setFocusBracketingShootingOldAfMode(const QVariant &value)
{
    if (m_focusBracketingShootingOldAfMode == value)
        return;
    m_focusBracketingShootingOldAfMode = value;
    emit focusBracketingShootingOldAfModeChanged();
}

void CameraModelState::setFocusBracketingShootingOldEvfAfMode(const QVariant &value)
{
    if (m_focusBracketingShootingOldEvfAfMode == value)
        return;
    m_focusBracketingShootingOldEvfAfMode = value;
    emit focusBracketingShootingOldEvfAfModeChanged();
}

void CameraModelState::setExposureBracketingModePossibleValues(const QVariant &value)
{
    if (m_exposureBracketingModePossibleValues == value)
        return;
    m_exposureBracketingModePossibleValues = value;
    emit exposureBracketingModePossibleValuesChanged();
}

void CameraModelState::setExposureBracketingIncrementPossibleValues(const QVariant &value)
{
    if (m_exposureBracketingIncrementPossibleValues == value)
        return;
    m_exposureBracketingIncrementPossibleValues = value;
    emit exposureBracketingIncrementPossibleValuesChanged();
}

void CameraModelState::setExposureBracketingShootingOldTv(const QVariant &value)
{
    if (m_exposureBracketingShootingOldTv == value)
        return;
    m_exposureBracketingShootingOldTv = value;
    emit exposureBracketingShootingOldTvChanged();
}

void CameraModelState::setExposureBracketingShootingOldAv(const QVariant &value)
{
    if (m_exposureBracketingShootingOldAv == value)
        return;
    m_exposureBracketingShootingOldAv = value;
    emit exposureBracketingShootingOldAvChanged();
}

void CameraModelState::setEvfZoom(const QVariant &value)
{
    if (m_evfZoom == value)
        return;
    m_evfZoom = value;
    emit evfZoomChanged();
}

void CameraModelState::setIntervalShootingNumOfShotsLeft(int value)
{
    if (m_intervalShootingNumOfShotsLeft == value)
        return;
    m_intervalShootingNumOfShotsLeft = value;
    emit intervalShootingNumOfShotsLeftChanged();
}

void CameraModelState::setIntervalShootingNumOfTakenShots(int value)
{
    if (m_intervalShootingNumOfTakenShots == value)
        return;
    m_intervalShootingNumOfTakenShots = value;
    emit intervalShootingNumOfTakenShotsChanged();
}

void CameraModelState::setIntervalShootingNumOfFailedShots(int value)
{
    if (m_intervalShootingNumOfFailedShots == value)
        return;
    m_intervalShootingNumOfFailedShots = value;
    emit intervalShootingNumOfFailedShotsChanged();
}

void CameraModelState::setFocusBracketingShootingNumOfShotsLeft(int value)
{
    if (m_focusBracketingShootingNumOfShotsLeft == value)
        return;
    m_focusBracketingShootingNumOfShotsLeft = value;
    emit focusBracketingShootingNumOfShotsLeftChanged();
}

void CameraModelState::setFocusBracketingShootingNumOfTakenShots(int value)
{
    if (m_focusBracketingShootingNumOfTakenShots == value)
        return;
    m_focusBracketingShootingNumOfTakenShots = value;
    emit focusBracketingShootingNumOfTakenShotsChanged();
}

void CameraModelState::setExposureBracketingShootingNumOfShotsLeft(int value)
{
    if (m_exposureBracketingShootingNumOfShotsLeft == value)
        return;
    m_exposureBracketingShootingNumOfShotsLeft = value;
    emit exposureBracketingShootingNumOfShotsLeftChanged();
}

void CameraModelState::setExposureBracketingShootingNumOfTakenShots(int value)
{
    if (m_exposureBracketingShootingNumOfTakenShots == value)
        return;
    m_exposureBracketingShootingNumOfTakenShots = value;
    emit exposureBracketingShootingNumOfTakenShotsChanged();
}

void CameraModelState::setExposureBracketingMode(int value)
{
    if (m_exposureBracketingMode == value)
        return;
    m_exposureBracketingMode = value;
    emit exposureBracketingModeChanged();
}

void CameraModelState::setExposureBracketingIncrement(int value)
{
    if (m_exposureBracketingIncrement == value)
        return;
    m_exposureBracketingIncrement = value;
    emit exposureBracketingIncrementChanged();
}

void CameraModelState::setBulbExposureMaximumTime(double value)
{
    if (m_bulbExposureMaximumTime == value)
        return;
    m_bulbExposureMaximumTime = value;
    emit bulbExposureMaximumTimeChanged();
}

void CameraModelState::setIntervalShootingSecondsLeftToNextShot(double value)
{
    if (m_intervalShootingSecondsLeftToNextShot == value)
        return;
    m_intervalShootingSecondsLeftToNextShot = value;
    emit intervalShootingSecondsLeftToNextShotChanged();
}

void CameraModelState::setMovieRecordingDuration(double value)
{
    if (m_movieRecordingDuration == value)
        return;
    m_movieRecordingDuration = value;
    emit movieRecordingDurationChanged();
}

void CameraModelState::setEvfFrameRate(double value)
{
    if (m_evfFrameRate == value)
        return;
    m_evfFrameRate = value;
    emit evfFrameRateChanged();
}

void CameraModelState::setMovieRecordingWidth(float value)
{
    if (m_movieRecordingWidth == value)
        return;
    m_movieRecordingWidth = value;
    emit movieRecordingWidthChanged();
}

void CameraModelState::setMovieRecordingHeight(float value)
{
    if (m_movieRecordingHeight == value)
        return;
    m_movieRecordingHeight = value;
    emit movieRecordingHeightChanged();
}

void CameraModelState::setMovieRecordingNumOfDroppedFrames(qint64 value)
{
    if (m_movieRecordingNumOfDroppedFrames == value)
        return;
    m_movieRecordingNumOfDroppedFrames = value;
    emit movieRecordingNumOfDroppedFramesChanged();
}

void CameraModelState::setMovieRecordingTotalNumOfFrames(qint64 value)
{
    if (m_movieRecordingTotalNumOfFrames == value)
        return;
    m_movieRecordingTotalNumOfFrames = value;
    emit movieRecordingTotalNumOfFramesChanged();
}

void CameraModelState::setEvfZoomPosition(const QPointF &value)
{
    if (m_evfZoomPosition == value)
        return;
    m_evfZoomPosition = value;
    emit evfZoomPositionChanged();
}

void CameraModelState::setEvfImage(const QImage &value)
{
    m_evfImage = value;
    emit evfImageChanged();
}
