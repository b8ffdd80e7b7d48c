#pragma once

#include "EDSDK.h"

#include <QByteArray>
#include <QString>

// Reads the focus record of a picture file through the camera library's file-stream calls
// (no camera involved). Safe on any thread.
class FocusInfoTask
{
public:
    static constexpr int RecordSize = int(sizeof(EdsFocusInfo));   // 4120 bytes

    // The library's answer, and the record: all zero bytes unless the file carries one.
    // A file without focus information answers EDS_ERR_MISSING_SUBCOMPONENT.
    static EdsError read(const QString &path, QByteArray *record);
};
