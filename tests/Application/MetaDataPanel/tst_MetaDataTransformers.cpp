/*
 * Checks the value transformers that the metadata panel registers by name. Coded EXIF values for
 * flash, white balance, exposure program, metering and exposure mode become texts, byte counts
 * become megabytes, and exposure times become shutter-speed texts. Every check goes through the
 * local transform() helper, which looks a transformer up in ValueTransformerRegistry, so
 * initTestCase must install the localization and register the transformers before any test runs. A
 * code with no text falls back to a key made of a prefix and the code in hexadecimal, and two
 * tests read that key with and without the installed translators.
 */
#include "ExifCodeToStringTransformer.h"
#include "KorvelleAssert.h"
#include "Localization.h"
#include "MetaDataPanelTransformers.h"
#include "NumberOfBytesToMegaBytesTransformer.h"
#include "ValueTransformerRegistry.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>
#include <QTranslator>

namespace {
// Gives a marker string naming the transformer when none is registered under that name, so a
// comparison fails with a readable message instead of using a null transformer.
QVariant transform(const QString &name, const QVariant &value)
{
    const auto transformer = ValueTransformerRegistry::transformer(name);
    return transformer ? transformer->transformedValue(value) : QVariant(QStringLiteral("<no transformer %1>").arg(name));
}

// Registry names shared by the data tables below; a mistyped one shows up in a failure as the "<no
// transformer ...>" marker.
const QString Flash = QStringLiteral("FlashModeNumberToStringTransformer");
const QString WhiteBalance = QStringLiteral("WhiteBalanceNumberToStringTransformer");
const QString ExposureProgram = QStringLiteral("ExposureProgramNumberToStringTransformer");
const QString MeteringMode = QStringLiteral("MeteringModeNumberToStringTransformer");
const QString ExposureMode = QStringLiteral("ExposureModeNumberToStringTransformer");
} // namespace

// The converters of the metadata panel: coded EXIF values to their texts, bytes to megabytes,
// and the exposure time to its shutter-speed text.
class tst_MetaDataTransformers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Localization::install();
        registerMetaDataPanelTransformers();
    }

    void codesShowTheirText_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("flash 0x10") << Flash << QVariant(0x10) << "Off, did not fire";
        QTest::newRow("flash 0x59, the whole bit field") << Flash << QVariant(0x59) << "Auto, fired, red-eye reduction";
        // A code outside the defined set shows its key: the prefix and the code in at least four
        // upper-case hexadecimal digits, so 0x02 reads "flash0002".
        QTest::newRow("flash code the standard does not define") << Flash << QVariant(0x02) << "flash0002";
        QTest::newRow("white balance 0") << WhiteBalance << QVariant(0) << "Auto";
        QTest::newRow("white balance 2, undefined") << WhiteBalance << QVariant(2) << "white0002";
        QTest::newRow("exposure program 3") << ExposureProgram << QVariant(3) << "Aperture priority";
        QTest::newRow("metering 255") << MeteringMode << QVariant(255) << "Other";
        QTest::newRow("metering 7, undefined") << MeteringMode << QVariant(7) << "metering0007";
        QTest::newRow("exposure mode 2") << ExposureMode << QVariant(2) << "Auto bracket";
        // The code arrives as a double, and 1.0 is expected to be read as code 1.
        QTest::newRow("a code read as a floating number") << ExposureMode << QVariant(1.0) << "Manual exposure";
        // -1 is expected to print as FFFFFFFF, the pattern of its 32 bits; the next row shows that
        // four digits are a minimum width, not a cut.
        QTest::newRow("a negative code shows its 32-bit pattern") << Flash << QVariant(-1) << "flashFFFFFFFF";
        QTest::newRow("a code wider than four digits") << MeteringMode << QVariant(0x12345) << "metering12345";
    }
    void codesShowTheirText()
    {
        QFETCH(QString, transformer);
        QFETCH(QVariant, code);
        QFETCH(QString, text);
        QCOMPARE(transform(transformer, code).toString(), text);
    }

    // Without the translation tables every code shows its key.
    void codesWithoutTextShowTheirKey_data()
    {
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("flash 0x59") << Flash << 0x59 << "flash0059";
        // 16 and 0x10 give the same key, because keys are always written in hexadecimal.
        QTest::newRow("flash 16") << Flash << 16 << "flash0010";
        QTest::newRow("white balance 0") << WhiteBalance << 0 << "white0000";
        QTest::newRow("exposure program 8") << ExposureProgram << 8 << "exposureProgram0008";
        // 255 is 0xFF, padded to "00FF".
        QTest::newRow("metering 255") << MeteringMode << 255 << "metering00FF";
        QTest::newRow("exposure mode 1") << ExposureMode << 1 << "exposureMode0001";
    }
    void codesWithoutTextShowTheirKey()
    {
        QFETCH(QString, transformer);
        QFETCH(int, code);
        QFETCH(QString, key);
        // The installed translators are found as children of the application; the non-empty check
        // keeps the test from passing trivially when none are installed.
        const QList<QTranslator *> translators = QCoreApplication::instance()->findChildren<QTranslator *>();
        QVERIFY(!translators.isEmpty());
        for (QTranslator *translator : translators)
            QCoreApplication::removeTranslator(translator);
        // Only this one call runs without translations, and they are put back before QCOMPARE,
        // whose failure returns from the slot and would otherwise leave later rows untranslated.
        const QString shown = transform(transformer, code).toString();
        for (QTranslator *translator : translators)
            QCoreApplication::installTranslator(translator);
        QCOMPARE(shown, key);
    }

    // Every value the EXIF standard defines for the five tags has its own text.
    void everyExifValueHasText()
    {
        // The values the test treats as defined for each tag; any of them whose text equals its
        // key or is empty counts as missing.
        const QList<QPair<QString, QList<int>>> definedValues{
            {Flash, {0x00, 0x01, 0x05, 0x07, 0x08, 0x09, 0x0D, 0x0F, 0x10, 0x14, 0x18, 0x19, 0x1D, 0x1F, 0x20, 0x30,
                     0x41, 0x45, 0x47, 0x49, 0x4D, 0x4F, 0x50, 0x58, 0x59, 0x5D, 0x5F}},
            {WhiteBalance, {0, 1}},
            {ExposureProgram, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
            {MeteringMode, {0, 1, 2, 3, 4, 5, 6, 255}},
            {ExposureMode, {0, 1, 2}},
        };
        QStringList missing;
        for (const auto &[name, codes] : definedValues) {
            // The typed lookup gives access to keyPrefix(), so the fallback key can be rebuilt
            // with keyForCode() for comparison.
            const auto transformer = ValueTransformerRegistry::transformer<ExifCodeToStringTransformer>(name);
            QVERIFY2(transformer, qPrintable(name));
            QSet<QString> texts;
            for (int code : codes) {
                const QString key = ExifCodeToStringTransformer::keyForCode(transformer->keyPrefix(), code);
                const QString text = transformer->transformedValue(code).toString();
                // Missing keys are collected over all tags and reported together, so one run lists
                // every absent text.
                if (text == key || text.isEmpty())
                    missing << key;
                texts.insert(text);
            }
            // The set drops duplicates, so a smaller set means two codes of one tag share a text;
            // codes {0, 1} with a single text would give 1 against 2.
            QCOMPARE(texts.size(), codes.size());   // no two values read alike
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void nothingGivesNothingAndTextIsAProgrammingError()
    {
        QStringList failures;
        // Assertion failures are collected instead of being handled the default way, so the loop
        // runs through every name and they are counted afterwards.
        KorvelleAssert::setHandler([&failures](const AssertionFailure &failure) { failures << failure.message; });
        const QStringList names = metaDataPanelCodeTransformerNames() << QStringLiteral("NumberOfBytesToMegaBytesTransformer");
        for (const QString &name : names) {
            // An invalid input and a text input must both yield an invalid QVariant.
            QVERIFY(!transform(name, QVariant()).isValid());
            QVERIFY(!transform(name, QStringLiteral("sixteen")).isValid());
        }
        // Cleared before the function ends, because the handler holds a reference to the local
        // list.
        KorvelleAssert::setHandler({});
        // Six failures are expected over both inputs and all names, and the first must carry the
        // parameter-check prefix.
        QCOMPARE(failures.size(), 6);
        QVERIFY(failures.first().startsWith(QStringLiteral("Invalid parameter not satisfying:")));
    }

    void megaBytes_data()
    {
        QTest::addColumn<qlonglong>("bytes");
        QTest::addColumn<float>("megaBytes");
        QTest::addColumn<QString>("shown");
        // Megabytes are bytes divided by 1 048 576, so 5 242 880 / 1 048 576 = 5.0.
        QTest::newRow("5 242 880 bytes") << 5242880LL << 5.0f << "5 MB";
        QTest::newRow("one mebibyte") << 1048576LL << 1.0f << "1 MB";
        // 1 000 000 / 1 048 576 ≈ 0.9537 shows as "0.95", and 24.2996 rounds to 24.30 and shows as
        // "24.3", so two decimals with trailing zeros dropped are expected.
        QTest::newRow("a million bytes") << 1000000LL << 0.95367432f << "0.95 MB";
        QTest::newRow("one and a half") << 1572864LL << 1.5f << "1.5 MB";
        QTest::newRow("a large JPEG") << 25480000LL << 24.299622f << "24.3 MB";
        QTest::newRow("a movie") << 734003200LL << 700.0f << "700 MB";
        QTest::newRow("empty file") << 0LL << 0.0f << "0 MB";
    }
    void megaBytes()
    {
        QFETCH(qlonglong, bytes);
        QFETCH(float, megaBytes);
        QFETCH(QString, shown);
        const QVariant result = transform(QStringLiteral("NumberOfBytesToMegaBytesTransformer"), bytes);
        // The result must be a float, which the exact float comparison below relies on.
        QCOMPARE(result.metaType(), QMetaType::fromType<float>());
        QCOMPARE(result.toFloat(), megaBytes);
        QCOMPARE(NumberOfBytesToMegaBytesTransformer::formattedMegaBytes(result.toFloat()), shown);
    }

    void shutterSpeed_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        // Short exposures show as 1 over the reciprocal, 1 / 0.008 = 125; half a second and longer
        // use the seconds mark, with the fraction after it as in "0''5".
        QTest::newRow("1/125") << 0.008 << "1/125";
        QTest::newRow("1/4000") << 0.00025 << "1/4000";
        QTest::newRow("half a second") << 0.5 << "0''5";
        QTest::newRow("30 seconds") << 30.0 << "30''";
    }
    void shutterSpeed()
    {
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        QCOMPARE(transform(QStringLiteral("TVInSecondsToStringTransformer"), seconds).toString(), shown);
    }
};

QTEST_MAIN(tst_MetaDataTransformers)
#include "tst_MetaDataTransformers.moc"
