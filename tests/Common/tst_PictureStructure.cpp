#include "PictureStructure.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray jpegOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 11, (x ^ y) * 5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// A JPEG whose EXIF segment carries a thumbnail, as a camera writes it: the thumbnail's own
// end marker lies well before the picture's.
QByteArray jpegWithThumbnail()
{
    const QByteArray thumbnail = jpegOf({16, 12});
    const QByteArray payload = QByteArray("Exif\0\0", 6) + thumbnail;
    QByteArray segment("\xFF\xE1");
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    const QByteArray picture = jpegOf({96, 64});
    return picture.left(2) + segment + picture.mid(2);
}

// A TIFF with one IFD and one strip of `stripLength` bytes at its end; `declared` is the strip
// length the IFD states, `nextIfd` the offset of a further IFD (0: none).
QByteArray tiff(bool bigEndian, bool cr2, quint32 stripLength, quint32 declared, quint32 nextIfd = 0)
{
    QByteArray bytes(bigEndian ? "MM\0*" : "II*\0", 4);
    const auto put16 = [&](quint16 value) {
        char b[2];
        bigEndian ? qToBigEndian(value, b) : qToLittleEndian(value, b);
        bytes.append(b, 2);
    };
    const auto put32 = [&](quint32 value) {
        char b[4];
        bigEndian ? qToBigEndian(value, b) : qToLittleEndian(value, b);
        bytes.append(b, 4);
    };
    const quint32 ifd = 16;
    put32(ifd);
    bytes.append(cr2 ? QByteArray("CR\x02\0\0\0\0\0", 8) : QByteArray(8, '\0'));
    const quint16 entries = 4;
    const quint32 strip = ifd + 2 + entries * 12 + 4 + 6;   // the make's text lies between
    put16(entries);
    put16(256), put16(3), put32(1), put16(8), put16(0);                  // width
    put16(271), put16(2), put32(6), put32(ifd + 2 + entries * 12 + 4);   // make, outside the entry
    put16(273), put16(4), put32(1), put32(strip);                        // strip offsets
    put16(279), put16(4), put32(1), put32(declared);                     // strip byte counts
    put32(nextIfd);
    bytes.append("Canon", 6);
    bytes.append(QByteArray(int(stripLength), 'r'));
    return bytes;
}

QByteArray box(const char *type, const QByteArray &payload)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(8 + payload.size()), bytes.data());
    return bytes + QByteArray(type, 4) + payload;
}

} // namespace

// Whether a file left by a transfer that nothing recorded is a whole picture, from its structure.
class PictureStructureTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeOnlyWhenEveryPartIsInside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        const QByteArray jpeg = jpegWithThumbnail();
        const qsizetype thumbnailEnd = jpeg.indexOf("\xFF\xD9") + 2;
        QTest::newRow("JPEG") << jpeg << true;
        QTest::newRow("JPEG with bytes after its end") << jpeg + QByteArray(100, '\0') << true;
        QTest::newRow("JPEG cut in its scan data") << jpeg.left(jpeg.size() * 2 / 3) << false;
        QTest::newRow("JPEG cut before its last two bytes") << jpeg.chopped(2) << false;
        // Ends with an end marker, the thumbnail's.
        QTest::newRow("JPEG cut after its thumbnail") << jpeg.left(thumbnailEnd) << false;
        QTest::newRow("JPEG cut in its EXIF segment") << jpeg.left(40) << false;

        QTest::newRow("TIFF") << tiff(false, false, 500, 500) << true;
        QTest::newRow("big-endian TIFF") << tiff(true, false, 500, 500) << true;
        QTest::newRow("CR2") << tiff(false, true, 500, 500) << true;
        QTest::newRow("CR2 cut in its strip") << tiff(false, true, 500, 500).chopped(1) << false;
        QTest::newRow("CR2 cut in its IFD") << tiff(false, true, 500, 500).left(30) << false;
        QTest::newRow("CR2 whose strip runs past the end") << tiff(false, true, 500, 501) << false;
        QTest::newRow("CR2 whose next IFD lies past the end") << tiff(false, true, 500, 500, 4096) << false;

        const QByteArray movie = box("ftyp", "crx \0\0\0\x01") + box("moov", QByteArray(40, 'm')) + box("mdat", QByteArray(300, 'd'));
        QTest::newRow("CR3") << movie << true;
        QTest::newRow("CR3 cut in its data") << movie.chopped(10) << false;
        QTest::newRow("CR3 cut in a box header") << movie.left(movie.size() - 304) << false;

        QTest::newRow("no picture") << QByteArray("a text file, not a picture") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void wholeOnlyWhenEveryPartIsInside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QCOMPARE(PictureStructure::isWhole(bytes), whole);
    }
};

QTEST_GUILESS_MAIN(PictureStructureTest)
#include "tst_PictureStructure.moc"
