/*
 * Keeps a list of subscriptions under one mutex and calls the matching observers on the posting
 * thread. Each subscription gets a token from a counter starting at 1. A post copies the matching
 * observers out under the lock, then calls each one without the lock after checking that its token
 * is still registered. Because of this, observers may subscribe, unsubscribe or post again from
 * inside a call. Subscriptions made with a context end when that object is destroyed.
 */
#include "NotificationCenter.h"

#include "MainThread.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const void *sender,
                                                          Observer observer, QObject *context)
{
    std::lock_guard lock(m_mutex);
    const Token token = m_nextToken++;
    // The QPointer lets a post skip an entry whose context is already gone, even before the
    // destroyed signal has removed it. The observer is shared, so a call already under way keeps
    // its function alive if the entry is erased during it.
    m_entries.push_back({token, name, sender, context, context != nullptr, QPointer<QObject>(context),
                         std::make_shared<Observer>(std::move(observer))});
    if (context) {
        QObject::connect(context, &QObject::destroyed, context, [this, context] {
            removeObserversWithContext(context);
        }, Qt::DirectConnection);
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::removeObserversWithContext(const QObject *context)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [context](const Entry &e) { return e.hasContext && e.context == context; });
}

void NotificationCenter::post(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    post(Notification{name, sender, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry &e : m_entries) {
            if (e.name != notification.name)
                continue;
            if (e.sender && e.sender != notification.sender)
                continue;
            if (e.hasContext && e.guard.isNull())
                continue;
            matching.emplace_back(e.token, e.observer);
        }
    }
    for (const auto &[token, observer] : matching) {
        // An observer removed by an earlier one in this round is not called.
        {
            std::lock_guard lock(m_mutex);
            const bool stillThere = std::any_of(m_entries.begin(), m_entries.end(),
                                                [token = token](const Entry &e) { return e.token == token; });
            if (!stillThere)
                continue;
        }
        (*observer)(notification);
    }
}

void NotificationCenter::postOnMainThread(const Notification &notification, bool wait)
{
    // The notification is copied into the queued work. A waiting post goes through
    // MainThread::sync, which drops the work once shutdown has begun.
    if (wait)
        MainThread::sync([this, notification] { post(notification); });
    else
        MainThread::async([this, notification] { post(notification); });
}
