<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Movie recording failed while writing %1 (%2); what was recorded until then is kept in that file</source>
        <translation>Movie recording failed while writing %1 (%2); what was recorded until then is kept in that file</translation>
    </message>
    <message>
        <source>Movie recording ended: the camera went away</source>
        <translation>Movie recording ended: the camera went away</translation>
    </message>
    <message>
        <source>The microphone sends no sound</source>
        <translation>The microphone sends no sound</translation>
    </message>
    <message>
        <source>No sound from the microphone (%1): the movie is recorded without sound</source>
        <translation>No sound from the microphone (%1): the movie is recorded without sound</translation>
    </message>
    <message>
        <source>The movie %1 could not be named %2 (%3 %4: %5)</source>
        <translation>The movie %1 could not be named %2 (%3 %4: %5)</translation>
    </message>
</context>
</TS>
