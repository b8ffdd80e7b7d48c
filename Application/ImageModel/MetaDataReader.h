#pragma once

#include <QString>
#include <QVariant>
#include <exiv2/exiv2.hpp>

// The metadata of one picture file as exiv2 reads it (EXIF, TIFF, Canon maker note, IPTC,
// XMP and the colour profile), with typed look-ups that answer an invalid QVariant for a tag
// the file does not carry. Reading never throws; a file exiv2 cannot read is not open.
class MetaDataReader
{
public:
    explicit MetaDataReader(const QString &path);

    bool isOpen() const { return m_open; }

    QVariant text(const char *exifKey) const;
    QVariant integer(const char *exifKey) const;   // the first element of a list
    QVariant number(const char *exifKey) const;    // rationals as floating point

    // The star rating: XMP's xmp:Rating (what the rating write sets), else the EXIF rating tag.
    QVariant rating() const;
    // The flash exposure compensation in stops, from the Canon maker note.
    QVariant flashCompensation() const;
    // The colour profile's name: the embedded ICC profile's description, else the EXIF colour space's.
    QVariant profileName() const;

    // Makes exiv2's XMP support ready; call once on the main thread before readers run on workers.
    static void initialize();

private:
    const Exiv2::Exifdatum *find(const char *exifKey) const;

    bool m_open = false;
    Exiv2::ExifData m_exif;
    Exiv2::XmpData m_xmp;
    QByteArray m_iccProfile;
};
