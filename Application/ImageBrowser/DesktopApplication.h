#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

// An application of the desktop that opens files, as the desktop's application database (GIO,
// the freedesktop .desktop files and MIME associations) knows it.
struct DesktopApplication
{
    QString id;            // the desktop file id, "org.gnome.eog.desktop"
    QString displayName;
    QIcon icon;

    bool isNull() const { return id.isEmpty(); }

    // The default application for the file's content type, or a null one.
    static DesktopApplication defaultApplicationForFile(const QString &filePath);
    // Every application that declares it opens the file's content type, in the desktop's order.
    static QList<DesktopApplication> applicationsForFile(const QString &filePath);
    // The applications that open every one of the files (the intersection), in the first file's order.
    static QList<DesktopApplication> applicationsForFiles(const QStringList &filePaths);
    // Opens the files with the application of that id; an error text when it could not be started.
    static QString openFilesWithApplication(const QStringList &filePaths, const QString &applicationId);
};
