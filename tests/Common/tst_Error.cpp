/*
 * Checks that Error values built from a camera SDK code, a program code or a system errno carry
 * the right domain, code and user text, and that only the SDK ones report isCanonSDKError. Codes
 * without a text of their own fall back to a generic sentence showing the code.
 */
#include "Error.h"
#include "Localization.h"

#include <QtTest>
#include <cerrno>

class ErrorTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Localization::install(); }

    void sdkErrorTexts_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("description");
        QTest::newRow("busy") << 0x81u << "The camera is busy. Try again in a moment.";
        QTest::newRow("card protected") << 0x8D08u
                                        << "The camera's memory card is write-protected. The picture was not taken.";
        QTest::newRow("unknown 3 uses the default text") << 3u << "The camera reported error 0x3.";
        // 0x8D02 is shown as 0x8d02 and 3 as 0x3: the fallback prints lowercase hex without zero
        // padding.
        QTest::newRow("unknown 0x8D02 uses the default text") << 0x8D02u << "The camera reported error 0x8d02.";
    }
    void sdkErrorTexts()
    {
        QFETCH(quint32, code);
        QFETCH(QString, description);
        const Error error = Error::errorWithCanonSDKError(code);
        QCOMPARE(error.domain(), CanonSDKErrorDomainName);
        QVERIFY(error.domain().endsWith(".CanonSDKErrorDomain"));
        QCOMPARE(error.code(), qint64(code));
        QCOMPARE(error.localizedDescription(), description);
        QVERIFY(error.isCanonSDKError());
    }

    void programAndSystemErrors()
    {
        const Error movie = Error::errorWithKorvelleError(1);
        QVERIFY(movie.domain().endsWith(".CommonErrorDomain"));
        QCOMPARE(movie.localizedDescription(), QStringLiteral("Korvelle could not start recording the movie."));
        // A program code without its own text, as 42 here, falls back to a sentence carrying the
        // number in decimal.
        QCOMPARE(Error::errorWithKorvelleError(42).localizedDescription(), QStringLiteral("Korvelle error 42."));

        const Error full = Error::errorWithOSStatus(ENOSPC);
        QCOMPARE(full.code(), qint64(ENOSPC));
        // The expected text is the C library's wording for ENOSPC.
        QCOMPARE(full.localizedDescription(), QStringLiteral("No space left on device"));
        QVERIFY(!full.isCanonSDKError());
    }
};

QTEST_GUILESS_MAIN(ErrorTest)
#include "tst_Error.moc"
