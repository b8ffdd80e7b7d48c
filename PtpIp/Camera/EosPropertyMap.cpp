/*
 * Translates between Canon's PTP device-property codes and the camera library's property ids
 * through one fixed table, and converts values between the two sides. Lookups in both directions
 * walk the same table in order, so each code and each id should appear only once. Values pass
 * through as their bit pattern, except the save target, which has its own conversion each way.
 */
#include "EosPropertyMap.h"

#include "Protocol/PtpCodes.h"

namespace EosPropertyMap {

const std::vector<Entry> &entries()
{
    // Built on first use; a function-local static is initialised exactly once, even when the first
    // calls come from several threads.
    static const std::vector<Entry> table = {
        {Ptp::EosAperture, kEdsPropID_Av},
        {Ptp::EosShutterSpeed, kEdsPropID_Tv},
        {Ptp::EosIsoSpeed, kEdsPropID_ISOSpeed},
        {Ptp::EosExpCompensation, kEdsPropID_ExposureCompensation},
        {Ptp::EosAutoExposureMode, kEdsPropID_AEMode},
        {Ptp::EosDriveMode, kEdsPropID_DriveMode},
        {Ptp::EosMeteringMode, kEdsPropID_MeteringMode},
        {Ptp::EosFocusMode, kEdsPropID_AFMode},
        {Ptp::EosWhiteBalance, kEdsPropID_WhiteBalance},
        {Ptp::EosColorTemperature, kEdsPropID_ColorTemperature},
        {Ptp::EosPictureStyle, kEdsPropID_PictureStyle},
        {Ptp::EosCaptureDestination, kEdsPropID_SaveTo},
        {Ptp::EosEvfOutputDevice, kEdsPropID_Evf_OutputDevice},
        {Ptp::EosEvfMode, kEdsPropID_Evf_Mode},
        {Ptp::EosDepthOfFieldPreviewProperty, kEdsPropID_Evf_DepthOfFieldPreview},
    };
    return table;
}

std::optional<EdsPropertyID> propertyIdFor(uint16_t ptpCode)
{
    for (const Entry &e : entries())
        if (e.ptpCode == ptpCode)
            return e.propertyId;
    return std::nullopt;
}

std::optional<uint16_t> ptpCodeFor(EdsPropertyID propertyId)
{
    for (const Entry &e : entries())
        if (e.propertyId == propertyId)
            return e.ptpCode;
    return std::nullopt;
}

uint32_t toPtpValue(EdsPropertyID propertyId, EdsInt32 value)
{
    if (propertyId != kEdsPropID_SaveTo)
        return uint32_t(value);
    // Every value other than Host or Both, kEdsSaveTo_Camera included, answers the card.
    switch (value) {
    case kEdsSaveTo_Host: return Ptp::EosDestinationComputer;
    case kEdsSaveTo_Both: return Ptp::EosDestinationBoth;
    default: return Ptp::EosDestinationCard;
    }
}

std::optional<EdsInt32> fromPtpValue(EdsPropertyID propertyId, uint32_t value)
{
    if (propertyId != kEdsPropID_SaveTo)
        return EdsInt32(value);
    // A PTP value outside the three destinations, such as 2, answers nullopt so the caller can
    // refuse it.
    switch (value) {
    case Ptp::EosDestinationCard: return kEdsSaveTo_Camera;
    case Ptp::EosDestinationComputer: return kEdsSaveTo_Host;
    case Ptp::EosDestinationBoth: return kEdsSaveTo_Both;
    default: return std::nullopt;
    }
}

} // namespace EosPropertyMap
