/*
 * Builds the Night Mode page: an on/off checkbox, sliders for dimming and redness, a greyscale
 * checkbox, and a status label. The status label stays hidden until setStatusText gives it text.
 */
#include "NightModePage.h"

#include <Localization.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>

namespace {
// Shared by both sliders, so each gets a 0 to 100 range with a tick every 10, eleven ticks in all.
QSlider *percentSlider(QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    slider->setMinimumWidth(240);
    return slider;
}
} // namespace

NightModePage::NightModePage(QWidget *parent)
    : ToolbarPage(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(20, 16, 20, 16);
    m_active = new QCheckBox(LocalizedString("Preferences night mode on"), this);
    form->addRow(QString(), m_active);
    m_dimming = percentSlider(this);
    form->addRow(LocalizedString("Preferences night mode dimming"), m_dimming);
    m_redness = percentSlider(this);
    form->addRow(LocalizedString("Preferences night mode redness"), m_redness);
    m_grayscale = new QCheckBox(LocalizedString("Preferences night mode grayscale"), this);
    form->addRow(QString(), m_grayscale);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("nightModeStatus"));
    m_status->setWordWrap(true);
    m_status->setMaximumWidth(360);
    // Starts hidden, so no status shows until the controller passes a reason.
    m_status->hide();
    form->addRow(QString(), m_status);
}

void NightModePage::setStatusText(const QString &text)
{
    m_status->setText(text);
    // Passing an empty text hides the label again, so clearing the status removes the message.
    m_status->setVisible(!text.isEmpty());
}
