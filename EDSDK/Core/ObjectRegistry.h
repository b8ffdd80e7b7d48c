#pragma once

#include "SdkObject.h"

#include <QtGlobal>
#include <memory>
#include <mutex>
#include <unordered_map>

// The live objects and their reference counts. A reference is an opaque number that is never
// reused, so a released or made-up reference is recognised as invalid instead of being followed.
// The registry's lock is never held while other locks are taken or objects are destroyed.
class ObjectRegistry
{
public:
    static ObjectRegistry &instance();

    // Registers `object` with a reference count of 1.
    EdsBaseRef add(std::shared_ptr<SdkObject> object);
    std::shared_ptr<SdkObject> find(EdsBaseRef ref) const;
    template<class T>
    std::shared_ptr<T> find(EdsBaseRef ref, SdkObject::Kind kind) const
    {
        auto object = find(ref);
        if (!object || object->kind() != kind)
            return {};
        return std::static_pointer_cast<T>(object);
    }

    // The new count, or 0xFFFFFFFF for an invalid reference.
    EdsUInt32 retain(EdsBaseRef ref);
    EdsUInt32 release(EdsBaseRef ref);
    int liveObjectCount() const;

private:
    struct Entry
    {
        std::shared_ptr<SdkObject> object;
        EdsUInt32 count = 0;
    };
    mutable std::mutex m_mutex;
    std::unordered_map<quintptr, Entry> m_entries;
    quintptr m_next = 0x10000;
};
