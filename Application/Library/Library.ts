<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Library Tree Title</source>
        <translation>Library</translation>
    </message>
</context>
</TS>
