/*
 * Keeps one process-wide Registry of named instances and named factories, both behind one mutex. A
 * lookup returns a stored instance first; failing that, it builds one from the name's factory
 * outside the lock and stores it unless another thread stored one first, so every caller of a name
 * ends up with the same instance. The constructor enters one ready instance and one factory, both
 * of IsArrayNotEmptyTransformer.
 */
#include "ValueTransformerRegistry.h"

#include "IsArrayNotEmptyTransformer.h"

#include <QHash>
#include <mutex>

namespace {

struct Registry
{
    std::mutex mutex;
    QHash<QString, std::shared_ptr<ValueTransformer>> instances;
    QHash<QString, ValueTransformerRegistry::Factory> factories;

    Registry()
    {
        const auto isArrayNotEmpty = std::make_shared<IsArrayNotEmptyTransformer>();
        // The lower-case name gets a ready instance; the class name gets a factory that builds a
        // separate object on its first lookup.
        instances.insert(QStringLiteral("isArrayNotEmptyTransformer"), isArrayNotEmpty);
        factories.insert(QStringLiteral("IsArrayNotEmptyTransformer"),
                         [] { return std::make_shared<IsArrayNotEmptyTransformer>(); });
    }
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void ValueTransformerRegistry::registerTransformer(const QString &name, std::shared_ptr<ValueTransformer> transformer)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Removing an instance keeps any factory for the name, so a later lookup builds a new instance
    // from it.
    if (transformer)
        r.instances.insert(name, std::move(transformer));
    else
        r.instances.remove(name);
}

void ValueTransformerRegistry::registerFactory(const QString &name, Factory factory)
{
    if (!factory)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // A name already known keeps what it has; a second factory for it is dropped silently.
    if (!r.instances.contains(name) && !r.factories.contains(name))
        r.factories.insert(name, std::move(factory));
}

std::shared_ptr<ValueTransformer> ValueTransformerRegistry::transformer(const QString &name)
{
    Registry &r = registry();
    Factory factory;
    {
        std::lock_guard lock(r.mutex);
        if (const auto it = r.instances.constFind(name); it != r.instances.cend())
            return *it;
        factory = r.factories.value(name);
    }
    if (!factory)
        return nullptr;

    // Build outside the lock: a factory may itself look transformers up.
    auto made = factory();
    std::lock_guard lock(r.mutex);
    if (const auto it = r.instances.constFind(name); it != r.instances.cend())
        return *it; // another thread made it first; everyone shares that one
    if (made)
        r.instances.insert(name, made);
    return made;
}
