#pragma once

#include <QByteArray>
#include <QString>

// The record of every file the simulated cameras offer for transfer, so that tests and the
// loss campaign can tell by content whether a picture was kept. One line per file:
//   <camera file name> TAB <size in bytes> TAB <SHA-256, lower-case hex>
// appended to the file named by KORVELLE_SIMULATOR_LEDGER (nothing is written without it).
// Each line is one write on a file opened for appending, so it survives the process being
// killed and lines of several processes never interleave.
class SimulatorLedger
{
public:
    static QString filePath();
    static bool isEnabled() { return !filePath().isEmpty(); }
    static void append(const QString &cameraFileName, const QByteArray &bytes);
};
