#pragma once

#include "DisplayGammaFacility.h"
#include "SavedGammaTables.h"

#include <QObject>
#include <memory>

class PreferenceStore;

// Night mode: dims every channel of every display, takes green and blue further down, and can
// show the screens in grey. Holds the four settings, the tables the displays had before night
// mode touched them, and rewrites or restores the displays whenever a setting changes. The
// new tables are always computed from those captured tables, never from what the screens show.
//
// The captured tables are saved to the state folder before the first change, because X11
// keeps a table after the process ends: a run that crashes with night mode on leaves its file
// behind, and the next model (or korvelle-cli night-mode --restore) puts the saved tables back
// before it captures anything. Lives on the main thread.
class NightModeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    Q_PROPERTY(float dimmingPercent READ dimmingPercent WRITE setDimmingPercent NOTIFY dimmingPercentChanged)
    Q_PROPERTY(float rednessPercent READ rednessPercent WRITE setRednessPercent NOTIFY rednessPercentChanged)
    Q_PROPERTY(bool isGrayscale READ isGrayscale WRITE setGrayscale NOTIFY isGrayscaleChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
public:
    // Captures the displays' tables (after putting back tables an earlier run left saved in
    // `stateFolder`). Settings start off, dimming 50, redness 80, grayscale on, until bound.
    NightModeModel(std::unique_ptr<DisplayGammaFacility> facility, const QString &stateFolder,
                   QObject *parent = nullptr);
    // Restores the displays (unless leaveOnScreens() was called).
    ~NightModeModel() override;

    bool isActive() const { return m_isActive; }
    float dimmingPercent() const { return m_dimmingPercent; }
    float rednessPercent() const { return m_rednessPercent; }
    bool isGrayscale() const { return m_isGrayscale; }
    void setActive(bool active);
    void setDimmingPercent(float percent);
    void setRednessPercent(float percent);
    void setGrayscale(bool grayscale);

    // Ties the four settings to their preferences, both ways.
    void bindToPreferences(PreferenceStore &preferences);

    // Writes the screens again from the settings (night mode's tables, or the captured ones when
    // it is off and this model's tables may be on them), in case another program changed them.
    void refreshScreens();

    void updateGammaAllScreens();
    void resetGammaAllScreens();

    // Empty while night mode can work; otherwise why it cannot (no gamma control on this
    // desktop, the saved tables cannot be written, a display refused its table), for the user.
    QString statusText() const { return m_statusText; }
    bool isAvailable() const { return m_facility->unavailableReason().isEmpty(); }

    const QList<DisplayGammaTable> &screenOriginalParameters() const { return m_screenOriginalParameters; }
    QString savedTablesPath() const { return m_saved.filePath(); }

    // From now on the dimmed tables stay when the model goes (korvelle-cli night-mode on); the
    // saved tables stay too, for the restore that follows.
    void leaveOnScreens() { m_leaveOnScreens = true; }

    // Night mode's table for one display, from its captured table: dimming d and redness r in
    // percent, computed in 32-bit floats; with grayscale the three channels start from the
    // luminance of each input.
    static DisplayGammaTable nightTable(const DisplayGammaTable &captured, float dimmingPercent,
                                        float rednessPercent, bool grayscale);

    // Puts tables saved by an earlier run back on the screens and removes the file. Returns
    // false (with `message` set) when tables were saved but could not all be written back.
    // `restored` tells whether there was anything to restore.
    static bool restoreSavedTables(DisplayGammaFacility &facility, const SavedGammaTables &saved,
                                   bool *restored = nullptr, QString *message = nullptr);

signals:
    void isActiveChanged(bool active);
    void dimmingPercentChanged(float percent);
    void rednessPercentChanged(float percent);
    void isGrayscaleChanged(bool grayscale);
    void statusChanged(const QString &statusText);

private:
    // Writes `tables`, loaded from `saved`, back and removes the file once all are on the screens.
    static bool putBack(DisplayGammaFacility &facility, const SavedGammaTables &saved,
                        const QList<DisplayGammaTable> &tables, QString *message);
    void capture();
    void updateGamma(const DisplayGammaTable &captured);
    void setStatusText(const QString &text);

    std::unique_ptr<DisplayGammaFacility> m_facility;
    SavedGammaTables m_saved;
    bool m_isActive = false;
    float m_dimmingPercent = 50.0f;
    float m_rednessPercent = 80.0f;
    bool m_isGrayscale = true;
    QList<DisplayGammaTable> m_screenOriginalParameters;
    // The screens may show tables of this model (the saved file is then on disk).
    bool m_screensChanged = false;
    bool m_leaveOnScreens = false;
    QString m_statusText;
};
