/*
 * Encodes a 64 by 48 two-colour picture as JPEG in memory. It then walks the marker segments after
 * the start-of-image marker to the first SOF0 or SOF2 frame header and overwrites its declared
 * height and width. An empty array comes back when encoding fails or no frame header is found.
 */
#include "OversizedJpeg.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

QByteArray OversizedJpeg::make(QSize declared, bool progressive)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(40, 90, 160));
    painter.fillRect(QRect(0, 0, 32, 24), QColor(230, 200, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture))
        return {};
    // Walk the segments to the frame header (SOF0 or SOF2) and patch its height and width.
    qsizetype at = 2;
    // at + 9 < size keeps every byte read or patched for this segment in range; a byte other than
    // 0xFF ends the walk.
    while (at + 9 < bytes.size() && uchar(bytes[at]) == 0xFF) {
        const uchar marker = uchar(bytes[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            // Sizes are stored big-endian in 16 bits: a height of 3000 (0x0BB8) becomes bytes
            // 0x0B, 0xB8, and anything above 65535 loses its upper bits.
            bytes[at + 5] = char(declared.height() >> 8);
            bytes[at + 6] = char(declared.height() & 0xFF);
            bytes[at + 7] = char(declared.width() >> 8);
            bytes[at + 8] = char(declared.width() & 0xFF);
            return bytes;
        }
        // Skips the two marker bytes plus the segment length, which counts its own two length
        // bytes: a length of 16 at offset 2 moves at to 20.
        at += 2 + ((uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]));
    }
    return {};
}
