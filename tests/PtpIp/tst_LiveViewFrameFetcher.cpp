// Live-view frames answered at once: a frame that is slow to make is handed over at a later
// request instead of holding the reply past the client's timeout.
#include "Camera/LiveViewFrameFetcher.h"

#include <QtTest>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {
// A download the test lets finish when it chooses.
struct HeldDownload
{
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    int calls = 0;
    EdsError result = EDS_ERR_OK;

    LiveViewFrameFetcher::Download function()
    {
        return [this](std::vector<uint8_t> *jpeg) {
            std::unique_lock lock(mutex);
            ++calls;
            released.wait(lock, [this] { return free; });
            *jpeg = {0xFF, 0xD8, uint8_t(calls)};
            return result;
        };
    }
    void release()
    {
        std::lock_guard lock(mutex);
        free = true;
        released.notify_all();
    }
    int callCount()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};
} // namespace

class tst_LiveViewFrameFetcher : public QObject
{
    Q_OBJECT

private slots:
    void readyFrameOrErrorIsTheAnswer_data();
    void readyFrameOrErrorIsTheAnswer();
    void slowFrameIsHandedOverAtALaterRequest();
};

void tst_LiveViewFrameFetcher::readyFrameOrErrorIsTheAnswer_data()
{
    QTest::addColumn<EdsError>("result");
    QTest::newRow("frame") << EdsError(EDS_ERR_OK);
    QTest::newRow("camera error") << EdsError(EDS_ERR_DEVICE_BUSY);
}

void tst_LiveViewFrameFetcher::readyFrameOrErrorIsTheAnswer()
{
    QFETCH(EdsError, result);
    HeldDownload download;
    download.result = result;
    download.release();
    LiveViewFrameFetcher fetcher(download.function(), 10s);
    for (int request = 1; request <= 2; ++request) {
        std::vector<uint8_t> jpeg;
        QCOMPARE(fetcher.next(&jpeg), result);
        QCOMPARE(jpeg.empty(), result != EDS_ERR_OK);
        QCOMPARE(download.callCount(), request); // every request gets a frame of its own
    }
}

void tst_LiveViewFrameFetcher::slowFrameIsHandedOverAtALaterRequest()
{
    HeldDownload download;
    LiveViewFrameFetcher fetcher(download.function(), 200ms);
    std::vector<uint8_t> jpeg;
    QCOMPARE(fetcher.next(&jpeg), EdsError(EDS_ERR_OBJECT_NOTREADY));
    QCOMPARE(fetcher.next(&jpeg), EdsError(EDS_ERR_OBJECT_NOTREADY));
    download.release();
    QVERIFY(QTest::qWaitFor([&] { return fetcher.next(&jpeg) == EDS_ERR_OK; }));
    // The frame begun at the first request, not a new one per request.
    QCOMPARE(jpeg, std::vector<uint8_t>({0xFF, 0xD8, 1}));
    QCOMPARE(download.callCount(), 1);
}

QTEST_GUILESS_MAIN(tst_LiveViewFrameFetcher)
#include "tst_LiveViewFrameFetcher.moc"
