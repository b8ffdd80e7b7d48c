/*
 * Implements the two-way bindings. showStored observes the key and asks for an immediate first
 * call, so the control shows the current value at once. Each overload then connects the control's
 * own change signal to store.setValue. Every connection uses the control as its context, so it
 * ends when the control is destroyed.
 */
#include "PreferenceControlBinding.h"

#include <PreferenceStore.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {
template <typename Control, typename Show>
void showStored(PreferenceStore &store, const QString &key, Control *control, Show show)
{
    store.observe(key, control, [control, show](const QVariant &value) {
        // The blocker lasts only while the value is shown, so toggled or valueChanged stays silent
        // and the value is not stored back.
        const QSignalBlocker quiet(control);
        show(value);
    }, true);
}
} // namespace

void PreferenceControlBinding::bind(PreferenceStore &store, const QString &key, QAbstractButton *checkBox)
{
    showStored(store, key, checkBox, [checkBox](const QVariant &value) { checkBox->setChecked(value.toBool()); });
    // The lambda captures the store by reference, so the store must outlive the control.
    QObject::connect(checkBox, &QAbstractButton::toggled, checkBox, [&store, key](bool on) { store.setValue(key, on); });
}

void PreferenceControlBinding::bind(PreferenceStore &store, const QString &key, QAbstractSlider *slider)
{
    // The stored value is read as a double and rounded for the integer slider, so 42.6 shows as
    // 43.
    showStored(store, key, slider, [slider](const QVariant &value) { slider->setValue(qRound(value.toDouble())); });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [&store, key](int value) { store.setValue(key, value); });
}

void PreferenceControlBinding::bind(PreferenceStore &store, const QString &key, QSpinBox *spinBox)
{
    showStored(store, key, spinBox, [spinBox](const QVariant &value) { spinBox->setValue(value.toInt()); });
    QObject::connect(spinBox, &QSpinBox::valueChanged, spinBox, [&store, key](int value) { store.setValue(key, value); });
}

void PreferenceControlBinding::bind(PreferenceStore &store, const QString &key, QDoubleSpinBox *spinBox)
{
    showStored(store, key, spinBox, [spinBox](const QVariant &value) { spinBox->setValue(value.toDouble()); });
    QObject::connect(spinBox, &QDoubleSpinBox::valueChanged, spinBox,
                     [&store, key](double value) { store.setValue(key, value); });
}

void PreferenceControlBinding::bind(PreferenceStore &store, const QString &key, QComboBox *comboBox)
{
    showStored(store, key, comboBox, [comboBox](const QVariant &value) {
        // Items are compared as doubles, so an int 2 matches data of 2.0. When no item matches,
        // the current index stays as it was.
        for (int i = 0; i < comboBox->count(); ++i)
            if (comboBox->itemData(i).toDouble() == value.toDouble())
                comboBox->setCurrentIndex(i);
    });
    // activated fires only on the user's choice, not on setCurrentIndex, so showing a stored value
    // never writes it back.
    QObject::connect(comboBox, &QComboBox::activated, comboBox, [&store, key, comboBox](int index) {
        // Keep the stored kind (a codec choice is stored as a floating-point number).
        QVariant data = comboBox->itemData(index);
        // For other keys the item's data is stored with its own type, such as an int.
        if (store.defaultValue(key).metaType().id() == QMetaType::Double)
            data = data.toDouble();
        store.setValue(key, data);
    });
}
