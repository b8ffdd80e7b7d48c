#pragma once

#include <QComboBox>
#include <QString>
#include <memory>

class ActiveCameraPropertyObserver;
class CameraCollection;
class ValueTransformer;

// A choice of one setting of the active camera. It offers the texts of the camera's allowed
// values and shows the text of the current one (both through the named value table); a choice
// goes back through the table's reverse conversion to the camera model's setter. It is
// disabled while the camera allows nothing ("isArrayNotEmptyTransformer").
class CameraSettingControl : public QComboBox
{
    Q_OBJECT
public:
    // `valueProperty` and `allowedValuesProperty` name properties of CameraModel.
    CameraSettingControl(CameraCollection *collection, const char *valueProperty, const char *allowedValuesProperty,
                         const QString &transformerName, QWidget *parent = nullptr);

    QStringList itemTexts() const;

private:
    void refresh();
    void choose(int index);

    CameraCollection *m_collection;
    QByteArray m_valueProperty;
    std::shared_ptr<ValueTransformer> m_transformer;
    ActiveCameraPropertyObserver *m_value;
    ActiveCameraPropertyObserver *m_allowedValues;
};
