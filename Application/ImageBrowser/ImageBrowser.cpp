#include "ImageBrowser.h"

#include "BrowserScrollBar.h"
#include "ImageBrowserCellDelegate.h"
#include "ImagesArrayController.h"
#include "ThumbnailLoader.h"

#include <NotificationCenter.h>
#include <RatingWriteQueue.h>
#include <TimeSource.h>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

ImageBrowser::ImageBrowser(QWidget *parent)
    : QListView(parent)
    , m_loader(new ThumbnailLoader(this))
{
    // A static grid of equal cells laid out left to right: the layout of a large folder costs
    // no more than its row count, and the cells in sight are found by position.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new BrowserScrollBar(Qt::Vertical, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFrameShape(QFrame::NoFrame);
    // The grid paints its own background, the window's colour, in bands: Qt spreads a large
    // fill over helper threads and waits for them, which on a busy machine stalls a paint.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setItemDelegate(new ImageBrowserCellDelegate(this));
    setThumbnailSide(m_side);

    connect(m_loader, &ThumbnailLoader::thumbnailReady, this, &ImageBrowser::thumbnailReady);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ImageBrowser::cancelRequestsOutOfSight);

    // Files saved over by other programs: looked at while in sight, and on coming back from them.
    m_changeCheckTimer.setInterval(TimeSource::realMilliseconds(ChangeCheckSeconds));
    connect(&m_changeCheckTimer, &QTimer::timeout, this, &ImageBrowser::checkFilesInSightForChanges);
    m_changeCheckTimer.start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            checkFilesInSightForChanges();
    });
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(RatingWriteQueuePendingRatingChangedNotificationString, nullptr, [this](const Notification &n) {
        updateCellOfPath(n.userInfo.value(MetaDataNotificationFilePathKey).toString());
    }, this);
    center.addObserver(RatingWriteQueueRatingWrittenNotificationString, nullptr, [this](const Notification &n) {
        // The file holds the rating now; its new stamp is taken by reading it again.
        const QString path = n.userInfo.value(MetaDataNotificationFilePathKey).toString();
        m_loader->setRating(path, n.userInfo.value(RatingWriteQueueRatingKey).toInt());
        m_loader->checkForChanges({path});
        updateCellOfPath(path);
    }, this);
}

std::optional<int> ImageBrowser::shownRating(const QString &path) const
{
    if (const std::optional<int> writing = RatingWriteQueue::pendingRatingForFile(path))
        return writing;
    return m_loader->rating(path);
}

void ImageBrowser::checkFilesInSightForChanges()
{
    auto *controller = qobject_cast<ImagesArrayController *>(model());
    if (!controller || !isVisible())
        return;
    QStringList paths;
    for (int row : visibleRows())
        paths.append(controller->filePathAt(row));
    m_loader->checkForChanges(paths);
}

void ImageBrowser::setThumbnailSide(int side)
{
    m_side = side;
    m_loader->setThumbnailSide(qCeil(side * devicePixelRatioF()));
    updateGrid();
}

void ImageBrowser::updateGrid()
{
    const QSize cell = itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex());
    setGridSize(cell + QSize(6, 6));
    keepTwoScreensInCache();
    verticalScrollBar()->setSingleStep(gridSize().height() / 4);
    m_screenComplete = false;
    viewport()->update();
}

QList<int> ImageBrowser::visibleRows() const
{
    QList<int> rows;
    if (!model())
        return rows;
    const QRect area = viewport()->rect();
    const QSize grid = gridSize();
    const int count = model()->rowCount(rootIndex());
    if (count == 0 || !grid.isValid())
        return rows;
    // The first cell in sight lies in the top row of cells; walk from there until a cell falls below.
    QModelIndex first;
    for (int y = area.top(); y < area.top() + grid.height() * 2 && !first.isValid(); y += grid.height() / 4 + 1)
        for (int x = area.left(); x < area.right() && !first.isValid(); x += grid.width() / 2)
            first = indexAt(QPoint(x, y));
    int start = first.isValid() ? first.row() : 0;
    // Cells of the row of `first` left of it are in sight too.
    while (start > 0 && visualRect(model()->index(start - 1, 0, rootIndex())).intersects(area))
        --start;
    for (int row = start; row < count; ++row) {
        const QRect cell = visualRect(model()->index(row, 0, rootIndex()));
        if (cell.top() > area.bottom())
            break;
        if (cell.intersects(area))
            rows.append(row);
    }
    return rows;
}

void ImageBrowser::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        for (const QRect &rect : event->region())
            BrowserScrollBar::fillInBands(painter, rect, palette().color(QPalette::Window));
    }
    QListView::paintEvent(event);
    const bool complete = isEveryCellInSightDone();
    if (complete && !m_screenComplete)
        emit screenCompleted();
    m_screenComplete = complete;
}

bool ImageBrowser::isEveryCellInSightDone() const
{
    // After a paint, every thumbnail already made has been drawn (its arrival asked for the paint).
    auto *controller = qobject_cast<ImagesArrayController *>(model());
    const QList<int> rows = visibleRows();
    if (!controller || rows.isEmpty())
        return false;
    for (int row : rows) {
        const QModelIndex index = controller->index(row);
        if (!index.data(ImagesArrayController::IsImageRole).toBool() && !index.data(ImagesArrayController::IsMovieRole).toBool())
            continue;
        const QString path = controller->filePathAt(row);
        if (m_loader->cachedThumbnail(path).isNull() && !m_loader->hasFailed(path))
            return false;
    }
    return true;
}

void ImageBrowser::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    keepTwoScreensInCache();
    cancelRequestsOutOfSight();
}

void ImageBrowser::keepTwoScreensInCache()
{
    // A cache smaller than the cells in sight would drop thumbnails still on screen and make
    // them again at every paint: it holds at least two screens.
    const QSize grid = gridSize();
    if (!grid.isValid() || grid.isEmpty())
        return;
    const qint64 cells = qint64(viewport()->width() / grid.width() + 1) * (viewport()->height() / grid.height() + 2);
    const qint64 side = m_loader->thumbnailSide();
    const qint64 twoScreens = 2 * cells * side * side * 4;
    if (m_loader->cacheLimit() < twoScreens)
        m_loader->setCacheLimit(twoScreens);
}

void ImageBrowser::reset()
{
    QListView::reset();
    m_loader->cancelAll();
    m_screenComplete = false;
}

void ImageBrowser::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    m_screenComplete = false;
}

void ImageBrowser::thumbnailReady(const QString &path)
{
    updateCellOfPath(path);
}

void ImageBrowser::updateCellOfPath(const QString &path)
{
    auto *controller = qobject_cast<ImagesArrayController *>(model());
    const int row = controller ? controller->rowOfFilePath(path) : -1;
    if (row >= 0)
        update(controller->index(row));
}

void ImageBrowser::cancelRequestsOutOfSight()
{
    // Cells that left the area are no longer awaited; those that entered it ask when painted.
    m_screenComplete = false;
    auto *controller = qobject_cast<ImagesArrayController *>(model());
    if (!controller)
        return;
    const QRect area = viewport()->rect();
    for (const QString &path : m_loader->pendingPaths()) {
        const int row = controller->rowOfFilePath(path);
        if (row < 0 || !visualRect(controller->index(row)).intersects(area))
            m_loader->cancel(path);
    }
}

void ImageBrowser::selectAloneUnlessSelected(const QModelIndex &index)
{
    if (!index.isValid() || selectionModel()->isSelected(index))
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ImageBrowser::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The menu acts on the selection: a cell clicked outside it becomes the selection.
        selectAloneUnlessSelected(indexAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ImageBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex index;
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        if (index.isValid())
            global = viewport()->mapToGlobal(visualRect(index).center());
    } else {
        index = indexAt(event->pos());
    }
    selectAloneUnlessSelected(index);
    emit contextMenuRequestedForRow(index.isValid() ? index.row() : -1, global);
    event->accept();
}
