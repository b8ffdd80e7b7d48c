/*
 * Reads one camera property under the legacy UI lock and sends the model a record of it. 32-bit
 * integer properties, and the output-device property whatever its reported type, become a number.
 * String properties become Latin-1 text. Any other type sends no record. A property the camera
 * does not support counts as success and sends nothing.
 */
#include "GetPropertyCommand.h"

#include "CameraModel.h"

#include <QVariantMap>

GetPropertyCommand::GetPropertyCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID)
    : CameraCommand(std::move(cameraModel))
    , m_propertyID(propertyID)
{
}

bool GetPropertyCommand::execute()
{
    const EdsError result = runWithLegacyUILock([this] { return readProperty(); });
    reportError(result);
    // Busy is reported like any other failure and is then the only result for which execute
    // returns false.
    return !isBusy(result);
}

EdsError GetPropertyCommand::readProperty()
{
    EdsDataType dataType = kEdsDataType_Unknown;
    EdsUInt32 size = 0;
    EdsError result = EdsGetPropertySize(camera(), m_propertyID, 0, &dataType, &size);
    QVariantMap record;
    if (result == EDS_ERR_OK) {
        if (dataType == kEdsDataType_Int32 || dataType == kEdsDataType_UInt32
            || m_propertyID == kEdsPropID_Evf_OutputDevice) {
            EdsUInt32 value = 0;
            // One unsigned read serves both Int32 and UInt32; the qint32 cast below turns
            // 0xFFFFFFFF into -1.
            result = EdsGetPropertyData(camera(), m_propertyID, 0, sizeof value, &value);
            if (result == EDS_ERR_OK)
                record = {{QStringLiteral("property"), m_propertyID},
                          {QStringLiteral("propertyType"), QStringLiteral("number")},
                          {QStringLiteral("value"), qint32(value)}};
        } else if (dataType == kEdsDataType_String) {
            char text[256] = {};
            result = EdsGetPropertyData(camera(), m_propertyID, 0, sizeof text, text);
            // The last byte is forced to zero so that text filling all 256 bytes still ends.
            text[sizeof text - 1] = '\0';
            if (result == EDS_ERR_OK)
                record = {{QStringLiteral("property"), m_propertyID},
                          {QStringLiteral("propertyType"), QStringLiteral("string")},
                          {QStringLiteral("value"), QString::fromLatin1(text)}};
        }
    }
    if (isNotSupported(result))
        return EDS_ERR_OK;
    if (!record.isEmpty())
        notifySession([record](CameraModel *model) { model->propertyChanged(record); });
    return result;
}
