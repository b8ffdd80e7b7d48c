#include "VerticalScrollArea.h"

#include <QFormLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

// A side panel's scrolling column: a text that grows after the panel is shown widens the
// panel (down to its scroll bar) instead of running out of sight past its right edge.
class tst_VerticalScrollArea : public QObject
{
    Q_OBJECT

private slots:
    void panelWidensWithItsContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("M");
        QTest::newRow("long") << QStringLiteral("A setting whose text is far longer than the panel it sits in");
    }
    void panelWidensWithItsContent()
    {
        QFETCH(QString, text);
        auto *content = new QWidget;
        auto *form = new QFormLayout(content);
        auto *value = new QLabel(QStringLiteral("M"));
        form->addRow(QStringLiteral("Mode"), value);
        for (int row = 0; row < 40; ++row) // taller than the window: the scroll bar shows
            form->addRow(QStringLiteral("Row %1").arg(row), new QLabel(QStringLiteral("value")));
        auto *area = new VerticalScrollArea(content);
        // A side panel beside the picture, dragged as narrow as it goes.
        QSplitter window;
        window.addWidget(area);
        window.addWidget(new QWidget);
        window.setChildrenCollapsible(false);
        window.resize(800, 300);
        window.setSizes({1, 799});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        value->setText(text);
        // Once the layouts have settled, the whole text is in sight, left of the scroll bar.
        const auto textEnd = [&] { return value->mapTo(area->viewport(), QPoint(value->width(), 0)).x(); };
        QTRY_VERIFY2(value->width() >= value->sizeHint().width() && textEnd() <= area->viewport()->width(),
                     qPrintable(QStringLiteral("text of %1 shown in %2, ends at %3 in a viewport of %4")
                                    .arg(value->sizeHint().width()).arg(value->width()).arg(textEnd())
                                    .arg(area->viewport()->width())));
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(area->width() >= content->minimumSizeHint().width() + area->verticalScrollBar()->width());
    }
};

QTEST_MAIN(tst_VerticalScrollArea)
#include "tst_VerticalScrollArea.moc"
