#pragma once

#include <QByteArray>
#include <QSize>
#include <cstddef>

// What a JPEG's markers say about the picture before a pixel is decoded: the size its frame
// header declares, its number of components, and whether it comes in several scans
// (progressive, or one scan per component), in which case a decoder holds the coefficients of
// the whole picture whatever the scale it decodes at. Reads up to the first scan and no
// further; nothing in the data is trusted beyond the bytes given.
class JpegHeader
{
public:
    static JpegHeader parse(const unsigned char *data, std::size_t length);
    static JpegHeader parse(const QByteArray &data);

    // A frame header with a non-empty size was found.
    bool isValid() const { return !m_size.isEmpty() && m_components > 0; }
    QSize size() const { return m_size; }
    int components() const { return m_components; }
    bool isMultiScan() const { return m_multiScan; }

private:
    QSize m_size;
    int m_components = 0;
    bool m_multiScan = false;
};
