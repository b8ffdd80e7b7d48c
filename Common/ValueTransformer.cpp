/*
 * Shared pieces of the converter base class: the default reverse conversion, and helpers that sort
 * a QVariant's content by its type id into numbers, integral numbers and lists.
 */
#include "ValueTransformer.h"

#include "KorvelleAssert.h"

#include <QSequentialIterable>
#include <cmath>

ValueTransformer::~ValueTransformer() = default;

QVariant ValueTransformer::reverseTransformedValue(const QVariant &) const
{
    // Whatever the check reports, the default gives an invalid QVariant, which callers read as no
    // result.
    KORVELLE_ASSERT(allowsReverseTransformation(), "Reverse conversion is not allowed by this value transformer", {});
    return {};
}

bool ValueTransformer::isNumber(const QVariant &value)
{
    // Bool, QString and QChar are not listed, so true and "3" are not numbers.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool ValueTransformer::isIntegralNumber(const QVariant &value)
{
    if (!isNumber(value))
        return false;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // isfinite is needed because trunc(inf) equals inf; examples: 3.0 gives true, 3.5 false,
        // infinity and NaN false.
        return std::isfinite(d) && std::trunc(d) == d;
    }
    return true;
}

bool ValueTransformer::isList(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return true;
    // Texts, byte arrays and maps are refused before the generic check, so only other sequential
    // containers reach canView.
    if (type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QVariantMap
        || type == QMetaType::QVariantHash)
        return false;
    return value.canView<QSequentialIterable>();
}

QVariantList ValueTransformer::toList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    // Any other sequential container is converted by QVariant; a value that cannot be converted
    // gives an empty list.
    return value.value<QVariantList>();
}
