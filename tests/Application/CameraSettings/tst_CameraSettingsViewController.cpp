/*
 * Tests the camera settings panel over one simulated camera by changing the camera through the
 * simulator singleton (dial, property values, failing calls) and checking both the panel's widgets
 * and the simulator's own state and call log. Each test gets a freshly reset simulator, a started
 * camera collection and a new panel from init, and cleanup tears them down in the reverse order.
 * Camera reports reach the model as separate asynchronous events, so most checks wait with QTRY_
 * and a timeout instead of comparing at once. Usage events go to a sink set once in initTestCase,
 * and each test reads only those raised after its own setup.
 */
#include "BulbExposureSettingsView.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CameraSettingControl.h"
#include "CameraSettingsViewController.h"
#include "CollapsiblePaneView.h"
#include "Error.h"
#include "KorvelleAssert.h"
#include "LiveViewSettingsView.h"
#include "Localization.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "StatusLabelController.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"
#include "ValueTransformerRegistry.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using Events = QList<QPair<QString, QVariantMap>>;

// The settings panel over the simulated camera: what its controls offer, what a choice writes,
// the shutter and bulb buttons with their usage events, and camera errors.
class tst_CameraSettingsViewController : public QObject
{
    Q_OBJECT

    // The left panel's narrowest width in the main window.
    static constexpr int NarrowestLeftPanel = 240;

    // The simulator's id for the camera attached in init; every simulator call a test makes passes
    // it.
    int m_cameraId = 0;
    // Started in init and stopped in cleanup; camera() reads its active camera.
    CameraCollection *m_collection = nullptr;
    // Owned by the test: created in init and deleted in cleanup, so a test that reparents it must
    // give it back before its new parent is destroyed.
    CameraSettingsViewController *m_panel = nullptr;
    // Usage events from the sink, without "Camera connected" and "Camera error"; emptied in init
    // and by turnDial.
    Events m_events;

    CameraModel *camera() const { return m_collection->activeCameraObject(); }
    // Returns null with a warning when the panel has no control by that name, so each caller
    // QVERIFYs the result before using it.
    CameraSettingControl *control(const QString &property) const
    {
        CameraSettingControl *found = m_panel->settingControl(property);
        if (!found)
            qWarning() << "no control for" << property;
        return found;
    }
    // The texts the camera allows for a setting, through its value table.
    QStringList allowedTexts(EdsPropertyID id, const char *transformer) const
    {
        // The expected item list: the simulator's allowed codes for `id`, in the simulator's
        // order, turned into texts by the named transformer.
        QVariantList codes;
        for (EdsInt32 code : CameraSimulator::instance().allowedValues(m_cameraId, id))
            codes << code;
        return ValueTransformerRegistry::transformer(QString::fromLatin1(transformer))->transformedValue(codes).toStringList();
    }
    void turnDial(EdsInt32 aeMode)
    {
        CameraSimulator::instance().setModeDial(m_cameraId, aeMode);
        // When the dial is already at `aeMode`, this wait passes at once and nothing has really
        // been turned.
        QTRY_COMPARE_WITH_TIMEOUT(camera()->aeMode().toInt(), aeMode, 5000);
        m_events.clear(); // "Camera mode changed"
    }
    // Names only, in arrival order, for comparing with a QStringList.
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : m_events)
            names << event.first;
        return names;
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        // Scales the program's clock by 0.05; without it the 11-second error pulse in cameraErrors
        // could not end inside its 5-second wait.
        TimeSource::setScale(0.05);
        PreferenceDefaults::registerDefaults(PreferenceStore::standard());
        UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
            // These two come from connecting and from the error tests themselves, so they are kept
            // out of every comparison of event names.
            if (event != QLatin1String("Camera connected") && event != QLatin1String("Camera error"))
                m_events.append({event, attributes});
        });
    }

    void init()
    {
        CameraSimulator::instance().reset();
        // Reset first, so each test starts from one camera with the simulator's default settings,
        // whatever the test before changed.
        m_cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPictures());
        QVERIFY(SimulatedCameraSetup::startCollection(m_collection));
        // The panel uses the standard preference store, so preferences written by a test outlive
        // it unless the test removes them, as bulbExposureFromThePanel and
        // panesKeepTheirOrderAndFoldedState do.
        m_panel = new CameraSettingsViewController(m_collection, PreferenceStore::standard());
        // Drops whatever connecting and building the panel raised.
        m_events.clear();
    }

    void cleanup()
    {
        // The panel goes before the collection it reads from is stopped.
        delete m_panel;
        SimulatedCameraSetup::stopCollection(m_collection);
    }

    void controlsFollowTheModeDial_data()
    {
        // One row per dial position and control: the panel's property name, its camera property,
        // the transformer for its texts, and whether it can be chosen there.
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<QString>("property");
        QTest::addColumn<quint32>("propertyId");
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<bool>("choosable");
        // Declared as quint32 so that what is streamed into each row has the column's exact type.
        const quint32 tv = kEdsPropID_Tv, av = kEdsPropID_Av, iso = kEdsPropID_ISOSpeed,
                      comp = kEdsPropID_ExposureCompensation, wb = kEdsPropID_WhiteBalance;
        QTest::newRow("M: shutter speed") << 3 << "tv" << tv << "tvTransformer" << true;
        QTest::newRow("M: aperture") << 3 << "av" << av << "avTransformer" << true;
        QTest::newRow("M: no compensation") << 3 << "exposureCompensation" << comp << "exposureCompensationTransformer" << false;
        QTest::newRow("Av: aperture") << 2 << "av" << av << "avTransformer" << true;
        QTest::newRow("Av: no shutter speed") << 2 << "tv" << tv << "tvTransformer" << false;
        QTest::newRow("Av: compensation") << 2 << "exposureCompensation" << comp << "exposureCompensationTransformer" << true;
        QTest::newRow("Tv: no aperture") << 1 << "av" << av << "avTransformer" << false;
        QTest::newRow("automatic: no ISO") << 0x16 << "iso" << iso << "isoTransformer" << false;
        QTest::newRow("automatic: no white balance") << 0x16 << "whiteBalance" << wb << "whiteBalanceTransformer" << false;
    }

    void controlsFollowTheModeDial()
    {
        QFETCH(int, aeMode);
        QFETCH(QString, property);
        QFETCH(quint32, propertyId);
        QFETCH(QString, transformer);
        QFETCH(bool, choosable);
        // Start from another position, so that the dial really turns.
        turnDial(aeMode == 3 ? 2 : 3);
        turnDial(aeMode);
        CameraSettingControl *setting = control(property);
        QVERIFY(setting);
        // Enabled state, item list and current value each arrive through their own events, so each
        // is awaited separately.
        QTRY_COMPARE_WITH_TIMEOUT(setting->isEnabled(), choosable, 5000);
        if (choosable) {
            QTRY_COMPARE_WITH_TIMEOUT(setting->itemTexts(), allowedTexts(propertyId, qPrintable(transformer)), 5000);
            // The camera's current value is the one shown, once its report has come in (the
            // allowed list and the value arrive as separate events).
            const QVariant current = ValueTransformerRegistry::transformer(transformer)->transformedValue(
                CameraSimulator::instance().propertyValue(m_cameraId, propertyId));
            QTRY_COMPARE_WITH_TIMEOUT(setting->currentText(), current.toString(), 5000);
        } else {
            // Nothing to choose: at most the current value, shown.
            QVERIFY(setting->count() <= 1);
        }
        // The mode itself is shown as text.
        QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("aeMode"))->text(),
                 ValueTransformerRegistry::transformer(QStringLiteral("aeModeTransformer"))->transformedValue(aeMode).toString());
    }

    void choosingATextWritesItsCode_data()
    {
        // One row per choice: the text picked in the control and the code the camera must then
        // hold.
        QTest::addColumn<QString>("property");
        QTest::addColumn<quint32>("propertyId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("ISO 400") << "iso" << quint32(kEdsPropID_ISOSpeed) << "400" << 0x58;
        QTest::newRow("f/8") << "av" << quint32(kEdsPropID_Av) << "8.0" << 0x38;
        QTest::newRow("1/250 s") << "tv" << quint32(kEdsPropID_Tv) << "1/250" << 0x78;
        // The table's text carries a trailing blank; the choice still finds its code.
        QTest::newRow("daylight") << "whiteBalance" << quint32(kEdsPropID_WhiteBalance) << "Daylight " << 0x01;
    }

    void choosingATextWritesItsCode()
    {
        QFETCH(QString, property);
        QFETCH(quint32, propertyId);
        QFETCH(QString, text);
        QFETCH(int, code);
        CameraSettingControl *setting = control(property);
        QVERIFY(setting);
        const int index = setting->findText(text);
        // On failure, prints every item of the control joined with "|".
        QVERIFY2(index >= 0, qPrintable(setting->itemTexts().join('|')));
        // The index is set and activated is then emitted by hand, so the panel writes to the
        // camera as it would on a user's pick.
        setting->setCurrentIndex(index);
        emit setting->activated(index);
        QTRY_COMPARE_WITH_TIMEOUT(CameraSimulator::instance().propertyValue(m_cameraId, propertyId), code, 5000);
        // After the write, the camera's report comes back and the control must still show the
        // chosen text.
        QTRY_COMPARE_WITH_TIMEOUT(setting->currentText(), text, 5000);
    }

    // The Kelvin value shows with the "Color temperature" white balance only, and can be chosen.
    void colorTemperatureFollowsTheWhiteBalance()
    {
        CameraSettingControl *kelvin = control(QStringLiteral("colorTemperature"));
        QVERIFY(kelvin);
        auto *form = qobject_cast<QFormLayout *>(kelvin->parentWidget()->layout());
        QVERIFY(form);
        // A widget of a window that is not shown is never visible, so the panel is shown and
        // exposed first or the visibility checks below would prove nothing.
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));
        QVERIFY(!kelvin->isVisible());

        // The white balance changes in the simulator itself; the panel learns of it only through
        // the camera's events.
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_WhiteBalance, 9);
        QTRY_VERIFY_WITH_TIMEOUT(kelvin->isVisible(), 5000);
        // The value and the allowed list arrive as separate events.
        QTRY_COMPARE_WITH_TIMEOUT(kelvin->currentText(), QStringLiteral("5200 K"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(kelvin->isEnabled(), 5000);
        // The allowed list starts at 2500 K.
        QCOMPARE(kelvin->itemTexts().first(), QStringLiteral("2500 K"));
        const int index = kelvin->findText(QStringLiteral("6500 K"));
        QVERIFY(index >= 0);
        kelvin->setCurrentIndex(index);
        emit kelvin->activated(index);
        QTRY_COMPARE_WITH_TIMEOUT(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_ColorTemperature), 6500, 5000);

        // Back to code 1, the code the "daylight" row of choosingATextWritesItsCode_data writes.
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_WhiteBalance, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!kelvin->isVisible(), 5000);
    }

    void shutterReleaseReportsTheExposure_data()
    {
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<bool>("withExposure");
        QTest::newRow("M: aperture and shutter speed") << 3 << true;
        // In P the model keeps no aperture: the camera name alone.
        QTest::newRow("P: camera name only") << 0 << false;
    }

    void shutterReleaseReportsTheExposure()
    {
        QFETCH(int, aeMode);
        QFETCH(bool, withExposure);
        turnDial(aeMode);
        // The settings that follow the mode are read again after the dial's report.
        QTRY_COMPARE_WITH_TIMEOUT(camera()->av().isValid(), withExposure, 5000);
        QVERIFY(m_panel->shutterReleaseButton()->isEnabled());
        m_panel->shutterReleaseButton()->click();
        // Compared without waiting: the event is sent at the click itself, before the camera
        // answers.
        QCOMPARE(eventNames(), QStringList{"Capture button pressed"});
        // In M, the camera name plus the simulated camera's starting aperture and shutter speed
        // texts.
        QVariantMap expected{{"Camera name", "Canon EOS 5D Mark IV"}};
        if (withExposure)
            expected.insert({{"Av", "5.6"}, {"Tv", "1/80"}});
        QCOMPARE(m_events.first().second, expected);
        // The shutter command reaches the camera after the event, so it is awaited in the
        // simulator's call log.
        QTRY_VERIFY_WITH_TIMEOUT(CameraSimulator::instance().callLog(m_cameraId).contains("EdsSendCommand(4, 3)"), 5000);
    }

    void bulbExposureFromThePanel()
    {
        BulbExposureSettingsView *bulb = m_panel->bulbExposureView();
        // Before the dial reaches 4 (the "B" position of
        // nothingIsCutOffWhateverTheDialShows_data), the bulb pane cannot start.
        QVERIFY(!bulb->startButton()->isEnabled());
        QCOMPARE(bulb->elapsedTimeLabel()->text(), QStringLiteral("Not exposing"));
        turnDial(4);
        QTRY_VERIFY_WITH_TIMEOUT(bulb->startButton()->isEnabled(), 5000);
        QVERIFY(!bulb->endButton()->isEnabled());
        // A full press would be a bulb exposure of no length: only the bulb pane shoots.
        QVERIFY(!m_panel->shutterReleaseButton()->isEnabled());

        bulb->maximumTimeBox()->setValue(3);
        // The spin box writes the preference at once, with no wait.
        QCOMPARE(PreferenceStore::standard().doubleValue(BulbShootingMaximumTimePreferenceKey), 3.0);
        QStringList shown;
        // Collects the label's text at each elapsed-time change, so the list shows every step the
        // label went through.
        connect(camera(), &CameraModel::bulbExposureTimeChanged, this,
                [&] { shown << bulb->elapsedTimeLabel()->text(); });
        bulb->startButton()->click();
        QCOMPARE(eventNames(), QStringList{"Bulb capture button pressed"});
        QCOMPARE(m_events.first().second, QVariantMap({{"Camera name", "Canon EOS 5D Mark IV"}}));
        QTRY_VERIFY_WITH_TIMEOUT(bulb->endButton()->isEnabled(), 5000);
        QVERIFY(!bulb->startButton()->isEnabled());
        // The counter runs 1, 2, 3, and the third second ends the exposure.
        QTRY_VERIFY_WITH_TIMEOUT(!camera()->isBulbCaptureInProgress(), 10000);
        QCOMPARE(shown, QStringList({"1 s of 3 s", "2 s of 3 s", "3 s of 3 s", "Last exposure 3 s"}));
        QVERIFY(bulb->startButton()->isEnabled());
        // Removed so later tests and panels see the default maximum again.
        PreferenceStore::standard().removeValue(BulbShootingMaximumTimePreferenceKey);
    }

    // Camera errors show in the status line; none of them ends a running bulb exposure (a refused
    // setting has nothing to do with it).
    void cameraErrors_data()
    {
        // Which error arises, and whether a bulb exposure is running when it does.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("exposing");
        QTest::newRow("camera error while exposing") << "sdk" << true;
        QTest::newRow("camera error, idle") << "sdk" << false;
        QTest::newRow("program error while exposing") << "program" << true;
        QTest::newRow("refused setting while exposing") << "refused setting" << true;
    }

    void cameraErrors()
    {
        QFETCH(QString, source);
        QFETCH(bool, exposing);
        turnDial(4);
        if (exposing) {
            // Started on the model directly, not through the panel.
            camera()->bulbCaptureImageStart(1000);
            QTRY_VERIFY_WITH_TIMEOUT(camera()->isBulbCaptureInProgress(), 5000);
        }
        // Cleared after the exposure started, so the last check sees only calls made while the
        // error was handled.
        CameraSimulator::instance().clearCallLog(m_cameraId);
        StatusLabelController *status = m_panel->statusLabelController();
        const QString usual = QStringLiteral("Connected to Canon EOS 5D Mark IV");
        QCOMPARE(status->textShown(), usual);

        Error error = source == "program" ? Error::errorWithKorvelleError(1)
                                          : Error::errorWithCanonSDKError(EDS_ERR_DEVICE_BUSY);
        // The simulator fails the next matching EdsSetPropertyData call, and writing the current
        // ISO again makes the model send one, so the error comes back from the camera rather than
        // through handleError.
        if (source == "refused setting") {
            error = Error::errorWithCanonSDKError(EDS_ERR_DEVICE_INVALID_PARAMETER);
            CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSetPropertyData(0x402)",
                                                      EDS_ERR_DEVICE_INVALID_PARAMETER);
            camera()->setIso(camera()->iso());
            QTRY_COMPARE_WITH_TIMEOUT(status->textShown(), error.localizedDescription(), 5000);
        } else {
            camera()->handleError(error);
        }
        // A program error leaves the status line unchanged; a camera error shows its description
        // in red.
        QCOMPARE(status->textShown(), error.isCanonSDKError() ? error.localizedDescription() : usual);
        if (error.isCanonSDKError())
            QCOMPARE(status->shownTextColor().rgb(), QColor(Qt::red).rgb());
        // The error pulses for its 11 seconds, then the camera's name comes back.
        QTRY_COMPARE_WITH_TIMEOUT(status->textShown(), usual, 5000);
        QCOMPARE(status->shownTextColor(), QColor(Qt::black));
        // Meanwhile the shutter stayed open.
        QCOMPARE(camera()->isBulbCaptureInProgress(), exposing);
        // No EdsSendCommand(4, 0) has been logged since the log was cleared.
        QVERIFY(!CameraSimulator::instance().callLog(m_cameraId).contains("EdsSendCommand(4, 0)"));
    }

    void liveViewPane_data()
    {
        // Segment button tag and the one lens drive command its click must send.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("lensDrive");
        QTest::newRow("tag 0: largest step near") << 0 << "EdsSendCommand(259, 3)";
        QTest::newRow("tag 2: smallest step near") << 2 << "EdsSendCommand(259, 1)";
        QTest::newRow("tag 3: smallest step far") << 3 << "EdsSendCommand(259, 32769)";
        QTest::newRow("tag 5: largest step far") << 5 << "EdsSendCommand(259, 32771)";
    }

    void liveViewPane()
    {
        QFETCH(int, tag);
        QFETCH(QString, lensDrive);
        PreferenceStore &preferences = PreferenceStore::standard();
        LiveViewSettingsView *liveView = m_panel->liveViewView();
        // The focus segments stay disabled until live view is running.
        QVERIFY(!liveView->focusSegments()->button(tag)->isEnabled());
        liveView->startButton()->click();
        QCOMPARE(eventNames(), QStringList{"LiveView started"});
        QCOMPARE(m_events.first().second, QVariantMap({{"Camera name", "Canon EOS 5D Mark IV"}}));
        // Starting live view selects preview tab 1 in the preferences at once.
        QCOMPARE(preferences.integerValue(SelectedPreviewPanelTabPreferenceKey), 1);
        QTRY_VERIFY_WITH_TIMEOUT(liveView->focusSegments()->button(tag)->isEnabled(), 5000);
        QVERIFY(liveView->stopButton()->isEnabled());

        // No segment, or one that does not exist, drives nothing.
        QStringList failures;
        // Catches assertion failures instead of letting them stop the test.
        KorvelleAssert::setHandler([&failures](const AssertionFailure &failure) { failures << failure.message; });
        m_panel->handleChangeFocusInLiveViewMode(-1);
        m_panel->handleChangeFocusInLiveViewMode(6);
        // Reset before the comparison below, so a failing comparison leaves no handler for the
        // next test.
        KorvelleAssert::resetHandler();
        // Between them, the two out-of-range calls raise exactly one assertion failure.
        QCOMPARE(failures, QStringList{"Invalid parameter not satisfying: FALSE"});
        liveView->focusSegments()->button(tag)->click();
        const auto lensDrives = [this] {
            return CameraSimulator::instance().callLog(m_cameraId).filter(QStringLiteral("EdsSendCommand(259,"));
        };
        // Exactly one lens drive in the whole log: the out-of-range calls above added none.
        QTRY_COMPARE_WITH_TIMEOUT(lensDrives(), QStringList{lensDrive}, 5000);

        liveView->stopButton()->click();
        // Stopping puts the preview tab preference back to 0 at once.
        QCOMPARE(preferences.integerValue(SelectedPreviewPanelTabPreferenceKey), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!camera()->isLiveViewModeActive(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(liveView->startButton()->isEnabled(), 5000);
    }

    // The left panel at its narrowest, and wider: whatever the dial shows (Auto's long mode
    // name among them), no control reaches past the panel's right edge.
    void nothingIsCutOffWhateverTheDialShows_data()
    {
        QTest::addColumn<int>("aeMode");
        QTest::addColumn<int>("width");
        const std::pair<const char *, int> positions[] = {{"P", 0}, {"M", 3}, {"B", 4}, {"Auto", 0x16}};
        // Four dial positions at two widths give eight rows.
        for (const auto &[name, aeMode] : positions)
            for (int width : {NarrowestLeftPanel, 380})
                QTest::addRow("%s at %d", name, width) << aeMode << width;
    }
    void nothingIsCutOffWhateverTheDialShows()
    {
        QFETCH(int, aeMode);
        QFETCH(int, width);
        // Destroyed at the end of the test, after the guard below has taken the panel back.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_panel);
        // Declared after host, so it runs first and detaches the panel; otherwise host's
        // destruction would delete the panel that cleanup deletes again.
        const auto giveBack = qScopeGuard([this] { m_panel->setParent(nullptr); }); // cleanup deletes it
        host.resize(width, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        turnDial(aeMode);
        auto *mode = m_panel->findChild<QLabel *>(QStringLiteral("aeMode"));
        // The mode label is empty until the dial's report has come in.
        QTRY_VERIFY(!mode->text().isEmpty());
        // The panel asks for no more than the narrowest left panel gives.
        QTRY_VERIFY2(m_panel->minimumSizeHint().width() <= NarrowestLeftPanel,
                     qPrintable(QString::number(m_panel->minimumSizeHint().width())));
        auto *scrollArea = m_panel->findChild<QScrollArea *>();
        const auto cutOff = [scrollArea] {
            QStringList cut;
            const QRect shown = scrollArea->viewport()->rect();
            // Every descendant of the scroll area's content, at any depth, is checked.
            for (QWidget *child : scrollArea->widget()->findChildren<QWidget *>()) {
                // Visibility is judged against the scroll area, and widgets of no width are
                // skipped.
                if (!child->isVisibleTo(scrollArea) || child->width() == 0)
                    continue;
                // The child's rectangle in viewport coordinates; one whose right edge passes the
                // viewport's right is reported with its object name, class and right edge.
                const QRect place(child->mapTo(scrollArea->viewport(), QPoint(0, 0)), child->size());
                if (place.right() > shown.right())
                    cut << QStringLiteral("%1 %2 to %3").arg(child->objectName(), child->metaObject()->className())
                               .arg(place.right());
            }
            return cut;
        };
        // Layouts settle after the dial's report, so the check is retried until nothing is cut
        // off.
        QTRY_COMPARE(cutOff(), QStringList());
    }

    void panesKeepTheirOrderAndFoldedState()
    {
        const QStringList titles{"Camera Settings", "Bulb Exposure", "More Camera Settings", "Live View"};
        QCOMPARE(m_panel->paneView()->paneTitles(), titles);
        // Folding a pane writes its state to the preference store.
        m_panel->paneView()->paneHeading(titles.at(2))->click();
        QVERIFY(m_panel->paneView()->isPaneCollapsed(titles.at(2)));
        // A new panel (the next start) folds the same pane.
        CameraSettingsViewController another(m_collection, PreferenceStore::standard());
        QVERIFY(another.paneView()->isPaneCollapsed(titles.at(2)));
        QVERIFY(!another.paneView()->isPaneCollapsed(titles.at(0)));
        // Unfolded again, leaving the preference false for later tests.
        m_panel->paneView()->paneHeading(titles.at(2))->click();
        QVERIFY(!PreferenceStore::standard().boolValue(CollapsedPanePreferenceKey({}, titles.at(2))));
    }
};

QTEST_MAIN(tst_CameraSettingsViewController)
#include "tst_CameraSettingsViewController.moc"
