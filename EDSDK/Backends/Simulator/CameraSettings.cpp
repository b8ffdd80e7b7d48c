/*
 * Holds a simulated camera's property values and works out which values each property allows in
 * the current mode, with separate rules for legacy-protocol bodies and for third-stop or half-stop
 * steps. value reports what the camera shows, which differs from the stored value in some modes.
 * write checks a value against allowedValues before storing it. setModeDial changes the mode and
 * pulls aperture and shutter speed onto codes the new mode offers. persistentState and restore
 * save and reload the settings and the file counter.
 */
#include "CameraSettings.h"

#include <QJsonArray>
#include <algorithm>
#include <cstdlib>

namespace {

// The live-view picture's coordinate system, in which the zoom position is given.
constexpr int LiveViewWidth = 1056;
constexpr int LiveViewHeight = 704;

// Codes in steps of a third (base, +3, +5 per eighth-stop group) or a half (base, +4) of a stop.
QList<EdsInt32> stops(EdsInt32 from, EdsInt32 to, bool thirds)
{
    QList<EdsInt32> codes;
    // Example: stops(0x20, 0x50, true) gives 0x20, 0x23, 0x25, 0x28 and so on up to 0x50, 19 codes
    // in all. The end is included only when it lies a multiple of 8 above the start.
    for (EdsInt32 base = from; base <= to; base += 8) {
        codes << base;
        if (base == to)
            break;
        if (thirds)
            codes << base + 3 << base + 5;
        else
            codes << base + 4;
    }
    return codes;
}

// Compensation from -range to +range stops, as one-byte two's complement codes, low to high.
QList<EdsInt32> compensation(int range, bool thirds)
{
    QList<EdsInt32> codes;
    // Walks every eighth of a stop and keeps those that fall on a step. For range 1 with thirds,
    // the eighths -8, -5, -3, 0, 3, 5, 8 give 0xF8, 0xFB, 0xFD, 0, 3, 5, 8.
    for (EdsInt32 eighths = -8 * range; eighths <= 8 * range; ++eighths) {
        const int fraction = std::abs(eighths) % 8;
        const bool onStep = fraction == 0 || (thirds ? (fraction == 3 || fraction == 5) : fraction == 4);
        if (onStep)
            codes << (eighths & 0xFF);
    }
    return codes;
}

QList<EdsInt32> colourTemperatures()
{
    QList<EdsInt32> kelvin;
    // 2500 to 10000 in steps of 100 gives 76 values.
    for (EdsInt32 k = 2500; k <= 10000; k += 100)
        kelvin << k;
    return kelvin;
}

bool isReadOnly(EdsPropertyID id)
{
    // write refuses these even for allowed values; the mode dial changes only through setModeDial.
    return id == kEdsPropID_ProductName || id == kEdsPropID_AEMode;
}

} // namespace

CameraSettings::CameraSettings(const SimulatedCameraConfig &config)
    : m_config(config)
{
    const bool legacy = config.legacyProtocol;
    // 0x6B is a third-stop code and 0x6C a half-stop code, chosen to match the step setting.
    // Legacy bodies mark a missing second picture with 0 instead of 0xFF0F.
    m_values = {
        {kEdsPropID_AEMode, 3},
        {kEdsPropID_Av, 0x30},
        {kEdsPropID_Tv, config.thirdStopIncrements ? 0x6B : 0x6C},
        {kEdsPropID_ISOSpeed, 0x48},
        {kEdsPropID_DriveMode, 0x00},
        {kEdsPropID_MeteringMode, 3},
        {kEdsPropID_AFMode, 0},
        {kEdsPropID_ExposureCompensation, 0},
        {kEdsPropID_FlashCompensation, 0},
        {kEdsPropID_WhiteBalance, 0},
        {kEdsPropID_ColorTemperature, 5200},
        {kEdsPropID_PictureStyle, 0x81},
        {kEdsPropID_ImageQuality, legacy ? 0x00130000 : 0x0013FF0F},
        {kEdsPropID_SaveTo, kEdsSaveTo_Camera},
        {kEdsPropID_Evf_Mode, 1},
        {kEdsPropID_Evf_OutputDevice, 0},
        {kEdsPropID_Evf_AFMode, 1},
        {kEdsPropID_Evf_DepthOfFieldPreview, 0},
        {kEdsPropID_Evf_Zoom, kEdsEvfZoom_Fit},
    };
    // This needs m_values filled first, because the clamp reads the zoom setting. Clamping the far
    // corner gives the largest allowed top-left corner, and halving it centres the magnified area.
    m_zoomPosition = clampedZoomPosition({LiveViewWidth, LiveViewHeight}); // centred below
    m_zoomPosition = {m_zoomPosition.x / 2, m_zoomPosition.y / 2};
}

const QList<EdsPropertyID> &CameraSettings::propertyIds()
{
    // supports, and therefore write, refuse any property not in this list.
    static const QList<EdsPropertyID> ids = {
        kEdsPropID_ProductName, kEdsPropID_SaveTo, kEdsPropID_ImageQuality, kEdsPropID_WhiteBalance,
        kEdsPropID_ColorTemperature, kEdsPropID_PictureStyle, kEdsPropID_AEMode, kEdsPropID_DriveMode,
        kEdsPropID_ISOSpeed, kEdsPropID_MeteringMode, kEdsPropID_AFMode, kEdsPropID_Av, kEdsPropID_Tv,
        kEdsPropID_ExposureCompensation, kEdsPropID_FlashCompensation, kEdsPropID_Evf_OutputDevice,
        kEdsPropID_Evf_Mode, kEdsPropID_Evf_DepthOfFieldPreview, kEdsPropID_Evf_Zoom,
        kEdsPropID_Evf_ZoomPosition, kEdsPropID_Evf_AFMode,
    };
    return ids;
}

bool CameraSettings::supports(EdsPropertyID id) const
{
    return propertyIds().contains(id);
}

EdsDataType CameraSettings::dataType(EdsPropertyID id) const
{
    if (id == kEdsPropID_ProductName)
        return kEdsDataType_String;
    if (id == kEdsPropID_Evf_ZoomPosition)
        return kEdsDataType_Point;
    return kEdsDataType_UInt32;
}

EdsUInt32 CameraSettings::dataSize(EdsPropertyID id) const
{
    switch (dataType(id)) {
    // Includes the terminating zero, so the size is at most 256.
    case kEdsDataType_String: return EdsUInt32(productName().size() + 1);
    case kEdsDataType_Point: return sizeof(EdsPoint);
    default: return sizeof(EdsUInt32);
    }
}

QByteArray CameraSettings::productName() const
{
    return m_config.description.toLatin1().left(255);
}

EdsInt32 CameraSettings::value(EdsPropertyID id) const
{
    // The reported value is not always the stored one. Modes that isAutomaticMode accepts show
    // fixed values, and mode 4 forces the shutter speed to 0x0C and turns a stored ISO of 0 into
    // 0x58. Stored values stay untouched, so they come back when the mode changes.
    const EdsInt32 mode = m_values.value(kEdsPropID_AEMode);
    const bool automatic = isAutomaticMode(mode);
    const EdsInt32 stored = m_values.value(id);
    switch (id) {
    case kEdsPropID_Tv: return mode == 4 ? 0x0C : stored;
    case kEdsPropID_ISOSpeed:
        if (automatic)
            return 0;
        return (mode == 4 && stored == 0) ? 0x58 : stored; // no automatic ISO for bulb: ISO 400
    case kEdsPropID_ExposureCompensation: return automatic ? 0 : stored;
    case kEdsPropID_WhiteBalance: return automatic ? 0 : stored;
    case kEdsPropID_PictureStyle: return automatic ? 0x87 : stored;
    case kEdsPropID_AFMode: return automatic ? 2 : stored;
    case kEdsPropID_MeteringMode: return automatic ? 3 : stored;
    default: return stored;
    }
}

QList<EdsInt32> CameraSettings::allowedValues(EdsPropertyID id) const
{
    // A list set through setAllowedValues replaces the computed one in every mode.
    const auto override = m_allowedOverrides.constFind(id);
    if (override != m_allowedOverrides.constEnd())
        return *override;
    return computedAllowedValues(id, m_values.value(kEdsPropID_AEMode));
}

QList<EdsInt32> CameraSettings::computedAllowedValues(EdsPropertyID id, EdsInt32 mode) const
{
    const bool thirds = m_config.thirdStopIncrements;
    const bool legacy = m_config.legacyProtocol;
    const bool automatic = isAutomaticMode(mode);
    switch (id) {
    case kEdsPropID_AEMode:
        // Older bodies reach bulb through the shutter speed in M, newer ones have B on the dial.
        return legacy ? QList<EdsInt32>{9, 0, 1, 2, 3, 5, 0x0C, 0x0D, 0x0E, 0x0B, 0x0A, 0x0F}
                      : QList<EdsInt32>{0x16, 0, 1, 2, 3, 4};
    case kEdsPropID_Av: // EF24-70mm f/2.8: f/2.8 to f/22
        return (mode == 2 || mode == 3 || mode == 4) ? stops(0x20, 0x50, thirds) : QList<EdsInt32>{};
    case kEdsPropID_Tv: {
        // Only modes 1 and 3 offer shutter speeds. Legacy bodies also offer 0x0C ahead of the list
        // in mode 3.
        if (mode != 1 && mode != 3)
            return {};
        QList<EdsInt32> codes = stops(0x10, legacy ? 0x98 : 0xA0, thirds); // 30" to 1/8000
        if (legacy && mode == 3)
            codes.prepend(0x0C);
        return codes;
    }
    case kEdsPropID_ISOSpeed: {
        if (automatic)
            return {};
        QList<EdsInt32> codes;
        // Mode 4 leaves out 0. Newer bodies use third-stop ISO codes whatever the step setting.
        if (mode != 4)
            codes << 0;
        if (legacy)
            return codes << 0x48 << 0x50 << 0x58 << 0x60 << 0x68;
        return codes << stops(0x48, 0x88, true) << 0x90 << 0x98; // 100 to 25600, H1, H2
    }
    case kEdsPropID_ExposureCompensation:
        // Offered only in modes up to 2: ±3 stops on newer bodies and ±2 on legacy ones.
        return (mode <= 2) ? compensation(legacy ? 2 : 3, thirds) : QList<EdsInt32>{};
    case kEdsPropID_FlashCompensation:
        return automatic ? QList<EdsInt32>{} : compensation(legacy ? 2 : 3, thirds);
    case kEdsPropID_MeteringMode:
        return automatic ? QList<EdsInt32>{} : QList<EdsInt32>{3, 4, 1, 5};
    case kEdsPropID_AFMode:
        return automatic ? QList<EdsInt32>{} : QList<EdsInt32>{0, 1, 2, 3};
    case kEdsPropID_DriveMode:
        return legacy ? QList<EdsInt32>{0x00, 0x01, 0x10, 0x11}
                      : QList<EdsInt32>{0x00, 0x04, 0x05, 0x13, 0x14, 0x10, 0x11};
    case kEdsPropID_WhiteBalance:
        return automatic ? QList<EdsInt32>{} : QList<EdsInt32>{0, 1, 8, 2, 3, 4, 5, 6, 9};
    case kEdsPropID_ColorTemperature:
        return colourTemperatures();
    case kEdsPropID_PictureStyle:
        if (automatic)
            return {};
        return legacy ? QList<EdsInt32>{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x21, 0x22, 0x23}
                      : QList<EdsInt32>{0x87, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x21, 0x22, 0x23};
    case kEdsPropID_ImageQuality:
        if (legacy)
            return {0x00130000, 0x00120000, 0x01130000, 0x01120000, 0x02130000, 0x02120000,
                    0x00240000, 0x00240013};
        return {0x0013FF0F, 0x0012FF0F, 0x0113FF0F, 0x0112FF0F, 0x0E13FF0F, 0x0E12FF0F, 0x0F13FF0F,
                0x0064FF0F, 0x00640013, 0x00640012, 0x00640113, 0x00640E13, 0x0164FF0F, 0x01640013,
                0x0264FF0F, 0x02640013};
    case kEdsPropID_SaveTo: return {kEdsSaveTo_Camera, kEdsSaveTo_Host, kEdsSaveTo_Both};
    case kEdsPropID_Evf_OutputDevice: return {0, 1, 2, 3};
    case kEdsPropID_Evf_Mode: return {0, 1};
    case kEdsPropID_Evf_AFMode: return legacy ? QList<EdsInt32>{0, 1} : QList<EdsInt32>{0, 1, 2};
    case kEdsPropID_Evf_DepthOfFieldPreview: return {0, 1};
    case kEdsPropID_Evf_Zoom: return {kEdsEvfZoom_Fit, kEdsEvfZoom_x5, kEdsEvfZoom_x10};
    default: return {};
    }
}

EdsError CameraSettings::write(EdsPropertyID id, EdsInt32 value)
{
    // The zoom position is a point and is written through writeZoomPosition instead.
    if (!supports(id) || id == kEdsPropID_Evf_ZoomPosition)
        return EDS_ERR_NOT_SUPPORTED;
    if (isReadOnly(id))
        return EDS_ERR_NOT_SUPPORTED;
    // Fails for any value outside allowedValues, and so for every value of a property whose list
    // is empty in the current mode.
    if (!allowedValues(id).contains(value))
        return EDS_ERR_DEVICE_INVALID_PARAMETER;
    // Sending live view to the PC needs a non-zero Evf_Mode. Turning Evf_Mode off below also
    // resets the output device, so the two stay consistent.
    if (id == kEdsPropID_Evf_OutputDevice && (value & kEdsEvfOutputDevice_PC) && m_values.value(kEdsPropID_Evf_Mode) == 0)
        return EDS_ERR_DEVICE_INVALID_PARAMETER; // live view is switched off in the camera's menu
    m_values.insert(id, value);
    if (id == kEdsPropID_Evf_Mode && value == 0)
        m_values.insert(kEdsPropID_Evf_OutputDevice, 0);
    // A higher zoom shrinks the allowed area, so the stored position is clamped again.
    if (id == kEdsPropID_Evf_Zoom)
        m_zoomPosition = clampedZoomPosition(m_zoomPosition);
    return EDS_ERR_OK;
}

EdsError CameraSettings::writeZoomPosition(EdsPoint point)
{
    m_zoomPosition = clampedZoomPosition(point);
    return EDS_ERR_OK;
}

EdsPoint CameraSettings::clampedZoomPosition(EdsPoint point) const
{
    // The magnified area must lie inside the picture; at Fit the x5 area is kept.
    const int zoom = qMax(int(kEdsEvfZoom_x5), int(m_values.value(kEdsPropID_Evf_Zoom, 1)));
    // The zoom code is used directly as the divisor. With a code of 5, maxX = 1056 - 211 = 845 and
    // maxY = 704 - 140 = 564.
    const int maxX = LiveViewWidth - LiveViewWidth / zoom;
    const int maxY = LiveViewHeight - LiveViewHeight / zoom;
    return {std::clamp(point.x, 0, maxX), std::clamp(point.y, 0, maxY)};
}

void CameraSettings::setValue(EdsPropertyID id, EdsInt32 value)
{
    if (id == kEdsPropID_Evf_ZoomPosition)
        return;
    m_values.insert(id, value);
}

void CameraSettings::setAllowedValues(EdsPropertyID id, const QList<EdsInt32> &values)
{
    // write then checks against this list; isPlausible, and therefore restore, still use the
    // computed lists.
    m_allowedOverrides.insert(id, values);
}

void CameraSettings::setModeDial(EdsInt32 aeMode)
{
    m_values.insert(kEdsPropID_AEMode, aeMode);
    // Skips the allowed-value and read-only checks of write, then realigns Av and Tv with the new
    // mode.
    fitToMode();
}

// Keeps the stored aperture and shutter speed on codes the new mode offers (a legacy body's
// bulb shutter speed, for example, does not exist in Tv mode).
void CameraSettings::fitToMode()
{
    for (EdsPropertyID id : {kEdsPropID_Av, kEdsPropID_Tv}) {
        const QList<EdsInt32> allowed = allowedValues(id);
        const EdsInt32 current = m_values.value(id);
        // An empty list means the mode offers no such setting, so the stored value is kept for
        // later.
        if (allowed.isEmpty() || allowed.contains(current))
            continue;
        // Picks the nearest code by absolute distance, and the earlier entry on a tie. A legacy
        // 0x0C moved into mode 1 becomes 0x10, the first code of that list.
        const auto nearest = std::min_element(allowed.begin(), allowed.end(), [current](EdsInt32 a, EdsInt32 b) {
            return std::abs(a - current) < std::abs(b - current);
        });
        m_values.insert(id, *nearest);
    }
}

int CameraSettings::takeFileNumber()
{
    const int number = m_fileNumber;
    // Numbers run from the current value up to 9999 and then wrap to 1.
    m_fileNumber = m_fileNumber >= 9999 ? 1 : m_fileNumber + 1;
    return number;
}

namespace {
const QList<std::pair<const char *, EdsPropertyID>> &persistentKeys()
{
    // Only these properties and the file number are saved; live-view settings and the save
    // destination are not.
    static const QList<std::pair<const char *, EdsPropertyID>> keys = {
        {"modeDial", kEdsPropID_AEMode},          {"av", kEdsPropID_Av},
        {"tv", kEdsPropID_Tv},                    {"iso", kEdsPropID_ISOSpeed},
        {"exposureCompensation", kEdsPropID_ExposureCompensation},
        {"flashCompensation", kEdsPropID_FlashCompensation},
        {"meteringMode", kEdsPropID_MeteringMode}, {"afMode", kEdsPropID_AFMode},
        {"driveMode", kEdsPropID_DriveMode},      {"whiteBalance", kEdsPropID_WhiteBalance},
        {"colorTemperature", kEdsPropID_ColorTemperature},
        {"pictureStyle", kEdsPropID_PictureStyle}, {"imageQuality", kEdsPropID_ImageQuality},
    };
    return keys;
}
} // namespace

QJsonObject CameraSettings::persistentState() const
{
    QJsonObject state;
    for (const auto &[key, id] : persistentKeys())
        state.insert(QLatin1String(key), qint64(m_values.value(id)));
    state.insert(QStringLiteral("fileNumber"), m_fileNumber);
    return state;
}

bool CameraSettings::isPlausible(EdsPropertyID id, EdsInt32 value) const
{
    // 0x0C is in no mode 0 to 3 list on newer bodies, so a stored 0x0C is accepted on its own.
    if (id == kEdsPropID_Tv && value == 0x0C)
        return true;
    // A value counts if any of modes 0 to 3 allows it. Overrides and the current mode are ignored,
    // and lists that do not depend on the mode give the same answer for each mode.
    for (EdsInt32 mode : {0, 1, 2, 3})
        if (computedAllowedValues(id, mode).contains(value))
            return true;
    return false;
}

bool CameraSettings::restore(const QJsonObject &state)
{
    QHash<EdsPropertyID, EdsInt32> restored;
    for (const auto &[key, id] : persistentKeys()) {
        const QJsonValue v = state.value(QLatin1String(key));
        // Every key is checked before anything is stored, so a missing, non-numeric or implausible
        // entry leaves all settings untouched.
        if (!v.isDouble() || !isPlausible(id, EdsInt32(v.toInteger())))
            return false;
        restored.insert(id, EdsInt32(v.toInteger()));
    }
    const QJsonValue number = state.value(QStringLiteral("fileNumber"));
    // The file number must lie in the range takeFileNumber cycles through, 1 to 9999.
    if (!number.isDouble() || number.toInteger() < 1 || number.toInteger() > 9999)
        return false;
    for (auto it = restored.cbegin(); it != restored.cend(); ++it)
        m_values.insert(it.key(), it.value());
    m_fileNumber = int(number.toInteger());
    // The saved Av and Tv may not suit the restored mode dial, so they are pulled onto allowed
    // codes.
    fitToMode();
    return true;
}
