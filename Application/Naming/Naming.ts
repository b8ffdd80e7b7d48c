<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Date Token Field Text</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Year Token Field Text</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Month Token Field Text</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>Day Token Field Text</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Time Token Field Text</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Hour Token Field Text</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>Minute Token Field Text</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>Second Token Field Text</source>
        <translation>Second</translation>
    </message>
    <message>
        <source>Counter Token Field Text</source>
        <translation>Counter</translation>
    </message>
</context>
</TS>
