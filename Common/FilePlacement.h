#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Gives a whole file its final name so that no partial file ever carries that name and an
// existing file is never replaced. Paths travel as the file system's bytes
// (QFile::encodeName), so a name that is not valid text is kept exactly.
class FilePlacement
{
public:
    struct Result
    {
        QString path;        // the name the file now has; empty on failure
        int error = 0;       // errno of the failed step
        QString operation;   // the failed step, in words ("writing", "renaming", "syncing the folder", ...)
        QString failedPath;  // the path that step worked on
        bool ok() const { return !path.isEmpty(); }
    };

    // Moves the synced file `source` to `target` or, when that name is taken (case ignored),
    // to nextFreePath(target). On one file system: a rename that never replaces (renameat2
    // RENAME_NOREPLACE, link-and-unlink where the file system lacks it). Across file systems:
    // a copy into a hidden staging file beside the target, synced, then the same rename, then
    // the source is removed. The target's folder is synced afterwards, so the name survives a
    // power cut once this returns.
    // `beforeRename` hears each name just before the rename to it is tried (the journal notes it).
    static Result place(const QString &source, const QString &target,
                        const std::function<void(const QString &)> &beforeRename = {});

    // One rename of `from` to `to` that fails with EEXIST rather than replace `to`.
    static int renameWithoutReplacing(const QByteArray &from, const QByteArray &to);
    // The same with link() and unlink(), for file systems without RENAME_NOREPLACE.
    static int renameByLinking(const QByteArray &from, const QByteArray &to);
    // Copies `from` into the new file `to` (never an existing one) and syncs it; a partial copy
    // is removed.
    static int copyToNewFile(const QByteArray &from, const QByteArray &to);
    // The hidden file a copy across file systems writes beside `target` (process `pid`).
    static QString crossingStagePath(const QString &target, const QString &pid);
    static int syncFile(const QByteArray &path);
    // Whether the two files hold the same bytes (false when either cannot be read).
    static bool holdSameBytes(const QString &first, const QString &second);
    static int syncFolder(const QByteArray &path);

    // `path` when nothing in its folder has its name (case ignored), else the first free
    // "<name>(<counter>).<extension>" with counter 1, 2, ... (counter digits as for naming).
    static QString nextFreePath(const QString &path);
    // `path` with its file name cut to what the file system of its folder allows: the text
    // before the counter (the last group of digits, with the mark before it) goes first, then the text after it; the
    // counter and the extension stay.
    static QString fitNameToLimit(const QString &path);
    static QString fitComponentToLimit(const QString &name, int limit);
    // The longest file name (in bytes) the file system holding `path` (or its nearest existing
    // parent) allows.
    static int nameLimit(const QString &path);

    // Tests: called with the candidate name just before each rename, to make a name appear in
    // between; and told of every folder synced.
    static void setBeforeRenameHook(std::function<void(const QString &)> hook);
    static void setFolderSyncedHook(std::function<void(const QString &)> hook);
};
