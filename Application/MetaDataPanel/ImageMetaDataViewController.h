#pragma once

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class CollapsiblePaneView;
class ImageModel;
class MutableMetaData;
class PreferenceStore;
class QFormLayout;
class QLabel;
class StarRatingControl;

// The shooting data of the picture under review in three folding sections (general, EXIF,
// IPTC), each section's folded state kept in the preferences. The fields follow the image
// model's metadata and file size and are empty when a value is absent; the IPTC section holds
// the star rating, which the user changes with the mouse or, anywhere in the window, with the
// keys 0 to 5; the change is written into the file through the model's metadata. A picture
// without shooting data empties every field but can still be rated. The rating always goes to
// the picture chosen: while its metadata is not known the rating takes no input.
class ImageMetaDataViewController : public QWidget
{
    Q_OBJECT
public:
    enum Field {
        CameraManufacturer, CameraModel, Lens, Date, Dimensions, MegaPixels, ColorProfile, FileSize,
        ExposureTime, Aperture, Iso, FocalLength, ExposureProgram, ExposureMode, MeteringMode, Flash,
        FlashCompensation, WhiteBalance, FieldCount
    };
    Q_ENUM(Field)
    enum Section { GeneralSection, ExifSection, IptcSection };
    Q_ENUM(Section)

    // The save-name prefix of the sections' folded-state preferences.
    static const QString SaveNamePrefix;

    ImageMetaDataViewController(ImageModel *imageModel, PreferenceStore &preferences, QWidget *parent = nullptr);

    // The localised heading of a section ("General Metadata Panel Heading" and so on).
    static QString sectionHeading(Section section);
    CollapsiblePaneView *collapsiblePanelView() const { return m_collapsiblePanelView; }
    StarRatingControl *starRatingControl() const { return m_ratingControl; }
    // The text a field shows (empty when absent).
    QString fieldText(Field field) const;

    // Sets the rating of the picture under review (0 to 5), as the keys 0 to 5 do; nothing
    // happens without a picture to rate or before the chosen picture's metadata is known.
    void rateImage(int rating);

private:
    void buildSections(PreferenceStore &preferences);
    QWidget *makeSection(std::initializer_list<Field> fields);
    void metaDataChanged();
    void refreshFields();
    void refreshRating();
    void setField(Field field, const QString &text);
    bool hasShootingData() const;
    bool hasPictureToRate() const;

    ImageModel *m_imageModel;
    QPointer<MutableMetaData> m_metaData;
    QList<QMetaObject::Connection> m_metaDataConnections;
    CollapsiblePaneView *m_collapsiblePanelView = nullptr;
    StarRatingControl *m_ratingControl = nullptr;
    QHash<int, QLabel *> m_fieldLabels;
};
