#pragma once

#include "FileContextMenu.h"
#include "FileContextMenuDelegate.h"

#include <Error.h>
#include <LibraryFolderObject.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class ImageBrowser;
class ImageModel;
class ImagesArrayController;
class MovieModel;
class LibraryFileObject;
class PreferenceStore;
class QLabel;

// The thumbnail browser under the preview: the files of the folders chosen in the library, with
// a selection remembered per folder (kept in the support folder between runs). The file chosen
// last goes to the image model, or to the movie model when it is a movie; the file menu opens, reveals and trashes the selected files.
class ImageBrowserViewController : public QWidget, public FileContextMenuDelegate
{
    Q_OBJECT
public:
    // `stateFilePath` empty: "ImageBrowserState.korvelledata" in the application's support folder.
    ImageBrowserViewController(ImageModel *imageModel, PreferenceStore &preferences,
                               const QString &stateFilePath = QString(), QWidget *parent = nullptr);
    ~ImageBrowserViewController() override;

    ImageBrowser *imageBrowser() const { return m_imageBrowser; }
    ImagesArrayController *imagesArrayController() const { return m_imagesArrayController; }
    QLabel *noImagesTextLabel() const { return m_noImagesTextLabel; }
    // The menu shown last (until the next one replaces it).
    FileContextMenu *contextMenu() const { return m_contextMenu; }
    QString stateFilePath() const { return m_stateFilePath; }

    QList<LibraryFileObject *> shownFiles() const;
    // In grid order, except that the file chosen last (the one shown) comes last.
    QList<LibraryFileObject *> selectedFiles() const;
    QList<LibraryFolderObject *> folders() const;

    // Makes the file the only selected one and scrolls to it.
    void selectFileObject(LibraryFileObject *file);
    // The image model shows the picture (empty: nothing), with the RAW preference as the flag.
    void processAndShowImageFile(const QString &filePath);
    // The movie model opens the movie (empty: closes it). Without a movie model, nothing.
    void setMovieModel(MovieModel *movieModel);
    void processAndShowMovieFile(const QString &filePath);
    // A picture just placed in the library: under review at once, before the browser lists it
    // (the picture shown until now stays until its first preview is decoded), and selected as
    // soon as it is listed. Until then the selections the browser makes while following the
    // library leave it under review; a picture the user chooses replaces it.
    void showPlacedFile(const QString &filePath);

    // Stores the current selection and writes the state file (done at quit too).
    Error saveState();

    void fileContextMenuOpenFile(FileContextMenu *menu, const QString &filePath, const QString &applicationId) override;
    void fileContextMenuShowFileInFileManager(FileContextMenu *menu, const QString &filePath) override;
    void fileContextMenuDeleteFile(FileContextMenu *menu, const QString &filePath) override;
    void fileContextMenuRenameFile(FileContextMenu *menu, const QString &filePath) override;

public slots:
    void setFolders(const QList<LibraryFolderObject *> &folders);
    // Selects the file alone and shows it, at once when it is shown, else as soon as it is
    // (a later call replaces an earlier one that has not been met yet).
    void selectFilePath(const QString &filePath);

signals:
    // The shown files or the selected ones changed.
    void filesChanged();
    // A file operation failed: for the window to present.
    void errorOccurred(const Error &error);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectionDidChange();
    void contentDidChange();
    void showContextMenu(int row, const QPoint &globalPosition);
    void placeNoImagesLabel();
    bool selectPendingFile();
    // True (and the user told) when the path cannot be trusted to reach the file listed.
    bool refuseUndecodable(const QString &filePath);

    ImageModel *m_imageModel;
    MovieModel *m_movieModel = nullptr;
    PreferenceStore &m_preferences;
    QString m_stateFilePath;
    ImagesArrayController *m_imagesArrayController;
    ImageBrowser *m_imageBrowser;
    QLabel *m_noImagesTextLabel;
    QPointer<FileContextMenu> m_contextMenu;
    QString m_pendingFilePath;
    QString m_shownImagePath;
    QString m_refusedPath;   // the chosen file whose name could not be read, already reported
    bool m_stateSaved = false;
};
