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
        <source>Recovery Placed Message</source>
        <translation>%1, not yet stored when Korvelle last stopped, is now stored as %2.</translation>
    </message>
    <message>
        <source>Recovery Incomplete Message</source>
        <translation>%1 arrived incomplete before Korvelle last stopped; what arrived is kept as %2.</translation>
    </message>
    <message>
        <source>Recovery Incomplete On Card Message</source>
        <translation>%1 arrived incomplete before Korvelle last stopped; what arrived is kept as %2, and the whole picture is still on the camera's card.</translation>
    </message>
    <message>
        <source>Recovery Missing On Card Message</source>
        <translation>%1 did not arrive; it is still on the camera's card.</translation>
    </message>
    <message>
        <source>Recovery Missing Message</source>
        <translation>%1 did not arrive before Korvelle last stopped.</translation>
    </message>
    <message>
        <source>Recovery Kept Message</source>
        <translation>%1 could not be stored in the library (%2); it is kept in %3 and will be placed as soon as the library can take it.</translation>
    </message>
    <message>
        <source>Library Path Not Text Error</source>
        <translation>The library folder %1 has a name that is not valid text for this system, so pictures cannot be stored there under that name. Choose another folder.</translation>
    </message>
</context>
</TS>
