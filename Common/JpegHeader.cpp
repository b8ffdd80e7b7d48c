#include "JpegHeader.h"

namespace {

bool isFrameHeader(unsigned char marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(unsigned char marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

} // namespace

JpegHeader JpegHeader::parse(const QByteArray &data)
{
    return parse(reinterpret_cast<const unsigned char *>(data.constData()), std::size_t(data.size()));
}

JpegHeader JpegHeader::parse(const unsigned char *data, std::size_t length)
{
    JpegHeader header;
    if (!data || length < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return header;
    bool progressive = false;
    std::size_t at = 2;
    while (at + 1 < length) {
        if (data[at] != 0xFF) {
            ++at;   // stray bytes before a marker: decoders skip them, and so does this
            continue;
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;   // markers without a segment
        if (marker == 0xD9 || at + 2 > length)
            break;
        const std::size_t segmentLength = (std::size_t(data[at]) << 8) | data[at + 1];
        if (segmentLength < 2 || at + segmentLength > length)
            break;
        const unsigned char *segment = data + at + 2;
        const std::size_t segmentSize = segmentLength - 2;
        if (isFrameHeader(marker) && header.m_components == 0 && segmentSize >= 6) {
            // Precision, height, width, number of components.
            header.m_size = QSize((segment[3] << 8) | segment[4], (segment[1] << 8) | segment[2]);
            header.m_components = segment[5];
            progressive = isProgressive(marker);
            header.m_multiScan = progressive;
        } else if (marker == 0xDA && segmentSize >= 1) {
            // The first scan: fewer components than the frame means one scan per component.
            if (header.m_components > 0)
                header.m_multiScan = progressive || segment[0] < header.m_components;
            break;
        }
        at += segmentLength;
    }
    return header.isValid() ? header : JpegHeader();
}
