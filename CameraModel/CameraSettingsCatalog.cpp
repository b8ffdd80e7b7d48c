/*
 * Keeps a fixed table that ties each setting's model property name to its EDSDK property ID and to
 * the name of a value table. It converts codes to texts and texts back to codes through
 * ValueTransformerRegistry. It reads a setting's current and allowed values from a CameraModel's
 * Qt properties by name. A caller finds a Setting by name and gets the allowed codes with
 * allowedValues. It then passes a typed text to codeForText, which first matches the text against
 * those codes' own texts and only then asks the table for a reverse lookup.
 */
#include "CameraSettingsCatalog.h"

#include "CameraModel.h"
#include "ValueTransformerRegistry.h"

#include <QRegularExpression>

// The list is a function-local static built on the first call, so the Setting pointers that find
// returns stay valid for the rest of the run. An empty transformer name, as for colorTemperature,
// means the code is shown and read as a plain number.
const QList<CameraSettingsCatalog::Setting> &CameraSettingsCatalog::settings()
{
    // Flash compensation uses the exposure compensation's steps and texts.
    static const QList<Setting> list{
        {QStringLiteral("aeMode"), kEdsPropID_AEMode, QStringLiteral("aeModeTransformer"), false},
        {QStringLiteral("av"), kEdsPropID_Av, QStringLiteral("avTransformer")},
        {QStringLiteral("tv"), kEdsPropID_Tv, QStringLiteral("tvTransformer")},
        {QStringLiteral("iso"), kEdsPropID_ISOSpeed, QStringLiteral("isoTransformer")},
        {QStringLiteral("exposureCompensation"), kEdsPropID_ExposureCompensation, QStringLiteral("exposureCompensationTransformer")},
        {QStringLiteral("flashCompensation"), kEdsPropID_FlashCompensation, QStringLiteral("exposureCompensationTransformer")},
        {QStringLiteral("driveMode"), kEdsPropID_DriveMode, QStringLiteral("driveModeTransformer")},
        {QStringLiteral("meteringMode"), kEdsPropID_MeteringMode, QStringLiteral("meteringModeTransformer")},
        {QStringLiteral("afMode"), kEdsPropID_AFMode, QStringLiteral("afModeTransformer")},
        {QStringLiteral("evfAFMode"), kEdsPropID_Evf_AFMode, QStringLiteral("EvfAfModeTransformer")},
        {QStringLiteral("whiteBalance"), kEdsPropID_WhiteBalance, QStringLiteral("whiteBalanceTransformer")},
        {QStringLiteral("colorTemperature"), kEdsPropID_ColorTemperature, QString()},
        {QStringLiteral("pictureStyle"), kEdsPropID_PictureStyle, QStringLiteral("pictureStyleTransformer")},
        {QStringLiteral("imageQuality"), kEdsPropID_ImageQuality, QStringLiteral("imageQualityTransformer")},
    };
    return list;
}

// This is an exact, case-sensitive linear search, so "ISO" finds nothing and yields nullptr.
const CameraSettingsCatalog::Setting *CameraSettingsCatalog::find(const QString &name)
{
    for (const Setting &setting : settings()) {
        if (setting.name == name)
            return &setting;
    }
    return nullptr;
}

QString CameraSettingsCatalog::textForCode(const Setting &setting, const QVariant &code)
{
    // A setting without a value table shows its code in decimal, e.g. 5200 gives "5200".
    if (setting.transformerName.isEmpty())
        return QString::number(code.toInt());
    // When the named table is not registered, or has no row for the code, the code falls through
    // to the Unknown form.
    if (const auto transformer = ValueTransformerRegistry::transformer(setting.transformerName)) {
        const QVariant text = transformer->transformedValue(code.toInt());
        if (text.isValid())
            return text.toString();
    }
    // The code is shown in hex through an unsigned cast, e.g. 255 gives "Unknown(0xff)" and -1
    // gives "Unknown(0xffffffff)".
    return QStringLiteral("Unknown(0x%1)").arg(quint32(code.toInt()), 0, 16);
}

namespace {
// A typed text in the table's form: blanks at the ends dropped, an aperture without its "f/",
// whole seconds written 30", 30s or 0.5s as the table's 30'' and 0''5.
QString tableForm(const CameraSettingsCatalog::Setting &setting, const QString &typed)
{
    QString text = typed.trimmed();
    // An aperture typed as "f/8" or "F/ 8" becomes "8"; other settings keep a leading "f/".
    if (setting.propertyID == kEdsPropID_Av && text.startsWith(QLatin1String("f/"), Qt::CaseInsensitive))
        text = text.mid(2).trimmed();
    static const QRegularExpression seconds(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:s|\")$"));
    // The seconds pattern is only applied to the shutter speed, e.g. "30s" gives "30''" and "0.5s"
    // gives "0''5". Texts such as "1/125" do not match and stay as typed.
    if (const QRegularExpressionMatch match = seconds.match(text); setting.propertyID == kEdsPropID_Tv && match.hasMatch())
        text = match.captured(1) + QStringLiteral("''") + match.captured(2);
    return text;
}

// Equal strings match for every setting. A numeric comparison is made only for the aperture, where
// "8" and "8.0" both parse to 8.0 and match.
bool sameValue(const CameraSettingsCatalog::Setting &setting, const QString &tableText, const QString &typed)
{
    if (tableText == typed)
        return true;
    // Apertures by number: "8" is the table's "8.0".
    bool tableOk = false, typedOk = false;
    const double a = tableText.toDouble(&tableOk), b = typed.toDouble(&typedOk);
    return setting.propertyID == kEdsPropID_Av && tableOk && typedOk && qFuzzyCompare(a, b);
}
} // namespace

std::optional<qint32> CameraSettingsCatalog::codeForText(const Setting &setting, const QString &text,
                                                         const QVariantList &allowedCodes)
{
    // A setting without a table takes a trimmed integer, e.g. " 5200 " gives 5200 and "abc" gives
    // nothing. The allowed codes are not checked here.
    if (setting.transformerName.isEmpty()) {
        bool ok = false;
        const qint32 code = text.trimmed().toInt(&ok);
        return ok ? std::optional<qint32>(code) : std::nullopt;
    }
    // The camera's own choices first: the table may hold the same text twice, with and without
    // a trailing blank, for older and newer bodies.
    const QString typed = tableForm(setting, text);
    std::optional<qint32> match;
    // The loop goes on after the first hit, so that a second allowed code with the same text makes
    // the answer nothing rather than picking one of them.
    for (const QVariant &allowed : allowedCodes) {
        if (sameValue(setting, textForCode(setting, allowed).trimmed(), typed)) {
            if (match)
                return std::nullopt; // ambiguous
            match = allowed.toInt();
        }
    }
    if (match)
        return match;
    // This runs when no allowed code matched, including when allowedCodes is empty. It hands the
    // table the text as typed, not its table form, and the code it returns is read unsigned and
    // then cast to qint32.
    if (const auto transformer = ValueTransformerRegistry::transformer(setting.transformerName)) {
        const QVariant code = transformer->reverseTransformedValue(text);
        if (code.isValid())
            return qint32(code.toUInt());
    }
    return std::nullopt;
}

QVariant CameraSettingsCatalog::value(const CameraModel &model, const Setting &setting)
{
    // The name is used as a Qt property name. A name the model has no property for gives an
    // invalid QVariant.
    return model.property(setting.name.toLatin1().constData());
}

QVariant CameraSettingsCatalog::allowedValues(const CameraModel &model, const Setting &setting)
{
    // The allowed values come from a sibling property, e.g. "av" reads "avPossibleValues".
    return model.property((setting.name + QStringLiteral("PossibleValues")).toLatin1().constData());
}

QStringList CameraSettingsCatalog::allowedTexts(const CameraModel &model, const Setting &setting)
{
    QStringList texts;
    // An invalid or non-list value converts to an empty list, which gives no texts.
    for (const QVariant &code : allowedValues(model, setting).toList())
        texts << textForCode(setting, code).trimmed();
    return texts;
}
