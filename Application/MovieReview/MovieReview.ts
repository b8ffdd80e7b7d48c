<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Movie Open Error</source>
        <translation>The movie “%1” cannot be opened: %2</translation>
    </message>
    <message>
        <source>Movie Open Timeout</source>
        <translation>it did not open within %1 seconds</translation>
    </message>
    <message>
        <source>Movie Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Movie Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Movie Time Format</source>
        <translation>%1 / %2</translation>
    </message>
</context>
</TS>
