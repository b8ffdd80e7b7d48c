#pragma once

#include <Error.h>

#include <QString>

// Whether a folder can become the library: pictures must be placed there whole, so a folder
// that cannot be created, is not a folder, cannot be written into, or has a name that is not
// valid text is refused before anything switches to it.
class LibraryFolderCheck
{
public:
    // The reason `path` cannot be the library (a null error when it can). Creates the folder
    // with its missing parents when nothing is there yet, and writes and removes a small file
    // in it.
    static Error refusalForFolder(const QString &path);
};
