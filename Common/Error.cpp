/*
 * Builds Error values in three domains, each carrying its domain text, a code and a description
 * fixed when the value is made. Canon SDK codes go through sdkErrorKey to a translatable key of
 * their own, or else to a default text that shows the code in hex. Korvelle codes have one text of
 * their own, for code 1. OS statuses take the C library's strerror text. isCanonSDKError compares
 * domain text only, so any Error made with that domain counts.
 */
#include "Error.h"

#include "Localization.h"

#include <QHash>
#include <cstring>

// These strings tell the kinds apart: isNull treats an empty domain as no error, and
// isCanonSDKError compares against this exact text.
const QString CanonSDKErrorDomainName = QStringLiteral("org.korvelle.CanonSDKErrorDomain");
const QString KorvelleErrorDomainName = QStringLiteral("org.korvelle.CommonErrorDomain");
const QString OSStatusErrorDomainName = QStringLiteral("org.korvelle.OSStatusErrorDomain");

namespace {
// SDK codes with a text of their own; every other code gets the default text.
const char *sdkErrorKey(quint32 code)
{
    // QT_TRANSLATE_NOOP only marks the key for Qt's translation tools and yields the key itself;
    // canonSDKErrorDescription does the lookup.
    switch (code) {
    case 0x01: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_UNIMPLEMENTED");
    case 0x02: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_INTERNAL_ERROR");
    case 0x05: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_OPERATION_CANCELLED");
    case 0x07: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_NOT_SUPPORTED");
    case 0x61: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_INVALID_HANDLE");
    case 0x80: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_NOT_FOUND");
    case 0x81: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_BUSY");
    case 0x82: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_INVALID");
    case 0x83: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_EMERGENCY");
    case 0x84: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_MEMORY_FULL");
    case 0x85: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_INTERNAL_ERROR");
    case 0x86: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_INVALID_PARAMETER");
    case 0x87: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_NO_DISK");
    case 0x88: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_DEVICE_DISK_ERROR");
    case 0xC0: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_COMM_PORT_IS_IN_USE");
    case 0xC1: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_COMM_DISCONNECTED");
    case 0xC2: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_COMM_DEVICE_INCOMPATIBLE");
    case 0xC3: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_COMM_BUFFER_FULL");
    case 0xC4: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_COMM_USB_BUS_ERR");
    case 0x8D01: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_AF_NG");
    case 0x8D03: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_MIRROR_UP_NG");
    case 0x8D04: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_SENSOR_CLEANIN");
    case 0x8D05: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_SILENCE_NG");
    case 0x8D06: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_NO_CARD_NG");
    case 0x8D07: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_CARD_NG");
    case 0x8D08: return QT_TRANSLATE_NOOP("Korvelle", "EDS_ERR_TAKE_PICTURE_CARD_PROTECT_N");
    // nullptr makes canonSDKErrorDescription fall back to the default text.
    default: return nullptr;
    }
}
} // namespace

Error::Error(QString domain, qint64 code, QString description)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(description))
{
}

Error Error::errorWithCanonSDKError(quint32 sdkCode)
{
    // Widening the unsigned code to qint64 keeps codes above the signed 32-bit range positive.
    return Error(CanonSDKErrorDomainName, qint64(sdkCode), canonSDKErrorDescription(sdkCode));
}

Error Error::errorWithKorvelleError(qint32 code)
{
    return Error(KorvelleErrorDomainName, code, korvelleErrorDescription(code));
}

Error Error::errorWithOSStatus(qint32 status)
{
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return Error(OSStatusErrorDomainName, status, QString::fromLocal8Bit(std::strerror(status)));
}

QString Error::canonSDKErrorDescription(quint32 sdkCode)
{
    if (const char *key = sdkErrorKey(sdkCode))
        return LocalizedString(key);
    // Example: 0x8D02 has no key, so the default text receives "0x8d02" (lowercase hex, no
    // padding).
    return LocalizedString("Canon SDK default error message").arg(QStringLiteral("0x%1").arg(sdkCode, 0, 16));
}

QString Error::korvelleErrorDescription(qint32 code)
{
    // Only code 1 has its own text; every other code, 0 and negatives included, appears as a
    // decimal number in the default message.
    if (code == 1)
        return LocalizedString("Korvelle unable to initialize movie recording");
    return LocalizedString("Korvelle default error message").arg(code);
}

bool Error::isCanonSDKError() const
{
    return m_domain == CanonSDKErrorDomainName;
}
