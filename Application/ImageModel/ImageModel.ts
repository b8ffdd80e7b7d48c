<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Picture cannot be read error</source>
        <translation>The picture %1 cannot be read. It may be damaged or not a picture file.</translation>
    </message>
    <message>
        <source>Picture too large error</source>
        <translation>The picture %1 cannot be shown: %2.</translation>
    </message>
    <message>
        <source>Metadata modification error</source>
        <translation>The rating could not be written into the picture file.</translation>
    </message>
    <message>
        <source>Metadata tool missing error</source>
        <translation>The program that writes ratings (%1) was not found. Install exiftool (Debian package libimage-exiftool-perl) and set the rating again.</translation>
    </message>
</context>
</TS>
