#pragma once

#include <QMetaType>
#include <QVariant>

// A named converter between model values and what controls show. Values travel as
// QVariant: a number (a camera code, seconds), a text, a list of either, or nothing
// (an invalid QVariant, read as "no result").
//
// Instances are shared between threads through ValueTransformerRegistry, so every
// implementation must be safe to call concurrently once constructed.
class ValueTransformer
{
public:
    virtual ~ValueTransformer();

    // The forward conversion (model value -> displayed value). An invalid QVariant means
    // no result.
    virtual QVariant transformedValue(const QVariant &value) const = 0;

    // The reverse conversion (displayed value -> model value). Only meaningful when
    // allowsReverseTransformation() is true; the default reports a programming error and
    // gives no result.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // The type of a forward result (QString for the camera tables).
    virtual QMetaType transformedValueType() const = 0;

    virtual bool allowsReverseTransformation() const { return false; }

    // Helpers for implementations: what kind of value a QVariant holds.
    // A number: any integer or floating type (not a bool, not a text).
    static bool isNumber(const QVariant &value);
    // A number without fraction (any integer type, or a finite floating value with no fraction).
    static bool isIntegralNumber(const QVariant &value);
    // A list (QVariantList, QStringList or any sequential container), but not a text.
    static bool isList(const QVariant &value);
    static QVariantList toList(const QVariant &value);
};
