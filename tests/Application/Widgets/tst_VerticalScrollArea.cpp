#include "VerticalScrollArea.h"

#include <QComboBox>
#include <QFormLayout>
#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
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

    void wheelOverASettingScrollsTheColumn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focused");
        for (const char *control : {"drop-down list", "number field", "slider"}) {
            QTest::addRow("%s", control) << QString::fromLatin1(control) << false;
            QTest::addRow("%s clicked into", control) << QString::fromLatin1(control) << true;
        }
    }
    // Scrolling a panel past its settings changes none of them (a shutter speed changed on the
    // way down would spoil the next shots); a setting the user clicked into takes the wheel.
    void wheelOverASettingScrollsTheColumn()
    {
        QFETCH(QString, control);
        QFETCH(bool, focused);
        auto *content = new QWidget;
        auto *form = new QFormLayout(content);
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("1/60"), QStringLiteral("1/80"), QStringLiteral("1/100")});
        combo->setCurrentIndex(1);
        auto *spin = new QSpinBox;
        spin->setValue(10);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setValue(50);
        for (int row = 0; row < 20; ++row)
            form->addRow(QStringLiteral("Row %1").arg(row), new QLabel(QStringLiteral("value")));
        form->addRow(QStringLiteral("Shutter speed"), combo);
        form->addRow(QStringLiteral("Exposure time"), spin);
        form->addRow(QStringLiteral("Level"), slider);
        for (int row = 0; row < 40; ++row)
            form->addRow(QStringLiteral("Row %1").arg(row), new QLabel(QStringLiteral("value")));
        VerticalScrollArea area(content);
        area.resize(300, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.ensureWidgetVisible(combo);
        QWidget *target = control == "drop-down list" ? static_cast<QWidget *>(combo)
                        : control == "number field"   ? static_cast<QWidget *>(spin)
                                                      : static_cast<QWidget *>(slider);
        area.ensureWidgetVisible(target);
        // The window gives the first control the focus on its own: that is not the user's choice.
        area.activateWindow();
        if (focused) {
            target->clearFocus();
            target->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(target->hasFocus());
        }
        const auto value = [&] {
            return target == combo ? combo->currentIndex() : target == spin ? spin->value() : slider->value();
        };
        const int before = value();
        const int scrolledBefore = area.verticalScrollBar()->value();
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QCOMPARE(value() != before, focused);
        QCOMPARE(area.verticalScrollBar()->value() != scrolledBefore, !focused);
    }
};

QTEST_MAIN(tst_VerticalScrollArea)
#include "tst_VerticalScrollArea.moc"
