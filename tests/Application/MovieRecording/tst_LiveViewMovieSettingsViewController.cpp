/*
 * Drives the live-view movie panel without a camera: naming the finished recording, reporting a
 * missing file or missing sound, selecting the movie once it reaches the library, and working out
 * recording statistics. Each test gets a new panel in init over the shared temporary folder, and
 * the panel's base-name callback always answers MOV_0001 there. Cleanup destroys the panel and
 * then empties the folder, so no file leaks into the next row. Signals are observed with
 * QSignalSpy, and file contents show whether anything was replaced.
 */
#include "CameraCollection.h"
#include "Error.h"
#include "LiveViewMovieSettingsViewController.h"
#include "MovieRecordingStatistics.h"
#include "PreferenceDefaults.h"
#include "PreferenceStore.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An absent or unreadable file gives an empty array, so a content check on it fails instead of
// aborting.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestLiveViewMovieSettingsViewController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt for every test, and held by pointer so cleanup can destroy it before the folder is
    // emptied.
    std::unique_ptr<LiveViewMovieSettingsViewController> m_panel;

private slots:
    void initTestCase() { PreferenceDefaults::registerDefaults(PreferenceStore::standard()); }

    void init()
    {
        // The callback gives the recording's base path without an extension; the panel adds
        // ".mov", or a counter before it, as the rename rows expect.
        m_panel = std::make_unique<LiveViewMovieSettingsViewController>(nullptr, PreferenceStore::standard(),
                                                                         [this] { return m_dir.filePath("MOV_0001"); });
    }

    void cleanup()
    {
        m_panel.reset();
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    // The finished movie takes its `.mov` name, or the next free one: a file that is already
    // there (whatever its case) is never replaced.
    void renameNeverReplaces_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << "MOV_0001.mov";
        // (Counter digits as for naming pictures.)
        QTest::newRow("taken") << QStringList{"MOV_0001.mov"} << "MOV_0001(00001).mov";
        // The existing name differs only in case, yet it counts as taken, so the result does not
        // depend on the file system's case handling.
        QTest::newRow("taken in another case") << QStringList{"mov_0001.MOV"} << "MOV_0001(00001).mov";
        // The counter goes up until a name is free: (00001) is taken too, so (00002) follows.
        QTest::newRow("two taken") << QStringList{"MOV_0001.mov", "MOV_0001(00001).mov"} << "MOV_0001(00002).mov";
    }

    void renameNeverReplaces()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        // Each existing file holds its own name as content, so any overwrite shows in the checks
        // below.
        for (const QString &name : existing)
            QVERIFY(writeFile(m_dir.filePath(name), name.toUtf8()));
        QVERIFY(writeFile(m_dir.filePath("MOV_0001.tmp"), "movie"));
        QSignalSpy errors(m_panel.get(), &LiveViewMovieSettingsViewController::errorOccurred);
        QSignalSpy shown(m_panel.get(), &LiveViewMovieSettingsViewController::showLibraryFile);

        // false: no sound was missing, so this path only renames.
        m_panel->handleMovieRecordingCompleted(m_dir.filePath("MOV_0001.tmp"), false);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(m_panel->lastRenamedMoviePath(), m_dir.filePath(expected));
        QCOMPARE(readFile(m_dir.filePath(expected)), QByteArray("movie"));
        for (const QString &name : existing)
            QCOMPARE(readFile(m_dir.filePath(name)), name.toUtf8());
        // The temporary recording is moved, not copied.
        QVERIFY(!QFile::exists(m_dir.filePath("MOV_0001.tmp")));

        // Another file appearing is not selected; the movie is, once, whatever the case of its path.
        m_panel->handleLibraryFileAdded(m_dir.filePath("IMG_0002.jpg"));
        // The upper-cased path already matches the movie, so the exact path after it is not
        // announced again, which leaves one signal in all.
        m_panel->handleLibraryFileAdded(m_dir.filePath(expected).toUpper());
        m_panel->handleLibraryFileAdded(m_dir.filePath(expected));
        QCOMPARE(shown.count(), 1);
    }

    // Nothing to rename: the user is told, and nothing is selected later.
    void missingMovieIsReportedNotSelected()
    {
        QSignalSpy errors(m_panel.get(), &LiveViewMovieSettingsViewController::errorOccurred);
        QSignalSpy shown(m_panel.get(), &LiveViewMovieSettingsViewController::showLibraryFile);
        // The .tmp file was never written, so the rename has nothing to move and reports one
        // error.
        m_panel->handleMovieRecordingCompleted(m_dir.filePath("MOV_0001.tmp"), false);
        QCOMPARE(errors.count(), 1);
        // No movie is remembered after the failure, so its expected name is not selected.
        m_panel->handleLibraryFileAdded(m_dir.filePath("MOV_0001.mov"));
        QCOMPARE(shown.count(), 0);
    }

    // A movie without the sound that was asked for is named as usual, and the user hears of it.
    void movieWithoutSoundIsTold()
    {
        QVERIFY(writeFile(m_dir.filePath("MOV_0001.tmp"), "movie"));
        QSignalSpy notices(m_panel.get(), &LiveViewMovieSettingsViewController::noticeOccurred);
        // true marks a recording that lacks the sound asked for; the notice's text must name the
        // final file.
        m_panel->handleMovieRecordingCompleted(m_dir.filePath("MOV_0001.tmp"), true);
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.first().first().toString().contains("MOV_0001.mov"));
    }

    // The first report comes at time zero: no frame rate then, rather than an infinite one.
    void statistics_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("dropped");
        QTest::addColumn<double>("duration");
        QTest::addColumn<float>("percent");
        QTest::addColumn<float>("fps");
        QTest::newRow("nothing yet") << qint64(0) << qint64(0) << 0.0 << 0.0f << 0.0f;
        // With a duration of 0 the rate is expected to be 0 rather than the result of dividing by
        // zero.
        QTest::newRow("first report at zero") << qint64(1) << qint64(0) << 0.0 << 0.0f << 0.0f;
        QTest::newRow("running") << qint64(60) << qint64(0) << 2.0 << 0.0f << 30.0f;
        // The percentage is dropped over total, 10 / 40 = 25 %, and the rate is kept frames over
        // the duration: (40 − 10) / 1 = 30, as (60 − 0) / 2 = 30.
        QTest::newRow("some dropped") << qint64(40) << qint64(10) << 1.0 << 25.0f << 30.0f;
    }

    void statistics()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, dropped);
        QFETCH(double, duration);
        QFETCH(float, percent);
        QFETCH(float, fps);
        const auto statistics = MovieRecordingStatistics::from(total, dropped, duration);
        QCOMPARE(statistics.droppedFramesPercent, percent);
        QCOMPARE(statistics.movieFPS, fps);
        QVERIFY(std::isfinite(statistics.movieFPS));
    }

    void withoutCameraNothingCanBeRecorded()
    {
        // A freshly built panel with no camera has both recording buttons disabled.
        QVERIFY(!m_panel->recordButton()->isEnabled());
        QVERIFY(!m_panel->stopButton()->isEnabled());
    }
};

QTEST_MAIN(TestLiveViewMovieSettingsViewController)
#include "tst_LiveViewMovieSettingsViewController.moc"
