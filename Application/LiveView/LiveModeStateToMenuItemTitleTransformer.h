#pragma once

#include "ValueTransformer.h"

// The title of the live-view menu item for the camera's live-view state: true gives "Stop live
// view", false "Start live view", nothing gives nothing. One way only.
class LiveModeStateToMenuItemTitleTransformer : public ValueTransformer
{
public:
    static constexpr const char *Name = "LiveModeStateToMenuItemTitleTransformer";
    // Registers the shared instance under Name (again is harmless).
    static void registerTransformer();

    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};
