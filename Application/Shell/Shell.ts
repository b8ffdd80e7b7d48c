<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Connected to Title Part</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Not Connected Title Part</source>
        <translation>No camera connected</translation>
    </message>
    <message>
        <source>Window title format</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>Korvelle: Bulb capture in progress</source>
        <translation>Korvelle: Bulb capture in progress</translation>
    </message>
    <message>
        <source>Korvelle: Interval shooting in progress</source>
        <translation>Korvelle: Interval shooting in progress</translation>
    </message>
    <message>
        <source>Korvelle: Exposure bracketing shooting in progress</source>
        <translation>Korvelle: Exposure bracketing shooting in progress</translation>
    </message>
    <message>
        <source>Korvelle: Focus bracketing shooting in progress</source>
        <translation>Korvelle: Focus bracketing shooting in progress</translation>
    </message>
    <message>
        <source>Application menu</source>
        <translation>&amp;Korvelle</translation>
    </message>
    <message>
        <source>Preferences menu item</source>
        <translation>&amp;Preferences…</translation>
    </message>
    <message>
        <source>Quit menu item</source>
        <translation>&amp;Quit Korvelle</translation>
    </message>
    <message>
        <source>Camera menu</source>
        <translation>&amp;Camera</translation>
    </message>
    <message>
        <source>Capture menu item</source>
        <translation>&amp;Capture</translation>
    </message>
    <message>
        <source>Toggle live view menu item</source>
        <translation>Start or Stop &amp;Live View</translation>
    </message>
    <message>
        <source>View menu</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Zoom to fit menu item</source>
        <translation>Zoom to &amp;Fit</translation>
    </message>
    <message>
        <source>Actual size menu item</source>
        <translation>&amp;Actual Size</translation>
    </message>
    <message>
        <source>Zoom in menu item</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>Zoom out menu item</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>Rotate left menu item</source>
        <translation>Rotate &amp;Left</translation>
    </message>
    <message>
        <source>Rotate right menu item</source>
        <translation>Rotate &amp;Right</translation>
    </message>
    <message>
        <source>Help menu</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Visit website menu item</source>
        <translation>Korvelle &amp;Website</translation>
    </message>
    <message>
        <source>About menu item</source>
        <translation>&amp;About Korvelle</translation>
    </message>
    <message>
        <source>About text</source>
        <translation>Tethered shooting for Canon EOS cameras.</translation>
    </message>
    <message>
        <source>Panels toolbar</source>
        <translation>Panels</translation>
    </message>
    <message>
        <source>Left panel toggle</source>
        <translation>Left Panel</translation>
    </message>
    <message>
        <source>Browser toggle</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Right panel toggle</source>
        <translation>Right Panel</translation>
    </message>
    <message>
        <source>Left panel placeholder</source>
        <translation>Library, camera settings and shooting tasks</translation>
    </message>
    <message>
        <source>Preview placeholder</source>
        <translation>Connect a camera and take a picture</translation>
    </message>
    <message>
        <source>Browser placeholder</source>
        <translation>Pictures of the selected folder</translation>
    </message>
    <message>
        <source>Right panel placeholder</source>
        <translation>Metadata and histogram</translation>
    </message>
    <message>
        <source>Error details format</source>
        <translation>Domain %1, code %2</translation>
    </message>
    <message>
        <source>Feedback question</source>
        <translation>Would you like to tell us how Korvelle works for you?</translation>
    </message>
    <message>
        <source>Feedback question details</source>
        <translation>Your feedback opens in your web browser.</translation>
    </message>
    <message>
        <source>Feedback yes button</source>
        <translation>Give Feedback</translation>
    </message>
    <message>
        <source>Feedback no button</source>
        <translation>Not Now</translation>
    </message>
    <message>
        <source>Feedback url</source>
        <translation>https://korvelle.example.org/feedback</translation>
    </message>
    <message>
        <source>Home url</source>
        <translation>https://korvelle.example.org/</translation>
    </message>
    <message>
        <source>Library tab</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>Camera tab</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Tasks tab</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>Library tab placeholder</source>
        <translation>The library will list the folders of your pictures here, newest shots first, with their thumbnails below the preview.</translation>
    </message>
    <message>
        <source>Tasks tab placeholder</source>
        <translation>Interval shooting, focus bracketing and exposure bracketing will be set up and started here.</translation>
    </message>
    <message>
        <source>Simulated Camera menu</source>
        <translation>Simulated Camera</translation>
    </message>
    <message>
        <source>Mode Dial menu</source>
        <translation>Turn Mode Dial</translation>
    </message>
    <message>
        <source>Show log file menu item</source>
        <translation>Show Log</translation>
    </message>
    <message>
        <source>Log not opened status</source>
        <translation>No program opens %1; it is shown in the log window.</translation>
    </message>
    <message>
        <source>No log file status</source>
        <translation>There is no log file for this run.</translation>
    </message>
    <message>
        <source>Capture needs a camera status</source>
        <translation>No camera: connect a Canon EOS camera by USB and switch it on to take pictures.</translation>
    </message>
    <message>
        <source>Capture needs the camera at a port status</source>
        <translation>No camera answers at %1: switch the camera on and check its connection to take pictures.</translation>
    </message>
    <message>
        <source>Camera error status format</source>
        <translation>Camera: %1</translation>
    </message>
    <message>
        <source>Picture tab</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Focus points settings menu item</source>
        <translation>Focus Points Settings…</translation>
    </message>
    <message>
        <source>Clipping maps settings menu item</source>
        <translation>Clipping Maps Settings…</translation>
    </message>
    <message>
        <source>Grid settings menu item</source>
        <translation>Grid Settings…</translation>
    </message>
    <message>
        <source>Live view tab</source>
        <translation>Live View</translation>
    </message>
    <message>
        <source>Focus large step closer menu item</source>
        <translation>Focus: Large Step Closer</translation>
    </message>
    <message>
        <source>Focus medium step closer menu item</source>
        <translation>Focus: Medium Step Closer</translation>
    </message>
    <message>
        <source>Focus small step closer menu item</source>
        <translation>Focus: Small Step Closer</translation>
    </message>
    <message>
        <source>Focus small step further menu item</source>
        <translation>Focus: Small Step Further</translation>
    </message>
    <message>
        <source>Focus medium step further menu item</source>
        <translation>Focus: Medium Step Further</translation>
    </message>
    <message>
        <source>Focus large step further menu item</source>
        <translation>Focus: Large Step Further</translation>
    </message>
    <message>
        <source>Waiting For Pictures Status</source>
        <translation>Waiting for pictures before quitting: %1 still to store…</translation>
    </message>
    <message>
        <source>Waiting For Ratings Status</source>
        <translation>Waiting for star ratings before quitting: %1 still to write…</translation>
    </message>
    <message>
        <source>Kept Picture Placed Status</source>
        <translation>A picture kept while the library could not take it is now stored as %1.</translation>
    </message>
    <message>
        <source>Quit Ending Bulb Exposure Status</source>
        <translation>Ending the bulb exposure before quitting, so that its picture is kept…</translation>
    </message>
    <message>
        <source>Quit Dropped Shots Status</source>
        <translation>Shutter presses not fired because Korvelle is quitting: %1.</translation>
    </message>
    <message>
        <source>Connect camera instruction</source>
        <translation>Connect a camera</translation>
    </message>
    <message>
        <source>Connect camera instruction details</source>
        <translation>Plug in a Canon EOS camera by USB (or reach it over the network) and switch it on.</translation>
    </message>
    <message>
        <source>Take picture instruction</source>
        <translation>Take a picture</translation>
    </message>
    <message>
        <source>Take picture instruction details</source>
        <translation>Press the shutter button, or choose Camera ▸ Capture (Ctrl+K). Korvelle stores the picture in the library and shows it here.</translation>
    </message>
    <message>
        <source>Total status Label</source>
        <translation>Total: </translation>
    </message>
    <message>
        <source>Images status format</source>
        <translation>%1 pictures</translation>
    </message>
    <message>
        <source>Image status format</source>
        <translation>%1 picture</translation>
    </message>
    <message>
        <source>And status</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Movies status format</source>
        <translation>%1 movies</translation>
    </message>
    <message>
        <source>Movie status format</source>
        <translation>%1 movie</translation>
    </message>
    <message>
        <source>No images status</source>
        <translation>no pictures</translation>
    </message>
    <message>
        <source>Selected status Label</source>
        <translation>Selected: </translation>
    </message>
    <message>
        <source>Aux window toggle</source>
        <translation>Second Screen</translation>
    </message>
    <message>
        <source>Night mode toggle</source>
        <translation>Night Mode</translation>
    </message>
    <message>
        <source>Night mode toggle tooltip</source>
        <translation>Dim and redden every screen for work in the dark</translation>
    </message>
    <message>
        <source>Aux window toggle tooltip</source>
        <translation>Show or hide the second window with its own preview and live view</translation>
    </message>
    <message>
        <source>Left panel toggle tooltip</source>
        <translation>Show or hide the library, camera and tasks panel</translation>
    </message>
    <message>
        <source>Browser toggle tooltip</source>
        <translation>Show or hide the picture browser</translation>
    </message>
    <message>
        <source>Right panel toggle tooltip</source>
        <translation>Show or hide the metadata and histogram panel</translation>
    </message>
    <message>
        <source>Aux window name</source>
        <translation>Korvelle Second Screen</translation>
    </message>
    <message>
        <source>Full screen menu item</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Quit during interval run question</source>
        <translation>An interval run is in progress. Quit Korvelle and stop it?</translation>
    </message>
    <message>
        <source>Quit during interval run details</source>
        <translation>The shots taken so far are kept. No more shots are taken until Korvelle is started again; it then offers to resume the run.</translation>
    </message>
    <message>
        <source>Quit during bracketing question</source>
        <translation>A bracketing series is in progress. Quit Korvelle and stop it?</translation>
    </message>
    <message>
        <source>Quit during bracketing details</source>
        <translation>The pictures taken so far are kept and the camera's exposure or focus mode is put back. The series is not resumed.</translation>
    </message>
    <message>
        <source>Quit during bracketing quit button</source>
        <translation>Quit and Stop the Series</translation>
    </message>
    <message>
        <source>Quit during movie recording quit button</source>
        <translation>Quit and Stop Recording</translation>
    </message>
    <message>
        <source>Quit during movie recording stay button</source>
        <translation>Keep Recording</translation>
    </message>
    <message>
        <source>Quit during movie recording question</source>
        <translation>A movie is being recorded. Quit Korvelle and stop recording?</translation>
    </message>
    <message>
        <source>Quit during movie recording details</source>
        <translation>The movie recorded so far is finished and kept in the library.</translation>
    </message>
    <message>
        <source>Quit during interval run quit button</source>
        <translation>Quit and Stop the Run</translation>
    </message>
    <message>
        <source>Quit during interval run stay button</source>
        <translation>Keep Shooting</translation>
    </message>
    <message>
        <source>Resume interval run question</source>
        <translation>An interval run did not finish when Korvelle last ended.</translation>
    </message>
    <message>
        <source>Resume interval run details</source>
        <translation>%1

Resume it? Shots whose time passed while Korvelle was not running are counted as missed.</translation>
    </message>
    <message>
        <source>Resume interval run resume button</source>
        <translation>Resume the Run</translation>
    </message>
    <message>
        <source>Resume interval run forget button</source>
        <translation>Forget It</translation>
    </message>
    <message>
        <source>Unfinished interval run status</source>
        <translation>An interval run did not finish last time: it will be offered for resuming when the camera connects.</translation>
    </message>
    <message>
        <source>Unreadable interval run status</source>
        <translation>The record of an interval run that did not finish last time cannot be read, so the run cannot be resumed; the record is kept as %1.</translation>
    </message>
    <message>
        <source>Unfinished interval run not resumed status</source>
        <translation>The unfinished interval run could not be resumed with the camera's present shooting mode; it is offered again when the camera reconnects.</translation>
    </message>
    <message>
        <source>Capture off during interval run status</source>
        <translation>Capture is off while an interval run is in progress.</translation>
    </message>
</context>
</TS>
