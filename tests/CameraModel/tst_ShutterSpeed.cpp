/*
 * Checks the two shutter-speed conversions against the shutter-speed code table: camera codes to
 * seconds as a float, and seconds back to the table's text. Each test function installs an
 * assertion handler that collects failure messages instead of stopping. That lets a case check how
 * many assertions a conversion raised and still compare the value it returned. Two sweeps walk
 * every row of the code table, skipping the bulb and all-ones codes. They check that each row has
 * a positive time, that times never grow along the walk, and that each time converts back to the
 * row's text.
 */
#include "KorvelleAssert.h"
#include "ValueTables/TVInSecondsToStringTransformer.h"
#include "ValueTables/TvToSecondsTransformer.h"
#include "ValueTables/TvTransformer.h"

#include <QtTest>

class ShutterSpeedTest : public QObject
{
    Q_OBJECT

    QStringList m_failures;

private slots:
    void init()
    {
        m_failures.clear();
        // The handler captures this and appends instead of aborting, so a conversion that asserts
        // still returns a value to compare; cleanup removes it after each test function.
        KorvelleAssert::setHandler([this](const AssertionFailure &failure) { m_failures.append(failure.message); });
    }
    void cleanup() { KorvelleAssert::resetHandler(); }

    void secondsOfCode_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QVariant>("seconds"); // float, or nothing
        // For tabled times this is the float widened, e.g. double(3.2f) rather than 3.2, because
        // 3.2 has no exact float form and the static lookup must return exactly the widened table
        // value.
        QTest::addColumn<double>("secondsFromTv");
        QTest::newRow("longest") << QVariant(0x10u) << QVariant(30.0f) << 30.0;
        QTest::newRow("twin has its twin's time") << QVariant(0x15u) << QVariant(20.0f) << 20.0;
        QTest::newRow("decimal after the mark") << QVariant(0x2Bu) << QVariant(3.2f) << double(3.2f);
        QTest::newRow("below a second") << QVariant(0x44u) << QVariant(0.3f) << double(0.3f);
        QTest::newRow("fraction") << QVariant(0x6Du) << QVariant(0.01f) << double(0.01f);
        QTest::newRow("sixth, single precision") << QVariant(0x4Du) << QVariant(1.0f / 6.0f) << double(1.0f / 6.0f);
        QTest::newRow("three-thousandth") << QVariant(0x94u) << QVariant(1.0f / 3000.0f) << double(1.0f / 3000.0f);
        QTest::newRow("shortest") << QVariant(0xA0u) << QVariant(1.0f / 8000.0f) << double(1.0f / 8000.0f);
        // Bulb and the all-ones code have rows but no duration, so the transformer returns a valid
        // float 0, not an invalid value.
        QTest::newRow("bulb") << QVariant(0x0Cu) << QVariant(0.0f) << 0.0;
        QTest::newRow("unknown") << QVariant(0xFFFFFFFFu) << QVariant(0.0f) << 0.0;
        // A code with no row at all gives an invalid QVariant from the transformer, while the
        // static lookup still answers 0.
        QTest::newRow("no row") << QVariant(0x99u) << QVariant() << 0.0;
        QTest::newRow("nothing") << QVariant() << QVariant() << 0.0;
        // A string is not taken as a code even when written like a tabled hex code, and since its
        // type is not UInt the static lookup is skipped.
        QTest::newRow("text is no number") << QVariant("0x10") << QVariant() << 0.0;
    }
    void secondsOfCode()
    {
        QFETCH(QVariant, code);
        QFETCH(QVariant, seconds);
        QFETCH(double, secondsFromTv);
        const QVariant result = TvToSecondsTransformer().transformedValue(code);
        // Validity is compared first: an invalid expected value demands no result at all, which
        // differs from a valid zero.
        QCOMPARE(result.isValid(), seconds.isValid());
        if (seconds.isValid()) {
            // The type is checked before the value, so a double result equal to the float would
            // still fail.
            QCOMPARE(result.typeId(), int(QMetaType::Float));
            QCOMPARE(result.toFloat(), seconds.toFloat());
        }
        // Only unsigned codes can go to the static lookup, so invalid and string rows are checked
        // through the transformer alone.
        if (code.typeId() == QMetaType::UInt)
            QCOMPARE(TvToSecondsTransformer::secondsFromTv(code.toUInt()), secondsFromTv);
        QCOMPARE(m_failures, QStringList());
    }

    // Every shutter-speed row has a time, and longer codes never mean longer times.
    void everyTvRowHasATime()
    {
        TvToSecondsTransformer transformer;
        const auto rows = TvTransformer().propertyDictionary();
        // Equal sizes mean a row added to the code table without a time fails here.
        QCOMPARE(transformer.secsFromTVDictionary().size(), rows.size());
        // Starting at infinity lets the first row pass the ordering check whatever its time.
        float previous = std::numeric_limits<float>::infinity();
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            // These two rows carry time 0 and would fail both the positive and the ordering check.
            if (it.key() == TvTransformer::BulbCode || it.key() == 0xFFFFFFFFu)
                continue;
            const float seconds = transformer.transformedValue(it.key()).toFloat();
            // Equal times are allowed so a twin code, which shares its twin's time, passes; the
            // row's text names a failing row.
            QVERIFY2(seconds > 0.0f && seconds <= previous, qPrintable(it.value()));
            previous = seconds;
        }
    }

    void textOfSeconds_data()
    {
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<QVariant>("text");
        QTest::newRow("1/125") << QVariant(0.008) << QVariant("1/125");
        // 0.3 seconds belongs to a code and its twin whose text ends in a blank, and the plain
        // text without the blank is produced.
        QTest::newRow("never the twin with a blank") << QVariant(0.3) << QVariant("0''3");
        QTest::newRow("decimal mark") << QVariant(3.2) << QVariant("3''2");
        QTest::newRow("whole seconds as integer") << QVariant(20) << QVariant("20''");
        // The float 1/6 widened to double differs from 1.0/6.0 yet still gives "1/6", so matching
        // is by tolerance, not equality.
        QTest::newRow("float input") << QVariant(1.0f / 6.0f) << QVariant("1/6");
        // 0.00013 lies close enough to 1/8000 (0.000125) to take its text, while 0.0001 does not
        // and falls back to six-decimal text.
        QTest::newRow("within tolerance of 1/8000") << QVariant(0.00013) << QVariant("1/8000");
        QTest::newRow("outside every tolerance") << QVariant(0.0001) << QVariant("0.000100");
        // 60 seconds is longer than any tabled time and also falls back to six decimals.
        QTest::newRow("longer than any mark") << QVariant(60) << QVariant("60.000000");
        QTest::newRow("zero") << QVariant(0.0) << QVariant("0.000000");
        // Invalid in gives invalid out, with no assertion.
        QTest::newRow("nothing") << QVariant() << QVariant();
    }
    void textOfSeconds()
    {
        QFETCH(QVariant, seconds);
        QFETCH(QVariant, text);
        QCOMPARE(TVInSecondsToStringTransformer().transformedValue(seconds), text);
        QCOMPARE(m_failures, QStringList());
    }

    // Seconds back to text finds the marked text of every code (the twin's for a blank one).
    void everyTimeFindsItsText()
    {
        TvToSecondsTransformer toSeconds;
        TVInSecondsToStringTransformer toText;
        const auto rows = TvTransformer().propertyDictionary();
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (it.key() == TvTransformer::BulbCode || it.key() == 0xFFFFFFFFu)
                continue;
            // Chaining both transformers means any drift between the float times and the text
            // tolerances shows up here as a mismatch.
            const QVariant text = toText.transformedValue(toSeconds.transformedValue(it.key()));
            // Trimmed because a twin's text carries a trailing blank that its seconds cannot bring
            // back.
            QCOMPARE(text.toString(), it.value().trimmed());
        }
    }

    void textOfSomethingElseIsReported()
    {
        // A string is not seconds: the result is invalid and exactly one assertion is raised,
        // caught by the handler from init.
        QVERIFY(!TVInSecondsToStringTransformer().transformedValue(QVariant("1/125")).isValid());
        QCOMPARE(m_failures.size(), 1);
    }
};

QTEST_GUILESS_MAIN(ShutterSpeedTest)
#include "tst_ShutterSpeed.moc"
