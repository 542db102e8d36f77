#include "text/bxfontfamilies.h"

#include "text/bxconversioncontext.h"

namespace brixo::Doc {

namespace {

// The common Office faces and the free faces drawn to the same widths, so
// that a document set in one breaks its lines and pages where the other
// would. Only the Latin widths match: Hangul still comes from the Korean
// faces further down the list.
QString metricTwin(const QString &family)
{
    static const struct {
        const char *office;
        const char *twin;
    } twins[] = {
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"arial", "Liberation Sans"},            {"helvetica", "Liberation Sans"},
        {"courier new", "Liberation Mono"},      {"courier", "Liberation Mono"},
        {"calibri", "Carlito"},                  {"cambria", "Caladea"},
    };
    const QString lower = family.trimmed().toLower();
    for (const auto &entry : twins) {
        if (lower == QLatin1String(entry.office))
            return QString::fromLatin1(entry.twin);
    }
    return {};
}

} // namespace

QStringList fontFallbackFamilies(const QString &family)
{
    if (family.isEmpty())
        return {};
    static const char16_t *serifMarks[] = {u"바탕", u"명조", u"함초롬바탕", u"batang",
                                           u"myungjo", u"serif", u"궁서", u"gungsuh"};
    const QString lower = family.toLower();
    bool serif = false;
    for (const char16_t *mark : serifMarks) {
        if (lower.contains(QString::fromUtf16(mark))) {
            serif = true;
            break;
        }
    }
    const QString packaged = serif ? QStringLiteral("Noto Serif KR") : QStringLiteral("Noto Sans KR");
    static const bool forceBundled = qEnvironmentVariableIsSet("BX_FORCE_BUNDLED_FONT");
    if (forceBundled)
        return {packaged};
    QStringList list{family};
    const QString twin = metricTwin(family);
    if (!twin.isEmpty())
        list += twin;
    if (const auto *table = BxConversionContext::current().substitutionTable) {
        const auto it = table->constFind(family);
        if (it != table->constEnd())
            list += *it;
        else if (table->contains(QString()))
            list += table->value(QString());
    }
    if (serif)
        list << QStringLiteral("HCR Batang") << QStringLiteral("Batang");
    else
        list << QStringLiteral("HCR Dotum") << QStringLiteral("Malgun Gothic");
    list << packaged;
    list.removeDuplicates();
    return list;
}

} // namespace brixo::Doc
