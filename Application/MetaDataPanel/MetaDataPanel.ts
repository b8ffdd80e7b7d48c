<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>General Metadata Panel Heading</source>
        <translation>General</translation>
    </message>
    <message>
        <source>EXIF Metadata Panel Heading</source>
        <translation>EXIF</translation>
    </message>
    <message>
        <source>IPTC Metadata Panel Heading</source>
        <translation>IPTC</translation>
    </message>
    <message>
        <source>Camera make metadata field</source>
        <translation>Make</translation>
    </message>
    <message>
        <source>Camera model metadata field</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Lens metadata field</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>Date metadata field</source>
        <translation>Taken</translation>
    </message>
    <message>
        <source>Dimensions metadata field</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Megapixels metadata field</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Colour profile metadata field</source>
        <translation>Colour profile</translation>
    </message>
    <message>
        <source>File size metadata field</source>
        <translation>File size</translation>
    </message>
    <message>
        <source>Exposure time metadata field</source>
        <translation>Shutter speed</translation>
    </message>
    <message>
        <source>Aperture metadata field</source>
        <translation>Aperture</translation>
    </message>
    <message>
        <source>ISO metadata field</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Focal length metadata field</source>
        <translation>Focal length</translation>
    </message>
    <message>
        <source>Exposure program metadata field</source>
        <translation>Exposure program</translation>
    </message>
    <message>
        <source>Exposure mode metadata field</source>
        <translation>Exposure mode</translation>
    </message>
    <message>
        <source>Metering mode metadata field</source>
        <translation>Metering mode</translation>
    </message>
    <message>
        <source>Flash metadata field</source>
        <translation>Flash</translation>
    </message>
    <message>
        <source>Flash compensation metadata field</source>
        <translation>Flash compensation</translation>
    </message>
    <message>
        <source>White balance metadata field</source>
        <translation>White balance</translation>
    </message>
    <message>
        <source>Rating metadata field</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Megabytes format</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Dimensions format</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>Megapixels format</source>
        <translation>%1 MP</translation>
    </message>
    <message>
        <source>Aperture format</source>
        <translation>f/%1</translation>
    </message>
    <message>
        <source>Focal length format</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>Exposure value format</source>
        <translation>%1 EV</translation>
    </message>
    <message>
        <source>flash0000</source>
        <translation>No flash</translation>
    </message>
    <message>
        <source>flash0001</source>
        <translation>Fired</translation>
    </message>
    <message>
        <source>flash0005</source>
        <translation>Fired, return not detected</translation>
    </message>
    <message>
        <source>flash0007</source>
        <translation>Fired, return detected</translation>
    </message>
    <message>
        <source>flash0008</source>
        <translation>On, did not fire</translation>
    </message>
    <message>
        <source>flash0009</source>
        <translation>On, fired</translation>
    </message>
    <message>
        <source>flash000D</source>
        <translation>On, return not detected</translation>
    </message>
    <message>
        <source>flash000F</source>
        <translation>On, return detected</translation>
    </message>
    <message>
        <source>flash0010</source>
        <translation>Off, did not fire</translation>
    </message>
    <message>
        <source>flash0014</source>
        <translation>Off, did not fire, return not detected</translation>
    </message>
    <message>
        <source>flash0018</source>
        <translation>Auto, did not fire</translation>
    </message>
    <message>
        <source>flash0019</source>
        <translation>Auto, fired</translation>
    </message>
    <message>
        <source>flash001D</source>
        <translation>Auto, fired, return not detected</translation>
    </message>
    <message>
        <source>flash001F</source>
        <translation>Auto, fired, return detected</translation>
    </message>
    <message>
        <source>flash0020</source>
        <translation>No flash function</translation>
    </message>
    <message>
        <source>flash0030</source>
        <translation>Off, no flash function</translation>
    </message>
    <message>
        <source>flash0041</source>
        <translation>Fired, red-eye reduction</translation>
    </message>
    <message>
        <source>flash0045</source>
        <translation>Fired, red-eye reduction, return not detected</translation>
    </message>
    <message>
        <source>flash0047</source>
        <translation>Fired, red-eye reduction, return detected</translation>
    </message>
    <message>
        <source>flash0049</source>
        <translation>On, red-eye reduction</translation>
    </message>
    <message>
        <source>flash004D</source>
        <translation>On, red-eye reduction, return not detected</translation>
    </message>
    <message>
        <source>flash004F</source>
        <translation>On, red-eye reduction, return detected</translation>
    </message>
    <message>
        <source>flash0050</source>
        <translation>Off, red-eye reduction</translation>
    </message>
    <message>
        <source>flash0058</source>
        <translation>Auto, did not fire, red-eye reduction</translation>
    </message>
    <message>
        <source>flash0059</source>
        <translation>Auto, fired, red-eye reduction</translation>
    </message>
    <message>
        <source>flash005D</source>
        <translation>Auto, fired, red-eye reduction, return not detected</translation>
    </message>
    <message>
        <source>flash005F</source>
        <translation>Auto, fired, red-eye reduction, return detected</translation>
    </message>
    <message>
        <source>white0000</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>white0001</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>exposureProgram0000</source>
        <translation>Not defined</translation>
    </message>
    <message>
        <source>exposureProgram0001</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>exposureProgram0002</source>
        <translation>Normal program</translation>
    </message>
    <message>
        <source>exposureProgram0003</source>
        <translation>Aperture priority</translation>
    </message>
    <message>
        <source>exposureProgram0004</source>
        <translation>Shutter priority</translation>
    </message>
    <message>
        <source>exposureProgram0005</source>
        <translation>Creative program</translation>
    </message>
    <message>
        <source>exposureProgram0006</source>
        <translation>Action program</translation>
    </message>
    <message>
        <source>exposureProgram0007</source>
        <translation>Portrait mode</translation>
    </message>
    <message>
        <source>exposureProgram0008</source>
        <translation>Landscape mode</translation>
    </message>
    <message>
        <source>metering0000</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>metering0001</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>metering0002</source>
        <translation>Centre-weighted average</translation>
    </message>
    <message>
        <source>metering0003</source>
        <translation>Spot</translation>
    </message>
    <message>
        <source>metering0004</source>
        <translation>Multi-spot</translation>
    </message>
    <message>
        <source>metering0005</source>
        <translation>Evaluative</translation>
    </message>
    <message>
        <source>metering0006</source>
        <translation>Partial</translation>
    </message>
    <message>
        <source>metering00FF</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>exposureMode0000</source>
        <translation>Auto exposure</translation>
    </message>
    <message>
        <source>exposureMode0001</source>
        <translation>Manual exposure</translation>
    </message>
    <message>
        <source>exposureMode0002</source>
        <translation>Auto bracket</translation>
    </message>
</context>
</TS>
