/*
 * Qt Test cases for MetaData, which reads shooting fields from picture files, and for its static
 * helpers that turn raw tag values into fields. Pictures are written into a temporary directory by
 * the fixtures from a ShotSettings passed through ExposureModel, then read back with
 * MetaData::metaDataForImage and checked field by field. Other rows feed in files with no
 * metadata, files that are not pictures, a file cut short when mapped, and a FIFO, and each read
 * must return promptly with invalid fields. The helpers megaPixels, degreesToRotateForOrientation
 * and dateFromExifText are driven from data tables, and the rating rows write XMP and EXIF tags
 * with exiv2 before reading them through MutableMetaData.
 */
#include "DetachedWork.h"
#include "FifoFixture.h"
#include "FileMappingTrap.h"
#include "MetaData.h"
#include "MutableMetaData.h"
#include "PictureFixtures.h"
#include "Simulator/Imaging/ExposureModel.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <exiv2/exiv2.hpp>

using namespace PictureFixtures;

// Shooting data read from picture files, and the rules that turn tags into fields.
class MetaDataTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void fieldsOfTheSimulatedCamerasPictures_data()
    {
        QTest::addColumn<QString>("fileName");
        // Both rows expect the same fields, so the JPEG and CR2 written by the fixture must carry
        // the same tags.
        QTest::newRow("JPEG") << "IMG_0001.JPG";
        QTest::newRow("CR2") << "IMG_0001.CR2";
    }
    void fieldsOfTheSimulatedCamerasPictures()
    {
        QFETCH(QString, fileName);
        ShotSettings shot = smallShot(1200, 800);
        // Orientation 6 is expected back as 270 degrees, which matches the rotation table below,
        // where code 6 reads table[5].
        shot.orientation = 6;
        shot.flashFired = true;
        shot.focalLength = 35;
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writePicture(path, shot));
        // The file's ISO, shutter time and aperture are checked against the metered settings, not
        // against shot's own values.
        const ShotSettings metered = ExposureModel::metered(shot);

        std::unique_ptr<MetaData> metaData(MetaData::metaDataForImage(path));
        QCOMPARE(metaData->cameraModelName(), QVariant(shot.cameraName));
        QCOMPARE(metaData->cameraManufacturerName(), QVariant(QStringLiteral("Canon")));
        QCOMPARE(metaData->lensName(), QVariant(shot.lensName));
        QCOMPARE(metaData->iso().toInt(), ExposureModel::isoSpeed(metered.iso));
        // Exposure time is compared as a rounded reciprocal, so a 1/125 s shutter gives 125 on
        // both sides even if the stored fraction and the model's double differ slightly.
        QCOMPARE(qRound(1.0 / metaData->exposureTime().toDouble()), qRound(1.0 / ExposureModel::shotSeconds(metered)));
        QCOMPARE(metaData->stopFNumber().toDouble(), ExposureModel::fNumber(metered.av));
        QCOMPARE(metaData->focalLength().toDouble(), 35.0);
        QCOMPARE(metaData->date().toDateTime(), QDateTime(QDate(2014, 3, 7), QTime(18, 30, 5)));
        QCOMPARE(metaData->flashMode().toInt(), 0x09);
        QCOMPARE(metaData->whiteBalance().toInt(), 0);
        QCOMPARE(metaData->meteringMode().toInt(), 5);
        // Program and mode only have to be present; no particular value is required.
        QVERIFY(metaData->exposureProgram().isValid());
        QVERIFY(metaData->exposureMode().isValid());
        QCOMPARE(metaData->widthInPixels().toInt(), 1200);
        QCOMPARE(metaData->heightInPixels().toInt(), 800);
        // 1200 × 800 = 960000 pixels, which is 0.96 megapixels.
        QCOMPARE(metaData->imageSizeInMegaPixels().toDouble(), 0.96);
        QCOMPARE(metaData->colorSpace(), QVariant(QStringLiteral("sRGB IEC61966-2.1")));
        QCOMPARE(metaData->degreesToRotate().toInt(), 270);
        QVERIFY(!metaData->iptcStarRating().isValid());
    }

    void filesWithoutMetadata_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("JPEG without EXIF") << "plain.jpg" << QByteArray();
        QTest::newRow("not a picture") << "text.jpg" << QByteArray("hello, this is no picture\n");
        QTest::newRow("missing file") << "missing.jpg" << QByteArray();
    }
    void filesWithoutMetadata()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(fileName);
        // missing.jpg has empty bytes, so it is never written, yet metaDataForImage must still
        // return an object because every field is read through it.
        if (fileName == QLatin1String("plain.jpg"))
            QVERIFY(writePlainJpeg(path, QSize(64, 48), Qt::gray, Qt::gray));
        else if (!bytes.isEmpty())
            QVERIFY(writeBytes(path, bytes));
        std::unique_ptr<MetaData> metaData(MetaData::metaDataForImage(path));
        // Every field index below FieldCount must be invalid, and a failure prints that index.
        for (int field = 0; field < MetaData::FieldCount; ++field) {
            // A plain JPEG still turns by 0 degrees: an absent orientation is the upright one.
            if (field == MetaData::DegreesToRotate && fileName == QLatin1String("plain.jpg"))
                QCOMPARE(metaData->value(MetaData::Field(field)), QVariant(0));
            else
                QVERIFY2(!metaData->value(MetaData::Field(field)).isValid(), qPrintable(QString::number(field)));
        }
        QVERIFY(!metaData->iptcStarRating().isValid());
    }

    // exiv2 maps a CR2 to read it; another program saving over the file meanwhile would kill the
    // process. The trap cuts the file short the moment it is mapped.
    void pictureCutShortWhileReadIsNeverMapped_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("JPEG") << "IMG_0100.JPG";
        QTest::newRow("CR2") << "IMG_0100.CR2";
    }
    void pictureCutShortWhileReadIsNeverMapped()
    {
        QFETCH(QString, fileName);
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writePicture(path, smallShot(1200, 800)));
        // The trap is set after the picture is written, so it counts only mappings made by the
        // read below.
        FileMappingTrap trap(path);
        QVERIFY(trap.isSet());
        std::unique_ptr<MetaData> metaData(MetaData::metaDataForImage(path));
        // No mapping at all is allowed, yet the next checks still need the width and maker, so the
        // reader must get them without mapping the file.
        QCOMPARE(trap.mappings(), 0);
        QCOMPARE(metaData->widthInPixels().toInt(), 1200);
        QCOMPARE(metaData->cameraManufacturerName(), QVariant(QStringLiteral("Canon")));
    }

    // Movies go nowhere near exiv2, whatever their name: this QuickTime header keeps exiv2 0.27
    // reading for minutes. A FIFO named like a picture is no picture, and is not waited for.
    void filesThatAreNoPicturesAreNeverWaitedFor_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // The explicit length of 20 keeps the embedded NUL bytes, where the char-pointer
        // constructor would stop at the first one; 64 zero bytes follow as padding.
        const QByteArray movie = QByteArray("\x7F\xFF\xFF\xFF" "ftypisom\0\0\0\0isom", 20) + QByteArray(64, '\0');
        QTest::newRow("QuickTime movie named like a JPEG") << "MVI_0001.JPG" << movie;
        QTest::newRow("QuickTime movie named like a CR2") << "MVI_0001.CR2" << movie;
        QTest::newRow("FIFO named like a JPEG") << "IMG_0200.JPG" << QByteArray();
    }
    void filesThatAreNoPicturesAreNeverWaitedFor()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(fileName);
        // The list is held through a shared pointer, so the copy of the lambda that runs the read
        // appends to the same list this test checks afterwards.
        auto fields = std::make_shared<QVariantList>();
        const auto read = [path, fields] {
            std::unique_ptr<MetaData> metaData(MetaData::metaDataForImage(path));
            for (int field = 0; field < MetaData::FieldCount; ++field)
                fields->append(metaData->value(MetaData::Field(field)));
        };
        // Only the FIFO row has empty bytes, and its file is made by FifoFixture rather than
        // written.
        if (bytes.isEmpty()) {
            FifoFixture fifo(path);
            QVERIFY(fifo.isCreated());
            fifo.start(read);
            QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        } else {
            QVERIFY(writeBytes(path, bytes));
            // ignoreMessage also fails the row if this info message naming the file is never
            // logged, so the reader must state why it read nothing.
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("No metadata read from .*%1: its content is ISO media")
                                                                  .arg(QRegularExpression::escape(fileName))));
            // The read is handed to runDetached and its flag is polled for up to 20 seconds, which
            // bounds how long the read may take.
            const auto done = runDetached(read);
            QTRY_VERIFY_WITH_TIMEOUT(done->load(), 20000);
        }
        // A full list shows that the lambda went through every field to the end.
        QCOMPARE(fields->size(), int(MetaData::FieldCount));
        for (int field = 0; field < MetaData::FieldCount; ++field) {
            // DegreesToRotate is skipped because an absent orientation maps to 0 degrees, as the
            // plain JPEG row and the rotation table show.
            if (field != MetaData::DegreesToRotate)
                QVERIFY2(!fields->at(field).isValid(), qPrintable(QString::number(field)));
        }
    }

    void megaPixels_data()
    {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("expected");
        // 5184 × 3456 = 17915904 pixels, or 17.915904 MP; cutting to hundredths gives 17.91, where
        // rounding would give 17.92.
        QTest::newRow("5184 x 3456 is cut, not rounded") << QVariant(5184) << QVariant(3456) << QVariant(17.91);
        // 6720 × 4480 = 30105600 pixels, which is cut to 30.10.
        QTest::newRow("6720 x 4480") << QVariant(6720) << QVariant(4480) << QVariant(30.1);
        // 1999 pixels is 0.001999 MP, which is cut to 0.
        QTest::newRow("1999 x 1 below a hundredth") << QVariant(1999) << QVariant(1) << QVariant(0.0);
        QTest::newRow("width missing") << QVariant() << QVariant(3456) << QVariant();
        QTest::newRow("height missing") << QVariant(5184) << QVariant() << QVariant();
    }
    void megaPixels()
    {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QVariant, expected);
        const QVariant result = MetaData::megaPixels(width, height);
        // A missing width or height must give an invalid result, not zero.
        QCOMPARE(result.isValid(), expected.isValid());
        // Both sides are narrowed to float, so a quotient that lands a hair off the decimal
        // literal still compares equal.
        if (expected.isValid())
            QCOMPARE(float(result.toDouble()), float(expected.toDouble()));
    }

    void rotation_data()
    {
        QTest::addColumn<QVariant>("orientation");
        QTest::addColumn<int>("degrees");
        // Codes pair up, with 1–2 giving 0, 3–4 giving 180, 5–6 giving 270 and 7–8 giving 90; code
        // n reads table[n - 1].
        const int table[] = {0, 0, 180, 180, 270, 270, 90, 90};
        for (int code = 1; code <= 8; ++code)
            QTest::addRow("code %d", code) << QVariant(code) << table[code - 1];
        // Codes outside 1 to 8 and an absent value fall back to 0, the upright case.
        QTest::newRow("code 0") << QVariant(0) << 0;
        QTest::newRow("code 9") << QVariant(9) << 0;
        QTest::newRow("absent") << QVariant() << 0;
    }
    void rotation()
    {
        QFETCH(QVariant, orientation);
        QFETCH(int, degrees);
        QCOMPARE(MetaData::degreesToRotateForOrientation(orientation), degrees);
    }

    void dateOriginal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("camera date") << "2014:03:07 18:30:05" << QDateTime(QDate(2014, 3, 7), QTime(18, 30, 5));
        // Only the colon-separated date and time with nothing after it parses; every other row,
        // the blank one included, must give an invalid value rather than a default date.
        QTest::newRow("dashes") << "2014-03-07 18:30:05" << QDateTime();
        QTest::newRow("date only") << "2014:03:07" << QDateTime();
        QTest::newRow("trailing text") << "2014:03:07 18:30:05 UTC" << QDateTime();
        QTest::newRow("blank, as cameras without a clock write") << "    :  :     :  :  " << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void dateOriginal()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QVariant date = MetaData::dateFromExifText(text);
        QCOMPARE(date.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(date.toDateTime(), expected);
    }

    // The rating as files carry it: XMP first (what the rating write sets), else EXIF's tag.
    void ratingTags_data()
    {
        QTest::addColumn<QString>("xmpRating");
        QTest::addColumn<int>("exifRating");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("XMP") << "4" << -1 << QVariant(4);
        // The text "3.0" must still come back as the integer 3.
        QTest::newRow("XMP as a real number") << "3.0" << -1 << QVariant(3);
        QTest::newRow("XMP before EXIF") << "2" << 5 << QVariant(2);
        QTest::newRow("EXIF only") << "" << 5 << QVariant(5);
        QTest::newRow("none") << "" << -1 << QVariant();
    }
    void ratingTags()
    {
        QFETCH(QString, xmpRating);
        QFETCH(int, exifRating);
        QFETCH(QVariant, expected);
        // Every row starts from a plain JPEG written at the same path before its tags are set.
        const QString path = m_dir.filePath(QStringLiteral("rated.jpg"));
        QVERIFY(writePlainJpeg(path, QSize(32, 32), Qt::gray, Qt::gray));
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // readMetadata loads the existing blocks; the setters then replace the XMP and EXIF data,
        // and writeMetadata writes them to the file.
        image->readMetadata();
        if (!xmpRating.isEmpty()) {
            Exiv2::XmpData xmp;
            xmp["Xmp.xmp.Rating"] = xmpRating.toStdString();
            image->setXmpData(xmp);
        }
        // An exifRating of -1 means the row carries no EXIF rating tag.
        if (exifRating >= 0) {
            Exiv2::ExifData exif;
            exif["Exif.Image.Rating"] = uint16_t(exifRating);
            image->setExifData(exif);
        }
        image->writeMetadata();
        std::unique_ptr<MutableMetaData> metaData(MutableMetaData::mutableMetaDataForImage(path));
        QCOMPARE(metaData->iptcStarRating(), expected);
        // Once constructed and read, the object must report that it is initialized and not saving.
        QVERIFY(metaData->isInitialized());
        QVERIFY(!metaData->isSaving());
    }
};

// QTEST_MAIN supplies main() and runs every private slot in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MetaDataTest)
#include "tst_MetaData.moc"
