/*
 * Maps opaque handles to shared owners and reference counts, under one mutex. Handles come from a
 * counter that starts at 0x10000 and steps by 0x10, so each add gets a number never handed out
 * before; the first is 0x10010.
 */
#include "ObjectRegistry.h"

#include <QtGlobal>

namespace {
constexpr EdsUInt32 InvalidCount = 0xFFFFFFFF;
constexpr quintptr HandleStep = 0x10;

quintptr keyOf(EdsBaseRef ref)
{
    return reinterpret_cast<quintptr>(ref);
}
} // namespace

ObjectRegistry &ObjectRegistry::instance()
{
    // Never destroyed: objects still alive at exit may call in while statics go away.
    static auto *registry = new ObjectRegistry;
    return *registry;
}

EdsBaseRef ObjectRegistry::add(std::shared_ptr<SdkObject> object)
{
    if (!object)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_next += HandleStep;
    m_entries.emplace(m_next, Entry{std::move(object), 1});
    return reinterpret_cast<EdsBaseRef>(m_next);
}

std::shared_ptr<SdkObject> ObjectRegistry::find(EdsBaseRef ref) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(keyOf(ref));
    return it == m_entries.end() ? nullptr : it->second.object;
}

EdsUInt32 ObjectRegistry::retain(EdsBaseRef ref)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(keyOf(ref));
    if (it == m_entries.end())
        return InvalidCount;
    return ++it->second.count;
}

EdsUInt32 ObjectRegistry::release(EdsBaseRef ref)
{
    // last is declared before the lock, so an object whose count reaches zero is destroyed after
    // the mutex is unlocked. Its destructor may then call into the registry again, as
    // CameraListObject's does.
    std::shared_ptr<SdkObject> last; // destroyed after the lock is given up
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(keyOf(ref));
    if (it == m_entries.end())
        return InvalidCount;
    const EdsUInt32 count = --it->second.count;
    if (count == 0) {
        last = std::move(it->second.object);
        m_entries.erase(it);
    }
    return count;
}

int ObjectRegistry::liveObjectCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}
