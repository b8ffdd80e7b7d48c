#pragma once

#include <functional>

class GridLayer;
class PreferenceStore;
class QObject;

// Keeps a grid's line counts and colour on the stored grid preferences (counts held within the
// settings panel's range, a damaged colour read as white); `changed` runs after each update.
// The tie ends with `context`.
void observeGridPreferences(PreferenceStore &preferences, QObject *context, GridLayer &grid,
                            std::function<void()> changed);
