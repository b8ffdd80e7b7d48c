<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Interval Shooting Panel Heading</source>
        <translation>Interval Shooting</translation>
    </message>
    <message>
        <source>Unlimited shots string</source>
        <translation>unlimited</translation>
    </message>
    <message>
        <source>Start interval shooting button</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop interval shooting button</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Interval shots taken</source>
        <translation>Taken</translation>
    </message>
    <message>
        <source>Interval shots failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Interval shots left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Interval time to next shot</source>
        <translation>Next shot in</translation>
    </message>
    <message>
        <source>Interval start type</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Interval start now</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Interval start after delay</source>
        <translation>After a delay</translation>
    </message>
    <message>
        <source>Interval start at date</source>
        <translation>At a date</translation>
    </message>
    <message>
        <source>Interval start on weekdays</source>
        <translation>On weekdays</translation>
    </message>
    <message>
        <source>Interval start delay</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>Interval start date</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>Interval daily start time</source>
        <translation>Daily start</translation>
    </message>
    <message>
        <source>Interval days of week</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>Interval between frames</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Interval end type</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Interval end after frames</source>
        <translation>After a number of frames</translation>
    </message>
    <message>
        <source>Interval end at date</source>
        <translation>At a date</translation>
    </message>
    <message>
        <source>Interval end frames each day</source>
        <translation>Frames each day</translation>
    </message>
    <message>
        <source>Interval end at time of day</source>
        <translation>At a time of day</translation>
    </message>
    <message>
        <source>Interval number of frames</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>Interval end date</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>Interval daily end time</source>
        <translation>Daily end</translation>
    </message>
    <message>
        <source>Interval shooting shots clamped notice</source>
        <translation>The run is limited to %1 shots.</translation>
    </message>
    <message>
        <source>Interval shooting start date error title</source>
        <translation>The start date has passed</translation>
    </message>
    <message>
        <source>Interval shooting start date error body</source>
        <translation>Choose a start date and time later than now.</translation>
    </message>
    <message>
        <source>Interval shooting end date error title</source>
        <translation>The end date is not possible</translation>
    </message>
    <message>
        <source>Interval shooting end date error body</source>
        <translation>The end date has passed. Choose an end date and time later than now.</translation>
    </message>
    <message>
        <source>Interval shooting end date earlier than start date body</source>
        <translation>The end date is earlier than the start date. Choose an end after the start.</translation>
    </message>
    <message>
        <source>Interval shooting end date too close body</source>
        <translation>The end date is less than one interval after the start, so the run would take no shot. Choose a later end or a shorter interval.</translation>
    </message>
    <message>
        <source>Interval shooting invalid num of frames error title</source>
        <translation>Invalid number of frames</translation>
    </message>
    <message>
        <source>Interval shooting invalid num of frames error body</source>
        <translation>The number of frames must be at least 1.</translation>
    </message>
    <message>
        <source>Interval shooting invalid interval error title</source>
        <translation>Invalid interval</translation>
    </message>
    <message>
        <source>Interval shooting invalid interval error body</source>
        <translation>The time between frames must be more than 0 seconds.</translation>
    </message>
    <message>
        <source>Interval shooting interval below one second body</source>
        <translation>The time between frames is counted in whole seconds and must be at least 1 second.</translation>
    </message>
    <message>
        <source>Interval shooting invalid tv interval error body</source>
        <translation>Each exposure must be shorter than the time between frames. Choose a faster shutter speed (or a shorter bulb exposure) or a longer interval.</translation>
    </message>
    <message>
        <source>Interval shooting invalid delay error title</source>
        <translation>Invalid delay</translation>
    </message>
    <message>
        <source>Interval shooting invalid delay error body</source>
        <translation>The delay before the first frame cannot be negative.</translation>
    </message>
    <message>
        <source>Seconds suffix</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Interval shooting not started notice</source>
        <translation>The camera did not start the run: check the shooting mode and try again.</translation>
    </message>
    <message>
        <source>Monday toggle</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Tuesday toggle</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>Wednesday toggle</source>
        <translation>We</translation>
    </message>
    <message>
        <source>Thursday toggle</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>Friday toggle</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>Saturday toggle</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>Sunday toggle</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Monday name</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Tuesday name</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Wednesday name</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Thursday name</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Friday name</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Saturday name</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Sunday name</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Focus Bracketing Panel Heading</source>
        <translation>Focus Bracketing</translation>
    </message>
    <message>
        <source>Focus bracketing start live view button</source>
        <translation>Start Live View</translation>
    </message>
    <message>
        <source>Focus bracketing stop live view button</source>
        <translation>Stop Live View</translation>
    </message>
    <message>
        <source>Focus bracketing focus buttons label</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>Focus bracketing step label</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Focus bracketing num of shots label</source>
        <translation>Shots</translation>
    </message>
    <message>
        <source>Start focus bracketing button</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop focus bracketing button</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Focus bracketing shots taken</source>
        <translation>Taken</translation>
    </message>
    <message>
        <source>Focus bracketing shots left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Focus stacking invalid num of frames error title</source>
        <translation>The number of frames is not valid</translation>
    </message>
    <message>
        <source>Focus stacking invalid num of frames error body</source>
        <translation>Enter a number of frames of at least 1.</translation>
    </message>
</context>
</TS>
