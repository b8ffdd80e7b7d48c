<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>No picture selected</source>
        <translation>Select a picture in the library to review it here</translation>
    </message>
    <message>
        <source>Show focus points</source>
        <translation>Show focus points</translation>
    </message>
    <message>
        <source>Show blown highlights</source>
        <translation>Show blown highlights</translation>
    </message>
    <message>
        <source>Blown highlights threshold</source>
        <translation>Highlights from</translation>
    </message>
    <message>
        <source>Blown highlights color</source>
        <translation>Highlights colour</translation>
    </message>
    <message>
        <source>Show clipped blacks</source>
        <translation>Show clipped blacks</translation>
    </message>
    <message>
        <source>Clipped blacks threshold</source>
        <translation>Blacks up to</translation>
    </message>
    <message>
        <source>Clipped blacks color</source>
        <translation>Blacks colour</translation>
    </message>
    <message>
        <source>Pulse clipping maps</source>
        <translation>Pulse the maps</translation>
    </message>
    <message>
        <source>Rotate left segment</source>
        <translation>⟲</translation>
    </message>
    <message>
        <source>Rotate left segment tip</source>
        <translation>Rotate left (Ctrl+[)</translation>
    </message>
    <message>
        <source>Rotate right segment</source>
        <translation>⟳</translation>
    </message>
    <message>
        <source>Rotate right segment tip</source>
        <translation>Rotate right (Ctrl+])</translation>
    </message>
    <message>
        <source>Zoom in segment</source>
        <translation>+</translation>
    </message>
    <message>
        <source>Zoom in segment tip</source>
        <translation>Zoom in (Ctrl++)</translation>
    </message>
    <message>
        <source>Fit or actual size segment</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>Fit or actual size segment tip</source>
        <translation>Switch between fit and actual pixels (Ctrl+0, Ctrl+1)</translation>
    </message>
    <message>
        <source>Zoom out segment</source>
        <translation>−</translation>
    </message>
    <message>
        <source>Zoom out segment tip</source>
        <translation>Zoom out (Ctrl+-)</translation>
    </message>
    <message>
        <source>Focus points panel title</source>
        <translation>Focus points</translation>
    </message>
    <message>
        <source>Clipping panel title</source>
        <translation>Clipping maps</translation>
    </message>
    <message>
        <source>Focus points segment</source>
        <translation>AF</translation>
    </message>
    <message>
        <source>Grid segment</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Blown highlights segment</source>
        <translation>Highlights</translation>
    </message>
    <message>
        <source>Clipped blacks segment</source>
        <translation>Shadows</translation>
    </message>
    <message>
        <source>Focus points segment tip</source>
        <translation>Focus points: hover to preview, click for settings</translation>
    </message>
    <message>
        <source>Grid segment tip</source>
        <translation>Grid: hover to preview, click for settings</translation>
    </message>
    <message>
        <source>Blown highlights segment tip</source>
        <translation>Blown highlights: hover to preview, click for settings</translation>
    </message>
    <message>
        <source>Clipped blacks segment tip</source>
        <translation>Clipped blacks: hover to preview, click for settings</translation>
    </message>
</context>
</TS>
