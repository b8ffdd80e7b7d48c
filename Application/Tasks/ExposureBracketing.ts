<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Expossure Bracketing Panel Heading</source>
        <translation>Exposure Bracketing</translation>
    </message>
    <message>
        <source>Auto Parameter</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Exposure Bracketing Description</source>
        <translation>%1 exposures: %2</translation>
    </message>
    <message>
        <source>Exposure bracketing shots</source>
        <translation>Shots</translation>
    </message>
    <message>
        <source>Exposure bracketing mode</source>
        <translation>Vary</translation>
    </message>
    <message>
        <source>Exposure bracketing increment</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Start exposure bracketing button</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop exposure bracketing button</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Exposure bracketing shots taken</source>
        <translation>Taken</translation>
    </message>
    <message>
        <source>Exposure bracketing shots failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Exposure bracketing shots left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Exposure bracketing pictures off plan</source>
        <translation>Not as planned</translation>
    </message>
    <message>
        <source>Exposure bracketing unavailable notice</source>
        <translation>Exposure bracketing needs the camera in Tv, Av or M mode.</translation>
    </message>
    <message>
        <source>Exposure bracketing frame failed notice</source>
        <translation>Frame %1 (%2) failed: %3</translation>
    </message>
</context>
</TS>
