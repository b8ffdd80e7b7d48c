/*
 * Runs PictureFile against files made in a temporary folder. containerOf must name the container
 * from leading bytes alone; the constructor must refuse missing paths, folders, devices and links
 * to FIFOs with a Failure and an error text; and reads must hand out bytes that a later shrink on
 * disk leaves unchanged, with whole reads past MaximumSize refused as TooLarge. The FIFO case runs
 * on a FifoFixture thread under a timeout, so a blocking open fails the test instead of hanging
 * it.
 */
#include "FifoFixture.h"
#include "PictureFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Opening whatever a library folder holds: the container named from the first bytes, files that
// are no regular files refused without waiting, and the bytes read as a private copy.
class PictureFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the new file's path, or an empty string if it could not be created or fully written;
    // callers check with isEmpty.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

private slots:
    void containerFromTheFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<PictureFile::Container>("container");
        // Built without an explicit length, the array stops at its first zero byte, so only the
        // four bytes before it are given.
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE1\x00\x10") << PictureFile::Container::Jpeg;
        QTest::newRow("little-endian TIFF") << QByteArray("II*\0\x08\0\0\0\0\0", 10) << PictureFile::Container::Tiff;
        QTest::newRow("big-endian TIFF") << QByteArray("MM\0*\0\0\0\x08\0\0", 10) << PictureFile::Container::Tiff;
        // Starts like the little-endian TIFF row, so containerOf must look past the TIFF start to
        // tell CR2 apart.
        QTest::newRow("CR2") << QByteArray("II*\0\x10\0\0\0CR\x02\0", 12) << PictureFile::Container::Cr2;
        QTest::newRow("CR3") << QByteArray("\0\0\0\x18" "ftypcrx \0\0\0\x01", 16) << PictureFile::Container::IsoMedia;
        QTest::newRow("MP4") << QByteArray("\0\0\0\x20" "ftypisom\0\0\x02\0", 16) << PictureFile::Container::IsoMedia;
        // With no file type box, the first box's type alone has to identify ISO media.
        QTest::newRow("QuickTime without a file type box")
            << QByteArray("\0\0\0\x08wide\0\0\x10\0mdat", 16) << PictureFile::Container::IsoMedia;
        QTest::newRow("text") << QByteArray("hello, this is no picture") << PictureFile::Container::Unknown;
        // Two bytes are fewer than the JPEG check needs, so a bare start marker counts as Unknown.
        QTest::newRow("JPEG marker cut short") << QByteArray("\xFF\xD8") << PictureFile::Container::Unknown;
        QTest::newRow("empty") << QByteArray() << PictureFile::Container::Unknown;
    }
    void containerFromTheFirstBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(PictureFile::Container, container);
        QCOMPARE(PictureFile::containerOf(head), container);
    }

    void filesThatAreNoRegularFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureFile::Failure>("failure");
        QTest::newRow("missing") << "missing" << PictureFile::Failure::Missing;
        QTest::newRow("folder") << "folder" << PictureFile::Failure::NotARegularFile;
        QTest::newRow("device") << "device" << PictureFile::Failure::NotARegularFile;
        QTest::newRow("link to a FIFO") << "link" << PictureFile::Failure::NotARegularFile;
    }
    void filesThatAreNoRegularFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(PictureFile::Failure, failure);
        QString path = m_dir.filePath(QStringLiteral("missing.JPG"));
        if (kind == QLatin1String("folder")) {
            path = m_dir.filePath(QStringLiteral("folder.JPG"));
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");   // endless bytes: a reader that took them would fill the memory
        }
        // Every kind but the link is checked on this thread, since refusing them needs no open
        // that could block.
        if (kind != QLatin1String("link")) {
            PictureFile file(path);
            QVERIFY(!file.isOpen());
            QCOMPARE(file.failure(), failure);
            QVERIFY(!file.errorString().isEmpty());
            QVERIFY(file.readAll().isEmpty());
            return;
        }
        FifoFixture fifo(m_dir.filePath(QStringLiteral("pipe")));
        QVERIFY(fifo.isCreated());
        const QString link = m_dir.filePath(QStringLiteral("IMG_0001.JPG"));
        QVERIFY(QFile::link(fifo.path(), link));
        auto result = std::make_shared<PictureFile::Failure>(PictureFile::Failure::None);
        // The check runs on the fixture's thread; the result is shared by pointer, so it stays
        // valid if that thread is still running when this scope ends.
        fifo.start([link, result] { *result = PictureFile(link).failure(); });
        // A constructor that opened the FIFO for reading would block until a writer appeared; the
        // timeout turns that into a failure.
        QTRY_VERIFY_WITH_TIMEOUT(fifo.isFinished(), 20000);
        QCOMPARE(*result, failure);
    }

    // Another program cutting the file short while it is read leaves fewer bytes, and the bytes
    // already read stay as they were.
    void bytesAreAPrivateCopy()
    {
        QByteArray content(64 * 1024, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 31 + 7);
        const QString path = write(QStringLiteral("IMG_0002.JPG"), content);
        QVERIFY(!path.isEmpty());
        PictureFile file(path);
        QVERIFY(file.isOpen());
        QCOMPARE(file.size(), content.size());
        const QByteArray head = file.read(4096);
        QCOMPARE(head, content.left(4096));

        // Shrinks the file to 1000 bytes after 4096 have been read.
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), 1000), 0);
        // The head already returned must still hold the original bytes.
        QCOMPARE(head, content.left(4096));
        // readAll is expected to return the current file from its start, not from the read
        // position: exactly the 1000 bytes left.
        QCOMPARE(file.readAll(), content.left(1000));
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), 0), 0);
        QVERIFY(file.read(4096).isEmpty());
        // A file that shrinks is no failure, only fewer bytes.
        QCOMPARE(file.failure(), PictureFile::Failure::None);
    }

    // A file beyond what a whole read may take is refused before anything is allocated (the
    // sparse file takes no disk space).
    void wholeReadsAreBounded()
    {
        const QString path = write(QStringLiteral("huge.CR2"), QByteArray("II*\0", 4));
        QVERIFY(!path.isEmpty());
        // Extends the file to one byte past MaximumSize; the extension reads as zeros.
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), PictureFile::MaximumSize + 1), 0);
        PictureFile file(path);
        QVERIFY(file.isOpen());
        // Bounded reads still work on the oversized file: the 4 written bytes, then 12 zero bytes
        // from the extension.
        QCOMPARE(file.read(16), QByteArray("II*\0", 4) + QByteArray(12, '\0'));
        QVERIFY(file.readAll().isEmpty());
        QCOMPARE(file.failure(), PictureFile::Failure::TooLarge);
    }
};

QTEST_GUILESS_MAIN(PictureFileTest)
#include "tst_PictureFile.moc"
