#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a program to its end with posix_spawn, its standard output and error collected together,
// while the caller's event loop keeps turning. QProcess starts its children with a clone that
// shares the parent's memory until the child's exec; the thread sanitizer cannot tell the child's
// steps from the parent's there, loses track of the parent's synchronisation and then reports races
// that are not there. The C library's spawn does nothing the sanitizer sees in the child.
class SpawnedProgram
{
public:
    struct Result
    {
        int exitCode = -1; // -1: did not start, was killed, or outlived the time allowed
        QByteArray output;
    };

    static Result run(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                      int timeoutMs);
};
