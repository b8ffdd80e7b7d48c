/*
 * Stores the displays' original colour tables as compact JSON in one file per desktop, with a
 * version, the process id and one object per display. Saving goes through QSaveFile, so the file
 * is replaced only once it is complete. Loading accepts the file only when every display has three
 * non-empty channels of equal length, at most 65536 entries each, with every value between 0 and
 * 1, and the version is 1. Any other content gives nothing.
 */
#include "SavedGammaTables.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// A table of more entries than any display has is no table of ours.
constexpr qsizetype MaximumEntries = 1 << 16;
// Generous for a few displays of the largest tables written compactly.
constexpr qint64 MaximumFileSize = 64 << 20;

// Widens each float to double, because JSON numbers are doubles.
QJsonArray channelArray(const std::vector<float> &channel)
{
    QJsonArray array;
    for (float value : channel)
        array.append(double(value));
    return array;
}

// Appends to `channel` instead of replacing it, so the caller must pass an empty vector.
bool readChannel(const QJsonValue &value, std::vector<float> &channel)
{
    const QJsonArray array = value.toArray();
    // An empty channel or one of more than 65536 entries is rejected.
    if (array.isEmpty() || array.size() > MaximumEntries)
        return false;
    for (const QJsonValue &entry : array) {
        // Only what a colour table can hold: out-of-range values would be clamped into a wrong ramp.
        if (!entry.isDouble() || !(entry.toDouble() >= 0.0 && entry.toDouble() <= 1.0))
            return false;
        channel.push_back(float(entry.toDouble()));
    }
    return true;
}
} // namespace

SavedGammaTables::SavedGammaTables(const QString &folder, const QString &desktopName)
{
    QString name = desktopName;
    // Replaces every character other than letters, digits, '.' and '-' with '_', so ":0" gives the
    // file name night-mode-original-tables-_0.json.
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    m_filePath = QDir(folder).filePath(QStringLiteral("night-mode-original-tables-%1.json").arg(name));
}

bool SavedGammaTables::exists() const
{
    return QFile::exists(m_filePath);
}

bool SavedGammaTables::save(const QList<DisplayGammaTable> &tables, QString *error) const
{
    QJsonArray displays;
    for (const DisplayGammaTable &table : tables)
        displays.append(QJsonObject{{QStringLiteral("id"), qint64(table.displayId)},
                                    {QStringLiteral("red"), channelArray(table.red)},
                                    {QStringLiteral("green"), channelArray(table.green)},
                                    {QStringLiteral("blue"), channelArray(table.blue)}});
    // The process id is written but never read back by load.
    const QJsonObject root{{QStringLiteral("version"), 1},
                           {QStringLiteral("pid"), qint64(QCoreApplication::applicationPid())},
                           {QStringLiteral("displays"), displays}};
    QSaveFile file(m_filePath);
    // Without commit the temporary file is discarded, and any earlier file stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) >= 0
        && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

std::optional<QList<DisplayGammaTable>> SavedGammaTables::load() const
{
    QFile file(m_filePath);
    // A missing file gives nothing without a warning, unlike a file that fails to parse.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Cut short, an oversized file parses as nothing rather than filling memory.
    const QJsonObject root = QJsonDocument::fromJson(file.read(MaximumFileSize)).object();
    // A file that parses as no object or has no displays leaves this list empty, and the check
    // below then rejects it.
    QList<DisplayGammaTable> tables;
    for (const QJsonValue &value : root.value(QStringLiteral("displays")).toArray()) {
        const QJsonObject display = value.toObject();
        DisplayGammaTable table;
        // The id is cast from the JSON integer to quint32 without any range check.
        table.displayId = quint32(display.value(QStringLiteral("id")).toInteger());
        if (!readChannel(display.value(QStringLiteral("red")), table.red)
            || !readChannel(display.value(QStringLiteral("green")), table.green)
            || !readChannel(display.value(QStringLiteral("blue")), table.blue)
            || table.green.size() != table.red.size() || table.blue.size() != table.red.size()) {
            qWarning() << "The saved colour tables" << m_filePath << "cannot be read; they are left as they are";
            return std::nullopt;
        }
        tables.append(std::move(table));
    }
    // The version is checked only after every display has parsed, and either failure gives the
    // same warning and nothing.
    if (root.value(QStringLiteral("version")).toInt() != 1 || tables.isEmpty()) {
        qWarning() << "The saved colour tables" << m_filePath << "cannot be read; they are left as they are";
        return std::nullopt;
    }
    return tables;
}

bool SavedGammaTables::remove() const
{
    // Returns true when there was no file to begin with.
    return !exists() || QFile::remove(m_filePath);
}
