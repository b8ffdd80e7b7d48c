#include "ExifCodeToStringTransformer.h"

#include "KorvelleAssert.h"

#include <QCoreApplication>
#include <utility>

ExifCodeToStringTransformer::ExifCodeToStringTransformer(QString keyPrefix)
    : m_keyPrefix(std::move(keyPrefix))
{
}

QString ExifCodeToStringTransformer::keyForCode(const QString &prefix, qint64 code)
{
    // "%.4X" of a 32-bit integer: a negative code shows its 32-bit pattern.
    return prefix + QStringLiteral("%1").arg(quint32(qint32(code)), 4, 16, QLatin1Char('0')).toUpper();
}

QVariant ExifCodeToStringTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    KORVELLE_PARAMETER_ASSERT(isIntegralNumber(value), QVariant());
    const QString key = keyForCode(m_keyPrefix, value.toLongLong());
    const QByteArray utf8 = key.toUtf8();
    // Without an entry the translation system gives the key back.
    return QCoreApplication::translate("Korvelle", utf8.constData());
}
