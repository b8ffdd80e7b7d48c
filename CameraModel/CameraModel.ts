<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Camera not found</source>
        <translation>No camera found. Connect a camera by USB and switch it on.</translation>
    </message>
    <message>
        <source>Camera not ready</source>
        <translation>The camera did not finish opening its session and reading its settings in time.</translation>
    </message>
    <message>
        <source>Last camera error: %1</source>
        <translation>Last camera error: %1</translation>
    </message>
    <message>
        <source>Live view frames unreadable</source>
        <translation>Live view stopped: the camera sent several frames in a row that could not be read. Start live view again.</translation>
    </message>
</context>
</TS>
