/*
 * Builds a tool window whose check box, two spin boxes and colour button edit the grid preferences
 * directly. Each control observes its key to show the stored value and writes back when the user
 * changes it. It skips the write when the store already holds that value, so a change coming from
 * the store is not written back again.
 */
#include "GridSettingsPanel.h"

#include "ColorArchiver.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {
// A spin box tied to an integer preference; stored values out of range are shown clamped.
QSpinBox *lineCountBox(PreferenceStore &preferences, const QString &key, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, GridSettingsPanel::MaximumLines);
    // The box is the observer's context, so the tie ends with the box.
    preferences.observe(key, box, [box](const QVariant &value) {
        box->setValue(qBound(0, value.toInt(), GridSettingsPanel::MaximumLines));
    }, true);
    // preferences is captured by reference and must outlive the box.
    QObject::connect(box, &QSpinBox::valueChanged, box, [&preferences, key](int value) {
        if (preferences.integerValue(key) != value)
            preferences.setValue(key, value);
    });
    return box;
}
} // namespace

GridSettingsPanel::GridSettingsPanel(PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("gridHudWindow"));
    setWindowTitle(LocalizedString("Grid settings title"));
    auto *form = new QFormLayout(this);
    m_showGrid = new QCheckBox(LocalizedString("Show grid"), this);
    preferences.observe(ShowGridPreferenceKey, m_showGrid, [this](const QVariant &value) {
        m_showGrid->setChecked(value.toBool());
    }, true);
    connect(m_showGrid, &QCheckBox::toggled, this, [this](bool on) {
        if (m_preferences.boolValue(ShowGridPreferenceKey) != on)
            m_preferences.setValue(ShowGridPreferenceKey, on);
    });
    form->addRow(m_showGrid);
    m_horizontalLines = lineCountBox(preferences, GridNumOfHorizontalLinesPreferenceKey, this);
    form->addRow(LocalizedString("Horizontal lines"), m_horizontalLines);
    m_verticalLines = lineCountBox(preferences, GridNumOfVerticalLinesPreferenceKey, this);
    form->addRow(LocalizedString("Vertical lines"), m_verticalLines);
    m_colorButton = new QPushButton(this);
    m_colorButton->setObjectName(QStringLiteral("gridColorButton"));
    connect(m_colorButton, &QPushButton::clicked, this, &GridSettingsPanel::chooseColor);
    // The passed value is ignored; refreshColorButton rereads and decodes the colour.
    preferences.observe(GridLinesColorPreferenceKey, this, [this](const QVariant &) { refreshColorButton(); }, true);
    form->addRow(LocalizedString("Line colour"), m_colorButton);
}

void GridSettingsPanel::refreshColorButton()
{
    const QColor color = m_preferences.colorValue(GridLinesColorPreferenceKey);
    QPixmap swatch(32, 14);
    // An invalid colour is painted white; the text is the colour's #rrggbb name, without alpha.
    swatch.fill(color.isValid() ? color : QColor(Qt::white));
    m_colorButton->setIcon(QIcon(swatch));
    m_colorButton->setText(color.name());
}

void GridSettingsPanel::chooseColor()
{
    // The dialog opens on the stored colour with an alpha channel; cancelling returns an invalid
    // colour, which leaves the preference as it is.
    const QColor chosen = QColorDialog::getColor(m_preferences.colorValue(GridLinesColorPreferenceKey), this,
                                                 LocalizedString("Line colour"), QColorDialog::ShowAlphaChannel);
    if (chosen.isValid())
        m_preferences.setValue(GridLinesColorPreferenceKey, ColorArchiver::archivedDataWithColor(chosen));
}
