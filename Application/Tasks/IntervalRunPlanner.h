#pragma once

#include "CameraModel.h"
#include "IntervalRunPlan.h"

#include <QDateTime>
#include <optional>

class PreferenceStore;

// Turns the interval pane's stored settings into a run: the checks made before a start (the
// first that fails names the alert to show) and the run's start date, number of shots and
// interval by the start and end types. Reads the preferences when asked; `now` is the moment
// of the start.
//
// Start types: 0 now, 1 after a delay, 2 at a date, 3 weekday schedule. End types: 0 after a
// number of frames, 1 at a date, 2 frames each day, 3 until a time of day.
class IntervalRunPlanner
{
public:
    // What the checks need to know of the camera.
    struct CameraFacts
    {
        double shutterSeconds = 0.0; // the shutter speed's time (0 for bulb)
        bool isInBulbMode = false;
    };
    // The alert of a failed check: localisation keys of its message and informative text.
    struct Alert
    {
        const char *titleKey;
        const char *bodyKey;
    };

    // The most shots the camera model counts in one run.
    static constexpr int MaximumNumOfShots = CameraModel::IntervalShootingMaximumNumOfShots;

    IntervalRunPlanner(const PreferenceStore &preferences, const QDateTime &now);

    int startType() const;
    int endType() const;
    // The interval a run would use: the stored time between frames, whole seconds.
    double framesIntervalUsed() const;

    // The first failed check, in the order they are made, or nothing when the run may start.
    std::optional<Alert> firstFailedCheck(const CameraFacts &camera) const;
    // The run; nothing (and an internal-consistency report) for a start or end type outside 0 to 3.
    std::optional<IntervalRunPlan> plan(const CameraFacts &camera) const;

private:
    std::optional<QDateTime> startDate() const;
    // The shots the end type gives for a run starting at `start`; beyond MaximumNumOfShots
    // the count is cut and `clamped` set.
    std::optional<qint64> numOfShots(const QDateTime &start) const;

    const PreferenceStore &m_preferences;
    QDateTime m_now;
};
