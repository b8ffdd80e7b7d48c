/*
 * Tests ToolbarWindow with pages of fixed size. When the window switches to another page, its
 * height becomes the toolbar height plus the new page's height while its top edge stays where it
 * was. Each toolbar item carries its page's title and tooltip and activates that page when
 * triggered; this changes the window title and the checked item. Page identifiers are built from
 * the title, as "Night" becomes "NightToolbar Page Identifier".
 */
#include "ToolbarPage.h"
#include "ToolbarWindow.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {
// A fixed size makes the window's height exactly the toolbar height plus this page's height.
ToolbarPage *pageOfHeight(const QString &title, int height)
{
    auto *page = new ToolbarPage;
    page->setTitle(title);
    page->setTooltip(title + QStringLiteral(" tooltip"));
    page->setFixedSize(420, height);
    return page;
}
} // namespace

class TestToolbarWindow : public QObject
{
    Q_OBJECT

private slots:
    void pageChangeKeepsTheTopEdge_data()
    {
        QTest::addColumn<int>("fromHeight");
        QTest::addColumn<int>("toHeight");
        QTest::newRow("tall to short") << 520 << 180;
        QTest::newRow("short to tall") << 180 << 520;
        QTest::newRow("same height") << 300 << 300;
    }

    void pageChangeKeepsTheTopEdge()
    {
        QFETCH(int, fromHeight);
        QFETCH(int, toHeight);
        ToolbarWindow window;
        window.addToolbarPage(pageOfHeight(QStringLiteral("First"), fromHeight));
        window.addToolbarPage(pageOfHeight(QStringLiteral("Second"), toHeight));
        window.activatePageAtIndex(0);
        window.move(140, 90);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int top = window.geometry().top();
        const int frameTop = window.frameGeometry().top();
        // The toolbar height is derived from the first page: if the window is 560 high with a 520
        // page, the toolbar is 40, and after switching to a 180 page the window should be 220
        // high.
        const int toolbarHeight = window.height() - fromHeight;

        window.activatePage(window.pages().at(1)->identifier());

        // Polls, because the resize may finish only after events have been processed.
        QTRY_COMPARE(window.height(), toolbarHeight + toHeight);
        QCOMPARE(window.geometry().top(), top);
        QCOMPARE(window.frameGeometry().top(), frameTop);
        QCOMPARE(window.windowTitle(), QStringLiteral("Second"));
        QVERIFY(window.toolbarItem(1)->isChecked());
        QVERIFY(!window.toolbarItem(0)->isChecked());
        QVERIFY(window.pages().at(1)->isVisible());
        QVERIFY(!window.pages().at(0)->isVisible());
    }

    void toolbarItemsActivateTheirPages()
    {
        ToolbarWindow window;
        for (const char *title : {"General", "Files", "Night", "Movie"})
            window.addToolbarPage(pageOfHeight(QString::fromLatin1(title), 200));
        window.activatePageAtIndex(1);
        window.show();
        QSignalSpy changes(&window, &ToolbarWindow::currentPageChanged);
        for (int index : {3, 0, 2}) {
            QAction *item = window.toolbarItem(index);
            QCOMPARE(item->text(), window.pages().at(index)->title());
            QCOMPARE(item->toolTip(), window.pages().at(index)->tooltip());
            item->trigger();
            QCOMPARE(window.currentPage(), window.pages().at(index));
        }
        QCOMPARE(changes.size(), 3);
        // An unknown identifier leaves the current page unchanged.
        window.activatePage(QStringLiteral("No such page"));
        QCOMPARE(window.currentPage(), window.pages().at(2));
        QCOMPARE(window.pages().at(2)->identifier(), QStringLiteral("NightToolbar Page Identifier"));
    }
};

QTEST_MAIN(TestToolbarWindow)
#include "tst_ToolbarWindow.moc"
