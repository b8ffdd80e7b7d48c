#include "CustomLogger.h"
#include "Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <thread>

// The logger takes over descriptor 2 for good, so each case runs it in a child process (this
// program started with --logger-child) and looks at the log file and the child's own stderr.
namespace {
int runLoggerChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Localization::install();
    const QString where = QString::fromLocal8Bit(argv[2]);
    const QByteArray marker = argv[3];
    // Where Qt sends its messages to the system journal (standard error being no terminal),
    // they never reach descriptor 2 by themselves: stand in for that sink.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    CustomLogger logger = where == u"default" ? CustomLogger() : CustomLogger(where);
    std::printf("%s\n%d\n", qPrintable(logger.logPath()), logger.isRedirected() ? 1 : 0);
    std::fflush(stdout);
    std::fprintf(stderr, "%s plain\n", marker.constData());
    qWarning("%s warning", marker.constData());
    std::thread([&] { std::fprintf(stderr, "%s from a thread\n", marker.constData()); }).join();
    return 0;
}

struct ChildRun
{
    QString logPath;
    bool redirected = false;
    QByteArray stderrText;
};

ChildRun runChild(const QString &where, const QByteArray &marker, const QString &home = {})
{
    QProcess child;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_STATE_HOME", home + "/.local/state");
        child.setProcessEnvironment(env);
    }
    child.start(QCoreApplication::applicationFilePath(), {"--logger-child", where, QString::fromLatin1(marker)});
    ChildRun run;
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return run;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    run.logPath = QString::fromLocal8Bit(lines.value(0));
    run.redirected = lines.value(1) == "1";
    run.stderrText = child.readAllStandardError();
    return run;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class CustomLoggerTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    // Each start begins a new log and keeps the one before it, one generation deep, so the log
    // of a run that crashed is still there after the next start.
    void eachStartBeginsANewLogAndKeepsThePreviousOne()
    {
        const QString path = m_dir.filePath("Korvelle.log.txt");
        const QString previousPath = m_dir.filePath("Korvelle.previous.log.txt");
        QCOMPARE(CustomLogger::previousLogFilePath(path), previousPath);
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous run\n");
        previous.close();

        QByteArray before = "previous run";
        for (const QByteArray marker : {"first-run", "second-run"}) {
            const ChildRun run = runChild(path, marker);
            QVERIFY(run.redirected);
            QCOMPARE(run.logPath, path);
            const QByteArray log = contents(path);
            QVERIFY2(log.contains(marker + " plain\n"), log);
            // Qt's messages are there too, carrying the time they were written.
            const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} warning: %1 warning$")
                                                 .arg(QString::fromLatin1(marker)),
                                             QRegularExpression::MultilineOption);
            QVERIFY2(stamped.match(QString::fromLocal8Bit(log)).hasMatch(), log);
            QVERIFY2(log.contains(marker + " from a thread\n"), log);
            QVERIFY2(!log.contains("previous run") && !(marker == "second-run" && log.contains("first-run")), log);
            QVERIFY(!run.stderrText.contains(marker));
            const QByteArray kept = contents(previousPath);
            QVERIFY2(kept.contains(before) && !kept.contains(marker), kept);
            before = marker;
        }
        QVERIFY(!contents(previousPath).contains("previous run"));
    }

    void unusableLogLeavesStandardErrorAlone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << m_dir.filePath("no/such/folder/Korvelle.log.txt");
        QTest::newRow("path is a folder") << m_dir.path();
    }
    void unusableLogLeavesStandardErrorAlone()
    {
        QFETCH(QString, path);
        const ChildRun run = runChild(path, "kept");
        QVERIFY(!run.redirected);
        QVERIFY2(run.stderrText.contains("kept plain\n"), run.stderrText);
        QVERIFY2(run.stderrText.contains("kept from a thread\n"), run.stderrText);
    }

    // The desktop as the user's folder list names it, else the application's state folder: a
    // fresh profile without a desktop still gets its log.
    void defaultLogLivesOnTheDesktopOrInTheStateFolder_data()
    {
        QTest::addColumn<QString>("desktop");     // made in the home folder; empty: none
        QTest::addColumn<QByteArray>("userDirs"); // ~/.config/user-dirs.dirs
        QTest::addColumn<QString>("expected");    // folder of the log, relative to the home folder
        QTest::newRow("Desktop") << "Desktop" << QByteArray() << "Desktop";
        QTest::newRow("named by the user folders") << "Schreibtisch"
                                                   << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n")
                                                   << "Schreibtisch";
        QTest::newRow("no desktop") << "" << QByteArray() << ".local/state/Korvelle";
    }
    void defaultLogLivesOnTheDesktopOrInTheStateFolder()
    {
        QFETCH(QString, desktop);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, expected);
        const QString home = m_dir.filePath(QStringLiteral("home-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(home + "/.config"));
        if (!desktop.isEmpty())
            QVERIFY(QDir().mkpath(home + "/" + desktop));
        if (!userDirs.isEmpty()) {
            QFile dirs(home + "/.config/user-dirs.dirs");
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            dirs.write(userDirs);
        }
        const ChildRun run = runChild("default", "logged", home);
        QCOMPARE(run.logPath, home + "/" + expected + "/Korvelle.log.txt");
        QVERIFY(run.redirected);
        QVERIFY(contents(run.logPath).contains("logged plain\n"));
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--logger-child") == 0)
        return runLoggerChild(argc, argv);
    QCoreApplication app(argc, argv);
    CustomLoggerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CustomLogger.moc"
