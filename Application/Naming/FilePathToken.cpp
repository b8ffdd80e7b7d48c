/*
 * Builds naming-template tokens from their text alone. Each factory takes a kind's localised
 * display text, and the constructor matches that text back to a kind and derives the style from
 * the kind. Kinds 1 to 9 index DisplayTextKeys at their kind minus 1.
 */
#include "FilePathToken.h"

#include "KorvelleAssert.h"
#include "Localization.h"

namespace {
// Display-text keys of kinds 1 to 9, in the order in which texts are matched.
const char *const DisplayTextKeys[] = {
    QT_TRANSLATE_NOOP("Korvelle", "Date Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Year Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Month Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Day Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Time Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Hour Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Minute Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Second Token Field Text"),
    QT_TRANSLATE_NOOP("Korvelle", "Counter Token Field Text"),
};
} // namespace

FilePathToken::FilePathToken() = default;

// m_style is computed from m_type in the initialiser list, which works only because m_type is
// declared first.
FilePathToken::FilePathToken(const QString &fieldText)
    : m_type(tokenTypeForFieldText(fieldText)), m_style(tokenStyleForTokenType(m_type)), m_fieldText(fieldText)
{
}

FilePathToken FilePathToken::plainTextToken(const QString &text) { return FilePathToken(text); }
FilePathToken FilePathToken::dateToken() { return FilePathToken(displayTextForTokenType(DateTokenType)); }
FilePathToken FilePathToken::yearToken() { return FilePathToken(displayTextForTokenType(YearTokenType)); }
FilePathToken FilePathToken::monthToken() { return FilePathToken(displayTextForTokenType(MonthTokenType)); }
FilePathToken FilePathToken::dayToken() { return FilePathToken(displayTextForTokenType(DayTokenType)); }
FilePathToken FilePathToken::timeToken() { return FilePathToken(displayTextForTokenType(TimeTokenType)); }
FilePathToken FilePathToken::hourToken() { return FilePathToken(displayTextForTokenType(HourTokenType)); }
FilePathToken FilePathToken::minuteToken() { return FilePathToken(displayTextForTokenType(MinuteTokenType)); }
FilePathToken FilePathToken::secondToken() { return FilePathToken(displayTextForTokenType(SecondTokenType)); }
FilePathToken FilePathToken::counterToken() { return FilePathToken(displayTextForTokenType(CounterTokenType)); }

QString FilePathToken::displayTextForTokenType(qint32 type)
{
    if (type < DateTokenType || type > CounterTokenType)
        return {};
    // E.g. YearTokenType 2 reads DisplayTextKeys[1].
    return LocalizedString(DisplayTextKeys[type - DateTokenType]);
}

qint32 FilePathToken::tokenTypeForFieldText(const QString &text)
{
    // Compared in kind order against the current localisation's texts, so if two kinds share one
    // text the lower kind wins; a text matching none is plain text.
    for (qint32 type = DateTokenType; type <= CounterTokenType; ++type) {
        if (text == displayTextForTokenType(type))
            return type;
    }
    return PlainTextTokenType;
}

quint32 FilePathToken::tokenStyleForTokenType(qint32 type)
{
    KORVELLE_ASSERT(type >= PlainTextTokenType && type <= CounterTokenType, "unknown token type", 0u);
    // Kind 0 is shown plain, and kinds 1 to 9 are shown rounded.
    return type == PlainTextTokenType ? PlainTextTokenStyle : RoundedTokenStyle;
}
