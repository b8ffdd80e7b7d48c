#pragma once

#include "ValueTransformer.h"

#include <QList>
#include <QString>
#include <utility>

// Turns an exposure time in seconds (as a picture's metadata stores it) into the marked
// shutter-speed text: the first marked time from the longest to the shortest within
// 0.00001 s, else the number with six decimals ("0.000100"). Bulb, "unknown" and the
// twin texts with a trailing blank are never given. No reverse conversion.
class TVInSecondsToStringTransformer : public ValueTransformer
{
public:
    TVInSecondsToStringTransformer();

    // Nothing gives nothing; a value that is not a number is a programming error.
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }

private:
    QList<std::pair<float, QString>> m_markedTimes; // longest first
};
