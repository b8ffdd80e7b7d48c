#pragma once

#include "EDSDK.h"

// Base of every object the camera library hands out by reference. Objects are owned by the
// ObjectRegistry through shared pointers: a call that works on an object holds its own
// shared pointer, so a concurrent EdsRelease never frees an object in use.
class SdkObject
{
public:
    enum class Kind { CameraList, Camera, DirectoryItem, Stream, Image, EvfImage };

    explicit SdkObject(Kind kind) : m_kind(kind) {}
    virtual ~SdkObject() = default;
    SdkObject(const SdkObject &) = delete;
    SdkObject &operator=(const SdkObject &) = delete;

    Kind kind() const { return m_kind; }

private:
    const Kind m_kind;
};
