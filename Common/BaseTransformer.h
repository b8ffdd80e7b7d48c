#pragma once

#include "ValueTransformer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// A fixed two-way table between the 32-bit codes of one camera setting and the texts
// the user sees. Forward: code -> text, list of codes -> list of texts. Reverse: text ->
// code, list of texts -> list of codes. Texts compare exactly, trailing blanks included:
// two codes that stand for the same marked value ("1.2" and "1.2 ") are told apart by
// the blank.
//
// Forward results:  nothing -> nothing; code -> QString, or nothing when the code has
//                   no row; list -> QStringList of the same length, a code without a row
//                   shown as "Unknown(0x<hex>)"; an empty list -> QStringList{""}.
// Reverse results:  nothing -> nothing; text -> quint32, or nothing when no row has the
//                   text; list -> QVariantList of quint32 (empty for an empty list).
class BaseTransformer : public ValueTransformer
{
public:
    using Code = quint32;
    // Rows in the order they are written; a list rather than a map so that a repeated
    // code can be detected.
    using PropertyRows = QList<std::pair<Code, QString>>;

    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return true; }

    // The table, code -> text.
    QMap<Code, QString> propertyDictionary() const;
    // Replaces the table whole and checks that no code and no text repeats. When one does,
    // the failure is reported and the first row with that code or text wins.
    void setPropertyDictionary(const PropertyRows &rows);

    // Convenience for callers that hold plain codes and texts.
    std::optional<QString> textForCode(Code code) const;
    std::optional<Code> codeForText(const QString &text) const;
    // For texts a person types (command line): the exact row first; else, ignoring blanks
    // around the text, the row that equals it, or the only row that does once its own
    // trailing blank is dropped ("Daylight" finds "Daylight "). Nothing when none or
    // several rows qualify.
    std::optional<Code> codeForTypedText(const QString &text) const;

    // The code a QVariant holds: an integral number that fits in 32 bits (signed values are
    // taken as their 32-bit pattern, so qint32(-1) is 0xFFFFFFFF).
    static std::optional<Code> codeFromVariant(const QVariant &value);

protected:
    BaseTransformer() = default;

private:
    struct Table
    {
        PropertyRows rows;
        QHash<Code, QString> textByCode;
        QHash<QString, Code> codeByText;
    };

    std::shared_ptr<const Table> table() const;
    static QString printedRows(const PropertyRows &rows);

    mutable std::mutex m_mutex;
    std::shared_ptr<const Table> m_table = std::make_shared<Table>();
};
