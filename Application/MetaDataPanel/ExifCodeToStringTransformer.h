#pragma once

#include "ValueTransformer.h"

#include <QString>

// Turns a coded EXIF value (flash, white balance, exposure program, metering mode, exposure
// mode) into its text: the key is the tag's prefix followed by the code as at least four
// upper-case hexadecimal digits ("flash0010", "white0000"), and the text is the key's entry in
// the translation tables, or the key itself when there is none. One way only.
class ExifCodeToStringTransformer : public ValueTransformer
{
public:
    explicit ExifCodeToStringTransformer(QString keyPrefix);

    // Nothing gives nothing; a value that is not a whole number is a programming error.
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }

    QString keyPrefix() const { return m_keyPrefix; }
    // "flash" and 0x59 give "flash0059"; the code is taken as a 32-bit integer.
    static QString keyForCode(const QString &prefix, qint64 code);

private:
    QString m_keyPrefix;
};
