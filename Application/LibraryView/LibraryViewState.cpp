/*
 * Saves and loads the outline's selected and expanded folder paths as a small binary file. write
 * streams a magic number, a version and a map of two lists of archived folder objects through
 * QSaveFile. read checks the same header, decodes the map and turns each archived folder back into
 * its path. When reading fails for any reason, read returns an empty state and first moves the
 * file aside under a free ".damaged" name, so a later write cannot overwrite it unread. Both sides
 * pin the stream version, so the bytes read back exactly as they were written.
 */
#include "LibraryViewState.h"

#include <AppPaths.h>
#include <FilePlacement.h>
#include <LibraryFolderObject.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QVariantMap>
#include <cerrno>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcState, "korvelle.libraryview.state")

constexpr quint32 Magic = 0x4B4C5653;   // "KLVS"
// read rejects any other value, so a change to the stored layout needs a new number here.
constexpr quint32 Version = 1;
const QString SelectedKey = QStringLiteral("selectedViewItems");
const QString ExpandedKey = QStringLiteral("expandedViewItems");

// Each path is wrapped in a LibraryFolderObject and its archive appended in the same order; an
// empty list gives an empty QVariantList.
QVariantList archived(const QStringList &paths)
{
    QVariantList items;
    for (const QString &path : paths)
        items.append(LibraryFolderObject(path).archive());
    return items;
}

// The paths of a list of archived folders; false when an entry is not one.
bool unarchived(const QVariant &value, QStringList *paths)
{
    // A key missing from the map yields an invalid QVariant, which fails this test, so a file
    // lacking either list counts as damaged.
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QByteArray)
            return false;
        // The decoded folder is owned here and freed at the end of each pass; null means the bytes
        // did not decode.
        std::unique_ptr<LibraryFolderObject> folder(LibraryFolderObject::fromArchive(item.toByteArray()));
        if (!folder || folder->systemPath().isEmpty())
            return false;
        // Paths are appended to whatever the list holds; an empty archived list leaves it
        // untouched and still succeeds.
        paths->append(folder->systemPath());
    }
    return true;
}
} // namespace

QString LibraryViewState::fileName()
{
    return QStringLiteral("LibraryViewState.korvelledata");
}

QString LibraryViewState::defaultFilePath()
{
    const QString support = AppPaths::applicationSupportDirectory();
    // An empty result makes write fail and read behave as for a missing file.
    return support.isEmpty() ? QString() : QDir(support).filePath(fileName());
}

LibraryViewState LibraryViewState::read(const QString &path)
{
    // A missing file is the normal first-run case: empty state, no warning, nothing renamed.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QString reason;
    LibraryViewState state;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_0);
        quint32 magic = 0;
        quint32 version = 0;
        QVariantMap entries;
        in >> magic >> version;
        // A file shorter than the two header words leaves the stream in an error status and lands
        // here too.
        if (in.status() != QDataStream::Ok || magic != Magic)
            reason = QStringLiteral("it is not a library view state");
        else if (version != Version)
            reason = QStringLiteral("it has the unknown format version %1").arg(version);
        else {
            in >> entries;
            // Bytes left over after the map count as damage, just like a short read.
            if (in.status() != QDataStream::Ok || !in.atEnd())
                reason = QStringLiteral("its content is cut short or damaged");
            else if (!unarchived(entries.value(SelectedKey), &state.selectedFolderPaths)
                     || !unarchived(entries.value(ExpandedKey), &state.expandedFolderPaths))
                reason = QStringLiteral("its folder lists are damaged");
        }
    }
    // Lists partly filled before a failing entry are thrown away, because every failure path
    // returns an empty state.
    if (reason.isEmpty())
        return state;
    // The file is released before it is renamed aside.
    file.close();
    const QString aside = keepAside(path);
    qCWarning(lcState).noquote() << QStringLiteral("Cannot read the library view state %1: %2; no folder is restored. %3")
                                        .arg(path, reason,
                                             aside.isEmpty() ? QStringLiteral("The file could not be moved aside.")
                                                             : QStringLiteral("The file was kept as %1.").arg(aside));
    return {};
}

bool LibraryViewState::write(const QString &path, QString *errorText) const
{
    // Every failure goes through this lambda, so errorText is optional and is set only on failure.
    const auto fail = [errorText](const QString &text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    // defaultFilePath is empty only when the support folder could not be made, hence this wording.
    if (path.isEmpty())
        return fail(QStringLiteral("the support folder cannot be made"));
    // QSaveFile writes to a temporary file and replaces the target only on commit; an early return
    // leaves the old file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << Version
        << QVariantMap{{SelectedKey, archived(selectedFolderPaths)}, {ExpandedKey, archived(expandedFolderPaths)}};
    if (out.status() != QDataStream::Ok)
        return fail(QStringLiteral("writing failed"));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString LibraryViewState::keepAside(const QString &path)
{
    const QByteArray from = QFile::encodeName(path);
    // Tries "<path>.damaged", then ".damaged-2" up to ".damaged-999". EEXIST moves on to the next
    // name, while any other error, or all names being taken, gives an empty result.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString aside = path + (attempt == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(attempt));
        const int error = FilePlacement::renameWithoutReplacing(from, QFile::encodeName(aside));
        if (error == 0)
            return aside;
        if (error != EEXIST)
            return {};
    }
    return {};
}
