/*
 * Draws the scene in layers, in scene units, onto a QPainter whose transform maps the requested
 * part of the scene onto the image. The layers go sky, hills, table, still life and chart, each
 * covering the ones before it. paint() does the drawing, and any enlargement, through
 * PainterThread, then adds grain on the calling thread. visibleFraction() gives the centred crop
 * that a picture's aspect ratio leaves of the scene.
 */
#include "ScenePainter.h"

#include "PainterThread.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Above this many pixels, a picture finer than one pixel per scene unit is drawn at one pixel per
// unit and enlarged.
constexpr qint64 kMaxDrawnPixels = 3000 * 2000;
constexpr double kPi = 3.14159265358979323846;

void paintSky(QPainter &p)
{
    // Below y 1250 the gradient keeps its last colour down to the fill's edge at 1300.
    QLinearGradient sky(0, 0, 0, 1250);
    sky.setColorAt(0.0, QColor(38, 86, 168));
    sky.setColorAt(0.7, QColor(130, 175, 220));
    sky.setColorAt(1.0, QColor(214, 228, 238));
    p.fillRect(QRectF(0, 0, 3000, 1300), sky);

    // The sun gradient reaches full transparency at radius 320, so filling the rectangle leaves
    // only a round glow.
    QRadialGradient sun(QPointF(2550, 260), 320);
    sun.setColorAt(0.0, QColor(255, 252, 235));
    sun.setColorAt(0.12, QColor(255, 244, 200));
    sun.setColorAt(1.0, QColor(255, 240, 200, 0));
    p.fillRect(QRectF(2200, 0, 800, 620), sun);

    // A few soft clouds.
    p.setPen(Qt::NoPen);
    const QPointF clouds[] = {{420, 240}, {620, 200}, {800, 260}, {1500, 380}, {1680, 340}, {1850, 400}};
    for (const QPointF &c : clouds) {
        QRadialGradient puff(c, 170);
        puff.setColorAt(0.0, QColor(255, 255, 255, 210));
        puff.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(puff);
        p.drawEllipse(c, 170, 90);
    }
}

void paintHills(QPainter &p)
{
    const struct { double base, amp, freq, phase; QColor top, bottom; } hills[] = {
        {1050, 90, 2.2, 0.4, QColor(98, 130, 150), QColor(120, 150, 160)},
        {1180, 70, 3.1, 1.7, QColor(70, 120, 60), QColor(50, 95, 45)},
    };
    for (const auto &h : hills) {
        // Each hill starts and ends at y 1500, below its ridge, so the closed path fills
        // everything under the ridge; the table later covers the lower part.
        QPainterPath path(QPointF(0, 1500));
        for (int x = 0; x <= 3000; x += 25) {
            const double t = x / 3000.0;
            // Ridge height is a broad wave plus a small one: for the far hill at x 0, 1050 - 90
            // sin 0.4 - 25 sin 0.4 comes to about 1005.
            path.lineTo(x, h.base - h.amp * std::sin(t * h.freq * kPi + h.phase) - 25 * std::sin(t * 17 + h.phase));
        }
        path.lineTo(3000, 1500);
        path.closeSubpath();
        // The gradient runs from the crest of the broad wave down to y 1400.
        QLinearGradient g(0, h.base - h.amp, 0, 1400);
        g.setColorAt(0, h.top);
        g.setColorAt(1, h.bottom);
        p.fillPath(path, g);
    }
}

void paintTable(QPainter &p)
{
    QLinearGradient wood(0, 1350, 0, 2000);
    wood.setColorAt(0, QColor(122, 78, 44));
    wood.setColorAt(1, QColor(150, 98, 58));
    p.fillRect(QRectF(0, 1350, 3000, 650), wood);
    // Grain: wavy lines of varying darkness.
    for (int i = 0; i < 90; ++i) {
        const double y0 = 1355 + i * 7.3;
        QPainterPath grain(QPointF(0, y0));
        for (int x = 0; x <= 3000; x += 40)
            grain.lineTo(x, y0 + 3.5 * std::sin(x / (90.0 + (i % 7) * 13) + i));
        // Alpha cycles through 40..109 and the width through 1.2, 1.8 and 2.4.
        p.setPen(QPen(QColor(80, 48, 24, 40 + (i * 37) % 70), 1.2 + (i % 3) * 0.6));
        p.drawPath(grain);
    }
    // The table's front edge is drawn after the grain so that it stays solid.
    p.setPen(QPen(QColor(70, 42, 20), 6));
    p.drawLine(QPointF(0, 1350), QPointF(3000, 1350));
}

void paintStillLife(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // Shadows on the table.
    p.setBrush(QColor(40, 25, 15, 90));
    p.drawEllipse(QPointF(560, 1640), 240, 45);
    p.drawEllipse(QPointF(2400, 1650), 260, 45);

    // Red ball.
    QRadialGradient ball(QPointF(500, 1420), 260, QPointF(430, 1350));
    ball.setColorAt(0, QColor(255, 170, 160));
    ball.setColorAt(0.35, QColor(215, 30, 35));
    ball.setColorAt(1, QColor(90, 5, 10));
    p.setBrush(ball);
    p.drawEllipse(QPointF(520, 1440), 200, 200);

    // Green bottle.
    QLinearGradient glass(2250, 0, 2530, 0);
    glass.setColorAt(0, QColor(10, 70, 30));
    glass.setColorAt(0.3, QColor(90, 190, 110));
    glass.setColorAt(1, QColor(5, 50, 20));
    p.setBrush(glass);
    QPainterPath bottle;
    bottle.addRoundedRect(QRectF(2250, 1050, 280, 600), 60, 60);
    bottle.addRect(QRectF(2350, 820, 80, 320));
    // A QPainterPath fills with the odd-even rule by default, so the overlap of neck and body
    // would stay empty; simplified() merges them into one outline.
    p.drawPath(bottle.simplified());

    // Yellow lemon and a blue cube.
    QRadialGradient lemon(QPointF(860, 1600), 140, QPointF(820, 1560));
    lemon.setColorAt(0, QColor(255, 250, 170));
    lemon.setColorAt(1, QColor(220, 170, 0));
    p.setBrush(lemon);
    p.drawEllipse(QPointF(880, 1610), 140, 90);

    // Three faces of the cube, each with its own shade: a lighter top and a darker side.
    const QPointF front[] = {{1950, 1430}, {2150, 1430}, {2150, 1630}, {1950, 1630}};
    const QPointF top[] = {{1950, 1430}, {2010, 1380}, {2210, 1380}, {2150, 1430}};
    const QPointF side[] = {{2150, 1430}, {2210, 1380}, {2210, 1580}, {2150, 1630}};
    p.setBrush(QColor(40, 80, 200));
    p.drawPolygon(front, 4);
    p.setBrush(QColor(110, 150, 245));
    p.drawPolygon(top, 4);
    p.setBrush(QColor(20, 45, 130));
    p.drawPolygon(side, 4);
}

void paintChart(QPainter &p, bool canDrawText)
{
    const QRectF card(1000, 420, 1000, 900);
    p.setPen(QPen(QColor(60, 60, 60), 4));
    p.setBrush(QColor(238, 238, 232));
    p.drawRect(card);

    // Siemens star: 72 black wedges around the centre of the picture.
    const QPointF centre(1500, 1000);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    // i takes the even values 0..70 and each wedge spans 5 degrees from i * 5, so black sectors
    // alternate with the card's colour all round; radius is 230 units.
    for (int i = 0; i < 72; i += 2) {
        QPainterPath wedge(centre);
        wedge.arcTo(QRectF(centre.x() - 230, centre.y() - 230, 460, 460), i * 5.0, 5.0);
        wedge.closeSubpath();
        p.drawPath(wedge);
    }

    // Line groups of decreasing pitch, horizontal and vertical.
    p.setBrush(QColor(15, 15, 15));
    double x = 1040;
    // Each group is five bars of width pitch set 2 * pitch apart, then a 28 unit gap: after pitch
    // 16, x moves from 1040 to 1228. All seven groups end near x 1729, short of the grey steps at
    // 1770.
    for (double pitch : {16.0, 11.0, 8.0, 5.5, 4.0, 2.8, 2.0}) {
        for (int k = 0; k < 5; ++k)
            p.drawRect(QRectF(x + k * pitch * 2, 470, pitch, 120));
        for (int k = 0; k < 5; ++k)
            p.drawRect(QRectF(x, 620 + k * pitch * 2, pitch * 10, pitch));
        x += pitch * 10 + 28;
    }

    // Grey steps and colour patches.
    for (int i = 0; i < 10; ++i) {
        // Ten steps from 245 down to 20 in steps of 25, each 40 units high.
        const int v = 245 - i * 25;
        p.setBrush(QColor(v, v, v));
        p.drawRect(QRectF(1770, 460 + i * 40, 200, 40));
    }
    const QColor patches[] = {QColor(115, 82, 68), QColor(194, 150, 130), QColor(98, 122, 157),
                              QColor(87, 108, 67), QColor(133, 128, 177), QColor(103, 189, 170),
                              QColor(214, 126, 44), QColor(80, 91, 166), QColor(193, 90, 99),
                              QColor(94, 60, 108), QColor(157, 188, 64), QColor(224, 163, 46)};
    for (int i = 0; i < 12; ++i) {
        p.setBrush(patches[i]);
        // Two rows of six 52 unit patches on a 58 unit pitch; the second row sits above the first,
        // at y 1182.
        p.drawRect(QRectF(1040 + (i % 6) * 58, 1240 - (i / 6) * 58, 52, 52));
    }

    // Text, when a font system is available (it needs a GUI application object).
    if (canDrawText) {
        p.setPen(QColor(25, 25, 25));
        // Fonts are only set and text drawn here, where a QGuiApplication exists.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(56);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(1420, 1200, 560, 70), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("KORVELLE"));
        font.setPixelSize(20);
        font.setBold(false);
        p.setFont(font);
        p.drawText(QRectF(1420, 1265, 560, 30), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Simulated EOS sensor test chart 1:1"));
        font.setPixelSize(9);
        p.setFont(font);
        p.drawText(QRectF(1420, 1292, 560, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"));
    } else {
        // Without a font system, eight dark 36 x 50 blocks fill part of the area the large text
        // would cover.
        p.setBrush(QColor(25, 25, 25));
        for (int i = 0; i < 8; ++i)
            p.drawRect(QRectF(1560 + i * 50, 1215, 36, 50));
    }
}

// Fine noise in the scene's own coordinates, so that it stays put while zooming.
void addTexture(QImage &image, const QRectF &sceneRect)
{
    const int width = image.width();
    const int height = image.height();
    // Scene units per pixel in each direction.
    const double sx = sceneRect.width() / width;
    const double sy = sceneRect.height() / height;
    const double cell = std::max(1.0, std::min(sx, sy)); // noise grain: one scene unit or one pixel
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
        // Noise coordinates count quarters of a cell: at 1000 px for 3000 units, sx is 3, cell 3,
        // and gx steps by 4 per pixel; at 6000 px, sx is 0.5, cell 1, and gx steps by 2.
        const auto gy = uint32_t(int64_t((sceneRect.top() + y * sy) * 4 / cell));
        for (int x = 0; x < width; ++x) {
            const auto gx = uint32_t(int64_t((sceneRect.left() + x * sx) * 4 / cell));
            // Multiplies and xor-shifts the two coordinates so neighbouring cells get unrelated
            // values.
            uint32_t h = gx * 0x9E3779B1u ^ gy * 0x85EBCA77u;
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            // The low four bits give an offset added to each of red, green and blue, clamped to
            // 0..255.
            const int n = int(h & 15) - 8; // -8..7
            const uint32_t px = line[x];
            const auto ch = [n](int v) { return uint32_t(std::clamp(v + n, 0, 255)); };
            // Rebuilds the pixel in the 0xffRRGGBB layout of Format_RGB32 with alpha kept opaque.
            line[x] = 0xFF000000u | ch(int((px >> 16) & 0xFF)) << 16 | ch(int((px >> 8) & 0xFF)) << 8 | ch(int(px & 0xFF));
        }
    }
}

} // namespace

QRectF ScenePainter::visibleFraction(QSize size)
{
    // An empty size shows the whole scene.
    if (size.isEmpty())
        return QRectF(0, 0, 1, 1);
    const double aspect = double(size.width()) / size.height();
    const double sceneAspect = kSceneWidth / kSceneHeight;
    // A picture wider than 3:2 keeps the full width and crops height: 1920 x 1080 gives h = 1.5 /
    // 1.778 = 0.84375 and top 0.078125. A 1000 x 1000 picture keeps the full height with width
    // 0.667 and left 0.167.
    if (aspect >= sceneAspect) {
        const double h = sceneAspect / aspect;
        return QRectF(0, (1 - h) / 2, 1, h);
    }
    const double w = aspect / sceneAspect;
    return QRectF((1 - w) / 2, 0, w, 1);
}

QImage ScenePainter::paint(QSize size, const QRectF &source)
{
    if (size.isEmpty())
        return QImage();
    const QRectF sceneRect(source.left() * kSceneWidth, source.top() * kSceneHeight,
                           source.width() * kSceneWidth, source.height() * kSceneHeight);
    // The drawing has no detail finer than a scene unit: a picture with more pixels than that is
    // drawn at one pixel per unit and enlarged; the texture then adds grain at full resolution.
    const double pixelsPerUnit = std::min(size.width() / sceneRect.width(), size.height() / sceneRect.height());
    // For 6000 x 4000 of the whole scene, pixelsPerUnit is 2 and 24 million pixels exceed the
    // limit, so 3000 x 2000 is drawn; a 1200 x 800 crop of a 300 x 200 unit part is drawn
    // directly.
    const QSize drawSize = pixelsPerUnit > 1.0 && qint64(size.width()) * size.height() > kMaxDrawnPixels
                               ? (QSizeF(size) / pixelsPerUnit).toSize().expandedTo(QSize(1, 1))
                               : size;
    QImage image;
    // Decided on the calling thread, before the work moves to a pool thread.
    const bool canDrawText = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    // run() returns only after the work is done, so the image written by reference is complete
    // here.
    PainterThread::run([&] {
        image = QImage(drawSize, QImage::Format_RGB32);
        // A failed allocation gives a null image, which the caller gets back.
        if (image.isNull())
            return;
        // Black shows only where the source reaches outside the scene's 3000 x 2000 units.
        image.fill(Qt::black);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // QPainter applies the later translate first, so a scene point p lands at (p -
            // topLeft) scaled to the drawn size.
            p.scale(drawSize.width() / sceneRect.width(), drawSize.height() / sceneRect.height());
            p.translate(-sceneRect.topLeft());
            paintSky(p);
            paintHills(p);
            paintTable(p);
            paintStillLife(p);
            paintChart(p, canDrawText);
        }
        // The enlargement also runs on the pool thread, since smooth scaling of large images is
        // split over that pool.
        if (drawSize != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    if (image.isNull())
        return image;
    // Grain is added after any enlargement, so it has full resolution.
    addTexture(image, sceneRect);
    return image;
}
