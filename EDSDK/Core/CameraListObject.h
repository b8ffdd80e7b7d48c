#pragma once

#include "SdkObject.h"

#include <QList>

// A snapshot of the attached cameras; holds one counted reference to each.
class CameraListObject : public SdkObject
{
public:
    explicit CameraListObject(QList<EdsBaseRef> cameras);
    ~CameraListObject() override;

    const QList<EdsBaseRef> &cameras() const { return m_cameras; }

private:
    const QList<EdsBaseRef> m_cameras;
};
