#include "ImageModel.h"
#include "Localization.h"
#include "LibraryFolderScanner.h"
#include "MutableMetaData.h"
#include "NotificationCenter.h"
#include "ObserverGuard.h"
#include "PictureFixtures.h"
#include "RatingWriteQueue.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <dirent.h>
#include <unistd.h>

using namespace PictureFixtures;

// exiftool is a Perl program: on a computer busy with other work each run can take seconds.
constexpr int ExiftoolTimeout = 120000;

// Star ratings written into picture files by the real exiftool, and read back.
class RatingWriteTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    // A fresh copy of the simulated camera's picture of that kind, with its metadata.
    QString newPicture(const QString &extension)
    {
        const QString path = m_dir.filePath(QStringLiteral("IMG_%1.%2").arg(++m_files, 4, 10, QLatin1Char('0')).arg(extension));
        if (!writePicture(path, smallShot(600, 400)))
            return {};
        return path;
    }

    static QVariant ratingInFile(const QString &path)
    {
        std::unique_ptr<MetaData> metaData(MetaData::metaDataForImage(path));   // the file, not what waits
        return metaData->iptcStarRating();
    }

    // The names in a folder as the file system gives them, sorted.
    static QList<QByteArray> entriesByBytes(const QByteArray &folder)
    {
        QList<QByteArray> names;
        if (DIR *dir = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(dir)) {
                if (entry->d_name[0] != '.')
                    names.append(QByteArray(entry->d_name));
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QSKIP("exiftool is not installed (scripts/install-deps.sh installs it)");
    }

    void cleanup()
    {
        RatingWriteQueue::setToolPath(QString());
    }

    // Written and read back on both kinds of picture; the file's other data stays.
    void ratingReadsBackWhatIsWritten_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("JPEG") << "JPG";
        QTest::newRow("CR2") << "CR2";
    }
    void ratingReadsBackWhatIsWritten()
    {
        QFETCH(QString, extension);
        const QString path = newPicture(extension);
        std::unique_ptr<MutableMetaData> metaData(MutableMetaData::mutableMetaDataForImage(path));
        QVERIFY(!metaData->iptcStarRating().isValid());
        QSignalSpy saving(metaData.get(), &MutableMetaData::isSavingChanged);
        metaData->setIptcStarRating(4);
        QCOMPARE(metaData->iptcStarRating(), QVariant(4));   // shown at once, while it is written
        QTRY_VERIFY_WITH_TIMEOUT(saving.size() == 2 && !metaData->isSaving(), ExiftoolTimeout);
        QCOMPARE(ratingInFile(path), QVariant(4));
        QCOMPARE(metaData->iptcStarRating(), QVariant(4));
        std::unique_ptr<MetaData> reread(MetaData::metaDataForImage(path));
        QCOMPARE(reread->cameraModelName(), QVariant(QStringLiteral("Canon EOS 5D Mark IV")));
        QCOMPARE(reread->widthInPixels(), QVariant(qlonglong(600)));

        // Written in place: neither a copy of the picture ("_original") nor exiftool's temporary
        // file is left beside it. Copies earlier versions left are never listed as pictures.
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(QDir(m_dir.path()).entryList({name + QLatin1Char('*')}, QDir::Files | QDir::Hidden), QStringList{name});
        QVERIFY(!LibraryFolderScanner::isPictureFileName(name + QLatin1String("_original")));
    }

    // How changes become writes: the same value writes nothing, changes within one turn make
    // one write of the last value, a change during a write makes a second write after it.
    void changesBecomeWrites_data()
    {
        QTest::addColumn<QList<int>>("firstTurn");
        QTest::addColumn<QList<int>>("duringWrite");
        QTest::addColumn<QList<int>>("expectedWrites");
        QTest::newRow("the value the file has") << QList<int>{2} << QList<int>{} << QList<int>{};
        QTest::newRow("two changes in one turn") << QList<int>{3, 5} << QList<int>{} << QList<int>{5};
        QTest::newRow("a change during a write") << QList<int>{3} << QList<int>{4} << QList<int>{3, 4};
        QTest::newRow("back to the written value during a write") << QList<int>{3} << QList<int>{4, 3} << QList<int>{3};
    }
    void changesBecomeWrites()
    {
        QFETCH(QList<int>, firstTurn);
        QFETCH(QList<int>, duringWrite);
        QFETCH(QList<int>, expectedWrites);
        const QString path = newPicture(QStringLiteral("JPG"));
        std::unique_ptr<MutableMetaData> first(MutableMetaData::mutableMetaDataForImage(path));
        first->setIptcStarRating(2);
        QTRY_VERIFY_WITH_TIMEOUT(!first->isSaving() && ratingInFile(path) == QVariant(2), ExiftoolTimeout);

        std::unique_ptr<MutableMetaData> metaData(MutableMetaData::mutableMetaDataForImage(path));
        const auto queue = RatingWriteQueue::forFile(path);
        QList<int> writes;
        QObject scope;   // the handler uses this function's locals: it ends with them
        connect(queue.get(), &RatingWriteQueue::writeFinished, &scope, [&](int rating, const Error &error) {
            QVERIFY(error.isNull());
            writes.append(rating);
        });
        for (int rating : firstTurn)
            metaData->setIptcStarRating(rating);
        if (!duringWrite.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(metaData->isSaving(), ExiftoolTimeout);
            for (int rating : duringWrite)
                metaData->setIptcStarRating(rating);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!queue->isSaving() && !queue->pendingRating(), ExiftoolTimeout);
        QTest::qWait(0);   // a commit scheduled for the next turn would start now
        QCOMPARE(writes, expectedWrites);
        QCOMPARE(ratingInFile(path), QVariant(expectedWrites.isEmpty() ? 2 : expectedWrites.last()));
    }

    // Failures reach the user with the reason; nothing is dropped in silence.
    void failedWrites_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("exiftool refuses the file") << QString() << "Corrupted JPEG image";
        QTest::newRow("exiftool missing") << "/nonexistent/exiftool" << "exiftool";
    }
    void failedWrites()
    {
        QFETCH(QString, tool);
        QFETCH(QString, expectedText);
        const QString path = m_dir.filePath(QStringLiteral("broken_%1.JPG").arg(++m_files));
        if (tool.isEmpty()) {
            QVERIFY(writeBytes(path, QByteArrayLiteral("\xFF\xD8\xFF\xE1 this is not a picture any more")));
        } else {
            QVERIFY(writePicture(path, smallShot(300, 200)));
            RatingWriteQueue::setToolPath(tool);
        }
        std::unique_ptr<MutableMetaData> metaData(MutableMetaData::mutableMetaDataForImage(path));
        QList<Notification> posted;
        ObserverGuard observer(MetaDataErrorNotificationString, nullptr,
                               [&](const Notification &n) { posted.append(n); });
        metaData->setIptcStarRating(5);
        QTRY_VERIFY_WITH_TIMEOUT(!posted.isEmpty(), ExiftoolTimeout);
        observer.reset();
        QCOMPARE(posted.size(), 1);
        const Error error = posted[0].userInfo.value(MetaDataErrorNotificationDictionaryKeyString).value<Error>();
        QCOMPARE(error.domain(), QStringLiteral("MetaDataErrorDomain"));
        QCOMPARE(error.code(), 0);
        QVERIFY2(error.localizedDescription().contains(expectedText), qPrintable(error.localizedDescription()));
        QCOMPARE(posted[0].userInfo.value(MetaDataNotificationFilePathKey).toString(), path);
        // The panel shows what the file still holds.
        QTRY_VERIFY(!metaData->isSaving());
        QVERIFY(!metaData->iptcStarRating().isValid());
    }

    // A name that is not UTF-8 ("IMG_\xFF.JPG") reaches the program as text with U+FFFD, which
    // names another file: "IMG_\xEF\xBF\xBD.JPG" here. The picture is not shown under that
    // text and a rating for it is refused with a message naming it; neither file changes.
    void aNameThatIsNotTextIsNeitherShownNorRated()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray undecodable = folder + "/IMG_\xFF.JPG";
        const QByteArray lookalike = folder + "/IMG_\xEF\xBF\xBD.JPG";
        const QString written = dir.filePath(QStringLiteral("written.JPG"));
        // QTemporaryDir removes by text, which misses these names.
        const auto removeByBytes = qScopeGuard([&] {
            for (const QByteArray &name : {undecodable, lookalike})
                ::unlink(name.constData());
        });
        for (const QByteArray &name : {undecodable, lookalike}) {
            QVERIFY(writePicture(written, smallShot(300, 200)));
            QCOMPARE(::rename(QFile::encodeName(written).constData(), name.constData()), 0);
        }
        const QString listed = QFile::decodeName(undecodable);
        QCOMPARE(listed, dir.filePath(QStringLiteral("IMG_\uFFFD.JPG")));
        QList<Notification> posted;
        ObserverGuard imageErrors(ImageModelErrorNotificationString, nullptr, [&](const Notification &n) { posted.append(n); });
        ObserverGuard ratingErrors(MetaDataErrorNotificationString, nullptr, [&](const Notification &n) { posted.append(n); });
        const auto message = [](const Notification &n) {
            return n.userInfo.value(MetaDataErrorNotificationDictionaryKeyString).value<Error>().localizedDescription();
        };

        ImageModel model;
        model.processImage(listed, false);
        QCOMPARE(model.filePath(), QString());
        QVERIFY(!model.metaData());
        QCOMPARE(posted.size(), 1);
        QVERIFY2(message(posted[0]).contains(QStringLiteral("IMG_\uFFFD.JPG")), qPrintable(message(posted[0])));

        const auto queue = RatingWriteQueue::forFile(listed);
        queue->setRating(3);
        QTRY_VERIFY_WITH_TIMEOUT(!queue->isSaving() && !queue->pendingRating(), ExiftoolTimeout);
        QCOMPARE(posted.size(), 2);
        QVERIFY2(message(posted[1]).contains(QStringLiteral("IMG_\uFFFD.JPG")), qPrintable(message(posted[1])));
        QVERIFY(!ratingInFile(QFile::decodeName(lookalike)).isValid());
        QCOMPARE(entriesByBytes(folder), (QList<QByteArray>{"IMG_\xEF\xBF\xBD.JPG", "IMG_\xFF.JPG"}));
    }

    // 3 stars, then 4 while exiftool still writes 3: the rewrite makes the image model read the
    // file anew, and the 4 must still reach the file and the model's new metadata.
    void pendingRatingSurvivesTheReloadThatTheWriteCauses()
    {
        const QString path = newPicture(QStringLiteral("JPG"));
        ImageModel model;
        model.processImage(path, false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && model.metaData(), ExiftoolTimeout);
        // Followed by a guarded pointer: the metadata read after the rewrite may well be
        // allocated where this one was.
        const QPointer<MutableMetaData> first = model.metaData();
        // 4 is chosen the moment exiftool starts writing 3, however fast the tool runs.
        connect(first.data(), &MutableMetaData::isSavingChanged, this, [&first] {
            if (first && first->isSaving() && first->iptcStarRating() == QVariant(3))
                first->setIptcStarRating(4);
        });
        first->setIptcStarRating(3);
        QTRY_VERIFY2_WITH_TIMEOUT(first.isNull() && model.metaData() && !model.metaData()->isSaving()
                                      && ratingInFile(path) == QVariant(4),
                                  qPrintable(QStringLiteral("metadata %1, replaced %2, saving %3, file rating %4, path '%5'")
                                                 .arg(model.metaData() ? 1 : 0).arg(first.isNull())
                                                 .arg(model.metaData() && model.metaData()->isSaving())
                                                 .arg(ratingInFile(path).toString(), model.filePath())),
                                  ExiftoolTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(model.metaData()->iptcStarRating(), QVariant(4), ExiftoolTimeout);
        QVERIFY(model.error().isNull());
    }
};

QTEST_MAIN(RatingWriteTest)
#include "tst_RatingWrite.moc"
