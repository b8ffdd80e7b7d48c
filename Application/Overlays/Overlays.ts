<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Grid settings title</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Show grid</translation>
    </message>
    <message>
        <source>Horizontal lines</source>
        <translation>Horizontal lines:</translation>
    </message>
    <message>
        <source>Vertical lines</source>
        <translation>Vertical lines:</translation>
    </message>
    <message>
        <source>Line colour</source>
        <translation>Line colour:</translation>
    </message>
</context>
</TS>
