#pragma once

#include "ToolbarPage.h"

class QCheckBox;
class QLabel;
class QSlider;

// The Night Mode page: night mode on or off, its dimming and redness, greyscale, and why night
// mode cannot act here when the displays give no control over their colour tables.
class NightModePage : public ToolbarPage
{
    Q_OBJECT
public:
    explicit NightModePage(QWidget *parent = nullptr);

    QCheckBox *activeCheckBox() const { return m_active; }
    QSlider *dimmingSlider() const { return m_dimming; }
    QSlider *rednessSlider() const { return m_redness; }
    QCheckBox *grayscaleCheckBox() const { return m_grayscale; }
    QLabel *statusLabel() const { return m_status; }
    // Shows the reason night mode cannot work (hidden when there is none).
    void setStatusText(const QString &text);

private:
    QCheckBox *m_active = nullptr;
    QSlider *m_dimming = nullptr;
    QSlider *m_redness = nullptr;
    QCheckBox *m_grayscale = nullptr;
    QLabel *m_status = nullptr;
};
