#pragma once

#include <QWidget>

// Five stars that show a picture's rating and let the user change it: a click on a star gives
// that many stars (a click on the last lit star takes the rating back to none), the keys 0 to 5
// give that many stars, and Backspace or Delete clear it. Without a rating to show (no picture,
// no metadata) the stars are empty and the control takes no input.
class StarRatingControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int rating READ rating WRITE setRating NOTIFY ratingChanged)
public:
    static constexpr int MaximumRating = 5;

    explicit StarRatingControl(QWidget *parent = nullptr);

    // 0 to 5; -1 when there is nothing to rate.
    int rating() const { return m_rating; }
    void setRating(int rating);
    bool hasRating() const { return m_rating >= 0; }

    // The star (1 to 5) under a point of the control, 0 when none.
    int starAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ratingChanged(int rating);
    // The user chose a rating (not sent when the rating is set from outside).
    void ratingEdited(int rating);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edit(int rating);
    QRectF starRect(int index) const;

    int m_rating = -1;
    int m_hoveredStar = 0;
};
