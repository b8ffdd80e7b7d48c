<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Log window title</source>
        <translation>Log — %1</translation>
    </message>
    <message>
        <source>Log file unreadable</source>
        <translation>The log %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Log of this run</source>
        <translation>This run</translation>
    </message>
    <message>
        <source>Log of the previous run</source>
        <translation>Previous run</translation>
    </message>
    <message>
        <source>Open log externally</source>
        <translation>Open in Text Editor</translation>
    </message>
</context>
</TS>
