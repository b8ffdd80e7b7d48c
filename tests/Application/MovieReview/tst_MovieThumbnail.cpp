/*
 * Calls MovieThumbnail::firstFrame on both fixture movies and on broken files. It checks that the
 * thumbnail fits the requested side without being enlarged and shows the red first frame. It also
 * checks that every unreadable input, or a frame above the decode limit, yields a null image.
 */
#include "MovieFixtures.h"

#include <Localization.h>
#include <MovieThumbnail.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A movie's thumbnail is its first frame, fitted to the size asked for and never enlarged; what
// is not a readable movie gives none.
class tst_MovieThumbnail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Localization::install(); }
    void firstFrame_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("size");
        for (const char *fixture : {"photo-jpeg", "h264-aac"}) {
            // A 512 side on the 64×48 movie still gives 64×48, because the frame is never
            // enlarged.
            QTest::addRow("%s, larger than the movie", fixture) << fixture << 512 << QSize(64, 48);
            // Side 32 bounds the longer edge: 64×48 at half size keeps its 4:3 ratio as 32×24.
            QTest::addRow("%s, half its size", fixture) << fixture << 32 << QSize(32, 24);
        }
    }
    void firstFrame()
    {
        QFETCH(QString, fixture);
        QFETCH(int, side);
        QFETCH(QSize, size);
        const QImage image = MovieThumbnail::firstFrame(MovieFixtures::byName(fixture), side);
        QCOMPARE(image.size(), size);
        // The first second is red, the next blue: the corners and the middle are of the first frame.
        for (const QPoint &point : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)}) {
            const QColor colour = image.pixelColor(point);
            // The loose thresholds allow for compression, while green and blue still show that the
            // pixel is not from the blue second.
            QVERIFY2(colour.red() > 180 && colour.green() < 70 && colour.blue() < 70, qPrintable(colour.name()));
        }
        QCOMPARE(MovieFixtures::colourName(image), QStringLiteral("red"));
    }

    void noThumbnail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maximumPixels");
        QFile fixture(MovieFixtures::photoJpeg());
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray movie = fixture.readAll();
        // An empty name makes the path point at a file that was never written.
        QTest::newRow("missing") << "" << QByteArray() << 0;
        QTest::newRow("empty") << "MVI_0001.MOV" << QByteArray() << 0;
        // The first 3000 bytes of a real movie, cut off mid-file.
        QTest::newRow("cut short") << "MVI_0001.MOV" << movie.left(3000) << 0;
        QTest::newRow("noise") << "MVI_0001.MOV" << QByteArray(4096, '\x01') << 0;
        // 64 × 47 pixels is one row short of the 64×48 frame, so a limit that small refuses to
        // decode it.
        QTest::newRow("frame above the decode limit") << "MVI_0001.MOV" << movie << 64 * 47;
    }
    void noThumbnail()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, maximumPixels);
        QTemporaryDir folder;
        const QString path = name.isEmpty() ? folder.filePath(QStringLiteral("gone.mov"))
                                            : MovieFixtures::writeFile(folder.path(), name, bytes);
        // A zero keeps the machine's usual limit. Any other value becomes the pixel cap, paired
        // with 1 << 30 as the second argument.
        const DecodeLimit limit = maximumPixels > 0 ? DecodeLimit(maximumPixels, 1 << 30) : DecodeLimit::forThisMachine();
        QVERIFY(MovieThumbnail::firstFrame(path, 160, limit).isNull());
    }
};

QTEST_MAIN(tst_MovieThumbnail)
#include "tst_MovieThumbnail.moc"
