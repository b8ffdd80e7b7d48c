#pragma once

// Enters every camera value table into ValueTransformerRegistry under the names the
// controls and models look up:
//   "aeModeTransformer", "afModeTransformer", "avTransformer", "driveModeTransformer",
//   "EvfAfModeTransformer", "ExposureBracketingIncrementTransformer",
//   "ExposureBracketingModeTransformer", "exposureCompensationTransformer",
//   "imageQualityTransformer", "isoTransformer", "meteringModeTransformer",
//   "pictureStyleTransformer", "tvTransformer", "whiteBalanceTransformer",
//   "TVInSecondsToStringTransformer" (and "isArrayNotEmptyTransformer", always known).
// Each table class can also be looked up by its class name ("AvTransformer",
// "TvToSecondsTransformer"); that instance is made on the first lookup and kept.
// Safe to call any number of times and from any thread; later calls change nothing.
void registerCameraValueTransformers();
