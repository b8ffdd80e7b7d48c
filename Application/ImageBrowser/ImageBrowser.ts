<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>No images</source>
        <translation>No images</translation>
    </message>
    <message>
        <source>MenuItem_Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>MenuItem_OpenWith</source>
        <translation>Open With</translation>
    </message>
    <message>
        <source>MenuItem_ShowInFinder</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>MenuItem_Delete</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Context menu none</source>
        <translation>&lt;None&gt;</translation>
    </message>
    <message>
        <source>Move To Trash Error</source>
        <translation>%1 could not be moved to the trash: %2</translation>
    </message>
    <message>
        <source>No Application To Open File Error</source>
        <translation>No application is set to open %1.</translation>
    </message>
    <message>
        <source>Open File Error</source>
        <translation>%1 could not be opened: %2</translation>
    </message>
    <message>
        <source>Browser State Not Saved Error</source>
        <translation>The browser's selections could not be saved in %1: %2</translation>
    </message>
    <message>
        <source>Browser Kind RAW</source>
        <translation>RAW</translation>
    </message>
    <message>
        <source>Browser Kind JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Browser Kind Movie</source>
        <translation>Movie</translation>
    </message>
</context>
</TS>
