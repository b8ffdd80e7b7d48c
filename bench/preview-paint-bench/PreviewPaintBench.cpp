// preview-paint-bench: paints the real preview widget offscreen at 1600 x 1000 with a full-size
// picture of the simulated camera and every overlay on, and prints
//   a paint at fit and a paint at 2x while panning, each against a plain QPainter::drawImage of
//   the same picture into the same area (with absolute times: 60 frames a second leave 16 ms),
//   a clipping threshold change until the next paint is done, against the same plain draw,
// ending with "preview paint: R x plain draw": rounds alternate each paint of the view with its
// plain draw, and R is the larger of the two median ratios.
//
//   preview-paint-bench [rounds]   (default 15)
#include <BenchRounds.h>
#include <EDSDK.h>
#include <ImagePreviewView.h>
#include <Simulator/Imaging/JpegPictureWriter.h>
#include <Simulator/Imaging/ShotSettings.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QTextStream out(stdout);
constexpr int PaintsPerFigure = 9;

double medianMs(const std::function<void(int)> &work)
{
    QList<double> times;
    for (int i = 0; i < PaintsPerFigure; ++i) {
        QElapsedTimer timer;
        timer.start();
        work(i);
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// A focus record with nine points around the centre, the middle one in focus.
QByteArray focusRecord(QSize picture)
{
    EdsFocusInfo info{};
    info.imageRect = {{0, 0}, {picture.width(), picture.height()}};
    info.pointNumber = 9;
    for (int i = 0; i < 9; ++i) {
        info.focusPoint[i].valid = 1;
        info.focusPoint[i].justFocus = i == 4;
        info.focusPoint[i].rect = {{picture.width() / 4 * (1 + i % 3) - 60, picture.height() / 4 * (1 + i / 3) - 60}, {120, 120}};
    }
    QByteArray data(sizeof info, Qt::Uninitialized);
    std::memcpy(data.data(), &info, sizeof info);
    return data;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Overexposed by a stop so both maps have something to mark.
    ShotSettings shot;
    shot.exposureCompensation = 0x08;
    const QImage picture = QImage::fromData(JpegPictureWriter::write(shot)).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        out << "could not make the simulated camera's picture\n";
        return 1;
    }
    out << "picture: " << picture.width() << " x " << picture.height() << " from the simulated camera\n";

    const QSize area(1600, 1000);
    ImagePreviewView view;
    view.resize(area);
    view.show();
    app.processEvents();
    view.setImage(picture);
    view.setFocusInfoData(focusRecord(picture.size()));
    view.setShowFocusPoints(true);
    view.setShowGrid(true);
    view.setShowBlownAreas(true, 250, Qt::magenta);
    view.setShowClippedBlackAreas(true, 5, Qt::cyan);

    QImage target(area, QImage::Format_ARGB32_Premultiplied);
    const auto paintView = [&] { view.render(&target); };
    const auto plainDraw = [&](const QTransform &transform) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(transform);
        painter.drawImage(QPointF(), picture);
    };

    paintView();
    const QTransform fit = view.geometry().imageToView();
    const auto overlays = [&](bool on) {
        view.setShowFocusPoints(on);
        view.setShowGrid(on);
        view.setShowBlownAreas(on, 250, Qt::magenta);
        view.setShowClippedBlackAreas(on, 5, Qt::cyan);
    };
    // At 2x each paint follows a pan step, as while the user drags.
    int step = 0;
    const auto panZoomed = [&] {
        view.setMagnificationFactor(2);
        ++step;
        view.setTranslation(QPointF(-400 + 20 * (step % 40), -200 + 10 * (step % 40)));
    };
    const auto atFit = [&] {
        view.setMagnificationFactor(1);
        view.setTranslation({});
    };

    // Rounds alternate the view's paint, all overlays on, with a plain draw of the same picture
    // into the same area: at fit, then at 2x while panning (with, for the report, the same pan
    // without overlays and a clipping threshold change).
    const int count = BenchRounds::roundsFromArguments(argc, argv, 15);
    BenchRounds fitRounds("preview paint at fit", "plain draw", count);
    BenchRounds zoomedRounds("preview paint at 2x while panning", "plain draw", count);
    QList<double> pictureOnlyZoomed, thresholdChange;
    const bool completed = fitRounds.run(
        [&] {
            atFit();
            return medianMs([&](int) { paintView(); });
        },
        [&] { return medianMs([&](int) { plainDraw(fit); }); })
        && zoomedRounds.run(
            [&] {
                const double zoomedMs = medianMs([&](int) {
                    panZoomed();
                    paintView();
                });
                // The same pan with the overlays off: what the overlays add to the picture's own paint.
                overlays(false);
                pictureOnlyZoomed.append(medianMs([&](int) {
                    panZoomed();
                    paintView();
                }));
                overlays(true);
                atFit();
                paintView();
                thresholdChange.append(medianMs([&](int i) {
                    view.setShowBlownAreas(true, 240 + i % 10, Qt::magenta);
                    paintView();
                }));
                return zoomedMs;
            },
            [&] {
                panZoomed();
                return medianMs([&](int i) {
                    plainDraw(view.geometry().imageToView() * QTransform::fromTranslate(i % 2 ? 7 : -7, 3));
                });
            });
    if (!completed)
        return 1;

    const auto median = [](const QList<double> &values) {
        return BenchRounds::median(std::vector<double>(values.begin(), values.end()));
    };
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "paint at fit, all overlays: " << fitRounds.medianMeasured() << " ms, plain draw "
        << fitRounds.medianReference() << " ms: " << fitRounds.medianRatio() << " x\n";
    out << "paint at 2x while panning, all overlays: " << zoomedRounds.medianMeasured() << " ms, plain draw "
        << zoomedRounds.medianReference() << " ms: " << zoomedRounds.medianRatio() << " x\n";
    out << "paint at 2x while panning, picture only: " << median(pictureOnlyZoomed) << " ms; all overlays: "
        << zoomedRounds.medianMeasured() / median(pictureOnlyZoomed) << " x the view's own picture paint\n";
    out << "threshold change to next paint: " << median(thresholdChange) << " ms: "
        << median(thresholdChange) / fitRounds.medianReference() << " x plain draw\n";
    out.flush();
    BenchRounds::printResult("preview paint", std::max(fitRounds.medianRatio(), zoomedRounds.medianRatio()), "plain draw");
    return 0;
}
