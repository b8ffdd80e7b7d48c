<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Histogram title</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>Histogram options</source>
        <translation>Histogram and readout options</translation>
    </message>
    <message>
        <source>Histogram RGB menu item</source>
        <translation>Red, green and blue</translation>
    </message>
    <message>
        <source>Histogram red menu item</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Histogram green menu item</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Histogram blue menu item</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Histogram luminance menu item</source>
        <translation>Luminance</translation>
    </message>
    <message>
        <source>Live view histogram title</source>
        <translation>Live view histogram</translation>
    </message>
    <message>
        <source>Readout RGB menu item</source>
        <translation>Colour as RGB</translation>
    </message>
    <message>
        <source>Readout HSB menu item</source>
        <translation>Colour as HSB</translation>
    </message>
    <message>
        <source>Readout Lab menu item</source>
        <translation>Colour as L*a*b*</translation>
    </message>
</context>
</TS>
