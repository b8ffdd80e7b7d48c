#pragma once

#include <QWidget>

class PreferenceStore;
class QCheckBox;
class QPushButton;
class QSpinBox;

// The floating grid settings panel: shows or hides the grid and edits its line counts and
// colour, straight in the preferences (so every view that draws the grid follows at once).
class GridSettingsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GridSettingsPanel(PreferenceStore &preferences, QWidget *parent = nullptr);

    static constexpr int MaximumLines = 20;

private:
    void refreshColorButton();
    void chooseColor();

    PreferenceStore &m_preferences;
    QCheckBox *m_showGrid = nullptr;
    QSpinBox *m_horizontalLines = nullptr;
    QSpinBox *m_verticalLines = nullptr;
    QPushButton *m_colorButton = nullptr;
};
