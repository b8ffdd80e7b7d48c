<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>LiveView Movie Panel Heading</source>
        <translation>Movie</translation>
    </message>
    <message>
        <source>Record movie button</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Stop movie button</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Photo-JPEG codec</source>
        <translation>Photo-JPEG</translation>
    </message>
    <message>
        <source>H.264 codec</source>
        <translation>H.264</translation>
    </message>
    <message>
        <source>Movie codec setting</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Movie size setting</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Record without sound</source>
        <translation>Without sound</translation>
    </message>
    <message>
        <source>Movie statistics %1 s, %2 × %3, %4 fps, %5 % dropped</source>
        <translation>%1 s, %2 × %3, %4 frames/s, %5 % dropped</translation>
    </message>
    <message>
        <source>The folder %1 could not be created</source>
        <translation>The folder %1 could not be created</translation>
    </message>
    <message>
        <source>The movie %1 has no sound</source>
        <translation>The movie %1 has no sound</translation>
    </message>
</context>
</TS>
