/*
 * Follows one named Qt property of whichever camera is the collection's active one, and hands its
 * value to a callback. The constructor hooks the collection's activeCameraChanged signal.
 * connectToActiveCamera then drops the old property connection and links the new camera's notify
 * signal to propertyDidChange. Both paths call the observer with currentValue. The camera is held
 * through a QPointer, so a destroyed camera reads as none.
 */
#include "ActiveCameraPropertyObserver.h"

#include "CameraCollection.h"
#include "KorvelleAssert.h"

#include <QMetaProperty>

ActiveCameraPropertyObserver::ActiveCameraPropertyObserver(CameraCollection *collection, const char *propertyName,
                                                           QObject *context, Observer observer, bool initial)
    : QObject(context)
    , m_collection(collection)
    , m_propertyName(propertyName)
    , m_observer(std::move(observer))
{
    KORVELLE_PARAMETER_ASSERT(collection);
    // The name must be a CameraModel property, because connectToActiveCamera looks it up by name
    // on the camera's meta-object.
    KORVELLE_PARAMETER_ASSERT(CameraModel::staticMetaObject.indexOfProperty(propertyName) >= 0);
    connect(collection, &CameraCollection::activeCameraChanged, this, &ActiveCameraPropertyObserver::activeCameraDidChange);
    connectToActiveCamera();
    if (initial && m_observer)
        m_observer(currentValue());
}

QVariant ActiveCameraPropertyObserver::currentValue() const
{
    if (!m_observedCamera)
        return {};
    return m_observedCamera->property(m_propertyName.constData());
}

void ActiveCameraPropertyObserver::activeCameraDidChange()
{
    connectToActiveCamera();
    if (m_observer)
        m_observer(currentValue());
}

void ActiveCameraPropertyObserver::propertyDidChange()
{
    if (m_observer)
        m_observer(currentValue());
}

void ActiveCameraPropertyObserver::connectToActiveCamera()
{
    disconnect(m_propertyConnection);
    m_observedCamera = m_collection ? m_collection->activeCameraObject() : nullptr;
    if (!m_observedCamera)
        return;
    const QMetaObject *meta = m_observedCamera->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty(m_propertyName.constData()));
    // A property without a notify signal is still reported each time the active camera changes,
    // but never for its own changes.
    if (!property.hasNotifySignal())
        return;
    // The slot is looked up by its normalized signature, since connecting a QMetaMethod signal
    // needs a QMetaMethod slot too.
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("propertyDidChange()"));
    m_propertyConnection = connect(m_observedCamera.data(), property.notifySignal(), this, slot);
}
