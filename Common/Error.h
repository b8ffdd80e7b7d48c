#pragma once

#include <QMetaType>
#include <QString>

// An error value: domain, signed code and user-visible description.
class Error
{
public:
    Error() = default;
    Error(QString domain, qint64 code, QString description);

    static Error errorWithCanonSDKError(quint32 sdkCode);
    static Error errorWithKorvelleError(qint32 code);
    // On Linux the operating system's status is an errno value with its system message.
    static Error errorWithOSStatus(qint32 status);

    static QString canonSDKErrorDescription(quint32 sdkCode);
    static QString korvelleErrorDescription(qint32 code);

    QString domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    QString localizedDescription() const { return m_description; }
    bool isNull() const { return m_domain.isEmpty(); }
    bool isCanonSDKError() const;

    bool operator==(const Error &other) const = default;

private:
    QString m_domain;
    qint64 m_code = 0;
    QString m_description;
};

extern const QString CanonSDKErrorDomainName;
extern const QString KorvelleErrorDomainName;
extern const QString OSStatusErrorDomainName;

Q_DECLARE_METATYPE(Error)
