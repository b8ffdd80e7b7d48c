<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Preferences General Title</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Preferences FilesAndFolders Title</source>
        <translation>Files and Folders</translation>
    </message>
    <message>
        <source>Preferences NightMode Title</source>
        <translation>Night Mode</translation>
    </message>
    <message>
        <source>Preferences MovieRecording Title</source>
        <translation>Movie Recording</translation>
    </message>
    <message>
        <source>General Preference Pane Tooltip</source>
        <translation>Library folder, appearance and updates</translation>
    </message>
    <message>
        <source>FileFolder Preference Pane Tooltip</source>
        <translation>How folders and pictures are named</translation>
    </message>
    <message>
        <source>NightMode Preference Pane Tooltip</source>
        <translation>Dimmed, reddened screens for work in the dark</translation>
    </message>
    <message>
        <source>MovieRecording Preference Pane Tooltip</source>
        <translation>How live view is recorded into movies</translation>
    </message>
    <message>
        <source>Library Root Folder Selection Dialog Title</source>
        <translation>Choose the Library Folder</translation>
    </message>
    <message>
        <source>Preferences library folder label</source>
        <translation>Library folder:</translation>
    </message>
    <message>
        <source>Preferences change library folder</source>
        <translation>Change…</translation>
    </message>
    <message>
        <source>Preferences reset library folder</source>
        <translation>Reset to Default</translation>
    </message>
    <message>
        <source>Preferences reveal library folder</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>Preferences appearance label</source>
        <translation>Appearance:</translation>
    </message>
    <message>
        <source>Appearance System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Appearance Dark neutral</source>
        <translation>Dark neutral</translation>
    </message>
    <message>
        <source>Preferences update feed label</source>
        <translation>Update feed:</translation>
    </message>
    <message>
        <source>Preferences update feed placeholder</source>
        <translation>Address of the update feed (none configured)</translation>
    </message>
    <message>
        <source>Preferences check for updates</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>Update check in progress</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>Update check no feed configured</source>
        <translation>No update feed is configured: enter the address of one above to check for updates.</translation>
    </message>
    <message>
        <source>Update check feed address invalid</source>
        <translation>The update feed address “%1” is not valid.</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>The update feed %1 could not be read: %2</translation>
    </message>
    <message>
        <source>Update check feed unreadable</source>
        <translation>The update feed does not name a version.</translation>
    </message>
    <message>
        <source>Update check up to date</source>
        <translation>Korvelle %1 is the newest version.</translation>
    </message>
    <message>
        <source>Update check newer version</source>
        <translation>Korvelle %1 is available: %2</translation>
    </message>
    <message>
        <source>Library folder not absolute error</source>
        <translation>“%1” cannot be the library folder: it is not a full folder path.</translation>
    </message>
    <message>
        <source>Library folder cannot be created error</source>
        <translation>The library folder “%1” cannot be created: %2. The library stays where it is.</translation>
    </message>
    <message>
        <source>Library folder is not a folder error</source>
        <translation>“%1” is a file, not a folder. The library stays where it is.</translation>
    </message>
    <message>
        <source>Library folder not writable error</source>
        <translation>Korvelle cannot write into the folder “%1”: %2. The library stays where it is.</translation>
    </message>
    <message>
        <source>Preferences folder name template</source>
        <translation>Folder name:</translation>
    </message>
    <message>
        <source>Preferences file name template</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Preferences token palette</source>
        <translation>Tokens:</translation>
    </message>
    <message>
        <source>Preferences token palette tooltip</source>
        <translation>Drag this token into a name above</translation>
    </message>
    <message>
        <source>Preferences token palette hint</source>
        <translation>Drag tokens into a name, or type text and press Return. Backspace removes the last token. A name holds at most one counter.</translation>
    </message>
    <message>
        <source>Preferences counter sequential</source>
        <translation>Number pictures sequentially</translation>
    </message>
    <message>
        <source>Preferences counter digits</source>
        <translation>Counter digits:</translation>
    </message>
    <message>
        <source>Preferences counter start value</source>
        <translation>Next counter value:</translation>
    </message>
    <message>
        <source>Preferences example</source>
        <translation>Example:</translation>
    </message>
    <message>
        <source>Preferences night mode on</source>
        <translation>Night mode on</translation>
    </message>
    <message>
        <source>Preferences night mode dimming</source>
        <translation>Dimming:</translation>
    </message>
    <message>
        <source>Preferences night mode redness</source>
        <translation>Redness:</translation>
    </message>
    <message>
        <source>Preferences night mode grayscale</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>Preferences movie frame size</source>
        <translation>Frame size:</translation>
    </message>
    <message>
        <source>Preferences movie codec</source>
        <translation>Codec:</translation>
    </message>
    <message>
        <source>Movie codec H.264</source>
        <translation>H.264</translation>
    </message>
    <message>
        <source>Movie codec Photo-JPEG</source>
        <translation>Photo-JPEG</translation>
    </message>
    <message>
        <source>Preferences movie mute audio</source>
        <translation>Record without sound</translation>
    </message>
</context>
</TS>
