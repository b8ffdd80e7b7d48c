/*
 * Answers which desktop applications open given files, and launches them, through GIO. A file's
 * content type is queried from the file, or guessed from its name when that fails. That type
 * selects the default application or all registered applications, and each GAppInfo is converted
 * to id, display name and icon. Every GIO object and string obtained here is released before
 * returning.
 */
#include "DesktopApplication.h"

#include <QFile>
#include <QHash>
#include <QSet>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace {

QString contentTypeOfFile(const QString &filePath)
{
    // The GFile and the returned GFileInfo are both owned here and unreferenced below.
    GFile *file = g_file_new_for_path(QFile::encodeName(filePath).constData());
    QString type;
    if (GFileInfo *info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                            nullptr, nullptr)) {
        if (const char *contentType = g_file_info_get_content_type(info))
            type = QString::fromUtf8(contentType);
        g_object_unref(info);
    }
    g_object_unref(file);
    if (type.isEmpty()) {
        // A file that cannot be read is typed by its name.
        gboolean uncertain = false;
        // Only the name is passed, with no data, so the guess rests on the file name alone.
        gchar *guessed = g_content_type_guess(QFile::encodeName(filePath).constData(), nullptr, 0, &uncertain);
        type = QString::fromUtf8(guessed);
        g_free(guessed);
    }
    return type;
}

QIcon iconOf(GAppInfo *app)
{
    GIcon *icon = g_app_info_get_icon(app);
    if (!icon)
        return {};
    // A themed icon yields the first of its names the Qt icon theme resolves, and a file icon is
    // loaded from its path; any other kind of icon gives an empty icon.
    if (G_IS_THEMED_ICON(icon)) {
        const gchar *const *names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        for (int i = 0; names && names[i]; ++i) {
            const QIcon themed = QIcon::fromTheme(QString::fromUtf8(names[i]));
            if (!themed.isNull())
                return themed;
        }
    } else if (G_IS_FILE_ICON(icon)) {
        // The path string is newly allocated and freed after the QIcon is built.
        gchar *path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QIcon fromFile(QString::fromUtf8(path));
        g_free(path);
        return fromFile;
    }
    return {};
}

DesktopApplication applicationFrom(GAppInfo *app)
{
    // An application without an id becomes a null entry, which callers skip.
    if (!app || !g_app_info_get_id(app))
        return {};
    return {QString::fromUtf8(g_app_info_get_id(app)), QString::fromUtf8(g_app_info_get_display_name(app)), iconOf(app)};
}

} // namespace

DesktopApplication DesktopApplication::defaultApplicationForFile(const QString &filePath)
{
    const QString type = contentTypeOfFile(filePath);
    // May be null; when not, the reference returned is owned here and dropped after conversion.
    GAppInfo *app = g_app_info_get_default_for_type(type.toUtf8().constData(), false);
    const DesktopApplication result = applicationFrom(app);
    if (app)
        g_object_unref(app);
    return result;
}

QList<DesktopApplication> DesktopApplication::applicationsForFile(const QString &filePath)
{
    const QString type = contentTypeOfFile(filePath);
    QList<DesktopApplication> result;
    GList *apps = g_app_info_get_all_for_type(type.toUtf8().constData());
    for (GList *node = apps; node; node = node->next) {
        auto *app = static_cast<GAppInfo *>(node->data);
        // Applications marked not to be shown in menus are left out.
        if (g_app_info_should_show(app)) {
            const DesktopApplication application = applicationFrom(app);
            if (!application.isNull())
                result.append(application);
        }
    }
    g_list_free_full(apps, g_object_unref);
    return result;
}

QList<DesktopApplication> DesktopApplication::applicationsForFiles(const QStringList &filePaths)
{
    if (filePaths.isEmpty())
        return {};
    // Starts from the first file's list and keeps its order. Each further file removes the
    // applications that cannot open it. Lookups are cached per content type: for JPEG, PNG, JPEG,
    // the third file reuses the PNG step's cache entry only if types match, otherwise its own. The
    // loop stops early once nothing is left.
    QList<DesktopApplication> result = applicationsForFile(filePaths.first());
    QHash<QString, QSet<QString>> idsOfType;   // a folder of pictures holds few content types
    for (qsizetype i = 1; i < filePaths.size() && !result.isEmpty(); ++i) {
        const QString type = contentTypeOfFile(filePaths.at(i));
        if (!idsOfType.contains(type)) {
            QSet<QString> ids;
            for (const DesktopApplication &application : applicationsForFile(filePaths.at(i)))
                ids.insert(application.id);
            idsOfType.insert(type, ids);
        }
        const QSet<QString> &ids = idsOfType[type];
        result.removeIf([&ids](const DesktopApplication &application) { return !ids.contains(application.id); });
    }
    return result;
}

QString DesktopApplication::openFilesWithApplication(const QStringList &filePaths, const QString &applicationId)
{
    // Null when no desktop file has that id.
    GDesktopAppInfo *app = g_desktop_app_info_new(applicationId.toUtf8().constData());
    if (!app)
        return QStringLiteral("no application %1").arg(applicationId);
    GList *files = nullptr;
    for (const QString &path : filePaths)
        files = g_list_append(files, g_file_new_for_path(QFile::encodeName(path).constData()));
    GError *error = nullptr;
    // On success the message stays empty; an empty string therefore means launched.
    const bool launched = g_app_info_launch(G_APP_INFO(app), files, nullptr, &error);
    QString message;
    if (!launched)
        message = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    // The GFile list and the app info are released on both paths.
    g_list_free_full(files, g_object_unref);
    g_object_unref(app);
    return message;
}
