#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <array>

// The shooting data of a picture file, read through exiv2. Every field is optional: an invalid
// QVariant when the file does not carry it. Lives on the main thread.
class MetaData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant cameraModelName READ cameraModelName NOTIFY valuesChanged)
    Q_PROPERTY(QVariant cameraManufacturerName READ cameraManufacturerName NOTIFY valuesChanged)
    Q_PROPERTY(QVariant lensName READ lensName NOTIFY valuesChanged)
    Q_PROPERTY(QVariant iso READ iso NOTIFY valuesChanged)
    Q_PROPERTY(QVariant exposureTime READ exposureTime NOTIFY valuesChanged)
    Q_PROPERTY(QVariant stopFNumber READ stopFNumber NOTIFY valuesChanged)
    Q_PROPERTY(QVariant focalLength READ focalLength NOTIFY valuesChanged)
    Q_PROPERTY(QVariant date READ date NOTIFY valuesChanged)
    Q_PROPERTY(QVariant flashMode READ flashMode NOTIFY valuesChanged)
    Q_PROPERTY(QVariant flashCompensation READ flashCompensation NOTIFY valuesChanged)
    Q_PROPERTY(QVariant whiteBalance READ whiteBalance NOTIFY valuesChanged)
    Q_PROPERTY(QVariant exposureProgram READ exposureProgram NOTIFY valuesChanged)
    Q_PROPERTY(QVariant meteringMode READ meteringMode NOTIFY valuesChanged)
    Q_PROPERTY(QVariant exposureMode READ exposureMode NOTIFY valuesChanged)
    Q_PROPERTY(QVariant widthInPixels READ widthInPixels NOTIFY valuesChanged)
    Q_PROPERTY(QVariant heightInPixels READ heightInPixels NOTIFY valuesChanged)
    Q_PROPERTY(QVariant imageSizeInMegaPixels READ imageSizeInMegaPixels NOTIFY valuesChanged)
    Q_PROPERTY(QVariant colorSpace READ colorSpace NOTIFY valuesChanged)
    Q_PROPERTY(QVariant degreesToRotate READ degreesToRotate NOTIFY valuesChanged)
    Q_PROPERTY(QVariant iptcStarRating READ iptcStarRating NOTIFY iptcStarRatingChanged)

public:
    // The fields in the order they are filled.
    enum Field {
        CameraModelName, LensName, Iso, ExposureTime, StopFNumber, FocalLength, Date, CameraManufacturerName,
        FlashMode, FlashCompensation, WhiteBalance, ExposureProgram, MeteringMode, ExposureMode,
        WidthInPixels, HeightInPixels, ImageSizeInMegaPixels, ColorSpace, DegreesToRotate, FieldCount
    };

    explicit MetaData(QObject *parent = nullptr);

    // A new object filled from the file at `path`.
    static MetaData *metaDataForImage(const QString &path, QObject *parent = nullptr);

    // Fills every field from the file; a file that cannot be read leaves them absent.
    void retriveInfoForImage(const QString &path);
    // Every field but the rating becomes absent.
    void resetAllValues();

    QVariant value(Field field) const { return m_values[size_t(field)]; }
    QVariant cameraModelName() const { return value(CameraModelName); }
    QVariant cameraManufacturerName() const { return value(CameraManufacturerName); }
    QVariant lensName() const { return value(LensName); }
    QVariant iso() const { return value(Iso); }
    QVariant exposureTime() const { return value(ExposureTime); }
    QVariant stopFNumber() const { return value(StopFNumber); }
    QVariant focalLength() const { return value(FocalLength); }
    QVariant date() const { return value(Date); }
    QVariant flashMode() const { return value(FlashMode); }
    QVariant flashCompensation() const { return value(FlashCompensation); }
    QVariant whiteBalance() const { return value(WhiteBalance); }
    QVariant exposureProgram() const { return value(ExposureProgram); }
    QVariant meteringMode() const { return value(MeteringMode); }
    QVariant exposureMode() const { return value(ExposureMode); }
    QVariant widthInPixels() const { return value(WidthInPixels); }
    QVariant heightInPixels() const { return value(HeightInPixels); }
    QVariant imageSizeInMegaPixels() const { return value(ImageSizeInMegaPixels); }
    QVariant colorSpace() const { return value(ColorSpace); }
    QVariant degreesToRotate() const { return value(DegreesToRotate); }
    virtual QVariant iptcStarRating() const { return m_rating; }

    // Rules for single fields, shared with the tests.
    static QVariant megaPixels(const QVariant &width, const QVariant &height);
    static int degreesToRotateForOrientation(const QVariant &orientation);
    static QVariant dateFromExifText(const QString &text);

signals:
    void valuesChanged();
    void iptcStarRatingChanged();

protected:
    virtual void setIptcStarRating(const QVariant &rating);
    // The rating as the file carries it.
    static QVariant ratingInFile(const QString &path);

private:
    std::array<QVariant, FieldCount> m_values;
    QVariant m_rating;
};
