#pragma once

#include <QString>

// While a trap is set, writes to files below a folder fail as on a disk that has filled up or
// turned read-only: the first `allowedBytes` bytes written there after setting go through (the
// last of them as a short write), every later write fails with `error` (ENOSPC, EROFS, ...).
// Files elsewhere are not touched. One trap at a time; link the test with this library to have
// the process's write() go through it. Not under ThreadSanitizer (isSet() is false there).
class WriteFaultTrap
{
public:
    WriteFaultTrap(const QString &folder, qint64 allowedBytes, int error);
    ~WriteFaultTrap();
    WriteFaultTrap(const WriteFaultTrap &) = delete;
    WriteFaultTrap &operator=(const WriteFaultTrap &) = delete;

    bool isSet() const { return m_set; }
    // Writes refused so far.
    int refusals() const;

private:
    bool m_set = false;
};
