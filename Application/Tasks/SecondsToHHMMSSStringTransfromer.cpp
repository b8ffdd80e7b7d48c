#include "SecondsToHHMMSSStringTransfromer.h"

#include <KorvelleAssert.h>
#include <ValueTransformerRegistry.h>

#include <QString>
#include <algorithm>
#include <cmath>

void SecondsToHHMMSSStringTransfromer::registerTransformer()
{
    ValueTransformerRegistry::registerFactory(QStringLiteral("SecondsToHHMMSSStringTransfromer"), [] {
        return std::make_shared<SecondsToHHMMSSStringTransfromer>();
    });
}

QVariant SecondsToHHMMSSStringTransfromer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    KORVELLE_PARAMETER_ASSERT(isNumber(value), {});
    // A weekday run may count down through several days: the hours go on past 24. The count
    // is clamped so that a date years away cannot overflow the integer.
    const double seconds = std::trunc(value.toDouble());
    const qint64 s = std::isfinite(seconds) ? qint64(std::clamp(seconds, 0.0, 1e12)) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}
