#include <LibraryThumbnail.h>
#include <ThumbnailLoader.h>

#include <QAtomicInt>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The thumbnail workers and quitting.
class ThumbnailLoaderTest : public QObject
{
    Q_OBJECT

    // Holds a reader until the test opens it, or for a minute.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
        bool gaveUp = false;
        bool returned = false;
    };

    static bool writePicture(const QString &path, QColor color, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        return picture.save(path, "JPG");
    }
    static bool isBlue(const QImage &thumbnail)
    {
        return !thumbnail.isNull() && thumbnail.pixelColor(thumbnail.rect().center()).blue() > 200
               && thumbnail.pixelColor(thumbnail.rect().center()).red() < 60;
    }

private slots:
    // A check reads a file again only when it changed; the old thumbnail stays until the new one
    // is there; a change made while the file was being read is not lost.
    void aCheckReadsAgainOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reads");
        QTest::newRow("unchanged") << "none" << 1;
        QTest::newRow("saved over") << "after" << 2;
        QTest::newRow("saved over while it was read") << "while read" << 2;
    }
    void aCheckReadsAgainOnlyWhatChanged()
    {
        QFETCH(QString, change);
        QFETCH(int, reads);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("IMG_0001.JPG"));
        QVERIFY(writePicture(path, Qt::red, QSize(48, 32)));
        ThumbnailLoader loader;
        QAtomicInt started = 0;
        QSemaphore gate;   // each read waits here after it has read the file
        const auto openGate = qScopeGuard([&] { gate.release(100); });
        loader.setDecodeFunction([&](const QString &file, int side) {
            const QImage image = LibraryThumbnail::thumbnailForFile(file, side);
            started.fetchAndAddOrdered(1);
            gate.acquire();
            return image;
        });
        const auto saveOver = [&] { return writePicture(path, Qt::blue, QSize(64, 40)); };   // another size: another stamp

        QVERIFY(loader.thumbnail(path).isNull());
        QTRY_COMPARE(started.loadAcquire(), 1);
        if (change == "while read") {
            QVERIFY(saveOver());
            loader.checkForChanges({path});
        }
        gate.release();
        QTRY_VERIFY(!loader.cachedThumbnail(path).isNull());
        if (change == "after") {
            QVERIFY(saveOver());
            loader.checkForChanges({path});
            QTRY_COMPARE(started.loadAcquire(), 2);
            QVERIFY(!loader.cachedThumbnail(path).isNull());   // the old one, while the new one is made
            QVERIFY(!isBlue(loader.cachedThumbnail(path)));
            gate.release();
        } else if (change == "while read") {
            QTRY_COMPARE(started.loadAcquire(), 2);
            gate.release();
        } else {
            loader.checkForChanges({path});
        }
        QTRY_VERIFY(!loader.isPending(path));
        QCOMPARE(started.loadAcquire(), reads);
        QCOMPARE(isBlue(loader.cachedThumbnail(path)), change != "none");
    }

    // A reader stuck in the file system (a stalled network share) does not hold up quit: the
    // loader goes while the reader still waits.
    void goingAwayDoesNotWaitForAStuckReader()
    {
        auto gate = std::make_shared<Gate>();
        const auto entered = [gate] {
            std::lock_guard lock(gate->mutex);
            return gate->entered;
        };
        {
            ThumbnailLoader loader;
            loader.setDecodeFunction([gate](const QString &, int) {
                std::unique_lock lock(gate->mutex);
                gate->entered = true;
                gate->gaveUp = !gate->changed.wait_for(lock, std::chrono::minutes(1), [&] { return gate->open; });
                gate->returned = true;
                gate->changed.notify_all();
                return QImage();
            });
            QVERIFY(loader.thumbnail(QStringLiteral("/nowhere/IMG_0001.JPG")).isNull());
            QTRY_VERIFY_WITH_TIMEOUT(entered(), 20000);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("A thumbnail is still being read")));
        }
        {
            std::lock_guard lock(gate->mutex);
            QVERIFY2(!gate->returned, "the loader waited for the reader to give up");
            gate->open = true;
        }
        gate->changed.notify_all();
        // The reader ends on its own, its result dropped.
        std::unique_lock lock(gate->mutex);
        QVERIFY(gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->returned; }));
        QVERIFY(!gate->gaveUp);
    }
};

QTEST_MAIN(ThumbnailLoaderTest)
#include "tst_ThumbnailLoader.moc"
