// The thread that owns a libgphoto2 camera: jobs never wait out the pause between two looks at
// the camera's events, and a stream of jobs does not keep those looks from coming. Needs no camera.
#include "GPhoto2/GPhoto2Worker.h"

#include <QTest>
#include <atomic>

using Next = GPhoto2Worker::Next;
using namespace std::chrono_literals;

class tst_GPhoto2Worker : public QObject
{
    Q_OBJECT

private slots:
    void aJobRunsDuringThePause()
    {
        // A pause far longer than the test: the job must not wait for it.
        std::atomic<int> looks = 0;
        GPhoto2Worker worker([&] { ++looks; return Next::AfterPause; }, 1h);
        worker.wake();
        QTRY_COMPARE(looks.load(), 1);
        int looksWhenTheJobRan = -1;
        QVERIFY(worker.run([&] { looksWhenTheJobRan = looks; }));
        QCOMPARE(looksWhenTheJobRan, 1);
    }

    void eventsWaitingAreReadWithoutAPause()
    {
        std::atomic<int> looks = 0;
        GPhoto2Worker worker([&] { return ++looks < 4 ? Next::Now : Next::AfterPause; }, 1h);
        worker.wake();
        QTRY_COMPARE(looks.load(), 4);
    }

    void aStreamOfJobsLeavesRoomForTheLooks()
    {
        // Every job queues the next one, as live view does; the looks still come.
        std::atomic<int> looks = 0;
        std::atomic<int> jobs = 0;
        GPhoto2Worker worker([&] { ++looks; return Next::AfterPause; }, 1ms);
        std::function<void()> job = [&] {
            ++jobs;
            if (looks < 3)
                worker.post(job);
        };
        worker.wake();
        worker.post(job);
        QTRY_VERIFY(looks >= 3);
        QVERIFY(jobs > 1);
    }

    void aJobWakesAWorkerThatStoppedLooking()
    {
        // After Never only a job (or wake) starts the looks again, one pause after the job.
        std::atomic<int> looks = 0;
        GPhoto2Worker worker([&] { ++looks; return Next::Never; }, 1ms);
        worker.wake();
        QTRY_COMPARE(looks.load(), 1);
        QVERIFY(worker.run([] {}));
        QTRY_COMPARE(looks.load(), 2);
    }

    void stopRunsWhatIsQueuedAndRefusesTheRest()
    {
        std::atomic<int> ran = 0;
        {
            GPhoto2Worker worker(nullptr);
            worker.post([&] { ++ran; });
            worker.post([&] { ++ran; });
            worker.stop();
            QVERIFY(!worker.post([&] { ++ran; }));
            QVERIFY(!worker.run([&] { ++ran; }));
        }
        QCOMPARE(ran.load(), 2);
    }
};

QTEST_APPLESS_MAIN(tst_GPhoto2Worker)
#include "tst_GPhoto2Worker.moc"
