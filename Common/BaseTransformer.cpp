/*
 * Implements the shared two-way code/text table behind every camera value table.
 * setPropertyDictionary builds an immutable Table holding the row list and two hashes, then swaps
 * it in under a mutex. Each lookup takes a snapshot of the shared pointer through table(), so it
 * works on one consistent table even if the table is replaced meanwhile. transformedValue and
 * reverseTransformedValue route single values and lists through codeFromVariant and those hashes.
 */
#include "BaseTransformer.h"

#include "KorvelleAssert.h"

#include <QStringList>
#include <limits>

std::optional<BaseTransformer::Code> BaseTransformer::codeFromVariant(const QVariant &value)
{
    if (!isIntegralNumber(value))
        return std::nullopt;
    const int type = value.typeId();
    // Unsigned types are checked on their unsigned value, since converting a large one to double
    // or qint64 could lose or wrap it.
    if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        if (u > std::numeric_limits<Code>::max())
            return std::nullopt;
        return Code(u);
    }
    const double asDouble = value.toDouble();
    // Signed values from qint32's minimum up to Code's maximum pass. For example, qint64(-1)
    // passes, while 0x100000000 and -2147483649 are refused.
    if (asDouble < double(std::numeric_limits<qint32>::min()) || asDouble > double(std::numeric_limits<Code>::max()))
        return std::nullopt;
    // Masking keeps the low 32 bits, so -3 becomes 0xFFFFFFFD and 0xFFFFFFFF stays as it is.
    return Code(quint64(value.toLongLong()) & 0xFFFFFFFFu);
}

std::shared_ptr<const BaseTransformer::Table> BaseTransformer::table() const
{
    // The lock covers only the pointer copy. The returned snapshot keeps its table alive after a
    // later setPropertyDictionary.
    std::lock_guard lock(m_mutex);
    return m_table;
}

QMap<BaseTransformer::Code, QString> BaseTransformer::propertyDictionary() const
{
    QMap<Code, QString> dictionary;
    const auto current = table();
    // Copying into a QMap yields the rows sorted by code, whatever order they were written in; a
    // repeated code keeps its first text.
    for (auto it = current->textByCode.cbegin(); it != current->textByCode.cend(); ++it)
        dictionary.insert(it.key(), it.value());
    return dictionary;
}

void BaseTransformer::setPropertyDictionary(const PropertyRows &rows)
{
    auto replacement = std::make_shared<Table>();
    replacement->rows = rows;
    for (const auto &[code, text] : rows) {
        // Inserting only when absent makes the first row of a repeated code or text win.
        if (!replacement->textByCode.contains(code))
            replacement->textByCode.insert(code, text);
        if (!replacement->codeByText.contains(text))
            replacement->codeByText.insert(text, code);
    }
    // A hash smaller than the row list means a code or text repeated; for example, three rows with
    // two distinct codes give 2 against 3.
    const bool distinctCodes = replacement->textByCode.size() == rows.size();
    const bool distinctTexts = replacement->codeByText.size() == rows.size();
    {
        std::lock_guard lock(m_mutex);
        // The table is swapped in before the asserts, so readers see the new rows even when a
        // check fails.
        m_table = std::move(replacement);
    }
    KORVELLE_ASSERT(distinctCodes, QStringLiteral("Found duplicated keys in %1").arg(printedRows(rows)));
    KORVELLE_ASSERT(distinctTexts, QStringLiteral("Found duplicated objects in %1").arg(printedRows(rows)));
}

std::optional<QString> BaseTransformer::textForCode(Code code) const
{
    const auto current = table();
    const auto it = current->textByCode.constFind(code);
    if (it == current->textByCode.cend())
        return std::nullopt;
    return *it;
}

std::optional<BaseTransformer::Code> BaseTransformer::codeForText(const QString &text) const
{
    const auto current = table();
    const auto it = current->codeByText.constFind(text);
    if (it == current->codeByText.cend())
        return std::nullopt;
    return *it;
}

std::optional<BaseTransformer::Code> BaseTransformer::codeForTypedText(const QString &text) const
{
    if (const auto exact = codeForText(text))
        return exact;
    // Blanks the person typed around the text are ignored next.
    const QString typed = text.trimmed();
    if (const auto trimmed = codeForText(typed))
        return trimmed;
    const auto current = table();
    std::optional<Code> found;
    // Last, each row's own surrounding blanks are dropped too, scanning in written order. A second
    // matching row makes the text ambiguous and returns nothing.
    for (const auto &[code, rowText] : current->rows) {
        if (rowText.trimmed() != typed)
            continue;
        if (found)
            return std::nullopt;
        found = code;
    }
    return found;
}

QVariant BaseTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};

    if (isList(value)) {
        const QVariantList codes = toList(value);
        // An empty list yields one empty text, not an empty list.
        if (codes.isEmpty())
            return QStringList{QString()};
        // One snapshot serves the whole list, so every element is read from the same table.
        const auto current = table();
        QStringList texts;
        texts.reserve(codes.size());
        for (const QVariant &element : codes) {
            const auto code = codeFromVariant(element);
            KORVELLE_ASSERT(code.has_value(),
                            QStringLiteral("A list of codes holds a value that is no code: %1").arg(element.toString()),
                            {});
            const auto it = current->textByCode.constFind(*code);
            // A code without a row keeps its place as a placeholder, so 0x1f shows as
            // "Unknown(0x1f)" and the result stays as long as the input.
            texts.append(it != current->textByCode.cend() ? *it : QString::asprintf("Unknown(0x%x)", *code));
        }
        return texts;
    }

    if (isNumber(value)) {
        // A number that is no 32-bit code cannot have a row.
        const auto code = codeFromVariant(value);
        // A number that is not a 32-bit code gives nothing, as does a code without a row.
        if (!code)
            return {};
        const auto text = textForCode(*code);
        return text ? QVariant(*text) : QVariant();
    }

    KORVELLE_ASSERT(false, QStringLiteral("Cannot show a value of type %1 as a text").arg(value.typeName()), {});
    return {};
}

QVariant BaseTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};

    // Only a QString is looked up here, and it must match a row's text exactly, blanks included.
    if (value.typeId() == QMetaType::QString) {
        const auto code = codeForText(value.toString());
        return code ? QVariant::fromValue<Code>(*code) : QVariant();
    }

    if (isList(value)) {
        const auto current = table();
        QVariantList codes;
        for (const QVariant &element : toList(value)) {
            KORVELLE_ASSERT(element.typeId() == QMetaType::QString,
                            QStringLiteral("A list of texts holds a value of type %1").arg(element.typeName()), {});
            const QString text = element.toString();
            const auto it = current->codeByText.constFind(text);
            // Unlike the forward list, a text without a row fails the assertion instead of getting
            // a placeholder.
            KORVELLE_ASSERT(it != current->codeByText.cend(),
                            QStringLiteral("No row has the text \"%1\"").arg(text), {});
            codes.append(QVariant::fromValue<Code>(*it));
        }
        return codes;
    }

    KORVELLE_ASSERT(false, QStringLiteral("Cannot look up a code for a value of type %1").arg(value.typeName()), {});
    return {};
}

QString BaseTransformer::printedRows(const PropertyRows &rows)
{
    QStringList printed;
    // Each row prints as 0x<hex> = "text", for example 0x11 = "2-Sec Self-Timer ", and the rows
    // are joined with "; " inside braces.
    for (const auto &[code, text] : rows)
        printed.append(QStringLiteral("0x%1 = \"%2\"").arg(code, 0, 16).arg(text));
    return QStringLiteral("{%1}").arg(printed.join(QStringLiteral("; ")));
}
