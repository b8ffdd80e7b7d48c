/*
 * Simulates displays for the gamma facility, keeping them in a Displays block shared with the
 * test. Reads return the shared tables, and a write replaces the table of the matching display
 * while counting successful writes. Setting unavailableReason or failWrites on the shared state
 * makes reads or writes fail.
 */
#include "FakeGammaFacility.h"

FakeGammaFacility::FakeGammaFacility(std::shared_ptr<Displays> displays)
    : m_displays(std::move(displays))
{
}

DisplayGammaTable FakeGammaFacility::identityTable(quint32 displayId, int size)
{
    DisplayGammaTable table;
    table.displayId = displayId;
    for (int i = 0; i < size; ++i) {
        // Spreads the entries evenly from 0 to 1. For size 3 this gives 0, 0.5 and 1; a single
        // entry is 0.
        const float value = size > 1 ? float(i) / float(size - 1) : 0.0f;
        table.red.push_back(value);
        table.green.push_back(value);
        table.blue.push_back(value);
    }
    return table;
}

QString FakeGammaFacility::unavailableReason() const
{
    return m_displays->unavailableReason;
}

QString FakeGammaFacility::desktopName() const
{
    return QStringLiteral("fake");
}

QList<DisplayGammaTable> FakeGammaFacility::readTables()
{
    // While the facility reports a reason, no display is reported at all.
    return m_displays->unavailableReason.isEmpty() ? m_displays->tables : QList<DisplayGammaTable>();
}

bool FakeGammaFacility::writeTable(const DisplayGammaTable &table)
{
    if (m_displays->failWrites || !m_displays->unavailableReason.isEmpty())
        return false;
    for (DisplayGammaTable &shown : m_displays->tables) {
        if (shown.displayId != table.displayId)
            continue;
        // A display found with a different table size refuses the write and keeps its table and
        // the write count unchanged.
        if (shown.sampleCount() != table.sampleCount())
            return false;
        shown = table;
        ++m_displays->writeCount;
        return true;
    }
    // Also returned when no display has this id.
    return false;
}
