/*
 * Builds the Movie Recording form: a whole-percent frame-size spin box, a codec choice whose items
 * carry numeric data, and a mute checkbox; the controller binds each one to a preference.
 */
#include "MovieRecordingPage.h"

#include <Localization.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

MovieRecordingPage::MovieRecordingPage(QWidget *parent)
    : ToolbarPage(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(20, 16, 20, 16);
    m_resizeRatio = new QDoubleSpinBox(this);
    // The range is 10 to 100 percent in steps of 5, with no decimals, so the box shows values such
    // as "75 %".
    m_resizeRatio->setRange(10.0, 100.0);
    m_resizeRatio->setDecimals(0);
    m_resizeRatio->setSingleStep(5.0);
    m_resizeRatio->setSuffix(QStringLiteral(" %"));
    form->addRow(LocalizedString("Preferences movie frame size"), m_resizeRatio);
    m_codec = new QComboBox(this);
    // Codec 2 is Photo-JPEG; every other value is H.264.
    m_codec->addItem(LocalizedString("Movie codec H.264"), 1.0);
    m_codec->addItem(LocalizedString("Movie codec Photo-JPEG"), 2.0);
    form->addRow(LocalizedString("Preferences movie codec"), m_codec);
    m_muteAudio = new QCheckBox(LocalizedString("Preferences movie mute audio"), this);
    form->addRow(QString(), m_muteAudio);
}
