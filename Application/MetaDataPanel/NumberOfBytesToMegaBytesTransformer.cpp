/*
 * Turns byte counts into megabytes and formats megabyte amounts as short localised text.
 */
#include "NumberOfBytesToMegaBytesTransformer.h"

#include "KorvelleAssert.h"
#include "Localization.h"

#include <cmath>

QVariant NumberOfBytesToMegaBytesTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    KORVELLE_PARAMETER_ASSERT(isNumber(value), QVariant());
    // ldexp(1, -20) is exactly 2^-20, so 3 145 728 bytes gives 3.0f.
    return QVariant::fromValue(float(value.toDouble()) * std::ldexp(1.0f, -20));
}

QString NumberOfBytesToMegaBytesTransformer::formattedMegaBytes(double megaBytes)
{
    const double magnitude = std::fabs(megaBytes);
    // Fewer decimals as the value grows: 5.0 gives "5.00", trimmed to "5"; 23.41 gives "23.4";
    // 412.3 gives "412".
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : 2;
    QString number = QString::number(megaBytes, 'f', decimals);
    // Zeros are trimmed only when there is a decimal point, so "100" keeps its zeros.
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
    }
    return LocalizedString("Megabytes format").arg(number);
}
