#include "PreferenceStore.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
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
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run run(const QStringList &arguments)
    {
        QProcess cli;
        cli.start(QStringLiteral(KORVELLE_CLI_PATH), arguments);
        Run result;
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
    void refusesWhatItCannotUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("count without its value") << QStringList{"capture", "--count"} << 2 << "--count needs a value";
        QTest::newRow("library without its value") << QStringList{"capture", "--library"} << 2
                                                   << "--library needs a value";
        QTest::newRow("serving on a name") << QStringList{"serve-ptpip", "--listen", "camera.local"} << 2
                                           << "unexpected argument 'camera.local'";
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
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.JPG"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A QuickTime header that keeps exiv2 0.27 reading for minutes.
        const QString movie = dir.filePath(QStringLiteral("MVI_0001.JPG"));
        QFile movieFile(movie);
        QVERIFY(movieFile.open(QIODevice::WriteOnly));
        movieFile.write(QByteArray("\x7F\xFF\xFF\xFF" "ftypisom\0\0\0\0isom", 20) + QByteArray(64, '\0'));
        movieFile.close();
        arguments.replaceInStrings(QStringLiteral("FIFO"), fifo).replaceInStrings(QStringLiteral("FOLDER"), dir.path());
        arguments.replaceInStrings(QStringLiteral("MOVIE"), movie);

        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    // Another library folder for one run: the pictures land inside it, and the user's own
    // picture counter stays where it was.
    void captureIntoAnotherLibraryKeepsTheUsersCounter()
    {
        PreferenceStore preferences(PreferenceStore::standardFilePath());
        preferences.setValue(QStringLiteral("CounterIsSequential"), true);
        preferences.setValue(QStringLiteral("CounterSequentialInitialValue"), 41);
        preferences.sync();

        QTemporaryDir library;
        const Run result = run({QStringLiteral("capture"), QStringLiteral("--library"), library.path()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList stored = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!stored.isEmpty());
        for (const QString &path : stored) {
            QVERIFY2(path.startsWith(library.path() + QLatin1Char('/')), qPrintable(path));
            QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("IMG_00041.")), qPrintable(path));
        }
        PreferenceStore after(PreferenceStore::standardFilePath());
        QCOMPARE(after.integerValue(QStringLiteral("CounterSequentialInitialValue")), 41);
    }
};

QTEST_GUILESS_MAIN(KorvelleCliTest)
#include "tst_KorvelleCli.moc"
