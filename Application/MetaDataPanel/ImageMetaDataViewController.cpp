/*
 * Builds three collapsible sections of label rows (general, EXIF, and an IPTC star rating) and
 * fills them from the image model's metadata. metaDataChanged connects to the model's current
 * MetaData object and calls refreshFields, which formats every field, passing coded values through
 * value transformers looked up by name, and then calls refreshRating. Ratings come from the digit
 * shortcuts or the star control. They are written only while the metadata belongs to the file the
 * model currently points at. Value labels live in m_fieldLabels, keyed by Field and filled by
 * makeSection, and setField skips any field that has no label.
 */
#include "ImageMetaDataViewController.h"

#include "CollapsiblePaneView.h"
#include "ImageModel.h"
#include "Localization.h"
#include "MetaDataPanelTransformers.h"
#include "MutableMetaData.h"
#include "NumberOfBytesToMegaBytesTransformer.h"
#include "StarRatingControl.h"
#include "ValueTransformerRegistry.h"
#include "VerticalScrollArea.h"

#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMetaEnum>
#include <QShortcut>
#include <QVBoxLayout>

const QString ImageMetaDataViewController::SaveNamePrefix = QStringLiteral("ImageMetaData");

namespace {
const char *fieldTitleKey(ImageMetaDataViewController::Field field)
{
    using C = ImageMetaDataViewController;
    // FieldCount is a count, not a row; it gives an empty key, as does any value not listed.
    switch (field) {
    case C::CameraManufacturer: return "Camera make metadata field";
    case C::CameraModel: return "Camera model metadata field";
    case C::Lens: return "Lens metadata field";
    case C::Date: return "Date metadata field";
    case C::Dimensions: return "Dimensions metadata field";
    case C::MegaPixels: return "Megapixels metadata field";
    case C::ColorProfile: return "Colour profile metadata field";
    case C::FileSize: return "File size metadata field";
    case C::ExposureTime: return "Exposure time metadata field";
    case C::Aperture: return "Aperture metadata field";
    case C::Iso: return "ISO metadata field";
    case C::FocalLength: return "Focal length metadata field";
    case C::ExposureProgram: return "Exposure program metadata field";
    case C::ExposureMode: return "Exposure mode metadata field";
    case C::MeteringMode: return "Metering mode metadata field";
    case C::Flash: return "Flash metadata field";
    case C::FlashCompensation: return "Flash compensation metadata field";
    case C::WhiteBalance: return "White balance metadata field";
    case C::FieldCount: break;
    }
    return "";
}

QString transformed(const char *transformerName, const QVariant &value)
{
    // An invalid value gives empty text without a transformer lookup, and an unregistered
    // transformer name also gives empty text.
    if (!value.isValid())
        return {};
    const auto transformer = ValueTransformerRegistry::transformer(QString::fromLatin1(transformerName));
    return transformer ? transformer->transformedValue(value).toString() : QString();
}

// A number without needless decimals: 5.6, 8, 0.3.
QString shortNumber(double value, int decimals = 1)
{
    // Example: 5.60 becomes "5.6" and 8.0 becomes "8"; a value that rounds to -0.0 at this
    // precision, such as -0.04 at one decimal, shows as "0".
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
} // namespace

ImageMetaDataViewController::ImageMetaDataViewController(ImageModel *imageModel, PreferenceStore &preferences,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_imageModel(imageModel)
{
    setObjectName(QStringLiteral("ImageMetaDataView"));
    // Called before the first refreshFields (reached through metaDataChanged below), which looks
    // transformers up by name.
    registerMetaDataPanelTransformers();
    buildSections(preferences);

    // The keys photographers rate with: 0 to 5 anywhere in the window. Text fields take their
    // digits first.
    for (int stars = 0; stars <= StarRatingControl::MaximumRating; ++stars) {
        // Qt::Key_0 + stars gives the keys 0 through MaximumRating; a window shortcut fires
        // wherever the focus is within this window.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_0 + stars), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, stars] { rateImage(stars); });
    }
    // The star control and the shortcuts share rateImage, so both pass the same range and file
    // checks.
    connect(m_ratingControl, &StarRatingControl::ratingEdited, this, &ImageMetaDataViewController::rateImage);

    // A new metadata object needs rewiring, a new file size needs only the field text, and a new
    // file path can leave the current metadata belonging to another picture, which refreshRating
    // checks.
    connect(m_imageModel, &ImageModel::metaDataChanged, this, &ImageMetaDataViewController::metaDataChanged);
    connect(m_imageModel, &ImageModel::fileSizeChanged, this, &ImageMetaDataViewController::refreshFields);
    connect(m_imageModel, &ImageModel::filePathChanged, this, &ImageMetaDataViewController::refreshRating);
    // Run once now so the panel matches the model from the start.
    metaDataChanged();
}

QString ImageMetaDataViewController::sectionHeading(Section section)
{
    switch (section) {
    case GeneralSection: return LocalizedString("General Metadata Panel Heading");
    case ExifSection: return LocalizedString("EXIF Metadata Panel Heading");
    case IptcSection: return LocalizedString("IPTC Metadata Panel Heading");
    }
    return {};
}

void ImageMetaDataViewController::buildSections(PreferenceStore &preferences)
{
    m_collapsiblePanelView = new CollapsiblePaneView(&preferences, SaveNamePrefix);
    m_collapsiblePanelView->setObjectName(QStringLiteral("collapsiblePanelView"));

    QWidget *general = makeSection({CameraManufacturer, CameraModel, Lens, Date, Dimensions, MegaPixels, ColorProfile,
                                    FileSize});
    general->setObjectName(QStringLiteral("generalMetaDataView"));
    QWidget *exif = makeSection({ExposureTime, Aperture, Iso, FocalLength, ExposureProgram, ExposureMode, MeteringMode,
                                 Flash, FlashCompensation, WhiteBalance});
    exif->setObjectName(QStringLiteral("exifMetaDataView"));

    auto *iptc = new QWidget;
    iptc->setObjectName(QStringLiteral("iptcMetaDataView"));
    auto *iptcLayout = new QFormLayout(iptc);
    iptcLayout->setContentsMargins(12, 2, 8, 4);
    m_ratingControl = new StarRatingControl;
    iptcLayout->addRow(LocalizedString("Rating metadata field"), m_ratingControl);

    m_collapsiblePanelView->addPane(sectionHeading(GeneralSection), general, 1);
    m_collapsiblePanelView->addPane(sectionHeading(ExifSection), exif, 2);
    m_collapsiblePanelView->addPane(sectionHeading(IptcSection), iptc, 3);

    auto *scrollArea = new VerticalScrollArea(m_collapsiblePanelView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);
}

QWidget *ImageMetaDataViewController::makeSection(std::initializer_list<Field> fields)
{
    auto *body = new QWidget;
    auto *form = new QFormLayout(body);
    form->setContentsMargins(12, 2, 8, 4);
    form->setVerticalSpacing(2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (Field field : fields) {
        auto *value = new QLabel;
        // Each value label is named after its Field enumerator through QMetaEnum, which needs
        // Field registered with Qt's meta-object system.
        value->setObjectName(QString::fromLatin1(QMetaEnum::fromType<Field>().valueToKey(field)));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        auto *title = new QLabel(LocalizedString(fieldTitleKey(field)));
        // Disabled titles are drawn greyed, which sets them apart from the values.
        title->setEnabled(false);
        form->addRow(title, value);
        // A field placed in two sections would have its first label replaced in the map, and only
        // the later label would be updated.
        m_fieldLabels.insert(field, value);
    }
    return body;
}

void ImageMetaDataViewController::metaDataChanged()
{
    // Connections to the previous MetaData object are dropped first, so its signals stop
    // refreshing this panel once the model moves on.
    for (const QMetaObject::Connection &connection : std::as_const(m_metaDataConnections))
        disconnect(connection);
    m_metaDataConnections.clear();
    m_metaData = m_imageModel->metaData();
    // Metadata that is absent leaves no connections, and refreshFields then clears every shooting
    // field.
    if (m_metaData) {
        m_metaDataConnections << connect(m_metaData, &MetaData::valuesChanged, this,
                                         &ImageMetaDataViewController::refreshFields);
        m_metaDataConnections << connect(m_metaData, &MetaData::iptcStarRatingChanged, this,
                                         &ImageMetaDataViewController::refreshRating);
    }
    refreshFields();
}

bool ImageMetaDataViewController::hasShootingData() const
{
    if (!m_metaData)
        return false;
    // The rotation reads 0 for a file without orientation too: it tells nothing.
    for (int field = 0; field < MetaData::FieldCount; ++field) {
        // Any valid value except the rotation counts; failing that, a rating alone still counts.
        if (field != MetaData::DegreesToRotate && m_metaData->value(MetaData::Field(field)).isValid())
            return true;
    }
    return m_metaData->iptcStarRating().isValid();
}

void ImageMetaDataViewController::setField(Field field, const QString &text)
{
    // A field with no label made for it is skipped.
    if (QLabel *label = m_fieldLabels.value(field))
        label->setText(text);
}

QString ImageMetaDataViewController::fieldText(Field field) const
{
    QLabel *label = m_fieldLabels.value(field);
    return label ? label->text() : QString();
}

void ImageMetaDataViewController::refreshFields()
{
    const QVariant fileSize = m_imageModel->fileSize();
    // The file size comes from the model rather than the metadata, so it shows even when
    // hasShootingData is false.
    const QVariant megaBytes = fileSize.isValid()
        ? ValueTransformerRegistry::transformer(QStringLiteral("NumberOfBytesToMegaBytesTransformer"))->transformedValue(fileSize)
        : QVariant();
    setField(FileSize, megaBytes.isValid() ? NumberOfBytesToMegaBytesTransformer::formattedMegaBytes(megaBytes.toDouble())
                                           : QString());

    // Without shooting data every value below is invalid, so all of these fields are cleared
    // together.
    const MetaData *data = hasShootingData() ? m_metaData.data() : nullptr;
    const auto value = [data](MetaData::Field field) { return data ? data->value(field) : QVariant(); };
    const auto text = [](const QVariant &v) { return v.isValid() ? v.toString() : QString(); };

    setField(CameraManufacturer, text(value(MetaData::CameraManufacturerName)));
    setField(CameraModel, text(value(MetaData::CameraModelName)));
    setField(Lens, text(value(MetaData::LensName)));
    const QVariant date = value(MetaData::Date);
    // The date follows the locale's short format, while the time is always 24-hour HH:mm:ss.
    setField(Date, date.isValid() ? QLocale().toString(date.toDateTime().date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                        + date.toDateTime().time().toString(QStringLiteral("HH:mm:ss"))
                                  : QString());
    const QVariant width = value(MetaData::WidthInPixels);
    const QVariant height = value(MetaData::HeightInPixels);
    // Both dimensions must be present; if either is missing, the row is left empty.
    setField(Dimensions, width.isValid() && height.isValid()
                             ? LocalizedString("Dimensions format").arg(width.toLongLong()).arg(height.toLongLong())
                             : QString());
    const QVariant megaPixels = value(MetaData::ImageSizeInMegaPixels);
    // Megapixels keep up to two decimals: 24.16 stays as it is and 12.10 shows as 12.1.
    setField(MegaPixels, megaPixels.isValid() ? LocalizedString("Megapixels format").arg(shortNumber(megaPixels.toDouble(), 2))
                                              : QString());
    setField(ColorProfile, text(value(MetaData::ColorSpace)));

    setField(ExposureTime, transformed("TVInSecondsToStringTransformer", value(MetaData::ExposureTime)));
    const QVariant fNumber = value(MetaData::StopFNumber);
    // Aperture and focal length keep at most one decimal, so f/5.6 and 50 mm show without trailing
    // zeros.
    setField(Aperture, fNumber.isValid() ? LocalizedString("Aperture format").arg(shortNumber(fNumber.toDouble())) : QString());
    setField(Iso, text(value(MetaData::Iso)));
    const QVariant focalLength = value(MetaData::FocalLength);
    setField(FocalLength, focalLength.isValid() ? LocalizedString("Focal length format").arg(shortNumber(focalLength.toDouble()))
                                                : QString());
    setField(ExposureProgram, transformed("ExposureProgramNumberToStringTransformer", value(MetaData::ExposureProgram)));
    setField(ExposureMode, transformed("ExposureModeNumberToStringTransformer", value(MetaData::ExposureMode)));
    setField(MeteringMode, transformed("MeteringModeNumberToStringTransformer", value(MetaData::MeteringMode)));
    setField(Flash, transformed("FlashModeNumberToStringTransformer", value(MetaData::FlashMode)));
    const QVariant compensation = value(MetaData::FlashCompensation);
    if (compensation.isValid()) {
        const double ev = compensation.toDouble();
        const QString number = shortNumber(ev);
        // A plus sign goes only before positive values that do not round to 0: 0.33 shows as +0.3,
        // 0.04 as 0, and -0.7 keeps the minus from the number.
        setField(FlashCompensation, LocalizedString("Exposure value format")
                                        .arg(ev > 0 && number != QLatin1String("0") ? QLatin1Char('+') + number : number));
    } else {
        setField(FlashCompensation, {});
    }
    setField(WhiteBalance, transformed("WhiteBalanceNumberToStringTransformer", value(MetaData::WhiteBalance)));
    // The rating is refreshed together with the fields, since both depend on the current metadata.
    refreshRating();
}

bool ImageMetaDataViewController::hasPictureToRate() const
{
    // The metadata of the picture the user has chosen, not of the one shown before it. Any
    // picture file can be rated: the rating is XMP, which exiftool adds to a file without EXIF.
    return m_metaData && m_metaData->imageFilePath() == m_imageModel->filePath();
}

void ImageMetaDataViewController::refreshRating()
{
    if (!hasPictureToRate()) {
        // -1 is passed when the metadata is missing or belongs to another file.
        m_ratingControl->setRating(-1);
        return;
    }
    const QVariant rating = m_metaData->iptcStarRating();
    // A missing rating shows as 0 stars; a stored value outside 0 to MaximumRating is clamped, so
    // 7 shows as MaximumRating.
    m_ratingControl->setRating(rating.isValid() ? qBound(0, rating.toInt(), int(StarRatingControl::MaximumRating)) : 0);
}

void ImageMetaDataViewController::rateImage(int rating)
{
    // Ratings out of range, and ratings for metadata of another file, are dropped.
    if (!hasPictureToRate() || rating < 0 || rating > StarRatingControl::MaximumRating)
        return;
    m_metaData->setIptcStarRating(rating);
    // Read back from the metadata after writing, so the control shows what the MetaData object now
    // reports.
    refreshRating();
}
