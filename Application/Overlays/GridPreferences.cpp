/*
 * Registers one observer per grid preference; each copies the new value into the GridLayer and
 * then calls changed.
 */
#include "GridPreferences.h"

#include "GridLayer.h"
#include "GridSettingsPanel.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

void observeGridPreferences(PreferenceStore &preferences, QObject *context, GridLayer &grid, std::function<void()> changed)
{
    // The grid is captured by reference, so it must outlive context.
    preferences.observe(GridNumOfHorizontalLinesPreferenceKey, context, [&grid, changed](const QVariant &count) {
        // A stored 35 draws 20 lines, and a negative count draws none.
        grid.numOfHorizontalLines = qBound(0, count.toInt(), GridSettingsPanel::MaximumLines);
        changed();
    }, true);
    preferences.observe(GridNumOfVerticalLinesPreferenceKey, context, [&grid, changed](const QVariant &count) {
        grid.numOfVerticalLines = qBound(0, count.toInt(), GridSettingsPanel::MaximumLines);
        changed();
    }, true);
    // The passed value is ignored; colorValue decodes the stored colour, and an invalid one gives
    // white.
    preferences.observe(GridLinesColorPreferenceKey, context, [&preferences, &grid, changed](const QVariant &) {
        const QColor color = preferences.colorValue(GridLinesColorPreferenceKey);
        grid.lineColor = color.isValid() ? color : QColor(Qt::white);
        changed();
    }, true);
}
