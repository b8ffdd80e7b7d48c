<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Rotate live view left</source>
        <translation>↺</translation>
    </message>
    <message>
        <source>Rotate live view left tooltip</source>
        <translation>Turn the live picture a quarter turn to the left</translation>
    </message>
    <message>
        <source>Rotate live view right</source>
        <translation>↻</translation>
    </message>
    <message>
        <source>Rotate live view right tooltip</source>
        <translation>Turn the live picture a quarter turn to the right</translation>
    </message>
    <message>
        <source>Mirror live view</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Mirror live view tooltip</source>
        <translation>Show the live picture mirrored left to right</translation>
    </message>
    <message>
        <source>Live view zoom fit</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Live view zoom fit tooltip</source>
        <translation>Show the whole frame</translation>
    </message>
    <message>
        <source>Live view zoom 5x</source>
        <translation>5×</translation>
    </message>
    <message>
        <source>Live view zoom 5x tooltip</source>
        <translation>Magnify 5×; drag the picture to move the magnified area</translation>
    </message>
    <message>
        <source>Live view zoom 10x</source>
        <translation>10×</translation>
    </message>
    <message>
        <source>Live view zoom 10x tooltip</source>
        <translation>Magnify 10×; drag the picture to move the magnified area</translation>
    </message>
    <message>
        <source>Focus large step closer</source>
        <translation>Focus: large step closer</translation>
    </message>
    <message>
        <source>Focus medium step closer</source>
        <translation>Focus: medium step closer</translation>
    </message>
    <message>
        <source>Focus small step closer</source>
        <translation>Focus: small step closer</translation>
    </message>
    <message>
        <source>Focus small step further</source>
        <translation>Focus: small step further</translation>
    </message>
    <message>
        <source>Focus medium step further</source>
        <translation>Focus: medium step further</translation>
    </message>
    <message>
        <source>Focus large step further</source>
        <translation>Focus: large step further</translation>
    </message>
    <message>
        <source>Depth of field preview</source>
        <translation>DOF</translation>
    </message>
    <message>
        <source>Depth of field preview tooltip</source>
        <translation>Depth-of-field preview: see the picture at the set aperture</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Grid tooltip</source>
        <translation>Show the composition grid</translation>
    </message>
    <message>
        <source>Grid settings</source>
        <translation>Grid…</translation>
    </message>
    <message>
        <source>Grid settings tooltip</source>
        <translation>Grid lines and colour</translation>
    </message>
    <message>
        <source>Focus peaking</source>
        <translation>Peaking</translation>
    </message>
    <message>
        <source>Focus peaking tooltip</source>
        <translation>Tint the sharp edges of the picture</translation>
    </message>
    <message>
        <source>Focus peaking colour</source>
        <translation>Peaking colour</translation>
    </message>
    <message>
        <source>Focus peaking colour tooltip</source>
        <translation>Colour of the focus-peaking marks</translation>
    </message>
    <message>
        <source>Sharpness tooltip</source>
        <translation>Sharpness of the picture: rises as the focus gets better</translation>
    </message>
    <message>
        <source>Sharpness %1</source>
        <translation>Sharpness %1</translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation>%1 fps</translation>
    </message>
    <message>
        <source>Connect camera hint</source>
        <translation>Connect a camera</translation>
    </message>
    <message>
        <source>Connect camera hint details</source>
        <translation>Plug in a Canon EOS camera by USB and switch it on.</translation>
    </message>
    <message>
        <source>Connect camera at a port hint details</source>
        <translation>Switch on the camera at %1 and check its connection.</translation>
    </message>
    <message>
        <source>Start live view hint</source>
        <translation>Start live view</translation>
    </message>
    <message>
        <source>Start live view hint details</source>
        <translation>Choose Camera ▸ Start Live View (Ctrl+L) to see the camera's viewfinder here.</translation>
    </message>
    <message>
        <source>Start live view menu item</source>
        <translation>Start Live View</translation>
    </message>
    <message>
        <source>Stop live view menu item</source>
        <translation>Stop Live View</translation>
    </message>
</context>
</TS>
