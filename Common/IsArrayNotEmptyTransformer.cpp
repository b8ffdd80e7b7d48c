/*
 * Maps a list to whether it has any element; an invalid input stays invalid, and a non-list input
 * is reported as an assertion.
 */
#include "IsArrayNotEmptyTransformer.h"

#include "KorvelleAssert.h"

QVariant IsArrayNotEmptyTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    KORVELLE_ASSERT(isList(value), QStringLiteral("Expected a list, got a value of type %1").arg(value.typeName()), {});
    return !toList(value).isEmpty();
}
