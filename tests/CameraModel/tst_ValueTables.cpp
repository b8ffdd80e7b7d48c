/*
 * Checks the camera value tables through the registry. Each table must convert codes to texts and
 * back, and in the aperture and shutter-speed tables the twin of a text adds a trailing blank on
 * the higher code. Typed texts are matched loosely, and the settings catalog picks a code among
 * those a camera offers. initTestCase registers all transformers once, under an assertion handler
 * that collects messages, so table construction and later conversions can be required to raise
 * none. The handler lasts the whole run and is reset in cleanupTestCase, while init only empties
 * the collected messages before each test function.
 */
#include "CameraSettingsCatalog.h"
#include "ValueTables/AvTransformer.h"
#include "ValueTables/CameraValueTransformers.h"
#include "ValueTables/ImageQualityTransformer.h"
#include "ValueTables/IsoTransfromer.h"
#include "KorvelleAssert.h"
#include "ValueTables/TvTransformer.h"
#include "ValueTransformerRegistry.h"

#include <QtTest>

// The camera tables as the panels and the camera model reach them: by registry name.
class ValueTablesTest : public QObject
{
    Q_OBJECT

    QStringList m_failures;

    // Fetches by registry name as the common base type so that one loop can treat every table
    // alike.
    static std::shared_ptr<BaseTransformer> table(const QString &name)
    {
        return ValueTransformerRegistry::transformer<BaseTransformer>(name);
    }

    static const QStringList &tableNames()
    {
        // Registry names swept by everyRowRoundTrips; a table left out of this list is never
        // round-tripped. Names are matched as written, some starting in upper case.
        static const QStringList names{"aeModeTransformer",
                                       "afModeTransformer",
                                       "avTransformer",
                                       "driveModeTransformer",
                                       "EvfAfModeTransformer",
                                       "ExposureBracketingIncrementTransformer",
                                       "ExposureBracketingModeTransformer",
                                       "exposureCompensationTransformer",
                                       "imageQualityTransformer",
                                       "isoTransformer",
                                       "meteringModeTransformer",
                                       "pictureStyleTransformer",
                                       "tvTransformer",
                                       "whiteBalanceTransformer"};
        return names;
    }

private slots:
    void initTestCase()
    {
        // Installed before registration so assertions raised while the tables are built are
        // collected rather than aborting the run.
        KorvelleAssert::setHandler([this](const AssertionFailure &failure) { m_failures.append(failure.message); });
        registerCameraValueTransformers();
        // Building every table checks that no code and no text repeats.
        QCOMPARE(m_failures, QStringList());
    }
    void cleanupTestCase() { KorvelleAssert::resetHandler(); }
    // Only empties the messages; the handler from initTestCase stays installed.
    void init() { m_failures.clear(); }

    // Representative rows of each kind of table, both ways.
    void codeAndText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("AE Bulb") << "aeModeTransformer" << 0x04u << "Bulb";
        // 0x13 follows a stretch of AE codes without rows, such as the 0x10 checked in
        // codesWithoutRow.
        QTest::newRow("AE after the gap") << "aeModeTransformer" << 0x13u << "Creative Auto";
        // Several tables map the all-ones code to "unknown"; drive mode, image quality and picture
        // style have no such row, and white balance uses it for a mode.
        QTest::newRow("AE all ones") << "aeModeTransformer" << 0xFFFFFFFFu << "unknown";
        QTest::newRow("AF manual") << "afModeTransformer" << 0x03u << "Manual Focus";
        QTest::newRow("AF all ones") << "afModeTransformer" << 0xFFFFFFFFu << "unknown";
        QTest::newRow("Av zero") << "avTransformer" << 0x00u << "00";
        QTest::newRow("Av f/1.2") << "avTransformer" << 0x0Cu << "1.2";
        // The higher twin's text is the lower one's plus one trailing blank, which keeps the two
        // apart in reverse lookups.
        QTest::newRow("Av f/1.2 twin") << "avTransformer" << 0x0Du << "1.2 ";
        QTest::newRow("Av f/13 twin") << "avTransformer" << 0x44u << "13.0 ";
        QTest::newRow("Av last") << "avTransformer" << 0x70u << "91.0";
        QTest::newRow("Av all ones") << "avTransformer" << 0xFFFFFFFFu << "unknown";
        // Some rows end in a blank without having a twin; the blank is part of the text and must
        // be given exactly to reverse lookup.
        QTest::newRow("drive self-timer with blank") << "driveModeTransformer" << 0x11u << "2-Sec Self-Timer ";
        QTest::newRow("drive silent") << "driveModeTransformer" << 0x14u << "Silent Continuous Shooting";
        QTest::newRow("live-view AF own manual code") << "EvfAfModeTransformer" << 0x555u << "Manual Mode";
        QTest::newRow("live-view AF all ones") << "EvfAfModeTransformer" << 0xFFFFFFFFu << "unknown";
        QTest::newRow("bracketing increment") << "ExposureBracketingIncrementTransformer" << 0x05u << "1 1/2 EV";
        QTest::newRow("bracketing mode") << "ExposureBracketingModeTransformer" << 0x02u << "Shutter speed";
        QTest::newRow("compensation +5") << "exposureCompensationTransformer" << 0x28u << "+5";
        QTest::newRow("compensation 0") << "exposureCompensationTransformer" << 0x00u << "0";
        // Negative compensation is a single byte, so -1/3 is 0xFD and -5 is 0xD8, and the
        // sign-extended 0xFFFFFFFD has no row.
        QTest::newRow("compensation -1/3 as a byte") << "exposureCompensationTransformer" << 0xFDu << "-1/3";
        QTest::newRow("compensation -5") << "exposureCompensationTransformer" << 0xD8u << "-5";
        QTest::newRow("compensation all ones") << "exposureCompensationTransformer" << 0xFFFFFFFFu << "unknown";
        // Image-quality codes are whole 32-bit words; several codes share one name, told apart by
        // one or two trailing blanks, e.g. "RAW " at 0x00240000 and "RAW  " at 0x002F000F.
        QTest::newRow("quality raw+jpeg") << "imageQualityTransformer" << 0x00640013u << "RAW + Large Fine Jpeg";
        QTest::newRow("quality jpeg") << "imageQualityTransformer" << 0x0013FF0Fu << "Large Fine Jpeg";
        QTest::newRow("quality older raw+jpeg") << "imageQualityTransformer" << 0x00240013u << "RAW + Large Fine Jpeg ";
        QTest::newRow("quality older raw") << "imageQualityTransformer" << 0x00240000u << "RAW ";
        QTest::newRow("quality older raw, second family")
            << "imageQualityTransformer" << 0x002F000Fu << "RAW  ";
        QTest::newRow("quality small raw") << "imageQualityTransformer" << 0x0264FF0Fu << "Small RAW2";
        QTest::newRow("ISO auto") << "isoTransformer" << 0x00u << "Auto";
        QTest::newRow("ISO 100") << "isoTransformer" << 0x48u << "100";
        QTest::newRow("ISO top") << "isoTransformer" << 0x98u << "102400";
        QTest::newRow("ISO all ones") << "isoTransformer" << 0xFFFFFFFFu << "unknown";
        QTest::newRow("metering spot") << "meteringModeTransformer" << 0x01u << "Spot Metering";
        QTest::newRow("metering all ones") << "meteringModeTransformer" << 0xFFFFFFFFu << "unknown";
        QTest::newRow("style standard with blank") << "pictureStyleTransformer" << 0x81u << "Standard ";
        QTest::newRow("style user") << "pictureStyleTransformer" << 0x23u << "User 3";
        QTest::newRow("Tv bulb") << "tvTransformer" << 0x0Cu << "Bulb";
        QTest::newRow("Tv 6''") << "tvTransformer" << 0x23u << "6''";
        QTest::newRow("Tv 6'' twin") << "tvTransformer" << 0x24u << "6'' ";
        QTest::newRow("Tv 3''2") << "tvTransformer" << 0x2Bu << "3''2";
        QTest::newRow("Tv 1/125") << "tvTransformer" << 0x70u << "1/125";
        QTest::newRow("Tv 1/8000") << "tvTransformer" << 0xA0u << "1/8000";
        QTest::newRow("Tv all ones") << "tvTransformer" << 0xFFFFFFFFu << "unknown";
        QTest::newRow("WB daylight with blank") << "whiteBalanceTransformer" << 0x01u << "Daylight ";
        QTest::newRow("WB colour temperature") << "whiteBalanceTransformer" << 0x09u << "Color temperature";
        // Here the all-ones code and the one below it name real modes instead of "unknown".
        QTest::newRow("WB all ones names a mode")
            << "whiteBalanceTransformer" << 0xFFFFFFFFu << "White balance from image coordinates";
        QTest::newRow("WB all ones but one") << "whiteBalanceTransformer" << 0xFFFFFFFEu << "White balance from another image";
    }
    void codeAndText()
    {
        QFETCH(QString, name);
        QFETCH(quint32, code);
        QFETCH(QString, text);
        const auto transformer = table(name);
        QVERIFY(transformer);
        // Each row is checked both ways: code to text, then that text back to the same code.
        QCOMPARE(transformer->transformedValue(code), QVariant(text));
        QCOMPARE(transformer->reverseTransformedValue(text), QVariant(code));
        QCOMPARE(m_failures, QStringList());
    }

    // Codes the camera may report without a row: nothing for a single code.
    void codesWithoutRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("code");
        QTest::newRow("Av 0x99") << "avTransformer" << QVariant(0x99u);
        QTest::newRow("AE gap 0x10") << "aeModeTransformer" << QVariant(0x10u);
        QTest::newRow("compensation sign-extended") << "exposureCompensationTransformer" << QVariant(0xFFFFFFFDu);
        QTest::newRow("drive has no unknown row") << "driveModeTransformer" << QVariant(0xFFFFFFFFu);
        QTest::newRow("quality has no unknown row") << "imageQualityTransformer" << QVariant(0xFFFFFFFFu);
        QTest::newRow("style has no unknown row") << "pictureStyleTransformer" << QVariant(0xFFFFFFFFu);
    }
    void codesWithoutRow()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, code);
        // A single code without a row yields an invalid QVariant and must raise no assertion.
        QVERIFY(!table(name)->transformedValue(code).isValid());
        QCOMPARE(m_failures, QStringList());
    }

    void listsOfAllowedValues()
    {
        const auto av = table("avTransformer");
        // In a list each code becomes one text; a code without a row is kept as "Unknown(0x99)",
        // with the code in hex, rather than dropped.
        QCOMPARE(av->transformedValue(QVariantList{0x08u, 0x99u}), QVariant(QStringList{"1.0", "Unknown(0x99)"}));
        // An empty code list yields a list holding one empty string, not an empty list.
        QCOMPARE(av->transformedValue(QVariantList{}), QVariant(QStringList{""}));
        // Reverse keeps the order and tells twins apart: "1.8 " gives 0x15 and "1.8" gives 0x14.
        QCOMPARE(av->reverseTransformedValue(QStringList{"1.8 ", "1.8"}), QVariant(QVariantList{0x15u, 0x14u}));
        QCOMPARE(table("tvTransformer")->reverseTransformedValue(QStringList{}), QVariant(QVariantList{}));
        QCOMPARE(m_failures, QStringList());
    }

    // Texts the user might type that no row has exactly.
    void reverseOfUnknownTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Av without decimal") << "avTransformer" << "8";
        QTest::newRow("Tv with two blanks") << "tvTransformer" << "6''  ";
        QTest::newRow("Tv shown form") << "tvTransformer" << "1/125s";
        QTest::newRow("quality case") << "imageQualityTransformer" << "raw";
        QTest::newRow("drive without its blank") << "driveModeTransformer" << "2-Sec Self-Timer";
        QTest::newRow("ISO unknown is lower-case") << "isoTransformer" << "Unknown";
    }
    void reverseOfUnknownTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Reverse lookup is exact: no trimming, no case folding, no added decimal and no unit is
        // accepted.
        QVERIFY(!table(name)->reverseTransformedValue(text).isValid());
        QCOMPARE(m_failures, QStringList());
    }

    // What a person types on the command line: exact first, then without the blanks.
    void typedTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("code");
        QTest::newRow("exact twin") << "tvTransformer" << "6'' " << QVariant(0x24u);
        QTest::newRow("without blank prefers the plain row") << "tvTransformer" << "6''" << QVariant(0x23u);
        QTest::newRow("surrounding blanks") << "avTransformer" << " 5.6  " << QVariant(0x30u);
        QTest::newRow("row with a blank and no twin") << "whiteBalanceTransformer" << "Daylight" << QVariant(0x01u);
        QTest::newRow("older quality with one blank") << "imageQualityTransformer" << "RAW + Large Jpeg"
                                                       << QVariant(0x00640010u);
        QTest::newRow("no such row") << "isoTransformer" << "99" << QVariant();
    }
    void typedTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QVariant, code);
        // Exact text wins first, then matching ignores the blanks; when that leaves twins, the row
        // without the blank is chosen, so "6''" gives 0x23, not 0x24.
        const auto found = table(name)->codeForTypedText(typed);
        QCOMPARE(found.has_value(), code.isValid());
        if (found)
            QCOMPARE(*found, code.toUInt());
    }

    // Every row of every table converts back to its own code, and twins in the aperture and
    // shutter-speed tables put the blank on the higher code.
    void everyRowRoundTrips()
    {
        for (const QString &name : tableNames()) {
            const auto transformer = table(name);
            QVERIFY2(transformer, qPrintable(name));
            const auto rows = transformer->propertyDictionary();
            QVERIFY2(!rows.isEmpty(), qPrintable(name));
            // Every row's text must reverse to its own key, which also rules out two rows sharing
            // one text.
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                QCOMPARE(transformer->reverseTransformedValue(it.value()), QVariant(it.key()));
            // Only these two tables are held to the twin rule, since others have blank-ended rows
            // with no twin, like the drive self-timer.
            if (name != "avTransformer" && name != "tvTransformer")
                continue;
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                if (!it.value().endsWith(' '))
                    continue;
                // chopped(1) drops the trailing blank to get the twin's text, e.g. Tv "6'' " at
                // 0x24 gives "6''", which must exist at a lower code, here 0x23.
                const auto twin = transformer->codeForText(it.value().chopped(1));
                QVERIFY2(twin && *twin < it.key(), qPrintable(name + ": " + it.value()));
            }
        }
        QCOMPARE(m_failures, QStringList());
    }

    // Texts as photographers type them, matched against what this camera offers.
    void typedSettingTexts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantList>("allowed");
        QTest::addColumn<int>("expected"); // -1: refused
        // Only these aperture codes are offered, so "3.5", whose row text ends in a blank, must
        // still resolve to the offered 0x25.
        const QVariantList olderApertures{0x25, 0x2C, 0x38};
        QTest::newRow("table text with a trailing blank") << "av" << "3.5" << olderApertures << 0x25;
        QTest::newRow("f-number") << "av" << "f/8" << olderApertures << 0x38;
        QTest::newRow("whole f-number") << "av" << "8" << olderApertures << 0x38;
        // "4.0" names a row that is not among those offered, so it counts as refused.
        QTest::newRow("not offered") << "av" << "4.0" << olderApertures << -1;
        QTest::newRow("fraction") << "tv" << " 1/125 " << QVariantList{0x68, 0x70} << 0x70;
        QTest::newRow("seconds with s") << "tv" << "30s" << QVariantList{0x10, 0x15} << 0x10;
        // A double quote marks seconds like "s" does; "20\"" picks 0x15, the code the
        // shutter-speed tests time at 20 seconds.
        QTest::newRow("seconds with quote") << "tv" << "20\"" << QVariantList{0x10, 0x15} << 0x15;
        QTest::newRow("part of a second, older body") << "tv" << "0.3s" << QVariantList{0x40, 0x45} << 0x45;
        // With nothing offered, the plain table match is returned.
        QTest::newRow("table text, nothing offered") << "tv" << "1/125" << QVariantList{} << 0x70;
    }
    void typedSettingTexts()
    {
        QFETCH(QString, setting);
        QFETCH(QString, typed);
        QFETCH(QVariantList, allowed);
        QFETCH(int, expected);
        const auto *entry = CameraSettingsCatalog::find(setting);
        QVERIFY(entry);
        const std::optional<qint32> code = CameraSettingsCatalog::codeForText(*entry, typed, allowed);
        // A refusal passes with either no code or a code not among those allowed, so the test does
        // not fix which of the two the catalog returns.
        if (expected < 0)
            QVERIFY(!code || !allowed.contains(*code));
        else
            QCOMPARE(code, std::optional<qint32>(expected));
    }

    void imageFilesPerShot_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<int>("files");
        QTest::newRow("raw + jpeg") << 0x00640013u << 2;
        QTest::newRow("middle raw + jpeg") << 0x01640510u << 2;
        QTest::newRow("older raw + jpeg") << 0x002F021Fu << 2;
        QTest::newRow("raw only") << 0x0064FF0Fu << 1;
        QTest::newRow("jpeg only") << 0x0013FF0Fu << 1;
        // A code with no row is counted as two files, not one.
        QTest::newRow("no row counts as two") << 0x12345678u << 2;
    }
    void imageFilesPerShot()
    {
        QFETCH(quint32, code);
        QFETCH(int, files);
        const auto quality = ValueTransformerRegistry::transformer<ImageQualityTransformer>("imageQualityTransformer");
        QVERIFY(quality);
        QCOMPARE(quality->imageFilesPerShot(code), files);
    }

    void registrationIsSharedAndIdempotent()
    {
        const auto ae = ValueTransformerRegistry::transformer("aeModeTransformer");
        // Registering a second time must keep the existing instances, so the same pointer comes
        // back.
        registerCameraValueTransformers();
        QCOMPARE(ValueTransformerRegistry::transformer("aeModeTransformer"), ae);

        // Lookups by class name make an instance of that class once and keep it.
        const auto av = ValueTransformerRegistry::transformer<AvTransformer>("AvTransformer");
        QVERIFY(av);
        // A second lookup by the same class name returns the instance made by the first.
        QCOMPARE(ValueTransformerRegistry::transformer("AvTransformer"), av);
        QVERIFY(ValueTransformerRegistry::transformer<TvTransformer>("TvTransformer"));
        QVERIFY(ValueTransformerRegistry::transformer<IsoTransfromer>("IsoTransfromer"));
        QVERIFY(ValueTransformerRegistry::transformer("isArrayNotEmptyTransformer"));
        QVERIFY(ValueTransformerRegistry::transformer("TVInSecondsToStringTransformer"));
    }
};

QTEST_GUILESS_MAIN(ValueTablesTest)
#include "tst_ValueTables.moc"
