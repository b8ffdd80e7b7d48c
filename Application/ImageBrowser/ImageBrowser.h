#pragma once

#include <QListView>
#include <QTimer>

#include <optional>

class ThumbnailLoader;

// The thumbnail grid: one cell per file of an ImagesArrayController, a picture's thumbnail
// above its title, a movie's first frame (a film icon until it is made, or when there is none). Thumbnails are asked for only by the cells being
// painted, and the requests of cells scrolled out of sight are cancelled. A secondary click on
// a cell that is not selected selects it alone before the menu is asked for. Each picture's cell
// shows its kind (RAW, JPEG) and star rating; a movie's, its kind. The files in sight are looked
// at every few seconds, when the application becomes active again and when a rating is written
// into one of them: a file saved over since its thumbnail was made is read again.
class ImageBrowser : public QListView
{
    Q_OBJECT
public:
    explicit ImageBrowser(QWidget *parent = nullptr);

    ThumbnailLoader *thumbnailLoader() const { return m_loader; }
    // Longest side of a thumbnail in device-independent pixels; the cells are sized to it.
    void setThumbnailSide(int side);
    int thumbnailSide() const { return m_side; }

    // True once every cell in sight has been painted with its thumbnail (or known to have none).
    bool isScreenComplete() const { return m_screenComplete; }
    // Rows of the cells that intersect the visible area.
    QList<int> visibleRows() const;
    // The rating a cell shows: the one being written, else the one read with its thumbnail.
    std::optional<int> shownRating(const QString &path) const;

    // Seconds (program time) between looks at the files in sight.
    static constexpr double ChangeCheckSeconds = 2.0;

signals:
    // A secondary click (or the menu key) at `globalPosition`, after the selection was settled;
    // `row` is the clicked cell or -1.
    void contextMenuRequestedForRow(int row, const QPoint &globalPosition);
    // Every cell in sight has been painted with its thumbnail.
    void screenCompleted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    void thumbnailReady(const QString &path);
    void updateCellOfPath(const QString &path);
    void checkFilesInSightForChanges();
    void cancelRequestsOutOfSight();
    void selectAloneUnlessSelected(const QModelIndex &index);
    void updateGrid();
    void keepTwoScreensInCache();
    bool isEveryCellInSightDone() const;

    ThumbnailLoader *m_loader;
    QTimer m_changeCheckTimer;
    int m_side = 160;
    bool m_screenComplete = false;
};
