#pragma once

#include <QMetaType>
#include <QVariant>
#include <optional>

// How preference values are written to the settings file and read back as a given kind.
// The INI file keeps only text, byte arrays and lists of text, so kinds are restored on reading.
class PreferenceValueCoder
{
public:
    // The form written to the settings file: colours become ColorArchiver bytes, dates UTC
    // ISO-8601 text with milliseconds, lists of integers "1,2,3"; everything else is unchanged.
    static QVariant encodedForStorage(const QVariant &value);

    // `raw` read as `kind`, or nothing when it does not hold a value of that kind
    // ("banana" as a boolean, bytes as a date, 3.5 as an integer).
    static std::optional<QVariant> decoded(const QVariant &raw, QMetaType kind);
};
