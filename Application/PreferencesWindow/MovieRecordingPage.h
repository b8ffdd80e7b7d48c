#pragma once

#include "ToolbarPage.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// The Movie Recording page: the size of recorded frames, the codec and whether sound is kept.
class MovieRecordingPage : public ToolbarPage
{
    Q_OBJECT
public:
    explicit MovieRecordingPage(QWidget *parent = nullptr);

    QDoubleSpinBox *resizeRatioSpinBox() const { return m_resizeRatio; }
    QComboBox *codecChoice() const { return m_codec; }
    QCheckBox *muteAudioCheckBox() const { return m_muteAudio; }

private:
    QDoubleSpinBox *m_resizeRatio = nullptr;
    QComboBox *m_codec = nullptr;
    QCheckBox *m_muteAudio = nullptr;
};
