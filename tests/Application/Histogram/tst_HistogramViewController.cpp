#include "HistogramView.h"
#include "HistogramViewController.h"
#include "HotSpotColorLabel.h"
#include "ImageModel.h"
#include "LiveHistogramCounter.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TimeSource.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

// The colour readout texts and the panel's option menu with its check marks.
class tst_HistogramViewController : public QObject
{
    Q_OBJECT

private slots:
    void readoutTexts_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        const QColor orange = QColor::fromRgbF(1.0f, 0.5f, 0.0f);
        const QColor red = QColor::fromRgbF(1, 0, 0);
        // 0.5 x 255 = 127.5 reads as 127: values are truncated, not rounded.
        QTest::newRow("rgb orange") << orange << int(HSCM_RGB) << "R: 255  G: 127  B: 0";
        QTest::newRow("hsb red") << red << int(HSCM_HSB) << "H: 0°  S: 100%  B: 100%";
        QTest::newRow("hsb orange") << orange << int(HSCM_HSB) << "H: 30°  S: 100%  B: 100%";
        QTest::newRow("hsb grey") << QColor(128, 128, 128) << int(HSCM_HSB) << "H: 0°  S: 0%  B: 50%";
        // Published CIE L*a*b* (D65) values: sRGB red 53.24, 80.09, 67.20; #FF8000 67.05, 42.83, 74.03;
        // (1, 0.5, 0) lies a little darker at 66.96, 43.07, 73.96.
        QTest::newRow("lab red") << red << int(HSCM_Lab) << "L: 53  a: 80  b: 67";
        QTest::newRow("lab #FF8000") << QColor(255, 128, 0) << int(HSCM_Lab) << "L: 67  a: 42  b: 74";
        QTest::newRow("lab orange") << orange << int(HSCM_Lab) << "L: 66  a: 43  b: 73";
        QTest::newRow("lab white") << QColor(255, 255, 255) << int(HSCM_Lab) << "L: 100  a: 0  b: 0";
        // sRGB blue has b* -107.86 and a* 79.2.
        QTest::newRow("lab blue") << QColor(0, 0, 255) << int(HSCM_Lab) << "L: 32  a: 79  b: -107";
        QTest::newRow("no colour") << QColor() << int(HSCM_RGB) << "";
        QTest::newRow("unknown mode") << red << 7 << "";
    }
    void readoutTexts()
    {
        QFETCH(QColor, color);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(HotSpotColorLabel::stringForColorAndSpace(color, mode), text);
        HotSpotColorLabel label;
        label.setColorSpace(mode);
        label.setColor(color);
        QCOMPARE(label.text().isEmpty(), text.isEmpty());
    }

    // The panel follows the image model and the preferences; the menu writes the preferences
    // and checks exactly the current histogram mode and readout form.
    void menuWritesPreferencesAndChecksTheCurrentModes()
    {
        QTemporaryDir dir;
        PreferenceStore preferences(dir.filePath(QStringLiteral("prefs.conf")));
        PreferenceDefaults::registerDefaults(preferences);
        ImageModel model;
        HistogramViewController panel(&model, preferences);
        const auto checkedTags = [&panel] {
            panel.validateMenuItems();
            QList<int> tags;
            for (QAction *action : panel.popupMenu()->actions()) {
                if (action->isChecked())
                    tags.append(action->data().toInt());
            }
            return tags;
        };
        QCOMPARE(checkedTags(), (QList<int>{10, 20}));

        panel.newHotSpotColorModeSelected(21);
        QCOMPARE(preferences.integerValue(HotSpotColorModePreferenceKey), 1);
        QCOMPARE(panel.hotSpotColorLabel()->colorSpace(), int(HSCM_HSB));
        QCOMPARE(checkedTags(), (QList<int>{10, 21}));

        panel.popupMenu()->actions().at(2)->trigger();   // green
        QCOMPARE(preferences.integerValue(HistogramModePreferenceKey), 2);
        QCOMPARE(panel.histogramView()->channelToShow(), int(HC_Green));
        QCOMPARE(checkedTags(), (QList<int>{12, 21}));

        panel.popupMenu()->actions().at(4)->trigger();   // luminance
        QCOMPARE(preferences.integerValue(HistogramModePreferenceKey), 4);
        QCOMPARE(panel.histogramView()->channelToShow(), int(HC_Luminance));
        QCOMPARE(checkedTags(), (QList<int>{14, 21}));

        // With the pointer off the picture there is no colour, and switching the form keeps it empty.
        QVERIFY(panel.hotSpotColorLabel()->text().isEmpty());
        panel.newHotSpotColorModeSelected(22);
        QVERIFY(panel.hotSpotColorLabel()->text().isEmpty());
    }

    // While live view is shown the panel shows the frames' histogram, and the picture's again
    // when it ends. A hidden panel counts nothing.
    void liveViewFramesTakeThePanelWhileShown()
    {
        TimeSource::setScale(0.05);
        QTemporaryDir dir;
        PreferenceStore preferences(dir.filePath(QStringLiteral("prefs.conf")));
        PreferenceDefaults::registerDefaults(preferences);
        ImageModel model;
        HistogramViewController panel(&model, preferences);
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(QColor(200, 40, 10));

        panel.setLiveViewFrame(frame);
        QVERIFY(!panel.liveHistogramCounter()->isBusy());
        QVERIFY(!panel.isShowingLiveView());

        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QString pictureTitle = panel.titleLabel()->text();
        panel.setLiveViewFrame(frame);
        QVERIFY(panel.isShowingLiveView());
        QVERIFY(panel.titleLabel()->text() != pictureTitle);
        QTRY_COMPARE(panel.histogramView()->histogram(), Histogram::fromImage(frame));

        panel.setLiveViewFrame(QImage());
        QVERIFY(!panel.isShowingLiveView());
        QCOMPARE(panel.titleLabel()->text(), pictureTitle);
        QVERIFY(panel.histogramView()->histogram().isNull());   // the picture's: none chosen

        // Hidden while live view runs: the waiting frame is dropped, later ones are not counted.
        panel.setLiveViewFrame(frame);
        panel.setLiveViewFrame(frame);
        panel.hide();
        QTRY_VERIFY(!panel.liveHistogramCounter()->isBusy());
        panel.setLiveViewFrame(frame);
        QVERIFY(!panel.liveHistogramCounter()->isBusy());
    }
};

QTEST_MAIN(tst_HistogramViewController)
#include "tst_HistogramViewController.moc"
