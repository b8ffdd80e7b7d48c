/*
 * Derives the panel's dropped-frame percentage and kept-frame rate from frame counts and elapsed
 * seconds.
 */
#include "MovieRecordingStatistics.h"

MovieRecordingStatistics MovieRecordingStatistics::from(qint64 totalFrames, qint64 droppedFrames, double durationSeconds)
{
    MovieRecordingStatistics statistics;
    if (totalFrames <= 0)
        return statistics;
    // E.g. 200 frames, 10 dropped, over 5 s: 5% dropped and 38 fps.
    statistics.droppedFramesPercent = float(droppedFrames) * 100.0f / float(totalFrames);
    if (durationSeconds > 0)
        statistics.movieFPS = float(totalFrames - droppedFrames) / float(durationSeconds);
    return statistics;
}
