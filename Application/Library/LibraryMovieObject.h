#pragma once

#include "LibraryFileObject.h"

// A movie of the library (".avi" or ".mov"). Its browser representation is the file by path.
class LibraryMovieObject : public LibraryFileObject
{
public:
    using LibraryFileObject::LibraryFileObject;
    Kind kind() const override { return Kind::Movie; }
};
