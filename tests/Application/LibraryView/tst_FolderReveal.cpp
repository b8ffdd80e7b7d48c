#include <LibraryContentModel.h>
#include <LibraryOutlineModel.h>
#include <LibraryOutlineView.h>
#include <LibraryViewAlertPresenter.h>
#include <LibraryViewController.h>
#include <PrivateBus.h>
#include <Localization.h>
#include <PreferenceDefaults.h>
#include <PreferenceStore.h>
#include <TimeSource.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The bus name both the registration and the cleanup guard use, so no row leaves it owned for the
// next row.
const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// The desktop's file manager as seen on the bus: records what it is asked to show, or refuses.
class FileManagerStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Each call appends its whole URI list as one entry, so one reveal of one folder shows up as a
    // one-element list holding a one-element list.
    QList<QStringList> shown;
    // Set per row before registration; when true the slot answers with a D-Bus error instead of
    // recording, which must send the controller to its fallback.
    bool refuse = false;

public slots:
    // Q_SCRIPTABLE together with ExportScriptableSlots at registration is what exposes this slot
    // on the bus under the name ShowItems.
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        if (refuse) {
            // sendErrorReply comes from QDBusContext and applies to the bus call being delivered,
            // which is how this slot is reached here.
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show"));
            return;
        }
        shown.append(uris);
    }
};

// Where the fallback would open a folder with the default application.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Receives every URL given to the "file" handler; the fallback rows expect exactly the library
    // folder here.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Ignores plain alerts and collects error dialogs, so the test can require that neither way of
// revealing reported an error.
class NoAlerts : public LibraryViewAlertPresenter
{
public:
    QList<Error> errors;
    void showAlert(QWidget *, const QString &) override {}
    void showErrorDialog(QWidget *, const Error &error) override { errors.append(error); }
};

} // namespace

class TestFolderReveal : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    // Holds the preferences file and one library per data row, named after the row's tag so rows
    // never share a library.
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;

private slots:
    void initTestCase()
    {
        Localization::install();
        TimeSource::setScale(0.05);
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath("prefs.conf"));
        PreferenceDefaults::registerDefaults(*m_store);
        // A session bus of our own, made the application's before anything uses one.
        QString why;
        // Without a private bus the test is skipped rather than failed, with the reason the start
        // gave.
        if (!m_bus.start(&why))
            QSKIP(qPrintable(why));
        // The sessionBus() call below is the first use, so the application's session connection
        // goes to the bus this variable now names.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void revealShowsTheClickedFolderOrOpensTheFolderHoldingIt_data()
    {
        QTest::addColumn<bool>("fileManagerPresent");
        QTest::addColumn<bool>("fileManagerRefuses");
        QTest::newRow("the file manager shows it") << true << false;
        QTest::newRow("no file manager") << false << false;
        QTest::newRow("the file manager refuses") << true << true;
    }

    void revealShowsTheClickedFolderOrOpensTheFolderHoldingIt()
    {
        QFETCH(bool, fileManagerPresent);
        QFETCH(bool, fileManagerRefuses);

        FileManagerStandIn fileManager;
        fileManager.refuse = fileManagerRefuses;
        // A separate connection plays the service, so the name is owned by a different bus peer
        // than the controller's; the row tag keeps connection names unique.
        const QString connectionName = QStringLiteral("file-manager-%1").arg(QTest::currentDataTag());
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                                connectionName);
        // Runs on every exit, including a failed QVERIFY, releasing the name and dropping the
        // connection so the next row starts with no file manager.
        auto disconnect = qScopeGuard([&] {
            service.unregisterService(FileManagerService);
            QDBusConnection::disconnectFromBus(connectionName);
        });
        if (fileManagerPresent) {
            QVERIFY(service.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportScriptableSlots));
            QVERIFY(service.registerService(FileManagerService));
        }
        // Waits until the application's own connection sees the name appear, or stay absent, since
        // registration passes through the bus daemon.
        QTRY_COMPARE(QDBusConnection::sessionBus().interface()->isServiceRegistered(FileManagerService).value(),
                     fileManagerPresent);
        OpenedUrls opened;
        // Any QDesktopServices::openUrl with a file URL now reaches OpenedUrls::open instead of a
        // real application; the guard below restores the default.
        QDesktopServices::setUrlHandler("file", &opened, "open");
        auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });

        // The space in "My Library" makes the URI sent on the bus need percent-encoding, which is
        // checked further down.
        const QString lib = m_dir.filePath(QStringLiteral("%1/My Library").arg(QTest::currentDataTag()));
        for (const char *folder : {"A", "B"})
            QVERIFY(QDir().mkpath(lib + "/" + folder));
        LibraryContentModel model;
        model.setPreferenceStore(m_store.get());
        model.bindToPreferences(*m_store, false);
        model.setLibraryPath(lib);
        model.setIsReloadingEnabled(true);
        // Waits for the asynchronous load to list both folders, so row B exists before it is
        // clicked.
        QTRY_VERIFY(model.libraryRootFolder() && model.libraryRootFolder()->childNodes().size() == 2);
        LibraryViewController controller(&model, *m_store);
        NoAlerts alerts;
        controller.setAlertPresenter(&alerts);
        controller.resize(300, 400);
        controller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controller));

        LibraryOutlineModel *outline = controller.outlineModel();
        const QModelIndex b = outline->indexForFolder(outline->folderWithPath(lib + "/B"));
        LibraryOutlineView *view = controller.libraryOutlineView();
        const QPoint position = view->visualRect(b).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, position, view->viewport()->mapToGlobal(position));
        QApplication::sendEvent(view->viewport(), &click);
        // The menu the event opened is hidden at once; the right-click only serves to make B the
        // folder the actions apply to.
        controller.contextMenu()->hide();
        QVERIFY(controller.showInFileManagerAction()->isEnabled());
        controller.showInFileManagerAction()->trigger();

        // FullyEncoded gives "My%20Library/B", the form expected in the ShowItems argument.
        const QString folderUri = QUrl::fromLocalFile(lib + "/B").toString(QUrl::FullyEncoded);
        if (fileManagerPresent && !fileManagerRefuses) {
            QTRY_COMPARE(fileManager.shown, QList<QStringList>{QStringList{folderUri}});
            QVERIFY(folderUri.contains("My%20Library/B"));
            QVERIFY(opened.urls.isEmpty());
        } else {
            // The fallback opens the folder holding B, which is the library itself, not B.
            QTRY_COMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(lib)});
            QVERIFY(fileManager.shown.isEmpty());
        }
        QVERIFY(alerts.errors.isEmpty());
    }
};

QTEST_MAIN(TestFolderReveal)
#include "tst_FolderReveal.moc"
