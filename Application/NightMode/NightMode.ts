<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Night mode unavailable on Wayland</source>
        <translation>Night mode cannot dim the screens in a Wayland session: the compositor does not let programs change the displays&apos; colour tables.</translation>
    </message>
    <message>
        <source>Night mode unavailable without X display</source>
        <translation>Night mode cannot dim the screens: there is no X display (DISPLAY is not set).</translation>
    </message>
    <message>
        <source>Night mode unavailable X display unreachable</source>
        <translation>Night mode cannot dim the screens: the X display %1 cannot be opened.</translation>
    </message>
    <message>
        <source>Night mode unavailable without RandR</source>
        <translation>Night mode cannot dim the screens: the X server has no RandR 1.2 colour tables.</translation>
    </message>
    <message>
        <source>Night mode unavailable without colour tables</source>
        <translation>Night mode cannot dim the screens: no display of this X server has a colour table.</translation>
    </message>
    <message>
        <source>Night mode tables not saved</source>
        <translation>Night mode stays off: the screens&apos; colour tables cannot be saved to %1 (%2), and without that copy they could not be brought back after a crash.</translation>
    </message>
    <message>
        <source>Night mode display refused</source>
        <translation>A display refused night mode&apos;s colour table; the other displays are dimmed.</translation>
    </message>
    <message>
        <source>Night mode restore failed</source>
        <translation>The screens&apos; colour tables could not all be put back; they stay saved in %1 for &quot;korvelle-cli night-mode --restore&quot;.</translation>
    </message>
</context>
</TS>
