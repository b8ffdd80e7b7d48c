// CameraModel: the camera's settings, their allowed values and the facts derived from them.
#include "CameraModel.h"

#include "Commands/GetPropertyCommand.h"
#include "Commands/GetPropertyDescCommand.h"
#include "Commands/SetPropertyCommand.h"
#include "UsageAnalytics.h"
#include "ValueTransformerRegistry.h"

#include <cmath>

namespace {
// Codes of aeMode that the mode rules below test. Any code from AeModeFirstAutomatic upward counts
// as automatic, so the AF-mode choices are emptied for 9, 12 or any higher code alike.
enum AeMode { AeModeTv = 1, AeModeAv = 2, AeModeManual = 3, AeModeBulb = 4, AeModeFirstAutomatic = 9 };
// The whiteBalance code under which color temperature is kept. Under any other code, both the
// color temperature value and its possible values are stored as an invalid QVariant.
constexpr EdsInt32 WhiteBalanceColorTemperature = 9;
// The tv code that resfreshBulbModeState treats as bulb, even when aeMode is not AeModeBulb.
constexpr EdsInt32 TvBulb = 0x0C;

// A missing code counts as 0 in the mode rules.
int codeOf(const QVariant &value)
{
    // Example: an invalid aeMode gives 0. That matches none of AeModeTv to AeModeBulb and stays
    // below AeModeFirstAutomatic, so av and tv are stored invalid while the AF-mode and
    // exposure-compensation choices are kept.
    return value.isValid() ? value.toInt() : 0;
}

// True when at least one entry, read with toInt, equals one of the codes. An empty list gives
// false, and a non-numeric entry reads as 0.
bool listContainsAny(const QVariant &list, std::initializer_list<int> codes)
{
    // An invalid QVariant converts to an empty list, so the loop does not run and the result is
    // false.
    const QVariantList values = list.toList();
    for (const QVariant &value : values) {
        if (std::find(codes.begin(), codes.end(), value.toInt()) != codes.end())
            return true;
    }
    return false;
}
} // namespace

// The property IDs this model asks the camera for; refreshPropertyValue and
// refreshPropertyDescription drop any other ID. The function-local static is built once, on the
// first call, and is returned by reference afterwards. kEdsPropID_ProductName has no case in
// propertyChanged or propertyDescriptionChanged, so its records change nothing there.
const QList<EdsPropertyID> &CameraModel::supportedPropertiesArray()
{
    static const QList<EdsPropertyID> ids{
        kEdsPropID_ProductName, kEdsPropID_Av, kEdsPropID_Tv, kEdsPropID_AEMode, kEdsPropID_ISOSpeed,
        kEdsPropID_DriveMode, kEdsPropID_MeteringMode, kEdsPropID_AFMode, kEdsPropID_ExposureCompensation,
        kEdsPropID_FlashCompensation, kEdsPropID_WhiteBalance, kEdsPropID_ColorTemperature, kEdsPropID_PictureStyle,
        kEdsPropID_ImageQuality, kEdsPropID_Evf_Mode, kEdsPropID_Evf_OutputDevice, kEdsPropID_Evf_AFMode,
        kEdsPropID_Evf_DepthOfFieldPreview, kEdsPropID_SaveTo};
    return ids;
}

// Hands a GetPropertyCommand to postCommand instead of reading here. An ID outside
// supportedPropertiesArray is dropped with no command and no error.
void CameraModel::refreshPropertyValue(EdsPropertyID propertyID)
{
    if (supportedPropertiesArray().contains(propertyID))
        postCommand(std::make_shared<GetPropertyCommand>(shared_from_this(), propertyID));
}

// Same gate as refreshPropertyValue, but the command asks for the allowed values rather than the
// current one.
void CameraModel::refreshPropertyDescription(EdsPropertyID propertyID)
{
    if (supportedPropertiesArray().contains(propertyID))
        postCommand(std::make_shared<GetPropertyDescCommand>(shared_from_this(), propertyID));
}

// Unlike the refresh methods, this does not check supportedPropertiesArray. The signed value is
// converted to EdsUInt32 modulo 2^32, so -1 is sent as 0xFFFFFFFF.
void CameraModel::setProperty(EdsPropertyID propertyID, EdsInt32 value)
{
    postCommand(std::make_shared<SetPropertyCommand>(shared_from_this(), propertyID, EdsUInt32(value)));
}

// Example: (12.9, -3.7) is sent as (12, -3). whenDone is a by-value parameter and is moved into
// the command, not copied a second time.
void CameraModel::setProperty(EdsPropertyID propertyID, const QPointF &point, std::function<void(CameraModel *)> whenDone)
{
    // Truncated toward zero.
    const EdsPoint edsPoint{EdsInt32(std::trunc(point.x())), EdsInt32(std::trunc(point.y()))};
    postCommand(std::make_shared<SetPropertyCommand>(shared_from_this(), propertyID, edsPoint, std::move(whenDone)));
}

// CameraModel's implementation of the hook that the writable setters of CameraModelState call.
// Every other property, and every other live-view AF code, goes straight to setProperty.
void CameraModel::writeSettingToCamera(EdsPropertyID propertyID, EdsInt32 value)
{
    // Manual focus in live view is the program's own mode: the camera keeps its AF mode.
    if (propertyID == kEdsPropID_Evf_AFMode && value == ManualFocusEvfAFMode)
        return;
    setProperty(propertyID, value);
}

// Applies one record of a reported value. Several cases store the value first and then request
// dependent properties, so the later reports of those properties are filtered against the new
// state.
void CameraModel::propertyChanged(const QVariantMap &record)
{
    // Only numeric records are handled; any other propertyType leaves every field untouched.
    if (record.value(QStringLiteral("propertyType")).toString() != QLatin1String("number"))
        return;
    const EdsPropertyID propertyID = record.value(QStringLiteral("property")).toUInt();
    // An absent or non-numeric value becomes 0, so value is always a valid QVariant holding an
    // int. Only the mode checks below can replace it with an invalid one.
    const QVariant value = record.value(QStringLiteral("value")).toInt();
    // Read once before the switch, so in the AEMode case it still holds the previous mode; that
    // case does not use it.
    const int aeModeCode = codeOf(aeMode());

    switch (propertyID) {
    case kEdsPropID_SaveTo:
        imageDownloadDestinationReported(ImageDownloadDestinationFromEdsValue(value.toInt()));
        break;
    case kEdsPropID_ImageQuality:
        updateImageQuality(value);
        break;
    case kEdsPropID_WhiteBalance:
        updateWhiteBalance(value);
        // Requested after updateWhiteBalance, so the color temperature records that follow are
        // checked against the new whiteBalance code.
        refreshPropertyValue(kEdsPropID_ColorTemperature);
        refreshPropertyDescription(kEdsPropID_ColorTemperature);
        break;
    case kEdsPropID_ColorTemperature:
        // Example: with whiteBalance code 9, a report of 5200 is stored. With any other code the
        // field is set invalid, even though the camera reported a number.
        updateColorTemperature(codeOf(whiteBalance()) == WhiteBalanceColorTemperature ? value : QVariant());
        break;
    case kEdsPropID_PictureStyle:
        updatePictureStyle(value);
        break;
    case kEdsPropID_AEMode: {
        // Stored first, because resfreshBulbModeState below and the filtering of the refreshed
        // dependents both read aeMode().
        updateAeMode(value);
        // Stays "Unknown" when no aeModeTransformer is registered, or when it yields an invalid or
        // empty text.
        QString modeText = QStringLiteral("Unknown");
        if (auto transformer = ValueTransformerRegistry::transformer(QStringLiteral("aeModeTransformer"))) {
            const QVariant text = transformer->transformedValue(value);
            if (text.isValid() && !text.toString().isEmpty())
                modeText = text.toString();
        }
        UsageAnalytics::logAnalyticsEvent(QStringLiteral("Camera mode changed"),
                                          {{QStringLiteral("Camera name"), cameraName().toString()},
                                           {QStringLiteral("Camera mode"), modeText}});
        // The values and allowed values of these five properties follow the mode rules, so both
        // are requested again for each one.
        for (EdsPropertyID dependent : {kEdsPropID_Av, kEdsPropID_Tv, kEdsPropID_AFMode, kEdsPropID_ExposureCompensation,
                                        kEdsPropID_ISOSpeed}) {
            refreshPropertyValue(dependent);
            refreshPropertyDescription(dependent);
        }
        // Runs before the refreshed tv arrives, so it combines the new aeMode with the tv stored
        // under the previous mode.
        resfreshBulbModeState();
        refreshExposureBracketingModePossibleValues();
        break;
    }
    case kEdsPropID_DriveMode:
        updateDriveMode(value);
        break;
    case kEdsPropID_ISOSpeed:
        updateIso(value);
        break;
    case kEdsPropID_MeteringMode:
        updateMeteringMode(value);
        break;
    case kEdsPropID_AFMode:
        updateAfMode(value);
        refreshPropertyDescription(kEdsPropID_AFMode);
        break;
    case kEdsPropID_Av:
        // Kept only in AeModeAv, AeModeManual or AeModeBulb. For example, a report under AeModeTv
        // (1) stores an invalid av.
        updateAv(aeModeCode == AeModeAv || aeModeCode == AeModeManual || aeModeCode == AeModeBulb ? value : QVariant());
        break;
    case kEdsPropID_Tv:
        // Kept only in AeModeTv or AeModeManual. Unlike av, AeModeBulb is not among them.
        updateTv(aeModeCode == AeModeTv || aeModeCode == AeModeManual ? value : QVariant());
        // Must follow updateTv, since the bulb check reads tv().
        resfreshBulbModeState();
        break;
    case kEdsPropID_ExposureCompensation:
        updateExposureCompensation(value);
        break;
    case kEdsPropID_FlashCompensation:
        updateFlashCompensation(value);
        break;
    case kEdsPropID_Evf_OutputDevice:
        updateEvfOutputDevice(value);
        // Active when the PC bit is set, whatever other bits are present. A value with only other
        // bits set gives false.
        setIsLiveViewModeActive((value.toUInt() & kEdsEvfOutputDevice_PC) != 0);
        refreshLiveViewData();
        break;
    case kEdsPropID_Evf_Mode:
        updateEvfMode(value);
        break;
    case kEdsPropID_Evf_DepthOfFieldPreview:
        updateEvfDepthOfFieldPreview(value);
        break;
    case kEdsPropID_Evf_AFMode:
        // The user's manual focus stays until the user picks one of the camera's modes.
        if (codeOf(evfAFMode()) != ManualFocusEvfAFMode)
            updateEvfAFMode(value);
        break;
    default:
        break;
    }
}

// Applies one record of allowed values. The same mode rules as in propertyChanged choose between
// the camera's list and either an empty list or, for color temperature, an invalid QVariant.
void CameraModel::propertyDescriptionChanged(const QVariantMap &record)
{
    const EdsPropertyID propertyID = record.value(QStringLiteral("property")).toUInt();
    // An absent valuesArray gives an empty list.
    const QVariantList values = record.value(QStringLiteral("valuesArray")).toList();
    const QVariant list = values;
    // An empty list, not an invalid QVariant, marks a choice that the current mode does not offer.
    const QVariant emptyList = QVariantList();
    const int aeModeCode = codeOf(aeMode());

    switch (propertyID) {
    case kEdsPropID_ImageQuality:
        updateImageQualityPossibleValues(list);
        break;
    case kEdsPropID_WhiteBalance:
        updateWhiteBalancePossibleValues(list);
        break;
    case kEdsPropID_ColorTemperature:
        // Invalid rather than empty when whiteBalance is not code 9, matching the invalid
        // colorTemperature value.
        updateColorTemperaturePossibleValues(codeOf(whiteBalance()) == WhiteBalanceColorTemperature ? list : QVariant());
        break;
    case kEdsPropID_PictureStyle:
        updatePictureStylePossibleValues(list);
        break;
    case kEdsPropID_AEMode:
        updateAeModePossibleValues(list);
        break;
    case kEdsPropID_DriveMode:
        // The drive modes the program offers, whatever the camera lists.
        updateDriveModePossibleValues(QVariantList{0x00, 0x04, 0x05, 0x10, 0x11});
        break;
    case kEdsPropID_ISOSpeed:
        updateIsoPossibleValues(list);
        break;
    case kEdsPropID_MeteringMode:
        updateMeteringModePossibleValues(list);
        break;
    case kEdsPropID_AFMode:
        // Emptied for aeMode codes of AeModeFirstAutomatic or more. An absent aeMode reads as 0
        // and keeps the list.
        updateAfModePossibleValues(aeModeCode >= AeModeFirstAutomatic ? emptyList : list);
        break;
    case kEdsPropID_Av:
        updateAvPossibleValues(aeModeCode == AeModeAv || aeModeCode == AeModeManual || aeModeCode == AeModeBulb
                                   ? list : emptyList);
        // Runs after the new list is stored, since it reads avPossibleValues(). The bracketing
        // increment choices are refreshed only after the increment flag.
        refreshExposureIncrementByAvPossibleValues();
        refreshExposureBracketingIncrementPossibleValues();
        break;
    case kEdsPropID_Tv:
        updateTvPossibleValues(aeModeCode == AeModeTv || aeModeCode == AeModeManual ? list : emptyList);
        refreshExposureIncrementByTvPossibleValues();
        refreshExposureBracketingIncrementPossibleValues();
        break;
    case kEdsPropID_ExposureCompensation:
        // Emptied only in AeModeManual; every other mode, bulb included, keeps the camera's list.
        updateExposureCompensationPossibleValues(aeModeCode == AeModeManual ? emptyList : list);
        break;
    case kEdsPropID_FlashCompensation:
        updateFlashCompensationPossibleValues(list);
        break;
    case kEdsPropID_Evf_AFMode: {
        QVariantList withManualFocus = values;
        // Manual focus is appended last and only to a non-empty list, so an empty report stays
        // empty.
        if (!withManualFocus.isEmpty())
            withManualFocus.append(ManualFocusEvfAFMode);
        updateEvfAFModePossibleValues(withManualFocus);
        break;
    }
    default:
        break;
    }
}

void CameraModel::resfreshBulbModeState()
{
    // Bulb when aeMode is AeModeBulb, or when a valid tv equals TvBulb. An invalid tv never
    // counts, even though codeOf would read it as 0.
    setIsCameraInBulbMode(codeOf(aeMode()) == AeModeBulb || (tv().isValid() && tv().toInt() == TvBulb));
}

void CameraModel::refreshExposureIncrementByAvPossibleValues()
{
    // An empty list, as stored outside AeModeAv, AeModeManual and AeModeBulb, leaves
    // exposureIncrementIsOneThird as it was instead of clearing it.
    if (avPossibleValues().toList().isEmpty())
        return;
    // True when the list holds any of these codes, otherwise false. The tv variant writes the same
    // flag, so whichever list is handled last decides.
    setExposureIncrementIsOneThird(listContainsAny(avPossibleValues(), {0x0D, 0x15, 0x1D, 0x25, 0x43}));
}

void CameraModel::refreshExposureIncrementByTvPossibleValues()
{
    // Returns early on an empty list, as the av variant does, and then checks its own set of codes
    // against tvPossibleValues.
    if (tvPossibleValues().toList().isEmpty())
        return;
    setExposureIncrementIsOneThird(listContainsAny(tvPossibleValues(), {0x15, 0x1D, 0x23, 0x45, 0x4D, 0x5B}));
}
