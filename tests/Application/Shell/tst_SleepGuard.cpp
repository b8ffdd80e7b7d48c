/*
 * Tests the sleep guard and the sleep/wake monitor over D-Bus connections made on a private bus.
 * Each test starts a fresh bus in init, starts the logind and screen-saver services it needs, and
 * reads back the inhibitors and calls those services recorded. The guard takes a system and a
 * session connection and keeps at most one sleep assertion; the monitor takes the system
 * connection and holds a sleep delay lock that it releases when sleep is announced and takes again
 * on wake. A missing dbusmock installation or a bus that fails to start skips the test instead of
 * failing it.
 */
#include "PrivateBus.h"
#include "SleepGuard.h"
#include "SleepWakeMonitor.h"

#include <QSignalSpy>
#include <QTest>

// The sleep guard and the sleep/wake notices against logind and screen-saver stand-ins on a
// private bus.
class tst_SleepGuard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void holdsOneAssertionWithTheFirstReason();
    void systemWithoutServicesGoesOn_data();
    void systemWithoutServicesGoesOn();
    void sleepReleasesTheDelayLockAfterTheListeners();

private:
    // Keeps only the inhibitors whose what field equals the given kind, such as "idle" or "sleep",
    // in their original order.
    static QList<PrivateBus::Inhibitor> ofKind(const QList<PrivateBus::Inhibitor> &all, const QString &what);
    std::unique_ptr<PrivateBus> m_bus;
};

void tst_SleepGuard::init()
{
    if (!PrivateBus::dbusmockAvailable())
        QSKIP("python3-dbusmock is not installed (apt-get install python3-dbusmock)");
    m_bus = std::make_unique<PrivateBus>();
    QString why;
    // The reason the bus could not start is reported as the skip message.
    if (!m_bus->start(&why))
        QSKIP(qPrintable(why));
}

void tst_SleepGuard::cleanup()
{
    // Destroying the bus between tests means no service or inhibitor carries over to the next
    // test.
    m_bus.reset();
}

QList<PrivateBus::Inhibitor> tst_SleepGuard::ofKind(const QList<PrivateBus::Inhibitor> &all, const QString &what)
{
    QList<PrivateBus::Inhibitor> result;
    for (const auto &inhibitor : all)
        if (inhibitor.what == what)
            result << inhibitor;
    return result;
}

void tst_SleepGuard::holdsOneAssertionWithTheFirstReason()
{
    QString why;
    QVERIFY2(m_bus->startLogind(&why), qPrintable(why));
    QVERIFY2(m_bus->startScreenSaver(&why), qPrintable(why));
    // The guard takes two connections, the system one for the logind idle inhibitor and the
    // session one for the screen saver.
    SleepGuard guard(m_bus->connect("system"), m_bus->connect("session"));

    const QString bulb = QStringLiteral("Korvelle: Bulb capture in progress");
    const QString interval = QStringLiteral("Korvelle: Interval shooting in progress");
    guard.disableSleepMode(bulb);
    const quint32 firstId = guard.preventSleepAssertionID();
    // An ID of 0 means no assertion is held.
    QVERIFY(firstId != 0);
    // An interval run starting during the bulb exposure keeps the one assertion and its reason.
    guard.disableSleepMode(interval);
    QCOMPARE(guard.preventSleepAssertionID(), firstId);
    QCOMPARE(guard.assertionReason(), bulb);

    // Exactly one idle inhibitor must exist, in block mode, with the first reason, even though
    // disableSleepMode was called twice.
    const auto idle = ofKind(m_bus->logindInhibitors(), QStringLiteral("idle"));
    QCOMPARE(idle.size(), 1);
    QCOMPARE(idle[0].who, QStringLiteral("Korvelle"));
    QCOMPARE(idle[0].why, bulb);
    QCOMPARE(idle[0].mode, QStringLiteral("block"));
    // The screen saver also got exactly one Inhibit call, whose second argument is the first
    // reason.
    const auto inhibits = m_bus->screenSaverCalls(QStringLiteral("Inhibit"));
    QCOMPARE(inhibits.size(), 1);
    QCOMPARE(inhibits[0].value(1).toString(), bulb);

    // Releasing closes the descriptor (logind drops the lock) and un-inhibits with the cookie.
    guard.enableSleepMode();
    QCOMPARE(guard.preventSleepAssertionID(), 0u);
    // Release is checked with retries for up to 10 seconds because the services see it
    // asynchronously over the bus.
    QTRY_VERIFY_WITH_TIMEOUT(ofKind(m_bus->logindInhibitors(), QStringLiteral("idle")).isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_bus->screenSaverCalls(QStringLiteral("UnInhibit")).size(), 1, 10000);
    // UnInhibit's first argument must be the cookie 42.
    QCOMPARE(m_bus->screenSaverCalls(QStringLiteral("UnInhibit"))[0].value(0).toUInt(), 42u);

    // A second release is harmless; the next assertion carries its own reason.
    guard.enableSleepMode();
    guard.disableSleepMode(interval);
    QVERIFY(guard.preventSleepAssertionID() != 0);
    // A new assertion after a release gets a new ID and the reason given to this call, not the
    // first one.
    QVERIFY(guard.preventSleepAssertionID() != firstId);
    const auto again = ofKind(m_bus->logindInhibitors(), QStringLiteral("idle"));
    QCOMPARE(again.size(), 1);
    QCOMPARE(again[0].why, interval);
}

void tst_SleepGuard::systemWithoutServicesGoesOn_data()
{
    QTest::addColumn<bool>("withBus");
    QTest::newRow("bus without logind or screen saver") << true;
    QTest::newRow("no bus at all") << false;
}

void tst_SleepGuard::systemWithoutServicesGoesOn()
{
    QFETCH(bool, withBus);
    // A connection named "not-connected" is a QDBusConnection that was never connected, so the row
    // covers having no bus at all.
    QDBusConnection system = withBus ? m_bus->connect("system") : QDBusConnection(QStringLiteral("not-connected"));
    QDBusConnection session = withBus ? m_bus->connect("session") : QDBusConnection(QStringLiteral("not-connected"));
    SleepGuard guard(system, session);
    guard.disableSleepMode(QStringLiteral("Korvelle: Bulb capture in progress"));
    // Without logind the guard still returns instead of failing, and reports no assertion (ID 0);
    // the release after it must also be harmless.
    QCOMPARE(guard.preventSleepAssertionID(), 0u);
    guard.enableSleepMode();

    SleepWakeMonitor monitor(system);
    monitor.start();
    // The result of start is not checked here; what matters is that no delay lock is held without
    // logind.
    QVERIFY(!monitor.holdsDelayLock());
}

void tst_SleepGuard::sleepReleasesTheDelayLockAfterTheListeners()
{
    QString why;
    QVERIFY2(m_bus->startLogind(&why), qPrintable(why));
    SleepWakeMonitor monitor(m_bus->connect("system"));
    QVERIFY(monitor.start());
    // Counts the sleep inhibitors in delay mode, which is how the monitor's lock shows up in
    // logind.
    auto delayLocks = [this] {
        int count = 0;
        for (const auto &inhibitor : ofKind(m_bus->logindInhibitors(), QStringLiteral("sleep")))
            count += inhibitor.mode == QLatin1String("delay");
        return count;
    };
    // Right after start the monitor holds exactly one delay lock.
    QCOMPARE(delayLocks(), 1);

    // The listener runs while the lock still holds the sleep back.
    bool lockHeldDuringListener = false;
    // Connected before the spies so the lambda reads holdsDelayLock while computerWillSleep is
    // being delivered.
    connect(&monitor, &SleepWakeMonitor::computerWillSleep, this,
            [&] { lockHeldDuringListener = monitor.holdsDelayLock(); });
    QSignalSpy willSleep(&monitor, &SleepWakeMonitor::computerWillSleep);
    QSignalSpy didWake(&monitor, &SleepWakeMonitor::computerDidWake);

    m_bus->emitPrepareForSleep(true);
    QVERIFY(willSleep.wait(10000));
    QVERIFY(lockHeldDuringListener);
    // After the listeners ran the lock is released, which lets sleep go ahead, and no wake signal
    // has been sent yet.
    QTRY_COMPARE_WITH_TIMEOUT(delayLocks(), 0, 10000);
    QCOMPARE(didWake.size(), 0);

    m_bus->emitPrepareForSleep(false);
    QVERIFY(didWake.wait(10000));
    QCOMPARE(willSleep.size(), 1);
    // On wake the monitor takes a new delay lock for the next sleep, and the sleep signal did not
    // fire a second time.
    QTRY_COMPARE_WITH_TIMEOUT(delayLocks(), 1, 10000);
}

QTEST_GUILESS_MAIN(tst_SleepGuard)
#include "tst_SleepGuard.moc"
