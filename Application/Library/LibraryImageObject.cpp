/*
 * Gets a picture's thumbnail from LibraryThumbnail by the file's full path.
 */
#include "LibraryImageObject.h"

#include "LibraryThumbnail.h"

QImage LibraryImageObject::thumbnail() const
{
    return LibraryThumbnail::thumbnailForFile(systemPath());
}
