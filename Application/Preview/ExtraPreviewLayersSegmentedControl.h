#pragma once

#include <QWidget>

class QToolButton;

// The overlay buttons of the preview: focus points, grid, blown highlights, clipped blacks.
// Each segment shows whether its overlay is on. Moving the pointer into an enabled segment
// flips its state and moving out flips it back, so hovering previews the overlay toggled;
// a click keeps the previewed state and asks for the segment's settings panel.
class ExtraPreviewLayersSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    enum Segment { FocusPoints = 0, Grid = 1, BlownAreas = 2, ClippedBlackAreas = 3, SegmentCount = 4 };

    explicit ExtraPreviewLayersSegmentedControl(QWidget *parent = nullptr);

    bool isAlternateState(int segment) const;
    // Sets a segment's state without announcing it (the state follows its preference).
    void setAlternateState(int segment, bool on);
    void setFocusPointsIsEnabled(bool enabled);
    bool focusPointsIsEnabled() const;
    QToolButton *button(int segment) const { return m_buttons[segment]; }

signals:
    // The user's hover changed a state.
    void alternateStateChanged(int segment, bool on);
    void segmentClicked(int segment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void flip(int segment);

    QToolButton *m_buttons[SegmentCount] = {};
    bool m_states[SegmentCount] = {};
    bool m_hoverFlipped[SegmentCount] = {};
};
