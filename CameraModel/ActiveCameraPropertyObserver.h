#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class CameraCollection;
class CameraModel;

// Observes the key path `activeCamera.<property>` of a camera collection: `observer` gets the
// property's value whenever it changes and whenever the active camera changes (an invalid
// QVariant while there is no active camera), and at once when `initial` is true.
// The observation ends when `context` (the observer's parent) or the collection is destroyed.
class ActiveCameraPropertyObserver : public QObject
{
    Q_OBJECT
public:
    using Observer = std::function<void(const QVariant &)>;

    ActiveCameraPropertyObserver(CameraCollection *collection, const char *propertyName, QObject *context,
                                 Observer observer, bool initial = false);

    QVariant currentValue() const;

private slots:
    void activeCameraDidChange();
    void propertyDidChange();

private:
    void connectToActiveCamera();

    QPointer<CameraCollection> m_collection;
    QByteArray m_propertyName;
    Observer m_observer;
    QPointer<CameraModel> m_observedCamera;
    QMetaObject::Connection m_propertyConnection;
};
