#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One token of a naming template: literal text, a part of the current date and time, or the
// counter. Only the text is stored; the kind is recovered from it (tokenTypeForFieldText), so a
// text equal to a kind's display text is a token of that kind.
class FilePathToken
{
public:
    enum TokenType : qint32 {
        PlainTextTokenType = 0,
        DateTokenType = 1,
        YearTokenType = 2,
        MonthTokenType = 3,
        DayTokenType = 4,
        TimeTokenType = 5,
        HourTokenType = 6,
        MinuteTokenType = 7,
        SecondTokenType = 8,
        CounterTokenType = 9,
    };
    enum TokenStyle : quint32 {
        PlainTextTokenStyle = 1, // shown as plain text in the template editor
        RoundedTokenStyle = 2,   // shown as a rounded token
    };

    // A token made without text: literal, empty.
    FilePathToken();
    // initWithFieldText: the kind and style follow from the text.
    explicit FilePathToken(const QString &fieldText);

    static FilePathToken plainTextToken(const QString &text);
    static FilePathToken dateToken();
    static FilePathToken yearToken();
    static FilePathToken monthToken();
    static FilePathToken dayToken();
    static FilePathToken timeToken();
    static FilePathToken hourToken();
    static FilePathToken minuteToken();
    static FilePathToken secondToken();
    static FilePathToken counterToken();

    static qint32 tokenTypeForFieldText(const QString &text);
    // 0 for a kind outside 0 to 9 (reported as "unknown token type").
    static quint32 tokenStyleForTokenType(qint32 type);
    // The current localisation's display text of kinds 1 to 9; empty for any other kind.
    static QString displayTextForTokenType(qint32 type);

    qint32 type() const { return m_type; }
    quint32 style() const { return m_style; }
    QString fieldText() const { return m_fieldText; }

    bool operator==(const FilePathToken &other) const = default;

private:
    qint32 m_type = PlainTextTokenType;
    quint32 m_style = PlainTextTokenStyle;
    QString m_fieldText;
};

Q_DECLARE_METATYPE(FilePathToken)
