#pragma once

#include <QString>

// While a trap is set for a file, any mapping of that file made through mmap() first cuts the
// file to nothing, as another program saving over the file while it is mapped does: a reader
// that maps the file then faults (SIGBUS) on the first page it touches. Counts the mappings.
// One trap at a time; link the test with this library to have the process's mmap() go through it.
class FileMappingTrap
{
public:
    explicit FileMappingTrap(const QString &path);
    ~FileMappingTrap();
    FileMappingTrap(const FileMappingTrap &) = delete;
    FileMappingTrap &operator=(const FileMappingTrap &) = delete;

    bool isSet() const { return m_set; }
    int mappings() const;

private:
    bool m_set = false;
};
