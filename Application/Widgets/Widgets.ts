<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Connected to</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>More Error Messages</source>
        <translation>%1 more since this one: see the details.</translation>
    </message>
</context>
</TS>
