/*
 * Hosts the thumbnail grid over an ImagesArrayController, with a centred "No images" label laid
 * over it when there are no rows. The controller's contents and selection drive what is shown: the
 * selected picture goes to the ImageModel, the selected movie to the MovieModel. A path asked for
 * through selectFilePath or showPlacedFile waits in m_pendingFilePath until the controller lists
 * it, and is then selected. The controller's state is read from a file at construction and written
 * at quit or destruction. The class also serves as the file menu's delegate and reports failures
 * through errorOccurred.
 */
#include "ImageBrowserViewController.h"

#include "DesktopApplication.h"
#include "FileContextMenu.h"
#include "FileManagerReveal.h"
#include "ImageBrowser.h"
#include "ImagesArrayController.h"

#include <AppPaths.h>
#include <ImageModel.h>
#include <KorvelleAssert.h>
#include <LibraryFileObject.h>
#include <LibraryFolderScanner.h>
#include <Localization.h>
#include <MovieModel.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>
#include <UndecodableFileName.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

// With no state path given, the state file lives in the application support directory; if that is
// unknown too, no state is read or written.
ImageBrowserViewController::ImageBrowserViewController(ImageModel *imageModel, PreferenceStore &preferences,
                                                       const QString &stateFilePath, QWidget *parent)
    : QWidget(parent)
    , m_imageModel(imageModel)
    , m_preferences(preferences)
    , m_stateFilePath(stateFilePath)
    , m_imagesArrayController(new ImagesArrayController(this))
    , m_imageBrowser(new ImageBrowser(this))
    , m_noImagesTextLabel(new QLabel(LocalizedString("No images"), this))
{
    KORVELLE_ASSERT(imageModel, "imageModel != nil");
    setObjectName(QStringLiteral("ImageBrowserView"));
    if (m_stateFilePath.isEmpty()) {
        const QString support = AppPaths::applicationSupportDirectory();
        if (!support.isEmpty())
            m_stateFilePath = QDir(support).filePath(ImagesArrayController::stateFileName());
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageBrowser);
    m_imageBrowser->setModel(m_imagesArrayController);
    // The grid uses the controller's own selection model, so a click in the grid is the selection
    // the controller reports.
    m_imageBrowser->setSelectionModel(m_imagesArrayController->selectionModel());

    m_noImagesTextLabel->setObjectName(QStringLiteral("noImagesTextLabel"));
    m_noImagesTextLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_noImagesTextLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    m_noImagesTextLabel->setFont(font);
    auto *shadow = new QGraphicsDropShadowEffect(m_noImagesTextLabel);
    shadow->setColor(Qt::black);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(2);
    m_noImagesTextLabel->setGraphicsEffect(shadow);
    // The label covers the whole widget, so it lets mouse events through to the grid beneath it.
    m_noImagesTextLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_imagesArrayController, &ImagesArrayController::contentChanged, this,
            &ImageBrowserViewController::contentDidChange);
    connect(m_imagesArrayController->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ImageBrowserViewController::selectionDidChange);
    // A new current row without any change of selection also updates the preview.
    connect(m_imagesArrayController->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ImageBrowserViewController::selectionDidChange);
    connect(m_imageBrowser, &ImageBrowser::contextMenuRequestedForRow, this, &ImageBrowserViewController::showContextMenu);

    // The picture shown follows the RAW preview preference.
    m_preferences.observe(IsGenerateFullPreviewFrowRawFilesPreferenceKey, this, [this](const QVariant &) {
        // Only a file that is already shown is processed again, and processAndShowImageFile reads
        // the new setting.
        if (!m_imageModel->filePath().isEmpty())
            processAndShowImageFile(m_imageModel->filePath());
    });

    if (!m_stateFilePath.isEmpty())
        m_imagesArrayController->readStateFile(m_stateFilePath);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveState(); });
    // Called once by hand so the label and the preview reflect the state just read.
    contentDidChange();
}

ImageBrowserViewController::~ImageBrowserViewController()
{
    // State was already saved at quit unless the folders changed since then; setFolders clears the
    // flag.
    if (!m_stateSaved)
        saveState();
    delete m_contextMenu;
}

Error ImageBrowserViewController::saveState()
{
    // Marked saved even with no path or after a failed write, so the destructor does not try
    // again.
    m_stateSaved = true;
    if (m_stateFilePath.isEmpty())
        return {};
    // The support directory may not exist yet.
    QDir().mkpath(QFileInfo(m_stateFilePath).absolutePath());
    const Error error = m_imagesArrayController->writeStateFile(m_stateFilePath);
    if (!error.isNull()) {
        qWarning().noquote() << error.localizedDescription();
        emit errorOccurred(error);
    }
    return error;
}

QList<LibraryFileObject *> ImageBrowserViewController::shownFiles() const
{
    return m_imagesArrayController->arrangedObjects();
}

QList<LibraryFileObject *> ImageBrowserViewController::selectedFiles() const
{
    return m_imagesArrayController->selectedObjects();
}

QList<LibraryFolderObject *> ImageBrowserViewController::folders() const
{
    return m_imagesArrayController->folders();
}

void ImageBrowserViewController::setFolders(const QList<LibraryFolderObject *> &folders)
{
    // New folders make the saved state stale.
    m_stateSaved = false;
    m_imagesArrayController->setFolders(folders);
}

void ImageBrowserViewController::selectFilePath(const QString &filePath)
{
    m_pendingFilePath = filePath;
    selectPendingFile();
}

bool ImageBrowserViewController::selectPendingFile()
{
    if (m_pendingFilePath.isEmpty())
        return false;
    const int row = m_imagesArrayController->rowOfFilePath(m_pendingFilePath);
    if (row < 0)
        return false;
    // Cleared only once the path is found; otherwise it stays pending and contentDidChange tries
    // again after each change.
    m_pendingFilePath.clear();
    selectFileObject(m_imagesArrayController->fileAt(row));
    return true;
}

void ImageBrowserViewController::selectFileObject(LibraryFileObject *file)
{
    if (!file)
        return;
    const int row = m_imagesArrayController->rowOfFilePath(file->systemPath());
    if (row < 0)
        return;
    m_imagesArrayController->setSelectedFilePaths({file->systemPath()});
    m_imageBrowser->scrollTo(m_imagesArrayController->index(row));
}

void ImageBrowserViewController::processAndShowImageFile(const QString &filePath)
{
    m_shownImagePath = filePath;
    // The preference is read at each call, so a change applies to the next picture processed.
    m_imageModel->processImage(filePath, m_preferences.boolValue(IsGenerateFullPreviewFrowRawFilesPreferenceKey));
}

void ImageBrowserViewController::setMovieModel(MovieModel *movieModel)
{
    m_movieModel = movieModel;
    selectionDidChange();
}

void ImageBrowserViewController::processAndShowMovieFile(const QString &filePath)
{
    if (!m_movieModel)
        return;
    // The browser chooses again whenever the library changes: the movie shown (or being opened)
    // is not opened again, which would pause it.
    const QString current = m_movieModel->pendingFilePath().isEmpty() ? m_movieModel->filePath()
                                                                       : m_movieModel->pendingFilePath();
    // An empty path, given when the selection is not a movie, is passed on only while the model
    // holds or is opening a file.
    if (filePath != current)
        m_movieModel->openFileAtPath(filePath);
}

void ImageBrowserViewController::showPlacedFile(const QString &filePath)
{
    // A name that was not read as text is refused when the browser lists it and it is chosen.
    if (!LibraryFolderScanner::isPictureFileName(QFileInfo(filePath).fileName()) || UndecodableFileName::isUndecodable(filePath))
        return;
    // The path becomes pending before the lookup: if the controller lists it, it is selected;
    // otherwise the picture is shown directly and stays pending until it is listed.
    m_pendingFilePath = filePath;
    if (!selectPendingFile())
        processAndShowImageFile(filePath);
}

void ImageBrowserViewController::contentDidChange()
{
    m_noImagesTextLabel->setVisible(m_imagesArrayController->rowCount() == 0);
    placeNoImagesLabel();
    // Without a pending file to select, selectionDidChange runs directly so the preview follows
    // the new contents.
    if (!selectPendingFile())
        selectionDidChange();
    emit filesChanged();
}

void ImageBrowserViewController::selectionDidChange()
{
    // With no file at that row, both paths stay empty, and the paths passed on below are empty.
    const int row = m_imagesArrayController->lastSelectedRow();
    LibraryFileObject *file = m_imagesArrayController->fileAt(row);
    QString imagePath;
    QString moviePath;
    bool refused = false;
    if (file) {
        m_imageBrowser->scrollTo(m_imagesArrayController->index(row));
        if (UndecodableFileName::isUndecodable(file->systemPath())) {
            // Its path would reach another file: the image model refuses it, shows nothing (nor
            // rates it) and says why, in the status line and the preview; once per choice.
            refused = true;
            // m_refusedPath keeps the refusal from repeating while the same file stays selected;
            // it is cleared once a file that is not refused is chosen.
            if (file->systemPath() != m_refusedPath) {
                m_refusedPath = file->systemPath();
                processAndShowImageFile(file->systemPath());
            }
        } else if (file->kind() == LibraryFileObject::Kind::Image) {
            imagePath = file->systemPath();
        } else if (file->kind() == LibraryFileObject::Kind::Movie) {
            moviePath = file->systemPath();   // and the picture preview empties
        }
    }
    processAndShowMovieFile(moviePath);
    if (!refused)
        m_refusedPath.clear();
    // The picture placed last stays under review until the library lists it, whatever the
    // browser shows meanwhile (its folder empty, or with another picture selected); a picture
    // the user chooses meanwhile wins.
    if (!m_pendingFilePath.isEmpty() && m_pendingFilePath == m_shownImagePath) {
        // Take a placed picture P that is not yet listed: showPlacedFile showed it, so pending
        // equals shown. While the controller rearranges, P stays on screen; afterwards, if P is
        // still unlisted, the pending path is dropped and the selection is shown.
        if (m_imagesArrayController->isRearranging()) {
            emit filesChanged();
            return;
        }
        m_pendingFilePath.clear();
    }
    // Reselecting the same picture after the library changed does not decode it again.
    if (!refused && (imagePath != m_shownImagePath || imagePath != m_imageModel->filePath()))
        processAndShowImageFile(imagePath);
    emit filesChanged();
}

void ImageBrowserViewController::showContextMenu(int, const QPoint &globalPosition)
{
    const QStringList paths = m_imagesArrayController->selectedFilePaths();
    if (paths.isEmpty())
        return;
    // The previous menu is released with deleteLater, and WA_DeleteOnClose is off, so the newest
    // menu stays valid until the next one replaces it or the destructor deletes it.
    if (m_contextMenu)
        m_contextMenu->deleteLater();
    m_contextMenu = new FileContextMenu(paths, this, this);
    m_contextMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    m_contextMenu->popup(globalPosition);
}

// Returns true after reporting the refusal; each menu command checks it before touching the file.
bool ImageBrowserViewController::refuseUndecodable(const QString &filePath)
{
    if (!UndecodableFileName::isUndecodable(filePath))
        return false;
    emit errorOccurred(UndecodableFileName::refusal(filePath));
    return true;
}

void ImageBrowserViewController::fileContextMenuOpenFile(FileContextMenu *, const QString &filePath,
                                                         const QString &applicationId)
{
    if (refuseUndecodable(filePath))
        return;
    QString id = applicationId;
    // An empty id means the default application; a file type that has none is reported by its file
    // name.
    if (id.isEmpty()) {
        id = DesktopApplication::defaultApplicationForFile(filePath).id;
        if (id.isEmpty()) {
            emit errorOccurred(Error(KorvelleErrorDomainName, 0,
                                     LocalizedString("No Application To Open File Error").arg(QFileInfo(filePath).fileName())));
            return;
        }
    }
    // An empty string back means success; otherwise it is the reason shown in the error.
    const QString failure = DesktopApplication::openFilesWithApplication({filePath}, id);
    if (!failure.isEmpty())
        emit errorOccurred(Error(KorvelleErrorDomainName, 0,
                                 LocalizedString("Open File Error").arg(QFileInfo(filePath).fileName(), failure)));
}

void ImageBrowserViewController::fileContextMenuShowFileInFileManager(FileContextMenu *, const QString &filePath)
{
    if (refuseUndecodable(filePath))
        return;
    FileManagerReveal::reveal(filePath, this);
}

void ImageBrowserViewController::fileContextMenuDeleteFile(FileContextMenu *, const QString &filePath)
{
    if (refuseUndecodable(filePath))
        return;
    QFile file(filePath);
    if (file.moveToTrash())
        return;   // the library's watcher takes the file out of the grid
    // The QFile error code goes into the error, and the reason text into its message.
    const QString reason = file.errorString();
    qWarning().noquote() << "Could not move" << filePath << "to the trash:" << reason;
    emit errorOccurred(Error(OSStatusErrorDomainName, file.error(),
                             LocalizedString("Move To Trash Error").arg(QFileInfo(filePath).fileName(), reason)));
}

void ImageBrowserViewController::fileContextMenuRenameFile(FileContextMenu *, const QString &)
{
    // The browser does not rename files.
}

void ImageBrowserViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNoImagesLabel();
}

void ImageBrowserViewController::placeNoImagesLabel()
{
    // The label is laid over the whole widget and raised above the grid on each resize and each
    // content change.
    m_noImagesTextLabel->setGeometry(rect());
    m_noImagesTextLabel->raise();
}
