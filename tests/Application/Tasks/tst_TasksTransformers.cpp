/*
 * Checks the two interval progress texts through the registry by name, the way the pane looks them
 * up. initTestCase registers both transformers and routes assertion failures into m_failures
 * instead of aborting, and init empties that list before each test. converts expects the right
 * text and no failure for numbers and for no value; textIsAProgrammingError expects an invalid
 * result and exactly one failure for text input.
 */
#include "KorvelleAssert.h"
#include "Localization.h"
#include "SecondsToHHMMSSStringTransfromer.h"
#include "ShotsLeftToStringTransformer.h"
#include "ValueTransformerRegistry.h"

#include <QtTest>

// The interval pane's progress texts, looked up by name as the pane does.
class tst_TasksTransformers : public QObject
{
    Q_OBJECT

    QList<AssertionFailure> m_failures;

    static QVariant convert(const char *name, const QVariant &value)
    {
        const auto transformer = ValueTransformerRegistry::transformer(QString::fromLatin1(name));
        if (!transformer)
            qWarning() << "no transformer" << name;
        return transformer ? transformer->transformedValue(value) : QVariant(QStringLiteral("<none>"));
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        SecondsToHHMMSSStringTransfromer::registerTransformer();
        ShotsLeftToStringTransformer::registerTransformer();
        // Recording failures keeps the test running and lets each case count them.
        KorvelleAssert::setHandler([this](const AssertionFailure &failure) { m_failures << failure; });
    }
    // Restored so the handler, which captures this, does not outlive the test object.
    void cleanupTestCase() { KorvelleAssert::resetHandler(); }
    void init() { m_failures.clear(); }

    void converts_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        // Looked up by these exact strings, spelled as the registry keys them.
        const QString hms = QStringLiteral("SecondsToHHMMSSStringTransfromer");
        const QString left = QStringLiteral("ShotsLeftToStringTransformer");
        QTest::newRow("no value, no time") << hms << QVariant() << QVariant();
        QTest::newRow("zero") << hms << QVariant(0.0) << QVariant(QStringLiteral("00:00:00"));
        QTest::newRow("3725 s") << hms << QVariant(3725) << QVariant(QStringLiteral("01:02:05"));
        // Seconds are cut, not rounded: 59.97 shows 00:00:59.
        QTest::newRow("fraction is cut") << hms << QVariant(59.97) << QVariant(QStringLiteral("00:00:59"));
        // A weekday run waits through a weekend: the hours go on past a day.
        QTest::newRow("two and a half days") << hms << QVariant(216000.0) << QVariant(QStringLiteral("60:00:00"));
        QTest::newRow("negative shows zero") << hms << QVariant(-3.0) << QVariant(QStringLiteral("00:00:00"));
        QTest::newRow("no value, no count") << left << QVariant() << QVariant();
        QTest::newRow("12") << left << QVariant(12) << QVariant(QStringLiteral("12"));
        QTest::newRow("0") << left << QVariant(0) << QVariant(QStringLiteral("0"));
        QTest::newRow("one below unlimited") << left << QVariant(2147483646) << QVariant(QStringLiteral("2147483646"));
        // Only the largest int means unlimited; one less is shown as a number.
        QTest::newRow("unlimited") << left << QVariant(2147483647) << QVariant(QStringLiteral("unlimited")); // the table's word, not the key
    }

    void converts()
    {
        QFETCH(QString, transformer);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant result = convert(qPrintable(transformer), value);
        // Checked apart from the text, since an invalid value and an empty string both give "".
        QCOMPARE(result.isValid(), expected.isValid());
        QCOMPARE(result.toString(), expected.toString());
        QVERIFY(m_failures.isEmpty());
    }

    void textIsAProgrammingError_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::newRow("time") << QStringLiteral("SecondsToHHMMSSStringTransfromer");
        QTest::newRow("shots left") << QStringLiteral("ShotsLeftToStringTransformer");
    }

    void textIsAProgrammingError()
    {
        QFETCH(QString, transformer);
        // "12" as text is not a number: no value comes back, and exactly one assertion failure is
        // raised.
        QVERIFY(!convert(qPrintable(transformer), QStringLiteral("12")).isValid());
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_failures.first().message.startsWith(QStringLiteral("Invalid parameter not satisfying")));
    }
};

QTEST_GUILESS_MAIN(tst_TasksTransformers)
#include "tst_TasksTransformers.moc"
