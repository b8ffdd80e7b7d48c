/*
 * Builds a floating tool window whose rows each mirror one preference: an observer copies the
 * stored value into the widget, and the widget's change signal writes it back. Rows stack in a
 * form layout in the order they are added.
 */
#include "PreviewSettingsPanel.h"

#include "PreferenceStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

PreviewSettingsPanel::PreviewSettingsPanel(const QString &title, PreferenceStore &preferences, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_preferences(preferences)
    , m_form(new QFormLayout(this))
{
    setWindowTitle(title);
}

void PreviewSettingsPanel::addCheckBox(const QString &key, const QString &text)
{
    auto *box = new QCheckBox(text, this);
    // The observer uses the box as its context, while the write-back connection is made on the
    // panel.
    m_preferences.observe(key, box, [box](const QVariant &value) { box->setChecked(value.toBool()); }, true);
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { m_preferences.setValue(key, on); });
    m_form->addRow(box);
}

void PreviewSettingsPanel::addNumber(const QString &key, const QString &label, int minimum, int maximum)
{
    auto *spin = new QSpinBox(this);
    // The range is set before the observer fills in the value, so QSpinBox clamps an out-of-range
    // preference into it.
    spin->setRange(minimum, maximum);
    m_preferences.observe(key, spin, [spin](const QVariant &value) { spin->setValue(value.toInt()); }, true);
    connect(spin, &QSpinBox::valueChanged, this, [this, key](int value) { m_preferences.setValue(key, value); });
    m_form->addRow(label, spin);
}

void PreviewSettingsPanel::addColor(const QString &key, const QString &label)
{
    auto *button = new QPushButton(this);
    button->setFixedWidth(60);
    m_preferences.observe(key, button, [this, button, key](const QVariant &) {
        // The swatch shows the colour by name in a style sheet, reread from the store on each
        // change.
        button->setStyleSheet(QStringLiteral("background-color: %1").arg(m_preferences.colorValue(key).name()));
    }, true);
    connect(button, &QPushButton::clicked, this, [this, key, label] {
        const QColor color = QColorDialog::getColor(m_preferences.colorValue(key), this, label);
        // A cancelled dialog returns an invalid colour, which leaves the preference unchanged.
        if (color.isValid())
            m_preferences.setValue(key, color);
    });
    m_form->addRow(label, button);
}

void PreviewSettingsPanel::present()
{
    show();
    raise();
    activateWindow();
}
