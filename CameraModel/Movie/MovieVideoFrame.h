#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

// One live-view frame on its way into a movie: the camera's JPEG bytes as fetched (written as
// they are into a full-size Photo-JPEG track), the decoded picture (for every other track) and
// its time since the recording's first frame.
struct MovieVideoFrame
{
    QByteArray jpeg;
    QImage image;
    qint64 timeMicros = 0;
};
