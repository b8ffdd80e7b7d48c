#pragma once

#include <QMetaType>
#include <QString>

class LibraryFolderObject;

// One picture or movie file of the library. Kept deliberately small (a library may list
// tens of thousands of them): the full path, where its last component starts, and the
// folder that lists it. Not a QObject; the folder that lists a file owns it.
class LibraryFileObject
{
public:
    enum class Kind : quint8 { File, Image, Movie };

    LibraryFileObject() = default;                          // the empty path
    explicit LibraryFileObject(QString filePath);           // initWithFilePath
    virtual ~LibraryFileObject() = default;
    LibraryFileObject(const LibraryFileObject &) = delete;
    LibraryFileObject &operator=(const LibraryFileObject &) = delete;

    virtual Kind kind() const { return Kind::File; }

    QString fileName() const { return m_systemPath.mid(m_fileNameStart); }
    const QString &systemPath() const { return m_systemPath; }
    LibraryFolderObject *folder() const { return m_folder; }
    void setFolder(LibraryFolderObject *folder) { m_folder = folder; }

    // For the browser.
    QString imageUID() const { return m_systemPath; }
    QString imageTitle() const;

    // Equality is the exact path (Linux keeps IMG_1.JPG and img_1.jpg apart) and accepts any
    // kind of file object; the order ignores case.
    bool isEqual(const LibraryFileObject *other) const;
    int compare(const LibraryFileObject *other) const;
    // Key for hashing and set differences: the exact path.
    const QString &equalityKey() const { return m_systemPath; }

    // Keyed archive: one entry "systemPath".
    QByteArray archive() const;
    static QString systemPathFromArchive(const QByteArray &bytes);

private:
    QString m_systemPath;
    LibraryFolderObject *m_folder = nullptr;
    qint32 m_fileNameStart = 0;
};

Q_DECLARE_METATYPE(LibraryFileObject *)
