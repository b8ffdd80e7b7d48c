/*
 * Tests NightModeModel against FakeGammaFacility, whose displays live in one shared in-memory
 * Displays object. The test reads and alters the same object: its tables, its write count, a
 * forced write failure and an unavailable reason. Each test starts from two calibrated displays
 * and no saved-tables file. makeModel() gives each new model its own fake over that shared
 * Displays, with its state folder in the temporary directory. The tests cover the night-table
 * formula, applying and restoring tables, and the JSON file of original tables that brings screens
 * back after a crash, with or without a model.
 */
#include "FakeGammaFacility.h"
#include "Localization.h"
#include "NightModeModel.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Night mode on displays kept in memory: the formulas, the settings, and the saved tables that
// bring the screens back after a crash.
class tst_NightModeModel : public QObject
{
    Q_OBJECT

    using Displays = FakeGammaFacility::Displays;
    // One folder for the whole test object; init() clears the saved file from it.
    QTemporaryDir m_dir;
    // Shared with every fake that a test creates, so all models and facilities see the same
    // screens.
    std::shared_ptr<Displays> m_displays;

    // Displays with tables that differ per channel, as a calibrated screen has.
    static DisplayGammaTable calibratedTable(quint32 id, int size)
    {
        // Green is scaled by 0.9 and blue by 0.8, so a formula that mixes up channels gives wrong
        // numbers.
        DisplayGammaTable table = FakeGammaFacility::identityTable(id, size);
        for (int i = 0; i < size; ++i) {
            table.green[i] *= 0.9f;
            table.blue[i] *= 0.8f;
        }
        return table;
    }

    std::unique_ptr<NightModeModel> makeModel()
    {
        // The fake holds a second pointer to the same displays, so the test sees every write.
        return std::make_unique<NightModeModel>(std::make_unique<FakeGammaFacility>(m_displays), m_dir.path());
    }

    static bool nearlyEqual(const std::vector<float> &a, const std::vector<float> &b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > 1e-6f)
                return false;
        return true;
    }
    static bool nearlyEqual(const DisplayGammaTable &a, const DisplayGammaTable &b)
    {
        return a.displayId == b.displayId && nearlyEqual(a.red, b.red) && nearlyEqual(a.green, b.green)
            && nearlyEqual(a.blue, b.blue);
    }
    static std::vector<float> scaled(const std::vector<float> &channel, float factor)
    {
        std::vector<float> out;
        for (float value : channel)
            out.push_back(value * factor);
        return out;
    }

private slots:
    void initTestCase() { Localization::install(); }

    void init()
    {
        // Removes the file the model saves into this folder, so no test restores another test's
        // leftovers.
        QFile::remove(m_dir.filePath(QStringLiteral("night-mode-original-tables-fake.json")));
        m_displays = std::make_shared<Displays>();
        // Two displays with different ramp sizes, 1024 and 256 entries.
        m_displays->tables = {calibratedTable(0x40, 1024), calibratedTable(0x41, 256)};
    }

    void formulas_data()
    {
        QTest::addColumn<float>("dimming");
        QTest::addColumn<float>("redness");
        QTest::addColumn<bool>("grayscale");
        QTest::addColumn<QList<float>>("captured"); // red, green, blue of one input
        QTest::addColumn<QList<float>>("expected");
        const QList<float> full{1.0f, 1.0f, 1.0f};
        const QList<float> tinted{0.8f, 0.6f, 0.4f};
        // Dimming 50 and redness 80 give red 1.0 × (1 − 0.5) = 0.5, while green and blue are
        // further multiplied by (1 − 0.8), giving 0.1.
        QTest::newRow("defaults at full output") << 50.0f << 80.0f << false << full << QList<float>{0.5f, 0.1f, 0.1f};
        QTest::newRow("nothing to do leaves the table") << 0.0f << 0.0f << false << tinted << tinted;
        // A dimming of 100 multiplies every channel by zero.
        QTest::newRow("dimming 100 is black") << 100.0f << 0.0f << false << tinted << QList<float>{0, 0, 0};
        QTest::newRow("dimming 100 whatever the redness") << 100.0f << 80.0f << true << full << QList<float>{0, 0, 0};
        // Redness 100 multiplies green and blue by zero and keeps red's 0.8.
        QTest::newRow("redness 100 keeps red only") << 0.0f << 100.0f << false << tinted << QList<float>{0.8f, 0, 0};
        // Grey: each channel starts from the input's luminance 0.2126*0.8 + 0.7152*0.6 + 0.0722*0.4.
        QTest::newRow("grayscale alone gives equal tables") << 0.0f << 0.0f << true << tinted
                                                           << QList<float>{0.6280f, 0.6280f, 0.6280f};
        // 0.6280 × 0.5 = 0.3140 for red, and × 0.2 more gives 0.0628 for green and blue.
        QTest::newRow("grayscale then dimmed and reddened") << 50.0f << 80.0f << true << tinted
                                                            << QList<float>{0.3140f, 0.0628f, 0.0628f};
    }
    void formulas()
    {
        QFETCH(float, dimming);
        QFETCH(float, redness);
        QFETCH(bool, grayscale);
        QFETCH(QList<float>, captured);
        QFETCH(QList<float>, expected);
        DisplayGammaTable table;
        table.displayId = 7;
        // With two samples, entry 0 checks that zero stays zero and entry 1 carries the captured
        // values.
        table.red = {0.0f, captured[0]};
        table.green = {0.0f, captured[1]};
        table.blue = {0.0f, captured[2]};
        const DisplayGammaTable night = NightModeModel::nightTable(table, dimming, redness, grayscale);
        QCOMPARE(night.displayId, 7u);
        QCOMPARE(night.sampleCount(), 2u);
        QCOMPARE(night.red[0], 0.0f);
        const float got[3] = {night.red[1], night.green[1], night.blue[1]};
        for (int channel = 0; channel < 3; ++channel)
            QVERIFY2(std::abs(got[channel] - expected[channel]) < 1e-4f,
                     qPrintable(QStringLiteral("channel %1: %2, expected %3").arg(channel).arg(got[channel]).arg(expected[channel])));
    }

    // Every display, whatever its table size, and however many there are.
    void everyDisplayIsDimmedWithItsOwnTableSize()
    {
        // Odd sizes such as 17 and 4096 check that every ramp keeps its own length.
        m_displays->tables = {calibratedTable(1, 1024), calibratedTable(2, 256), calibratedTable(3, 4096),
                              calibratedTable(4, 17)};
        const QList<DisplayGammaTable> originals = m_displays->tables;
        auto model = makeModel();
        // With grayscale off, each channel keeps its own ratio: red × 0.5 and green × 0.1 at the
        // default settings.
        model->setGrayscale(false);
        model->setActive(true);
        for (int i = 0; i < originals.size(); ++i) {
            QCOMPARE(m_displays->tables[i].sampleCount(), originals[i].sampleCount());
            QVERIFY2(nearlyEqual(m_displays->tables[i].red, scaled(originals[i].red, 0.5f)), qPrintable(QString::number(i)));
            QVERIFY(nearlyEqual(m_displays->tables[i].green, scaled(originals[i].green, 0.1f)));
        }
        model->setActive(false);
        // Switching off restores the tables exactly, not merely nearly.
        QCOMPARE(m_displays->tables, originals);
    }

    // Each change starts again from the captured tables: 50 then 60 is 0.4, never 0.5 x 0.4.
    void changesStartFromTheCapturedTables()
    {
        const DisplayGammaTable original = m_displays->tables[0];
        auto model = makeModel();
        model->setGrayscale(false);
        model->setRednessPercent(0);
        model->setActive(true);
        // With redness 0, dimming 60 gives a factor of 1 − 0.6 = 0.4 on every channel.
        model->setDimmingPercent(60);
        QVERIFY(nearlyEqual(m_displays->tables[0].red, scaled(original.red, 0.4f)));
        model->setDimmingPercent(60);
        model->setGrayscale(true);
        model->setGrayscale(false);
        // After setting the same value again and toggling grayscale, green is still 0.4 of the
        // captured table, not a compounded value.
        QVERIFY(nearlyEqual(m_displays->tables[0].green, scaled(original.green, 0.4f)));
    }

    void settingsWhileOffChangeNothingUntilSwitchedOn()
    {
        const QList<DisplayGammaTable> originals = m_displays->tables;
        auto model = makeModel();
        model->setGrayscale(false);
        model->setRednessPercent(50);
        model->setDimmingPercent(20);
        // While off, nothing is written and no copy is saved.
        QCOMPARE(m_displays->writeCount, 0);
        QVERIFY(!QFile::exists(model->savedTablesPath()));
        model->setActive(true);
        QVERIFY(nearlyEqual(m_displays->tables[0], NightModeModel::nightTable(originals[0], 20, 50, false)));
    }

    // Switching off, and the model going at quit, put back exactly what the displays had, and
    // the saved copy goes with it; a model never switched on touches nothing.
    void offAndQuitRestoreExactly()
    {
        const QList<DisplayGammaTable> originals = m_displays->tables;
        {
            auto model = makeModel();
            model->setActive(true);
            QVERIFY(QFile::exists(model->savedTablesPath()));
            // The saved copy exists before the screens are changed.
            QVERIFY(m_displays->tables != originals);
        }
        QCOMPARE(m_displays->tables, originals);
        // The model is gone, so the file is checked by its path in the folder.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("night-mode-original-tables-fake.json"))));

        // Another program's tables, set while this model is off, are left alone.
        auto model = makeModel();
        const int writes = m_displays->writeCount;
        // Another program changes a table while night mode is off; refreshing must not write over
        // it.
        m_displays->tables[0].red[10] = 0.25f;
        model->refreshScreens();
        model.reset();
        QCOMPARE(m_displays->writeCount, writes);
        QCOMPARE(m_displays->tables[0].red[10], 0.25f);
    }

    // The process dies with night mode on: the screens keep the dimmed tables. The next model
    // puts the saved ones back and takes them, not the dimmed ones, as the originals.
    void aCrashedRunsTablesComeBackAtTheNextStart()
    {
        const QList<DisplayGammaTable> originals = m_displays->tables;
        {
            auto crashed = makeModel();
            crashed->setActive(true);
            // The model goes away without restoring, which leaves the dimmed tables and the saved
            // file behind as a crash would.
            crashed->leaveOnScreens();
        }
        QVERIFY(m_displays->tables != originals);

        auto model = makeModel();
        // Constructing the next model alone puts the saved tables back, with no setActive needed.
        QCOMPARE(m_displays->tables, originals);
        QCOMPARE(model->screenOriginalParameters(), originals);
        // The file is deleted once its tables are back.
        QVERIFY(!QFile::exists(model->savedTablesPath()));
        model->setGrayscale(false);
        model->setActive(true);
        // Dimming starts from the restored tables, 0.5 of the originals, not from the tables that
        // were dimmed before.
        QVERIFY(nearlyEqual(m_displays->tables[0].red, scaled(originals[0].red, 0.5f)));
        model.reset();
        QCOMPARE(m_displays->tables, originals);
    }

    // The same from korvelle-cli: the saved tables go back without a model.
    void savedTablesAreRestoredWithoutAModel()
    {
        const QList<DisplayGammaTable> originals = m_displays->tables;
        {
            auto crashed = makeModel();
            crashed->setActive(true);
            crashed->leaveOnScreens();
        }
        FakeGammaFacility facility(m_displays);
        SavedGammaTables saved(m_dir.path(), facility.desktopName());
        bool restored = false;
        // Succeeds and reports through the flag that a file was restored. A second call finds
        // nothing, still succeeds, and reports that nothing was restored.
        QVERIFY(NightModeModel::restoreSavedTables(facility, saved, &restored));
        QVERIFY(restored);
        QCOMPARE(m_displays->tables, originals);
        QVERIFY(!saved.exists());
        QVERIFY(NightModeModel::restoreSavedTables(facility, saved, &restored));
        QVERIFY(!restored);
    }

    // A saved file that is not what this program wrote (hand-edited, cut short, from another
    // screen set-up) never reaches the screens: they keep what they show and the file stays.
    void malformedSavedTablesAreNotWritten_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // Wraps the given display entry in a version-1 file.
        const auto file = [](const QByteArray &display) {
            return QByteArray(R"({"version":1,"pid":1,"displays":[)") + display + "]}";
        };
        QTest::newRow("cut short") << file(R"({"id":64,"red":[0,0.5,1],"green":[0,0.5)").left(60);
        QTest::newRow("value above one") << file(R"({"id":66,"red":[0,5],"green":[0,1],"blue":[0,1]})");
        QTest::newRow("negative value") << file(R"({"id":66,"red":[0,1],"green":[-1,1],"blue":[0,1]})");
        QTest::newRow("channels of different sizes") << file(R"({"id":66,"red":[0,1],"green":[0,1],"blue":[0]})");
        // 65 is the 256-entry display, so a two-value ramp does not fit it.
        QTest::newRow("ramp size the display lacks") << file(R"({"id":65,"red":[0,1],"green":[0,1],"blue":[0,1]})");
        QTest::newRow("not a number") << file(R"({"id":66,"red":["x",1],"green":[0,1],"blue":[0,1]})");
        QTest::newRow("unknown version") << QByteArray(R"({"version":2,"displays":[{"id":65,"red":[0],"green":[0],"blue":[0]}]})");
    }
    void malformedSavedTablesAreNotWritten()
    {
        QFETCH(QByteArray, contents);
        // Display 66 has two entries, so the rows that use id 66 fail only on their own flaw.
        m_displays->tables.append(FakeGammaFacility::identityTable(66, 2));
        const QList<DisplayGammaTable> originals = m_displays->tables;
        FakeGammaFacility facility(m_displays);
        SavedGammaTables saved(m_dir.path(), facility.desktopName());
        QFile file(saved.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();

        // Only the effects are checked: no write, unchanged tables, and the file kept.
        NightModeModel::restoreSavedTables(facility, saved);
        QCOMPARE(m_displays->writeCount, 0);
        QCOMPARE(m_displays->tables, originals);
        QVERIFY(saved.exists());
    }

    // Failures the user meets are said, and the screens are never left without a way back.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("unavailableReason");
        QTest::addColumn<bool>("stateFolderUsable");
        QTest::newRow("no gamma control") << "no colour tables here" << true;
        QTest::newRow("tables cannot be saved") << "" << false;
    }
    void failuresAreReported()
    {
        QFETCH(QString, unavailableReason);
        QFETCH(bool, stateFolderUsable);
        m_displays->unavailableReason = unavailableReason;
        const QList<DisplayGammaTable> originals = m_displays->tables;
        // A path that is a plain file, so the state folder cannot hold the saved tables.
        const QString folder = stateFolderUsable ? m_dir.path() : m_dir.filePath(QStringLiteral("a-file"));
        if (!stateFolderUsable) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        NightModeModel model(std::make_unique<FakeGammaFacility>(m_displays), folder);
        model.setActive(true);
        // Both failures leave a status text for the user.
        QVERIFY(!model.statusText().isEmpty());
        if (!unavailableReason.isEmpty()) {
            QVERIFY(!model.isAvailable());
            QCOMPARE(model.statusText(), unavailableReason);
        }
        // Since the originals could not be saved, the screens are never touched.
        QCOMPARE(m_displays->writeCount, 0);
        QCOMPARE(m_displays->tables, originals);
    }

    // A display that went away or refused its table: the others are dimmed, the user is told,
    // and the saved copy stays until every table is back.
    void aRefusedRestoreKeepsTheSavedTables()
    {
        auto model = makeModel();
        model->setActive(true);
        // Restoring now fails, as it would for a display that refuses its table.
        m_displays->failWrites = true;
        model->setActive(false);
        QVERIFY(!model->statusText().isEmpty());
        // The saved copy is kept because some tables never came back.
        QVERIFY(QFile::exists(model->savedTablesPath()));
        m_displays->failWrites = false;
        model->setActive(true);
        model->setActive(false);
        // A restore that succeeds clears both the status and the file.
        QVERIFY(model->statusText().isEmpty());
        QVERIFY(!QFile::exists(model->savedTablesPath()));
    }

    // Coming back to the application rewrites what another program changed meanwhile.
    void activationRewritesTheTables()
    {
        auto model = makeModel();
        model->setActive(true);
        const DisplayGammaTable dimmed = m_displays->tables[0];
        m_displays->tables[0] = calibratedTable(0x40, 1024);
        // Refreshing rewrites the dimmed table over what the other program set.
        model->refreshScreens();
        QCOMPARE(m_displays->tables[0], dimmed);
    }

    void followsItsPreferences()
    {
        PreferenceStore preferences(m_dir.filePath(QStringLiteral("prefs.conf")));
        // Defaults are registered first; redness is not set here and stays at its default of 80.
        PreferenceDefaults::registerDefaults(preferences);
        preferences.setValue(NightModeDimmingPercentPreferenceKey, 30);
        preferences.setValue(NightModeIsGrayscalePreferenceKey, false);
        const QList<DisplayGammaTable> originals = m_displays->tables;
        auto model = makeModel();
        model->bindToPreferences(preferences);
        // Binding alone writes nothing while night mode is off.
        QCOMPARE(m_displays->writeCount, 0);
        preferences.setValue(IsNightModeActivePreferenceKey, true);
        QVERIFY(model->isActive());
        QVERIFY(nearlyEqual(m_displays->tables[1], NightModeModel::nightTable(originals[1], 30, 80, false)));
        preferences.setValue(NightModeRednessPercentPreferenceKey, 10);
        QVERIFY(nearlyEqual(m_displays->tables[1], NightModeModel::nightTable(originals[1], 30, 10, false)));
        model->setActive(false);
        // Switching off through the model is written back to the preference.
        QCOMPARE(preferences.boolValue(IsNightModeActivePreferenceKey), false);
        QCOMPARE(m_displays->tables, originals);
    }
};

QTEST_GUILESS_MAIN(tst_NightModeModel)
#include "tst_NightModeModel.moc"
