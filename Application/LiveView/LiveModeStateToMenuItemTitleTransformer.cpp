/*
 * Registers a one-way transformer that maps the camera's live-view flag to the localized menu
 * title: true picks the stop title, false the start title, and an invalid value gives an invalid
 * QVariant.
 */
#include "LiveModeStateToMenuItemTitleTransformer.h"

#include "KorvelleAssert.h"
#include "Localization.h"
#include "ValueTransformerRegistry.h"

void LiveModeStateToMenuItemTitleTransformer::registerTransformer()
{
    ValueTransformerRegistry::registerTransformer(QString::fromLatin1(Name),
                                                  std::make_shared<LiveModeStateToMenuItemTitleTransformer>());
}

QVariant LiveModeStateToMenuItemTitleTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    // Only bool or numeric input passes; a number counts as true when non-zero.
    KORVELLE_PARAMETER_ASSERT(value.typeId() == QMetaType::Bool || isNumber(value), QVariant());
    return value.toBool() ? LocalizedString("Stop live view menu item") : LocalizedString("Start live view menu item");
}
