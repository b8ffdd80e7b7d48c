#pragma once

#include <QColor>
#include <QLabel>

// The readout forms, as stored in the preferences.
enum HotSpotColorMode { HSCM_RGB = 0, HSCM_HSB = 1, HSCM_Lab = 2, HSCM_Last = 2 };

// One centred line with the colour under the pointer: "R: 255  G: 127  B: 0", the same in
// hue, saturation and brightness, or in CIE L*a*b* (D65 white). Labels are bold, values whole
// numbers truncated toward zero; no colour gives no text.
class HotSpotColorLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HotSpotColorLabel(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int colorSpace() const { return m_colorSpace; }
    void setColorSpace(int mode);

    struct Item
    {
        QString label;   // "R: "
        int value;
        QString unit;    // "°", "%" or none
    };
    // The readout's items for a colour in a mode; none without a colour or for another mode.
    static QList<Item> itemsForColorAndSpace(const QColor &color, int mode);
    // The same as one plain line.
    static QString stringForColorAndSpace(const QColor &color, int mode);
    // CIE L*, a*, b* of an sRGB colour, white point (0.95047, 1.0, 1.08883); a* and b* kept
    // within -127..127.
    static void labFromRgb(double r, double g, double b, double *l, double *a, double *bb);

private:
    void rebuildText();

    QColor m_color;
    int m_colorSpace = HSCM_RGB;
};
