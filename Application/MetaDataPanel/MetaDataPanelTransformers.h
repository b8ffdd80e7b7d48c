#pragma once

#include <QStringList>

// Enters the metadata panel's converters in the value-transformer registry under their class
// names: FlashModeNumberToStringTransformer, WhiteBalanceNumberToStringTransformer,
// ExposureProgramNumberToStringTransformer, MeteringModeNumberToStringTransformer,
// ExposureModeNumberToStringTransformer, NumberOfBytesToMegaBytesTransformer, and
// TVInSecondsToStringTransformer (the camera tables' shutter-speed text). Idempotent.
void registerMetaDataPanelTransformers();

// The names of the five coded-value converters, flash first.
QStringList metaDataPanelCodeTransformerNames();
