/*
 * Tests how the camera model turns camera property reports into the values it exposes. Most cases
 * build a model without a camera, feed it hand-made records through the same propertyChanged and
 * propertyDescriptionChanged entry points a camera uses, and then read the result through the Qt
 * property system by name. The mode record (property 0x400) is fed first, and the rows check that
 * it hides or empties other values. The remaining tests attach a simulated camera, open a session
 * and read the simulator's call log to check that a setter writes to the camera and that a change
 * of mode dial rereads properties in a fixed order.
 */
#include "CameraTestSupport.h"

#include "ValueTables/CameraValueTransformers.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"

#include <QtTest>

using namespace CameraTestSupport;

namespace {
// One camera report: a value ("property", "value") or, with "desc", the allowed values.
QVariantMap value(EdsPropertyID id, int code)
{
    // Marked "number"; the "text records dropped" row uses "string" and expects nothing stored.
    return {{"property", id}, {"propertyType", "number"}, {"value", code}};
}
QVariantMap allowed(EdsPropertyID id, const QVariantList &codes)
{
    // Only the presence of the "desc" key matters: feed routes a record by it, not by its value.
    return {{"property", id}, {"valuesArray", codes}, {"desc", true}};
}
void feed(CameraModel &model, const QList<QVariantMap> &records)
{
    // Records are applied in list order, so a row can set the mode before the value it should
    // affect.
    for (const QVariantMap &record : records) {
        if (record.contains("desc"))
            model.propertyDescriptionChanged(record);
        else
            model.propertyChanged(record);
    }
}
// An invalid QVariant expects the property to be absent, while an empty list expects it present
// with nothing to choose; reportsFollowTheModeRules keeps these apart by comparing validity first.
const QVariant none;
const QVariantList emptyList;
} // namespace

class TestCameraModelProperties : public QObject
{
    Q_OBJECT

    std::shared_ptr<CameraModel> m_model;

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        registerCameraValueTransformers();
    }

    void init()
    {
        QVERIFY(startLibrary());
    }

    void cleanup() { closeCamera(m_model); }

    // The row names treat 0x400 as the mode: 1 Tv, 2 Av, 3 manual, 4 bulb, 9 scene.
    void reportsFollowTheModeRules_data()
    {
        QTest::addColumn<QList<QVariantMap>>("records");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        const QVariantList apertures{0x20, 0x23, 0x25, 0x28};
        const QVariantList speeds{0x10, 0x13, 0x15, 0x18};
        QTest::newRow("Av mode keeps the aperture") << QList<QVariantMap>{value(0x400, 2), value(0x405, 0x30)}
                                                    << QByteArray("av") << QVariant(0x30);
        QTest::newRow("Av mode hides the shutter speed") << QList<QVariantMap>{value(0x400, 2), value(0x406, 0x60)}
                                                         << QByteArray("tv") << none;
        QTest::newRow("Av mode offers no shutter speeds") << QList<QVariantMap>{value(0x400, 2), allowed(0x406, speeds)}
                                                          << QByteArray("tvPossibleValues") << QVariant(emptyList);
        QTest::newRow("Tv mode hides the aperture") << QList<QVariantMap>{value(0x400, 1), value(0x405, 0x30)}
                                                    << QByteArray("av") << none;
        QTest::newRow("bulb mode keeps apertures") << QList<QVariantMap>{value(0x400, 4), allowed(0x405, apertures)}
                                                   << QByteArray("avPossibleValues") << QVariant(apertures);
        QTest::newRow("manual: compensation value kept") << QList<QVariantMap>{value(0x400, 3), value(0x407, 8)}
                                                         << QByteArray("exposureCompensation") << QVariant(8);
        QTest::newRow("manual: no compensation to choose")
            << QList<QVariantMap>{value(0x400, 3), allowed(0x407, {0, 8})} << QByteArray("exposureCompensationPossibleValues")
            << QVariant(emptyList);
        QTest::newRow("scene mode: no AF modes") << QList<QVariantMap>{value(0x400, 9), allowed(0x404, {0, 1, 2})}
                                                 << QByteArray("afModePossibleValues") << QVariant(emptyList);
        QTest::newRow("no mode known: AF modes offered") << QList<QVariantMap>{allowed(0x404, {0, 1, 2})}
                                                         << QByteArray("afModePossibleValues") << QVariant(QVariantList{0, 1, 2});
        QTest::newRow("daylight white balance hides the temperature")
            << QList<QVariantMap>{value(0x106, 1), value(0x107, 5200)} << QByteArray("colorTemperature") << none;
        QTest::newRow("temperature white balance shows it")
            << QList<QVariantMap>{value(0x106, 9), value(0x107, 5200)} << QByteArray("colorTemperature") << QVariant(5200);
        QTest::newRow("temperature list only in temperature mode")
            << QList<QVariantMap>{value(0x106, 1), allowed(0x107, {2500, 5200})} << QByteArray("colorTemperaturePossibleValues")
            << none;
        // The answer is not the reported list: two reported codes come back as a fixed list of
        // five.
        QTest::newRow("drive modes are the program's own")
            << QList<QVariantMap>{allowed(0x401, {0x00, 0x01})} << QByteArray("driveModePossibleValues")
            << QVariant(QVariantList{0x00, 0x04, 0x05, 0x10, 0x11});
        // The reported codes are kept in order and 1365 is appended.
        QTest::newRow("live-view AF modes gain manual focus") << QList<QVariantMap>{allowed(0x50E, {0, 1, 2})}
                                                              << QByteArray("evfAFModePossibleValues")
                                                              << QVariant(QVariantList{0, 1, 2, 1365});
        QTest::newRow("no live-view AF modes stay none to choose") << QList<QVariantMap>{allowed(0x50E, {})}
                                                                   << QByteArray("evfAFModePossibleValues")
                                                                   << QVariant(emptyList);
        QTest::newRow("bulb shutter speed in manual") << QList<QVariantMap>{value(0x400, 3), value(0x406, 0x0C)}
                                                      << QByteArray("isCameraInBulbMode") << QVariant(true);
        QTest::newRow("bulb mode dial") << QList<QVariantMap>{value(0x400, 4)} << QByteArray("isCameraInBulbMode")
                                        << QVariant(true);
        // The two rows differ only in the gaps between aperture codes: 3 then 2 gives thirds, 4
        // and 4 gives halves.
        QTest::newRow("thirds from apertures") << QList<QVariantMap>{value(0x400, 3), allowed(0x405, {0x20, 0x23, 0x25})}
                                               << QByteArray("exposureIncrementIsOneThird") << QVariant(true);
        QTest::newRow("halves from apertures") << QList<QVariantMap>{value(0x400, 3), allowed(0x405, {0x20, 0x24, 0x28})}
                                               << QByteArray("exposureIncrementIsOneThird") << QVariant(false);
        // The speed list sets the step first; the empty aperture list that follows leaves it
        // unchanged, so the answer is still true.
        QTest::newRow("an empty list keeps the step") << QList<QVariantMap>{value(0x400, 3), allowed(0x406, {0x15}),
                                                                            allowed(0x405, {})}
                                                      << QByteArray("exposureIncrementIsOneThird") << QVariant(true);
        QTest::newRow("live view on the computer") << QList<QVariantMap>{value(0x500, kEdsEvfOutputDevice_PC)}
                                                   << QByteArray("isLiveViewModeActive") << QVariant(true);
        QTest::newRow("save target on the card") << QList<QVariantMap>{value(0xB, 1)}
                                                 << QByteArray("imageDownloadDestination") << QVariant(1);
        // A save-target code outside the known ones is reported as 4.
        QTest::newRow("save target unknown") << QList<QVariantMap>{value(0xB, 7)} << QByteArray("imageDownloadDestination")
                                             << QVariant(4);
        // An unknown property id is dropped, so no aperture appears.
        QTest::newRow("unknown property ignored") << QList<QVariantMap>{value(0xFFFF, 3)} << QByteArray("av") << none;
        QTest::newRow("text records dropped")
            << QList<QVariantMap>{{{"property", 0x100}, {"propertyType", "string"}, {"value", "x"}}}
            << QByteArray("imageQuality") << none;
    }

    void reportsFollowTheModeRules()
    {
        QFETCH(QList<QVariantMap>, records);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        // A fresh model for each row, so no record from another row carries over.
        m_model = CameraModel::create(nullptr);
        feed(*m_model, records);
        const QVariant actual = m_model->property(property.constData());
        QCOMPARE(actual.isValid(), expected.isValid());
        // Lists are compared element by element; other values are compared as integers.
        if (expected.typeId() == QMetaType::QVariantList)
            QCOMPARE(actual.toList(), expected.toList());
        else if (expected.isValid())
            QCOMPARE(actual.toInt(), expected.toInt());
    }

    void everyReportNotifiesAlsoWhenUnchanged()
    {
        m_model = CameraModel::create(nullptr);
        QSignalSpy isoChanges(m_model.get(), &CameraModel::isoChanged);
        // The same ISO code twice gives two signals: the model does not filter reports that change
        // nothing.
        feed(*m_model, {value(0x402, 0x48), value(0x402, 0x48)});
        QCOMPARE(isoChanges.count(), 2);
    }

    void manualFocusIsTheProgramsOwnLiveViewAFMode()
    {
        m_model = CameraModel::create(nullptr);
        // Manual focus is kept in the model only: nothing is queued for the camera, and a camera
        // report of 1 does not replace it.
        m_model->setEvfAFMode(CameraModel::ManualFocusEvfAFMode);
        QCOMPARE(m_model->commandProcessor()->queuedCommandCount(), 0); // nothing sent
        feed(*m_model, {value(0x50E, 1)});
        QCOMPARE(m_model->evfAFMode(), QVariant(CameraModel::ManualFocusEvfAFMode));

        // A real mode is queued as one write, and from then on camera reports are taken as they
        // come.
        m_model->setEvfAFMode(2);
        QCOMPARE(m_model->commandProcessor()->queuedCommandCount(), 1);
        feed(*m_model, {value(0x50E, 1)});
        QCOMPARE(m_model->evfAFMode(), QVariant(1));
    }

    void settersShowTheChoiceAtOnceAndWriteIt()
    {
        const int cameraId = CameraSimulator::instance().attachCamera([] {
            SimulatedCameraConfig config;
            config.persistState = false;
            return config;
        }());
        // openSession waits until the model has read ISO's allowed values, so the setter below has
        // something to choose from.
        QVERIFY(openSession(m_model, [](const CameraModel &model) { return model.isoPossibleValues().isValid(); }));
        QVERIFY(settle(m_model, cameraId));
        CameraSimulator::instance().clearCallLog(cameraId);

        m_model->setIso(0x50);
        // The model shows the new value at once, before the write reaches the camera.
        QCOMPARE(m_model->iso(), QVariant(0x50));
        QVERIFY(settle(m_model, cameraId));
        // The log prints the id in hex and the value in decimal: 0x50 is written as 80.
        QCOMPARE(CameraSimulator::instance().callLog(cameraId).value(0), QStringLiteral("EdsSetPropertyData(0x402, 80)"));
        QCOMPARE(CameraSimulator::instance().propertyValue(cameraId, kEdsPropID_ISOSpeed), 0x50);
    }

    void modeDialChangeRereadsInOrder()
    {
        const int cameraId = CameraSimulator::instance().attachCamera([] {
            SimulatedCameraConfig config;
            config.persistState = false;
            return config;
        }());
        QVariantMap usage;
        // The sink keeps the attributes of the last "Camera mode changed" event in the local map.
        UsageAnalytics::setSink([&](const QString &event, const QVariantMap &attributes) {
            if (event == QLatin1String("Camera mode changed"))
                usage = attributes;
        });
        QVERIFY(openSession(m_model, [](const CameraModel &model) { return model.tvPossibleValues().isValid(); }));
        QVERIFY(settle(m_model, cameraId));
        QCOMPARE(m_model->aeMode(), QVariant(3));
        QVERIFY(m_model->tv().isValid());
        CameraSimulator::instance().clearCallLog(cameraId);

        CameraSimulator::instance().setModeDial(cameraId, 2); // Av
        // Waits up to 5 seconds for the model to hear the new mode from the camera.
        QTRY_COMPARE_WITH_TIMEOUT(m_model->aeMode(), QVariant(2), 5000);
        QVERIFY(settle(m_model, cameraId));
        // The sink is removed before the local map goes out of scope, so later events cannot write
        // into it.
        UsageAnalytics::setSink({});

        QStringList expected;
        // For each of the five properties in this order, a size read and then a description read;
        // matching against the joined log requires all ten calls to be adjacent and in this order.
        for (EdsPropertyID id : {0x405, 0x406, 0x404, 0x407, 0x402})
            expected << "EdsGetPropertySize(" + hexId(id) + ")" << "EdsGetPropertyDesc(" + hexId(id) + ")";
        const QStringList reads = callsOf(CameraSimulator::instance().callLog(cameraId),
                                          {"EdsGetPropertySize", "EdsGetPropertyDesc"});
        const QString joined = reads.join('|');
        QVERIFY2(joined.contains(expected.join('|')), qPrintable(joined));

        QVERIFY(m_model->av().isValid());
        // In Av the shutter speed is hidden and its allowed values are empty, as in the
        // table-driven rows.
        QVERIFY(!m_model->tv().isValid());
        QCOMPARE(m_model->tvPossibleValues(), QVariant(emptyList));
        QCOMPARE(usage.value("Camera mode").toString(), QStringLiteral("Av"));
        QCOMPARE(usage.value("Camera name").toString(), QStringLiteral("Canon EOS 5D Mark IV"));
    }
};

QTEST_GUILESS_MAIN(TestCameraModelProperties)
#include "tst_CameraModelProperties.moc"
