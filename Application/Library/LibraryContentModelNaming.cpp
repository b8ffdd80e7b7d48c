// The naming operations of LibraryContentModel: the next free folder and file name for a
// picture, from the two templates, the counter settings and the library tree.
#include "LibraryContentModel.h"

#include "CounterNumOfDigitsToMaxValueTransformer.h"
#include "LibraryFolderObject.h"
#include "LibraryNaming.h"
#include "PathTokenEditingRules.h"

#include <PreferenceDefaults.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>

#include <QLoggingCategory>
#include <algorithm>

namespace {
// Log category used by the naming warnings below.
Q_LOGGING_CATEGORY(lcNaming, "korvelle.library.naming")

// Counter texts repeat after 65536 values, so trying more candidates finds nothing new.
constexpr qint64 DistinctCounterTexts = 65536;
constexpr int MinCounterDigits = 1;
constexpr int MaxCounterDigits = 10;

// The stored number of counter digits, brought into the range the names can use.
int counterDigits(const PreferenceStore &store)
{
    const qint64 stored = store.integerValue(CounterNumberOfDigitsPreferenceKey);
    const int digits = int(std::clamp<qint64>(stored, MinCounterDigits, MaxCounterDigits));
    // The warning is logged only when the value was clamped and the stored value differs from the
    // one held in `reported` (which starts at zero), so a bad setting read for every new name is
    // logged once rather than on each read.
    static qint64 reported = 0;
    if (digits != stored && stored != reported) {
        reported = stored;
        qCWarning(lcNaming).noquote() << QStringLiteral("The stored %1 (%2) is outside %3 to %4; using %5.")
                                             .arg(CounterNumberOfDigitsPreferenceKey).arg(stored)
                                             .arg(MinCounterDigits).arg(MaxCounterDigits).arg(digits);
    }
    return digits;
}
} // namespace

PreferenceStore *LibraryContentModel::preferenceStore() const
{
    // Until bindToPreferences sets a store, every read and write goes to the standard store.
    return m_preferences ? m_preferences : &PreferenceStore::standard();
}

void LibraryContentModel::setIsSequentialCounter(bool sequential)
{
    if (sequential == m_isSequentialCounter)
        return;
    m_isSequentialCounter = sequential;
    emit isSequentialCounterChanged();
}

void LibraryContentModel::setSequentialCounterValue(int value)
{
    // The value is written to the store on every call, even an unchanged one; only a real change
    // emits the signal.
    const bool changed = value != m_sequentialCounterValue;
    m_sequentialCounterValue = value;
    preferenceStore()->setValue(CounterSequentialInitialValuePreferenceKey, value);
    if (changed)
        emit sequentialCounterValueChanged();
}

void LibraryContentModel::bindToPreferences(PreferenceStore &store, bool bindLibraryPath)
{
    // Set first, so any setter called during the bindings below, such as
    // setSequentialCounterValue, writes through preferenceStore() to this store and not to the
    // standard one.
    m_preferences = &store;
    CounterNumOfDigitsToMaxValueTransformer::registerTransformer();
    // Binds one naming template to the token string's "tokens" property, with a decoder from
    // archived bytes and an encoder back to them.
    const auto bindTemplate = [&store](const QString &key, PathTokenString *tokenString,
                                       QList<FilePathToken> (*defaults)()) {
        store.bind(key, tokenString, "tokens",
                   [key, defaults](const QVariant &stored) {
                       // Bytes that do not decode to tokens fall back to that template's default
                       // tokens, with a warning that names the key and the default's rendered
                       // text.
                       if (auto tokens = PathTokenString::tokensWithArchivedData(stored.toByteArray()))
                           return QVariant::fromValue(*tokens);
                       const QList<FilePathToken> fallback = defaults();
                       qCWarning(lcNaming).noquote()
                           << QStringLiteral("The stored naming template %1 is damaged; using the default \"%2\".")
                                  .arg(key, PathTokenString(fallback).stringValue());
                       return QVariant::fromValue(fallback);
                   },
                   [](const QVariant &tokens) {
                       return QVariant(PathTokenString::archivedDataWithTokens(tokens.value<QList<FilePathToken>>()));
                   });
    };
    bindTemplate(ImageFileTokenStringPreferenceKey, m_fileNameTokenString, &PathTokenString::defaultFileNameTokens);
    bindTemplate(ImageFolderTokenStringPreferenceKey, m_folderNameTokenString,
                 &PathTokenString::defaultFolderNameTokens);
    store.bind(CounterIsSequentialPreferenceKey, this, "isSequentialCounter");
    store.bind(CounterSequentialInitialValuePreferenceKey, this, "sequentialCounterValue");
    // A change of the digit count may change the sequential counter value, as computed by
    // PathTokenEditingRules from the current value and the new count; only a different result is
    // stored.
    store.observe(CounterNumberOfDigitsPreferenceKey, this, [this](const QVariant &digits) {
        const qint64 value =
            PathTokenEditingRules::counterValueAfterDigitsChange(m_sequentialCounterValue, digits.toInt());
        if (value != m_sequentialCounterValue)
            setSequentialCounterValue(int(value));
    });
    if (bindLibraryPath)
        store.bind(WhereToStoreImagesPathPreferenceKey, this, "libraryPath");
}

void LibraryContentModel::pathTokenStringHasChanged(PathTokenString *)
{
}

QString LibraryContentModel::instantiateFolderNameTemplate() const
{
    // Sanitised once; each candidate then only replaces the counter placeholder in this text.
    const QString rendered = LibraryNaming::safeFolderName(m_folderNameTokenString->stringValue());
    const int digits = counterDigits(*preferenceStore());
    QString candidate = rendered;
    // Tries counter 0, 1, 2, ... and returns the first name whose folder under m_libraryPath is
    // not yet in the tree, compared ignoring case. For example, with 3 digits, if the name for 000
    // exists, the one for 001 is tried next. After 65536 attempts the last candidate is returned
    // even though it exists.
    for (qint64 counter = 0; counter < DistinctCounterTexts; ++counter) {
        candidate = LibraryNaming::substituteCounter(rendered, LibraryNaming::counterText(counter, digits));
        const QString path = LibraryNaming::joinPath(m_libraryPath, candidate);
        if (!findFolderObjectFromNode(m_libraryRootFolder, path, Qt::CaseInsensitive))
            return candidate;
        // Without a placeholder every candidate equals the rendered text, so further counters
        // cannot give anything new.
        if (candidate == rendered)
            return candidate;   // no counter: pictures go into the existing folder
    }
    return candidate;
}

QString LibraryContentModel::instantiateFileNameTemplateWithCounterInitialValue(qint64 startValue) const
{
    // Unlike folder names, slashes are replaced here, so the result is a single path component.
    QString rendered = LibraryNaming::safeFileName(m_fileNameTokenString->stringValue());
    if (rendered.isEmpty()) {
        // A picture needs a name of its own inside its folder, never the folder's name plus an extension.
        rendered = PathTokenString(PathTokenString::defaultFileNameTokens()).stringValue();
        qCWarning(lcNaming).noquote() << QStringLiteral("The file name template gives an empty name; using \"%1\" instead.")
                                             .arg(rendered);
    }
    const int digits = counterDigits(*preferenceStore());
    // The name must be unique in the folder the picture goes to, which is looked up in the tree. A
    // folder not yet in the tree has no files, so the first counter value is taken at once.
    const QString folderPath = LibraryNaming::joinPath(m_libraryPath, instantiateFolderNameTemplate());
    const LibraryFolderObject *folder = findFolderObjectFromNode(m_libraryRootFolder, folderPath, Qt::CaseInsensitive);
    if (!folder)
        return LibraryNaming::substituteCounter(rendered, LibraryNaming::counterText(startValue, digits));

    qint64 counter = startValue;
    QString candidate;
    // The check ignores extension and case, so "IMG_001" counts as taken when "img_001.jpg"
    // exists. The inclusive bound allows 65537 attempts: one may be spent on a template without a
    // placeholder, leaving 65536 counter values.
    for (qint64 attempt = 0; attempt <= DistinctCounterTexts; ++attempt) {
        candidate = LibraryNaming::substituteCounter(rendered, LibraryNaming::counterText(counter, digits));
        if (!folder->containsFileObjectWithFileName(candidate, true))
            return candidate;
        if (candidate == rendered) {
            // No counter in the template: continue with "name(00001)", "name(00002)", ...
            rendered += QStringLiteral("(%1)").arg(PathTokenStringCounterTemplateString);
            // Restarting at 1 makes the plain name count as number zero.
            counter = 1;
        } else {
            ++counter;
        }
    }
    return candidate;
}

QString LibraryContentModel::generateNextImagePathWithoutExtension() const
{
    // A sequential counter starts at its stored value; otherwise numbering starts at 0 on every
    // call.
    const qint64 start = m_isSequentialCounter ? m_sequentialCounterValue : 0;
    // Before a library folder is set, names still go to the default one, never the working folder.
    const QString library = m_libraryPath.isEmpty() ? PreferenceDefaults::defaultLibraryFolderPath() : m_libraryPath;
    return LibraryNaming::joinPath(LibraryNaming::joinPath(library, instantiateFolderNameTemplate()),
                                   instantiateFileNameTemplateWithCounterInitialValue(start));
}
