#pragma once

#include <QString>

class PreferenceStore;
class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// Ties a control to a preference both ways: the control shows the stored value now and on every
// change, and the user's changes are stored. Setting the control from the store is not an edit.
class PreferenceControlBinding
{
public:
    static void bind(PreferenceStore &store, const QString &key, QAbstractButton *checkBox);
    static void bind(PreferenceStore &store, const QString &key, QAbstractSlider *slider);
    static void bind(PreferenceStore &store, const QString &key, QSpinBox *spinBox);
    static void bind(PreferenceStore &store, const QString &key, QDoubleSpinBox *spinBox);
    // The item whose data equals the stored number is shown; the chosen item's data is stored.
    static void bind(PreferenceStore &store, const QString &key, QComboBox *comboBox);
};
