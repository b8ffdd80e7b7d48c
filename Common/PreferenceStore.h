#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSettings;

// The per-user preference store: an INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/Korvelle/Korvelle.conf) with registered defaults that stay in memory.
//
// Values keep their kinds: a key with a registered default always reads as the default's kind;
// a stored value that cannot be read as that kind reads as the default and is logged. Dates are
// stored as UTC ISO-8601 text, lists of integers as "1,2,3", colours as ColorArchiver bytes.
// A settings file that cannot be parsed is moved aside (".corrupt" suffix, nothing is lost) and
// the store starts empty; one that cannot be read leaves every key at its default.
//
// Reads are safe from any thread; observers are called on the thread that changes the value.
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    using Observer = std::function<void(const QVariant &)>;
    using Converter = std::function<QVariant(const QVariant &)>;

    static PreferenceStore &standard();
    static QString standardFilePath();

    explicit PreferenceStore(const QString &filePath, QObject *parent = nullptr);
    ~PreferenceStore() override;

    QString filePath() const { return m_filePath; }

    void registerDefaults(const QVariantMap &defaults);   // kept in memory, never written
    QVariant defaultValue(const QString &key) const;
    bool hasStoredValue(const QString &key) const;

    QVariant value(const QString &key) const;             // stored value, else registered default, else invalid
    bool boolValue(const QString &key) const;             // false when absent
    qint64 integerValue(const QString &key) const;        // 0 when absent
    double doubleValue(const QString &key) const;
    QString stringValue(const QString &key) const;
    QDateTime dateValue(const QString &key) const;
    QByteArray dataValue(const QString &key) const;
    QList<int> integerListValue(const QString &key) const;
    QColor colorValue(const QString &key) const;

    // Stores `value` (an invalid QVariant removes the key) and notifies observers of that key
    // when the stored value changed.
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);                  // reads the default again; notifies

    // `observer` is called on every change of `key` (on the changing thread), and at once when
    // `initial`; the observation ends when `context` is destroyed (never, without a context).
    void observe(const QString &key, QObject *context, Observer observer, bool initial = false);

    // Two-way tie: the key's value is set on the object's property now and on every change; the
    // property's NOTIFY signal writes the new property value back to the key. The optional
    // converters turn the stored value into the property's value and back (for example a
    // template's archive bytes into its token list).
    void bind(const QString &key, QObject *object, const char *propertyName, Converter toProperty = {},
              Converter fromProperty = {});

    // Writes pending changes to disk now (also done after every change).
    void sync();

signals:
    void changed(const QString &key);

private:
    struct ObserverEntry
    {
        quint64 id;
        QString key;
        const QObject *context;
        bool hasContext;
        QPointer<QObject> guard;
        std::shared_ptr<Observer> observer;
    };

    void openSettings();
    QVariant storedValue(const QString &key) const;
    QVariant readAs(const QString &key, QMetaType kind, const QVariant &fallback) const;
    void warnOnce(const QString &key, const QString &message) const;
    void notify(const QString &key);
    void removeObserversWithContext(const QObject *context);

    QString m_filePath;
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    bool m_readable = true;
    QVariantMap m_defaults;
    mutable QSet<QString> m_warnedKeys;
    std::vector<ObserverEntry> m_observers;
    quint64 m_nextObserverId = 1;
};
