#pragma once

#include <QString>
#include <QStringList>

// The options before the command's name that say which cameras stand behind the camera library:
//   korvelle-cli --port ptpip:127.0.0.1 settings
//   korvelle-cli --simulator capture
class CliBackend
{
public:
    // Takes the leading options out of `arguments`; false with *error for an option without its value.
    static bool takeOptions(QStringList *arguments, QString *error);
    // Starts the chosen backend (once; later calls do nothing).
    static void start();

private:
    static QString s_port;
    static bool s_forceSimulator;
};
