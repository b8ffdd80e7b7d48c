// The translation between libgphoto2's configuration texts and the camera library's codes, and
// what libgphoto2's results mean to the library. Needs no camera.
#include "GPhoto2/GPhoto2FocusInfo.h"
#include "GPhoto2/GPhoto2PropertyMap.h"
#include "GPhoto2/GPhoto2Result.h"

#include <QTest>
#include <cstring>
#include <gphoto2/gphoto2-result.h>

// Registers the optional code type so that addColumn and QFETCH can carry rows where no code is
// expected.
Q_DECLARE_METATYPE(std::optional<EdsInt32>)

class tst_GPhoto2Mapping : public QObject
{
    Q_OBJECT

private:
    // Looks up a property's translation table; every property these tests name must have one, or
    // the assertion stops the test.
    static const GPhoto2PropertyMap::Mapping &mapping(EdsPropertyID id)
    {
        const auto *found = GPhoto2PropertyMap::find(id);
        Q_ASSERT(found);
        return *found;
    }

private slots:
    void textsBecomeCodes_data()
    {
        QTest::addColumn<EdsPropertyID>("property");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<EdsInt32>>("code");
        QTest::newRow("aperture") << EdsPropertyID(kEdsPropID_Av) << "5.6" << std::optional<EdsInt32>(0x30);
        QTest::newRow("shutter speed") << EdsPropertyID(kEdsPropID_Tv) << "1/80" << std::optional<EdsInt32>(0x6B);
        QTest::newRow("automatic ISO") << EdsPropertyID(kEdsPropID_ISOSpeed) << "Auto" << std::optional<EdsInt32>(0);
        QTest::newRow("negative compensation") << EdsPropertyID(kEdsPropID_ExposureCompensation) << "-1"
                                               << std::optional<EdsInt32>(0xF8);
        QTest::newRow("white balance") << EdsPropertyID(kEdsPropID_WhiteBalance) << "Daylight" << std::optional<EdsInt32>(1);
        QTest::newRow("mode dial") << EdsPropertyID(kEdsPropID_AEMode) << "Manual" << std::optional<EdsInt32>(3);
        QTest::newRow("live view to the computer")
            << EdsPropertyID(kEdsPropID_Evf_OutputDevice) << "TFT + PC" << std::optional<EdsInt32>(3);
        // A text naming a code with no table entry is read back as the hex number it carries, so
        // 0099 becomes 0x99.
        QTest::newRow("code without a text")
            << EdsPropertyID(kEdsPropID_ISOSpeed) << "Unknown value 0099" << std::optional<EdsInt32>(0x99);
        // Properties without a table, such as colour temperature, take the text as a decimal
        // number.
        QTest::newRow("number") << EdsPropertyID(kEdsPropID_ColorTemperature) << "5200" << std::optional<EdsInt32>(5200);
        QTest::newRow("JPEG format") << EdsPropertyID(kEdsPropID_ImageQuality) << "Large Fine JPEG"
                                     << std::optional<EdsInt32>(0x0013FF0F);
        QTest::newRow("RAW + JPEG format") << EdsPropertyID(kEdsPropID_ImageQuality) << "RAW + Large Fine JPEG"
                                           << std::optional<EdsInt32>(0x00640013);
        // Texts must match a table entry exactly: the f/ prefix that libgphoto2 does not send is
        // not stripped.
        QTest::newRow("unknown text") << EdsPropertyID(kEdsPropID_Av) << "f/5.6" << std::optional<EdsInt32>();
        QTest::newRow("not a number") << EdsPropertyID(kEdsPropID_ColorTemperature) << "warm" << std::optional<EdsInt32>();
    }

    void textsBecomeCodes()
    {
        QFETCH(EdsPropertyID, property);
        QFETCH(QString, text);
        QFETCH(std::optional<EdsInt32>, code);
        QCOMPARE(GPhoto2PropertyMap::codeForText(mapping(property), text), code);
        // With the text as the only choice, the found code must turn back into that same text.
        if (code) // and back to the same text
            QCOMPARE(GPhoto2PropertyMap::textForCode(mapping(property), *code, {text}), std::optional<QString>(text));
    }

    void sharedTextsTakeTheOfferedCode()
    {
        // f/1.2 stands for two codes; the camera's list says which one it means.
        const auto &av = mapping(kEdsPropID_Av);
        // Without a list of offered codes, the shared text resolves to 0x0C.
        QCOMPARE(GPhoto2PropertyMap::codeForText(av, QStringLiteral("1.2")), std::optional<EdsInt32>(0x0C));
        // Once the camera offers 0x0D and not 0x0C, the same text resolves to 0x0D.
        QCOMPARE(GPhoto2PropertyMap::codeForText(av, QStringLiteral("1.2"), {0x0D, 0x20}), std::optional<EdsInt32>(0x0D));

        QStringList unmapped;
        const QStringList choices{"1.2", "1.2", "2.8", "Unknown value 00ff", "f/64"};
        // Two copies of a shared text take its two codes in turn (0x0C, then 0x0D); the
        // unknown-value text yields 0xFF; texts with no code are left out of the result and
        // reported through unmapped.
        QCOMPARE(GPhoto2PropertyMap::codesForChoices(av, choices, &unmapped), (QList<EdsInt32>{0x0C, 0x0D, 0x20, 0xFF}));
        QCOMPARE(unmapped, QStringList{"f/64"});
        // The other codes of the list tell third stops (f/3.2 0x23) from half stops (f/6.7 0x34).
        QCOMPARE(GPhoto2PropertyMap::codesForChoices(av, {"3.2", "3.5", "4"}, &unmapped), (QList<EdsInt32>{0x23, 0x25, 0x28}));
        // Here 6.7 marks the list as half stops, so 3.5 becomes 0x24 instead of the 0x25 it has
        // among third stops.
        QCOMPARE(GPhoto2PropertyMap::codesForChoices(av, {"3.5", "4", "6.7"}, &unmapped), (QList<EdsInt32>{0x24, 0x28, 0x34}));
    }

    void codesOutsideTheChoicesHaveNoText()
    {
        const auto &iso = mapping(kEdsPropID_ISOSpeed);
        const QStringList choices{"100", "200", "Unknown value 0099"};
        QCOMPARE(GPhoto2PropertyMap::textForCode(iso, 0x50, choices), std::optional<QString>("200"));
        QCOMPARE(GPhoto2PropertyMap::textForCode(iso, 0x99, choices), std::optional<QString>("Unknown value 0099"));
        // A code is only given a text if one of the camera's current choices carries it.
        QCOMPARE(GPhoto2PropertyMap::textForCode(iso, 0x58, choices), std::optional<QString>()); // 400 not offered
    }

    void imageQualityCodesRoundTrip_data()
    {
        QTest::addColumn<EdsInt32>("quality");
        QTest::addColumn<int>("format");
        // Each row is checked in both directions, so the quality code and the format number must
        // stay a one-to-one pair.
        QTest::newRow("RAW") << EdsInt32(0x0064FF0F) << 0x0C00;
        QTest::newRow("Large Fine") << EdsInt32(0x0013FF0F) << 0x0300;
        QTest::newRow("Middle Normal") << EdsInt32(0x0112FF0F) << 0x1200;
        QTest::newRow("RAW + Large Fine") << EdsInt32(0x00640013) << 0x0C03;
        QTest::newRow("RAW + Small1 Fine") << EdsInt32(0x00640E13) << 0x0CD3;
        QTest::newRow("mRAW") << EdsInt32(0x0164FF0F) << 0x1C00;
    }

    void imageQualityCodesRoundTrip()
    {
        QFETCH(EdsInt32, quality);
        QFETCH(int, format);
        QCOMPARE(GPhoto2PropertyMap::formatFromImageQuality(quality), std::optional<quint16>(quint16(format)));
        QCOMPARE(GPhoto2PropertyMap::imageQualityFromFormat(quint16(format)), quality);
    }

    void imageQualityWithoutFormatIsRefused()
    {
        // A quality code whose type has no format gets neither a format nor a text, even when RAW
        // is on offer.
        QCOMPARE(GPhoto2PropertyMap::formatFromImageQuality(0x0033FF0F), std::optional<quint16>()); // type 3
        QCOMPARE(GPhoto2PropertyMap::textForCode(mapping(kEdsPropID_ImageQuality), 0x0033FF0F, {"RAW"}),
                 std::optional<QString>());
    }

    void focusPointsFromTheBodysReport_data()
    {
        // Expected: picture size, then per point x, y, width, height, selected (top-left origin).
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // Points are centred on the frame with y pointing up, and each rect's top-left is
        // returned: the first point at (0,0) in 6000x4000 gives x 3000+0-50=2950 and y
        // 2000-0-40=1960; the second at (-1000,500) gives 1950 and 1460. Only index 1 is listed in
        // select, so only the second point is selected.
        QTest::newRow("two points, the second selected")
            << "eosversion=3,size=6000x4000,size2=6000x4000,points={{0,0,100,80},{-1000,500,100,80}},select={1,},unknown={00ff}"
            << QList<int>{6000, 4000, 2950, 1960, 100, 80, 0, 1950, 1460, 100, 80, 1};
        // With 600x400 and a point at (10,-20) sized 30x40, x is 300+10-15=295 and y is
        // 200+20-20=200; the empty select list leaves the point unselected.
        QTest::newRow("nothing selected") << "eosversion=1,size=600x400,size2=0x0,points={{10,-20,30,40}},select={},unknown={}"
                                          << QList<int>{600, 400, 295, 200, 30, 40, 0};
        // Each record without a usable size or any listed point must make parse fail, including
        // the body's plain-text refusal.
        QTest::newRow("body without points") << "no focus points returned by camera" << QList<int>{};
        QTest::newRow("no points listed") << "eosversion=3,size=6000x4000,size2=0x0,points={},select={},unknown={}"
                                          << QList<int>{};
        QTest::newRow("no frame size") << "eosversion=3,points={{0,0,100,80}},select={0,}" << QList<int>{};
        QTest::newRow("damaged record") << "bad size 2" << QList<int>{};
    }

    void focusPointsFromTheBodysReport()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        EdsFocusInfo info;
        // Filling with a non-zero pattern first shows whether parse clears the whole structure on
        // failure and does not merely leave it untouched.
        std::memset(&info, 0xAB, sizeof info);
        // Parse reports success only when it yields at least one point.
        QCOMPARE(GPhoto2FocusInfo::parse(text, &info), !expected.isEmpty());
        if (expected.isEmpty()) {
            const EdsFocusInfo zero{};
            QVERIFY(std::memcmp(&info, &zero, sizeof info) == 0); // no stale points
            return;
        }
        QCOMPARE(info.imageRect.size.width, expected.at(0));
        QCOMPARE(info.imageRect.size.height, expected.at(1));
        // Two size values, then five values per point: twelve values give two points.
        QCOMPARE(int(info.pointNumber), (expected.size() - 2) / 5);
        for (int i = 0; i < int(info.pointNumber); ++i) {
            const EdsFocusPoint &point = info.focusPoint[i];
            const QList<int> want = expected.mid(2 + 5 * i, 5);
            QCOMPARE((QList<int>{point.rect.point.x, point.rect.point.y, point.rect.size.width, point.rect.size.height,
                                 int(point.selected)}),
                     want);
            QCOMPARE(point.valid, EdsUInt32(1));
        }
        // The entry just after the last point must be marked invalid, so readers can stop at the
        // first invalid point.
        QCOMPARE(info.focusPoint[info.pointNumber].valid, EdsUInt32(0));
    }

    void resultsBecomeLibraryErrors_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<EdsError>("error");
        QTest::addColumn<bool>("disconnected");
        // Only the read failure and the timeout count as a lost connection; busy, a refused
        // parameter and an unsupported call leave the camera connected.
        QTest::newRow("ok") << GP_OK << EdsError(EDS_ERR_OK) << false;
        QTest::newRow("busy is retried") << GP_ERROR_CAMERA_BUSY << EdsError(EDS_ERR_DEVICE_BUSY) << false;
        QTest::newRow("refused value") << GP_ERROR_BAD_PARAMETERS << EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER) << false;
        QTest::newRow("not supported") << GP_ERROR_NOT_SUPPORTED << EdsError(EDS_ERR_NOT_SUPPORTED) << false;
        QTest::newRow("connection lost") << GP_ERROR_IO_READ << EdsError(EDS_ERR_COMM_DISCONNECTED) << true;
        QTest::newRow("no answer") << GP_ERROR_TIMEOUT << EdsError(EDS_ERR_COMM_DISCONNECTED) << true;
        // A result with no specific translation falls back to an internal error.
        QTest::newRow("other") << GP_ERROR << EdsError(EDS_ERR_INTERNAL_ERROR) << false;
    }

    void resultsBecomeLibraryErrors()
    {
        QFETCH(int, result);
        QFETCH(EdsError, error);
        QFETCH(bool, disconnected);
        QCOMPARE(GPhoto2Result::toEdsError(result), error);
        // Both answers are checked for each result, because a caller may look at either one on its
        // own.
        QCOMPARE(GPhoto2Result::meansDisconnected(result), disconnected);
    }
};

// Runs the tests without creating an application object, since none of them needs an event loop or
// a camera.
QTEST_APPLESS_MAIN(tst_GPhoto2Mapping)
#include "tst_GPhoto2Mapping.moc"
