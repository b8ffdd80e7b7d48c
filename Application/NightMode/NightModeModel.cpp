/*
 * Dims the displays' colour tables and puts them back, using the tables captured at construction
 * as the only source for every table it writes. The captured tables are saved to disk before the
 * first write, and the file is removed only once every present display has its original table
 * again. A file left behind by an earlier run is put back before capture. Setters clamp or compare
 * their values, emit a signal, and rewrite the screens only while night mode is active.
 */
#include "NightModeModel.h"

#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
// Collects the ids of the displays whose tables can be read right now.
QSet<quint32> presentDisplays(DisplayGammaFacility &facility)
{
    QSet<quint32> ids;
    for (const DisplayGammaTable &table : facility.readTables())
        ids.insert(table.displayId);
    return ids;
}

// Writes the tables of the displays still there; a display unplugged since has nothing to restore.
bool writePresent(DisplayGammaFacility &facility, const QList<DisplayGammaTable> &tables)
{
    // A saved table whose display is absent is skipped, and it still counts as written.
    const QSet<quint32> present = presentDisplays(facility);
    bool written = true;
    for (const DisplayGammaTable &table : tables)
        if (present.contains(table.displayId) && !facility.writeTable(table))
            written = false;
    return written;
}

// NaN becomes 0, and other values are clamped to 0..100; for example, 150 becomes 100.
float percent(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 100.0f);
}
} // namespace

NightModeModel::NightModeModel(std::unique_ptr<DisplayGammaFacility> facility, const QString &stateFolder, QObject *parent)
    : QObject(parent)
    , m_facility(std::move(facility))
    , m_saved(stateFolder, m_facility->desktopName())
{
    // Runs before any setter, so the settings' first writes always work from the captured tables.
    capture();
}

NightModeModel::~NightModeModel()
{
    // Tries to put the originals back only if this model may have changed the screens, as decided
    // in resetGammaAllScreens.
    if (!m_leaveOnScreens)
        resetGammaAllScreens();
}

void NightModeModel::capture()
{
    const QString reason = m_facility->unavailableReason();
    if (!reason.isEmpty()) {
        qWarning().noquote() << reason;
        setStatusText(reason);
        return;
    }
    // Tables an earlier run saved are the originals: what the screens show now may be that
    // run's dimmed tables.
    const auto saved = m_saved.load();
    QString message;
    // A failed put-back is only reported, and capture goes on, because the saved file stays on
    // disk and is used below.
    if (saved && !putBack(*m_facility, m_saved, *saved, &message)) {
        qWarning().noquote() << message;
        setStatusText(message);
    }
    // Reads the screens after the put-back so that every present display, including new ones, gets
    // a captured table.
    m_screenOriginalParameters = m_facility->readTables();
    if (saved) {
        for (DisplayGammaTable &table : m_screenOriginalParameters) {
            // A saved table replaces the one just read only when both the id and the size match.
            // This covers a put-back that failed, where the screens may still show dimmed tables.
            const auto original = std::find_if(saved->cbegin(), saved->cend(), [&](const DisplayGammaTable &s) {
                return s.displayId == table.displayId && s.sampleCount() == table.sampleCount();
            });
            if (original != saved->cend())
                table = *original;
        }
        // The file survives only when the put-back failed, and then the screens may still be dim,
        // so a later reset must try again.
        m_screensChanged = m_saved.exists();
    }
    qInfo() << "Night mode found" << m_screenOriginalParameters.size() << "displays with colour tables on"
            << m_facility->desktopName();
}

bool NightModeModel::restoreSavedTables(DisplayGammaFacility &facility, const SavedGammaTables &saved, bool *restored,
                                        QString *message)
{
    if (restored)
        *restored = false;
    const auto tables = saved.load();
    // Both a missing file and an unreadable one end here as success, with `restored` left false.
    if (!tables)
        return true;
    if (!putBack(facility, saved, *tables, message))
        return false;
    if (restored)
        *restored = true;
    return true;
}

bool NightModeModel::putBack(DisplayGammaFacility &facility, const SavedGammaTables &saved,
                             const QList<DisplayGammaTable> &tables, QString *message)
{
    // The file is removed only after every present display took its table, so a partial failure
    // keeps it for another attempt.
    if (!facility.unavailableReason().isEmpty() || !writePresent(facility, tables)) {
        if (message)
            *message = LocalizedString("Night mode restore failed").arg(saved.filePath());
        return false;
    }
    qInfo() << "Put back the screens' colour tables saved in" << saved.filePath();
    saved.remove();
    return true;
}

void NightModeModel::setActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    emit isActiveChanged(active);
    // Emits the signal before the screens are rewritten, so listeners see the new state even if a
    // write fails.
    refreshScreens();
}

void NightModeModel::setDimmingPercent(float value)
{
    value = percent(value);
    // Compares after clamping, so setting 120 while the value is already 100 changes nothing and
    // emits nothing.
    if (value == m_dimmingPercent)
        return;
    m_dimmingPercent = value;
    emit dimmingPercentChanged(value);
    if (m_isActive)
        updateGammaAllScreens();
}

void NightModeModel::setRednessPercent(float value)
{
    value = percent(value);
    if (value == m_rednessPercent)
        return;
    m_rednessPercent = value;
    emit rednessPercentChanged(value);
    if (m_isActive)
        updateGammaAllScreens();
}

void NightModeModel::setGrayscale(bool grayscale)
{
    if (grayscale == m_isGrayscale)
        return;
    m_isGrayscale = grayscale;
    emit isGrayscaleChanged(grayscale);
    if (m_isActive)
        updateGammaAllScreens();
}

void NightModeModel::bindToPreferences(PreferenceStore &preferences)
{
    // The amounts first, so that night mode, when on, goes on once with them.
    preferences.bind(NightModeDimmingPercentPreferenceKey, this, "dimmingPercent");
    preferences.bind(NightModeRednessPercentPreferenceKey, this, "rednessPercent");
    preferences.bind(NightModeIsGrayscalePreferenceKey, this, "isGrayscale");
    preferences.bind(IsNightModeActivePreferenceKey, this, "isActive");
}

void NightModeModel::refreshScreens()
{
    if (m_isActive)
        updateGammaAllScreens();
    else
        resetGammaAllScreens();
}

void NightModeModel::updateGammaAllScreens()
{
    // This list is empty when the facility was unavailable at capture time or reported no display,
    // and then nothing is written.
    if (m_screenOriginalParameters.isEmpty())
        return;
    // Before the first change the originals go to disk: without them a crash would leave the
    // screens dim for good.
    if (!m_saved.exists()) {
        QString error;
        // If saving fails, no table is written: dimming without a saved copy could not be undone
        // after a crash.
        if (!m_saved.save(m_screenOriginalParameters, &error)) {
            const QString message = LocalizedString("Night mode tables not saved").arg(m_saved.filePath(), error);
            qWarning().noquote() << message;
            setStatusText(message);
            return;
        }
    }
    // Set before the writes, so even a partial write is undone by the next reset.
    m_screensChanged = true;
    bool written = true;
    for (const DisplayGammaTable &captured : std::as_const(m_screenOriginalParameters))
        if (!m_facility->writeTable(nightTable(captured, m_dimmingPercent, m_rednessPercent, m_isGrayscale)))
            written = false;
    if (!written)
        qWarning() << "A display refused night mode's colour table";
    setStatusText(written ? QString() : LocalizedString("Night mode display refused"));
}

void NightModeModel::resetGammaAllScreens()
{
    // Tables this model never changed are left to whoever set them.
    if (!m_screensChanged)
        return;
    // On failure m_screensChanged stays true, so a later reset or the destructor tries again.
    if (!writePresent(*m_facility, m_screenOriginalParameters)) {
        const QString message = LocalizedString("Night mode restore failed").arg(m_saved.filePath());
        qWarning().noquote() << message;
        setStatusText(message);
        return;
    }
    m_screensChanged = false;
    // A file that cannot be removed is only logged, because the screens already show the
    // originals.
    if (!m_saved.remove())
        qWarning() << "The saved colour tables" << m_saved.filePath() << "cannot be removed";
    setStatusText({});
}

// Computes each entry from the captured table, for example with d 50, r 80 and input 1: red
// becomes 0.5, green and blue become 0.2 × 0.5 = 0.1. In grayscale mode a white input has
// luminance 1.0, so all three channels start from 1. The min keeps float rounding of the luminance
// from going above 1.
DisplayGammaTable NightModeModel::nightTable(const DisplayGammaTable &captured, float dimmingPercent, float rednessPercent,
                                             bool grayscale)
{
    const float d = dimmingPercent;
    const float r = rednessPercent;
    DisplayGammaTable table;
    table.displayId = captured.displayId;
    const quint32 count = captured.sampleCount();
    table.red.resize(count);
    table.green.resize(count);
    table.blue.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        float red = captured.red[i];
        float green = captured.green[i];
        float blue = captured.blue[i];
        // No X server shows grey by itself: the three channels get the same table, the
        // luminance (Rec. 709) of each input.
        if (grayscale)
            red = green = blue = std::min(1.0f, 0.2126f * red + 0.7152f * green + 0.0722f * blue);
        // Redness does not apply to red; only dimming scales it.
        table.red[i] = (100.0f - d) * red / 100.0f;
        table.green[i] = ((100.0f - r) / 100.0f) * (((100.0f - d) / 100.0f) * green);
        table.blue[i] = ((100.0f - r) / 100.0f) * (((100.0f - d) / 100.0f) * blue);
    }
    return table;
}

void NightModeModel::setStatusText(const QString &text)
{
    // Only a change of text emits statusChanged, so repeating a failure does not signal again.
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusChanged(text);
}
