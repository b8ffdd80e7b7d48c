#pragma once

#include "Notification.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Process-wide notification centre. Observers subscribe by name, for any sender
// (sender == nullptr) or for one sender, and are called on the posting thread.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification &)>;
    using Token = quint64;

    static NotificationCenter &defaultCenter();

    // Subscribes; the returned token removes the subscription. When `context` is given the
    // subscription also ends when that object is destroyed.
    Token addObserver(const QString &name, const void *sender, Observer observer, QObject *context = nullptr);
    void removeObserver(Token token);
    // Removes every subscription made with this context object.
    void removeObserversWithContext(const QObject *context);

    void post(const QString &name, const void *sender = nullptr, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

    // Posts on the main thread; when `wait` is true the caller waits for the observers
    // (unless shutdown has begun). From the main thread itself a waiting post is direct.
    void postOnMainThread(const Notification &notification, bool wait);

private:
    struct Entry
    {
        Token token;
        QString name;
        const void *sender;
        const QObject *context;
        bool hasContext;
        QPointer<QObject> guard;
        std::shared_ptr<Observer> observer;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};
