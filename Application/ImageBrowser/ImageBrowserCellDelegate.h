#pragma once

#include <QStyledItemDelegate>

class ImageBrowser;

// Paints one cell of the thumbnail grid: the thumbnail (or a placeholder while it is being made,
// a movie's first frame, or a film icon for a movie without one yet) fitted into the square above
// the title, and the selection frame.
class ImageBrowserCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ImageBrowserCellDelegate(ImageBrowser *browser);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ImageBrowser *m_browser;
};
