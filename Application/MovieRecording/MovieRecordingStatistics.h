#pragma once

#include <QtGlobal>

// The figures the movie panel shows for a recording in progress.
struct MovieRecordingStatistics
{
    float droppedFramesPercent = 0;
    float movieFPS = 0; // 0 until some time has passed: the first report comes at time zero

    static MovieRecordingStatistics from(qint64 totalFrames, qint64 droppedFrames, double durationSeconds);
};
