/*
 * Runs the korvelle-cli executable as a child process and checks its exit codes, its standard
 * output lines and its error messages. The run() helper starts the child with this process's
 * environment plus per-test variables and collects both streams once it ends. The tests drive the
 * simulated camera through those variables: a time scale, a picture size and a fault plan file.
 * Several tests also read or write files under XDG_STATE_HOME and at the standard preference path.
 */
#include "PictureExposureCheck.h"
#include "PreferenceStore.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// korvelle-cli as a user runs it: the simulated camera, the user's preferences in the test's
// own home folder, exit codes and messages.
class KorvelleCliTest : public QObject
{
    Q_OBJECT

    struct Run
    {
        // Stays -1 when the child did not finish in time or did not exit normally, so a crash
        // never matches an expected code.
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run run(const QStringList &arguments, const QStringList &environment = {})
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &assignment : environment)
            env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KORVELLE_CLI_PATH), arguments);
        Run result;
        // Waits two minutes at most; a hung child is killed and reaped so that it does not outlive
        // the test, and err says that it did not finish.
        if (!cli.waitForFinished(120000)) {
            cli.kill();
            cli.waitForFinished();
            result.err = QStringLiteral("did not finish");
            return result;
        }
        result.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        result.out = QString::fromUtf8(cli.readAllStandardOutput());
        result.err = QString::fromUtf8(cli.readAllStandardError());
        return result;
    }

private slots:
    // Usage errors end with exit code 2, and a file that focus-info cannot read ends with 1. FIFO,
    // FOLDER and MOVIE are placeholders that the test replaces with paths it creates.
    void refusesWhatItCannotUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("count without its value") << QStringList{"capture", "--count"} << 2 << "--count needs a value";
        QTest::newRow("library without its value") << QStringList{"capture", "--library"} << 2
                                                   << "--library needs a value";
        QTest::newRow("focus stack without shots") << QStringList{"focus-stack", "--shots", "0", "--step", "2"} << 2
                                                   << "--shots needs a number of at least 1";
        QTest::newRow("focus step past the largest") << QStringList{"focus-stack", "--shots", "3", "--step", "6"} << 2
                                                     << "--step needs 0 (largest step near) to 5";
        QTest::newRow("serving on a name") << QStringList{"serve-ptpip", "--listen", "camera.local"} << 2
                                           << "unexpected argument 'camera.local'";
        QTest::newRow("bracketing increment not offered") << QStringList{"bracket", "--shots", "3", "--increment", "3/4"}
                                                          << 2 << "--increment must be one of";
        QTest::newRow("record without its length") << QStringList{"record", "--mute"} << 2 << "--seconds is needed";
        QTest::newRow("record in an unknown codec") << QStringList{"record", "--seconds", "1", "--codec", "prores"} << 2
                                                    << "--codec does not take 'prores'";
        QTest::newRow("focus information of a FIFO") << QStringList{"focus-info", "FIFO"} << 1 << "not a regular file";
        QTest::newRow("focus information of a folder") << QStringList{"focus-info", "FOLDER"} << 1
                                                       << "not a regular file";
        QTest::newRow("focus information of a movie named like a picture")
            << QStringList{"focus-info", "MOVIE"} << 1 << "not a picture file that can be read";
    }
    void refusesWhatItCannotUse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Each row gets a fresh folder holding a FIFO and a fake movie, whether or not the row
        // uses them.
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.JPG"));
        // The .JPG name means only the file type, not its extension, can make focus-info refuse
        // the FIFO.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A QuickTime header that keeps exiv2 0.27 reading for minutes.
        const QString movie = dir.filePath(QStringLiteral("MVI_0001.JPG"));
        QFile movieFile(movie);
        QVERIFY(movieFile.open(QIODevice::WriteOnly));
        movieFile.write(QByteArray("\x7F\xFF\xFF\xFF" "ftypisom\0\0\0\0isom", 20) + QByteArray(64, '\0'));
        movieFile.close();
        // Any argument that contains a placeholder is rewritten; FOLDER becomes the temporary
        // folder itself.
        arguments.replaceInStrings(QStringLiteral("FIFO"), fifo).replaceInStrings(QStringLiteral("FOLDER"), dir.path());
        arguments.replaceInStrings(QStringLiteral("MOVIE"), movie);

        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        // Checks only containment, so the message may carry the command prefix and other text
        // around it.
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    // Another library folder for one run: the pictures land inside it, and the user's own
    // picture counter stays where it was.
    void captureIntoAnotherLibraryKeepsTheUsersCounter()
    {
        // Writes the preferences that the child will read; sync() puts them on disk before the
        // child starts.
        PreferenceStore preferences(PreferenceStore::standardFilePath());
        preferences.setValue(QStringLiteral("CounterIsSequential"), true);
        preferences.setValue(QStringLiteral("CounterSequentialInitialValue"), 41);
        preferences.sync();

        QTemporaryDir library;
        const Run result = run({QStringLiteral("capture"), QStringLiteral("--library"), library.path()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // Each non-empty output line is the path of one stored file.
        const QStringList stored = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!stored.isEmpty());
        for (const QString &path : stored) {
            QVERIFY2(path.startsWith(library.path() + QLatin1Char('/')), qPrintable(path));
            // The names carry the sequential counter 41 set above, padded with zeros to five
            // digits.
            QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("IMG_00041.")), qPrintable(path));
        }
        PreferenceStore after(PreferenceStore::standardFilePath());
        // A fresh store reads the file again, so the value is what is on disk after the child
        // ends.
        QCOMPARE(after.integerValue(QStringLiteral("CounterSequentialInitialValue")), 41);
    }

    // A bracket of three frames a stop apart, the second frame's shot refused by the camera: one
    // line per frame with its planned exposure and file, the pictures record the planned
    // exposures, the failure shows in the counts and the exit status, and the camera's shutter
    // speed is back where it was.
    void bracketReportsEachFrameAndPutsTheExposureBack()
    {
        QTemporaryDir dir;
        // The plan lets the first shot through and makes the next one fail with the code given.
        const QString plan = dir.filePath(QStringLiteral("faults.txt"));
        QFile planFile(plan);
        QVERIFY(planFile.open(QIODevice::WriteOnly));
        planFile.write("ok 1\nfail 0x8D01\n");
        planFile.close();
        const Run result = run({"bracket", "--shots", "3", "--increment", "1", "--mode", "shutter", "--library",
                                dir.filePath(QStringLiteral("library"))},
                               {"KORVELLE_TIME_SCALE=0.05", "KORVELLE_SIMULATED_PICTURE_SIZE=640x426",
                                "KORVELLE_SIMULATOR_FAULT_PLAN=" + plan});
        // One failed frame makes the exit status 1.
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three frame lines plus the counts line.
        QCOMPARE(lines.size(), 4);
        // Captures the shot number, the planned shutter speed and the file field of an ok line;
        // f/5.6 stays fixed because only the shutter speed varies.
        const QRegularExpression ok(QStringLiteral("^shot (\\d) planned (1/\\d+),f/5\\.6 ok (\\S+)$"));
        const auto first = ok.match(lines[0]);
        const auto third = ok.match(lines[2]);
        QVERIFY2(first.hasMatch() && first.captured(1) == "1", qPrintable(lines[0]));
        QVERIFY2(third.hasMatch() && third.captured(1) == "3", qPrintable(lines[2]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("shot 2 planned 1/80,f/5.6 failed ")) && lines[1].endsWith(" -"),
                 qPrintable(lines[1]));
        QCOMPARE(lines[3], QStringLiteral("taken 2, failed 1"));
        // A stop apart around the 1/80 of the failed middle frame: 1/40, then 1/160.
        QCOMPARE(first.captured(2), QStringLiteral("1/40"));
        QCOMPARE(third.captured(2), QStringLiteral("1/160"));
        for (const auto &match : {first, third}) {
            const auto recorded = PictureExposureCheck::read(match.captured(3));
            QVERIFY(recorded && recorded->seconds);
            // Compares the recorded speed with the plan: for 1/40, mid(2) gives 40, and 1/0.025
            // rounds to 40.
            QCOMPARE(std::lround(1.0 / *recorded->seconds), match.captured(2).mid(2).toLong());
        }
        // The simulated camera keeps its state in this file; its tv entry must be 0x6B again after
        // the bracket.
        QFile state(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Korvelle/SimulatedCamera-Canon-EOS-5D-Mark-IV.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(state.readAll()).object().value("tv").toInt(), 0x6B);
    }

    // A muted recording needs no sound device: the movie lands in the library under its .mov
    // name, printed last, and nothing is left under the temporary name.
    void recordWithoutSoundDevice()
    {
        QTemporaryDir dir;
        // PULSE_SERVER names a socket that is never created in the temporary folder, so no sound
        // server can be reached.
        const Run result = run({"record", "--seconds", "1", "--codec", "h264", "--size", "50", "--mute", "--library",
                                dir.filePath(QStringLiteral("library"))},
                               {"PULSE_SERVER=unix:" + dir.filePath("no-server-here")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The movie path is the last line; the earlier lines are not checked.
        const QString movie = lines.last();
        QVERIFY2(movie.endsWith(".mov") && QFileInfo(movie).size() > 0, qPrintable(result.out));
        // Walks the whole folder, library included, for a leftover .tmp file.
        QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY2(!files.next().endsWith(".tmp"), qPrintable(files.filePath()));
    }

    // A plain run without --for goes on until its last frame, however long that takes.
    void intervalRunsAllItsFrames()
    {
        QTemporaryDir dir;
        // --end frames:3 bounds the run by a count of frames, so the counts line must report none
        // left.
        const Run result = run({"interval", "--every", "100", "--start", "now", "--end", "frames:3", "--library",
                                dir.filePath(QStringLiteral("library"))},
                               {"KORVELLE_TIME_SCALE=0.01", "KORVELLE_SIMULATED_PICTURE_SIZE=640x426"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three shot lines plus the counts line.
        QCOMPARE(lines.size(), 4);
        for (int shot = 1; shot <= 3; ++shot)
            QVERIFY2(lines[shot - 1].startsWith(QStringLiteral("shot %1 planned ").arg(shot)) && lines[shot - 1].endsWith(" ok"),
                     qPrintable(lines[shot - 1]));
        QCOMPARE(lines[3], QStringLiteral("taken 3, failed 0, left 0"));
    }

    void focusStackRunsItsSeries_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("shots");
        QTest::addColumn<QString>("lastLine");
        // Exit 0, and four shot lines plus the counts.
        QTest::newRow("four frames, smallest step near") << QStringList{"--shots", "4", "--step", "2"} << 0 << 4
                                                         << "taken 4, failed 0";
        // The simulated lens is 200 units from sharp to its far end, 16 units a largest step:
        // the 13th step reaches the end, and the three after it change nothing.
        QTest::newRow("past the far end stop") << QStringList{"--shots", "30", "--step", "5"} << 3 << 16
                                               << "taken 16, failed 0, stopped: The lens did not move after 3 steps: "
                                                  "it may be at its far limit.";
    }
    // Live view is started for the series and stopped after it; one line per shot with its file.
    void focusStackRunsItsSeries()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(int, shots);
        QFETCH(QString, lastLine);
        QTemporaryDir dir;
        const Run result = run(QStringList{"focus-stack"} + arguments + QStringList{"--library", dir.filePath("library")},
                               {"KORVELLE_TIME_SCALE=0.01", "KORVELLE_SIMULATED_PICTURE_SIZE=640x426"});
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per shot plus the final counts line.
        QCOMPARE(lines.size(), shots + 1);
        QCOMPARE(lines.last(), lastLine);
        for (int shot = 1; shot <= shots; ++shot) {
            // A shot line must split at spaces into exactly six fields: shot, its number, two
            // fields left unchecked, ok, then the file.
            const QStringList fields = lines[shot - 1].split(QLatin1Char(' '));
            QVERIFY2(fields.size() == 6 && fields[0] == "shot" && fields[1] == QString::number(shot) && fields[4] == "ok",
                     qPrintable(lines[shot - 1]));
            // The file must exist and lie under this run's library.
            QVERIFY2(QFileInfo(fields[5]).isFile() && fields[5].startsWith(dir.filePath("library")), qPrintable(fields[5]));
        }
    }

    // A weekday window from 23:59 that runs past midnight, on a program clock started before it
    // and twenty times faster, with faults from a fault plan: a camera busy past a shot's 21
    // attempts, then a shot that fails with the camera's code.
    void intervalRunsAWeekdayWindowAcrossMidnightWithFaults()
    {
        QTemporaryDir dir;
        QFile plan(dir.filePath(QStringLiteral("faults")));
        QVERIFY(plan.open(QIODevice::WriteOnly));
        // With two ok entries, shot 1 and the 23:59 shot go through; the busy entry then hits shot
        // 3, and the fail entry hits shot 4.
        plan.write("# first shot at once, then 23:59\nok 2\nbusy 21\nfail 0x8D01\n");
        plan.close();
        const Run result = run({"interval", "--every", "60", "--start", "weekdays:2@23:59", "--end", "daily:4", "--for",
                                "300", "--library", dir.filePath(QStringLiteral("library"))},
                               {"KORVELLE_TIME_SCALE=0.05", "KORVELLE_CLOCK_START=2026-01-06T23:58",
                                "KORVELLE_SIMULATED_PICTURE_SIZE=640x426",
                                "KORVELLE_SIMULATOR_FAULT_PLAN=" + plan.fileName()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Five shot lines plus the counts line.
        QCOMPARE(lines.size(), 6);
        // Shot 1 is taken as soon as the run starts, so only the prefix of its minute is known.
        QVERIFY2(lines[0].startsWith("shot 1 planned 2026-01-06T23:5") && lines[0].endsWith(" ok"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("shot 2 planned 2026-01-06T23:59:00.000 actual 2026-01-06T23:59:00.") && lines[1].endsWith(" ok"),
                 qPrintable(lines[1]));
        // Shot 3 gets the fixed busy message; shot 4 fails with the plan's code, so only ' failed
        // ' is checked for it.
        QVERIFY2(lines[2].startsWith("shot 3 planned 2026-01-07T00:00:00.000 ")
                     && lines[2].endsWith(" failed The camera stayed busy."), qPrintable(lines[2]));
        QVERIFY2(lines[3].startsWith("shot 4 planned 2026-01-07T00:01:00.000 ") && lines[3].contains(" failed "),
                 qPrintable(lines[3]));
        QVERIFY2(lines[4].startsWith("shot 5 planned 2026-01-07T00:02:00.000 ") && lines[4].endsWith(" ok"),
                 qPrintable(lines[4]));
        // Two failed shots still give exit 0 here, unlike the bracket command.
        QCOMPARE(lines[5], QStringLiteral("taken 3, failed 2, left unlimited"));
    }

    // SIGTERM ends a run cleanly: the last line counts every shot, and the run journal is gone.
    // A kill leaves the journal with the counts for a resume.
    void intervalEndsOnSigtermAndLeavesAJournalWhenKilled_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("SIGKILL") << true;
    }
    void intervalEndsOnSigtermAndLeavesAJournalWhenKilled()
    {
        QFETCH(bool, kill);
        // Removing the journal first keeps one left by an earlier run from passing the checks.
        const QString journal = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Korvelle/interval-run.json");
        QFile::remove(journal);
        QTemporaryDir dir;
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVELLE_TIME_SCALE", "0.05");
        env.insert("KORVELLE_SIMULATED_PICTURE_SIZE", "640x426");
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KORVELLE_CLI_PATH),
                  {"interval", "--every", "2", "--end", "frames:1000", "--library", dir.path()});
        QByteArray out;
        // Adds to the output on each poll until the third shot line shows up, so the signal lands
        // mid-run; it gives up after 30 s.
        QTRY_VERIFY_WITH_TIMEOUT((out += cli.readAllStandardOutput()).contains("shot 3 "), 30000);
        if (kill)
            cli.kill();
        else
            cli.terminate();
        QVERIFY(cli.waitForFinished(30000));
        out += cli.readAllStandardOutput();
        const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int shots = 0;
        for (const QString &line : lines)
            shots += line.startsWith(QStringLiteral("shot ")) ? 1 : 0;
        if (!kill) {
            QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
            QCOMPARE(cli.exitCode(), 0);
            // A clean stop reports every printed shot, with the rest of the 1000 frames as left.
            QCOMPARE(lines.last(), QStringLiteral("taken %1, failed 0, left %2").arg(shots).arg(1000 - shots));
            QVERIFY(!QFile::exists(journal));
            return;
        }
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(record.value("kind").toString(), QStringLiteral("plain"));
        const int taken = record.value("numOfTakenShots").toInt();
        // Allows one shot more than the printed lines, for a shot the journal records whose line
        // never reached the test.
        QVERIFY(taken >= 3 && taken <= shots + 1);
        // Shots taken plus shots left must make up the 1000 frames asked for.
        QCOMPARE(record.value("numOfShotsLeft").toInt(), 1000 - taken);
        // The journal keeps the interval given on the command line, 2.
        QCOMPARE(record.value("framesInterval").toDouble(), 2.0);
        // Removed so that the next test starts without a journal.
        QFile::remove(journal);
    }
};

QTEST_GUILESS_MAIN(KorvelleCliTest)
#include "tst_KorvelleCli.moc"
