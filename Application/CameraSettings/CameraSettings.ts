<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>General Camera Settings Panel Heading</source>
        <translation>Camera Settings</translation>
    </message>
    <message>
        <source>Bulb Exposure Settings Panel Heading</source>
        <translation>Bulb Exposure</translation>
    </message>
    <message>
        <source>Extended Camera Settings Panel Heading</source>
        <translation>More Camera Settings</translation>
    </message>
    <message>
        <source>Shooting mode setting</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Shutter speed setting</source>
        <translation>Shutter speed</translation>
    </message>
    <message>
        <source>Aperture setting</source>
        <translation>Aperture</translation>
    </message>
    <message>
        <source>ISO setting</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Exposure compensation setting</source>
        <translation>Exposure comp.</translation>
    </message>
    <message>
        <source>White balance setting</source>
        <translation>White balance</translation>
    </message>
    <message>
        <source>Color temperature setting</source>
        <translation>Colour temperature</translation>
    </message>
    <message>
        <source>Image quality setting</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>Drive mode setting</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Metering mode setting</source>
        <translation>Metering</translation>
    </message>
    <message>
        <source>AF mode setting</source>
        <translation>AF mode</translation>
    </message>
    <message>
        <source>Picture style setting</source>
        <translation>Picture style</translation>
    </message>
    <message>
        <source>Bracketing increment setting</source>
        <translation>Bracketing step</translation>
    </message>
    <message>
        <source>Shutter release button</source>
        <translation>Take Picture</translation>
    </message>
    <message>
        <source>Bulb mode hint</source>
        <translation>Turn the camera's mode dial to B (or set the shutter speed to Bulb) for exposures timed by the computer.</translation>
    </message>
    <message>
        <source>Bulb exposure hint</source>
        <translation>The shutter stays open until you press End or the exposure time is up.</translation>
    </message>
    <message>
        <source>Start Bulb Exposure</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>End Bulb Exposure</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Seconds suffix</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Maximum exposure time</source>
        <translation>Exposure time</translation>
    </message>
    <message>
        <source>Elapsed exposure time</source>
        <translation>Elapsed</translation>
    </message>
    <message>
        <source>Elapsed of maximum format</source>
        <translation>%1 s of %2 s</translation>
    </message>
    <message>
        <source>Last bulb exposure format</source>
        <translation>Last exposure %1 s</translation>
    </message>
    <message>
        <source>No bulb exposure</source>
        <translation>Not exposing</translation>
    </message>
    <message>
        <source>Live View Panel Heading</source>
        <translation>Live View</translation>
    </message>
    <message>
        <source>Start Live View</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop Live View</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Depth of field preview</source>
        <translation>Depth-of-field preview</translation>
    </message>
    <message>
        <source>Focus near, large step</source>
        <translation>Focus nearer, large step</translation>
    </message>
    <message>
        <source>Focus near, medium step</source>
        <translation>Focus nearer, medium step</translation>
    </message>
    <message>
        <source>Focus near, small step</source>
        <translation>Focus nearer, small step</translation>
    </message>
    <message>
        <source>Focus far, small step</source>
        <translation>Focus further, small step</translation>
    </message>
    <message>
        <source>Focus far, medium step</source>
        <translation>Focus further, medium step</translation>
    </message>
    <message>
        <source>Focus far, large step</source>
        <translation>Focus further, large step</translation>
    </message>
    <message>
        <source>Live view focus</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>Live view zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Live view AF mode setting</source>
        <translation>Live view AF</translation>
    </message>
</context>
</TS>
