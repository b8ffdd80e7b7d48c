/*
 * Turns shutter-speed codes into seconds through a hash built at construction from the
 * shutter-speed table's texts. secondsFromTvText parses each text, and transformedValue looks
 * codes up in the hash. secondsFromTv wraps one shared instance, built on first use, for callers
 * that want a double.
 */
#include "TvToSecondsTransformer.h"

#include "TvTransformer.h"

#include <QRegularExpression>

TvToSecondsTransformer::TvToSecondsTransformer()
{
    // The times follow from the marked texts, so the two tables cannot drift apart.
    const auto rows = TvTransformer().propertyDictionary();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const auto seconds = secondsFromTvText(it.value());
        Q_ASSERT(seconds.has_value());
        // In a build where Q_ASSERT does nothing, an unreadable text is stored as 0 seconds, the
        // same as bulb.
        m_secsFromTVDictionary.insert(it.key(), seconds.value_or(0.0f));
    }
}

std::optional<float> TvToSecondsTransformer::secondsFromTvText(const QString &text)
{
    // The two patterns cover whole seconds with an optional tenth ("3''2") and unit fractions
    // ("1/125"). Both are compiled once and reused across calls.
    static const QRegularExpression whole(QStringLiteral("^(\\d+)''(\\d?)$"));
    static const QRegularExpression fraction(QStringLiteral("^1/(\\d+)$"));

    QString marked = text;
    // Only one trailing blank is dropped, which is all a twin text adds, so "Bulb " still reads as
    // 0.
    if (marked.endsWith(QLatin1Char(' ')))
        marked.chop(1);
    if (marked == QLatin1String("Bulb") || marked == QLatin1String("unknown"))
        return 0.0f;
    if (const auto match = whole.match(marked); match.hasMatch()) {
        // An empty tenth digit becomes "0", so "30''" is parsed as "30.0".
        const QString decimal = match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2);
        // Parsing "3.2" gives the float nearest to 3.2, as the marked value means.
        return (match.captured(1) + QLatin1Char('.') + decimal).toFloat();
    }
    if (const auto match = fraction.match(marked); match.hasMatch()) {
        const float denominator = match.captured(1).toFloat();
        // A zero denominator, as in "1/0", falls through to nothing instead of dividing by zero.
        if (denominator > 0.0f)
            return 1.0f / denominator;
    }
    return std::nullopt;
}

QVariant TvToSecondsTransformer::transformedValue(const QVariant &value) const
{
    if (!isNumber(value))
        return {};
    // A number that codeFromVariant rejects gives nothing, just like a code without a row.
    const auto code = BaseTransformer::codeFromVariant(value);
    if (!code)
        return {};
    const auto it = m_secsFromTVDictionary.constFind(*code);
    if (it == m_secsFromTVDictionary.cend())
        return {};
    return QVariant::fromValue(*it);
}

double TvToSecondsTransformer::secondsFromTv(BaseTransformer::Code tvCode)
{
    // The function-local static is initialised once, on the first call, even when first calls run
    // concurrently. A code without a row gives an invalid variant and therefore 0.0.
    static const TvToSecondsTransformer transformer;
    const QVariant seconds = transformer.transformedValue(QVariant::fromValue(tvCode));
    return seconds.isValid() ? seconds.toDouble() : 0.0;
}
