// The properties of GPhoto2Camera: reads and writes through libgphoto2's configuration widgets,
// and the events of what changed.
#include "GPhoto2Camera.h"

#include "GPhoto2FocusInfo.h"
#include "GPhoto2PropertyMap.h"
#include "GPhoto2Result.h"

#include <QSet>
#include <gphoto2/gphoto2.h>

#include <cstring>

namespace {

// The capture targets libgphoto2 offers for EOS bodies.
const char *const InternalRam = "Internal RAM";
// InternalRam and MemoryCard are the only two "capturetarget" texts writeSaveTo sends:
// kEdsSaveTo_Host picks InternalRam, while kEdsSaveTo_Camera and kEdsSaveTo_Both pick MemoryCard.
const char *const MemoryCard = "Memory card";

// Turns any widget's current value into text, so that one text-to-code lookup serves every widget
// kind. A range value is rounded (4.6 becomes "5"), a toggle gives its integer, and any other type
// is read as a string. The result is empty when the type can't be read or the string is null.
QString widgetText(CameraWidget *widget)
{
    CameraWidgetType type = GP_WIDGET_TEXT;
    if (gp_widget_get_type(widget, &type) < GP_OK)
        return {};
    switch (type) {
    case GP_WIDGET_RANGE: {
        float value = 0;
        gp_widget_get_value(widget, &value);
        return QString::number(qRound(value));
    }
    case GP_WIDGET_TOGGLE: {
        int value = 0;
        gp_widget_get_value(widget, &value);
        return QString::number(value);
    }
    default: {
        const char *value = nullptr;
        gp_widget_get_value(widget, &value);
        return QString::fromUtf8(value ? value : "");
    }
    }
}

// Returns the choice texts in the camera's order. A choice that can't be fetched, or comes back
// null, is skipped. A negative count runs no iterations and gives an empty list.
QStringList widgetChoices(CameraWidget *widget)
{
    QStringList choices;
    const int count = gp_widget_count_choices(widget);
    for (int i = 0; i < count; ++i) {
        const char *choice = nullptr;
        if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice)
            choices << QString::fromUtf8(choice);
    }
    return choices;
}

// A choice that has no code is said once per camera run, then left out.
void reportUnmapped(EdsPropertyID id, const QStringList &texts)
{
    // The set is static and shared by every camera and thread, so it is locked. The key joins the
    // property id in hex with the text: id 0x102 with "1/8000" gives "102:1/8000". The same text
    // under another property is therefore reported on its own.
    static std::mutex mutex;
    static QSet<QString> reported;
    std::lock_guard lock(mutex);
    for (const QString &text : texts) {
        const QString key = QString::number(id, 16) + QLatin1Char(':') + text;
        if (!reported.contains(key)) {
            reported.insert(key);
            qWarning("libgphoto2 camera: property 0x%x offers \"%s\", which has no camera code; left out", id,
                     qPrintable(text));
        }
    }
}

// These properties are answered without a camera widget. The product name comes from deviceInfo,
// and the other three come from m_saveTo, m_zoom and m_zoomPosition. propertySize and propertyDesc
// accept them without consulting GPhoto2PropertyMap.
bool isLocal(EdsPropertyID id)
{
    return id == kEdsPropID_ProductName || id == kEdsPropID_SaveTo || id == kEdsPropID_Evf_Zoom
           || id == kEdsPropID_Evf_ZoomPosition;
}

} // namespace

// The out pointer is cleared first. Any failure other than an unknown setting goes through
// checked(), which may mark the camera gone.
EdsError GPhoto2Camera::readWidget(const char *name, CameraWidget **widget) const
{
    *widget = nullptr;
    const int result = gp_camera_get_single_config(m_camera, name, widget, m_context);
    // An unknown setting is refused; one libgphoto2 could not read comes as success without a widget.
    if (result == GP_ERROR_BAD_PARAMETERS || (result >= GP_OK && !*widget))
        return EDS_ERR_NOT_SUPPORTED;
    return checked(result);
}

// With no mapping or no widget, only the error is set: value 0, no choices, not writable.
// Otherwise the choices become codes, dropping those the map can't translate, and the current text
// becomes the value. A current text without a code keeps value 0 but still returns writable and
// allowed, with EDS_ERR_PROPERTIES_UNAVAILABLE. writeProperty and propertyDesc accept that error;
// propertyData refuses it.
GPhoto2Camera::Reading GPhoto2Camera::readProperty(EdsPropertyID id) const
{
    Reading reading;
    const GPhoto2PropertyMap::Mapping *mapping = GPhoto2PropertyMap::find(id);
    if (!mapping) {
        reading.error = EDS_ERR_NOT_SUPPORTED;
        return reading;
    }
    CameraWidget *widget = nullptr;
    if ((reading.error = readWidget(mapping->widget, &widget)))
        return reading;
    int readOnly = 0;
    gp_widget_get_readonly(widget, &readOnly);
    reading.writable = !readOnly && id != kEdsPropID_AEMode; // the mode dial is turned by hand
    QStringList unmapped;
    const QStringList choices = widgetChoices(widget);
    reading.allowed = GPhoto2PropertyMap::codesForChoices(*mapping, choices, &unmapped);
    const QString text = widgetText(widget);
    if (const auto code = GPhoto2PropertyMap::codeForText(*mapping, text, reading.allowed))
        reading.value = *code;
    else {
        unmapped << text;
        reading.error = EDS_ERR_PROPERTIES_UNAVAILABLE;
    }
    if (!unmapped.isEmpty())
        reportUnmapped(id, unmapped);
    // Freed once the text and choices have been copied into QStrings.
    gp_widget_free(widget);
    return reading;
}

// A lost connection is passed through unchanged. Any other refusal, such as a body without the
// setting, gives EDS_ERR_MISSING_SUBCOMPONENT with `info` zeroed, as parse does when the text
// holds no points.
EdsError GPhoto2Camera::readFocusInfo(EdsFocusInfo *info) const
{
    // Only bodies that report their focus points have the setting, and only once they focused.
    CameraWidget *widget = nullptr;
    if (const EdsError error = readWidget("focusinfo", &widget)) {
        if (error == EDS_ERR_COMM_DISCONNECTED)
            return error;
        std::memset(info, 0, sizeof *info);
        return EDS_ERR_MISSING_SUBCOMPONENT;
    }
    const QString text = widgetText(widget);
    gp_widget_free(widget);
    return GPhoto2FocusInfo::parse(text, info) ? EDS_ERR_OK : EDS_ERR_MISSING_SUBCOMPONENT;
}

// Reads the setting fresh, lets `setValue` change that copy, then sends only this one setting
// back. When setValue fails, the send is skipped but its result still goes through checked(). The
// widget is freed on both paths.
EdsError GPhoto2Camera::writeWidget(const char *name, const std::function<int(CameraWidget *)> &setValue)
{
    CameraWidget *widget = nullptr;
    if (const EdsError error = readWidget(name, &widget))
        return error;
    int result = setValue(widget);
    if (result >= GP_OK)
        result = gp_camera_set_single_config(m_camera, name, widget, m_context);
    gp_widget_free(widget);
    return checked(result);
}

EdsError GPhoto2Camera::writeText(const char *name, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return writeWidget(name, [&](CameraWidget *widget) { return gp_widget_set_value(widget, utf8.constData()); });
}

EdsError GPhoto2Camera::writeToggle(const char *name, int value)
{
    return writeWidget(name, [&](CameraWidget *widget) { return gp_widget_set_value(widget, &value); });
}

// Only the three save targets are accepted. m_saveTo changes only after the camera took the new
// target, so after a failed write fileAdded keeps using the old one.
EdsError GPhoto2Camera::writeSaveTo(EdsInt32 value)
{
    if (value != kEdsSaveTo_Camera && value != kEdsSaveTo_Host && value != kEdsSaveTo_Both)
        return EDS_ERR_DEVICE_INVALID_PARAMETER;
    // Pictures for the computer only wait in the camera's memory; the others go to the card,
    // from where the computer copies them when it wants them too.
    const EdsError error = writeText("capturetarget", QLatin1String(value == kEdsSaveTo_Host ? InternalRam : MemoryCard));
    if (!error)
        m_saveTo = value;
    return error;
}

// The current reading must be writable and, when the camera lists choices, must include `value`. A
// current value that has no code does not block the write. The widget is then read again for its
// raw choice texts, which textForCode matches the code against before the text is written.
EdsError GPhoto2Camera::writeProperty(EdsPropertyID id, EdsInt32 value)
{
    const GPhoto2PropertyMap::Mapping *mapping = GPhoto2PropertyMap::find(id);
    if (!mapping)
        return EDS_ERR_NOT_SUPPORTED;
    const Reading reading = readProperty(id);
    if (reading.error && reading.error != EDS_ERR_PROPERTIES_UNAVAILABLE)
        return reading.error;
    if (!reading.writable)
        return EDS_ERR_NOT_SUPPORTED;
    if (!reading.allowed.isEmpty() && !reading.allowed.contains(value))
        return EDS_ERR_DEVICE_INVALID_PARAMETER;
    CameraWidget *widget = nullptr;
    if (const EdsError error = readWidget(mapping->widget, &widget))
        return error;
    const QStringList choices = widgetChoices(widget);
    gp_widget_free(widget);
    const auto text = GPhoto2PropertyMap::textForCode(*mapping, value, choices);
    if (!text)
        return EDS_ERR_DEVICE_INVALID_PARAMETER;
    return writeText(mapping->widget, *text);
}

// Each mapped property is read in turn, and a camera found gone stops the walk at once. A property
// seen for the first time is only recorded, so the first call sets the baseline without events.
// After that, a changed value posts PropertyChanged and a changed choice list posts
// PropertyDescChanged; both can fire. Failed readings are stored too, with value 0 and no choices.
void GPhoto2Camera::refreshProperties(bool postEvents)
{
    for (const auto &mapping : GPhoto2PropertyMap::all()) {
        const Reading reading = readProperty(mapping.id);
        if (m_gone)
            return;
        const auto last = m_lastReadings.constFind(mapping.id);
        const bool known = last != m_lastReadings.constEnd();
        if (postEvents && known && last->value != reading.value)
            postPropertyEvent(kEdsPropertyEvent_PropertyChanged, mapping.id);
        if (postEvents && known && last->allowed != reading.allowed)
            postPropertyEvent(kEdsPropertyEvent_PropertyDescChanged, mapping.id);
        m_lastReadings.insert(mapping.id, reading);
    }
}

// Answers from the session and the id alone, except for FocusInfo, which reads the camera on the
// worker. So a body without focus points already reports EDS_ERR_MISSING_SUBCOMPONENT here. The
// product name's size counts its terminating zero: a 14-character description gives 15.
EdsError GPhoto2Camera::propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const
{
    if (const EdsError error = sessionError())
        return error;
    if (id == kEdsPropID_ProductName) {
        EdsDeviceInfo info;
        if (const EdsError error = deviceInfo(&info))
            return error;
        *type = kEdsDataType_String;
        *size = EdsUInt32(std::strlen(info.szDeviceDescription) + 1);
        return EDS_ERR_OK;
    }
    if (id == kEdsPropID_Evf_ZoomPosition) {
        *type = kEdsDataType_Point;
        *size = sizeof(EdsPoint);
        return EDS_ERR_OK;
    }
    if (id == kEdsPropID_FocusInfo) {
        EdsFocusInfo info;
        if (const EdsError error = onWorker([&] { return readFocusInfo(&info); }))
            return error;
        *type = kEdsDataType_FocusInfo;
        *size = sizeof(EdsFocusInfo);
        return EDS_ERR_OK;
    }
    if (!isLocal(id) && !GPhoto2PropertyMap::find(id))
        return EDS_ERR_NOT_SUPPORTED;
    *type = kEdsDataType_UInt32;
    *size = sizeof(EdsUInt32);
    return EDS_ERR_OK;
}

EdsError GPhoto2Camera::propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const
{
    if (const EdsError error = sessionError())
        return error;
    if (id == kEdsPropID_ProductName) {
        EdsDeviceInfo info;
        if (const EdsError error = deviceInfo(&info))
            return error;
        // A zero size leaves no room even for the terminating zero. Otherwise the name is cut to
        // size - 1 bytes: size 8 with a 20-byte description copies its first 7 bytes, then a zero.
        if (size == 0)
            return EDS_ERR_INVALID_LENGTH;
        const QByteArray name = QByteArray(info.szDeviceDescription).left(int(size) - 1);
        std::memcpy(data, name.constData(), size_t(name.size()));
        static_cast<char *>(data)[name.size()] = '\0';
        return EDS_ERR_OK;
    }
    if (id == kEdsPropID_FocusInfo) {
        if (size < sizeof(EdsFocusInfo))
            return EDS_ERR_INVALID_LENGTH;
        EdsFocusInfo info;
        const EdsError error = onWorker([&] { return readFocusInfo(&info); });
        if (!error)
            std::memcpy(data, &info, sizeof info);
        return error;
    }
    // Needs point size for the zoom position and 4 bytes for the rest. The local values are also
    // read on the worker, because only the worker writes those fields.
    if (size < (id == kEdsPropID_Evf_ZoomPosition ? sizeof(EdsPoint) : sizeof(EdsInt32)))
        return EDS_ERR_INVALID_LENGTH;
    return onWorker([&]() -> EdsError {
        EdsInt32 value = 0;
        switch (id) {
        case kEdsPropID_Evf_ZoomPosition: std::memcpy(data, &m_zoomPosition, sizeof m_zoomPosition); return EDS_ERR_OK;
        case kEdsPropID_SaveTo: value = m_saveTo; break;
        case kEdsPropID_Evf_Zoom: value = EdsInt32(m_zoom); break;
        default: {
            const Reading reading = readProperty(id);
            if (reading.error)
                return reading.error;
            value = reading.value;
        }
        }
        std::memcpy(data, &value, sizeof value);
        return EDS_ERR_OK;
    });
}

// The caller's bytes are copied out before the job runs. On success, PropertyChanged is posted for
// `id` at once. refreshProperties then compares every mapped property with its last reading, so
// side effects on other settings are reported too, and `id` may be posted again.
EdsError GPhoto2Camera::setPropertyData(EdsPropertyID id, EdsUInt32 size, const void *data)
{
    if (const EdsError error = sessionError())
        return error;
    if (id == kEdsPropID_ProductName)
        return EDS_ERR_NOT_SUPPORTED;
    if (size < (id == kEdsPropID_Evf_ZoomPosition ? sizeof(EdsPoint) : sizeof(EdsInt32)))
        return EDS_ERR_INVALID_LENGTH;
    EdsPoint point{};
    EdsInt32 value = 0;
    std::memcpy(id == kEdsPropID_Evf_ZoomPosition ? static_cast<void *>(&point) : &value, data,
                id == kEdsPropID_Evf_ZoomPosition ? sizeof point : sizeof value);
    return onWorker([&]() -> EdsError {
        EdsError error = EDS_ERR_OK;
        switch (id) {
        case kEdsPropID_SaveTo: error = writeSaveTo(value); break;
        case kEdsPropID_Evf_Zoom:
            // Only fit, x5 and x10 are accepted. The value's number is written as text to the
            // "eoszoom" setting, and m_zoom follows only when the camera took it.
            if (value != kEdsEvfZoom_Fit && value != kEdsEvfZoom_x5 && value != kEdsEvfZoom_x10)
                return EDS_ERR_DEVICE_INVALID_PARAMETER;
            error = writeText("eoszoom", QString::number(value));
            if (!error)
                m_zoom = EdsUInt32(value);
            break;
        case kEdsPropID_Evf_ZoomPosition:
            // The position goes out as "x,y": point (300, 200) becomes "300,200".
            error = writeText("eoszoomposition", QStringLiteral("%1,%2").arg(point.x).arg(point.y));
            if (!error)
                m_zoomPosition = point;
            break;
        default: error = writeProperty(id, value); break;
        }
        if (error)
            return error;
        postPropertyEvent(kEdsPropertyEvent_PropertyChanged, id);
        refreshProperties(true);
        return EDS_ERR_OK;
    });
}

// A local property gets only its access, with no choice list. For the rest, form is 1 when the
// camera lists choices, and at most 128 codes are copied into propDesc. A current value without a
// code still yields a description.
EdsError GPhoto2Camera::propertyDesc(EdsPropertyID id, EdsPropertyDesc *desc) const
{
    if (const EdsError error = sessionError())
        return error;
    std::memset(desc, 0, sizeof *desc);
    if (isLocal(id)) {
        desc->access = id == kEdsPropID_ProductName ? kEdsAccess_Read : kEdsAccess_ReadWrite;
        return EDS_ERR_OK;
    }
    return onWorker([&]() -> EdsError {
        const Reading reading = readProperty(id);
        if (reading.error && reading.error != EDS_ERR_PROPERTIES_UNAVAILABLE)
            return reading.error;
        desc->form = reading.allowed.isEmpty() ? 0 : 1;
        desc->access = reading.writable ? kEdsAccess_ReadWrite : kEdsAccess_Read;
        desc->numElements = EdsInt32(qMin<qsizetype>(reading.allowed.size(), 128));
        for (int i = 0; i < desc->numElements; ++i)
            desc->propDesc[i] = reading.allowed.at(i);
        return EDS_ERR_OK;
    });
}
