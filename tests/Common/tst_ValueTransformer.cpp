/*
 * Tests the table transformers, which map numeric codes to texts forward and texts to codes in
 * reverse, along with IsArrayNotEmptyTransformer and the process-wide ValueTransformerRegistry.
 * Before each test, init swaps the KorvelleAssert handler for one that collects messages in
 * m_failures, so misuse and duplicate rows show up as a counted report instead of the default
 * handling. Valid inputs must leave m_failures empty. Registry entries outlive a single test
 * because the registry is static.
 */
#include "BaseTransformer.h"
#include "IsArrayNotEmptyTransformer.h"
#include "KorvelleAssert.h"
#include "ValueTransformerRegistry.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// A small table with a trailing-blank twin (0x0D is the same marked value as 0x0C) and
// an all-ones row, like the camera tables.
class FixtureTransformer : public BaseTransformer
{
public:
    // The rows go through setPropertyDictionary, which reports duplicate codes or texts while the
    // object is being built. That is why the collecting handler must already be installed when a
    // test constructs one.
    explicit FixtureTransformer(const PropertyRows &rows = {{0x08, "1.0"}, {0x0C, "1.2"}, {0x0D, "1.2 "},
                                                             {0xFFFFFFFF, "unknown"}})
    {
        setPropertyDictionary(rows);
    }
};

// An empty subclass used only as the product of the factory in the concurrency test.
class CountingTransformer : public IsArrayNotEmptyTransformer
{
};

} // namespace

class ValueTransformerTest : public QObject
{
    Q_OBJECT

    QStringList m_failures;

private slots:
    // Runs before each test function, so every test starts with no recorded failures.
    void init()
    {
        m_failures.clear();
        KorvelleAssert::setHandler([this](const AssertionFailure &failure) { m_failures.append(failure.message); });
    }
    // Puts back the default assertion handler so later code is not captured into this object.
    void cleanup() { KorvelleAssert::resetHandler(); }

    // Any numeric variant with an integral 32-bit value is looked up: 12.0 becomes 0x0C and then
    // "1.2", and qint32 −1 becomes 0xFFFFFFFF and then "unknown". 0x100000008 is not cut down to
    // 0x08, and 8.5 matches nothing. A scalar without a row gives an invalid variant, while a list
    // entry without one becomes "Unknown(0x…)" in lower-case hex without padding. An empty list
    // gives a list of one empty string, and a typed QList<quint32> is accepted.
    void forward_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("nothing") << QVariant() << QVariant();
        QTest::newRow("code") << QVariant(0x08u) << QVariant(QStringLiteral("1.0"));
        QTest::newRow("twin keeps its blank") << QVariant(0x0Du) << QVariant(QStringLiteral("1.2 "));
        QTest::newRow("code as int") << QVariant(0x0C) << QVariant(QStringLiteral("1.2"));
        QTest::newRow("code as double") << QVariant(12.0) << QVariant(QStringLiteral("1.2"));
        QTest::newRow("signed -1 is the all-ones code") << QVariant(qint32(-1)) << QVariant(QStringLiteral("unknown"));
        QTest::newRow("all ones") << QVariant(0xFFFFFFFFu) << QVariant(QStringLiteral("unknown"));
        QTest::newRow("code without row gives nothing") << QVariant(0x99u) << QVariant();
        QTest::newRow("beyond 32 bits has no row") << QVariant(qlonglong(0x100000008LL)) << QVariant();
        QTest::newRow("fraction has no row") << QVariant(8.5) << QVariant();
        QTest::newRow("empty list gives one empty text") << QVariant(QVariantList{}) << QVariant(QStringList{QString()});
        QTest::newRow("list keeps order, unknown named")
            << QVariant(QVariantList{0x0Du, 0x99u, 0x08u})
            << QVariant(QStringList{"1.2 ", "Unknown(0x99)", "1.0"});
        QTest::newRow("unknown all lower-case hex without zeros")
            << QVariant(QVariantList{0xABCDEFu}) << QVariant(QStringList{"Unknown(0xabcdef)"});
        QTest::newRow("typed container")
            << QVariant::fromValue(QList<quint32>{0x0C, 0xFFFFFFFF}) << QVariant(QStringList{"1.2", "unknown"});
    }
    void forward()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant result = FixtureTransformer().transformedValue(value);
        QCOMPARE(result.isValid(), expected.isValid());
        if (expected.isValid()) {
            // The type id is checked separately so that a result of another type which still
            // compares equal would fail.
            QCOMPARE(result.typeId(), expected.typeId());
            QCOMPARE(result, expected);
        }
        QCOMPARE(m_failures, QStringList());
    }

    // Reverse lookup matches the exact text, with no trimming and case-sensitive. List input gives
    // a QVariantList of quint32 in input order, and a QVariantList of strings is accepted as well
    // as a QStringList.
    void reverse_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("nothing") << QVariant() << QVariant();
        QTest::newRow("text") << QVariant("1.2") << QVariant(0x0Cu);
        QTest::newRow("trailing-blank twin") << QVariant("1.2 ") << QVariant(0x0Du);
        QTest::newRow("unknown text gives nothing") << QVariant("1.3") << QVariant();
        QTest::newRow("no trimming") << QVariant(" 1.0") << QVariant();
        QTest::newRow("case matters") << QVariant("Unknown") << QVariant();
        QTest::newRow("empty list") << QVariant(QStringList{}) << QVariant(QVariantList{});
        QTest::newRow("list keeps order") << QVariant(QStringList{"1.2 ", "1.0", "1.2"})
                                          << QVariant(QVariantList{0x0Du, 0x08u, 0x0Cu});
        QTest::newRow("variant list of texts") << QVariant(QVariantList{"unknown"}) << QVariant(QVariantList{0xFFFFFFFFu});
    }
    void reverse()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant result = FixtureTransformer().reverseTransformedValue(value);
        QCOMPARE(result, expected);
        if (expected.isValid())
            QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(m_failures, QStringList());
    }

    // Wrong kinds of value and lists with a text no row has are programming errors: they
    // are reported and give no result.
    void misuseIsReported_data()
    {
        // The rows are asymmetric: a forward list with an unknown code is named "Unknown(…)", but
        // a reverse list with an unknown text is reported as misuse.
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("forward a text") << true << QVariant("1.0");
        QTest::newRow("forward a map") << true << QVariant(QVariantMap{{"a", 1}});
        QTest::newRow("forward a list holding a text") << true << QVariant(QVariantList{0x08u, "x"});
        QTest::newRow("reverse a number") << false << QVariant(0x08u);
        QTest::newRow("reverse a list with a text no row has") << false << QVariant(QStringList{"1.0", "9.9"});
        QTest::newRow("reverse a list holding a number") << false << QVariant(QVariantList{"1.0", 8});
    }
    void misuseIsReported()
    {
        QFETCH(bool, forward);
        QFETCH(QVariant, value);
        FixtureTransformer table;
        // Each misuse must give an invalid result and exactly one report, not one per bad element.
        const QVariant result = forward ? table.transformedValue(value) : table.reverseTransformedValue(value);
        QVERIFY(!result.isValid());
        QCOMPARE(m_failures.size(), 1);
    }

    void repeatedRowsAreReported()
    {
        // With a repeated code, the report names the later text "b". With a repeated text the
        // first row is kept, so "a" maps back to 0x01.
        FixtureTransformer repeatedCode({{0x01, "a"}, {0x01, "b"}});
        QCOMPARE(m_failures.size(), 1);
        QVERIFY2(m_failures.first().startsWith("Found duplicated keys in "), qPrintable(m_failures.first()));
        QVERIFY(m_failures.first().contains("\"b\""));

        m_failures.clear();
        FixtureTransformer repeatedText({{0x01, "a"}, {0x02, "a"}});
        QCOMPARE(m_failures.size(), 1);
        QVERIFY2(m_failures.first().startsWith("Found duplicated objects in "), qPrintable(m_failures.first()));
        // The first row wins, so lookups stay deterministic.
        QCOMPARE(repeatedText.reverseTransformedValue("a"), QVariant(0x01u));

        m_failures.clear();
        FixtureTransformer table;
        // setPropertyDictionary replaces the whole table, so 0x08 from the default rows no longer
        // resolves, and the new single row is not a duplicate.
        table.setPropertyDictionary({{0x05, "x"}});
        QCOMPARE(table.propertyDictionary(), (QMap<quint32, QString>{{0x05, "x"}}));
        QVERIFY(!table.transformedValue(0x08u).isValid());
        QCOMPARE(m_failures, QStringList());
    }

    // Typed texts may drop trailing blanks only when that leaves one candidate row.
    void typedTextWithSeveralCandidatesFindsNothing()
    {
        // "RAW" with blanks dropped matches both "RAW " and "RAW  ", so it is ambiguous and finds
        // nothing. "RAW  " matches exactly, and "JPEG" has the single candidate "JPEG ".
        FixtureTransformer table({{0x01, "RAW "}, {0x02, "RAW  "}, {0x03, "JPEG "}});
        QVERIFY(!table.codeForTypedText("RAW").has_value());
        QCOMPARE(table.codeForTypedText("RAW  "), std::optional<quint32>(0x02));
        QCOMPARE(table.codeForTypedText("JPEG"), std::optional<quint32>(0x03));
    }

    // An invalid input stays invalid. Otherwise the result is a bool telling whether the list has
    // elements, for QVariantList, QStringList and typed lists alike.
    void isArrayNotEmpty_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("nothing") << QVariant() << QVariant();
        QTest::newRow("empty") << QVariant(QVariantList{}) << QVariant(false);
        QTest::newRow("one") << QVariant(QVariantList{0}) << QVariant(true);
        QTest::newRow("texts") << QVariant(QStringList{"a", "b"}) << QVariant(true);
        QTest::newRow("typed empty") << QVariant::fromValue(QList<quint32>{}) << QVariant(false);
    }
    void isArrayNotEmpty()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        IsArrayNotEmptyTransformer transformer;
        QCOMPARE(transformer.transformedValue(value), expected);
        QVERIFY(!transformer.allowsReverseTransformation());
        QCOMPARE(m_failures, QStringList());

        // Reverse transformation is not allowed, and calling it anyway counts as one reported
        // failure.
        transformer.reverseTransformedValue(value);
        QCOMPARE(m_failures.size(), 1);
    }

    // A built-in name resolves to the same shared instance on every lookup, and an unknown name
    // gives null. A typed lookup gives null when the instance is not of that type. Registering a
    // name again replaces its instance, and registering nullptr removes it.
    void registrySharesOneInstance()
    {
        const auto builtIn = ValueTransformerRegistry::transformer("isArrayNotEmptyTransformer");
        QVERIFY(builtIn);
        QCOMPARE(ValueTransformerRegistry::transformer("isArrayNotEmptyTransformer"), builtIn);
        QVERIFY(!ValueTransformerRegistry::transformer("noSuchTransformer"));

        auto first = std::make_shared<FixtureTransformer>();
        ValueTransformerRegistry::registerTransformer("fixtureTransformer", first);
        QCOMPARE(ValueTransformerRegistry::transformer("fixtureTransformer"), first);
        QCOMPARE(ValueTransformerRegistry::transformer<BaseTransformer>("fixtureTransformer"), first);
        QVERIFY(!ValueTransformerRegistry::transformer<IsArrayNotEmptyTransformer>("fixtureTransformer"));

        auto second = std::make_shared<FixtureTransformer>();
        ValueTransformerRegistry::registerTransformer("fixtureTransformer", second);
        QCOMPARE(ValueTransformerRegistry::transformer("fixtureTransformer"), second);
        ValueTransformerRegistry::registerTransformer("fixtureTransformer", nullptr);
        QVERIFY(!ValueTransformerRegistry::transformer("fixtureTransformer"));
    }

    // Many threads asking for a name with a factory at once all get the one kept instance.
    void factoryInstanceIsMadeOnceAndKept()
    {
        std::atomic<int> made{0};
        ValueTransformerRegistry::registerFactory("ConcurrentTransformer", [&made] {
            ++made;
            return std::make_shared<CountingTransformer>();
        });
        // The go flag holds all 8 threads until they have been created, so their first lookups
        // overlap as much as possible.
        std::atomic<bool> go{false};
        std::vector<std::shared_ptr<ValueTransformer>> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i) {
            threads.emplace_back([&, i] {
                while (!go)
                    std::this_thread::yield();
                seen[i] = ValueTransformerRegistry::transformer("ConcurrentTransformer");
            });
        }
        go = true;
        for (auto &thread : threads)
            thread.join();
        QVERIFY(seen.front());
        for (const auto &instance : seen)
            QCOMPARE(instance, seen.front());
        QCOMPARE(ValueTransformerRegistry::transformer("ConcurrentTransformer"), seen.front());
        // A racing thread may have built a spare that was dropped; later lookups build nothing.
        const int madeBefore = made;
        ValueTransformerRegistry::transformer("ConcurrentTransformer");
        QCOMPARE(made.load(), madeBefore);
    }
};

QTEST_GUILESS_MAIN(ValueTransformerTest)
#include "tst_ValueTransformer.moc"
