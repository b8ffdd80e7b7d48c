#pragma once

#include <QDateTime>
#include <QList>
#include <QTime>

// The run that the interval pane's settings stand for, as the camera model is asked to start it.
struct IntervalRunPlan
{
    // Weekday schedule: shoots `numOfShots` each selected day from `startTime`; otherwise a
    // plain run of `numOfShots` from `startDate`.
    bool isWeekdaySchedule = false;
    // Each shot a bulb exposure of `exposure` seconds (the camera is in bulb mode).
    bool isBulb = false;
    QDateTime startDate;
    int numOfShots = 0;
    double framesInterval = 0.0; // whole seconds, at least 1
    double exposure = 0.0;
    QList<int> daysOfWeek;       // 1 = Monday ... 7 = Sunday
    QTime startTime;             // hour and minute
    // The count asked for (an end date decades away) did not fit and was cut to numOfShots.
    bool isNumOfShotsClamped = false;
};
