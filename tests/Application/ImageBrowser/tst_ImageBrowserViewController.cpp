/*
 * Drives a shown ImageBrowserViewController over real files in temporary folders and checks what
 * reaches the image model, the movie model, the file menu, the trash and the thumbnail loader.
 * init gives each test its own preference store and image model; files come from BrowserFixture,
 * are scanned into a folder object and handed to a browser from makeBrowser. Clicks go to the
 * grid's viewport at a cell's visual rect, so they take the same selection path as the user's.
 * Trash tests point XDG_DATA_HOME at a temporary directory and restore it on return, and thumbnail
 * tests swap in decode or rating functions that record which paths and threads they ran on.
 */
#include "BrowserFixture.h"

#include <FileContextMenu.h>
#include <ImageBrowser.h>
#include <ImageBrowserViewController.h>
#include <ImageModel.h>
#include <MutableMetaData.h>
#include <ImagesArrayController.h>
#include <LibraryFileObject.h>
#include <LibraryFolderObject.h>
#include <LibraryThumbnail.h>
#include <Localization.h>
#include <MetaDataReader.h>
#include <MovieModel.h>
#include <PreferenceDefaults.h>
#include <PreferenceStore.h>
#include <RatingWriteQueue.h>
#include <ThumbnailLoader.h>
#include <TimeSource.h>

#include <QBuffer>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMutex>
#include <QScrollBar>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <unistd.h>

using namespace BrowserFixture;

// The browser on screen: the picture chosen last goes to the image model, the file menu acts on
// the cell clicked, a downloaded picture is selected once listed, and thumbnails are made only
// for the cells in sight, within the cache's bound.
class tst_ImageBrowserViewController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in init and destroyed in cleanup, so each test function and data row gets its own
    // store with the defaults registered.
    std::unique_ptr<PreferenceStore> m_preferences;
    // The model the browser hands the chosen picture to; cleanup resets it before the preferences,
    // the reverse of the order init creates them.
    std::unique_ptr<ImageModel> m_imageModel;

    // Builds a browser on the shared image model and preferences, keeping its state under m_dir,
    // and shows it; returns null when the window is never exposed, which each caller turns into a
    // failure with QVERIFY.
    std::unique_ptr<ImageBrowserViewController> makeBrowser(QSize size = QSize(600, 400))
    {
        auto browser = std::make_unique<ImageBrowserViewController>(m_imageModel.get(), *m_preferences,
                                                                    m_dir.filePath(QStringLiteral("state")));
        browser->resize(size);
        browser->show();
        // The visual rects, visible rows and grabs the tests use need a window that has been laid
        // out and exposed.
        if (!QTest::qWaitForWindowExposed(browser.get()))
            return nullptr;
        return browser;
    }

    // Cells are addressed by file path through the controller's row lookup, so the tests do not
    // depend on where the grid places a file.
    static QModelIndex indexOf(ImageBrowserViewController &browser, const QString &path)
    {
        ImagesArrayController *controller = browser.imagesArrayController();
        return controller->index(controller->rowOfFilePath(path));
    }

    static void rightClick(ImageBrowserViewController &browser, const QModelIndex &index)
    {
        ImageBrowser *grid = browser.imageBrowser();
        // With no index, a point 5 pixels in from the viewport's bottom-right corner stands for a
        // click outside the cells.
        const QPoint position = index.isValid() ? grid->visualRect(index).center()
                                                : grid->viewport()->rect().bottomRight() - QPoint(5, 5);
        // The press lets the grid update its selection as for a real right click; the context menu
        // event is then sent by hand between press and release, since the simulated press alone
        // does not produce one.
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, position);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, grid->viewport()->mapToGlobal(position));
        QCoreApplication::sendEvent(grid->viewport(), &event);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, position);
    }

    static QByteArray jpegBytes(QColor color)
    {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Files named by bytes, as the file system has them (QFile would take text).
    static bool writeFileAtBytes(const QByteArray &path, const QByteArray &bytes)
    {
        // O_EXCL makes the call fail rather than write over a file already at that name; any
        // failure to open returns false.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        // A short write counts as failure, and the descriptor is closed either way; both must
        // succeed for true.
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && written;
    }
    static QByteArray readFileAtBytes(const QByteArray &path)
    {
        const int fd = ::open(path.constData(), O_RDONLY);
        // A marker that never equals the picture bytes, so a missing file fails the comparison
        // with a readable value.
        if (fd < 0)
            return QByteArrayLiteral("<missing>");
        QByteArray bytes;
        char chunk[4096];
        // Reads in 4096-byte chunks until read returns 0 at the end or a negative value on error.
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, qsizetype(n));
        ::close(fd);
        return bytes;
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // A picture's rating as another program would have written it, in the XMP packet.
    static bool writeXmpRating(const QString &path, int rating)
    {
        MetaDataReader::initialize();
        try {
            // The path goes to Exiv2 as the file system's bytes via QFile::encodeName, and the
            // metadata already in the file is read first so that writing it back keeps it.
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            image->readMetadata();
            image->xmpData()["Xmp.xmp.Rating"] = rating;
            image->writeMetadata();
            return true;
        } catch (const Exiv2::Error &) {
            return false;
        }
    }
    // Pixels of the grid's cell for `path` in the rating's gold.
    static int goldPixelsInCell(ImageBrowserViewController &browser, const QString &path)
    {
        ImageBrowser *grid = browser.imageBrowser();
        const QImage shot = grid->viewport()->grab(grid->visualRect(indexOf(browser, path))).toImage();
        int gold = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts when red is within 24 of 0xf0, green within 24 of 0xb0 and blue
                // under 70: (240, 176, 40) counts, a dark grey (64, 64, 64) does not; the bool
                // adds 0 or 1.
                gold += qAbs(c.red() - 0xf0) < 24 && qAbs(c.green() - 0xb0) < 24 && c.blue() < 70;
            }
        return gold;
    }

    // The browser's selection as system paths, for comparing with the paths makeFiles returned.
    static QStringList selectedPaths(const ImageBrowserViewController &browser)
    {
        QStringList paths;
        for (LibraryFileObject *file : browser.selectedFiles())
            paths.append(file->systemPath());
        return paths;
    }

    // 120 pictures: many more cells than a small browser shows at once.
    std::unique_ptr<LibraryFolderObject> folderOfManyPictures()
    {
        const QString folderPath = m_dir.filePath(QStringLiteral("Many"));
        QStringList names;
        for (int i = 0; i < 120; ++i)
            names.append(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        // Real JPEGs, since the thumbnail tests decode them.
        makeFiles(folderPath, names, true);
        return scannedFolder(folderPath);
    }

private slots:
    // Installed once, before any test builds a browser.
    void initTestCase() { Localization::install(); }

    void init()
    {
        // m_dir lives as long as the test object, so its folders and files stay between test
        // functions.
        QVERIFY(m_dir.isValid());
        m_preferences = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("prefs.conf")));
        PreferenceDefaults::registerDefaults(*m_preferences);
        m_imageModel = std::make_unique<ImageModel>();
    }

    void cleanup()
    {
        m_imageModel.reset();
        m_preferences.reset();
    }

    void theFileChosenLastGoesToTheImageModel_data()
    {
        QTest::addColumn<QStringList>("clicks");   // the first alone, the others with Ctrl
        QTest::addColumn<QString>("shown");        // empty: the image model shows nothing

        QTest::newRow("one picture") << QStringList{"IMG_2.JPG"} << "IMG_2.JPG";
        QTest::newRow("several: the one clicked last, though earlier in the grid")
            << QStringList{"IMG_2.JPG", "IMG_3.JPG", "IMG_1.JPG"} << "IMG_1.JPG";
        QTest::newRow("a movie: no picture") << QStringList{"IMG_2.JPG", "MVI_4.MOV"} << "";
        // The second Ctrl-click on the same picture unselects it again, leaving nothing for the
        // model.
        QTest::newRow("the last one unselected again: nothing") << QStringList{"IMG_2.JPG", "IMG_2.JPG"} << "";
    }

    void theFileChosenLastGoesToTheImageModel()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, shown);
        const QString folderPath = m_dir.filePath(QStringLiteral("Folder"));
        makeFiles(folderPath, {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG", "MVI_4.MOV"}, true);
        auto folder = scannedFolder(folderPath);
        auto browser = makeBrowser();
        QVERIFY(browser);
        browser->setFolders({folder.get()});
        QSignalSpy changed(browser.get(), &ImageBrowserViewController::filesChanged);

        ImageBrowser *grid = browser->imageBrowser();
        for (int i = 0; i < clicks.size(); ++i) {
            const QModelIndex index = indexOf(*browser, QDir(folderPath).filePath(clicks.at(i)));
            // The first click alone replaces the selection; the rest add to it with Ctrl, in the
            // order the row lists them.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                              grid->visualRect(index).center());
        }
        // A null QString, not merely some other path, is expected when nothing is shown.
        QCOMPARE(m_imageModel->filePath(), shown.isEmpty() ? QString() : QDir(folderPath).filePath(shown));
        // filesChanged fired at least once for the clicks.
        QVERIFY(!changed.isEmpty());
        // Whoever names "the last selected file" (the status bar) names the one shown.
        if (!shown.isEmpty())
            QCOMPARE(browser->selectedFiles().last()->fileName(), shown);
    }

    // A movie's tile shows its first frame; choosing the movie opens it in the movie model and
    // empties the picture preview, choosing a picture closes the movie. Choosing the movie again
    // after the library changed does not open it again (which would pause it).
    void aMovieShowsItsFirstFrameAndGoesToTheMovieModel()
    {
        const QString folderPath = m_dir.filePath(QStringLiteral("Movies"));
        const QString picture = makeFiles(folderPath, {"IMG_0001.JPG"}, true).first();
        const QString movie = QDir(folderPath).filePath(QStringLiteral("MVI_0002.MOV"));
        // A real movie from the movie tests' fixtures, so its first frame can be decoded for the
        // tile.
        QVERIFY(QFile::copy(QFINDTESTDATA("../MovieReview/fixtures/red-blue-photojpeg.mov"), movie));
        auto folder = scannedFolder(folderPath);
        MovieModel movieModel;
        auto browser = makeBrowser();
        QVERIFY(browser);
        browser->setMovieModel(&movieModel);
        browser->setFolders({folder.get()});
        ImageBrowser *grid = browser->imageBrowser();
        // Waits until every cell in sight has its thumbnail drawn, so the grab below sees the
        // frame and not a placeholder.
        QTRY_VERIFY(grid->isScreenComplete());
        const QImage tile = grid->viewport()->grab(grid->visualRect(indexOf(*browser, movie))).toImage();
        int red = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x) {
                const QColor c = tile.pixelColor(x, y);
                // Strong red only: red above 180 with green and blue under 70.
                red += c.red() > 180 && c.green() < 70 && c.blue() < 70;
            }
        QVERIFY2(red > 64 * 48 / 2, qPrintable(QString::number(red)));   // the 64 x 48 frame, drawn as it is

        const auto click = [&](const QString &path) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(indexOf(*browser, path)).center());
        };
        click(picture);
        QCOMPARE(m_imageModel->filePath(), picture);
        click(movie);
        // The image model empties at once, while the movie model opens the file later, hence
        // QTRY_COMPARE.
        QCOMPARE(m_imageModel->filePath(), QString());
        QTRY_COMPARE(movieModel.filePath(), movie);
        movieModel.play();
        QTRY_VERIFY(movieModel.isPlaying());
        makeFiles(folderPath, {"IMG_0003.JPG"}, true);
        // The reload lists a new file; the movie stays the last selected file and, not being
        // chosen again, keeps playing.
        reloadFolder(folder.get());
        QCOMPARE(browser->selectedFiles().last()->systemPath(), movie);
        QVERIFY(movieModel.isPlaying());
        click(picture);
        // Choosing a picture closes the movie: its model's path is empty again.
        QCOMPARE(movieModel.filePath(), QString());
        QCOMPARE(m_imageModel->filePath(), picture);
    }

    void secondaryClickActsOnTheClickedFile_data()
    {
        QTest::addColumn<QStringList>("selectedBefore");
        QTest::addColumn<QString>("clicked");   // empty: outside the cells
        QTest::addColumn<QStringList>("trashed");

        // Each row: the files selected before, the cell right-clicked, and the files the menu
        // should act on and trash.
        QTest::newRow("an unselected cell: it alone") << QStringList{"IMG_1.JPG"} << "IMG_2.JPG" << QStringList{"IMG_2.JPG"};
        QTest::newRow("a cell of the selection: the whole selection")
            << QStringList{"IMG_1.JPG", "IMG_2.JPG"} << "IMG_2.JPG" << QStringList{"IMG_1.JPG", "IMG_2.JPG"};
        // An empty click position means a point outside the cells, where the existing selection is
        // what the menu acts on.
        QTest::newRow("outside the cells: the selection") << QStringList{"IMG_3.JPG"} << "" << QStringList{"IMG_3.JPG"};
        QTest::newRow("outside with nothing selected: no menu") << QStringList{} << "" << QStringList{};
    }

    void secondaryClickActsOnTheClickedFile()
    {
        QFETCH(QStringList, selectedBefore);
        QFETCH(QString, clicked);
        QFETCH(QStringList, trashed);

        // The trash of this test, on the files' own file system.
        QTemporaryDir dataHome;
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        // The trash lives under XDG_DATA_HOME, so pointing it at a temporary directory leaves the
        // user's trash untouched and lets the test look in Trash/files; the guard puts the old
        // value back when the test returns.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldDataHome); });
        QTemporaryDir library;
        const QStringList names{"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"};
        const QStringList files = makeFiles(library.filePath(QStringLiteral("Folder")), names, true);
        auto folder = scannedFolder(library.filePath(QStringLiteral("Folder")));
        auto browser = makeBrowser();
        QVERIFY(browser);
        browser->setFolders({folder.get()});
        QStringList before;
        for (const QString &name : selectedBefore)
            before.append(library.filePath(QStringLiteral("Folder/") + name));
        // The selection is set through the controller, not by clicks, so only the right click is
        // under test.
        browser->imagesArrayController()->setSelectedFilePaths(before);

        rightClick(*browser, clicked.isEmpty() ? QModelIndex() : indexOf(*browser, library.filePath(QStringLiteral("Folder/") + clicked)));
        // The right click itself moves the selection: to the clicked cell alone when it was
        // outside the selection, unchanged otherwise.
        QCOMPARE(fileNames(selectedPaths(*browser)), trashed);
        if (trashed.isEmpty()) {
            // With nothing selected and a click outside the cells, no menu is made at all.
            QVERIFY(!browser->contextMenu());
            return;
        }
        QVERIFY(browser->contextMenu());
        QCOMPARE(fileNames(browser->contextMenu()->filePathArray()), trashed);
        // The menu is titled after the last of its files.
        QCOMPARE(browser->contextMenu()->title(), trashed.last());
        browser->contextMenu()->deleteAction()->trigger();

        for (const QString &name : names) {
            // Each file is in exactly one place: still in the folder when it was not trashed, in
            // the temporary trash when it was.
            QCOMPARE(QFile::exists(library.filePath(QStringLiteral("Folder/") + name)), !trashed.contains(name));
            QCOMPARE(QFile::exists(dataHome.filePath(QStringLiteral("Trash/files/") + name)), trashed.contains(name));
        }
    }

    void trashFailureIsReportedAndTheOthersGoOn()
    {
        QTemporaryDir dataHome;
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldDataHome); });
        QTemporaryDir library;
        const QStringList files = makeFiles(library.filePath(QStringLiteral("Folder")), {"IMG_1.JPG", "IMG_2.JPG"}, true);
        auto folder = scannedFolder(library.filePath(QStringLiteral("Folder")));
        auto browser = makeBrowser();
        QVERIFY(browser);
        browser->setFolders({folder.get()});
        browser->imagesArrayController()->setSelectedFilePaths(files);
        // Removed behind the library's back, so the folder object still lists it and trashing it
        // must fail.
        QVERIFY(QFile::remove(files.at(0)));   // gone before the library noticed
        QSignalSpy errors(browser.get(), &ImageBrowserViewController::errorOccurred);

        rightClick(*browser, indexOf(*browser, files.at(1)));
        QVERIFY(browser->contextMenu());
        // The warning for the failed file must name it and the trash; ignoreMessage also fails the
        // test if no such warning is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("IMG_1.JPG.*trash")));
        browser->contextMenu()->deleteAction()->trigger();
        // One error for the one failed file, naming it, while the other selected file still went
        // to the trash.
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).value<Error>().localizedDescription().contains(QLatin1String("IMG_1.JPG")));
        QVERIFY(!QFile::exists(files.at(1)));
    }

    // A name that is not UTF-8 ("IMG_\xFF.JPG") is listed with U+FFFD, and that text names
    // another file ("IMG_\xEF\xBF\xBD.JPG", U+FFFD in UTF-8) or none. Choosing or trashing
    // either of them acts on no file and tells the user which one cannot be used.
    void aNameThatIsNotTextReachesNoOtherFile_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("chosen for the preview") << "choose";
        QTest::newRow("moved to the trash") << "trash";
    }
    void aNameThatIsNotTextReachesNoOtherFile()
    {
        QFETCH(QString, operation);
        QTemporaryDir dataHome;
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldDataHome); });
        QTemporaryDir library;
        const QByteArray folderBytes = QFile::encodeName(library.path());
        const QByteArray undecodable = folderBytes + "/IMG_\xFF.JPG";
        const QByteArray lookalike = folderBytes + "/IMG_\xEF\xBF\xBD.JPG";
        const QByteArray picture = jpegBytes(Qt::darkRed);
        // QTemporaryDir removes by text, which misses these names.
        const auto removeByBytes = qScopeGuard([&] {
            for (const QByteArray &name : {undecodable, lookalike})
                ::unlink(name.constData());
        });
        // writeFileAtBytes opens with O_EXCL, so both must be new files.
        QVERIFY(writeFileAtBytes(undecodable, picture));
        QVERIFY(writeFileAtBytes(lookalike, picture));
        auto folder = scannedFolder(library.path());
        // Both names are listed as separate file objects, even though one's text form equals the
        // other's name.
        QCOMPARE(folder->fileObjects().size(), 2);
        const QString listed = folder->fileObjects().first()->systemPath();
        // The listed path is the text form with U+FFFD, the same text that names the lookalike
        // file on disk.
        QCOMPARE(listed, library.filePath(QStringLiteral("IMG_\uFFFD.JPG")));
        auto browser = makeBrowser();
        QVERIFY(browser);
        browser->setFolders({folder.get()});
        QSignalSpy errors(browser.get(), &ImageBrowserViewController::errorOccurred);

        // Chosen first: the preview shows nothing, and the image model says why (in the status
        // line and the preview, not in a box).
        const QModelIndex index = indexOf(*browser, listed);
        QTest::mouseClick(browser->imageBrowser()->viewport(), Qt::LeftButton, {},
                          browser->imageBrowser()->visualRect(index).center());
        QCOMPARE(selectedPaths(*browser), QStringList{listed});
        // Nothing is opened: no path and no metadata, only an error naming the file.
        QCOMPARE(m_imageModel->filePath(), QString());
        QVERIFY(!m_imageModel->metaData());
        QVERIFY2(m_imageModel->error().localizedDescription().contains(QStringLiteral("IMG_\uFFFD.JPG")),
                 qPrintable(m_imageModel->error().localizedDescription()));
        if (operation == QLatin1String("trash")) {
            rightClick(*browser, index);
            QVERIFY(browser->contextMenu());
            browser->contextMenu()->deleteAction()->trigger();
        }
        // Trashing it is an action that failed: for the window to present.
        QCOMPARE(errors.count(), operation == QLatin1String("trash") ? 1 : 0);
        for (const auto &arguments : std::as_const(errors)) {
            const QString message = arguments.at(0).value<Error>().localizedDescription();
            QVERIFY2(message.contains(QStringLiteral("IMG_\uFFFD.JPG")), qPrintable(message));
        }
        // Both files are still there, as they were.
        QCOMPARE(readFileAtBytes(undecodable), picture);
        QCOMPARE(readFileAtBytes(lookalike), picture);
        // And nothing reached the trash.
        QVERIFY(QDir(dataHome.filePath(QStringLiteral("Trash/files"))).isEmpty());
    }

    void aDownloadedPictureIsSelectedOnceListed_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("selected");
        QTest::newRow("the same path") << "IMG_9.JPG" << true;
        // Paths compare by case here, so img_9.jpg does not match the listed IMG_9.JPG.
        QTest::newRow("a path differing in case is another file") << "img_9.jpg" << false;
    }

    void aDownloadedPictureIsSelectedOnceListed()
    {
        QFETCH(QString, asked);
        QFETCH(bool, selected);
        const QString folderPath = m_dir.filePath(QStringLiteral("Folder"));
        const QStringList files = makeFiles(folderPath, {"IMG_1.JPG"}, true);
        auto folder = scannedFolder(folderPath);
        auto browser = makeBrowser();
        QVERIFY(browser);
        browser->setFolders({folder.get()});
        // A picture is listed, so the no-images text is hidden.
        QVERIFY(!browser->noImagesTextLabel()->isVisible());
        browser->imagesArrayController()->setSelectedFilePaths(files);

        // The request waits: the current selection stays until the file appears in a reload.
        browser->selectFilePath(QDir(folderPath).filePath(asked));   // not listed yet
        QCOMPARE(selectedPaths(*browser), files);
        const QString downloaded = makeFiles(folderPath, {"IMG_9.JPG"}, true).first();
        reloadFolder(folder.get());
        // After the reload the waiting path is matched, so the download alone is selected and
        // shown; when the case differs the old selection and picture stay.
        QCOMPARE(selectedPaths(*browser), selected ? QStringList{downloaded} : files);
        QCOMPARE(m_imageModel->filePath(), selected ? downloaded : files.first());
    }

    void noImagesLabelFollowsTheContent()
    {
        const QString folderPath = m_dir.filePath(QStringLiteral("Empty"));
        // Only a text file, not a picture, so the folder still counts as having no images.
        makeFiles(folderPath, {"notes.txt"});
        auto folder = scannedFolder(folderPath);
        auto browser = makeBrowser();
        QVERIFY(browser);
        // Shown before any folder is set, as well as for a folder without pictures.
        QVERIFY(browser->noImagesTextLabel()->isVisible());
        browser->setFolders({folder.get()});
        QVERIFY(browser->noImagesTextLabel()->isVisible());
        makeFiles(folderPath, {"IMG_1.JPG"}, true);
        reloadFolder(folder.get());
        QVERIFY(!browser->noImagesTextLabel()->isVisible());
    }

    // Each tile says what kind of file it is, and a picture's tile shows the rating the file
    // carries (read on the thumbnail workers), then a rating being written, and keeps it once
    // written.
    void tilesShowKindAndRating()
    {
        const QString folderPath = m_dir.filePath(QStringLiteral("Rated"));
        QDir().mkpath(folderPath);
        const QString rated = QDir(folderPath).filePath(QStringLiteral("IMG_0001.JPG"));
        const QString unrated = QDir(folderPath).filePath(QStringLiteral("IMG_0002.JPG"));
        // Two real JPEGs written from memory; only the first gets an XMP rating of 3.
        QVERIFY(writeFile(rated, jpegBytes(Qt::darkGray)) && writeFile(unrated, jpegBytes(Qt::darkBlue)));
        QVERIFY(writeXmpRating(rated, 3));
        // Empty files, whose kinds are still expected as RAW and Movie in the checks below.
        const QStringList others = makeFiles(folderPath, {"IMG_0001.CR2", "MVI_0003.MOV"});
        auto folder = scannedFolder(folderPath);
        auto browser = makeBrowser();
        QVERIFY(browser);
        ImageBrowser *grid = browser->imageBrowser();
        QMutex mutex;
        bool readOnMainThread = false;
        // Wraps the real rating read to note whether any call ran on the GUI thread; the mutex
        // guards the flag because the workers may call it from several threads.
        grid->thumbnailLoader()->setRatingFunction([&](const QString &path) {
            QMutexLocker lock(&mutex);
            readOnMainThread |= QThread::currentThread() == qApp->thread();
            return MetaDataReader(path).rating();
        });
        browser->setFolders({folder.get()});

        const QList<std::pair<QString, QString>> kinds{
            {rated, "JPEG"}, {unrated, "JPEG"}, {others[0], "RAW"}, {others[1], "Movie"}};
        for (const auto &[path, kind] : kinds)
            QCOMPARE(indexOf(*browser, path).data(ImagesArrayController::KindRole).toString(), kind);
        // Ratings arrive from the workers after the folder is shown, hence QTRY; a picture without
        // a rating shows 0, not an empty optional.
        QTRY_COMPARE(grid->shownRating(rated), std::optional<int>(3));
        QTRY_COMPARE(grid->shownRating(unrated), std::optional<int>(0));
        QTRY_VERIFY(grid->isScreenComplete());
        // The rated cell draws its rating in gold, more than 20 such pixels; the unrated one draws
        // none.
        QVERIFY(goldPixelsInCell(*browser, rated) > 20);
        QCOMPARE(goldPixelsInCell(*browser, unrated), 0);
        {
            QMutexLocker lock(&mutex);
            QVERIFY(!readOnMainThread);
        }

        // Writing a rating needs exiftool; without it the rest of the test is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QSKIP("exiftool is not installed (scripts/install-deps.sh installs it)");
        RatingWriteQueue::forFile(unrated)->setRating(5);
        // The rating being written shows at once, before the write finishes.
        QCOMPARE(grid->shownRating(unrated), std::optional<int>(5));
        QTRY_VERIFY(goldPixelsInCell(*browser, unrated) > 20);
        // The write may take long on a loaded machine, so it gets up to two minutes.
        QTRY_VERIFY_WITH_TIMEOUT(!RatingWriteQueue::pendingRatingForFile(unrated), 120000);
        QCOMPARE(grid->shownRating(unrated), std::optional<int>(5));
        // Read again from the file, which changed with the write.
        QTRY_VERIFY(!grid->thumbnailLoader()->isPending(unrated));
        QCOMPARE(grid->thumbnailLoader()->rating(unrated), std::optional<int>(5));
        QCOMPARE(MetaDataReader(unrated).rating(), QVariant(5));
    }

    // A file saved over by another program is shown anew, and one that could not be read is
    // tried again once it changes.
    void aFileSavedOverIsShownAnew_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("how");
        QTest::newRow("saved in place") << "red" << "in place";
        QTest::newRow("saved as a new file renamed over it") << "red" << "renamed";
        QTest::newRow("unreadable, then saved whole") << "damaged" << "in place";
    }
    void aFileSavedOverIsShownAnew()
    {
        QFETCH(QString, before);
        QFETCH(QString, how);
        TimeSource::setScale(0.05);
        const auto restoreScale = qScopeGuard([] { TimeSource::setScale(1.0); });
        const QString folderPath = m_dir.filePath(QStringLiteral("Edited"));
        QDir().mkpath(folderPath);
        const QString path = QDir(folderPath).filePath(QStringLiteral("IMG_0001.JPG"));
        // The damaged row writes text under a .JPG name, so the first decode fails.
        QVERIFY(writeFile(path, before == "red" ? jpegBytes(Qt::red) : QByteArray("not a picture yet")));
        auto folder = scannedFolder(folderPath);
        auto browser = makeBrowser();
        QVERIFY(browser);
        ThumbnailLoader *loader = browser->imageBrowser()->thumbnailLoader();
        browser->setFolders({folder.get()});
        if (before == "red")
            QTRY_VERIFY(!loader->cachedThumbnail(path).isNull());
        else
            QTRY_VERIFY(loader->hasFailed(path));

        // Another size, so that the file differs even to a coarse clock.
        QImage blue(64, 40, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        if (how == "renamed") {
            // A hidden temporary name in the same folder, then renamed over the picture in one
            // step, as programs that save atomically do.
            const QString temporary = QDir(folderPath).filePath(QStringLiteral(".IMG_0001.JPG.tmp"));
            QVERIFY(blue.save(temporary, "JPG"));
            QVERIFY(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0);
        } else {
            QVERIFY(blue.save(path, "JPG"));
        }
        const auto isBlue = [&] {
            const QImage thumbnail = loader->cachedThumbnail(path);
            // Only the centre pixel is checked: strongly blue and hardly red, which neither the
            // red picture nor a missing thumbnail gives.
            return !thumbnail.isNull() && thumbnail.pixelColor(thumbnail.rect().center()).blue() > 200
                   && thumbnail.pixelColor(thumbnail.rect().center()).red() < 60;
        };
        QTRY_VERIFY(isBlue());
    }

    void thumbnailsOnlyForCellsInSightWithinTheCacheBound()
    {
        // 120 real pictures, far more than the 420 by 300 browser shows.
        auto folder = folderOfManyPictures();

        auto browser = makeBrowser(QSize(420, 300));
        QVERIFY(browser);
        ImageBrowser *grid = browser->imageBrowser();
        ThumbnailLoader *loader = grid->thumbnailLoader();
        QMutex mutex;
        QSet<QString> decoded;
        // Records each path decoded, then does the real decode; the lock is released first so the
        // workers do not wait on each other while decoding.
        loader->setDecodeFunction([&](const QString &path, int side) {
            QMutexLocker lock(&mutex);
            decoded.insert(path);
            lock.unlock();
            return LibraryThumbnail::thumbnailForFile(path, side);
        });
        browser->setFolders({folder.get()});

        const auto pathsInSight = [&] {
            QSet<QString> paths;
            for (int row : grid->visibleRows())
                paths.insert(browser->imagesArrayController()->filePathAt(row));
            return paths;
        };
        QTRY_VERIFY(grid->isScreenComplete());
        const QSet<QString> firstScreen = pathsInSight();
        // A screen holds more than one cell and fewer than twelve, so most of the 120 are out of
        // sight.
        QVERIFY(firstScreen.size() >= 2 && firstScreen.size() < 12);
        QMutexLocker lock(&mutex);
        // Only the cells in sight were decoded, none beyond them.
        QCOMPARE(decoded, firstScreen);
        lock.unlock();
        // Room for the screen and two more: the next screen pushes the first one out.
        const qint64 thumbnailBytes = loader->cachedThumbnail(*firstScreen.cbegin()).sizeInBytes();
        // Room for the screen plus two thumbnails: with 6 cells in sight and thumbnails of T bytes
        // each, the bound is 8T.
        const qint64 bound = (firstScreen.size() + 2) * thumbnailBytes;
        loader->setCacheLimit(bound);
        // Lowering the limit must already bring the cache within it.
        QVERIFY(loader->cacheBytes() <= bound);

        grid->scrollToBottom();
        QTRY_VERIFY(grid->isScreenComplete());
        const QSet<QString> lastScreen = pathsInSight();
        // The bottom screen shares no cell with the top one.
        QVERIFY(!lastScreen.intersects(firstScreen));
        lock.relock();
        // Scrolling to the bottom decoded only the last screen, nothing in between.
        QCOMPARE(decoded, firstScreen | lastScreen);   // none of the cells scrolled past
        lock.unlock();
        QVERIFY(loader->cacheBytes() <= bound);
        for (const QString &path : lastScreen)
            QVERIFY(!loader->cachedThumbnail(path).isNull());
        int firstStillCached = 0;
        for (const QString &path : firstScreen)
            firstStillCached += !loader->cachedThumbnail(path).isNull();
        // At most two of the first screen survive beside it, as the bound allows.
        QVERIFY(firstStillCached <= 2);
    }

    void requestsScrolledAwayAreCancelled()
    {
        auto folder = folderOfManyPictures();
        auto browser = makeBrowser(QSize(420, 300));
        QVERIFY(browser);
        ImageBrowser *grid = browser->imageBrowser();
        ThumbnailLoader *loader = grid->thumbnailLoader();

        // Every decode waits at a gate: the first screen's requests stay queued while we scroll.
        QSemaphore gate;
        // Counts decodes that have begun, including those blocked at the gate.
        QAtomicInt started = 0;
        QMutex mutex;
        QSet<QString> decoded;
        loader->setDecodeFunction([&](const QString &path, int side) {
            started.fetchAndAddOrdered(1);
            gate.acquire();
            QMutexLocker lock(&mutex);
            decoded.insert(path);
            return LibraryThumbnail::thumbnailForFile(path, side);
        });
        // Releases the workers on any exit, so a failed check does not leave threads blocked on
        // the gate.
        const auto openGate = qScopeGuard([&] { gate.release(10000); });
        browser->setFolders({folder.get()});
        // Every worker is now inside a decode and blocked, so the remaining requests can only wait
        // in the queue.
        QTRY_COMPARE(started.loadAcquire(), loader->workerCount());
        const QStringList firstRequests = loader->pendingPaths();
        // More requests than workers: some are still queued when the scroll happens.
        QVERIFY(firstRequests.size() > loader->workerCount());

        grid->scrollToBottom();
        for (const QString &path : firstRequests)
            QVERIFY(!loader->isPending(path));   // out of sight: cancelled at once
        // 10000 permits, more than the decodes this test can start.
        gate.release(10000);
        QTRY_VERIFY(grid->isScreenComplete());
        QMutexLocker lock(&mutex);
        int firstScreenDecoded = 0;
        for (const QString &path : firstRequests)
            firstScreenDecoded += decoded.contains(path);
        // Of the first screen's requests, only those already running at the scroll were decoded;
        // the queued ones never started.
        QCOMPARE(firstScreenDecoded, loader->workerCount());   // only those already begun
    }
};

// With QtWidgets in use, QTEST_MAIN creates a QApplication, which the shown browser windows need.
QTEST_MAIN(tst_ImageBrowserViewController)
#include "tst_ImageBrowserViewController.moc"
