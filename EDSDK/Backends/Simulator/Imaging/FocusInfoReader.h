#pragma once

#include "EDSDK.h"

#include <QByteArray>
#include <QString>

// Reads a picture file's focus information (image size, AF area positions and sizes, points in
// focus, selected points) from its Canon maker note, for real camera files as well as the
// simulator's. Answers EDS_ERR_OK, EDS_ERR_MISSING_SUBCOMPONENT when the file has no AF
// information, or a file error code when it cannot be read.
class FocusInfoReader
{
public:
    static EdsError read(const QString &path, EdsFocusInfo *info);
    static EdsError read(const QByteArray &fileBytes, EdsFocusInfo *info);
};
