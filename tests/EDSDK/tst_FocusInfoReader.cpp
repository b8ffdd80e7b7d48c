/*
 * Tests FocusInfoReader::read, which fills an EdsFocusInfo from a file path or from bytes.
 * Pictures come from the simulator's JPEG and CR2 writers, or are built here with exiv2 by writing
 * Canon maker-note data into a small encoded JPEG. That lets the layouts of other bodies be
 * written as plain arrays of 16-bit words. Failures must give a specific error and a zeroed
 * record, and damaged input must not crash. FIFOs, a mapping trap and a movie header check that
 * the reader does not block, map the file, or pass movies to exiv2.
 */
#include "DetachedWork.h"
#include "FifoFixture.h"
#include "FileMappingTrap.h"
#include "Simulator/Imaging/CanonAfInfo.h"
#include "Simulator/Imaging/Cr2PictureWriter.h"
#include "Simulator/Imaging/FocusInfoReader.h"
#include "Simulator/Imaging/JpegEncoder.h"
#include "Simulator/Imaging/JpegPictureWriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <exiv2/exiv2.hpp>

// Reading the focus record of picture files: the simulator's own, maker notes laid out as other
// Canon bodies write them, and files that have no AF information or are no pictures at all.
class FocusInfoReaderTest : public QObject
{
    Q_OBJECT

    static ShotSettings smallShot()
    {
        // 360 x 240 is the picture size the checks below expect back in imageRect.
        ShotSettings s;
        s.pictureWidth = 360;
        s.pictureHeight = 240;
        return s;
    }

    // A plain JPEG carrying `exif`, as another program or camera would write it.
    static QByteArray jpegWithExif(const Exiv2::ExifData &exif)
    {
        // The pixels do not matter; only the EXIF block written into the encoded file is read.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::gray);
        JpegEncoder encoder;
        const QByteArray jpeg = encoder.encode(image);
        auto file = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
        file->setExifData(exif);
        // writeMetadata rewrites the in-memory file, so the reader is rewound to 0 and the whole
        // new content is read back.
        file->writeMetadata();
        Exiv2::BasicIo &io = file->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf data = io.read(long(io.size()));
        return QByteArray(reinterpret_cast<const char *>(data.pData_), qsizetype(data.size_));
    }

    // Writes the make and model as a Canon body does, plus the pixel dimensions unless pixelWidth
    // is 0 or less. The AF array goes in as unsigned shorts under the given tag of the Canon
    // maker-note group.
    static Exiv2::ExifData canonExif(uint16_t tag, const std::vector<uint16_t> &afInfo, int pixelWidth, int pixelHeight)
    {
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.Model"] = "Canon EOS 7D";
        if (pixelWidth > 0) {
            exif["Exif.Photo.PixelXDimension"] = uint32_t(pixelWidth);
            exif["Exif.Photo.PixelYDimension"] = uint32_t(pixelHeight);
        }
        Exiv2::UShortValue value;
        value.value_.assign(afInfo.begin(), afInfo.end());
        exif.add(Exiv2::ExifKey(tag, "Canon"), &value);
        return exif;
    }

private slots:
    // Each of the four cases runs for a JPEG and a CR2. selected -1 means every point is selected.
    // afMode 3 is treated as manual: no point counts as selected or sharp, whatever the other
    // columns say. executeMode is the value the reader must report.
    void simulatorPicture_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("inFocus");
        QTest::addColumn<int>("afMode");
        QTest::addColumn<quint32>("executeMode");
        for (const QString &name : {QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0001.CR2")}) {
            const QByteArray tag = name.right(3).toLatin1();
            QTest::addRow("%s: single point, centre sharp", tag.constData()) << name << 0 << 0 << 0 << 2u;
            QTest::addRow("%s: single point right of centre", tag.constData()) << name << 2 << 2 << 0 << 2u;
            QTest::addRow("%s: automatic selection, corner sharp", tag.constData()) << name << -1 << 8 << 1 << 4u;
            QTest::addRow("%s: manual focus, nothing selected or sharp", tag.constData()) << name << 4 << 4 << 3 << 0u;
        }
    }
    void simulatorPicture()
    {
        QFETCH(QString, fileName);
        QFETCH(int, selected);
        QFETCH(int, inFocus);
        QFETCH(int, afMode);
        QFETCH(quint32, executeMode);
        ShotSettings shot = smallShot();
        shot.selectedAfPoint = selected;
        shot.inFocusAfPoint = inFocus;
        shot.afMode = afMode;
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file extension picks the writer, so the same settings go through both formats.
        file.write(fileName.endsWith(QLatin1String("CR2")) ? Cr2PictureWriter::write(shot) : JpegPictureWriter::write(shot));
        file.close();

        EdsFocusInfo info;
        QCOMPARE(FocusInfoReader::read(path, &info), EDS_ERR_OK);
        QCOMPARE(info.imageRect.point.x, 0);
        QCOMPARE(info.imageRect.size.width, 360);
        QCOMPARE(info.imageRect.size.height, 240);
        QCOMPARE(info.pointNumber, 9u);
        QCOMPARE(info.executeMode, executeMode);
        const bool manual = afMode == 3;
        for (int i = 0; i < 9; ++i) {
            const EdsFocusPoint &p = info.focusPoint[i];
            QCOMPARE(p.valid, 1u);
            // With selected 2 only point 2 is selected, with -1 all nine are, and with manual
            // focus none is.
            QCOMPARE(p.selected, (!manual && (selected < 0 || selected == i)) ? 1u : 0u);
            QCOMPARE(p.justFocus, (!manual && inFocus == i) ? 1u : 0u);
            QVERIFY(QRect(0, 0, 360, 240).contains(QRect(p.rect.point.x, p.rect.point.y, p.rect.size.width, p.rect.size.height)));
        }
        // Point 0 sits in the middle, point 1 above it (Canon counts y upwards), point 2 to the right.
        const auto centre = [&](int i) {
            const EdsRect &r = info.focusPoint[i].rect;
            return QPointF(r.point.x + r.size.width / 2.0, r.point.y + r.size.height / 2.0);
        };
        // The centre of point 0 must lie within one pixel of the picture centre at 180, 120.
        QVERIFY(qAbs(centre(0).x() - 180) <= 1 && qAbs(centre(0).y() - 120) <= 1);
        QVERIFY(centre(1).y() < centre(0).y() - 10);
        QVERIFY(centre(2).x() > centre(0).x() + 10);
        // Only nine entries are filled; the tenth stays invalid.
        QCOMPARE(info.focusPoint[9].valid, 0u);
    }

    // Layouts of other bodies: positions in an AF frame smaller than the picture, 19 points with
    // a mask word of their own beyond the 16th, fewer valid points than points, and tag 0x003C.
    void otherCanonLayouts()
    {
        // Points lie on a grid five columns wide, 300 apart in x and 250 in y, centred on zero.
        // Points 15 to 18 are selected and 17 is sharp, so bits past the first sixteen must be
        // read. Setting 18 valid points leaves point 18 invalid.
        CanonAfInfo af;
        af.areaMode = 4;
        af.canonImageWidth = af.afImageWidth = 2592;
        af.canonImageHeight = af.afImageHeight = 1728;
        for (int i = 0; i < 19; ++i) {
            CanonAfInfo::Point p;
            p.width = 80;
            p.height = 100;
            p.x = (i % 5 - 2) * 300;
            p.y = (i / 5 - 2) * 250;
            p.selected = i >= 15;
            p.inFocus = i == 17;
            af.points.append(p);
        }
        af.validPoints = 18;
        for (uint16_t tag : {uint16_t(0x0026), uint16_t(0x003C)}) {
            EdsFocusInfo info;
            // The 5184 x 3456 picture is twice the AF frame, so positions and sizes double.
            const QByteArray file = jpegWithExif(canonExif(tag, af.encode(), 5184, 3456));
            QCOMPARE(FocusInfoReader::read(file, &info), EDS_ERR_OK);
            QCOMPARE(info.imageRect.size.width, 5184);
            QCOMPARE(info.imageRect.size.height, 3456);
            QCOMPARE(info.pointNumber, 19u);
            QCOMPARE(info.executeMode, 4u);
            // Point 0: x -600, y -500 in the 2592 x 1728 frame, doubled into the picture; below centre.
            const EdsRect &r = info.focusPoint[0].rect;
            QCOMPARE(r.size.width, 160);
            QCOMPARE(r.size.height, 200);
            // x is the picture centre 2592, minus 2 x 600, minus half the doubled width, 80. For y
            // the offset is added rather than subtracted, because y counts upwards.
            QCOMPARE(r.point.x, 2592 - 1200 - 80);
            QCOMPARE(r.point.y, 1728 + 1000 - 100);
            QCOMPARE(info.focusPoint[17].justFocus, 1u);
            QCOMPARE(info.focusPoint[16].selected, 1u);
            QCOMPARE(info.focusPoint[14].selected, 0u);
            QCOMPARE(info.focusPoint[17].valid, 1u);
            QCOMPARE(info.focusPoint[18].valid, 0u);
        }
    }

    // The older record (tag 0x0012 of the EOS 20D and its time), written as exiv2 presents it:
    // one "CanonPi" entry per array position.
    void olderCanonRecord()
    {
        // Nine points in a 3504 x 2336 frame, one 151 x 151 area each; the picture is half that size.
        const std::vector<uint16_t> xs{0, 0, 464, 0, uint16_t(-464), uint16_t(-1000), 1000, 1000, uint16_t(-1000)};
        // Negative offsets are stored as their 16-bit two's complement, as uint16_t(-464) shows.
        const std::vector<uint16_t> ys{0, 402, 0, uint16_t(-402), 0, 300, 300, uint16_t(-300), uint16_t(-300)};
        // The checks below tie the first two words to nine points with eight valid. Then come the
        // frame size twice and the 151 x 151 area, followed by all x positions and then all y
        // positions.
        std::vector<uint16_t> record{9, 8, 3504, 2336, 3504, 2336, 151, 151};
        record.insert(record.end(), xs.begin(), xs.end());
        record.insert(record.end(), ys.begin(), ys.end());
        record.push_back(1u << 1); // point 1 in focus
        record.push_back(0); // the primary point, which the older bodies add
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Canon";
        exif["Exif.Image.Model"] = "Canon EOS 20D";
        exif["Exif.Photo.PixelXDimension"] = uint32_t(1752);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(1168);
        // Each word becomes its own one-value entry, keyed by its position in the record.
        for (size_t i = 0; i < record.size(); ++i) {
            Exiv2::UShortValue value;
            value.value_.push_back(record[i]);
            exif.add(Exiv2::ExifKey(uint16_t(i), "CanonPi"), &value);
        }

        EdsFocusInfo info;
        QCOMPARE(FocusInfoReader::read(jpegWithExif(exif), &info), EDS_ERR_OK);
        QCOMPARE(info.imageRect.size.width, 1752);
        QCOMPARE(info.imageRect.size.height, 1168);
        QCOMPARE(info.pointNumber, 9u);
        const auto rect = [&](int i) {
            const EdsRect &r = info.focusPoint[i].rect;
            return QRect(r.point.x, r.point.y, r.size.width, r.size.height);
        };
        // The 1752 x 1168 picture is half the frame. Its centre is 876, 584, and the 151-wide area
        // becomes 76 wide, 38 on each side of the centre.
        QCOMPARE(rect(0), QRect(876 - 38, 584 - 38, 76, 76)); // centre, halved into the picture
        // QRect::center() of a 76-wide rectangle lands one pixel before the true middle: top 345,
        // bottom 420, centre 382 = 584 - 201 - 1, where 201 is half of 402.
        QCOMPARE(rect(1).center().y(), 584 - 201 - 1);        // above the centre: y counts upwards
        QCOMPARE(rect(2).center().x(), 876 + 232 - 1);        // right of it
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(info.focusPoint[i].justFocus, i == 1 ? 1u : 0u);
            QCOMPARE(info.focusPoint[i].valid, i < 8 ? 1u : 0u);
            QCOMPARE(info.focusPoint[i].selected, 0u);
        }
    }

    // Two valid files without maker-note AF data, and a cut-short AF array, give
    // MISSING_SUBCOMPONENT. Bytes that are no picture, including an empty array, give
    // FILE_FORMAT_UNRECOGNIZED.
    void filesWithoutAfInformation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("expected");
        JpegEncoder encoder;
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QByteArray plain = encoder.encode(image);
        QTest::newRow("JPEG without EXIF") << plain << quint32(EDS_ERR_MISSING_SUBCOMPONENT);

        Exiv2::ExifData noMakerNote;
        noMakerNote["Exif.Image.Make"] = "Canon";
        noMakerNote["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
        QTest::newRow("Canon EXIF without maker note") << jpegWithExif(noMakerNote) << quint32(EDS_ERR_MISSING_SUBCOMPONENT);

        // The 0, 0 size leaves the pixel dimensions out of the EXIF.
        QTest::newRow("AF array cut short")
            << jpegWithExif(canonExif(0x0026, {40, 2, 9, 9, 100, 100, 100, 100, 10, 10}, 0, 0))
            << quint32(EDS_ERR_MISSING_SUBCOMPONENT);

        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) & 0xFF);
        QTest::newRow("garbage bytes") << garbage << quint32(EDS_ERR_FILE_FORMAT_UNRECOGNIZED);
        QTest::newRow("empty file") << QByteArray() << quint32(EDS_ERR_FILE_FORMAT_UNRECOGNIZED);
    }
    void filesWithoutAfInformation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, expected);
        EdsFocusInfo info;
        // Filling with 0xAB first makes any byte the reader leaves untouched show up in the
        // comparison.
        std::memset(&info, 0xAB, sizeof info);
        QCOMPARE(FocusInfoReader::read(bytes, &info), EdsError(expected));
        // The record comes back empty, never half filled.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&info), sizeof info), QByteArray(sizeof info, '\0'));
    }

    // Every cut of a real picture and a few overwritten stretches: an error or a result, never a crash.
    void damagedPicturesNeverCrash()
    {
        // Nothing is checked here except that every call returns.
        const QByteArray good = JpegPictureWriter::write(smallShot());
        EdsFocusInfo info;
        // Prefixes of 0, 97, 194 and so on, up to just short of the whole picture.
        for (int length = 0; length < good.size(); length += 97)
            FocusInfoReader::read(good.left(length), &info);
        // Inverts 8 bytes at offsets 2, 55, 108 and so on below 2000, leaving the first two bytes
        // of the file as they were.
        for (int offset = 2; offset < 2000; offset += 53) {
            QByteArray damaged = good;
            for (int i = offset; i < offset + 8 && i < damaged.size(); ++i)
                damaged[i] = char(0xFF - damaged[i]);
            FocusInfoReader::read(damaged, &info);
        }
    }

    void unreadableFiles()
    {
        EdsFocusInfo info;
        QTemporaryDir dir;
        QCOMPARE(FocusInfoReader::read(dir.filePath(QStringLiteral("missing.JPG")), &info), EDS_ERR_FILE_NOT_FOUND);
        // A folder exists but is no file, so the result is an open error rather than not-found.
        QCOMPARE(FocusInfoReader::read(dir.path(), &info), EDS_ERR_FILE_OPEN_ERROR);

        // A FIFO named like a picture is refused, not waited for.
        FifoFixture fifo(dir.filePath(QStringLiteral("IMG_0001.JPG")));
        QVERIFY(fifo.isCreated());
        // Shared ownership keeps the result alive for the worker even if the wait below gives up
        // first.
        auto error = std::make_shared<EdsError>(EDS_ERR_OK);
        const QString path = fifo.path();
        // The read runs away from the test thread, so an open that blocked would only hold back
        // the finished flag, and the 20 s timeout would fail the test.
        fifo.start([path, error] {
            EdsFocusInfo fifoInfo;
            *error = FocusInfoReader::read(path, &fifoInfo);
        });
        QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        QCOMPARE(*error, EDS_ERR_FILE_OPEN_ERROR);
    }

    // exiv2 maps a CR2 to read it; another program saving over the file meanwhile would kill the
    // process. The trap cuts the file short the moment it is mapped.
    void cr2CutShortWhileReadIsNeverMapped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("IMG_0001.CR2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(Cr2PictureWriter::write(smallShot())) > 0);
        file.close();
        FileMappingTrap trap(path);
        // isSet confirms the trap is armed, so the zero mapping count below means something.
        QVERIFY(trap.isSet());
        EdsFocusInfo info;
        QCOMPARE(FocusInfoReader::read(path, &info), EDS_ERR_OK);
        // No mapping happened, yet the size and the points were still read from the CR2.
        QCOMPARE(trap.mappings(), 0);
        QCOMPARE(info.imageRect.size.width, 360);
        QVERIFY(info.pointNumber > 0);
    }

    // Movies go nowhere near exiv2, whatever their name: this QuickTime header keeps exiv2 0.27
    // reading for minutes.
    void moviesAreNeverHandedToExiv2_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("bytes") << false;
        QTest::newRow("file named like a JPEG") << true;
    }
    void moviesAreNeverHandedToExiv2()
    {
        QFETCH(bool, fromFile);
        // The explicit length of 20 keeps the embedded NULs, and 64 zero bytes follow. The file is
        // named like a JPEG, so the extension cannot decide.
        const QByteArray movie = QByteArray("\x7F\xFF\xFF\xFF" "ftypisom\0\0\0\0isom", 20) + QByteArray(64, '\0');
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MVI_0001.JPG"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(movie), movie.size());
        file.close();
        // The reader must log at info level that the content is ISO media.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("No focus information read from .*: its content is ISO media")));
        auto error = std::make_shared<EdsError>(EDS_ERR_OK);
        // runDetached returns a flag that is set when the work ends. A read stuck in exiv2 would
        // leave it unset and fail the wait after 20 s.
        const auto done = runDetached([fromFile, path, movie, error] {
            EdsFocusInfo info;
            *error = fromFile ? FocusInfoReader::read(path, &info) : FocusInfoReader::read(movie, &info);
        });
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), 20000);
        QCOMPARE(*error, EDS_ERR_FILE_FORMAT_UNRECOGNIZED);
    }
};

QTEST_MAIN(FocusInfoReaderTest)
#include "tst_FocusInfoReader.moc"
