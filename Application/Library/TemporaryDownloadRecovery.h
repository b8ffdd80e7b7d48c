#pragma once

#include <Error.h>

#include <QList>
#include <QString>
#include <QStringList>

class StagingArea;

// Finishes what transfers left behind. At start it takes over the staging areas of processes
// that are gone (never a live one's) and replays their journals: a whole staged picture is
// placed under its intended name (or the next free one), an incomplete one is kept aside in the
// library's recovered-pictures folder under a name ending in ".incomplete", and a transfer
// whose bytes never arrived is reported. While running, pictures the library could not take
// are placed as soon as it can. Main thread.
class TemporaryDownloadRecovery
{
public:
    struct Result
    {
        QStringList placedPaths;       // pictures now in the library
        QStringList incompletePaths;   // partial files kept aside
        QStringList keptPaths;         // pictures still waiting in a staging area
        QStringList messages;          // one sentence per picture, for the user
        QList<Error> errors;
        bool isEmpty() const { return messages.isEmpty() && errors.isEmpty(); }
        // One text for the user: the sentences, with the folder to look in.
        QString summary() const;
        void append(const Result &other);
    };

    // Replays the journals of the gone processes' areas below `root` (default: the temporary
    // download folder; journals in `journalFolder`, default: the state folder's), placing
    // into `libraryPath`. Files not named by any journal (an earlier version's) go to the
    // recovered-pictures folder.
    static Result replayJournals(const QString &libraryPath, const QString &root = {}, const QString &journalFolder = {});
    // This process's pictures that the library could not take: placed now if it can, into
    // `libraryPath` when their intended place lies outside it (the library was changed).
    static Result placeKeptPictures(const QString &libraryPath);
    // At quit: this process's staging area goes when nothing waits in it; otherwise it stays
    // for the next start.
    static void releaseCurrentArea();

    static QString recoveredPicturesFolderPath(const QString &libraryPath);
};
