/*
 * Builds a row of checkable tool buttons, one per segment, and runs their hover preview through an
 * event filter on every button. Entering an enabled button flips that segment's state and marks it
 * as flipped by hover. Leaving flips it back only while that mark stands, and a click clears the
 * mark so the previewed state stays. m_states holds each state and the buttons' checked look
 * mirrors it: flip announces a change, while setAlternateState does not.
 */
#include "ExtraPreviewLayersSegmentedControl.h"

#include "Localization.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

ExtraPreviewLayersSegmentedControl::ExtraPreviewLayersSegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char *titles[SegmentCount] = {"Focus points segment", "Grid segment", "Blown highlights segment",
                                        "Clipped blacks segment"};
    const char *tips[SegmentCount] = {"Focus points segment tip", "Grid segment tip", "Blown highlights segment tip",
                                      "Clipped blacks segment tip"};
    for (int segment = 0; segment < SegmentCount; ++segment) {
        auto *button = new QToolButton(this);
        button->setText(LocalizedString(titles[segment]));
        button->setToolTip(LocalizedString(tips[segment]));
        button->setCheckable(true);
        button->installEventFilter(this);
        // The checked look shows the overlay's state. A click keeps what the hover shows
        // (the pointer leaving no longer flips it back) and opens the settings.
        connect(button, &QToolButton::clicked, this, [this, segment] {
            // A checkable button has already toggled its own checked look by the time it emits
            // clicked, so the look is set back from m_states, which the hover already flipped.
            m_buttons[segment]->setChecked(m_states[segment]);
            m_hoverFlipped[segment] = false;
            emit segmentClicked(segment);
        });
        layout->addWidget(button);
        m_buttons[segment] = button;
    }
}

bool ExtraPreviewLayersSegmentedControl::isAlternateState(int segment) const
{
    // An out-of-range segment reads as false instead of indexing past the arrays.
    return segment >= 0 && segment < SegmentCount && m_states[segment];
}

void ExtraPreviewLayersSegmentedControl::setAlternateState(int segment, bool on)
{
    if (segment < 0 || segment >= SegmentCount)
        return;
    m_states[segment] = on;
    m_buttons[segment]->setChecked(on);
}

void ExtraPreviewLayersSegmentedControl::setFocusPointsIsEnabled(bool enabled)
{
    m_buttons[FocusPoints]->setEnabled(enabled);
}

bool ExtraPreviewLayersSegmentedControl::focusPointsIsEnabled() const
{
    return m_buttons[FocusPoints]->isEnabled();
}

void ExtraPreviewLayersSegmentedControl::flip(int segment)
{
    // setAlternateState updates both the state and the look, and the signal then carries the new
    // state.
    setAlternateState(segment, !m_states[segment]);
    emit alternateStateChanged(segment, m_states[segment]);
}

bool ExtraPreviewLayersSegmentedControl::eventFilter(QObject *watched, QEvent *event)
{
    for (int segment = 0; segment < SegmentCount; ++segment) {
        if (watched != m_buttons[segment])
            continue;
        // Hover flips only while both the control and the button are enabled, so a disabled
        // focus-points segment never previews.
        if (event->type() == QEvent::Enter && isEnabled() && m_buttons[segment]->isEnabled()) {
            m_hoverFlipped[segment] = true;
            flip(segment);
        } else if (event->type() == QEvent::Leave && m_hoverFlipped[segment]) {
            m_hoverFlipped[segment] = false;
            flip(segment);
        }
    }
    // The filter never consumes an event, so the buttons still get their own enter, leave and
    // click handling.
    return QWidget::eventFilter(watched, event);
}
