#include "Localization.h"
#include "StatusLabelController.h"
#include "TimeSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// A panel's status label: camera errors pulse in red for 11 seconds of program time, then the
// usual "Connected to" text comes back in black.
class tst_StatusLabelController : public QObject
{
    Q_OBJECT

    static QString connectedTo(const QString &camera) { return LocalizedString("Connected to").arg(camera); }

private slots:
    void initTestCase()
    {
        Localization::install();
        TimeSource::setScale(0.02);   // 11 program seconds in 0.22 real seconds
    }

    // `usualDuring`: a usual message that arrives while the error pulses (a camera renamed);
    // `secondErrorAfter`: program seconds after which a newer error restarts the pulse.
    void errorPulsesThenTheUsualTextReturns_data()
    {
        QTest::addColumn<QString>("usualDuring");
        QTest::addColumn<double>("secondErrorAfter");
        QTest::addColumn<QString>("usualAfter");
        QTest::addColumn<double>("atLeastSeconds");
        QTest::newRow("one error") << QString() << 0.0 << connectedTo(QStringLiteral("Canon EOS 5D Mark IV")) << 11.0;
        QTest::newRow("a newer error restarts the 11 seconds")
            << QString() << 6.0 << connectedTo(QStringLiteral("Canon EOS 5D Mark IV")) << 17.0;
        QTest::newRow("the usual text changes meanwhile")
            << connectedTo(QStringLiteral("Canon EOS 90D")) << 0.0 << connectedTo(QStringLiteral("Canon EOS 90D")) << 11.0;
    }
    void errorPulsesThenTheUsualTextReturns()
    {
        QFETCH(QString, usualDuring);
        QFETCH(double, secondErrorAfter);
        QFETCH(QString, usualAfter);
        QFETCH(double, atLeastSeconds);
        QLabel label;
        StatusLabelController status(&label);
        status.setUsualMessage(connectedTo(QStringLiteral("Canon EOS 5D Mark IV")));
        QCOMPARE(label.text(), connectedTo(QStringLiteral("Canon EOS 5D Mark IV")));
        QCOMPARE(status.shownTextColor(), QColor(Qt::black));

        QSet<int> alphas;
        connect(&status, &StatusLabelController::textShownChanged, this, [&] {
            if (status.isErrorShown())
                alphas.insert(status.shownTextColor().alpha());
        });
        const QDateTime start = TimeSource::now();
        status.setErrorMessage(QStringLiteral("Camera is busy"));
        QCOMPARE(label.text(), QStringLiteral("Camera is busy"));
        QCOMPARE(status.shownTextColor().rgb(), QColor(Qt::red).rgb());
        QCOMPARE(label.palette().color(QPalette::WindowText).rgb(), QColor(Qt::red).rgb());
        if (!usualDuring.isEmpty()) {
            status.setUsualMessage(usualDuring);
            QCOMPARE(label.text(), QStringLiteral("Camera is busy"));   // the error keeps the label
        }
        QString lastError = QStringLiteral("Camera is busy");
        if (secondErrorAfter > 0) {
            QTRY_VERIFY(start.msecsTo(TimeSource::now()) >= qint64(secondErrorAfter * 1000));
            QVERIFY(status.isErrorShown());
            lastError = QStringLiteral("Card is full");
            status.setErrorMessage(lastError);
            QCOMPARE(label.text(), lastError);
        }

        QTRY_COMPARE_WITH_TIMEOUT(label.text(), usualAfter, 5000);
        const double pulsed = start.msecsTo(TimeSource::now()) / 1000.0;
        QVERIFY2(pulsed >= atLeastSeconds, qPrintable(QString::number(pulsed)));
        QCOMPARE(status.shownTextColor(), QColor(Qt::black));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!status.isErrorShown());
        QCOMPARE(status.errorMessage(), lastError);
        // It pulsed: the red's opacity followed the clock.
        QVERIFY2(alphas.size() >= 3, qPrintable(QString::number(alphas.size())));
    }

    // A long notice pulses in the usual colour, elided to the label's width with the whole text
    // as its tooltip (and in the log), then the usual text comes back whole.
    void longNoticeIsElidedThenTheUsualTextReturns()
    {
        QWidget bar;
        auto *layout = new QHBoxLayout(&bar);
        auto *counts = new QLabel(QStringLiteral("12 pictures, 1 selected"));
        auto *label = new QLabel;
        layout->addWidget(counts);
        layout->addWidget(label, 1);
        StatusLabelController status(label);
        bar.resize(420, 30);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        status.setUsualMessage(connectedTo(QStringLiteral("Canon EOS 90D")));

        const QString notice = QStringLiteral("Recovered pictures from an earlier run: 3 placed in "
                                              "/home/photographer/Korvelle/Recovered pictures/2026-12-13, "
                                              "1 kept incomplete in /home/photographer/.local/state/Korvelle");
        QTest::ignoreMessage(QtInfoMsg, qPrintable(notice));
        status.setNotice(notice);
        QVERIFY(status.isErrorShown());
        QCOMPARE(status.textShown(), notice);
        QCOMPARE(status.shownTextColor().rgb(), QColor(Qt::black).rgb());
        QVERIFY2(label->text().contains(QChar(0x2026)) && label->text().size() < notice.size(), qPrintable(label->text()));
        QCOMPARE(label->toolTip(), notice);
        // The neighbour keeps its place and its whole text.
        QVERIFY(counts->isVisible());
        QVERIFY(counts->width() >= counts->fontMetrics().horizontalAdvance(counts->text()));
        QVERIFY(label->geometry().right() <= bar.width());

        // Wider, more of it shows.
        const int shownBefore = label->text().size();
        bar.resize(900, 30);
        QTRY_VERIFY(label->text().size() > shownBefore);

        QTRY_COMPARE_WITH_TIMEOUT(label->text(), connectedTo(QStringLiteral("Canon EOS 90D")), 5000);
        QVERIFY(label->toolTip().isEmpty());
    }
};

QTEST_MAIN(tst_StatusLabelController)
#include "tst_StatusLabelController.moc"
