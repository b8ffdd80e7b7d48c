/*
 * Keeps preferences in an INI-format QSettings file, with registered defaults held only in memory
 * and observers called after each change. Reads take the stored value and the default, then
 * PreferenceValueCoder decodes the stored form as the default's kind. Writes encode first, skip
 * unchanged values, sync to disk and then notify. m_mutex guards the settings, defaults, warned
 * keys and observer list, and is released before any observer runs, so observers may read and
 * write the store again; bind builds on observe through PreferenceBinding.
 */
#include "PreferenceStore.h"

#include "ColorArchiver.h"
#include "KorvelleAssert.h"
#include "PreferenceBinding.h"
#include "PreferenceValueCoder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

PreferenceStore &PreferenceStore::standard()
{
    // Created on first use and never deleted, so it stays usable for the life of the process.
    // Static initialization makes the creation happen once, even across threads.
    static PreferenceStore *store = new PreferenceStore(standardFilePath());
    return *store;
}

QString PreferenceStore::standardFilePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Korvelle/Korvelle.conf"));
}

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath)
{
    openSettings();
}

PreferenceStore::~PreferenceStore()
{
    // Flushes writes that QSettings may still hold in memory.
    sync();
}

namespace {
// The INI reader accepts almost anything; a settings file never holds NUL bytes, so one that
// does was damaged (a crash while writing, a disk error).
bool holdsBinaryBytes(const QString &path)
{
    QFile file(path);
    // Only the first MiB is checked, which bounds the cost for a large file.
    return file.open(QIODevice::ReadOnly) && file.read(1 << 20).contains('\0');
}
} // namespace

void PreferenceStore::openSettings()
{
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    if (m_settings->status() == QSettings::FormatError || holdsBinaryBytes(m_filePath)) {
        // Keep the user's bytes next to the file and start afresh, so new settings can be saved.
        const QString aside = m_filePath + QStringLiteral(".corrupt");
        m_settings.reset();
        // QFile::rename does not overwrite, so an older .corrupt copy is removed first. If the
        // rename still fails, the warning leaves out the sentence about the kept file.
        QFile::remove(aside);
        const bool moved = QFile::rename(m_filePath, aside);
        qWarning().noquote() << QStringLiteral("The preferences file %1 is damaged; every preference reads its default.%2")
                                    .arg(m_filePath, moved ? QStringLiteral(" The damaged file was kept as %1.").arg(aside)
                                                           : QString());
        // Reopened on the now-absent path, so the store starts empty.
        m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    }
    // For a file that exists but cannot be read, every stored read returns nothing until the first
    // write.
    if (m_settings->status() == QSettings::AccessError
        || (QFileInfo::exists(m_filePath) && !QFileInfo(m_filePath).isReadable())) {
        m_readable = false;
        qWarning().noquote() << QStringLiteral("The preferences file %1 cannot be read; every preference reads its default.")
                                    .arg(m_filePath);
    }
}

void PreferenceStore::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    // A key registered again takes the newer default.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_defaults.insert(it.key(), it.value());
}

QVariant PreferenceStore::defaultValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_defaults.value(key);
}

bool PreferenceStore::hasStoredValue(const QString &key) const
{
    return storedValue(key).isValid();
}

QVariant PreferenceStore::storedValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_readable)
        return {};
    // While m_readable is false, whatever QSettings reports is ignored, so an unreadable file
    // reads as all defaults.
    return m_settings->value(key);
}

// Each key is logged once until a new value is written or the key is removed, so a damaged value
// read in a loop is not reported every time.
void PreferenceStore::warnOnce(const QString &key, const QString &message) const
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_warnedKeys.contains(key))
            return;
        m_warnedKeys.insert(key);
    }
    qWarning().noquote() << message;
}

// The default decides the kind. With a bool default, stored text "yes" reads as true and "banana"
// reads as the default with one warning. A key without a default returns the stored form as
// QSettings gives it.
QVariant PreferenceStore::value(const QString &key) const
{
    const QVariant stored = storedValue(key);
    const QVariant fallback = defaultValue(key);
    if (!stored.isValid())
        return fallback;
    if (!fallback.isValid())
        return stored;
    if (auto decoded = PreferenceValueCoder::decoded(stored, fallback.metaType()))
        return *decoded;
    warnOnce(key, QStringLiteral("The stored preference \"%1\" (%2) is not a %3; it reads its default.")
                      .arg(key, stored.toString(), QString::fromLatin1(fallback.metaType().name())));
    return fallback;
}

QVariant PreferenceStore::readAs(const QString &key, QMetaType kind, const QVariant &fallback) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    // A number asked for as an integer is truncated, as a fractional bulb time read as whole seconds.
    if (kind.id() == QMetaType::LongLong && (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        && std::isfinite(v.toDouble()) && std::fabs(v.toDouble()) < 9.0e15)
        return qint64(std::trunc(v.toDouble()));
    // Every other pairing goes through the coder, which rejects a fractional value as an integer;
    // the truncation above runs first so that 2.75 reads as 2. It is limited to finite magnitudes
    // below 9.0e15, where a double still holds every whole number exactly.
    if (auto decoded = PreferenceValueCoder::decoded(v, kind))
        return *decoded;
    warnOnce(key, QStringLiteral("The preference \"%1\" (%2) is not a %3; it reads its default.")
                      .arg(key, v.toString(), QString::fromLatin1(kind.name())));
    return fallback;
}

bool PreferenceStore::boolValue(const QString &key) const
{
    // Absent keys, and values that do not decode, read as the fallback passed by each typed
    // getter: false, 0, 0.0, an empty string, an invalid date, empty bytes or an empty list.
    return readAs(key, QMetaType::fromType<bool>(), false).toBool();
}

qint64 PreferenceStore::integerValue(const QString &key) const
{
    return readAs(key, QMetaType::fromType<qint64>(), qint64(0)).toLongLong();
}

double PreferenceStore::doubleValue(const QString &key) const
{
    return readAs(key, QMetaType::fromType<double>(), 0.0).toDouble();
}

QString PreferenceStore::stringValue(const QString &key) const
{
    return readAs(key, QMetaType::fromType<QString>(), QString()).toString();
}

QDateTime PreferenceStore::dateValue(const QString &key) const
{
    return readAs(key, QMetaType::fromType<QDateTime>(), QDateTime()).toDateTime();
}

QByteArray PreferenceStore::dataValue(const QString &key) const
{
    return readAs(key, QMetaType::fromType<QByteArray>(), QByteArray()).toByteArray();
}

QList<int> PreferenceStore::integerListValue(const QString &key) const
{
    return readAs(key, QMetaType::fromType<QList<int>>(), QVariant::fromValue(QList<int>())).value<QList<int>>();
}

QColor PreferenceStore::colorValue(const QString &key) const
{
    // An invalid fallback lets a failed read be told apart from a real colour.
    const QVariant v = readAs(key, QMetaType::fromType<QColor>(), QVariant());
    if (v.isValid())
        return v.value<QColor>();
    // A damaged stored colour reads as the default colour.
    const QVariant fallback = defaultValue(key);
    // Only a key that has both a stored value and a registered default gets the decoded default
    // colour here; otherwise the result is an invalid QColor.
    if (hasStoredValue(key) && fallback.isValid()) {
        if (auto decoded = PreferenceValueCoder::decoded(fallback, QMetaType::fromType<QColor>()))
            return decoded->value<QColor>();
    }
    return {};
}

void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    // An invalid QVariant is treated as a request to delete the key.
    if (!value.isValid()) {
        removeValue(key);
        return;
    }
    const QVariant encoded = PreferenceValueCoder::encodedForStorage(value);
    {
        QMutexLocker lock(&m_mutex);
        // Writing the same encoded value again does nothing and notifies nobody. While the file is
        // unreadable the comparison is skipped, so the first write always goes through.
        if (m_readable && m_settings->value(key) == encoded)
            return;
        m_settings->setValue(key, encoded);
        m_readable = true; // what we write from now on is what we read
        // A key written anew can warn again if its new value later fails to decode.
        m_warnedKeys.remove(key);
        // Each change is flushed at once. A failed flush is only logged, and observers are still
        // notified.
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            qWarning().noquote() << QStringLiteral("The preference \"%1\" could not be saved to %2.").arg(key, m_filePath);
    }
    // Called after the lock is released, because observers read the store and reading takes the
    // same mutex.
    notify(key);
}

void PreferenceStore::removeValue(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        // Removing an absent key notifies nobody. After a removal, the key reads its registered
        // default.
        if (!m_settings->contains(key))
            return;
        m_settings->remove(key);
        m_warnedKeys.remove(key);
        m_settings->sync();
    }
    notify(key);
}

void PreferenceStore::sync()
{
    QMutexLocker lock(&m_mutex);
    if (m_settings)
        m_settings->sync();
}

void PreferenceStore::observe(const QString &key, QObject *context, Observer observer, bool initial)
{
    KORVELLE_PARAMETER_ASSERT(observer);
    // Held through a shared_ptr so that notify can call it after releasing the lock, even if the
    // entry is erased in the meantime.
    auto shared = std::make_shared<Observer>(std::move(observer));
    {
        QMutexLocker lock(&m_mutex);
        // Ids grow by one per observer and are never reused, so notify can tell whether an entry
        // still exists. hasContext separates an observer with no context, which lasts as long as
        // the store, from one whose context is gone. The raw context pointer is kept only for
        // comparison.
        m_observers.push_back({m_nextObserverId++, key, context, context != nullptr, QPointer<QObject>(context), shared});
    }
    if (context) {
        // The direct connection removes the entries during the context's destruction, whatever
        // thread that runs on.
        connect(context, &QObject::destroyed, this, [this, context] { removeObserversWithContext(context); },
                Qt::DirectConnection);
    }
    // The initial call gets what value(key) returns, including the default when nothing is stored.
    if (initial)
        (*shared)(value(key));
}

void PreferenceStore::removeObserversWithContext(const QObject *context)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [context](const ObserverEntry &e) { return e.hasContext && e.context == context; });
}

void PreferenceStore::notify(const QString &key)
{
    // Matching observers are copied out under the lock and called with it released, so an observer
    // can observe, write or remove others without deadlocking.
    std::vector<std::pair<quint64, std::shared_ptr<Observer>>> matching;
    {
        QMutexLocker lock(&m_mutex);
        for (const ObserverEntry &e : m_observers) {
            if (e.key == key && !(e.hasContext && e.guard.isNull()))
                matching.emplace_back(e.id, e.observer);
        }
    }
    // Read once, so every observer in this round sees the same value, even if one of them changes
    // the key again.
    const QVariant current = value(key);
    for (const auto &[id, observer] : matching) {
        {
            // An observer that an earlier one removed is not called any more.
            QMutexLocker lock(&m_mutex);
            const quint64 wanted = id;
            if (std::none_of(m_observers.begin(), m_observers.end(),
                             [wanted](const ObserverEntry &e) { return e.id == wanted; }))
                continue;
        }
        (*observer)(current);
    }
    // The changed signal is emitted after all observers have run.
    emit changed(key);
}

void PreferenceStore::bind(const QString &key, QObject *object, const char *propertyName, Converter toProperty,
                           Converter fromProperty)
{
    KORVELLE_PARAMETER_ASSERT(object);
    KORVELLE_PARAMETER_ASSERT(propertyName);
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(propertyName);
    KORVELLE_ASSERT(index >= 0, QStringLiteral("%1 has no property \"%2\"")
                                    .arg(QString::fromLatin1(meta->className()), QString::fromLatin1(propertyName)));
    const QMetaProperty property = meta->property(index);
    // The binding becomes a child of object and is also the observation's context, so destroying
    // the object ends both directions of the tie.
    auto *binding = new PreferenceBinding(this, key, object, property, std::move(toProperty), std::move(fromProperty));
    // Because initial is true, the property takes the stored or default value at once.
    observe(key, binding, [binding](const QVariant &v) { binding->applyPreferenceValue(v); }, true);
    // Without a NOTIFY signal, the tie runs only from the store to the property.
    if (property.hasNotifySignal()) {
        // notifySignal() is a QMetaMethod, so the slot is looked up as a QMetaMethod to use the
        // matching connect overload.
        const QMetaMethod slot = binding->metaObject()->method(binding->metaObject()->indexOfSlot("propertyDidChange()"));
        connect(object, property.notifySignal(), binding, slot);
    }
}
