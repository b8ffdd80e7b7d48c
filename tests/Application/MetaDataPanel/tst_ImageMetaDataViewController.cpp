#include "CollapsiblePaneView.h"
#include "ImageMetaDataViewController.h"
#include "ImageModel.h"
#include "Localization.h"
#include "MutableMetaData.h"
#include "NumberOfBytesToMegaBytesTransformer.h"
#include "PictureFixtures.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RatingWriteQueue.h"
#include "StarRatingControl.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMetaEnum>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PictureFixtures;
using Field = ImageMetaDataViewController::Field;

// exiftool is a Perl program: on a computer busy with other work each run can take seconds.
constexpr int ExiftoolTimeout = 120000;

// The metadata panel beside the picture under review: its fields, its rating control writing
// into the file, and its folded sections kept across runs.
class tst_ImageMetaDataViewController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    // The simulated camera's JPEG or CR2 by the extension; "plain" is a JPEG without any metadata.
    QString newPicture(const QString &extension = QStringLiteral("JPG"),
                       Cr2PictureWriter::EmbeddedPreview preview = Cr2PictureWriter::EmbeddedPreview::FullSize)
    {
        const bool plain = extension == QLatin1String("plain");
        const QString path = m_dir.filePath(QStringLiteral("IMG_%1.%2").arg(++m_files, 4, 10, QLatin1Char('0'))
                                                .arg(plain ? QStringLiteral("JPG") : extension));
        const bool written = plain ? writePlainJpeg(path, QSize(320, 200), Qt::white, Qt::black)
                                   : writePicture(path, smallShot(600, 400), preview);
        return written ? path : QString();
    }

    // A window with the panel and another widget that has the keyboard focus.
    struct RatingWindow
    {
        QWidget window;
        QWidget *other = new QWidget;
        ImageMetaDataViewController *panel;

        explicit RatingWindow(ImageModel *model)
            : panel(new ImageMetaDataViewController(model, PreferenceStore::standard()))
        {
            auto *layout = new QVBoxLayout(&window);
            other->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(other);
            layout->addWidget(panel);
            window.resize(320, 600);
        }
        bool show()
        {
            window.show();
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window))
                return false;
            other->setFocus();
            return true;
        }
    };

    // The rating the file holds, as exiftool reads it ("" when none).
    static QString ratingReadByExiftool(const QString &path)
    {
        QProcess exiftool;
        exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-XMP:Rating"), path});
        if (!exiftool.waitForFinished(ExiftoolTimeout))
            return QStringLiteral("<exiftool did not finish>");
        return QString::fromUtf8(exiftool.readAllStandardOutput()).trimmed();
    }

    static bool showPicture(ImageModel &model, const QString &path)
    {
        model.processImage(path, false);
        return QTest::qWaitFor([&model, &path] { return model.filePath() == path && model.metaData() && !model.isProcessing(); },
                               20000);
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        RatingWriteQueue::setToolPath(QString());
    }

    // The shooting data of the simulated camera's picture, then a picture without any: every
    // field and the rating go empty (the file size stays, it is the file's).
    void fieldsFollowThePicture()
    {
        ImageModel model;
        ImageMetaDataViewController panel(&model, PreferenceStore::standard());
        for (int field = 0; field < ImageMetaDataViewController::FieldCount; ++field)
            QVERIFY(panel.fieldText(Field(field)).isEmpty());
        QVERIFY(!panel.starRatingControl()->hasRating());

        const QString shot = newPicture();
        QVERIFY(showPicture(model, shot));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::CameraModel), QStringLiteral("Canon EOS 5D Mark IV"));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::CameraManufacturer), QStringLiteral("Canon"));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::Lens), QStringLiteral("EF24-70mm f/2.8L II USM"));
        QVERIFY2(panel.fieldText(ImageMetaDataViewController::Date).endsWith(QStringLiteral(" 18:30:05")),
                 qPrintable(panel.fieldText(ImageMetaDataViewController::Date)));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::Dimensions), QStringLiteral("600 × 400"));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::MegaPixels), QStringLiteral("0.24 MP"));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::FocalLength), QStringLiteral("50 mm"));
        QCOMPARE(panel.fieldText(ImageMetaDataViewController::FileSize),
                 NumberOfBytesToMegaBytesTransformer::formattedMegaBytes(QFileInfo(shot).size() / 1048576.0));
        // The simulated body's settings: M, 1/80, f/5.6, ISO 100, evaluative metering, auto white
        // balance, flash off; coded values read as words.
        const QList<QPair<Field, QString>> exposure{
            {ImageMetaDataViewController::ExposureTime, QStringLiteral("1/80")},
            {ImageMetaDataViewController::Aperture, QStringLiteral("f/5.6")},
            {ImageMetaDataViewController::Iso, QStringLiteral("100")},
            {ImageMetaDataViewController::ExposureProgram, QStringLiteral("Manual")},
            {ImageMetaDataViewController::MeteringMode, QStringLiteral("Evaluative")},
            {ImageMetaDataViewController::WhiteBalance, QStringLiteral("Auto")},
            {ImageMetaDataViewController::Flash, QStringLiteral("Off, did not fire")},
        };
        for (const auto &[field, text] : exposure)
            QCOMPARE(panel.fieldText(field), text);
        QVERIFY(panel.starRatingControl()->hasRating());
        QCOMPARE(panel.starRatingControl()->rating(), 0);
        QVERIFY(panel.starRatingControl()->isEnabled());

        const QString plain = m_dir.filePath(QStringLiteral("plain.jpg"));
        QVERIFY(writePlainJpeg(plain, QSize(320, 200), Qt::white, Qt::black));
        QVERIFY(showPicture(model, plain));
        for (int field = 0; field < ImageMetaDataViewController::FieldCount; ++field) {
            if (field != ImageMetaDataViewController::FileSize)
                QVERIFY2(panel.fieldText(Field(field)).isEmpty(), QMetaEnum::fromType<Field>().valueToKey(field));
        }
        QVERIFY(!panel.fieldText(ImageMetaDataViewController::FileSize).isEmpty());
        // The rating is XMP: a picture without EXIF is rated all the same.
        QVERIFY(panel.starRatingControl()->isEnabled());
        QCOMPARE(panel.starRatingControl()->rating(), 0);

        // No picture at all: the file size goes too, and there is nothing to rate.
        model.processImage(QString(), false);
        QTRY_VERIFY(panel.fieldText(ImageMetaDataViewController::FileSize).isEmpty());
        QVERIFY(!panel.starRatingControl()->hasRating());
        QVERIFY(!panel.starRatingControl()->isEnabled());
        panel.rateImage(3);
        QVERIFY(!panel.starRatingControl()->hasRating());
    }

    // The photographer's keys (anywhere in the window) and a click on a star write the rating
    // into the file; exiftool reads it back.
    void ratingIsWrittenIntoTheFile_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("rating");
        QTest::newRow("key 4 in the window, JPEG") << "JPG" << "key" << 4;
        QTest::newRow("key 2 in the window, CR2") << "CR2" << "key" << 2;
        QTest::newRow("click on the third star") << "JPG" << "click" << 3;
        QTest::newRow("key 5 in the window, JPEG without EXIF") << "plain" << "key" << 5;
    }
    void ratingIsWrittenIntoTheFile()
    {
        QFETCH(QString, extension);
        QFETCH(QString, input);
        QFETCH(int, rating);
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QSKIP("exiftool is not installed (scripts/install-deps.sh installs it)");
        ImageModel model;
        RatingWindow window(&model);
        QVERIFY(window.show());
        QWidget *other = window.other;
        ImageMetaDataViewController *panel = window.panel;

        const QString path = newPicture(extension);
        QVERIFY(showPicture(model, path));
        QCOMPARE(ratingReadByExiftool(path), QString());
        MutableMetaData *metaData = model.metaData();
        if (input == QLatin1String("key")) {
            QTest::keyClick(other, Qt::Key_0 + rating);
        } else {
            StarRatingControl *stars = panel->starRatingControl();
            QPoint point;
            for (int x = 0; x < stars->width() && point.isNull(); ++x) {
                if (stars->starAt(QPoint(x, stars->height() / 2)) == rating)
                    point = QPoint(x + 4, stars->height() / 2);
            }
            QVERIFY(!point.isNull());
            QTest::mouseClick(stars, Qt::LeftButton, {}, point);
        }
        // Shown at once, while it is written.
        QCOMPARE(panel->starRatingControl()->rating(), rating);
        QTRY_COMPARE_WITH_TIMEOUT(ratingReadByExiftool(path), QString::number(rating), ExiftoolTimeout);
        // The model reads the rewritten file again; the panel shows what the file holds.
        QTRY_VERIFY_WITH_TIMEOUT(model.metaData() != metaData || !model.metaData()->isSaving(), ExiftoolTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(panel->starRatingControl()->rating(), rating, ExiftoolTimeout);
        QCOMPARE(panel->fieldText(ImageMetaDataViewController::CameraModel),
                 extension == QLatin1String("plain") ? QString() : QStringLiteral("Canon EOS 5D Mark IV"));
    }

    // A rating key pressed the moment another picture is chosen, before anything of it is
    // decoded, rates that picture and leaves the one shown before alone; so does one pressed for
    // a RAW picture that yields no preview at all.
    void ratingGoesToThePictureChosen_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("embedsPreview");
        QTest::newRow("JPEG") << "JPG" << true;
        QTest::newRow("CR2 without an embedded preview") << "CR2" << false;
    }
    void ratingGoesToThePictureChosen()
    {
        QFETCH(QString, extension);
        QFETCH(bool, embedsPreview);
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            QSKIP("exiftool is not installed (scripts/install-deps.sh installs it)");
        ImageModel model;
        RatingWindow window(&model);
        QVERIFY(window.show());
        const QString shown = newPicture();
        QVERIFY(showPicture(model, shown));
        const QString chosen = newPicture(extension, embedsPreview ? Cr2PictureWriter::EmbeddedPreview::FullSize
                                                                   : Cr2PictureWriter::EmbeddedPreview::None);

        model.processImage(chosen, false);
        QTest::keyClick(window.other, Qt::Key_4);
        QCOMPARE(window.panel->starRatingControl()->rating(), 4);
        QCOMPARE(RatingWriteQueue::forFile(chosen)->pendingRating(), std::optional<int>(4));
        QCOMPARE(RatingWriteQueue::forFile(shown)->pendingRating(), std::optional<int>());
        QTRY_COMPARE_WITH_TIMEOUT(ratingReadByExiftool(chosen), QStringLiteral("4"), ExiftoolTimeout);
        QCOMPARE(ratingReadByExiftool(shown), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!model.isProcessing() && model.metaData() && !model.metaData()->isSaving(), ExiftoolTimeout);
        QCOMPARE(model.metaData()->imageFilePath(), chosen);
        QCOMPARE(window.panel->starRatingControl()->rating(), 4);
    }

    // Digits typed into a text field stay there: the rating keys do not take them.
    void textFieldsKeepTheirDigits()
    {
        ImageModel model;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        layout->addWidget(field);
        auto *panel = new ImageMetaDataViewController(&model, PreferenceStore::standard());
        layout->addWidget(panel);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        RatingWriteQueue::setToolPath(m_dir.filePath(QStringLiteral("no-such-exiftool")));
        QVERIFY(showPicture(model, newPicture()));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("45"));
        QCOMPARE(field->text(), QStringLiteral("45"));
        QCOMPARE(panel->starRatingControl()->rating(), 0);
        QVERIFY(!model.metaData()->isSaving());
    }

    // A folded section stays folded in the next run; the others stay open.
    void foldedSectionsAreKept()
    {
        PreferenceStore &preferences = PreferenceStore::standard();
        const QString exif = ImageMetaDataViewController::sectionHeading(ImageMetaDataViewController::ExifSection);
        const QString general = ImageMetaDataViewController::sectionHeading(ImageMetaDataViewController::GeneralSection);
        const QString iptc = ImageMetaDataViewController::sectionHeading(ImageMetaDataViewController::IptcSection);
        ImageModel model;
        {
            ImageMetaDataViewController panel(&model, preferences);
            QCOMPARE(panel.collapsiblePanelView()->paneTitles(), QStringList({general, exif, iptc}));
            QVERIFY(!panel.collapsiblePanelView()->isPaneCollapsed(exif));
            QTest::mouseClick(panel.collapsiblePanelView()->paneHeading(exif), Qt::LeftButton);
            QVERIFY(panel.collapsiblePanelView()->isPaneCollapsed(exif));
        }
        QVERIFY(preferences.boolValue(CollapsedPanePreferenceKey(ImageMetaDataViewController::SaveNamePrefix, exif)));
        ImageMetaDataViewController panel(&model, preferences);
        QVERIFY(panel.collapsiblePanelView()->isPaneCollapsed(exif));
        QVERIFY(!panel.collapsiblePanelView()->isPaneCollapsed(general));
        QVERIFY(!panel.collapsiblePanelView()->isPaneCollapsed(iptc));
        // Opened again, it opens in the next run too.
        panel.collapsiblePanelView()->setPaneCollapsed(exif, false);
        ImageMetaDataViewController next(&model, preferences);
        QVERIFY(!next.collapsiblePanelView()->isPaneCollapsed(exif));
    }
};

QTEST_MAIN(tst_ImageMetaDataViewController)
#include "tst_ImageMetaDataViewController.moc"
