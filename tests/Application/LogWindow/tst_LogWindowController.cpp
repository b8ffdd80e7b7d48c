#include "LogWindowController.h"
#include "Localization.h"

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
        QCOMPARE(window.textView()->toPlainText(), QStringLiteral("first line\nsecond line"));

        // Appended lines show; a line still being written waits for its end.
        QVERIFY(write(path, "third line\nhalf a li", QIODevice::Append));
        QTRY_COMPARE(window.textView()->toPlainText(), QStringLiteral("first line\nsecond line\nthird line"));
        QVERIFY(write(path, "ne\n", QIODevice::Append));
        QTRY_COMPARE(window.textView()->toPlainText(),
                     QStringLiteral("first line\nsecond line\nthird line\nhalf a line"));

        // The next run empties the log: it is shown from its start.
        QVERIFY(write(path, "new run\n", QIODevice::WriteOnly | QIODevice::Truncate));
        QTRY_COMPARE(window.textView()->toPlainText(), QStringLiteral("new run"));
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
        QCOMPARE(bar->value(), bar->maximum());

        QVERIFY(write(path, "at the end\n", QIODevice::Append));
        QTRY_VERIFY(window.textView()->toPlainText().endsWith(QStringLiteral("at the end")));
        QCOMPARE(bar->value(), bar->maximum());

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
        while (bytes.size() <= LogWindowController::MaximumShownBytes + 1000)
            bytes += line + '\n';
        QVERIFY(write(path, "the very first line\n" + bytes + "the last line\n", QIODevice::WriteOnly));
        LogWindowController window(path);
        const QString text = window.textView()->toPlainText();
        QVERIFY(text.endsWith(QStringLiteral("the last line")));
        QVERIFY(!text.contains(QStringLiteral("the very first line")));
        QVERIFY(text.size() <= LogWindowController::MaximumShownBytes);
    }

    void anUnreadableLogSaysSo()
    {
        LogWindowController window(m_dir.filePath(QStringLiteral("missing.log.txt")));
        QVERIFY(window.textView()->toPlainText().contains(QStringLiteral("missing.log.txt")));
    }
};

QTEST_MAIN(tst_LogWindowController)
#include "tst_LogWindowController.moc"
