<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Korvelle</name>
    <message>
        <source>Picture too large reason</source>
        <translation>it declares %1 × %2 pixels, more than this computer decodes even at a reduced scale (%3 megapixels at most)</translation>
    </message>
    <message>
        <source>Progressive picture too large reason</source>
        <translation>it declares %1 × %2 pixels in progressive form, which needs up to %3 MB to decode at any scale, more than the %4 MB this computer allows</translation>
    </message>
    <message>
        <source>Undecodable file name error</source>
        <translation>“%1” cannot be used: its name is not valid UTF-8 text, so Korvelle cannot be sure to reach this file and no other. Rename it in the file manager (%2).</translation>
    </message>
    <message>
        <source>EDS_ERR_UNIMPLEMENTED</source>
        <translation>The camera does not implement this function.</translation>
    </message>
    <message>
        <source>EDS_ERR_INTERNAL_ERROR</source>
        <translation>An internal error occurred in the camera library.</translation>
    </message>
    <message>
        <source>EDS_ERR_OPERATION_CANCELLED</source>
        <translation>The operation was cancelled.</translation>
    </message>
    <message>
        <source>EDS_ERR_NOT_SUPPORTED</source>
        <translation>The camera does not support this operation.</translation>
    </message>
    <message>
        <source>EDS_ERR_INVALID_HANDLE</source>
        <translation>The camera connection is no longer valid.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_NOT_FOUND</source>
        <translation>The camera was not found. Check that it is switched on and connected.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_BUSY</source>
        <translation>The camera is busy. Try again in a moment.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_INVALID</source>
        <translation>The camera reported an invalid state.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_EMERGENCY</source>
        <translation>The camera stopped in an emergency state. Switch it off and on again.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_MEMORY_FULL</source>
        <translation>The camera's memory is full.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_INTERNAL_ERROR</source>
        <translation>The camera reported an internal error.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_INVALID_PARAMETER</source>
        <translation>The camera refused the value.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_NO_DISK</source>
        <translation>There is no memory card in the camera.</translation>
    </message>
    <message>
        <source>EDS_ERR_DEVICE_DISK_ERROR</source>
        <translation>The camera's memory card reported an error.</translation>
    </message>
    <message>
        <source>EDS_ERR_COMM_PORT_IS_IN_USE</source>
        <translation>The camera's connection is in use by another program.</translation>
    </message>
    <message>
        <source>EDS_ERR_COMM_DISCONNECTED</source>
        <translation>The camera was disconnected.</translation>
    </message>
    <message>
        <source>EDS_ERR_COMM_DEVICE_INCOMPATIBLE</source>
        <translation>This camera is not compatible.</translation>
    </message>
    <message>
        <source>EDS_ERR_COMM_BUFFER_FULL</source>
        <translation>The camera's communication buffer is full.</translation>
    </message>
    <message>
        <source>EDS_ERR_COMM_USB_BUS_ERR</source>
        <translation>A USB error occurred while talking to the camera.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_AF_NG</source>
        <translation>The camera could not focus. The picture was not taken.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_MIRROR_UP_NG</source>
        <translation>The picture cannot be taken while the mirror is locked up.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_SENSOR_CLEANIN</source>
        <translation>The picture cannot be taken while the sensor is being cleaned.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_SILENCE_NG</source>
        <translation>The picture cannot be taken in silent mode.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_NO_CARD_NG</source>
        <translation>There is no memory card in the camera. The picture was not taken.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_CARD_NG</source>
        <translation>The camera's memory card has an error. The picture was not taken.</translation>
    </message>
    <message>
        <source>EDS_ERR_TAKE_PICTURE_CARD_PROTECT_N</source>
        <translation>The camera's memory card is write-protected. The picture was not taken.</translation>
    </message>
    <message>
        <source>Canon SDK default error message</source>
        <translation>The camera reported error %1.</translation>
    </message>
    <message>
        <source>Korvelle unable to initialize movie recording</source>
        <translation>Korvelle could not start recording the movie.</translation>
    </message>
    <message>
        <source>Korvelle default error message</source>
        <translation>Korvelle error %1.</translation>
    </message>
    <message>
        <source>LocalizedAppName</source>
        <translation>Korvelle</translation>
    </message>
    <message>
        <source>NonLocalizedAppName</source>
        <translation>Korvelle</translation>
    </message>
</context>
</TS>
