/*
 * Checks NotificationCenter through the shared default center. Observers registered for a name,
 * optionally for one sender only, are called synchronously on the posting thread with the posted
 * user info. An observation ends when its ObserverGuard is destroyed, when its context object is
 * deleted or when its token is removed. Observers may post and remove observers during delivery,
 * and postOnMainThread hands a notification to the main thread, optionally waiting until its
 * observers have run.
 */
#include "MainThread.h"
#include "NotificationCenter.h"
#include "ObserverGuard.h"

#include <QThread>
#include <QtTest>
#include <thread>

namespace {
const QString SomethingHappenedNotificationString = QStringLiteral("SomethingHappenedNotification");
const QString OtherNotificationString = QStringLiteral("OtherNotification");
// Only the addresses matter: they serve as two distinct sender identities.
const int senderA = 1;
const int senderB = 2;
} // namespace

class NotificationCenterTest : public QObject
{
    Q_OBJECT
private:
    // Every test shares the process-wide center, so each must end every observation it adds or
    // later tests would see its callbacks.
    NotificationCenter &center = NotificationCenter::defaultCenter();

private slots:
    void deliveryBySenderOnThePostingThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sender"); // 0 none, 1 A, 2 B
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("from A") << SomethingHappenedNotificationString << 1 << QStringList{"any", "onlyA"};
        QTest::newRow("from B") << SomethingHappenedNotificationString << 2 << QStringList{"any"};
        QTest::newRow("without sender") << SomethingHappenedNotificationString << 0 << QStringList{"any"};
        QTest::newRow("other name") << OtherNotificationString << 1 << QStringList{};
    }
    void deliveryBySenderOnThePostingThread()
    {
        QFETCH(QString, name);
        QFETCH(int, sender);
        QFETCH(QStringList, expected);
        // Maps the row's sender column to a pointer, with index 0 meaning no sender.
        const void *senders[] = {nullptr, &senderA, &senderB};

        QStringList called;
        QList<QThread *> threads;
        QVariantMap info;
        std::mutex mutex;
        // Builds a callback that records its name, thread and user info under the mutex, since it
        // runs on the poster's thread.
        auto record = [&](const QString &who) {
            return [&, who](const Notification &n) {
                std::lock_guard lock(mutex);
                called.append(who);
                threads.append(QThread::currentThread());
                info = n.userInfo;
            };
        };
        ObserverGuard any(SomethingHappenedNotificationString, nullptr, record("any"));
        // An observer with a null sender receives posts from any sender or none; one with a sender
        // receives only that sender's posts.
        ObserverGuard onlyA(SomethingHappenedNotificationString, &senderA, record("onlyA"));

        QThread *postingThread = nullptr;
        std::thread poster([&] {
            postingThread = QThread::currentThread();
            center.post(name, senders[sender], {{"errorObject", 7}});
        });
        poster.join();
        // post is synchronous, so once join returns every matching observer has already run.
        QCOMPARE(called, expected);
        for (QThread *t : threads)
            QCOMPARE(t, postingThread);
        if (!expected.isEmpty())
            QCOMPARE(info.value("errorObject").toInt(), 7);
    }

    void observationsEndWithTheirContextOrToken()
    {
        int calls = 0;
        auto *context = new QObject;
        center.addObserver(SomethingHappenedNotificationString, nullptr, [&](const Notification &) { ++calls; }, context);
        const auto token = center.addObserver(SomethingHappenedNotificationString, nullptr,
                                              [&](const Notification &) { calls += 100; });
        {
            ObserverGuard guard(SomethingHappenedNotificationString, nullptr, [&](const Notification &) { calls += 1000; });
            ObserverGuard moved = std::move(guard);
            center.post(SomethingHappenedNotificationString);
            // Each live observer adds its own power of ten, 1 + 100 + 1000 = 1101; the guard moved
            // into keeps the observation alive.
            QCOMPARE(calls, 1101);
        }
        center.post(SomethingHappenedNotificationString);
        // Leaving the scope destroyed the guard, so only the context and token observers add 1 +
        // 100 to give 1202.
        QCOMPARE(calls, 1202);
        delete context;
        center.removeObserver(token);
        center.post(SomethingHappenedNotificationString);
        // Deleting the context and removing the token end the last two observations, so nothing is
        // added.
        QCOMPARE(calls, 1202);
    }

    void observersMayPostAndRemoveDuringDelivery()
    {
        QStringList calls;
        NotificationCenter::Token second = 0;
        ObserverGuard first(SomethingHappenedNotificationString, nullptr, [&](const Notification &) {
            calls << "first";
            // Removing an observer that has not yet been called for this post stops that call, so
            // "second" must never appear.
            center.removeObserver(second);
            center.post(OtherNotificationString); // nested post must not deadlock
        });
        second = center.addObserver(SomethingHappenedNotificationString, nullptr,
                                    [&](const Notification &) { calls << "second"; });
        ObserverGuard nested(OtherNotificationString, nullptr, [&](const Notification &) { calls << "nested"; });
        center.post(SomethingHappenedNotificationString);
        QCOMPARE(calls, (QStringList{"first", "nested"}));
    }

    void postOnMainThread()
    {
        QList<int> seen; // touched on the main thread only
        std::atomic<int> calls{0};
        bool offMain = false;
        ObserverGuard observer(SomethingHappenedNotificationString, nullptr, [&](const Notification &n) {
            offMain |= !MainThread::isCurrent();
            seen.append(n.userInfo.value("n").toInt());
            ++calls;
        });
        std::atomic<int> callsWhenReturned{-1};
        std::thread worker([&] {
            center.postOnMainThread({SomethingHappenedNotificationString, nullptr, {{"n", 1}}}, false);
            center.postOnMainThread({SomethingHappenedNotificationString, nullptr, {{"n", 2}}}, true);
            // The waiting post returns only after its observers ran (and the earlier post's before).
            callsWhenReturned = calls.load();
        });
        // The worker's waiting post needs the main event loop, which QTRY spins.
        QTRY_VERIFY_WITH_TIMEOUT(callsWhenReturned.load() >= 0, 10000);
        worker.join();
        // A count of 2 shows that the waiting post returned only after the observers of both posts
        // had run.
        QCOMPARE(callsWhenReturned.load(), 2);
        QCOMPARE(seen, (QList<int>{1, 2}));
        QVERIFY(!offMain);
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_NotificationCenter.moc"
