#pragma once

#include <QByteArray>
#include <QString>

// One picture file of the library, opened for reading the way anything the user copied into a
// folder must be opened. The open never blocks (a FIFO or a device named like a picture is
// refused before a byte is read), and the bytes are read into a private copy: another program
// that truncates or rewrites the file meanwhile leaves fewer or older bytes, never a mapping
// that faults. The container is named from the first bytes, whatever the file's name says.
// Not thread-safe; one object per reader.
class PictureFile
{
public:
    enum class Container {
        Unknown,
        Jpeg,       // FF D8 FF
        Tiff,       // "II*\0" / "MM\0*": TIFF and the RAW files built on it (not a CR2)
        Cr2,        // TIFF with "CR" at offset 8
        IsoMedia,   // ISO base media or QuickTime: MP4, MOV, HEIF, CR3
    };
    enum class Failure { None, Missing, NotARegularFile, Unreadable, TooLarge };

    // The most a whole-file read takes into memory: well above the largest RAW file a camera writes.
    static constexpr qint64 MaximumSize = 256 * 1024 * 1024;

    explicit PictureFile(const QString &path);
    ~PictureFile();
    PictureFile(const PictureFile &) = delete;
    PictureFile &operator=(const PictureFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    Failure failure() const { return m_failure; }
    QString errorString() const { return m_errorString; }
    const QString &path() const { return m_path; }
    // The size when the file was opened.
    qint64 size() const { return m_size; }

    // The file's first `limit` bytes, or all of them when it is shorter (or was cut short while
    // being read). Empty, with a failure, when the file is not open or cannot be read.
    QByteArray read(qint64 limit);
    // The whole file; refused (TooLarge) beyond MaximumSize.
    QByteArray readAll();

    // A name under which another library opens this very file: the open descriptor's, so that
    // the file read is the one checked here even if the name is given to another file meanwhile.
    QByteArray descriptorPath() const;

    static Container containerOf(const QByteArray &head);
    static QString containerName(Container container);
    // The containers whose metadata is read (by exiv2): JPEG and TIFF-based RAW files.
    static bool carriesReadableMetadata(Container container);

private:
    void fail(Failure failure, const QString &reason);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    Failure m_failure = Failure::None;
    QString m_errorString;
};
