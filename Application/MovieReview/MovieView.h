#pragma once

#include <QVideoWidget>

// Shows the movie under review. It takes no keyboard focus and ignores keys, clicks and the
// wheel: the movie is driven only by the panel's buttons and slider.
class MovieView : public QVideoWidget
{
    Q_OBJECT
public:
    explicit MovieView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
