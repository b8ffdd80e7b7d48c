/*
 * Reads the values a camera property accepts, under the legacy UI lock, and sends them to the
 * model as 32-bit integers; an unsupported property counts as success and sends nothing.
 */
#include "GetPropertyDescCommand.h"

#include "CameraModel.h"

#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

GetPropertyDescCommand::GetPropertyDescCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID)
    : CameraCommand(std::move(cameraModel))
    , m_propertyID(propertyID)
{
}

bool GetPropertyDescCommand::execute()
{
    const EdsError result = runWithLegacyUILock([this] { return readDescription(); });
    reportError(result);
    return !isBusy(result);
}

EdsError GetPropertyDescCommand::readDescription()
{
    EdsPropertyDesc description{};
    const EdsError result = EdsGetPropertyDesc(camera(), m_propertyID, &description);
    if (isNotSupported(result))
        return EDS_ERR_OK;
    if (result != EDS_ERR_OK)
        return result;
    // The count comes from the camera and is clamped to the array's length. A count of 500 reads
    // no further than the end of propDesc, and a count that turns negative as an int reads
    // nothing.
    const int count = std::clamp(int(description.numElements), 0, int(std::size(description.propDesc)));
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(qint32(description.propDesc[i]));
    const QVariantMap record{{QStringLiteral("property"), m_propertyID}, {QStringLiteral("valuesArray"), values}};
    notifySession([record](CameraModel *model) { model->propertyDescriptionChanged(record); });
    return EDS_ERR_OK;
}
