#pragma once

#include <QWidget>

class CameraCollection;
class PreferenceStore;
class QLabel;
class QPushButton;
class QSpinBox;

// The bulb exposure pane: the maximum time (kept in "BulbShootingMaximumTime"), the start and
// end buttons, and the elapsed seconds of the running exposure. The buttons only signal; the
// settings panel acts on them.
class BulbExposureSettingsView : public QWidget
{
    Q_OBJECT
public:
    BulbExposureSettingsView(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);

    QSpinBox *maximumTimeBox() const { return m_maximumTime; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *endButton() const { return m_end; }
    QLabel *elapsedTimeLabel() const { return m_elapsed; }

    // The longest exposure the box offers, in seconds.
    static constexpr int MaximumTimeLimitSeconds = 24 * 3600;

signals:
    void startRequested();
    void endRequested();

private:
    void refresh();

    CameraCollection *m_collection;
    QLabel *m_hint;
    QSpinBox *m_maximumTime;
    QPushButton *m_start;
    QPushButton *m_end;
    QLabel *m_elapsed;
    int m_lastExposureSeconds = -1; // the count of the running or last exposure (-1: none yet)
};
