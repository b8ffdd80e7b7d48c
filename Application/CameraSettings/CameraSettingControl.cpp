/*
 * Builds a combo box bound to one property of whichever camera is active. Two observers, one on
 * the value and one on its allowed values, both lead to refresh, which rebuilds the items through
 * the named value transformer. A user's choice goes the other way in choose: the picked text is
 * turned back into a code and set on the camera as a property by name. Refresh runs with the box's
 * signals blocked, so its own changes to the items and selection do not emit the box's signals.
 */
#include "CameraSettingControl.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "KorvelleAssert.h"
#include "ValueTransformerRegistry.h"

#include <QSignalBlocker>

CameraSettingControl::CameraSettingControl(CameraCollection *collection, const char *valueProperty,
                                           const char *allowedValuesProperty, const QString &transformerName,
                                           QWidget *parent)
    : QComboBox(parent)
    , m_collection(collection)
    , m_valueProperty(valueProperty)
    , m_transformer(ValueTransformerRegistry::transformer(transformerName))
{
    // Every later transformedValue call dereferences the transformer, so an unknown name has to
    // fail here.
    KORVELLE_PARAMETER_ASSERT(m_transformer);
    // The object name is the property name, which the panel's settingControl and its Kelvin row
    // lookup rely on.
    setObjectName(QString::fromLatin1(valueProperty));
    setPlaceholderText(QStringLiteral("–"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setFocusPolicy(Qt::StrongFocus);
    m_value = new ActiveCameraPropertyObserver(collection, valueProperty, this, [this](const QVariant &) { refresh(); });
    m_allowedValues = new ActiveCameraPropertyObserver(collection, allowedValuesProperty, this,
                                                       [this](const QVariant &) { refresh(); });
    connect(this, &QComboBox::activated, this, &CameraSettingControl::choose);
    refresh();
}

QStringList CameraSettingControl::itemTexts() const
{
    QStringList texts;
    for (int index = 0; index < count(); ++index)
        texts << itemText(index);
    return texts;
}

void CameraSettingControl::refresh()
{
    const QVariant allowed = m_allowedValues->currentValue();
    const QVariant current = m_value->currentValue();
    // Emptiness of the allowed values is tested through a separate registry transformer, not
    // through this control's own.
    const bool choosable = ValueTransformerRegistry::transformer(QStringLiteral("isArrayNotEmptyTransformer"))
                               ->transformedValue(allowed).toBool();
    QStringList texts = choosable ? m_transformer->transformedValue(allowed).toStringList() : QStringList();
    const QString currentText = m_transformer->transformedValue(current).toString();
    // Without a choice the current value is still shown.
    if (!choosable && !currentText.isEmpty())
        texts << currentText;

    const QSignalBlocker blocker(this);
    // Rebuilding only on a difference avoids clearing and refilling the list for every value
    // report that leaves the texts as they were.
    if (texts != itemTexts()) {
        clear();
        addItems(texts);
    }
    // An empty current text, or one missing from the items (indexOf gives -1), leaves nothing
    // selected, and the dash placeholder shows.
    setCurrentIndex(currentText.isEmpty() ? -1 : texts.indexOf(currentText));
    setEnabled(choosable);
}

void CameraSettingControl::choose(int index)
{
    CameraModel *camera = m_collection->activeCameraObject();
    // A negative index or a one-way transformer means there is no code to send.
    if (!camera || index < 0 || !m_transformer->allowsReverseTransformation())
        return;
    const QVariant code = m_transformer->reverseTransformedValue(itemText(index));
    if (code.isValid())
        camera->setProperty(m_valueProperty.constData(), code);
    else
        refresh(); // a text without a code ("Unknown"): back to what the camera has
}
