/*
 * Tests RecursiveFileSystemWatcher by building folder trees in a temporary directory, starting the
 * watcher, making changes, and checking which folders its folderChanged signal names. runSteps
 * turns short shell-like commands into file system calls, and reported turns the spy's captured
 * paths into a sorted list relative to the root. Each test builds its tree before startWatching,
 * so only the later steps should be reported. The cases cover bursts, hidden entries, folders that
 * arrive later, links, a root that vanishes and returns, and rescanning once a watch limit is hit.
 */
#include <RecursiveFileSystemWatcher.h>
#include <TimeSource.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each step is "mkdir P", "write P", "rm P", "rmdir P" or "mv P Q", with paths relative to the watched folder.
static void runSteps(const QString &root, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Steps are split on single spaces, so paths can't contain spaces; value() yields an empty
        // QString for a missing word, so b only matters for mv.
        const QStringList words = step.split(' ');
        const QString a = root + '/' + words.value(1);
        const QString b = root + '/' + words.value(2);
        if (words[0] == "mkdir") {
            // mkpath creates every missing parent, so "mkdir a/b/c" makes all three folders.
            QVERIFY(QDir().mkpath(a));
        } else if (words[0] == "write") {
            QFile file(a);
            // Opening for writing creates an empty file, which is closed when it leaves scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (words[0] == "rmdir") {
            // rmdir only removes an empty folder, so any files in it must be removed by earlier
            // steps.
            QVERIFY(QDir().rmdir(a));
        } else if (words[0] == "rm") {
            QVERIFY(QFile::remove(a));
        } else if (words[0] == "mv") {
            QVERIFY(QDir().rename(a, b));
        }
    }
}

// Turns each captured path into one relative to root: with root "/t/x", "/t/x" becomes "." and
// "/t/x/a/b" becomes "a/b"; a path equal to root plus a slash would become "", not ".".
static QStringList reported(const QSignalSpy &spy, const QString &root)
{
    QStringList folders;
    for (const QList<QVariant> &arguments : spy) {
        const QString path = arguments.first().toString();
        folders.append(path == root ? QStringLiteral(".") : path.mid(root.size() + 1));
    }
    // Sorting makes emission order irrelevant, while duplicates are kept, so a folder reported
    // twice shows up twice in comparisons.
    folders.sort();
    return folders;
}

class TestRecursiveFileSystemWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TimeSource::setScale(0.05); }

    void reportsTheFolderOfEachChangeOncePerBurst_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("created at the top") << QStringList{} << QStringList{"write p.jpg"} << QStringList{"."};
        QTest::newRow("created deep") << QStringList{"mkdir a/b/c"} << QStringList{"write a/b/c/p.jpg"}
                                      << QStringList{"a/b/c"};
        QTest::newRow("removed") << QStringList{"mkdir a", "write a/p.jpg"} << QStringList{"rm a/p.jpg"}
                                 << QStringList{"a"};
        QTest::newRow("renamed") << QStringList{"mkdir a", "write a/p.jpg"} << QStringList{"mv a/p.jpg a/q.jpg"}
                                 << QStringList{"a"};
        QTest::newRow("moved between folders") << QStringList{"mkdir a", "mkdir b", "write a/p.jpg"}
                                               << QStringList{"mv a/p.jpg b/p.jpg"} << QStringList{"a", "b"};
        // Five changes across the root and "a" must give exactly one entry each, since repeated
        // emissions would remain in the list.
        QTest::newRow("burst coalesced")
            << QStringList{"mkdir a"}
            << QStringList{"write a/1.jpg", "write a/2.jpg", "write a/3.jpg", "rm a/1.jpg", "write 4.jpg"}
            << QStringList{".", "a"};
        // Neither the hidden file at the top nor anything inside the hidden folder may be
        // reported.
        QTest::newRow("hidden entries ignored") << QStringList{"mkdir a", "mkdir .h"}
                                                << QStringList{"write .x.jpg", "write .h/p.jpg", "write a/p.jpg"}
                                                << QStringList{"a"};
        // Removing a folder is reported as a change in its parent, not in the removed folder
        // itself.
        QTest::newRow("folder removed") << QStringList{"mkdir a/b"} << QStringList{"rmdir a/b"} << QStringList{"a"};
    }

    void reportsTheFolderOfEachChangeOncePerBurst()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString root = dir.path();
        runSteps(root, before);

        RecursiveFileSystemWatcher watcher;
        QSignalSpy spy(&watcher, &RecursiveFileSystemWatcher::folderChanged);
        // The trailing slash checks that the root is reported as "." even when given with a
        // separator.
        QVERIFY(watcher.startWatching(root + '/'));
        runSteps(root, steps);
        // wait returns on the first emission, so all folders of a burst must already have been
        // emitted by then.
        QVERIFY(spy.wait(5000));
        QCOMPARE(reported(spy, root), expected);
    }

    void watchesFoldersThatAppearLater()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QDir().mkpath(dir.filePath("outside/moved/inner"));
        RecursiveFileSystemWatcher watcher;
        QSignalSpy spy(&watcher, &RecursiveFileSystemWatcher::folderChanged);
        QVERIFY(watcher.startWatching(root));

        // The new folder and the folder moved in both change the root, and the move also changes
        // "outside".
        runSteps(root, {"mkdir made", "mv outside/moved moved"});
        QVERIFY(spy.wait(5000));
        QCOMPARE(reported(spy, root), QStringList({".", "outside"}));
        spy.clear();

        // Changes in the new folder and in the nested folder brought in by the move are reported,
        // so both got watched.
        runSteps(root, {"write made/p.jpg", "write moved/inner/q.cr2"});
        QVERIFY(spy.wait(5000));
        QCOMPARE(reported(spy, root), QStringList({"made", "moved/inner"}));
        spy.clear();

        // A folder moved away is no longer reported under its old path.
        runSteps(root, {"mv moved outside/back", "write outside/back/inner/r.jpg", "write made/s.jpg"});
        QVERIFY(spy.wait(5000));
        QVERIFY(!reported(spy, root).contains("moved/inner"));
        QVERIFY(reported(spy, root).contains("made"));
    }

    void watchesALibraryFolderThatIsALinkButNoLinksBelowIt()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("real/a"));
        QDir().mkpath(dir.filePath("elsewhere"));
        const QString root = dir.filePath("link");
        // The root is itself a link to "real"; below it, "loop" points back to "real" and "out"
        // points to "elsewhere".
        QVERIFY(QFile::link(dir.filePath("real"), root));
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("real/loop")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("real/out")));
        RecursiveFileSystemWatcher watcher;
        QSignalSpy spy(&watcher, &RecursiveFileSystemWatcher::folderChanged);
        QVERIFY(watcher.startWatching(root));
        QVERIFY(!watcher.isRescanningPeriodically());
        // A count of 2 shows that neither link below the root was followed.
        QCOMPARE(watcher.watchCount(), 2); // the root and "a"

        // The write through "out" lands in "elsewhere", which is not watched, so it is missing
        // from the expected list.
        runSteps(root, {"write top.jpg", "write out/p.jpg", "write a/q.jpg"});
        QVERIFY(spy.wait(5000));
        QCOMPARE(reported(spy, root), QStringList({".", "a"}));
    }

    // Deleted and made again, or moved away and back (as an unmount and a remount look):
    // the watcher finds the folder again and reports changes in it.
    void watchesTheLibraryFolderAgainWhenItComesBack_data()
    {
        QTest::addColumn<QStringList>("goAway");
        QTest::addColumn<QStringList>("comeBack");
        QTest::newRow("deleted and made again") << QStringList{"rm lib/a/p.jpg", "rmdir lib/a", "rmdir lib"}
                                                << QStringList{"mkdir lib/a"};
        QTest::newRow("moved away and back") << QStringList{"mv lib gone"} << QStringList{"mv gone lib"};
    }

    void watchesTheLibraryFolderAgainWhenItComesBack()
    {
        QFETCH(QStringList, goAway);
        QFETCH(QStringList, comeBack);
        QTemporaryDir dir;
        runSteps(dir.path(), {"mkdir lib/a", "write lib/a/p.jpg"});
        const QString root = dir.filePath("lib");
        RecursiveFileSystemWatcher watcher;
        watcher.setRootLookupInterval(0.5);
        QSignalSpy spy(&watcher, &RecursiveFileSystemWatcher::folderChanged);
        QVERIFY(watcher.startWatching(root));

        runSteps(dir.path(), goAway);
        // While the root is absent the watcher is expected to look for it and to report the root
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(watcher.isLookingForRoot(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(reported(spy, root).contains("."), 5000);
        runSteps(dir.path(), comeBack);
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.isLookingForRoot(), 5000);
        // The root's return must add exactly one more "." report, making two in total.
        QTRY_COMPARE_WITH_TIMEOUT(reported(spy, root).count("."), 2, 5000);
        spy.clear();

        runSteps(root, {"write a/new.jpg"});
        QVERIFY(spy.wait(5000));
        QCOMPARE(reported(spy, root), QStringList{"a"});
    }

    void fallsBackToRescanningWhenTheWatchLimitIsReached()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QDir().mkpath(dir.filePath("a/b"));
        RecursiveFileSystemWatcher watcher;
        // A limit of 2 with three folders (root, "a" and "a/b") means not every folder can be
        // watched.
        watcher.setWatchLimitForTesting(2);
        watcher.setPeriodicRescanInterval(2.0);
        QSignalSpy spy(&watcher, &RecursiveFileSystemWatcher::folderChanged);
        // QTest fails the test unless a warning matching this pattern is actually emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot watch every folder below .*max_user_watches"));
        QVERIFY(watcher.startWatching(root));
        QVERIFY(watcher.isRescanningPeriodically());

        // A change in the folder beyond the limit is found by the periodic rescan of the root.
        runSteps(root, {"write a/b/p.jpg"});
        QVERIFY(spy.wait(5000));
        // The rescan reports the root itself rather than "a/b".
        QCOMPARE(spy.first().first().toString(), root);
    }
};

// Runs with a QCoreApplication, whose event loop spy.wait and the QTRY macros rely on.
QTEST_GUILESS_MAIN(TestRecursiveFileSystemWatcher)
#include "tst_RecursiveFileSystemWatcher.moc"
