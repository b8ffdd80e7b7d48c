#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>
#include <QVector>

#include "ImagePyramid.h"

// The blown-highlight and clipped-black maps of a picture, as a software pass made for speed.
//
// A pixel is blown when any of its red, green and blue stored values reaches the blown
// threshold, and clipped black when any is at or below the clipped-black threshold; values are
// compared as stored (8 bits per channel), whatever colour profile the picture carries. Where a
// pixel is both, the clipped-black colour shows (that map lies above).
//
// Per picture the largest and the smallest channel of every pixel are kept once, with halvings
// that keep the largest (and smallest) value of each block, so a clipped spot still shows when
// the picture is scaled down. A threshold or colour then only rebuilds two tables of 256
// colours; drawing samples the level nearest the screen's resolution under the view's
// transform into a buffer of the view's size, kept until the transform, the picture or a table
// changes.
class ClippingMaps
{
public:
    void setImage(const QImage &image);
    void setBlown(bool shown, int threshold, const QColor &color);
    void setClippedBlack(bool shown, int threshold, const QColor &color);
    bool isEmpty() const;

    // Per picture pixel: the colour the maps give it (transparent when unmarked).
    QRgb markAt(int x, int y);

    // The maps over a view of `viewSize` in which the picture is drawn with `imageToView`; a
    // premultiplied ARGB buffer of the view's size, drawn 1:1 over the picture.
    const QImage &overlay(const QSize &viewSize, const QTransform &imageToView);

private:
    void ensurePlanes();
    void fillAxisAligned(const QRect &area, const QTransform &toLevel, const QImage &maxPlane, const QImage &minPlane,
                         bool swapped);
    void fillTurned(const QRect &area, const QTransform &toLevel, const QImage &maxPlane, const QImage &minPlane);
    void fillTable(QVector<QRgb> &table, bool shown, int threshold, const QColor &color, bool atOrAbove);
    void invalidateOverlay() { m_overlayTransform = QTransform(0, 0, 0, 0, 0, 0); }

    QImage m_image;
    ImagePyramid m_maxPlane;   // per pixel, the largest of red, green and blue
    ImagePyramid m_minPlane;   // per pixel, the smallest
    bool m_planesMade = false;
    QVector<QRgb> m_blownTable = QVector<QRgb>(256, 0);
    QVector<QRgb> m_clippedTable = QVector<QRgb>(256, 0);
    bool m_blownShown = false;
    bool m_clippedShown = false;
    QImage m_overlay;
    QTransform m_overlayTransform{0, 0, 0, 0, 0, 0};
};
