/*
 * Carries values both ways between a store key and one QMetaProperty. The store's observer calls
 * applyPreferenceValue, and the property's notify signal calls propertyDidChange. Both share
 * m_updating, so a property write that emits the notify signal, or a store write that notifies
 * observers, is not sent back the other way.
 */
#include "PreferenceBinding.h"

#include "PreferenceStore.h"

#include <QDebug>

PreferenceBinding::PreferenceBinding(PreferenceStore *store, QString key, QObject *object, QMetaProperty property,
                                     Converter toProperty, Converter fromProperty)
    : QObject(object), m_store(store), m_key(std::move(key)), m_object(object), m_property(property),
      m_toProperty(std::move(toProperty)), m_fromProperty(std::move(fromProperty))
{
}

void PreferenceBinding::applyPreferenceValue(const QVariant &value)
{
    if (m_updating)
        return;
    // An invalid result, from the converter or from the value itself, leaves the property
    // unchanged.
    QVariant propertyValue = m_toProperty ? m_toProperty(value) : value;
    if (!propertyValue.isValid())
        return;
    // A value that QVariant cannot convert to the property's type is logged and dropped rather
    // than written.
    if (propertyValue.metaType() != m_property.metaType() && !propertyValue.convert(m_property.metaType())) {
        qWarning().noquote() << QStringLiteral("Preference \"%1\" cannot be shown by property \"%2\"")
                                    .arg(m_key, QString::fromLatin1(m_property.name()));
        return;
    }
    m_updating = true;
    m_property.write(m_object, propertyValue);
    m_updating = false;
}

void PreferenceBinding::propertyDidChange()
{
    // Once the store is destroyed the QPointer is null, so property changes are no longer saved.
    if (m_updating || !m_store)
        return;
    const QVariant propertyValue = m_property.read(m_object);
    m_updating = true;
    m_store->setValue(m_key, m_fromProperty ? m_fromProperty(propertyValue) : propertyValue);
    m_updating = false;
}
