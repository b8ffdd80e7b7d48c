<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Next image path tooltip</source>
        <translation>The folder and file name the next picture will get</translation>
    </message>
    <message>
        <source>Folder menu show in file manager</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>Folder menu move to trash</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Folder menu rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Folder menu customize naming</source>
        <translation>Customize Folder and File Names…</translation>
    </message>
    <message>
        <source>Library view state not saved</source>
        <translation>The library's expanded and selected folders could not be kept in %1: %2.</translation>
    </message>
    <message>
        <source>Folder reveal failed</source>
        <translation>%1 could not be shown: no file manager answered.</translation>
    </message>
    <message>
        <source>Folder trash failed</source>
        <translation>The folder “%1” could not be moved to the trash: %2.</translation>
    </message>
    <message>
        <source>Folder name empty</source>
        <translation>A folder needs a name.</translation>
    </message>
    <message>
        <source>Folder name dot</source>
        <translation>“%1” cannot name a folder: it stands for the folder itself or the one above it.</translation>
    </message>
    <message>
        <source>Folder name separator</source>
        <translation>A folder name cannot contain “/”: the folder would move elsewhere.</translation>
    </message>
    <message>
        <source>Folder name hidden</source>
        <translation>A folder name cannot start with “.”: the folder would be hidden from the library.</translation>
    </message>
    <message>
        <source>Folder name replacement character</source>
        <translation>A folder name cannot contain “�”: it stands for a name that could not be read, and Korvelle does not act on such folders.</translation>
    </message>
    <message>
        <source>Folder name too long</source>
        <translation>This folder name is too long for the disk.</translation>
    </message>
    <message>
        <source>Folder already exists</source>
        <translation>A folder named “%1” already exists.</translation>
    </message>
    <message>
        <source>Folder rename failed</source>
        <translation>The folder “%1” could not be renamed to “%2”: %3.</translation>
    </message>
</context>
</TS>
