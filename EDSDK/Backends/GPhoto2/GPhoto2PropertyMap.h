#pragma once

#include "EDSDK.h"
#include "GPhoto2ValueTables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How the camera library's properties travel through libgphoto2's configuration widgets: which
// widget carries a property, and the translation between the widget's texts and the EOS codes
// of the value tables. A text that has no code is reported by the caller and skipped, never
// guessed. Texts are matched as libgphoto2 writes them and as its translation shows them.
class GPhoto2PropertyMap
{
public:
    enum class Kind
    {
        Table,       // a choice among texts, each standing for one code
        Integer,     // the code written as a decimal number
        ImageFormat, // a choice among libgphoto2's picture formats, codes converted field by field
    };

    struct Mapping
    {
        EdsPropertyID id;
        const char *widget;
        Kind kind;
        std::span<const GPhoto2ValueTables::Entry> table;
    };

    // The mapping of a property; null for a property libgphoto2 does not carry.
    static const Mapping *find(EdsPropertyID id);
    static std::span<const Mapping> all();

    // The code a widget text stands for; among codes that share a text, the first of
    // `preferred` that has it, else the first in the table.
    static std::optional<EdsInt32> codeForText(const Mapping &mapping, const QString &text,
                                               const QList<EdsInt32> &preferred = {});
    // The text to write for a code: one of `choices` when the widget offers choices.
    static std::optional<QString> textForCode(const Mapping &mapping, EdsInt32 code, const QStringList &choices = {});
    // The codes of a widget's choices; the texts without a code go to *unmapped.
    static QList<EdsInt32> codesForChoices(const Mapping &mapping, const QStringList &choices, QStringList *unmapped);

    // libgphoto2's 16-bit picture format and the camera library's image quality code.
    static EdsInt32 imageQualityFromFormat(quint16 format);
    static std::optional<quint16> formatFromImageQuality(EdsInt32 quality);
};
