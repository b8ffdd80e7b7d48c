/*
 * Registers each camera value table with ValueTransformerRegistry. For each table, enter places
 * one shared instance under a registry name. It also adds a factory under each class name given,
 * and that factory builds a fresh instance each time it is called. All of this runs inside
 * std::call_once, so repeated or concurrent calls enter nothing twice.
 */
#include "CameraValueTransformers.h"

#include "AeModeTransformer.h"
#include "AfModeTransformer.h"
#include "AvTransformer.h"
#include "ColorTemperatureTransformer.h"
#include "DriveModeTransformer.h"
#include "EvfAfModeTransformer.h"
#include "ExposureBracketingIncrementTransformer.h"
#include "ExposureBracketingModeTransformer.h"
#include "ExposureCompensationTransformer.h"
#include "ImageQualityTransformer.h"
#include "IsoTransfromer.h"
#include "MeteringModeTransformer.h"
#include "PictureStyleTransformer.h"
#include "TVInSecondsToStringTransformer.h"
#include "TvToSecondsTransformer.h"
#include "TvTransformer.h"
#include "WhiteBalanceTransformer.h"
#include "ValueTransformerRegistry.h"

#include <mutex>

namespace {

// T must be default-constructible. The registry name and class names are Latin-1 literals.
template<typename T>
void enter(const char *registryName, std::initializer_list<const char *> classNames)
{
    ValueTransformerRegistry::registerTransformer(QString::fromLatin1(registryName), std::make_shared<T>());
    // An empty list, as for the live-view and bracketing tables, adds no factory, so those tables
    // are reachable only by their registry name.
    for (const char *className : classNames)
        ValueTransformerRegistry::registerFactory(QString::fromLatin1(className), [] { return std::make_shared<T>(); });
}

} // namespace

void registerCameraValueTransformers()
{
    static std::once_flag once;
    // call_once runs the lambda once even when several threads call together; if the lambda
    // throws, a later call runs it again.
    std::call_once(once, [] {
        enter<AeModeTransformer>("aeModeTransformer", {"AeModeTransformer"});
        enter<AfModeTransformer>("afModeTransformer", {"AfModeTransformer"});
        enter<AvTransformer>("avTransformer", {"AvTransformer"});
        enter<ColorTemperatureTransformer>("colorTemperatureTransformer", {"ColorTemperatureTransformer"});
        enter<DriveModeTransformer>("driveModeTransformer", {"DriveModeTransformer"});
        enter<EvfAfModeTransformer>("EvfAfModeTransformer", {});
        enter<ExposureBracketingIncrementTransformer>("ExposureBracketingIncrementTransformer", {});
        enter<ExposureBracketingModeTransformer>("ExposureBracketingModeTransformer", {});
        enter<ExposureCompensationTransformer>("exposureCompensationTransformer",
                                               {"ExposureCompensationTransformer"});
        enter<ImageQualityTransformer>("imageQualityTransformer", {"ImageQualityTransformer"});
        // Both spellings of the ISO class name get a factory, and both build an IsoTransfromer,
        // since IsoTransformer is only an alias for it.
        enter<IsoTransfromer>("isoTransformer", {"IsoTransfromer", "IsoTransformer"});
        enter<MeteringModeTransformer>("meteringModeTransformer", {"MeteringModeTransformer"});
        enter<PictureStyleTransformer>("pictureStyleTransformer", {"PictureStyleTransformer"});
        enter<TvTransformer>("tvTransformer", {"TvTransformer"});
        enter<WhiteBalanceTransformer>("whiteBalanceTransformer", {"WhiteBalanceTransformer"});
        enter<TVInSecondsToStringTransformer>("TVInSecondsToStringTransformer", {});
        // The seconds table gets only a factory, with no shared instance under a registry name.
        ValueTransformerRegistry::registerFactory(QStringLiteral("TvToSecondsTransformer"),
                                                  [] { return std::make_shared<TvToSecondsTransformer>(); });
    });
}
