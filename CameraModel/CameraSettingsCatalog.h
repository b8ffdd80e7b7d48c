#pragma once

#include "EDSDK.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class CameraModel;

// The camera settings by their model property names ("av", "tv", "iso", ...), with the value
// table that shows each code as text and reads a text back. Used by the command-line tool and
// anything else that names settings as text. The value tables must be registered
// (registerCameraValueTransformers).
class CameraSettingsCatalog
{
public:
    struct Setting
    {
        QString name;                 // the model's property, e.g. "av"
        EdsPropertyID propertyID = 0;
        QString transformerName;      // value table; empty: the code is shown as a number
        bool writable = true;         // the AE mode is set on the camera's dial only
    };

    static const QList<Setting> &settings();
    static const Setting *find(const QString &name);

    // The text of one code ("Unknown(0x..)" when the table has no row for it).
    static QString textForCode(const Setting &setting, const QVariant &code);
    // The code of a typed text: the one allowed value whose text matches, ignoring blanks at the
    // ends ("f/8" and "8" for the aperture "8.0", 30" and 30s for the shutter speed 30''), else
    // the table's exact text. Nothing when no text matches or two allowed values do.
    static std::optional<qint32> codeForText(const Setting &setting, const QString &text, const QVariantList &allowedCodes);

    // Current value and allowed values of a setting on a camera model.
    static QVariant value(const CameraModel &model, const Setting &setting);
    static QVariant allowedValues(const CameraModel &model, const Setting &setting);
    // Without blanks at the ends.
    static QStringList allowedTexts(const CameraModel &model, const Setting &setting);
};
