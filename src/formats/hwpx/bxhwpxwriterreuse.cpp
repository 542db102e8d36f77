// The head part of an edited save, as its source had it: every character
// and paragraph property, border fill, tab property, numbering, bullet and
// style of the source package is written back with its id, attributes and
// children, in the source's order, used or not. A format of the model that
// the reader made of a source definition refers to it; only what the user
// made gets a definition of the writer's own, numbered after the source's
// highest id. The faces of the font tables keep their ids and order.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "package/bxxmlcapture.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Hwpx {

using namespace brixo::Doc;

namespace {

// A page's picture fill as a key: the lines' key and the fill brush with
// the page's colour and, in place of the item it names, the digest of the
// picture's bytes, so that a page keeps the border fill it was read from
// only while its lines, colour and picture are the ones read. Empty when
// the brush paints no picture.
QString pagePictureFillKey(const QString &linesKey, const QString &borderFillXml, const QColor &color,
                           const QByteArray &picture)
{
    static const QRegularExpression brushPattern(QStringLiteral("<hc:fillBrush\\b.*?</hc:fillBrush>"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression facePattern(QStringLiteral("(<hc:winBrush\\b[^>]*\\bfaceColor=\")[^\"]*\""));
    static const QRegularExpression itemPattern(QStringLiteral("binaryItemIDRef=\"[^\"]*\""));
    if (picture.isEmpty() || !borderFillXml.contains(u"<hc:imgBrush"))
        return {};
    QString fill = brushPattern.match(borderFillXml).captured(0);
    if (!fill.contains(u"<hc:imgBrush"))
        return {};
    if (color.isValid())
        fill.replace(facePattern, QStringLiteral("\\1%1\"").arg(colorText(color).toUpper()));
    fill.replace(itemPattern, QStringLiteral("binaryItemIDRef=\"%1\"")
                                  .arg(QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex())));
    return linesKey + u'|' + fill;
}

const char *const kFontLanguages[] = {"HANGUL", "LATIN", "HANJA", "JAPANESE", "OTHER", "SYMBOL", "USER"};

// The lists of the head part and the element each one holds, by kind.
struct DefinitionList
{
    const char *list;
    const char *item;
};
const DefinitionList kDefinitionLists[] = {
    {"charProperties", "charPr"}, {"paraProperties", "paraPr"}, {"borderFills", "borderFill"},
    {"tabProperties", "tabPr"},   {"numberings", "numbering"},  {"bullets", "bullet"},
    {"styles", "style"},
};

// The fixed definitions a package of our own starts with: border fills 1
// and 2, tab property 0; numberings and bullets count from 1.
constexpr std::array<int, 7> kOwnFirstIds = {0, 0, 3, 1, 1, 1, 0};

const QString HeadNs = QStringLiteral("http://www.hancom.co.kr/hwpml/2011/head");
const QString CoreNs = QStringLiteral("http://www.hancom.co.kr/hwpml/2011/core");
const QString ParagraphNs = QStringLiteral("http://www.hancom.co.kr/hwpml/2011/paragraph");

} // namespace

// The source's head part, read once with the reader's own code (so that
// "the same format" means "the reader would make the same format"), and
// its definitions as they stand. Kept markup elsewhere names them by their
// source ids, which stay.
void BxHwpxWriterPrivate::loadSourceDefinitions()
{
    sourceParaPrs.clear();
    sourceStyleNames.clear();
    sourceBorderFillXml.clear();
    sourceParaPrIds.clear();
    sourceStyleIds.clear();
    sourceBorderFillIds.clear();
    keepsSourceHead = false;
    for (auto &list : keptDefinitions)
        list.clear();
    std::copy(kOwnFirstIds.cbegin(), kOwnFirstIds.cend(), firstNewId.begin());
    sourceHeadNamespaces.clear();
    sourceHeadVersion.clear();
    sourceBeginNum.clear();
    sourceDocOption.clear();
    sourceListKinds.clear();
    sourceLangFonts.clear();
    sourceCharFormats.clear();
    sourceBorderFillSpecs.clear();
    sourceBorderFillLines.clear();
    sourcePageFillKeys.clear();
    sourceStyleRefs.clear();
    sourceStyleDisplayNames.clear();
    rewrittenStyles.clear();
    characterStyles.clear();
    sourceTabIds.clear();
    sourceBulletIds.clear();
    sourceNumberingIds.clear();
    sourceParaPrAliases.clear();
    sourceParaPrAliasKeys.clear();
    sourceCharPrKeys.clear();
    sourceParagraphRefs.clear();
    currentSourceCharPrs.clear();
    sourceTrackChanges.clear();
    sourceTrackAuthors.clear();
    emptyBorderFillId = 1;
    emptyTabPrId = 0;
    ownEmptyTabPr = true;

    const QString headerName = QStringLiteral("Contents/header.xml");
    const QByteArray header = document->originalPart(headerName, BxFileFormat::Hwpx);
    if (header.isEmpty())
        return;
    BxHwpxParserPrivate source;
    source.packageDir = QStringLiteral("/source");
    source.packageParts.insert(headerName, header);
    BxDocument scratch;
    source.parseHeader(source.packageDir + u'/' + headerName, scratch);
    for (auto it = source.paraFormatsById.cbegin(); it != source.paraFormatsById.cend(); ++it)
        sourceParaPrs.insert(it.key(), it.value());
    for (auto it = source.styleNamesById.cbegin(); it != source.styleNamesById.cend(); ++it)
        sourceStyleNames.insert(it.key(), it.value());
    sourceBorderFillXml = source.borderFillXmlById;
    for (auto it = source.trackAuthorsById.cbegin(); it != source.trackAuthorsById.cend(); ++it)
        sourceTrackAuthors.insert(it.key(), it.value());
    QList<int> changeIds = source.trackChangesById.keys();
    std::sort(changeIds.begin(), changeIds.end());
    for (const int id : std::as_const(changeIds)) {
        const BxHwpxTrackChange &change = source.trackChangesById.value(id);
        TrackChangeDefinition definition{change.type, change.authorId, change.date, change.charShapeId, id};
        sourceTrackChanges.append({definition, source.trackChangeAuthor(change.authorId)});
    }

    if (!captureSourceHead(header)) {
        for (auto &list : keptDefinitions)
            list.clear();
        sourceHeadNamespaces.clear();
        return;
    }
    for (auto it = source.charFormatsById.cbegin(); it != source.charFormatsById.cend(); ++it)
        sourceCharFormats.insert(it.key(), it.value());
    for (auto it = source.borderFillsById.cbegin(); it != source.borderFillsById.cend(); ++it) {
        BxTableCell spec;
        applyBorderFill(it.value(), spec);
        sourceBorderFillSpecs.insert(it.key(), borderFillKey(spec));
        BxTableCell lines;
        lines.borderTop = spec.borderTop;
        lines.borderBottom = spec.borderBottom;
        lines.borderLeft = spec.borderLeft;
        lines.borderRight = spec.borderRight;
        sourceBorderFillLines.insert(it.key(), borderFillKey(lines));
        // A fill with a picture brush, as a page read from it asks for it.
        static const QRegularExpression itemPattern(QStringLiteral("<hc:img\\b[^>]*\\bbinaryItemIDRef=\"([^\"]*)\""));
        const QString xml = QString::fromUtf8(sourceBorderFillXml.value(it.key()));
        const QString item = itemPattern.match(xml).captured(1);
        if (!item.isEmpty() && sourceBinaryHrefs.contains(item)) {
            const QString pageKey = pagePictureFillKey(
                sourceBorderFillLines.value(it.key()), xml, it.value().fillColor,
                document->originalPart(sourceBinaryHrefs.value(item), BxFileFormat::Hwpx));
            if (!pageKey.isEmpty())
                sourcePageFillKeys.insert(it.key(), pageKey);
        }
    }
    // Paragraphs without tab stops name the first tab property without
    // any; a source without one gets the writer's own.
    ownEmptyTabPr = true;
    for (const KeptDefinition &d : std::as_const(keptDefinitions[TabPrKind])) {
        const QList<BxTabStop> stops = source.tabStopsById.value(d.id);
        if (stops.isEmpty() && ownEmptyTabPr) {
            ownEmptyTabPr = false;
            emptyTabPrId = d.id;
        } else if (!stops.isEmpty() && !sourceTabIds.contains(tabStopsKey(stops))) {
            sourceTabIds.insert(tabStopsKey(stops), d.id);
        }
    }
    if (ownEmptyTabPr)
        emptyTabPrId = firstNewId[TabPrKind]++;
    // The reader keeps a list definition as it stands in the paragraph
    // formats it makes: that text names the definition.
    for (const KeptDefinition &d : std::as_const(keptDefinitions[BulletKind])) {
        const QString xml = QString::fromUtf8(source.bulletXmlById.value(d.id));
        if (!xml.isEmpty() && !sourceBulletIds.contains(xml))
            sourceBulletIds.insert(xml, d.id);
    }
    for (const KeptDefinition &d : std::as_const(keptDefinitions[NumberingKind])) {
        const QString xml = QString::fromUtf8(source.numberingXmlById.value(d.id));
        if (!xml.isEmpty() && !sourceNumberingIds.contains(xml))
            sourceNumberingIds.insert(xml, d.id);
    }
    // An outline heading takes its number from its section's outline
    // numbering as it is read: its paragraphs' formats, so numbered, name
    // the same definition.
    QSet<int> outlines;
    for (const BxSection &section : document->sections()) {
        const auto outline = sourceNumberingIds.constFind(section.pageSetup.outlineShapeRaw);
        if (section.pageSetup.outlineShapeRaw.isEmpty() || outline == sourceNumberingIds.constEnd()
            || outlines.contains(*outline))
            continue;
        outlines.insert(*outline);
        source.outlineNumberingId = *outline;
        for (const KeptDefinition &d : std::as_const(keptDefinitions[ParaPrKind])) {
            const auto format = sourceParaPrs.constFind(d.id);
            if (format == sourceParaPrs.constEnd())
                continue;
            BxParagraph heading;
            heading.paraFormat = *format;
            source.numberOutlineHeading(heading);
            if (heading.paraFormat.constRef() != *format) {
                sourceParaPrAliases.append({definitionKey(heading.paraFormat.constRef()), d.id});
                sourceParaPrAliasKeys.insert(d.id, sourceParaPrAliases.constLast().first);
            }
        }
    }
    keepsSourceHead = true;
    loadSourceParagraphRefs();
}

// Hancom gives many paragraphs one id (2147483648, 0): their references
// are kept in their order. Each paragraph takes its place where it opens,
// so that one inside another's run (a text box's, a cell's) follows the
// paragraph holding it, as a save writes them.
void BxHwpxWriterPrivate::loadSourceParagraphRefs()
{
    for (const QString &name : document->originalPartNames(BxFileFormat::Hwpx)) {
        if (!isSectionPartName(name))
            continue;
        QXmlStreamReader reader(document->originalPart(name, BxFileFormat::Hwpx));
        // The paragraphs open around the reader: id and place in its list.
        QList<QPair<QString, qsizetype>> open;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == u"p" && !open.isEmpty()) {
                open.removeLast();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = reader.attributes();
            if (reader.name() == u"p") {
                const QString id = a.value(QLatin1String("id")).toString();
                SourceParagraphRefs &refs = sourceParagraphRefs[id];
                refs.paraPrs.append(hwpxInt(a.value(QLatin1String("paraPrIDRef"))));
                refs.charPrs.append(QList<int>());
                refs.styles.append(hwpxInt(a.value(QLatin1String("styleIDRef"))));
                const auto on = [&a](const char *name) {
                    const QStringView value = a.value(QLatin1String(name));
                    return value == u"1" || value == u"true";
                };
                refs.breaks.append(on("pageBreak") ? 1 : on("columnBreak") ? 2 : 0);
                open.append({id, refs.paraPrs.size() - 1});
            } else if (reader.name() == u"run" && !open.isEmpty()) {
                const int id = hwpxInt(a.value(QLatin1String("charPrIDRef")));
                QList<int> &runs = sourceParagraphRefs[open.constLast().first].charPrs[open.constLast().second];
                if (!runs.contains(id) && runs.size() < 64)
                    runs.append(id);
            }
        }
    }
}

// The source paragraph the next paragraph of `keptId` written was read
// from, at *index in its id's list; null when the source has none left.
const BxHwpxWriterPrivate::SourceParagraphRefs *BxHwpxWriterPrivate::nextSourceParagraph(const QString &keptId,
                                                                                       qsizetype *index) const
{
    const auto refs = keptId.isEmpty() ? sourceParagraphRefs.constEnd() : sourceParagraphRefs.constFind(keptId);
    if (!keepsSourceHead || refs == sourceParagraphRefs.constEnd() || refs->next >= refs->paraPrs.size())
        return nullptr;
    *index = refs->next;
    return &*refs;
}

BxParaFormat BxHwpxWriterPrivate::paragraphFormatToWrite(const BxParagraph &paragraph) const
{
    BxParaFormat format = paragraph.format();
    if (document && document->sectionCount() > 0)
        format.tabStops = tabStopsWithPositionalTabs(paragraph, document->section(0)->pageSetup);
    return format;
}

// The format a paragraph's property is made of. A page break before a
// paragraph is, in a package, either the paragraph's own pageBreak="1" or
// its property's "page break before"; the reader makes both the latter. A
// break no definition of the source's head holds while the same format
// without it is one of them was the paragraph's own: it goes back on the
// paragraph (*breakOnParagraph), and the paragraph keeps its property.
BxParaFormat BxHwpxWriterPrivate::formatToWrite(const BxParaFormat &format, bool *breakOnParagraph)
{
    *breakOnParagraph = false;
    if (!keepsSourceHead || !format.pageBreakBefore || paraPrIds.contains(definitionKey(format)))
        return format;
    BxParaFormat without = format;
    without.pageBreakBefore = false;
    if (!paraPrIds.contains(definitionKey(without)))
        return format;
    *breakOnParagraph = true;
    return without;
}

// The paragraph property a paragraph read from the source is written with:
// the one it named there while it says what `paraPrId` says. Paragraphs of
// one id are written in the order they were read. A paragraph the source
// does not name so (one the user made, say by splitting another) takes, of
// identical twin definitions, the one the paragraph written before it took
// when the two say the same: it goes on as its neighbour did rather than
// with the first of the twins.
int BxHwpxWriterPrivate::paraPrAsRead(int paraPrId, const QString &keptId)
{
    const QList<int> previousCharPrs = currentSourceCharPrs;
    const int named = sourceParaPrNamed(paraPrId, keptId);
    const int written = named >= 0 ? named
                        : previousParaPr.first == paraPrId && keepsSourceHead ? previousParaPr.second
                                                                            : paraPrId;
    // Its runs, likewise, name the twin character properties its neighbour's
    // runs named.
    if (named < 0 && keepsSourceHead)
        currentSourceCharPrs = previousCharPrs;
    previousParaPr = {paraPrId, written};
    paragraphFormatAsRead = named >= 0;
    return written;
}

// The source definition a paragraph read from the source named and that
// still says what `paraPrId` says; -1 when there is none.
int BxHwpxWriterPrivate::sourceParaPrNamed(int paraPrId, const QString &keptId)
{
    currentSourceCharPrs.clear();
    const auto refs = keptId.isEmpty() ? sourceParagraphRefs.end() : sourceParagraphRefs.find(keptId);
    if (!keepsSourceHead || refs == sourceParagraphRefs.end())
        return -1;
    if (refs->next >= refs->paraPrs.size())
        return -1;
    currentSourceCharPrs = refs->charPrs.value(refs->next);
    const int read = refs->paraPrs.at(refs->next++);
    const auto format = sourceParaPrs.constFind(read);
    if (read == paraPrId)
        return read;
    if (format == sourceParaPrs.constEnd() || !sourceParaPrIds.contains(read))
        return -1;
    if (paraPrIds.value(definitionKey(*format), -1) == paraPrId)
        return read;
    for (auto alias = sourceParaPrAliasKeys.constFind(read);
         alias != sourceParaPrAliasKeys.constEnd() && alias.key() == read; ++alias) {
        if (paraPrIds.value(*alias, -1) == paraPrId)
            return read;
    }
    return -1;
}

// The source's definitions, namespaces and font tables as they stand; false,
// keeping nothing, when one of them cannot be written back as it stands (a
// prefix of its own, an id that is no number or repeats).
bool BxHwpxWriterPrivate::captureSourceHead(const QByteArray &header)
{
    QXmlStreamReader reader(header);
    QSet<QString> prefixes = {QStringLiteral("hh"), QStringLiteral("hc"), QStringLiteral("hp")};
    std::array<QSet<int>, DefinitionKindCount> ids;
    std::array<int, DefinitionKindCount> highest;
    highest.fill(-1);
    QList<QList<QPair<int, QString>>> fonts(std::size(kFontLanguages));
    QList<QByteArray> rootDeclarations;
    for (const auto &[prefix, uri] : {std::pair{"hh", HeadNs}, {"hc", CoreNs}, {"hp", ParagraphNs}})
        rootDeclarations.append(" xmlns:" + QByteArray(prefix) + "=\"" + uri.toUtf8() + '"');
    int listKind = -1;
    int lang = -1;
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (depth <= 2)
                listKind = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 1) {
            sourceHeadVersion = reader.attributes().value(QLatin1String("version")).toString();
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                const QString uri = ns.namespaceUri().toString();
                const QString ours = prefix == u"hh" ? HeadNs
                                     : prefix == u"hc" ? CoreNs
                                     : prefix == u"hp" ? ParagraphNs
                                                       : QString();
                if (!ours.isEmpty()) {
                    if (uri != ours)
                        return false;
                    sourceHeadNamespaces.append({prefix, uri});
                    continue;
                }
                if (prefix.isEmpty())
                    return false;
                prefixes.insert(prefix);
                sourceHeadNamespaces.append({prefix, uri});
                rootDeclarations.append(" xmlns:" + prefix.toUtf8() + "=\"" + uri.toHtmlEscaped().toUtf8() + '"');
            }
            continue;
        }
        const QStringView name = reader.name();
        // Settings the model does not hold: the numbers pages, notes and
        // objects start from, and the document options.
        if (depth == 2 && (name == u"beginNum" || name == u"docOption") && reader.namespaceUri() == HeadNs) {
            QByteArray xml = captureXmlSubtree(reader);
            --depth;
            for (const QByteArray &declaration : std::as_const(rootDeclarations))
                xml.replace(declaration, QByteArray());
            if (!isWritableFragment(xml, prefixes))
                return false;
            (name == u"beginNum" ? sourceBeginNum : sourceDocOption) = xml;
            continue;
        }
        if (depth == 3 && reader.namespaceUri() == HeadNs) {
            listKind = -1;
            for (int k = 0; k < DefinitionKindCount; ++k) {
                if (name == QLatin1String(kDefinitionLists[k].list))
                    listKind = k;
            }
            if (listKind >= 0)
                sourceListKinds.insert(listKind);
            continue;
        }
        if (depth == 4 && name == u"fontface") {
            lang = -1;
            const QStringView value = reader.attributes().value(QLatin1String("lang"));
            for (int i = 0; i < int(std::size(kFontLanguages)); ++i) {
                if (value == QLatin1String(kFontLanguages[i]))
                    lang = i;
            }
            continue;
        }
        if (depth == 5 && name == u"font" && lang >= 0) {
            bool ok = false;
            const int id = reader.attributes().value(QLatin1String("id")).toInt(&ok);
            if (!ok || id < 0 || id > BxHwpxParserPrivate::MaxTableId)
                return false;
            fonts[lang].append({id, reader.attributes().value(QLatin1String("face")).toString()});
            reader.skipCurrentElement();
            --depth;
            continue;
        }
        if (depth != 4 || listKind < 0)
            continue;
        if (name != QLatin1String(kDefinitionLists[listKind].item) || reader.namespaceUri() != HeadNs) {
            reader.skipCurrentElement();
            --depth;
            continue;
        }
        bool ok = false;
        const int id = reader.attributes().value(QLatin1String("id")).toInt(&ok);
        if (!ok || id < 0 || id > BxHwpxParserPrivate::MaxTableId || ids[listKind].contains(id))
            return false;
        ids[listKind].insert(id);
        highest[listKind] = std::max(highest[listKind], id);
        QByteArray xml = captureXmlSubtree(reader);
        --depth;
        if (!isWritableFragment(xml, prefixes))
            return false;
        // The capture declares the prefixes its attributes use; the part's
        // root declares them already.
        for (const QByteArray &declaration : std::as_const(rootDeclarations))
            xml.replace(declaration, QByteArray());
        keptDefinitions[listKind].append({id, xml});
    }
    if (reader.hasError())
        return false;
    // A language the source lists no faces for takes the Hangul faces.
    for (auto &list : fonts) {
        if (list.isEmpty())
            list = fonts.constFirst();
    }
    for (int k = 0; k < DefinitionKindCount; ++k)
        firstNewId[k] = std::max(highest[k] + 1, k == BorderFillKind || k == NumberingKind || k == BulletKind ? 1 : 0);
    sourceLangFonts = fonts;
    return true;
}

// Called as collection starts: the source's definitions take the keys of
// the formats the reader made of them, first come first served, and kept
// markup naming them keeps their ids.
void BxHwpxWriterPrivate::seedSourceDefinitions()
{
    if (!keepsSourceHead)
        return;
    for (const KeptDefinition &d : std::as_const(keptDefinitions[CharPrKind])) {
        const auto format = sourceCharFormats.constFind(d.id);
        if (format == sourceCharFormats.constEnd())
            continue;
        const QString key = definitionKey(*format);
        sourceCharPrKeys.insert(d.id, key);
        if (!charPrIds.contains(key))
            charPrIds.insert(key, d.id);
    }
    for (const KeptDefinition &d : std::as_const(keptDefinitions[ParaPrKind])) {
        sourceParaPrIds.insert(d.id, d.id);
        const auto format = sourceParaPrs.constFind(d.id);
        if (format != sourceParaPrs.constEnd() && !paraPrIds.contains(definitionKey(*format)))
            paraPrIds.insert(definitionKey(*format), d.id);
    }
    for (const auto &alias : std::as_const(sourceParaPrAliases)) {
        if (!paraPrIds.contains(alias.first))
            paraPrIds.insert(alias.first, alias.second);
    }
    emptyBorderFillId = -1;
    for (const KeptDefinition &d : std::as_const(keptDefinitions[BorderFillKind])) {
        sourceBorderFillIds.insert(d.id, d.id);
        const auto key = sourceBorderFillSpecs.constFind(d.id);
        if (key == sourceBorderFillSpecs.constEnd())
            continue;
        if (key->isEmpty()) {
            if (emptyBorderFillId < 0)
                emptyBorderFillId = d.id;
        } else if (!borderFillIds.contains(*key)) {
            borderFillIds.insert(*key, d.id);
        }
    }
    if (emptyBorderFillId < 0 && !borderFillIds.contains(QStringLiteral("empty"))) {
        // A source without a border fill that draws nothing: the writer
        // adds one for what draws nothing.
        BxBorderFillDefinition def;
        def.elementXml = "<hh:borderFill id=\"0\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" "
                         "breakCellSeparateLine=\"0\">"
                         "<hh:leftBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                         "<hh:rightBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                         "<hh:topBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                         "<hh:bottomBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
                         "</hh:borderFill>";
        borderFillIds.insert(QStringLiteral("empty"), firstNewId[BorderFillKind] + int(borderFills.size()));
        borderFills.append(def);
    }
    if (emptyBorderFillId < 0)
        emptyBorderFillId = borderFillIds.value(QStringLiteral("empty"));
    for (const KeptDefinition &d : std::as_const(keptDefinitions[StyleKind])) {
        sourceStyleIds.insert(d.id, d.id);
        const QString name = sourceStyleNames.value(d.id);
        if (!name.isEmpty() && !styleIds.contains(name))
            styleIds.insert(name, d.id);
        QXmlStreamReader reader(QByteArray("<r xmlns:hh=\"") + HeadNs.toUtf8() + "\">" + d.xml + "</r>");
        reader.readNextStartElement();
        if (!reader.readNextStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        sourceStyleRefs.insert(d.id, {hwpxInt(a.value(QLatin1String("paraPrIDRef"))),
                                      hwpxInt(a.value(QLatin1String("charPrIDRef")))});
        sourceStyleDisplayNames.insert(d.id, a.value(QLatin1String("name")).toString());
        if (a.value(QLatin1String("type")) == u"CHAR")
            characterStyles.insert(d.id);
    }
    repairKeptReferences();
    // A style the user changed is written from the model under its own id.
    rewrittenStyles.clear();
    for (const BxStyle &style : document->styles()) {
        const auto id = styleIds.constFind(style.name);
        if (style.name.isEmpty() || id == styleIds.constEnd() || !sourceStyleRefs.contains(*id))
            continue;
        const QPair<int, int> refs = sourceStyleRefs.value(*id);
        const auto para = sourceParaPrs.constFind(refs.first);
        const auto character = sourceCharFormats.constFind(refs.second);
        // A character style's paragraph reference means nothing: Hancom
        // writes any number there.
        const bool paraSame = para != sourceParaPrs.constEnd()
                                  ? definitionKey(style.paraFormat) == definitionKey(*para)
                                  : characterStyles.contains(*id);
        const bool same = paraSame && character != sourceCharFormats.constEnd()
                          && definitionKey(style.charFormat) == definitionKey(*character)
                          && (style.displayName.isEmpty() || style.displayName == style.name
                              || style.displayName == sourceStyleDisplayNames.value(*id));
        if (!same)
            rewrittenStyles.insert(*id);
    }
}

// A reference of a source definition that names no definition of its kind
// (a file may hold one) names what the reader took it for: the definition
// the number it could read names, else the default of its kind. The
// package names only what it defines.
void BxHwpxWriterPrivate::repairKeptReferences()
{
    static const QRegularExpression refPattern(
        QStringLiteral("\\b(charPrIDRef|paraPrIDRef|styleIDRef|borderFillIDRef|tabPrIDRef)=\"(\\d+)\""));
    std::array<QSet<int>, DefinitionKindCount> kept;
    for (int k = 0; k < DefinitionKindCount; ++k) {
        for (const KeptDefinition &d : std::as_const(keptDefinitions[k]))
            kept[k].insert(d.id);
    }
    const auto ownCount = [this](DefinitionKind kind) -> qsizetype {
        switch (kind) {
        case CharPrKind: return charPrs.size();
        case ParaPrKind: return paraPrs.size();
        case BorderFillKind: return borderFills.size();
        case StyleKind: return styleNames.size();
        case TabPrKind: return ownEmptyTabPr ? 1 : 0;
        default: return 0;
        }
    };
    for (int k = 0; k < DefinitionKindCount; ++k) {
        for (KeptDefinition &d : keptDefinitions[k]) {
            QString text = QString::fromUtf8(d.xml);
            if (!text.contains(u"IDRef=\""))
                continue;
            QString out;
            qsizetype last = 0;
            QRegularExpressionMatchIterator it = refPattern.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                const QStringView name = m.capturedView(1);
                bool ok = false;
                const qint64 value = m.capturedView(2).toLongLong(&ok);
                DefinitionKind kind = name == u"charPrIDRef"     ? CharPrKind
                                            : name == u"paraPrIDRef"   ? ParaPrKind
                                            : name == u"styleIDRef"    ? StyleKind
                                            : name == u"borderFillIDRef" ? BorderFillKind
                                                                         : TabPrKind;
                if (kind == CharPrKind && value == 4294967295LL) // a list head without one
                    continue;
                if (kind == ParaPrKind && k == StyleKind && characterStyles.contains(d.id))
                    continue;
                if (ok && (kept[kind].contains(int(value))
                           || (value >= firstNewId[kind] && value < firstNewId[kind] + ownCount(kind))))
                    continue;
                // The reader takes a number it cannot hold for 0.
                int replacement = hwpxInt(m.capturedView(2));
                if (kept[kind].contains(replacement))
                    kind = DefinitionKindCount;
                switch (kind) {
                case DefinitionKindCount: break;
                case CharPrKind: replacement = internCharPr(BxCharFormat()); break;
                case ParaPrKind: replacement = internParaPr(BxParaFormat()); break;
                case BorderFillKind: replacement = emptyBorderFillId; break;
                case TabPrKind: replacement = emptyTabPrId; break;
                default:
                    replacement = kept[StyleKind].contains(0) || kept[StyleKind].isEmpty()
                                      ? 0
                                      : keptDefinitions[StyleKind].constFirst().id;
                    break;
                }
                out += QStringView(text).mid(last, m.capturedStart() - last);
                out += name.toString() + QStringLiteral("=\"") + QString::number(replacement) + u'"';
                last = m.capturedEnd();
            }
            if (last > 0) {
                out += QStringView(text).mid(last);
                d.xml = out.toUtf8();
            }
        }
    }
}

// A list the source did not have and the writer adds nothing to stays out.
bool BxHwpxWriterPrivate::omitsList(DefinitionKind kind, qsizetype ownCount) const
{
    return keepsSourceHead && ownCount == 0 && !sourceListKinds.contains(kind);
}

int BxHwpxWriterPrivate::keptDefinitionCount(DefinitionKind kind) const
{
    return keepsSourceHead ? int(keptDefinitions[kind].size()) : 0;
}

// The source's definitions of one kind, as read. Border fills and bullets
// may name pictures of the source package, which become items of this one.
void BxHwpxWriterPrivate::writeKeptDefinitions(QXmlStreamWriter &w, DefinitionKind kind)
{
    if (!keepsSourceHead)
        return;
    for (const KeptDefinition &d : std::as_const(keptDefinitions[kind])) {
        if (kind == BorderFillKind || kind == BulletKind)
            writeRawXml(w, mapKeptReferences(QString::fromUtf8(d.xml), true).toUtf8());
        else
            writeRawXml(w, d.xml);
    }
}

// A source style the user changed: its element as read, with the name and
// the property references the model now gives it.
void BxHwpxWriterPrivate::writeRewrittenStyle(QXmlStreamWriter &w, const KeptDefinition &style)
{
    QXmlStreamReader reader(QByteArray("<r xmlns:hh=\"") + HeadNs.toUtf8() + "\">" + style.xml + "</r>");
    reader.readNextStartElement();
    reader.readNextStartElement();
    const QPair<int, int> refs = styleRefs.value(style.id, {0, 0});
    w.writeEmptyElement(QStringLiteral("hh:style"));
    for (const QXmlStreamAttribute &a : reader.attributes()) {
        const QStringView attribute = a.qualifiedName();
        if (attribute == u"paraPrIDRef")
            w.writeAttribute(a.qualifiedName().toString(), QString::number(refs.first));
        else if (attribute == u"charPrIDRef")
            w.writeAttribute(a.qualifiedName().toString(), QString::number(refs.second));
        else if (attribute == u"name")
            w.writeAttribute(a.qualifiedName().toString(),
                             xmlSafeText(styleDisplayNames.value(style.id, a.value().toString())));
        else
            w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    }
}

int BxHwpxWriterPrivate::borderFillAsRead(const BxKeptAttributes &read, const BxTableCell &spec, bool linesOnly)
{
    const QHash<int, QString> &keys = linesOnly ? sourceBorderFillLines : sourceBorderFillSpecs;
    for (const auto &attribute : read) {
        if (attribute.first != u"borderFillIDRef")
            continue;
        bool ok = false;
        const int id = attribute.second.toInt(&ok);
        const auto key = keys.constFind(id);
        if (keepsSourceHead && ok && sourceBorderFillIds.contains(id) && key != keys.constEnd()
            && *key == borderFillKey(spec))
            return id;
        break;
    }
    return internBorderFill(spec);
}

// The border fill of a page's lines, colour and picture (pageBorderSpec):
// the source's own while the page paints the picture it was read with, so
// that an untouched page keeps its border fill and the head no copy of it.
int BxHwpxWriterPrivate::pageBorderFillId(const BxPageSetup &page, const BxTableCell &spec)
{
    const QByteArray picture = watermarkPictureFromDataUrl(page.pageImage).data;
    if (keepsSourceHead && !sourcePageFillKeys.isEmpty() && !picture.isEmpty()) {
        BxTableCell lines;
        lines.borderTop = spec.borderTop;
        lines.borderBottom = spec.borderBottom;
        lines.borderLeft = spec.borderLeft;
        lines.borderRight = spec.borderRight;
        const QString key = pagePictureFillKey(borderFillKey(lines), QString::fromUtf8(spec.extras->fillRaw),
                                               page.pageColor, picture);
        for (const KeptDefinition &d : std::as_const(keptDefinitions[BorderFillKind])) {
            if (!key.isEmpty() && sourcePageFillKeys.value(d.id) == key)
                return d.id;
        }
    }
    return internBorderFill(spec);
}

void BxHwpxWriterPrivate::writeSourceNamespaces(QXmlStreamWriter &w)
{
    const QList<QPair<QString, QString>> ours{{QStringLiteral("hh"), HeadNs},
                                              {QStringLiteral("hc"), CoreNs},
                                              {QStringLiteral("hp"), ParagraphNs}};
    writeRootNamespaces(w, keepsSourceHead ? sourceHeadNamespaces : QList<QPair<QString, QString>>(), ours);
}

QList<QPair<QString, QString>> BxHwpxWriterPrivate::rootNamespaces(const QByteArray &part)
{
    QList<QPair<QString, QString>> declarations;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) { }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return {};
    for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
        // A default namespace would take in the unprefixed markup we write.
        if (!ns.prefix().isEmpty())
            declarations.append({ns.prefix().toString(), ns.namespaceUri().toString()});
    }
    return declarations;
}

void BxHwpxWriterPrivate::writeRootNamespaces(QXmlStreamWriter &w, const QList<QPair<QString, QString>> &source,
                                              const QList<QPair<QString, QString>> &ours)
{
    const auto ourUri = [&ours](const QString &prefix) {
        for (const auto &ns : ours) {
            if (ns.first == prefix)
                return ns.second;
        }
        return QString();
    };
    QSet<QString> written;
    for (const auto &ns : source) {
        if (written.contains(ns.first))
            continue;
        written.insert(ns.first);
        const QString uri = ourUri(ns.first);
        w.writeAttribute(QStringLiteral("xmlns:") + ns.first, uri.isEmpty() ? ns.second : uri);
    }
    for (const auto &ns : ours) {
        if (!written.contains(ns.first))
            w.writeAttribute(QStringLiteral("xmlns:") + ns.first, ns.second);
    }
}

// The font tables: the source's faces of each language with their ids, in
// their order, then every face the writer's own definitions name that the
// language's table lacks. A package of our own lists the same faces for
// every language.
void BxHwpxWriterPrivate::layOutFonts()
{
    const int count = int(std::size(kFontLanguages));
    langFonts = keepsSourceHead ? sourceLangFonts : QList<QList<QPair<int, QString>>>(count);
    langFontIds = QList<QHash<QString, int>>(count);
    for (int lang = 0; lang < count; ++lang) {
        QList<QPair<int, QString>> &fonts = langFonts[lang];
        QHash<QString, int> &ids = langFontIds[lang];
        int next = 0;
        for (const auto &font : std::as_const(fonts)) {
            if (!ids.contains(font.second))
                ids.insert(font.second, font.first);
            next = std::max(next, font.first + 1);
        }
        for (const QString &face : std::as_const(fontFaceNames)) {
            if (ids.contains(face))
                continue;
            ids.insert(face, next);
            fonts.append({next++, face});
        }
    }
}

int BxHwpxWriterPrivate::fontIdIn(int lang, const QString &face) const
{
    if (face.isEmpty() || lang < 0 || lang >= langFontIds.size())
        return 0;
    return langFontIds.at(lang).value(face, 0);
}

QString BxHwpxWriterPrivate::fontLanguage(int lang)
{
    return QLatin1String(kFontLanguages[lang]);
}

} // namespace brixo::Hwpx
