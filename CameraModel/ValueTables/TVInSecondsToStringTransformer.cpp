/*
 * Builds, once per instance, a list of marked shutter times and their texts from the shutter-speed
 * table. Each lookup is then answered by a linear scan of that list. The constructor uses
 * TvToSecondsTransformer::secondsFromTvText to read each text, so both converters derive times the
 * same way.
 */
#include "TVInSecondsToStringTransformer.h"

#include "KorvelleAssert.h"
#include "TvToSecondsTransformer.h"
#include "TvTransformer.h"

#include <cmath>

TVInSecondsToStringTransformer::TVInSecondsToStringTransformer()
{
    // The shutter-speed table in code order runs from the longest time to the shortest.
    const auto rows = TvTransformer().propertyDictionary();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QString &text = it.value();
        // Bulb, the "unknown" row and each blank-ended twin are skipped, so a twin never appears
        // in place of its plain text.
        if (it.key() == TvTransformer::BulbCode || text == QLatin1String("unknown") || text.endsWith(QLatin1Char(' ')))
            continue;
        // A text that secondsFromTvText cannot read is left out instead of being given a time.
        if (const auto seconds = TvToSecondsTransformer::secondsFromTvText(text))
            m_markedTimes.append({*seconds, text});
    }
}

QVariant TVInSecondsToStringTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    KORVELLE_ASSERT(isNumber(value),
                    QStringLiteral("An exposure time must be a number, not a value of type %1").arg(value.typeName()),
                    {});

    const float seconds = value.toFloat();
    // Float times from metadata rarely equal the parsed ones exactly. For example, 0.0080001 lies
    // within 0.00001 of 0.008 and so matches it.
    constexpr float tolerance = 0.00001f;
    for (const auto &[markedSeconds, text] : m_markedTimes) {
        if (std::fabs(seconds - markedSeconds) <= tolerance)
            return text;
    }
    // With no match, the number is printed with six decimals, so 0.0000004 prints as "0.000000".
    return QString::asprintf("%f", double(seconds));
}
