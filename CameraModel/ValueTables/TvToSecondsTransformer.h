#pragma once

#include "BaseTransformer.h"
#include "ValueTransformer.h"

#include <QHash>

// Turns a shutter-speed code into the exposure time it stands for, in seconds (float).
// Every row of the shutter-speed table has its time; bulb and "unknown" are 0 and a
// twin code (text with a trailing blank) has the time of its twin. No reverse conversion.
class TvToSecondsTransformer : public ValueTransformer
{
public:
    TvToSecondsTransformer();

    // Nothing, a value that is not a number, or a code without a row: nothing.
    // Otherwise the seconds as a float.
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<float>(); }

    const QHash<BaseTransformer::Code, float> &secsFromTVDictionary() const { return m_secsFromTVDictionary; }

    // The exposure time of a shutter-speed code; 0 for a code without a row.
    static double secondsFromTv(BaseTransformer::Code tvCode);

    // The seconds a shutter-speed text stands for ("30''" 30, "3''2" 3.2, "1/125" 0.008,
    // "Bulb" and "unknown" 0); a trailing blank is ignored. Nothing for any other text.
    static std::optional<float> secondsFromTvText(const QString &text);

private:
    QHash<BaseTransformer::Code, float> m_secsFromTVDictionary;
};
