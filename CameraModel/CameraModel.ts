<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Camera not found</source>
        <translation>No camera found. Connect a camera by USB and switch it on.</translation>
    </message>
    <message>
        <source>Camera not ready</source>
        <translation>The camera did not finish opening its session and reading its settings in time.</translation>
    </message>
    <message>
        <source>Last camera error: %1</source>
        <translation>Last camera error: %1</translation>
    </message>
    <message>
        <source>Live view frames unreadable</source>
        <translation>Live view stopped: the camera sent several frames in a row that could not be read. Start live view again.</translation>
    </message>
    <message>
        <source>Picture Store Failed Error</source>
        <translation>Could not store %1 in %3: %4 (while %2). The picture is kept in %5 and will be placed in the library as soon as the library can take it.</translation>
    </message>
    <message>
        <source>Transfer Journal Write Failed Error</source>
        <translation>Korvelle cannot write its record of pictures in transfer to %1: %2. Pictures still arrive, but one cut short by a crash or a power cut may not be found at the next start. Free some space on that disk.</translation>
    </message>
    <message>
        <source>Picture Size Mismatch Error</source>
        <translation>The picture %1 arrived incomplete (%2 of %3 bytes). What arrived is kept in %4; at the next start it is put among the recovered pictures, marked as incomplete.</translation>
    </message>
    <message>
        <source>Temporary Download Folder Error</source>
        <translation>The folder for picture transfers cannot be created, so the picture was left on the camera. Check that your home folder is writable and has free space.</translation>
    </message>
    <message>
        <source>Picture Write Failed Error</source>
        <translation>Could not write %1 to %2: %3. %4</translation>
    </message>
    <message>
        <source>Picture Still On Card</source>
        <translation>The picture is still on the camera's card.</translation>
    </message>
    <message>
        <source>Picture Lost Part Way</source>
        <translation>What arrived is kept and put among the recovered pictures, marked as incomplete, at the next start.</translation>
    </message>
    <message>
        <source>Picture No Room Error</source>
        <translation>There is no room for %1 in %2 nor in %3. The transfer was cancelled; the picture is still on the camera's card.</translation>
    </message>
</context>
</TS>
