#include <ThumbnailLoader.h>

#include <QRegularExpression>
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

private slots:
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
