#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <functional>

class PreferenceStore;

// One two-way tie between a preference key and an object's property (see PreferenceStore::bind).
// A child of the bound object, so the tie ends with it. A guard stops the echo of a change that
// the tie itself made.
class PreferenceBinding : public QObject
{
    Q_OBJECT
public:
    using Converter = std::function<QVariant(const QVariant &)>;

    PreferenceBinding(PreferenceStore *store, QString key, QObject *object, QMetaProperty property,
                      Converter toProperty, Converter fromProperty);

    void applyPreferenceValue(const QVariant &value);

public slots:
    void propertyDidChange();

private:
    QPointer<PreferenceStore> m_store;
    QString m_key;
    QObject *m_object;
    QMetaProperty m_property;
    Converter m_toProperty;
    Converter m_fromProperty;
    bool m_updating = false;
};
