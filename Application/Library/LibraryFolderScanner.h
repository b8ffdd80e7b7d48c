#pragma once

#include <QString>

class LibraryFolderObject;

// Fills a folder object and everything below it from the disk. Every folder is listed by a
// task of its own on a shared pool of workers, concurrently; `scan` returns when all of them
// are done. Hidden entries are skipped, as are entries whose kind cannot be read; folders
// reached through symbolic links are not entered (they could loop).
class LibraryFolderScanner
{
public:
    static void scan(LibraryFolderObject *folder);

    // The listing predicates: ".jpg"/".cr2" are pictures, ".avi"/".mov" movies, case ignored.
    static bool isPictureFileName(QStringView name);
    static bool isMovieFileName(QStringView name);
};
