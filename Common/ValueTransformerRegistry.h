#pragma once

#include "ValueTransformer.h"

#include <QString>
#include <functional>
#include <memory>

// Process-wide map from a name to one shared transformer. Controls and models look
// converters up by name ("avTransformer", "isArrayNotEmptyTransformer"). Thread-safe.
//
// Besides instances, a name may have a factory: the instance is made on the first lookup
// and kept (used for lookups by class name, "AvTransformer"). "isArrayNotEmptyTransformer"
// and "IsArrayNotEmptyTransformer" are always known.
class ValueTransformerRegistry
{
public:
    using Factory = std::function<std::shared_ptr<ValueTransformer>()>;

    // Enters (or replaces) the instance for a name; a null instance removes the name.
    static void registerTransformer(const QString &name, std::shared_ptr<ValueTransformer> transformer);
    // Enters a factory for a name unless the name already has an instance or a factory.
    static void registerFactory(const QString &name, Factory factory);
    // The shared instance for a name, or null when the name is unknown.
    static std::shared_ptr<ValueTransformer> transformer(const QString &name);

    // Typed lookup: null when the name is unknown or names a transformer of another class.
    template<typename T>
    static std::shared_ptr<T> transformer(const QString &name)
    {
        return std::dynamic_pointer_cast<T>(transformer(name));
    }
};
