/*
 * Builds the metadata panel's value converters and registers a factory for each under its name in
 * ValueTransformerRegistry. One table drives both functions: registration makes an
 * ExifCodeToStringTransformer with each entry's key prefix, and the name list is read from that
 * same table, so the two stay in step. The megabyte and shutter-speed converters are registered
 * separately.
 */
#include "MetaDataPanelTransformers.h"

#include "ExifCodeToStringTransformer.h"
#include "NumberOfBytesToMegaBytesTransformer.h"
#include "ValueTables/TVInSecondsToStringTransformer.h"
#include "ValueTransformerRegistry.h"

#include <memory>

namespace {
// A converter's registry name paired with the key prefix its ExifCodeToStringTransformer is built
// with.
struct CodeTransformer
{
    const char *name;
    const char *keyPrefix;
};
// Table order is the order metaDataPanelCodeTransformerNames returns.
constexpr CodeTransformer CodeTransformers[] = {
    {"FlashModeNumberToStringTransformer", "flash"},
    {"WhiteBalanceNumberToStringTransformer", "white"},
    {"ExposureProgramNumberToStringTransformer", "exposureProgram"},
    {"MeteringModeNumberToStringTransformer", "metering"},
    {"ExposureModeNumberToStringTransformer", "exposureMode"},
};
} // namespace

void registerMetaDataPanelTransformers()
{
    for (const CodeTransformer &entry : CodeTransformers) {
        // The prefix is converted once and captured by value, so every call of the factory makes a
        // new transformer with the same prefix.
        const QString prefix = QString::fromLatin1(entry.keyPrefix);
        ValueTransformerRegistry::registerFactory(QString::fromLatin1(entry.name), [prefix] {
            return std::make_shared<ExifCodeToStringTransformer>(prefix);
        });
    }
    ValueTransformerRegistry::registerFactory(QStringLiteral("NumberOfBytesToMegaBytesTransformer"),
                                              [] { return std::make_shared<NumberOfBytesToMegaBytesTransformer>(); });
    ValueTransformerRegistry::registerFactory(QStringLiteral("TVInSecondsToStringTransformer"),
                                              [] { return std::make_shared<TVInSecondsToStringTransformer>(); });
}

QStringList metaDataPanelCodeTransformerNames()
{
    QStringList names;
    for (const CodeTransformer &entry : CodeTransformers)
        names << QString::fromLatin1(entry.name);
    return names;
}
