/*
 * Translates between the camera library's property codes and the texts of libgphoto2's
 * configuration widgets. A static table ties each supported property to a widget name, a kind and,
 * for choice widgets, a label/code table. codeForText and textForCode convert one value in each
 * direction. codesForChoices converts a widget's whole choice list and resolves labels shared by
 * several codes from the stop steps the other choices reveal. The image-format pair repacks
 * libgphoto2's 16-bit format into the library's quality code and back.
 */
#include "GPhoto2PropertyMap.h"

#include <libintl.h>

#include <algorithm>

namespace {

using Kind = GPhoto2PropertyMap::Kind;

// Integer entries carry an empty table because their text is parsed as a decimal number instead of
// being looked up.
const GPhoto2PropertyMap::Mapping Mappings[] = {
    {kEdsPropID_AEMode, "autoexposuremode", Kind::Table, GPhoto2ValueTables::AeMode},
    {kEdsPropID_DriveMode, "drivemode", Kind::Table, GPhoto2ValueTables::DriveMode},
    {kEdsPropID_ISOSpeed, "iso", Kind::Table, GPhoto2ValueTables::Iso},
    {kEdsPropID_MeteringMode, "meteringmode", Kind::Table, GPhoto2ValueTables::MeteringMode},
    {kEdsPropID_AFMode, "focusmode", Kind::Table, GPhoto2ValueTables::FocusMode},
    {kEdsPropID_Av, "aperture", Kind::Table, GPhoto2ValueTables::Aperture},
    {kEdsPropID_Tv, "shutterspeed", Kind::Table, GPhoto2ValueTables::ShutterSpeed},
    {kEdsPropID_ExposureCompensation, "exposurecompensation", Kind::Table, GPhoto2ValueTables::ExposureCompensation},
    {kEdsPropID_WhiteBalance, "whitebalance", Kind::Table, GPhoto2ValueTables::WhiteBalance},
    {kEdsPropID_ColorTemperature, "colortemperature", Kind::Integer, {}},
    {kEdsPropID_PictureStyle, "picturestyle", Kind::Table, GPhoto2ValueTables::PictureStyle},
    {kEdsPropID_ImageQuality, "imageformat", Kind::ImageFormat, GPhoto2ValueTables::ImageFormat},
    {kEdsPropID_Evf_OutputDevice, "output", Kind::Table, GPhoto2ValueTables::CameraOutput},
    {kEdsPropID_Evf_Mode, "evfmode", Kind::Integer, {}},
    {kEdsPropID_Evf_DepthOfFieldPreview, "depthoffield", Kind::Integer, {}},
};

// libgphoto2 shows its texts through its own translation domain.
bool sameText(const char *label, const QString &text)
{
    // Accepts the label as written or as translated, so matching works whatever language
    // libgphoto2 runs in.
    return text == QLatin1String(label) || text == QString::fromUtf8(dgettext("libgphoto2-6", label));
}

std::optional<EdsInt32> unknownValueCode(const QString &text)
{
    // A text of this prefix plus a hexadecimal number carries a raw code: "Unknown value 1f" gives
    // 0x1F. Any other text, or a tail that is not hex, gives nullopt.
    static const QString prefix = QStringLiteral("Unknown value ");
    if (!text.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const uint code = text.mid(prefix.size()).toUInt(&ok, 16);
    return ok ? std::optional<EdsInt32>(EdsInt32(code)) : std::nullopt;
}

} // namespace

const GPhoto2PropertyMap::Mapping *GPhoto2PropertyMap::find(EdsPropertyID id)
{
    for (const Mapping &mapping : Mappings)
        if (mapping.id == id)
            return &mapping;
    return nullptr;
}

std::span<const GPhoto2PropertyMap::Mapping> GPhoto2PropertyMap::all()
{
    return Mappings;
}

std::optional<EdsInt32> GPhoto2PropertyMap::codeForText(const Mapping &mapping, const QString &text,
                                                       const QList<EdsInt32> &preferred)
{
    if (mapping.kind == Kind::Integer) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        return ok ? std::optional<EdsInt32>(value) : std::nullopt;
    }
    // For ImageFormat, table codes and unknown-value codes are libgphoto2 formats, so they are
    // converted to quality codes before being returned or compared with preferred.
    const auto codeOf = [&mapping](EdsUInt32 raw) {
        return mapping.kind == Kind::ImageFormat ? imageQualityFromFormat(quint16(raw)) : EdsInt32(raw);
    };
    if (const auto raw = unknownValueCode(text))
        return codeOf(EdsUInt32(*raw));
    std::optional<EdsInt32> first;
    // Among entries sharing the label, the first in table order whose code is in preferred wins at
    // once; otherwise the first match is returned. The result is nullopt if no label matches.
    for (const auto &entry : mapping.table) {
        if (!sameText(entry.label, text))
            continue;
        const EdsInt32 code = codeOf(entry.code);
        if (preferred.contains(code))
            return code;
        if (!first)
            first = code;
    }
    return first;
}

std::optional<QString> GPhoto2PropertyMap::textForCode(const Mapping &mapping, EdsInt32 code, const QStringList &choices)
{
    if (mapping.kind == Kind::Integer)
        return QString::number(code);
    // The quality code is packed into a format first, because the table's codes are formats; a
    // quality that cannot be packed has no text.
    EdsUInt32 wanted = EdsUInt32(code);
    if (mapping.kind == Kind::ImageFormat) {
        const auto format = formatFromImageQuality(code);
        if (!format)
            return std::nullopt;
        wanted = *format;
    }
    // A choice that spells the code as an unknown value is used first, so codes the table lacks
    // still round-trip.
    for (const QString &choice : choices)
        if (unknownValueCode(choice) == EdsInt32(wanted))
            return choice;
    for (const auto &entry : mapping.table) {
        if (entry.code != wanted)
            continue;
        // With choices, the widget's own spelling is returned. An entry whose label no choice
        // shows gives way to the next entry with the same code.
        if (choices.isEmpty())
            return QString::fromUtf8(dgettext("libgphoto2-6", entry.label));
        for (const QString &choice : choices)
            if (sameText(entry.label, choice))
                return choice;
    }
    return std::nullopt;
}

QList<EdsInt32> GPhoto2PropertyMap::codesForChoices(const Mapping &mapping, const QStringList &choices, QStringList *unmapped)
{
    // Apertures, shutter speeds and compensations share a few texts between a half-stop code
    // (low three bits 4) and a third-stop code (3 or 5): the codes the text alone names tell
    // which steps the camera uses.
    const auto candidates = [&mapping](const QString &choice) {
        QList<EdsInt32> codes;
        for (const auto &entry : mapping.table)
            if (sameText(entry.label, choice))
                codes << (mapping.kind == Kind::ImageFormat ? imageQualityFromFormat(quint16(entry.code)) : EdsInt32(entry.code));
        return codes;
    };
    bool halfStops = false;
    bool thirdStops = false;
    for (const QString &choice : choices) {
        // Only texts naming exactly one code count as evidence of the step size: a lone 0x2B (low
        // bits 3) sets thirdStops.
        if (const QList<EdsInt32> codes = candidates(choice); codes.size() == 1) {
            halfStops |= (codes.first() & 7) == 4;
            thirdStops |= (codes.first() & 7) == 3 || (codes.first() & 7) == 5;
        }
    }
    QList<EdsInt32> codes;
    for (const QString &choice : choices) {
        QList<EdsInt32> named = candidates(choice);
        // Codes taken by earlier choices are dropped, so repeated texts map to successive codes in
        // table order.
        named.removeIf([&codes](EdsInt32 code) { return codes.contains(code); });
        // A code is chosen only when the evidence points one way; otherwise the first remaining
        // candidate stays. For example, 0x2B and 0x2C with only third-stop evidence give 0x2B.
        if (named.size() > 1 && halfStops != thirdStops) {
            const auto fits = std::find_if(named.cbegin(), named.cend(),
                                           [halfStops](EdsInt32 code) { return ((code & 7) == 4) == halfStops; });
            if (fits != named.cend())
                named = {*fits};
        }
        // With no candidate left, codeForText handles Integer and unknown-value texts. A code
        // already listed is dropped silently, and only texts with no code go to *unmapped, which
        // must then be non-null.
        std::optional<EdsInt32> code = named.isEmpty() ? codeForText(mapping, choice) : named.first();
        if (code && !codes.contains(*code))
            codes << *code;
        else if (!code)
            *unmapped << choice;
    }
    return codes;
}

// libgphoto2 condenses each picture of a format to a size nibble (S1 to S3 shifted down by one)
// and a compression nibble with 8 for RAW; the camera library keeps size, type (1 JPEG, 6 RAW)
// and compression of a main and an optional second picture (none: 0xFF0F).
EdsInt32 GPhoto2PropertyMap::imageQualityFromFormat(quint16 format)
{
    // Example: format 0x0C13 has main nibbles 0x0C (size 0, RAW bit, compression 4), which give
    // 0x0064; the second nibbles 0x13 give 0x0113, so the result is 0x00640113.
    const auto picture = [](uint nibbles) -> EdsUInt32 {
        uint size = (nibbles >> 4) & 0xF;
        if (size >= 0xD)
            ++size;
        const uint compression = nibbles & 0xF;
        const uint type = (compression & 8) ? 6 : 1;
        return (size << 8) | (type << 4) | (compression & 7);
    };
    const EdsUInt32 main = picture(format >> 8);
    // A zero low byte means there is no second picture: format 0x1300 gives 0x0113FF0F.
    const EdsUInt32 second = (format & 0xFF) ? picture(format & 0xFF) : 0xFF0F;
    return EdsInt32((main << 16) | second);
}

std::optional<quint16> GPhoto2PropertyMap::formatFromImageQuality(EdsInt32 quality)
{
    const auto nibbles = [](EdsUInt32 picture) -> std::optional<uint> {
        uint size = (picture >> 8) & 0xFF;
        const uint type = (picture >> 4) & 0xF;
        const uint compression = picture & 0xF;
        if (size >= 0xE)
            --size;
        // Rejects a type other than 1 or 6, a compression above 7 or a size beyond one nibble. If
        // either half fails, the whole conversion fails.
        if (size > 0xF || (type != 1 && type != 6) || compression > 7)
            return std::nullopt;
        return (size << 4) | compression | (type == 6 ? 8 : 0);
    };
    const EdsUInt32 value = EdsUInt32(quality);
    const auto main = nibbles(value >> 16);
    if (!main)
        return std::nullopt;
    // The no-second-picture placeholder becomes a zero low byte: 0x0113FF0F gives 0x1300.
    if ((value & 0xFFFF) == 0xFF0F)
        return quint16(*main << 8);
    const auto second = nibbles(value & 0xFFFF);
    if (!second)
        return std::nullopt;
    return quint16((*main << 8) | *second);
}
