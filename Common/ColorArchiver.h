#pragma once

#include <QByteArray>
#include <QColor>

// Colours kept in the preferences are archived as bytes:
//   quint32 magic 0x4B434C52 ("KCLR"), quint16 version 1,
//   then red, green, blue and alpha as IEEE doubles in 0..1 (calibrated RGB),
// all big-endian (QDataStream, Qt_6_4 format). Any other bytes are rejected.
class ColorArchiver
{
public:
    static QByteArray archivedDataWithColor(const QColor &color);
    // The colour held in `data`; an invalid QColor (and *ok false) for bytes that are not an archive.
    static QColor colorWithArchivedData(const QByteArray &data, bool *ok = nullptr);
};
