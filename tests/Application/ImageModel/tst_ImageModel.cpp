#include "EDSDK.h"
#include "FocusInfoTask.h"
#include "ImageModel.h"
#include "Localization.h"
#include "MutableMetaData.h"
#include "NotificationCenter.h"
#include "ObserverGuard.h"
#include "OversizedJpeg.h"
#include "PictureFixtures.h"
#include "Simulator/Imaging/JpegPictureWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

using namespace PictureFixtures;
using Preview = Cr2PictureWriter::EmbeddedPreview;

// The picture under review: staged decoding of JPEG and CR2 files, the focus information and
// histogram of each result, results of a picture the user has left, the pointer's colour, and
// the watch on the shown file.
class ImageModelTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static void watchImages(ImageModel &model, QList<QImage> *shown)
    {
        QObject::connect(&model, &ImageModel::imageChanged, &model, [&model, shown] { shown->append(model.image()); });
    }

    static EdsFocusInfo record(const QByteArray &data)
    {
        EdsFocusInfo info;
        QByteArray bytes = data;
        bytes.resize(sizeof info, '\0');
        std::memcpy(&info, bytes.data(), sizeof info);
        return info;
    }

    static quint64 total(const Histogram::Table &table)
    {
        quint64 sum = 0;
        for (quint32 count : table)
            sum += count;
        return sum;
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        QVERIFY(m_dir.isValid());
        QVERIFY(writePicture(path(QStringLiteral("IMG_0001.JPG")), smallShot(2400, 1600)));
        QVERIFY(writePicture(path(QStringLiteral("IMG_0002.CR2")), smallShot(2400, 1600)));
        QVERIFY(writePicture(path(QStringLiteral("IMG_0003.CR2")), smallShot(2400, 1600), Preview::HalfSize));
        QVERIFY(writePicture(path(QStringLiteral("IMG_0004.CR2")), smallShot(800, 600), Preview::None));
        // Two RAW + JPEG shots, one without an embedded preview in its CR2.
        for (const char *name : {"PAIR.CR2", "PAIR.JPG", "BARE.JPG"})
            QVERIFY(writePicture(path(QLatin1String(name)), smallShot(2400, 1600)));
        QVERIFY(writePicture(path(QStringLiteral("BARE.CR2")), smallShot(2400, 1600), Preview::None));
    }

    // A JPEG shows a preview of at most 1024 pixels, then the full picture; focus information
    // and histogram come with each, the metadata once, when the picture is chosen.
    void jpegInTwoPasses()
    {
        ImageModel model;
        QList<QImage> shown;
        QList<int> histogramTotals;
        watchImages(model, &shown);
        connect(&model, &ImageModel::histogramChanged, &model, [&] {
            histogramTotals.append(int(total(model.histogram().green())));
        });
        QSignalSpy metaData(&model, &ImageModel::metaDataChanged);
        model.processImage(path(QStringLiteral("IMG_0001.JPG")), false);
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() == 2 && !model.isProcessing(), 30000);

        QCOMPARE(shown[0].size(), QSize(900, 600));   // the 3/8 scale of 2400 x 1600
        QCOMPARE(shown[1].size(), QSize(2400, 1600));
        QCOMPARE(model.imageSize(), QSizeF(2400, 1600));
        QVERIFY(!model.isLowQualityPreview());
        // Read when the picture is chosen (a rating may come before any preview), not again with
        // each pass (the file did not change).
        QCOMPARE(metaData.size(), 1);
        QVERIFY(model.metaData());
        QCOMPARE(model.metaData()->cameraModelName().toString(), QStringLiteral("Canon EOS 5D Mark IV"));
        QCOMPARE(model.fileSize().toLongLong(), QFileInfo(path(QStringLiteral("IMG_0001.JPG"))).size());
        QCOMPARE(histogramTotals.last(), 2400 * 1600);
        QCOMPARE(model.histogram().alpha()[255], quint32(2400 * 1600));
        QCOMPARE(model.focusInfoData().size(), 4120);
        QCOMPARE(record(model.focusInfoData()).pointNumber, 9u);
        QVERIFY(model.error().isNull());
    }

    void rawPasses_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("fullRaw");
        QTest::addColumn<QList<QSize>>("expectedSizes");
        QTest::addColumn<bool>("lowQuality");
        const QSize full(2400, 1600);
        // The embedded preview at its own size follows the quick one (what the clipping maps see).
        QTest::newRow("embedded preview only") << "IMG_0002.CR2" << false << QList<QSize>{{1500, 1000}, full} << true;
        QTest::newRow("half-size embedded preview only") << "IMG_0003.CR2" << false << QList<QSize>{{1200, 800}} << true;
        // The full-size embedded preview passes the 85 % rule: no RAW development.
        QTest::newRow("full preview asked, embedded is full size") << "IMG_0002.CR2" << true
                                                                   << QList<QSize>{{1500, 1000}, full} << false;
        QTest::newRow("full preview asked, embedded is half size") << "IMG_0003.CR2" << true
                                                                   << QList<QSize>{{1200, 800}, full} << false;
        QTest::newRow("no embedded preview") << "IMG_0004.CR2" << false << QList<QSize>{} << true;
        QTest::newRow("no embedded preview, full preview asked") << "IMG_0004.CR2" << true << QList<QSize>{{800, 600}} << false;
    }
    void rawPasses()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, fullRaw);
        QFETCH(QList<QSize>, expectedSizes);
        QFETCH(bool, lowQuality);
        ImageModel model;
        QList<QImage> shown;
        watchImages(model, &shown);
        model.processImage(path(fileName), fullRaw);
        QCOMPARE(model.isLowQualityPreview(), lowQuality);
        // The chosen picture's metadata is there at once, even for a file that yields no preview.
        QVERIFY(model.metaData());
        QCOMPARE(model.metaData()->imageFilePath(), path(fileName));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing(), 60000);
        QList<QSize> sizes;
        for (const QImage &image : shown)
            sizes.append(image.size());
        QCOMPARE(sizes, expectedSizes);
        QVERIFY(model.error().isNull());
        if (!expectedSizes.isEmpty()) {
            QCOMPARE(model.focusInfoData().size(), 4120);
            QVERIFY(!model.histogram().isNull());
        }
        if (fileName == QLatin1String("IMG_0003.CR2") && fullRaw) {
            // Developed from the sensor data: the scene's sky is blue at the top, as in the preview.
            const QColor developed = shown.last().pixelColor(1200, 20);
            const QColor preview = shown.first().pixelColor(600, 10);
            QVERIFY2(qAbs(developed.hue() - preview.hue()) < 30 || developed.saturation() < 40,
                     qPrintable(QStringLiteral("%1 / %2").arg(developed.name(), preview.name())));
        }
    }

    // Thin clipped lines, such as a backlit branch leaves: the picture a CR2 shows keeps them
    // at full scale as the JPEG of the same shot does, so its clipping maps mark them too.
    void rawShowsTheClippingTheJpegShows()
    {
        ShotSettings shot = smallShot(2400, 1600);
        shot.tv = 0x5B;   // two stops over: the lines burn out, the ground stays dark
        QImage scene(Cr2PictureWriter::pictureSize(shot), QImage::Format_RGB32);
        scene.fill(QColor(50, 50, 50));
        QPainter painter(&scene);
        for (int x = 8; x < scene.width(); x += 24)
            painter.fillRect(x, 0, 1, scene.height(), Qt::white);
        painter.end();
        QVERIFY(writeBytes(path(QStringLiteral("LINES.CR2")), Cr2PictureWriter::write(shot, scene)));
        QVERIFY(writeBytes(path(QStringLiteral("LINES.JPG")), JpegPictureWriter::write(shot, scene)));
        const auto clippedShare = [this](const QString &name) {
            ImageModel model;
            model.processImage(path(name), false);
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing(), 60000); }();
            const QImage shown = model.image().convertToFormat(QImage::Format_RGB32);
            qint64 clipped = 0;
            for (int y = 0; y < shown.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    clipped += qMax(qMax(qRed(line[x]), qGreen(line[x])), qBlue(line[x])) == 255;
            }
            return double(clipped) / (qint64(shown.width()) * shown.height());
        };
        const double jpeg = clippedShare(QStringLiteral("LINES.JPG"));
        const double raw = clippedShare(QStringLiteral("LINES.CR2"));
        QVERIFY2(jpeg > 0.8 / 24, qPrintable(QString::number(jpeg)));   // one column of 24
        QVERIFY2(qAbs(raw - jpeg) < 0.2 * jpeg, qPrintable(QStringLiteral("CR2 %1, JPEG %2").arg(raw).arg(jpeg)));
    }

    // The focus record the model reads is the one korvelle-cli prints for the same file.
    void focusInformationAgreesWithCommandLineTool_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("JPEG") << "IMG_0001.JPG";
        QTest::newRow("CR2") << "IMG_0002.CR2";
    }
    void focusInformationAgreesWithCommandLineTool()
    {
        QFETCH(QString, fileName);
        ImageModel model;
        model.processImage(path(fileName), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.focusInfoData().isEmpty() && !model.isProcessing(), 30000);
        const EdsFocusInfo info = record(model.focusInfoData());
#ifdef KORVELLE_CLI
        QProcess cli;
        cli.start(QStringLiteral(KORVELLE_CLI), {QStringLiteral("focus-info"), path(fileName), QStringLiteral("--json")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject printed = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(printed.value(QStringLiteral("pointNumber")).toInteger(), qint64(info.pointNumber));
        QCOMPARE(printed.value(QStringLiteral("executeMode")).toInteger(), qint64(info.executeMode));
        QCOMPARE(printed.value(QStringLiteral("imageRect")).toObject().value(QStringLiteral("width")).toInt(), info.imageRect.size.width);
        const QJsonArray points = printed.value(QStringLiteral("focusPoints")).toArray();
        QCOMPARE(points.size(), qsizetype(info.pointNumber));
        for (int i = 0; i < points.size(); ++i) {
            const QJsonObject point = points[i].toObject();
            const QJsonObject rect = point.value(QStringLiteral("rect")).toObject();
            QCOMPARE(point.value(QStringLiteral("selected")).toInt(), int(info.focusPoint[i].selected));
            QCOMPARE(point.value(QStringLiteral("justFocus")).toInt(), int(info.focusPoint[i].justFocus));
            QCOMPARE(rect.value(QStringLiteral("x")).toInt(), info.focusPoint[i].rect.point.x);
            QCOMPARE(rect.value(QStringLiteral("y")).toInt(), info.focusPoint[i].rect.point.y);
            QCOMPARE(rect.value(QStringLiteral("width")).toInt(), info.focusPoint[i].rect.size.width);
        }
#else
        QSKIP("korvelle-cli is not built");
#endif
    }

    void pictureWithoutFocusInformation_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("CR2") << "NOAF.CR2";
        QTest::newRow("JPEG") << "NOAF.JPG";
    }
    void pictureWithoutFocusInformation()
    {
        QFETCH(QString, fileName);
        QVERIFY(writePicture(path(fileName), smallShot(600, 400)));
        QVERIFY(removeMakerNote(path(fileName)));
        ImageModel model;
        model.processImage(path(fileName), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.focusInfoData().isEmpty() && !model.isProcessing(), 30000);
        QCOMPARE(model.focusInfoData(), QByteArray(4120, '\0'));
        QVERIFY(model.error().isNull());
    }

    // The camera sends a RAW + JPEG shot as two files, the second while the first one's quick
    // picture is being decoded: that picture, of the same shot, is the second file's quick
    // picture (it is not decoded again), then the second file's own larger pass follows. The
    // second file is the one under review from the start: its name and metadata. A CR2 without
    // an embedded preview, or a file of another shot, stands in for nothing.
    void pairFileStandsInForTheOther_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QList<QSize>>("expectedSizes");
        const QSize full(2400, 1600);
        const QSize rawQuick(1500, 1000);   // the CR2's embedded preview under 1600 pixels
        const QSize jpegQuick(900, 600);    // the JPEG under 1024 pixels
        QTest::newRow("JPEG after its CR2") << "PAIR.CR2" << "PAIR.JPG" << QList<QSize>{rawQuick, full};
        QTest::newRow("CR2 after its JPEG") << "PAIR.JPG" << "PAIR.CR2" << QList<QSize>{jpegQuick, full};
        QTest::newRow("JPEG after its CR2 without a preview") << "BARE.CR2" << "BARE.JPG" << QList<QSize>{jpegQuick, full};
        QTest::newRow("JPEG after another shot's CR2") << "IMG_0002.CR2" << "PAIR.JPG" << QList<QSize>{jpegQuick, full};
    }
    void pairFileStandsInForTheOther()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QList<QSize>, expectedSizes);
        ImageModel model;
        QList<QSize> sizes;
        QStringList underReview;
        connect(&model, &ImageModel::imageChanged, &model, [&] {
            sizes.append(model.image().size());
            underReview.append(model.filePath() + QLatin1Char(' ') + model.metaData()->imageFilePath());
        });
        model.processImage(path(first), false);
        model.processImage(path(second), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing(), 60000);
        QCOMPARE(sizes, expectedSizes);
        QCOMPARE(underReview, QStringList(expectedSizes.size(), path(second) + QLatin1Char(' ') + path(second)));
        QCOMPARE(model.imageSize(), QSizeF(2400, 1600));
        QCOMPARE(model.focusInfoData().size(), 4120);
        QVERIFY(!model.histogram().isNull());
        QVERIFY(model.error().isNull());
    }

    // Results of pictures the user has left never reach the picture now shown, even when the
    // two names differ only in case (two different files here).
    void resultsOfALeftPictureAreDropped()
    {
        QVERIFY(writePlainJpeg(path(QStringLiteral("img_1.jpg")), QSize(300, 200), Qt::red, Qt::red));
        QVERIFY(writePicture(path(QStringLiteral("IMG_1.JPG")), smallShot(1600, 1200)));
        ImageModel model;
        QList<QImage> shown;
        watchImages(model, &shown);
        QSignalSpy paths(&model, &ImageModel::filePathChanged);
        for (int round = 0; round < 3; ++round) {
            model.processImage(path(QStringLiteral("IMG_0002.CR2")), true);
            model.processImage(path(QStringLiteral("IMG_1.JPG")), false);
        }
        model.processImage(path(QStringLiteral("img_1.jpg")), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing(), 30000);
        QCOMPARE(model.filePath(), path(QStringLiteral("img_1.jpg")));
        for (const QImage &image : shown)
            QCOMPARE(image.size(), QSize(300, 200));
        QCOMPARE(model.imageSize(), QSizeF(300, 200));
        QCOMPARE(model.metaData()->imageFilePath(), path(QStringLiteral("img_1.jpg")));
        QVERIFY(!model.metaData()->cameraModelName().isValid());
        QCOMPARE(model.histogram().red()[254] + model.histogram().red()[255], quint32(300 * 200));
    }

    // A file that cannot be decoded, or is too large to, clears the picture shown before and
    // says so.
    void undecodablePicture_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QByteArray garbage(8192, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) & 0xFF);
        const QString unreadable = QStringLiteral("cannot be read");
        QTest::newRow("JPEG of garbage") << "BAD.JPG" << garbage << unreadable;
        QTest::newRow("CR2 of garbage") << "BAD.CR2" << garbage << unreadable;
        QTest::newRow("empty JPEG") << "EMPTY.JPG" << QByteArray() << unreadable;
        QTest::newRow("JPEG cut after its header") << "CUT.JPG" << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 11) << unreadable;
        QTest::newRow("progressive JPEG declaring 30000 x 30000") << "HUGE.JPG"
            << OversizedJpeg::make(QSize(30000, 30000), true) << QStringLiteral("30000 × 30000 pixels");
    }
    void undecodablePicture()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(writeBytes(path(fileName), bytes));
        ImageModel model;
        model.processImage(path(QStringLiteral("IMG_0001.JPG")), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && model.metaData(), 30000);

        QList<Notification> posted;
        ObserverGuard observer(ImageModelErrorNotificationString, &model,
                               [&](const Notification &n) { posted.append(n); });
        model.processImage(path(fileName), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && !posted.isEmpty(), 30000);
        observer.reset();
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted[0].userInfo.value(ImageModelNotificationFilePathKey).toString(), path(fileName));
        const Error error = posted[0].userInfo.value(ImageModelErrorNotificationDictionaryKeyString).value<Error>();
        QVERIFY(error.localizedDescription().contains(fileName));
        QVERIFY2(error.localizedDescription().contains(reason), qPrintable(error.localizedDescription()));
        QCOMPARE(model.error(), error);
        QCOMPARE(model.filePath(), path(fileName));
        QVERIFY(model.image().isNull());
        QVERIFY(!model.metaData());
        QVERIFY(model.histogram().isNull());
        QVERIFY(model.focusInfoData().isEmpty());
        QVERIFY(!model.fileSize().isValid());
    }

    // The colour under the pointer, counted from the top-left corner like the views; absent
    // outside the picture.
    void hotSpotColour_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("near the top") << QPointF(10, 5) << QColor(Qt::red);
        QTest::newRow("near the bottom") << QPointF(10, 94.5) << QColor(Qt::blue);
        QTest::newRow("last pixel") << QPointF(159.9, 99.9) << QColor(Qt::blue);
        QTest::newRow("pointer left the view") << QPointF(-1, -1) << QColor();
        QTest::newRow("right of the picture") << QPointF(160, 5) << QColor();
        QTest::newRow("below the picture") << QPointF(10, 100) << QColor();
    }
    void hotSpotColour()
    {
        QFETCH(QPointF, point);
        QFETCH(QColor, expected);
        QVERIFY(writePlainJpeg(path(QStringLiteral("HALVES.JPG")), QSize(160, 100), Qt::red, Qt::blue));
        ImageModel model;
        model.processImage(path(QStringLiteral("HALVES.JPG")), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && !model.image().isNull(), 30000);
        model.setHotSpotPoint(point);
        QCOMPARE(model.hotSpotPoint(), point);
        const QColor colour = model.hotSpotColor();
        QCOMPARE(colour.isValid(), expected.isValid());
        if (expected.isValid()) {
            QVERIFY2(qAbs(colour.red() - expected.red()) < 8 && qAbs(colour.blue() - expected.blue()) < 8
                         && colour.green() < 8, qPrintable(colour.name()));
        }
    }

    // The full-size pass replaces the quick one under a still pointer: the colour read is that of
    // the same spot of the picture.
    void hotSpotFollowsTheFullSizePicture()
    {
        QVERIFY(writePlainJpeg(path(QStringLiteral("HALVES_LARGE.JPG")), QSize(2400, 1600), Qt::red, Qt::blue));
        ImageModel model;
        connect(&model, &ImageModel::imageChanged, &model, [&model] {
            // In the quick picture (900 x 600): two thirds down, in the blue half.
            if (model.image().width() < 2400)
                model.setHotSpotPoint(QPointF(model.image().width() / 2.0, model.image().height() * 2 / 3.0));
        });
        model.processImage(path(QStringLiteral("HALVES_LARGE.JPG")), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && model.image().width() == 2400, 30000);
        QCOMPARE(model.hotSpotPoint(), QPointF(1200, 1600 * 2 / 3.0));
        const QColor colour = model.hotSpotColor();
        QVERIFY2(colour.blue() > 240 && colour.red() < 8, qPrintable(colour.name()));
    }

    void missingFileClearsEverything()
    {
        ImageModel model;
        model.processImage(path(QStringLiteral("IMG_0001.JPG")), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && !model.histogram().isNull(), 30000);
        model.processImage(path(QStringLiteral("NOT_THERE.JPG")), false);
        QVERIFY(model.filePath().isEmpty());
        QVERIFY(model.image().isNull());
        QVERIFY(!model.metaData());
        QVERIFY(model.focusInfoData().isEmpty());
        QVERIFY(!model.fileSize().isValid());
        QVERIFY(model.histogram().isNull());
        QVERIFY(model.error().isNull());
    }

    // The shown file changes on disk: replaced, written in place, deleted.
    void shownFileChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("replaced by a new file") << "replace";
        QTest::newRow("written in place") << "write";
        QTest::newRow("renamed away and replaced, as exiftool does") << "exiftool";
        QTest::newRow("deleted") << "delete";
    }
    void shownFileChanges()
    {
        QFETCH(QString, change);
        const QString shown = path(QStringLiteral("WATCHED_%1.JPG").arg(change));
        QVERIFY(writePlainJpeg(shown, QSize(300, 200), Qt::red, Qt::red));
        ImageModel model;
        model.processImage(shown, false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && !model.histogram().isNull() && model.metaData(), 30000);
        QSignalSpy images(&model, &ImageModel::imageChanged);
        QSignalSpy metaData(&model, &ImageModel::metaDataChanged);

        const QString other = path(QStringLiteral("other_%1.tmp").arg(change));
        QVERIFY(writePicture(other, smallShot(640, 480)));
        if (change == QLatin1String("replace")) {
            QVERIFY(QFile::remove(shown) && QFile::rename(other, shown));
        } else if (change == QLatin1String("write")) {
            QFile source(other), target(shown);
            QVERIFY(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            target.write(source.readAll());
        } else if (change == QLatin1String("exiftool")) {
            QVERIFY(QFile::rename(shown, shown + QLatin1String("_original")) && QFile::rename(other, shown));
        } else {
            QVERIFY(QFile::remove(shown));
            QTRY_VERIFY_WITH_TIMEOUT(model.filePath().isEmpty(), 10000);
            QVERIFY(model.image().isNull());
            QVERIFY(!model.metaData());
            QVERIFY(model.histogram().isNull());
            QVERIFY(model.focusInfoData().isEmpty());
            // A file that comes back under the name is shown.
            QVERIFY(QFile::rename(other, shown));
            QTRY_VERIFY_WITH_TIMEOUT(model.imageSize() == QSizeF(640, 480) && model.filePath() == shown, 30000);
            return;
        }
        // The whole picture is processed again: new preview, metadata, histogram and focus points.
        QTRY_VERIFY_WITH_TIMEOUT(model.imageSize() == QSizeF(640, 480) && !model.isProcessing(), 30000);
        QCOMPARE(model.filePath(), shown);
        QCOMPARE(model.image().size(), QSize(640, 480));
        QVERIFY(model.metaData());
        QCOMPARE(model.metaData()->widthInPixels().toInt(), 640);
        QCOMPARE(quint64(model.histogram().alpha()[255]), quint64(640 * 480));
        QCOMPARE(record(model.focusInfoData()).pointNumber, 9u);
        // And it is still watched.
        QVERIFY(writePlainJpeg(shown + QLatin1String(".new"), QSize(200, 100), Qt::blue, Qt::blue));
        QVERIFY(QFile::remove(shown) && QFile::rename(shown + QLatin1String(".new"), shown));
        QTRY_VERIFY_WITH_TIMEOUT(model.imageSize() == QSizeF(200, 100), 30000);
    }
};

QTEST_MAIN(ImageModelTest)
#include "tst_ImageModel.moc"
