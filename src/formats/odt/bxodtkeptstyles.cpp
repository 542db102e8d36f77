// The automatic styles of the source's content.xml that the text the user
// did not change still names: their names and definitions are kept, and
// the styles made for new formats take names beside them.

#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <functional>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Working out a paragraph's spans compares each of its runs with the
// source's span styles; a file with very many of both keeps ours beyond
// this many comparisons.
constexpr qint64 MaxSourceStyleWork = 1000000;

// Whether the first element `container` of a part (office:body,
// office:master-styles) holds a paragraph the file wrote without a style
// name.
bool hasUnstyledParagraph(const QByteArray &part, QStringView container)
{
    QXmlStreamReader reader(part);
    bool inside = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && inside && reader.namespaceUri() == kNsOffice
            && reader.name() == container)
            return false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kNsOffice && reader.name() == container)
            inside = true;
        else if (inside && reader.namespaceUri() == kNsText && reader.name() == u"p"
                 && !reader.attributes().hasAttribute(kNsText, QLatin1String("style-name")))
            return true;
    }
    return false;
}

// Shows each child of the first element `parent` of the office namespace
// in a part (each automatic style of office:automatic-styles, say) to
// `visit`.
void forEachSourceChild(const QByteArray &part, QStringView parent,
                        const std::function<void(const QXmlStreamReader &)> &visit)
{
    copySourceChildren(part, kNsOffice, parent, [&visit](const QXmlStreamReader &reader) {
        visit(reader);
        return false;
    }, nullptr);
}

// Takes a paragraph or text style of the source into those its text may
// name again; those naming a list style only for a paragraph still in the
// file's list. A style of ours that starts a section's master page goes
// with the section's first paragraph, whichever that is now.
void takeKeepableStyle(const QXmlStreamReader &reader, BxOdtWriterPrivate::SourceStyleSet &set)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString name = attributes.value(kNsStyle, QLatin1String("name")).toString();
    const QStringView family = attributes.value(kNsStyle, QLatin1String("family"));
    if (reader.namespaceUri() != kNsStyle || reader.name() != u"style" || name.isEmpty()
        || (family != u"paragraph" && family != u"text") || name.startsWith(u"BX_MP"))
        return;
    set.keepable.insert(name);
    if (attributes.hasAttribute(kNsStyle, QLatin1String("list-style-name")))
        set.listStyles.insert(name);
}

// The styles of one part's text: the automatic styles of `part`, the
// common styles of styles.xml beside them, read into `tables` as the
// reader takes them.
BxOdtWriterPrivate::SourceStyleSet sourceStyleSet(const QByteArray &part, QStringView container,
                                                   const QByteArray &styles,
                                                   std::shared_ptr<BxOdtParserPrivate> tables)
{
    BxOdtWriterPrivate::SourceStyleSet set;
    set.tables = std::move(tables);
    set.hasUnstyledParagraphs = hasUnstyledParagraph(part, container);
    forEachSourceChild(part, u"automatic-styles", [&set](const QXmlStreamReader &reader) {
        const QString name = reader.attributes().value(kNsStyle, QLatin1String("name")).toString();
        if (!name.isEmpty())
            set.automaticNames.insert(name);
        takeKeepableStyle(reader, set);
    });
    // The common styles of styles.xml are written as the file had them: a
    // paragraph or span may name them as it did, where no automatic style
    // of the part takes their name.
    forEachSourceChild(styles, u"styles", [&set](const QXmlStreamReader &reader) {
        const QString name = reader.attributes().value(kNsStyle, QLatin1String("name")).toString();
        if (set.automaticNames.contains(name))
            return;
        takeKeepableStyle(reader, set);
        if (reader.namespaceUri() != kNsStyle || reader.name() != u"style" || name.isEmpty())
            return;
        const QStringView family = reader.attributes().value(kNsStyle, QLatin1String("family"));
        if (family == u"paragraph")
            set.commonParagraphStyles.insert(name);
        else if (family == u"text")
            set.commonTextStyles.insert(name);
    });
    return set;
}

} // namespace

void BxOdtWriterPrivate::readSourceStyles(const BxDocument &document)
{
    sourceStyleTables.reset();
    sourceContent = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    sourceAutomaticNames.clear();
    bodySourceStyles = SourceStyleSet();
    storySourceStyles = SourceStyleSet();
    keptParagraphStyles.clear();
    keptRunStyles.clear();
    paragraphParents.clear();
    namedStyleBases.clear();
    addedNamedStyles.clear();
    styledDocument = nullptr;
    sourceStyleWork = 0;
    if (sourceContent.isEmpty())
        return;
    styledDocument = &document;

    // The source's styles as the reader takes them (its graphic styles
    // too, which place its frames): the headers and footers of styles.xml
    // name its styles alone, the body those of content.xml over them.
    const QByteArray styles = document.originalPart(QStringLiteral("styles.xml"), BxFileFormat::Odt);
    const QByteArray settings = document.originalPart(QStringLiteral("settings.xml"), BxFileFormat::Odt);
    const auto stylesTables = [&settings, &styles] {
        auto tables = std::make_shared<BxOdtParserPrivate>();
        if (!settings.isEmpty()) {
            QXmlStreamReader settingsReader(settings);
            tables->readSettings(settingsReader);
        }
        if (!styles.isEmpty()) {
            QXmlStreamReader stylesReader(styles);
            tables->readStyles(stylesReader);
        }
        return tables;
    };
    std::shared_ptr<BxOdtParserPrivate> tables = stylesTables();
    QXmlStreamReader contentReader(sourceContent);
    tables->readStyles(contentReader);
    sourceStyleTables = tables;
    bodySourceStyles = sourceStyleSet(sourceContent, u"body", styles, tables);
    if (!styles.isEmpty())
        storySourceStyles = sourceStyleSet(styles, u"master-styles", styles, stylesTables());
    // A style of ours takes a name no automatic style of either part has:
    // the headers' and footers' styles of styles.xml are named as the
    // body's often are.
    sourceAutomaticNames = bodySourceStyles.automaticNames;
    sourceAutomaticNames.unite(storySourceStyles.automaticNames);
}

bool BxOdtWriterPrivate::keepSourceStyles(const BxParagraph &paragraph, SourceStyleSet &source)
{
    // In a file that writes paragraphs without a style name, one without
    // a name stays without one while its format is the one no style gives.
    const QString name = paragraph.styleName;
    if (!source.tables || (name.isEmpty() && !source.hasUnstyledParagraphs))
        return false;
    if (!name.isEmpty()
        && (!source.keepable.contains(name) || !source.tables->paragraphStyles.contains(name)))
        return false;
    const BxOdtParserPrivate &tables = *source.tables;
    // A style naming a list style is the file's only in the file's own
    // list, as read.
    if (source.listStyles.contains(name) && !sourceListOf(paragraph.paraFormat))
        return false;

    QHash<const BxRun *, QString> runStyles;
    // The paragraph's format is the one its style gives, and its runs are
    // its plain text or spans of the source's text styles.
    BxParaFormat given;
    tables.applyParagraphStyle(name, given);
    tables.applyTabsRelativeToIndent(given);
    if (paragraphKey(given) != paragraphKey(paragraph.paraFormat)
        || !keepSourceSpans(paragraph, name, source, false, runStyles))
        return false;

    // The styles named are written again with the part, as read.
    keptParagraphStyles.insert(&paragraph, name);
    for (auto it = runStyles.constBegin(); it != runStyles.constEnd(); ++it)
        keptRunStyles.insert(it.key(), it.value());
    return true;
}

bool BxOdtWriterPrivate::keepSourceSpans(const BxParagraph &paragraph, const QString &name,
                                         SourceStyleSet &source, bool deletedOnly,
                                         QHash<const BxRun *, QString> &runStyles)
{
    const BxOdtParserPrivate &tables = *source.tables;
    BxCharFormat base;
    tables.applyParagraphTextProperties(name, base);
    tables.applyTextStyle(name, base);
    const QString baseKey = textKey(base);
    auto spans = source.spanKeys.find(name);
    bool any = false;
    for (const BxRun &run : paragraph.runs) {
        if (run.text.isEmpty())
            continue;
        if (deletedOnly && run.extras->changeType != 2)
            continue;
        any = true;
        // The span the run was read in, while its format stands.
        const QString keptSpan = keptSpanStyle(spanFormat(run));
        if (!keptSpan.isEmpty() && source.keepable.contains(keptSpan)) {
            runStyles.insert(&run, keptSpan);
            continue;
        }
        // Words formatted anew in a span take a style of ours deriving
        // from the span's.
        if (!readSpanStyle(spanFormat(run)).isEmpty())
            return false;
        const QString key = textKey(spanFormat(run));
        if (key == baseKey) {
            runStyles.insert(&run, QString());
            continue;
        }
        if (spans == source.spanKeys.end()) {
            sourceStyleWork += tables.textStyles.size();
            if (sourceStyleWork > MaxSourceStyleWork)
                return false;
            QHash<QString, QString> keys;
            for (auto it = tables.textStyles.constBegin(); it != tables.textStyles.constEnd(); ++it) {
                if (!source.keepable.contains(it.key()))
                    continue;
                BxCharFormat spanFormat = base;
                tables.applyTextStyle(it.key(), spanFormat);
                const QString spanKey = textKey(spanFormat);
                if (!keys.contains(spanKey))
                    keys.insert(spanKey, it.key());
            }
            spans = source.spanKeys.insert(name, keys);
        }
        const QString span = spans->value(key);
        if (span.isEmpty())
            return false;
        runStyles.insert(&run, span);
    }
    return any || !deletedOnly;
}

QString BxOdtWriterPrivate::fileNamedStyle(const BxParagraph &paragraph, const SourceStyleSet &source)
{
    if (!source.tables)
        return QString();
    const BxOdtParserPrivate &tables = *source.tables;
    QString name = paragraph.styleName;
    for (int depth = 0; depth < MaxStyleChain && source.automaticNames.contains(name); ++depth)
        name = tables.paragraphStyles.value(name).parentStyleName;
    if (!source.commonParagraphStyles.contains(name))
        return QString();
    takeNamedStyleBase(name, tables);
    return name;
}

// The source's automatic styles stay as the file had them, in its order:
// those the unchanged text names, a list's, a frame's and those nothing
// names any more alike. A style of ours of the same family and name takes
// the place of the file's; one of another family is the file's own.
void BxOdtWriterPrivate::writeSourceAutomaticStyles(QXmlStreamWriter &writer) const
{
    if (sourceContent.isEmpty())
        return;
    const QList<std::pair<const QMap<QString, QString> *, QLatin1StringView>> ours = {
        {&paragraphStyles, QLatin1StringView("paragraph")}, {&textStyles, QLatin1StringView("text")},
        {&cellStyles, QLatin1StringView("table-cell")},     {&rowStyles, QLatin1StringView("table-row")},
        {&columnStyles, QLatin1StringView("table-column")}, {&graphicStyles, QLatin1StringView("graphic")},
        {&tableStyles, QLatin1StringView("table")}};
    QSet<QString> written;
    for (const auto &[styles, family] : ours) {
        for (const QString &name : *styles)
            written.insert(family + QLatin1Char('|') + name);
    }
    copySourceChildren(sourceContent, kNsOffice, u"automatic-styles", [&written](const QXmlStreamReader &reader) {
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(kNsStyle, QLatin1String("name")).toString();
        if (reader.namespaceUri() != kNsStyle || reader.name() != u"style")
            return true;
        return !written.contains(attributes.value(kNsStyle, QLatin1String("family")).toString() + QLatin1Char('|') + name);
    }, &writer);
}

QByteArray withoutUnusedOwnStyles(const QByteArray &written, const QByteArray &source)
{
    if (source.isEmpty())
        return written;
    QSet<QString> sourceNames;
    forEachSourceChild(source, u"automatic-styles", [&sourceNames](const QXmlStreamReader &reader) {
        sourceNames.insert(reader.attributes().value(kNsStyle, QLatin1String("name")).toString());
    });
    const QString text = QString::fromUtf8(written);
    // The automatic styles the source did not hold, with where each stands;
    // every attribute value (each word of a list of names too) anywhere
    // else, which names what is used.
    struct Own
    {
        QString name;
        qsizetype begin;
        qsizetype end;
    };
    QList<Own> own;
    QSet<QString> named;
    QXmlStreamReader reader(text);
    int depth = 0;
    bool inAutomatic = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (inAutomatic && depth == 1)
                inAutomatic = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 2 && reader.namespaceUri() == kNsOffice && reader.name() == u"automatic-styles") {
            inAutomatic = true;
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        bool ownStyle = false;
        if (inAutomatic && depth == 3 && reader.namespaceUri() == kNsStyle && reader.name() == u"style") {
            const QString name = attributes.value(kNsStyle, QLatin1String("name")).toString();
            if (!name.isEmpty() && !sourceNames.contains(name)) {
                const qsizetype openEnd = reader.characterOffset();
                const qsizetype begin = text.lastIndexOf(u'<', openEnd - 1);
                reader.skipCurrentElement();
                --depth;
                own.append({name, begin, reader.characterOffset()});
                ownStyle = true;
            }
        }
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (ownStyle && attribute.namespaceUri() == kNsStyle && attribute.name() == u"name")
                continue;
            for (const QStringView word : attribute.value().split(u' ', Qt::SkipEmptyParts))
                named.insert(word.toString());
        }
    }
    // A part that cannot be followed to its end stays as written.
    if (reader.hasError() || own.isEmpty())
        return written;
    QString kept;
    qsizetype at = 0;
    bool dropped = false;
    for (const Own &style : std::as_const(own)) {
        if (style.begin < at || named.contains(style.name))
            continue;
        // With the white space before it.
        qsizetype from = style.begin;
        while (from > at && text.at(from - 1).isSpace())
            --from;
        kept += QStringView(text).sliced(at, from - at);
        at = style.end;
        dropped = true;
    }
    if (!dropped)
        return written;
    kept += QStringView(text).sliced(at);
    // Left with none, the styles' element is empty, as the file's was.
    static const QRegularExpression emptied(QStringLiteral("(<office:automatic-styles\\b[^>]*>)\\s+(</office:automatic-styles>)"));
    kept.replace(emptied, QStringLiteral("\\1\\2"));
    return kept.toUtf8();
}

} // namespace brixo::Odt
