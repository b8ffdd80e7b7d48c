/*
 * Checks the two assertion macros: on a false condition they report a failure with its message,
 * function, file and line, then make the enclosing function return the given fallback. A handler
 * set with setHandler receives each failure; without one the failure is logged as a critical
 * message and execution goes on.
 */
#include "KorvelleAssert.h"

#include <QtTest>

namespace {
int halve(int value)
{
    KORVELLE_PARAMETER_ASSERT(value % 2 == 0, -1);
    return value / 2;
}

QString nameOf(int kind)
{
    KORVELLE_ASSERT(kind < 3, "unknown kind", QString());
    return QStringLiteral("kind %1").arg(kind);
}
} // namespace

class KorvelleAssertTest : public QObject
{
    Q_OBJECT
private slots:
    // Restores the default handler after every test, so no lambda that captures a local list
    // outlives that list.
    void cleanup() { KorvelleAssert::resetHandler(); }

    void failuresNameConditionFunctionAndFile()
    {
        QList<AssertionFailure> failures;
        KorvelleAssert::setHandler([&](const AssertionFailure &f) { failures.append(f); });

        QCOMPARE(halve(4), 2);
        QCOMPARE(nameOf(1), QStringLiteral("kind 1"));
        QVERIFY(failures.isEmpty());

        // 3 is odd, so halve returns its fallback -1 instead of dividing.
        QCOMPARE(halve(3), -1);
        QCOMPARE(nameOf(7), QString());
        QCOMPARE(failures.size(), 2);
        QCOMPARE(failures[0].message, QStringLiteral("Invalid parameter not satisfying: value % 2 == 0"));
        QVERIFY2(failures[0].function.contains("halve"), qPrintable(failures[0].function));
        QVERIFY(failures[0].file.endsWith("tst_KorvelleAssert.cpp"));
        QVERIFY(failures[0].line > 0);
        QCOMPARE(failures[1].message, QStringLiteral("unknown kind"));
        QVERIFY(failures[1].function.contains("nameOf"));
    }

    void withoutHandlerTheFailureIsLoggedAndTheProgramGoesOn()
    {
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression("halve.*tst_KorvelleAssert\\.cpp:\\d+: Invalid parameter not "
                                                "satisfying: value % 2 == 0"));
        QCOMPARE(halve(5), -1);
    }
};

QTEST_GUILESS_MAIN(KorvelleAssertTest)
#include "tst_KorvelleAssert.moc"
