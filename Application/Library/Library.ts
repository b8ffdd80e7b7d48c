<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Library Tree Title</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>Recovered Pictures Folder Name</source>
        <translation>Recovered pictures</translation>
    </message>
    <message>
        <source>Picture Store Failed Error</source>
        <translation>The picture could not be stored as %1 (%2). It is kept in %3 and will be moved into the library when Korvelle quits.</translation>
    </message>
    <message>
        <source>Picture Size Mismatch Error</source>
        <translation>The picture %1 arrived incomplete (%2 of %3 bytes). What arrived is kept in %4 and will be moved into the library when Korvelle quits.</translation>
    </message>
    <message>
        <source>Temporary Download Folder Error</source>
        <translation>The folder for picture transfers cannot be created, so the picture was left on the camera. Check that your home folder is writable and has free space.</translation>
    </message>
</context>
</TS>
