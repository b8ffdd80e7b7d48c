#pragma once

#include "LibraryFileObject.h"

#include <QImage>

// A picture of the library (".jpg" or ".cr2"). Its browser representation is a thumbnail.
class LibraryImageObject : public LibraryFileObject
{
public:
    using LibraryFileObject::LibraryFileObject;
    Kind kind() const override { return Kind::Image; }

    // Thumbnail of at most 512 pixels on the longer side, oriented; null when the file
    // cannot be read. Safe to call from any thread.
    QImage thumbnail() const;
};
