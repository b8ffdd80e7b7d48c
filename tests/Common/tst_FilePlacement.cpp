/*
 * Tests FilePlacement, which moves a finished staged file to a target name without ever replacing
 * a file already there. When the name is taken, place picks the next one with a five-digit counter
 * in brackets. The before-rename hook lets a test act between that choice and the rename, and the
 * folder-synced hook reports each folder flushed. The low-level renames, failure reports and the
 * cutting of names to the file system's byte limit are checked on their own.
 */
#include "FilePlacement.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {
// QVERIFY returns from the enclosing function on failure, so a failed open only ends this helper
// and the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Giving a whole file its final name: never replacing, never a partial file under the name,
// the folder synced, names cut to the file system's limit.
class TestFilePlacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    // A fresh folder for every test function; replacing the pointer removes the previous folder,
    // so names never collide across tests.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // The hooks outlive the test that set them; clearing them keeps a lambda that captured a
        // finished test's locals from running in the next one.
        FilePlacement::setBeforeRenameHook({});
        FilePlacement::setFolderSyncedHook({});
    }

    void placementNeverReplacesAndSyncsTheFolder_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{"IMG_1.CR2"} << "IMG_1.JPG";
        QTest::newRow("taken") << QStringList{"IMG_1.JPG"} << "IMG_1(00001).JPG";
        // img_1.jpg differs from the target only in letter case and still counts as taken, and
        // IMG_1(00001).JPG is taken exactly, so the counter moves on to 00002.
        QTest::newRow("taken in another case") << QStringList{"img_1.jpg", "IMG_1(00001).JPG"} << "IMG_1(00002).JPG";
    }
    void placementNeverReplacesAndSyncsTheFolder()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QDir().mkpath(path("lib"));
        for (const QString &name : existing)
            write(path("lib/" + name), "earlier " + name.toUtf8());
        write(path("staged"), "picture");
        QStringList synced;
        FilePlacement::setFolderSyncedHook([&](const QString &folder) { synced << folder; });

        const FilePlacement::Result result = FilePlacement::place(path("staged"), path("lib/IMG_1.JPG"));
        QVERIFY(result.ok());
        QCOMPARE(result.error, 0);
        QCOMPARE(result.path, path("lib/" + expected));
        QCOMPARE(contents(result.path), QByteArray("picture"));
        QVERIFY(!QFile::exists(path("staged")));
        for (const QString &name : existing)
            QCOMPARE(contents(path("lib/" + name)), "earlier " + name.toUtf8());
        // The library folder must be among those synced, so the new directory entry is flushed.
        QVERIFY(synced.contains(path("lib")));
    }

    void aNameThatAppearsBeforeTheRenameIsNotReplaced()
    {
        write(path("staged"), "picture");
        // Another writer takes the free name between the check and the rename.
        FilePlacement::setBeforeRenameHook([&](const QString &candidate) {
            // Only the plain target name is taken, and only once: IMG_1(00001).JPG does not end
            // with IMG_1.JPG, so the retry finds it free.
            if (!QFile::exists(candidate) && candidate.endsWith("IMG_1.JPG"))
                write(candidate, "the other writer's");
        });
        const FilePlacement::Result result = FilePlacement::place(path("staged"), path("IMG_1.JPG"));
        QCOMPARE(result.path, path("IMG_1(00001).JPG"));
        QCOMPARE(contents(path("IMG_1.JPG")), QByteArray("the other writer's"));
        QCOMPARE(contents(result.path), QByteArray("picture"));
    }

    void renamesRefuseATakenName_data()
    {
        QTest::addColumn<bool>("byLinking");
        QTest::newRow("renameat2") << false;
        QTest::newRow("link and unlink") << true;
    }
    void renamesRefuseATakenName()
    {
        QFETCH(bool, byLinking);
        // Both functions take encoded paths and return 0 or an errno value, so one pointer serves
        // both rows.
        auto rename = byLinking ? &FilePlacement::renameByLinking : &FilePlacement::renameWithoutReplacing;
        write(path("a"), "a");
        write(path("b"), "b");
        QCOMPARE(rename(QFile::encodeName(path("a")), QFile::encodeName(path("b"))), EEXIST);
        QCOMPARE(contents(path("a")), QByteArray("a"));
        QCOMPARE(contents(path("b")), QByteArray("b"));
        QCOMPARE(rename(QFile::encodeName(path("a")), QFile::encodeName(path("c"))), 0);
        QVERIFY(!QFile::exists(path("a")));
        QCOMPARE(contents(path("c")), QByteArray("a"));
    }

    void acrossFileSystemsNoPartialFileCarriesTheName()
    {
        // /dev/shm is a memory file system on Linux; the temporary folder is usually elsewhere.
        QTemporaryDir other(QStringLiteral("/dev/shm/korvelle-placement-XXXXXX"));
        // Skipped unless /dev/shm exists on a different device from the test folder, since only a
        // move across devices needs the hidden copy checked below.
        if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(m_dir->path()).device())
            QSKIP("needs two file systems");
        const QByteArray bytes(300000, 'x');
        write(other.filePath("staged"), bytes);
        FilePlacement::setBeforeRenameHook([&](const QString &candidate) {
            // The bytes are whole beside the target, under a hidden name, before the rename.
            QVERIFY(!QFile::exists(candidate));
            const QStringList hidden = QDir(m_dir->path()).entryList({".IMG_1.JPG.*.partial"}, QDir::Files | QDir::Hidden);
            QCOMPARE(hidden.size(), 1);
            // The hidden copy already holds all 300000 bytes when the hook runs, so the final name
            // never points at a partly written file.
            QCOMPARE(QFileInfo(m_dir->filePath(hidden.first())).size(), bytes.size());
        });
        const FilePlacement::Result result = FilePlacement::place(other.filePath("staged"), path("IMG_1.JPG"));
        QCOMPARE(result.path, path("IMG_1.JPG"));
        QCOMPARE(contents(result.path), bytes);
        QVERIFY(!QFile::exists(other.filePath("staged")));
        // Afterwards the hidden partial file is gone and the folder holds only the placed file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"IMG_1.JPG"});
    }

    void failuresSayWhatFailedWhere_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("operation");
        QTest::newRow("folder missing") << "gone/IMG_1.JPG" << int(ENOENT) << "opening the folder";
        QTest::newRow("folder is a file") << "file/IMG_1.JPG" << int(ENOTDIR) << "opening the folder";
    }
    void failuresSayWhatFailedWhere()
    {
        QFETCH(QString, target);
        QFETCH(int, error);
        QFETCH(QString, operation);
        write(path("file"), "not a folder");
        write(path("staged"), "picture");
        const FilePlacement::Result result = FilePlacement::place(path("staged"), path(target));
        QVERIFY(!result.ok());
        QCOMPARE(result.error, error);
        QCOMPARE(result.operation, operation);
        // failedPath is the folder rather than the target file, since opening the folder is what
        // failed.
        QCOMPARE(result.failedPath, QFileInfo(path(target)).path());
        // A failed placement leaves the staged file where it was, bytes unchanged.
        QCOMPARE(contents(path("staged")), QByteArray("picture"));
    }

    void namesAreCutKeepingCounterAndExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short enough") << "IMG_00012.CR2" << 255 << "IMG_00012.CR2";
        // The suffix _00012.CR2 is 10 bytes, so a 20-byte limit keeps 10 letters of the leading
        // text.
        QTest::newRow("text before the counter") << QString(300, 'a') + "_00012.CR2" << 20 << "aaaaaaaaaa_00012.CR2";
        // 16 bytes keep 00012_ (6), .JPG (4) and 6 letters of the text between them.
        QTest::newRow("text after the counter") << "00012_" + QString(300, 'b') + ".JPG" << 16 << "00012_bbbbbb.JPG";
        QTest::newRow("next-free suffix") << QString(300, 'c') + "(00001).JPG" << 16 << "ccccc(00001).JPG";
        // The limit counts encoded bytes: é takes 2 in UTF-8, so 3 of them plus _7.JPG (6 bytes)
        // fill exactly 12, and no letter is split.
        QTest::newRow("multi-byte letters stay whole") << QString(10, QChar(0xE9)) + "_7.JPG" << 12 << QString(3, QChar(0xE9)) + "_7.JPG";
    }
    void namesAreCutKeepingCounterAndExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(FilePlacement::fitComponentToLimit(name, limit), expected);
    }

    void theLimitIsTheFileSystems()
    {
        const QString name = QString(300, 'a') + "_00012.CR2";
        const QString fitted = FilePlacement::fitNameToLimit(path(name));
        // The 310-byte name is over the limit, so the fitted name is cut to exactly nameLimit
        // bytes for that folder; writing it then shows the file system accepts it.
        QCOMPARE(QFile::encodeName(QFileInfo(fitted).fileName()).size(), FilePlacement::nameLimit(path(name)));
        QVERIFY(fitted.endsWith("_00012.CR2"));
        write(fitted, "x");
        QVERIFY(QFile::exists(fitted));
    }
};

QTEST_GUILESS_MAIN(TestFilePlacement)
#include "tst_FilePlacement.moc"
