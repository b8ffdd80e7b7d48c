/*
 * Translates preference values between their in-memory kinds and the forms kept in an INI file.
 * encodedForStorage turns colours, dates and integer lists into bytes or text. decoded accepts a
 * raw value of either origin, text read from the file or a value still in its written kind, and
 * returns it as the requested kind only when the reading is exact. The helpers in the anonymous
 * namespace do the number, boolean and list parsing that decoded relies on, and each reports
 * failure as an empty optional rather than as zero.
 */
#include "PreferenceValueCoder.h"

#include "ColorArchiver.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bool is not counted here, so decoded handles it on its own path.
bool isIntegral(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(QMetaType type)
{
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

// A whole number held by `raw` (an integer, a whole floating-point number or such text).
std::optional<qint64> wholeNumber(const QVariant &raw)
{
    // Integers pass through unchanged. Text is tried as an integer first, so "42" is exact, while
    // "3.0" falls through to the floating parse and gives 3.
    if (isIntegral(raw.metaType()))
        return raw.toLongLong();
    double d = 0;
    bool ok = false;
    if (isFloating(raw.metaType())) {
        d = raw.toDouble();
        ok = true;
    } else if (raw.metaType().id() == QMetaType::QString) {
        const QString text = raw.toString().trimmed();
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        d = text.toDouble(&ok);
    }
    // A fraction, an infinity or a magnitude above 9.0e15 (near 2^53, past which doubles skip
    // whole numbers) is not a whole number, so 3.5 and "1e300" give nothing.
    if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

std::optional<double> realNumber(const QVariant &raw)
{
    if (isIntegral(raw.metaType()) || isFloating(raw.metaType())) {
        const double d = raw.toDouble();
        // Infinities and NaN are rejected, whether they come as numbers or as text such as "inf".
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (raw.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = raw.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<bool> booleanValue(const QVariant &raw)
{
    if (raw.metaType().id() == QMetaType::Bool)
        return raw.toBool();
    // Any nonzero integer is true.
    if (isIntegral(raw.metaType()))
        return raw.toLongLong() != 0;
    if (raw.metaType().id() == QMetaType::QString) {
        // Matching ignores case after trimming, so " Yes " is true; any other text, such as "2",
        // gives nothing rather than false.
        const QString text = raw.toString().trimmed().toLower();
        if (text == u"true" || text == u"1" || text == u"yes")
            return true;
        if (text == u"false" || text == u"0" || text == u"no")
            return false;
    }
    return std::nullopt;
}

std::optional<QList<int>> integerList(const QVariant &raw)
{
    if (raw.metaType() == QMetaType::fromType<QList<int>>())
        return raw.value<QList<int>>();
    QVariantList items;
    if (raw.metaType().id() == QMetaType::QVariantList) {
        items = raw.toList();
    } else if (raw.metaType().id() == QMetaType::QStringList) {
        for (const QString &s : raw.toStringList())
            items.append(s);
    } else if (raw.metaType().id() == QMetaType::QString) {
        // Empty parts are dropped, so "1,,2" reads as [1, 2].
        for (const QString &s : raw.toString().split(u',', Qt::SkipEmptyParts))
            items.append(s);
    } else {
        return std::nullopt;
    }
    QList<int> list;
    for (const QVariant &item : items) {
        const auto n = wholeNumber(item);
        // A single item that is not a whole number within int range rejects the whole list.
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return std::nullopt;
        list.append(int(*n));
    }
    return list;
}

QString joinedIntegers(const QVariantList &list)
{
    QStringList parts;
    for (const QVariant &item : list)
        parts.append(QString::number(item.toLongLong()));
    return parts.join(u',');
}

} // namespace

QVariant PreferenceValueCoder::encodedForStorage(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type.id() == QMetaType::QColor)
        return ColorArchiver::archivedDataWithColor(value.value<QColor>());
    // Dates are written in UTC with milliseconds, so the text does not depend on the writer's time
    // zone; decoded turns them back into local time.
    if (type.id() == QMetaType::QDateTime)
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    if (type == QMetaType::fromType<QList<int>>()) {
        QVariantList list;
        for (int n : value.value<QList<int>>())
            list.append(n);
        return joinedIntegers(list);
    }
    // A variant list is joined only when every item has an integer kind; a list holding any text
    // is stored as it is.
    if (type.id() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        const bool allWhole = std::all_of(list.begin(), list.end(),
                                          [](const QVariant &v) { return isIntegral(v.metaType()); });
        if (allWhole)
            return joinedIntegers(list);
    }
    return value;
}

std::optional<QVariant> PreferenceValueCoder::decoded(const QVariant &raw, QMetaType kind)
{
    if (!raw.isValid())
        return std::nullopt;
    if (kind.id() == QMetaType::Bool) {
        if (auto b = booleanValue(raw))
            return QVariant(*b);
        return std::nullopt;
    }
    if (isIntegral(kind)) {
        const auto n = wholeNumber(raw);
        if (!n)
            return std::nullopt;
        // For example, -1 asked for as UInt converts to 4294967295, which no longer equals -1, so
        // it is rejected.
        QVariant v(*n);
        // Out of the kind's range (a negative count, an int overflow) is not a value of that kind.
        if (!v.convert(kind) || v.toLongLong() != *n)
            return std::nullopt;
        return v;
    }
    if (isFloating(kind)) {
        if (auto d = realNumber(raw)) {
            QVariant v(*d);
            v.convert(kind);
            return v;
        }
        return std::nullopt;
    }
    switch (kind.id()) {
    case QMetaType::QString:
        // Text is returned as stored, without trimming.
        if (raw.metaType().id() == QMetaType::QString)
            return raw;
        // The INI file returns numbers and booleans as text; written in-session they keep their kind.
        if (raw.metaType().id() == QMetaType::Bool || isIntegral(raw.metaType()) || isFloating(raw.metaType()))
            return QVariant(raw.toString());
        return std::nullopt;
    case QMetaType::QDateTime: {
        if (raw.metaType().id() == QMetaType::QDateTime)
            return raw.toDateTime().isValid() ? std::optional<QVariant>(raw) : std::nullopt;
        if (raw.metaType().id() != QMetaType::QString)
            return std::nullopt;
        const QDateTime date = QDateTime::fromString(raw.toString().trimmed(), Qt::ISODateWithMs);
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date.toLocalTime());
    }
    case QMetaType::QByteArray:
        // A byte array is accepted only as a byte array; text is not turned into bytes.
        if (raw.metaType().id() == QMetaType::QByteArray)
            return raw;
        return std::nullopt;
    case QMetaType::QColor: {
        if (raw.metaType().id() == QMetaType::QColor)
            return raw;
        if (raw.metaType().id() != QMetaType::QByteArray)
            return std::nullopt;
        bool ok = false;
        // ColorArchiver reports through ok whether the bytes held a colour, so damaged bytes give
        // nothing.
        const QColor color = ColorArchiver::colorWithArchivedData(raw.toByteArray(), &ok);
        return ok ? std::optional<QVariant>(QVariant(color)) : std::nullopt;
    }
    default:
        break;
    }
    // Integer lists go through integerList, which accepts the "1,2,3" text that encodedForStorage
    // writes.
    if (kind == QMetaType::fromType<QList<int>>()) {
        if (auto list = integerList(raw))
            return QVariant::fromValue(*list);
        return std::nullopt;
    }
    // For any other kind, an exact type match passes through; otherwise QVariant's own conversion
    // is tried. A failed conversion gives nothing rather than a default-constructed value.
    if (raw.metaType() == kind)
        return raw;
    QVariant converted = raw;
    if (raw.canConvert(kind) && converted.convert(kind))
        return converted;
    return std::nullopt;
}
