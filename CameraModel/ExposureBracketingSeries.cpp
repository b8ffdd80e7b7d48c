/*
 * Pure functions over camera codes and Qt variants. AE-mode rules choose which quantity a series
 * varies, and the increment tables turn an increment into a stride through the allowed-values
 * list. values walks that list around the current value to build exposure maps, and describe turns
 * such a map into text through the Tv and Av tables.
 */
#include "ExposureBracketingSeries.h"

#include "ValueTables/AvTransformer.h"
#include "ValueTables/TvTransformer.h"

#include <QStringList>

const QString ExposureBracketingSeries::AvKey = QStringLiteral("av");
const QString ExposureBracketingSeries::TvKey = QStringLiteral("tv");

namespace {
enum AeMode { AeModeTv = 1, AeModeAv = 2, AeModeManual = 3 };

QString textOf(const BaseTransformer &table, const QVariant &code)
{
    // A variant that holds no code gives an empty text; a code the table lacks gives its
    // hexadecimal form, e.g. 31 becomes 0x1f.
    const auto value = BaseTransformer::codeFromVariant(code);
    if (!value)
        return {};
    return table.textForCode(*value).value_or(QStringLiteral("0x%1").arg(*value, 0, 16)).trimmed();
}
} // namespace

QString ExposureBracketingSeries::tvText(const QVariant &tv)
{
    // Built once, on first use, and shared by later calls.
    static const TvTransformer table;
    return textOf(table, tv);
}

QString ExposureBracketingSeries::avText(const QVariant &av)
{
    static const AvTransformer table;
    return textOf(table, av);
}

QString ExposureBracketingSeries::describe(const QVariantMap &exposure)
{
    // Shutter speed comes first, then aperture; an empty map gives an empty text.
    QStringList parts;
    if (exposure.contains(TvKey))
        parts << tvText(exposure.value(TvKey));
    if (exposure.contains(AvKey))
        parts << QStringLiteral("f/") + avText(exposure.value(AvKey));
    return parts.join(QStringLiteral(", "));
}

QList<int> ExposureBracketingSeries::possibleModes(int aeMode)
{
    switch (aeMode) {
    case AeModeManual:
        return {ShutterSpeed, Aperture};
    case AeModeAv:
        return {Aperture};
    case AeModeTv:
        return {ShutterSpeed};
    default:
        return {};
    }
}

int ExposureBracketingSeries::modeFor(int aeMode, int currentMode)
{
    switch (aeMode) {
    case AeModeManual:
        // A mode carried over from another AE mode, or Unavailable, falls back to shutter speed.
        return currentMode == Aperture || currentMode == ShutterSpeed ? currentMode : ShutterSpeed;
    case AeModeAv:
        return Aperture;
    case AeModeTv:
        return ShutterSpeed;
    default:
        return Unavailable;
    }
}

QList<int> ExposureBracketingSeries::possibleIncrements(bool thirds)
{
    return thirds ? QList<int>{0, 2, 3, 4, 6, 7} : QList<int>{1, 3, 5, 7};
}

int ExposureBracketingSeries::indexesPerIncrementStep(int increment, bool thirds)
{
    static constexpr int Thirds[] = {1, 0, 2, 3, 4, 0, 5, 6};
    static constexpr int Halves[] = {0, 1, 0, 2, 0, 3, 0, 4};
    // Indexes outside 0 to 7 would read past the tables, so they give 0, the same answer as an
    // unusable increment.
    if (increment < 0 || increment > 7)
        return 0;
    return thirds ? Thirds[increment] : Halves[increment];
}

QVariantList ExposureBracketingSeries::values(int mode, int step, int numOfShots, const QVariant &tv,
                                              const QVariant &tvPossibleValues, const QVariant &av,
                                              const QVariant &avPossibleValues)
{
    if (mode != Aperture && mode != ShutterSpeed)
        return {};
    const bool aperture = mode == Aperture;
    const QVariant &current = aperture ? av : tv;
    const QVariant &other = aperture ? tv : av;
    const QVariantList allowed = (aperture ? avPossibleValues : tvPossibleValues).toList();
    if (!current.isValid() || allowed.isEmpty())
        return {};
    const qsizetype position = allowed.indexOf(current);
    if (position < 0 || numOfShots <= 1 || step <= 0)
        return {};
    // Integer arithmetic, as a series of an even number of shots is uneven on purpose.
    const qint64 reach = qint64(step) * (numOfShots - 1) / 2;
    // E.g. step 2 and 3 shots gives reach 2 and offsets -2, 0 and 2. Around allowed index 5 the
    // series takes indexes 3, 5 and 7; around index 1 it takes only 1 and 3.
    QVariantList series;
    for (qint64 offset = -reach; offset <= reach; offset += step) {
        const qint64 at = position + offset;
        // Values past either end are skipped, not clamped, so a series near an end has fewer
        // shots.
        if (at < 0 || at >= allowed.size())
            continue;
        QVariantMap record;
        record.insert(aperture ? AvKey : TvKey, allowed.at(at));
        if (other.isValid())
            record.insert(aperture ? TvKey : AvKey, other);
        series << record;
    }
    return series;
}
