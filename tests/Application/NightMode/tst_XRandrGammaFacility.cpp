/*
 * Tests night mode against a real X server whose CRTC colour tables start as a calibrated set with
 * three different channels. The calibrated tables are written once in initTestCase and written
 * back before each test. Each test then dims the screens through NightModeModel or korvelle-cli
 * and reads the tables back with a fresh XRandrGammaFacility. The killed-run case starts this same
 * binary again with --dim-and-wait, so the child dims the screens and waits to be killed. A
 * saved-tables file under stateFolder() must be gone once the screens are back.
 */
#include "DummyXServer.h"
#include "Localization.h"
#include "NightModeModel.h"
#include "XRandrGammaFacility.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdio>

// Night mode on a real X server that keeps its CRTC colour tables, as a screen does: what is
// written reads back, quitting puts the tables back exactly, and a run killed with night mode
// on leaves the screens dim only until the next start or korvelle-cli brings the saved tables
// back.
namespace {
// The run that gets killed: night mode on, then it waits.
int dimAndWait(int argc, char **argv)
{
    // Runs in the child process: argv[2] is the X display and argv[3] the state folder, as passed
    // by aKilledRunsScreensComeBack.
    QCoreApplication app(argc, argv);
    NightModeModel model(std::make_unique<XRandrGammaFacility>(QString::fromLocal8Bit(argv[2])),
                         QString::fromLocal8Bit(argv[3]));
    model.setGrayscale(false);
    model.setActive(true);
    // Prints the status text instead of "dimmed" when the model reports a problem, so the parent's
    // line comparison fails and shows the reason.
    std::printf("%s\n", model.statusText().isEmpty() ? "dimmed" : qPrintable(model.statusText()));
    // The parent reads through a pipe, where stdout is block-buffered; without the flush
    // waitForReadyRead would wait out its full timeout.
    std::fflush(stdout);
    // Never returns on its own: the event loop keeps the dimmed model alive until the parent kills
    // the process.
    return app.exec();
}

bool withinOneStep(const std::vector<float> &shown, const std::vector<float> &expected)
{
    if (shown.size() != expected.size())
        return false;
    for (size_t i = 0; i < shown.size(); ++i)
        if (std::abs(shown[i] - expected[i]) > 1.0f / 65535.0f + 1e-6f)
            return false;
    return true;
}
} // namespace

class tst_XRandrGammaFacility : public QObject
{
    Q_OBJECT

    std::unique_ptr<DummyXServer> m_server;
    QTemporaryDir m_home;
    QList<DisplayGammaTable> m_calibrated;

    QString display() const { return m_server->displayName(); }
    QString stateFolder() const { return m_home.filePath(QStringLiteral("state/Korvelle")); }
    QList<DisplayGammaTable> shownTables() const { return XRandrGammaFacility(display()).readTables(); }

    // Runs korvelle-cli night-mode with the given arguments against the test's X server and
    // temporary home, waiting up to 60 s, and returns stdout followed by stderr in output.
    QProcess::ExitStatus runCli(const QStringList &arguments, int *exitCode, QString *output)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display());
        // Points state and config into the temporary home; stateFolder() lies under the same state
        // root, so the CLI and the in-process models share one folder.
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        // Removed so the child sees only the X display, as initTestCase does for this process.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KORVELLE_CLI_PATH), QStringList{QStringLiteral("night-mode")} + arguments);
        cli.waitForFinished(60000);
        *exitCode = cli.exitCode();
        *output = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
        return cli.exitStatus();
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        qunsetenv("WAYLAND_DISPLAY");
        m_server = std::make_unique<DummyXServer>();
        // An empty display name means the dummy server did not start; the test skips with its
        // reason rather than failing.
        if (display().isEmpty())
            QSKIP(qPrintable(m_server->whyNotRunning()));
        XRandrGammaFacility facility(display());
        QVERIFY2(facility.unavailableReason().isEmpty(), qPrintable(facility.unavailableReason()));
        QList<DisplayGammaTable> tables = facility.readTables();
        QVERIFY(!tables.isEmpty());
        // A calibrated screen: channels that differ, so that a restore that is only close shows.
        for (DisplayGammaTable &table : tables) {
            const quint32 size = table.sampleCount();
            for (quint32 i = 0; i < size; ++i) {
                // Maps the sample index onto 0..1; for 256 samples, i = 255 gives x = 1, so the
                // tops are red 1, green 0.95 and blue 0.9.
                const float x = float(i) / float(size - 1);
                table.red[i] = std::pow(x, 0.9f);
                table.green[i] = 0.95f * x;
                table.blue[i] = 0.9f * std::pow(x, 1.2f);
            }
            QVERIFY(facility.writeTable(table));
        }
        m_calibrated = facility.readTables();
        QCOMPARE(m_calibrated.size(), tables.size());
        // Only the first blue channel is checked: reading back quantises to 16 bits, so it is
        // compared within one step, not exactly.
        QVERIFY(withinOneStep(m_calibrated[0].blue, tables[0].blue));
        QVERIFY(QDir().mkpath(stateFolder()));
    }

    void init()
    {
        // Writes the calibrated tables back and deletes any saved tables, so each test starts from
        // calibrated screens with nothing left to restore.
        XRandrGammaFacility facility(display());
        for (const DisplayGammaTable &table : std::as_const(m_calibrated))
            QVERIFY(facility.writeTable(table));
        QFile::remove(SavedGammaTables(stateFolder(), display()).filePath());
    }

    void tablesReadBackAndComeBackExactlyAtQuit()
    {
        {
            NightModeModel model(std::make_unique<XRandrGammaFacility>(display()), stateFolder());
            QCOMPARE(model.screenOriginalParameters(), m_calibrated);
            model.setGrayscale(false);
            model.setActive(true);
            QVERIFY2(model.statusText().isEmpty(), qPrintable(model.statusText()));
            const QList<DisplayGammaTable> shown = shownTables();
            QCOMPARE(shown.size(), m_calibrated.size());
            for (int i = 0; i < shown.size(); ++i) {
                const DisplayGammaTable expected = NightModeModel::nightTable(m_calibrated[i], 50, 80, false);
                QVERIFY(withinOneStep(shown[i].red, expected.red));
                QVERIFY(withinOneStep(shown[i].green, expected.green));
                QVERIFY(withinOneStep(shown[i].blue, expected.blue));
            }
            // The calibrated red top is 1, so 50 % dimming must leave 0.5 there.
            QVERIFY(std::abs(shown[0].red.back() - 0.5f) < 1e-4f);
        }
        // Exact comparison, not within one step: quitting must put back the very values read at
        // start.
        QCOMPARE(shownTables(), m_calibrated);
        QVERIFY(!QFile::exists(SavedGammaTables(stateFolder(), display()).filePath()));
    }

    void aKilledRunsScreensComeBack_data()
    {
        QTest::addColumn<bool>("throughTheCli");
        QTest::newRow("at the next start") << false;
        QTest::newRow("from korvelle-cli night-mode --restore") << true;
    }
    void aKilledRunsScreensComeBack()
    {
        QFETCH(bool, throughTheCli);
        QProcess crashing;
        // Starts this same test binary in its --dim-and-wait mode; see main.
        crashing.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dim-and-wait"), display(), stateFolder()});
        QVERIFY(crashing.waitForReadyRead(60000));
        QCOMPARE(crashing.readLine().trimmed(), QByteArray("dimmed"));
        // A kill gives the child no chance to restore, so the dimmed tables and the saved file
        // stay behind.
        crashing.kill();
        QVERIFY(crashing.waitForFinished(30000));
        // The server keeps the dimmed tables after their writer died.
        const QList<DisplayGammaTable> left = shownTables();
        QVERIFY(!withinOneStep(left[0].red, m_calibrated[0].red));

        if (throughTheCli) {
            int exitCode = -1;
            QString output;
            QCOMPARE(runCli({QStringLiteral("--restore")}, &exitCode, &output), QProcess::NormalExit);
            QVERIFY2(exitCode == 0 && output.contains(QStringLiteral("back as they were")), qPrintable(output));
            QCOMPARE(shownTables(), m_calibrated);
        } else {
            NightModeModel model(std::make_unique<XRandrGammaFacility>(display()), stateFolder());
            // Constructing the model is enough: it restores the saved tables at start, before
            // anything else is called.
            QCOMPARE(shownTables(), m_calibrated);
            QCOMPARE(model.screenOriginalParameters(), m_calibrated);
        }
        // Both ways of restoring must also delete the saved tables.
        QVERIFY(!QFile::exists(SavedGammaTables(stateFolder(), display()).filePath()));
    }

    // korvelle-cli switches night mode on for good (X keeps the tables) and off again.
    void theCliSwitchesNightModeOnAndOff()
    {
        int exitCode = -1;
        QString output;
        QCOMPARE(runCli({QStringLiteral("on")}, &exitCode, &output), QProcess::NormalExit);
        QVERIFY2(exitCode == 0, qPrintable(output));
        const QList<DisplayGammaTable> shown = shownTables();
        // Compared against the grayscale night table: the CLI run is expected to dim in grayscale.
        QVERIFY(withinOneStep(shown[0].green, NightModeModel::nightTable(m_calibrated[0], 50, 80, true).green));
        // Twice on keeps the first originals.
        QCOMPARE(runCli({QStringLiteral("on")}, &exitCode, &output), QProcess::NormalExit);
        // A second "on" leaves the screens exactly as after the first, so the already dimmed
        // tables were not dimmed again.
        QCOMPARE(shownTables(), shown);
        QCOMPARE(runCli({QStringLiteral("off")}, &exitCode, &output), QProcess::NormalExit);
        QVERIFY2(exitCode == 0, qPrintable(output));
        // "off" puts back the first originals exactly.
        QCOMPARE(shownTables(), m_calibrated);
    }

    void cleanupTestCase() { m_server.reset(); }
};

int main(int argc, char **argv)
{
    // The child mode is picked before QTest sees the arguments, which it would reject.
    if (argc == 4 && qstrcmp(argv[1], "--dim-and-wait") == 0)
        return dimAndWait(argc, argv);
    QCoreApplication app(argc, argv);
    tst_XRandrGammaFacility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_XRandrGammaFacility.moc"
