#pragma once

#include <QString>

// Folders of the running user: the application's support folder (XDG data location +
// "Korvelle"), the state folder and the desktop. Each is created on first use where it
// makes sense; an empty string means the folder cannot be determined.
class AppPaths
{
public:
    static QString applicationSupportDirectory();
    static QString stateDirectory();
    static QString desktopDirectory();
};
