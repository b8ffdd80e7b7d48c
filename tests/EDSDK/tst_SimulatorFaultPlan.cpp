/*
 * Parses plan text with SimulatorFaultPlan::parse, hands the steps to the shared instance, then
 * takes one step per simulated press and records what each press answers. Each row checks both the
 * answers in order and how many lines parse reports as problems.
 */
#include "Simulator/SimulatorFaultPlan.h"

#include <QtTest>

using Step = SimulatorFaultPlan::Step;

// The fault plan's text: what each line makes of the presses, and the lines it refuses.
class TestSimulatorFaultPlan : public QObject
{
    Q_OBJECT
private slots:
    void pressesFollowThePlan_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QList<int>>("answers"); // per press: the code answered, -1 for a drop
        QTest::addColumn<int>("problems");
        QTest::newRow("ok, busy, fail, then as usual") << "ok 1\nbusy 2\nfail 0x8D01\n"
                                                       << QList<int>{0, 0x81, 0x81, 0x8D01, 0, 0} << 0;
        QTest::newRow("comments, blank lines and a drop") << "# a comment\n\n  busy 1\ndrop 5\n"
                                                          << QList<int>{0x81, -1, 0} << 0;
        // The five refused lines are busy without a count, fail with code 0, an unknown word, a
        // negative count and an extra field; only fail 12 survives, and it answers once.
        QTest::newRow("bad lines are skipped") << "busy\nfail 0\nwobble 3\nok -1\nbusy 1 2\nfail 12\n"
                                               << QList<int>{12, 0} << 5;
        QTest::newRow("zero counts take no press") << "busy 0\nok 0\nfail 7\n" << QList<int>{7, 0} << 0;
    }
    void pressesFollowThePlan()
    {
        QFETCH(QString, plan);
        QFETCH(QList<int>, answers);
        QFETCH(int, problems);
        QStringList found;
        SimulatorFaultPlan::instance().setSteps(SimulatorFaultPlan::parse(plan, &found));
        QCOMPARE(found.size(), problems);
        QList<int> taken;
        for (int i = 0; i < answers.size(); ++i) {
            const Step step = SimulatorFaultPlan::instance().takeStepForPress();
            // Drops become -1, busy steps become EDS_ERR_DEVICE_BUSY (0x81 in the rows), and other
            // steps become their code, which is 0 for ok and for presses after the plan runs out.
            taken << (step.kind == Step::Drop ? -1 : step.kind == Step::Busy ? int(EDS_ERR_DEVICE_BUSY)
                                                                              : int(step.code));
        }
        QCOMPARE(taken, answers);
    }
};

QTEST_GUILESS_MAIN(TestSimulatorFaultPlan)
#include "tst_SimulatorFaultPlan.moc"
