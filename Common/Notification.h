#pragma once

#include <QString>
#include <QVariantMap>

// A named notice with its sender and an optional map of values.
struct Notification
{
    QString name;
    const void *sender = nullptr;
    QVariantMap userInfo;
};
