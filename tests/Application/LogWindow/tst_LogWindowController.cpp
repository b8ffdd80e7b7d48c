/*
 * Tests that the log window shows a log file's text and keeps it current. Each test writes files
 * into one temporary directory with the `write` helper, builds a `LogWindowController` on a path
 * and reads back its text view. Most checks use the QTRY macros because the window picks up
 * changes on a timer rather than at once. Together the tests cover an unfinished last line, an
 * emptied or replaced file, the previous run's log, rereading only while shown, the user's scroll
 * position, the tail of a very large file and a path that cannot be read.
 */
#include "LogWindowController.h"
#include "Localization.h"
#include "TimeSource.h"

#include <QComboBox>

#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

// The log window follows its file like `tail -f`.
class tst_LogWindowController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The `QFile` closes when it goes out of scope, so the bytes are on disk before the window
    // reads again; false means the open failed or the write was short.
    static bool write(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
    {
        QFile file(path);
        return file.open(mode) && file.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase() { Localization::install(); }

    void followsTheGrowingLog()
    {
        const QString path = m_dir.filePath(QStringLiteral("Korvelle.log.txt"));
        QVERIFY(write(path, "first line\nsecond line\n", QIODevice::WriteOnly));
        LogWindowController window(path);
        window.show();
        // A plain `QCOMPARE` rather than QTRY: the constructor and `show()` already fill the view,
        // and the final newline is not shown as an empty last line.
        QCOMPARE(window.textView()->toPlainText(), QStringLiteral("first line\nsecond line"));

        // Appended lines show; a line still being written waits for its end.
        QVERIFY(write(path, "third line\nhalf a li", QIODevice::Append));
        // "half a li" has no newline yet, so it must stay hidden until the next write completes
        // it.
        QTRY_COMPARE(window.textView()->toPlainText(), QStringLiteral("first line\nsecond line\nthird line"));
        QVERIFY(write(path, "ne\n", QIODevice::Append));
        QTRY_COMPARE(window.textView()->toPlainText(),
                     QStringLiteral("first line\nsecond line\nthird line\nhalf a line"));

        // A log emptied, or moved aside for a new one by the next run, is shown from its start.
        QVERIFY(write(path, "new run\n", QIODevice::WriteOnly | QIODevice::Truncate));
        // The text is replaced, not appended to, once the file holds less than was shown before.
        QTRY_COMPARE(window.textView()->toPlainText(), QStringLiteral("new run"));
        // The replacement file ("newer run\n", 10 bytes) is longer than the one moved aside ("new
        // run\n", 8 bytes), so a growing size alone does not tell the window to append.
        QVERIFY(QFile::rename(path, m_dir.filePath(QStringLiteral("Korvelle.previous.log.txt"))));
        QVERIFY(write(path, "newer run\n", QIODevice::WriteOnly));
        QTRY_COMPARE(window.textView()->toPlainText(), QStringLiteral("newer run"));
    }

    // Like `tail -f`: the file is read again every second, so appended text shows within one.
    void showsAppendedTextWithinASecond()
    {
        const QString path = m_dir.filePath(QStringLiteral("tail.log.txt"));
        QVERIFY(write(path, "started\n", QIODevice::WriteOnly));
        LogWindowController window(path);
        window.show();
        QCOMPARE(window.textView()->toPlainText(), QStringLiteral("started"));
        QVERIFY(write(path, "appended\n", QIODevice::Append));
        // One re-read period, and as much again for a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(window.textView()->toPlainText(), QStringLiteral("started\nappended"),
                                  2 * TimeSource::realMilliseconds(1.0));
    }

    // The previous run's log (the one a crash report needs) is a choice away.
    void showsThePreviousRunsLog()
    {
        const QString path = m_dir.filePath(QStringLiteral("run.log.txt"));
        const QString previous = m_dir.filePath(QStringLiteral("run.previous.log.txt"));
        QVERIFY(write(path, "this run\n", QIODevice::WriteOnly));
        QVERIFY(write(previous, "the run that crashed\n", QIODevice::WriteOnly));
        LogWindowController window(path, previous);
        QVERIFY(window.runChooser()->isEnabled());
        // Index 1 is the previous run and index 0 the current one, as the check after
        // `showPreviousRun(false)` confirms.
        window.runChooser()->setCurrentIndex(1);
        QVERIFY(window.isShowingPreviousRun());
        QCOMPARE(window.logFilePath(), previous);
        QCOMPARE(window.textView()->toPlainText(), QStringLiteral("the run that crashed"));
        QVERIFY(window.windowTitle().contains(QStringLiteral("run.previous.log.txt")));
        window.showPreviousRun(false);
        QCOMPARE(window.runChooser()->currentIndex(), 0);
        QCOMPARE(window.textView()->toPlainText(), QStringLiteral("this run"));

        // Built without a previous log path, the window has nothing to choose between.
        LogWindowController alone(path);
        QVERIFY(!alone.runChooser()->isEnabled());
    }

    // A closed window stops reading the file; shown again it catches up at once.
    void readsOnlyWhileShown()
    {
        const QString path = m_dir.filePath(QStringLiteral("closed.log.txt"));
        QVERIFY(write(path, "before\n", QIODevice::WriteOnly));
        LogWindowController window(path);
        window.show();
        // The timer is looked up by its object name, so renaming it in the controller breaks this
        // test.
        auto *rereadTimer = window.findChild<QTimer *>(QStringLiteral("logRereadTimer"));
        QVERIFY(rereadTimer);
        QVERIFY(rereadTimer->isActive());
        window.close();
        QVERIFY(!rereadTimer->isActive());
        QVERIFY(write(path, "while closed\n", QIODevice::Append));
        window.show();
        // A plain `QCOMPARE`: showing the window rereads the file before returning, without
        // waiting for the timer.
        QCOMPARE(window.textView()->toPlainText(), QStringLiteral("before\nwhile closed"));
        QVERIFY(rereadTimer->isActive());
    }

    void staysWhereTheUserScrolled()
    {
        const QString path = m_dir.filePath(QStringLiteral("long.log.txt"));
        QByteArray lines;
        for (int i = 0; i < 500; ++i)
            lines += "line " + QByteArray::number(i) + '\n';
        QVERIFY(write(path, lines, QIODevice::WriteOnly));
        LogWindowController window(path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QScrollBar *bar = window.textView()->verticalScrollBar();
        // With 500 lines the view opens scrolled to the bottom, and stays there while new lines
        // arrive.
        QCOMPARE(bar->value(), bar->maximum());

        QVERIFY(write(path, "at the end\n", QIODevice::Append));
        QTRY_VERIFY(window.textView()->toPlainText().endsWith(QStringLiteral("at the end")));
        QCOMPARE(bar->value(), bar->maximum());

        // Moved to 10, far from the maximum, the position must survive the next append.
        bar->setValue(10);
        QVERIFY(write(path, "while reading\n", QIODevice::Append));
        QTRY_VERIFY(window.textView()->toPlainText().endsWith(QStringLiteral("while reading")));
        QCOMPARE(bar->value(), 10);
    }

    void aVeryLargeLogShowsItsEnd()
    {
        const QString path = m_dir.filePath(QStringLiteral("large.log.txt"));
        const QByteArray line(99, 'x');
        QByteArray bytes;
        // Lines of 100 bytes each are added until the body exceeds the limit by more than 1000
        // bytes, so the first line lies outside the shown tail.
        while (bytes.size() <= LogWindowController::MaximumShownBytes + 1000)
            bytes += line + '\n';
        QVERIFY(write(path, "the very first line\n" + bytes + "the last line\n", QIODevice::WriteOnly));
        LogWindowController window(path);
        const QString text = window.textView()->toPlainText();
        QVERIFY(text.endsWith(QStringLiteral("the last line")));
        QVERIFY(!text.contains(QStringLiteral("the very first line")));
        // The text is all ASCII, so its character count equals its byte count.
        QVERIFY(text.size() <= LogWindowController::MaximumShownBytes);
    }

    void anUnreadableLogSaysSo()
    {
        // No file is created at this path; the view holds a message that names it.
        LogWindowController window(m_dir.filePath(QStringLiteral("missing.log.txt")));
        QVERIFY(window.textView()->toPlainText().contains(QStringLiteral("missing.log.txt")));
    }
};

QTEST_MAIN(tst_LogWindowController)
#include "tst_LogWindowController.moc"
