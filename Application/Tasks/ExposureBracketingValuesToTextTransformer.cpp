/*
 * Turns a list of exposure maps into the bracketing pane's text. Each map becomes "(tv-av), ",
 * with both parts shown through the registered TvTransformer and AvTransformer. The localized
 * description format then receives the count and the joined list. registerTransformer adds a
 * factory under the class's name so the registry can make it by that name.
 */
#include "ExposureBracketingValuesToTextTransformer.h"

#include <KorvelleAssert.h>
#include <Localization.h>
#include <ValueTransformerRegistry.h>

namespace {
QString part(const char *transformer, const QVariantMap &exposure, const QString &key)
{
    if (exposure.contains(key)) {
        if (auto table = ValueTransformerRegistry::transformer(QString::fromLatin1(transformer))) {
            const QVariant text = table->transformedValue(exposure.value(key));
            if (text.isValid() && !text.toString().isEmpty())
                return text.toString().trimmed();
        }
    }
    // A missing key, an unregistered table, or a code the table turns into an invalid or empty
    // value all fall back to the Auto Parameter text.
    return LocalizedString("Auto Parameter");
}
} // namespace

void ExposureBracketingValuesToTextTransformer::registerTransformer()
{
    ValueTransformerRegistry::registerFactory(QStringLiteral("ExposureBracketingValuesToTextTransformer"), [] {
        return std::make_shared<ExposureBracketingValuesToTextTransformer>();
    });
}

QString ExposureBracketingValuesToTextTransformer::description(const QVariantList &exposures)
{
    QString list;
    for (const QVariant &record : exposures) {
        const QVariantMap exposure = record.toMap();
        list += QStringLiteral("(%1-%2), ").arg(part("TvTransformer", exposure, QStringLiteral("tv")),
                                                part("AvTransformer", exposure, QStringLiteral("av")));
    }
    // The list keeps its trailing ", " after the last exposure; for no exposures it is empty.
    return LocalizedString("Exposure Bracketing Description").arg(exposures.size()).arg(list);
}

QVariant ExposureBracketingValuesToTextTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    // The value must hold a QVariantList itself, not merely something convertible to one.
    KORVELLE_PARAMETER_ASSERT(value.canConvert<QVariantList>() && value.metaType() == QMetaType::fromType<QVariantList>(), {});
    const QVariantList exposures = value.toList();
    if (exposures.isEmpty())
        return {};
    return description(exposures);
}
