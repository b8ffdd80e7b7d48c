#pragma once

#include "ValueTransformer.h"

#include <QString>

// A number of bytes as megabytes: bytes × 2^-20 in single precision (1 048 576 bytes = 1.0).
// One way only.
class NumberOfBytesToMegaBytesTransformer : public ValueTransformer
{
public:
    // Nothing gives nothing; a value that is not a number is a programming error.
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<float>(); }

    // How the panel shows megabytes: "5 MB", "1.5 MB", "23.4 MB", "412 MB" (at most three
    // significant digits below a thousand, trailing zeros dropped).
    static QString formattedMegaBytes(double megaBytes);
};
