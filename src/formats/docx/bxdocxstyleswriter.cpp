#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "package/bxstylenamemap.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

using namespace brixo::Doc;

namespace brixo::Docx {

// A style of the source. The model holds it as a style with its effective
// formats but without its type; the writer writes the formats from the model
// and the rest as the source had it.
struct BxDocxKeptStyle
{
    QString type;
    QString isDefault;   // the source's w:default, empty when not stated
    QString customStyle; // the source's w:customStyle, empty when not stated
    QString whole;       // the w:style element, for a style the model lacks
    QString leading;     // children before the properties (w:next, w:uiPriority ...)
    QString trailing;    // table properties and conditional formats
};

namespace {

const QString kMalgunGothic = QStringLiteral("맑은 고딕");

// Longest based-on chain followed; a longer one is cut there like a cycle.
constexpr int kMaxStyleChain = 64;

using KeptStyle = BxDocxKeptStyle;

// Copies the element the reader stands on, with its children, into `xml`.
// Markup outside the WordprocessingML and relationship namespaces (a later
// version's extensions) is left out: the part does not declare it as
// ignorable.
void copyStyleElement(QXmlStreamReader &reader, QXmlStreamWriter &xml)
{
    int depth = 0;
    int skipping = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.tokenType();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString ns = reader.namespaceUri().toString();
            if (skipping || ns != W) {
                ++skipping;
            } else {
                xml.writeStartElement(ns, reader.name().toString());
                for (const QXmlStreamAttribute &a : reader.attributes()) {
                    if (a.namespaceUri().isEmpty())
                        xml.writeAttribute(a.name().toString(), a.value().toString());
                    else if (const QString ans = a.namespaceUri().toString(); ans == W || ans == kNsR)
                        xml.writeAttribute(ans, a.name().toString(), a.value().toString());
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (skipping)
                --skipping;
            else
                xml.writeEndElement();
            if (--depth <= 0)
                return;
        } else if (token == QXmlStreamReader::Characters && !skipping && !reader.isWhitespace()) {
            xml.writeCharacters(reader.text().toString());
        }
        reader.readNext();
    }
}

// Markup written with the part's own prefixes, to go into the part as it
// stands: the declarations sit on a wrapper that is cut away. It is written
// to a device, so that markup kept as read can go in as it stands.
class KeptMarkup
{
public:
    KeptMarkup()
        : m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_xml.setDevice(&m_buffer);
        m_xml.writeNamespace(W, QStringLiteral("w"));
        m_xml.writeNamespace(QString(kNsR), QStringLiteral("r"));
        m_xml.writeStartElement(W, QStringLiteral("kept"));
        m_xml.writeCharacters(QString());
        m_start = m_bytes.size();
    }
    QXmlStreamWriter &xml() { return m_xml; }
    QString text()
    {
        m_xml.writeEndElement();
        const qsizetype end = m_bytes.lastIndexOf("</w:kept>");
        return end >= m_start ? QString::fromUtf8(m_bytes.mid(m_start, end - m_start)) : QString();
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
    qsizetype m_start = 0;
};

// The source's styles of every type but paragraph (of every type with
// `paragraphStyles`), by style id.
QHash<QString, KeptStyle> keptStylesOf(const BxDocument &doc, bool paragraphStyles = false)
{
    QHash<QString, KeptStyle> kept;
    const QByteArray source = keptPartBytes(doc, QStringLiteral("word/styles.xml"));
    if (source.isEmpty())
        return kept;
    QXmlStreamReader reader(source);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"style")
            continue;
        const QString ns = reader.namespaceUri().toString();
        KeptStyle style;
        QString id;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.namespaceUri().toString() != ns)
                continue;
            if (a.name() == u"type")
                style.type = a.value().toString();
            else if (a.name() == u"styleId")
                id = a.value().toString();
            else if (a.name() == u"default")
                style.isDefault = a.value().toString();
            else if (a.name() == u"customStyle")
                style.customStyle = a.value().toString();
        }
        if (ns != W || style.type.isEmpty() || (style.type == u"paragraph" && !paragraphStyles) || id.isEmpty()
            || kept.contains(id)) {
            reader.skipCurrentElement();
            continue;
        }
        KeptMarkup whole;
        KeptMarkup leading;
        KeptMarkup trailing;
        // The element once whole, and its children sorted by where they stand.
        copyStyleElement(reader, whole.xml());
        style.whole = whole.text();
        QXmlStreamReader children(QStringLiteral("<w:kept xmlns:w=\"%1\" xmlns:r=\"%2\">%3</w:kept>")
                                      .arg(QString(kNsW), QString(kNsR), style.whole));
        int depth = 0;
        while (!children.atEnd() && !children.hasError()) {
            const QXmlStreamReader::TokenType token = children.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (++depth != 3)
                continue;
            const QStringView name = children.name();
            if (name == u"name" || name == u"basedOn" || name == u"pPr" || name == u"rPr") {
                children.skipCurrentElement();
            } else {
                const bool after = name == u"tblPr" || name == u"trPr" || name == u"tcPr" || name == u"tblStylePr";
                copyStyleElement(children, (after ? trailing : leading).xml());
            }
            --depth;
        }
        style.leading = leading.text();
        style.trailing = trailing.text();
        if (!reader.hasError() && !children.hasError())
            kept.insert(id, style);
    }
    return kept;
}

// The source's latent style settings (how Word's built-in styles it does not
// define show in its style gallery), as the source wrote them.
QString keptLatentStylesOf(const BxDocument &doc)
{
    const QByteArray source = keptPartBytes(doc, QStringLiteral("word/styles.xml"));
    if (source.isEmpty())
        return QString();
    QXmlStreamReader reader(source);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"latentStyles"
            || reader.namespaceUri() != W)
            continue;
        KeptMarkup kept;
        copyStyleElement(reader, kept.xml());
        return reader.hasError() ? QString() : kept.text();
    }
    return QString();
}

// Word's built-in heading a style name stands for ("Heading 1" or Word's
// own "heading 1", levels 1 to 9); 0 for any other name.
int builtInHeadingLevel(const QString &name)
{
    static const QRegularExpression heading(QStringLiteral("^[Hh]eading ([1-9])$"));
    const QRegularExpressionMatch m = heading.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The source's styles part with `added` (w:style elements with the prefix
// "w") before the root's closing tag, where Word puts a style it adds; empty
// when the root is not w:styles with "w" bound to WordprocessingML, or
// anything but white space follows the root.
QByteArray withStylesAdded(const QByteArray &source, const QByteArray &added)
{
    QXmlStreamReader reader(source);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.hasError() || reader.qualifiedName() != u"w:styles" || reader.namespaceUri() != W)
        return QByteArray();
    const qsizetype end = source.lastIndexOf("</w:styles");
    if (end < 0)
        return QByteArray();
    const QByteArray after = source.mid(end + 10).trimmed();
    if (after != ">")
        return QByteArray();
    return source.left(end) + added + source.mid(end);
}

// The styles part with the w:style elements of the given ids (children of
// its root) replaced by the markup given for each, in their place; one given
// no markup leaves the part with the white space before it. Empty when the
// part cannot be read.
QByteArray withStylesReplaced(const QByteArray &source, const QHash<QString, QString> &replacements)
{
    const QString text = QString::fromUtf8(source);
    struct Cut
    {
        qsizetype from;
        qsizetype to;
        QString markup;
    };
    QList<Cut> cuts;
    QXmlStreamReader reader(text);
    int depth = 0;
    qsizetype previousEnd = 0; // where the root's start tag or its last child so far ended
    while (!reader.atEnd()) {
        const qsizetype before = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && --depth == 1)
            previousEnd = reader.characterOffset();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth == 1)
            previousEnd = reader.characterOffset();
        if (depth != 2 || reader.name() != u"style" || reader.namespaceUri() != W)
            continue;
        const auto replacement = replacements.constFind(reader.attributes().value(W, QStringLiteral("styleId")).toString());
        if (replacement == replacements.cend())
            continue;
        // A style that leaves takes the white space before it along; one
        // written anew stands where it stood, after that white space.
        const qsizetype from = replacement->isEmpty()
                                       && QStringView(text).mid(previousEnd, before - previousEnd).trimmed().isEmpty()
                                   ? previousEnd
                                   : before;
        reader.skipCurrentElement();
        --depth;
        previousEnd = reader.characterOffset();
        cuts.append({from, previousEnd, *replacement});
    }
    if (reader.hasError())
        return QByteArray();
    QString out = text;
    for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut)
        out.replace(cut->from, cut->to - cut->from, cut->markup);
    return out.toUtf8();
}

} // namespace

QByteArray stylesCopyWithAddedStyles(const QByteArray &stylesAsRead, const QByteArray &written,
                                     const QByteArray &copyAsRead)
{
    const qsizetype end = stylesAsRead.lastIndexOf("</w:styles");
    if (end < 0 || written.size() <= stylesAsRead.size() || !written.startsWith(stylesAsRead.left(end))
        || !written.endsWith(stylesAsRead.mid(end)))
        return QByteArray();
    return withStylesAdded(copyAsRead, written.mid(end, written.size() - stylesAsRead.size()));
}

// The ids of the styles a styles part defines; empty when it cannot be read.
QSet<QString> styleIdsOf(const QByteArray &part)
{
    QSet<QString> ids;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"style"
            && reader.namespaceUri() == W) {
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                if (a.name() == u"styleId" && a.namespaceUri() == W)
                    ids.insert(a.value().toString());
            }
        }
    }
    return reader.hasError() ? QSet<QString>() : ids;
}

const BxStyleNameMap &styleNameMap()
{
    static const BxStyleNameMap map;
    return map;
}

void mergeRunFormat(BxCharFormat &target, const BxCharFormat &source)
{
    const BxCharFormat defaults;
    if (source.fontSize > 0 && source.fontSize != defaults.fontSize)
        target.fontSize = source.fontSize;
    if (source.bold)
        target.bold = true;
    if (source.italic)
        target.italic = true;
    if (source.strikethrough)
        target.strikethrough = true;
    if (source.underline != defaults.underline)
        target.underline = source.underline;
    if (source.color.isValid())
        target.color = source.color;
}

// The default style's id and formats, recorded before any part is written so
// that every run compares against what the styles part will say.
void BxDocxWriterPrivate::resolveStyleDefaults(const BxDocument &doc)
{
    const BxStyle &def = doc.defaultStyle();
    defaultStyleId = def.name.isEmpty() ? QStringLiteral("Normal") : def.name;
    BxCharFormat charFormat = def.charFormat;
    defaultParaFormat = def.paraFormat;
    defaultDisplayName = def.displayName;
    bool found = false;
    for (const BxStyle &s : doc.styles()) {
        if (s.name == defaultStyleId) {
            charFormat = s.charFormat;
            defaultParaFormat = s.paraFormat;
            if (defaultDisplayName.isEmpty())
                defaultDisplayName = s.displayName;
            found = true;
            break;
        }
    }
    defaultRunFormat = charFormat;
    hasDefaultRunFormat = found || doc.hasDefaultStyle();
}

BxCharFormat BxDocxWriterPrivate::resolvedStyleRunFormat(const QString &styleName) const
{
    BxCharFormat result;
    if (hasDefaultRunFormat)
        mergeRunFormat(result, defaultRunFormat);
    if (!document)
        return result;
    QString id = styleName.isEmpty() ? defaultStyleId : styleNameMap().lookup(styleName);
    if (!styleName.isEmpty() && (styleName == defaultStyleId || document->findStyle(styleName)))
        id = styleName;
    QStringList chain;
    QSet<QString> visited;
    while (!id.isEmpty() && !visited.contains(id) && chain.size() < kMaxStyleChain) {
        visited.insert(id);
        if (id == defaultStyleId) {
            chain.prepend(defaultStyleId);
            break;
        }
        const BxStyle *style = document->findStyle(id);
        if (!style) {
            if (chain.isEmpty())
                chain.prepend(defaultStyleId);
            break;
        }
        chain.prepend(id);
        id = style->basedOn;
    }
    for (const QString &step : chain) {
        if (step == defaultStyleId) {
            if (hasDefaultRunFormat)
                mergeRunFormat(result, defaultRunFormat);
        } else if (const BxStyle *style = document->findStyle(step)) {
            mergeRunFormat(result, style->charFormat);
        }
    }
    return result;
}

bool BxDocxWriterPrivate::sourceDefinesStyle(const QString &id)
{
    if (!sourceStyleIds)
        sourceStyleIds = document ? styleIdsOf(keptPartBytes(*document, QStringLiteral("word/styles.xml")))
                                  : QSet<QString>();
    return sourceStyleIds->contains(id);
}

QString BxDocxWriterPrivate::styleIdOf(const QString &styleName)
{
    if (styleName.isEmpty() || isMarkerStyleId(styleName))
        return styleName;
    if (styleNamesById.isEmpty()) {
        // The ids that stand as they are: the source's, and every style name
        // that is an id as it is.
        if (document) {
            if (!sourceStyleIds)
                sourceDefinesStyle(QString());
            for (const QString &id : std::as_const(*sourceStyleIds))
                styleNamesById.insert(id, id);
        }
        QStringList names = {defaultStyleId};
        if (document) {
            for (const BxStyle &style : document->styles())
                names.append(style.name);
        }
        for (const QString &name : std::as_const(names)) {
            if (!name.isEmpty() && !std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); }))
                styleNamesById.insert(name, name);
        }
    }
    if (const auto it = styleIdsByName.constFind(styleName); it != styleIdsByName.cend())
        return *it;
    QString id;
    if (styleNamesById.value(styleName) == styleName) {
        id = styleName;
    } else {
        QString base = styleName;
        base.removeIf([](QChar c) { return c.isSpace(); });
        if (base.isEmpty())
            base = QStringLiteral("Style");
        id = base;
        for (int n = 1; styleNamesById.contains(id) && n < 100000; ++n)
            id = base + QString::number(n);
        styleNamesById.insert(id, styleName);
    }
    styleIdsByName.insert(styleName, id);
    return id;
}

// The source's styles part, when the styles stand as they were read and it
// defines every style the written parts refer to: the save then keeps it as
// it was. A part whose styles name lists stays only beside the file's own
// numbering part.
QByteArray BxDocxWriterPrivate::stylesPartAsRead(const BxDocument &doc) const
{
    if (!sourceIsDocx || doc.stylesAsRead().isEmpty() || doc.stylesAsRead() != doc.stylesDigest())
        return QByteArray();
    const QByteArray source = keptPartBytes(doc, QStringLiteral("word/styles.xml"));
    if (source.isEmpty() || (source.contains("numId") && !keptNumbering))
        return QByteArray();
    const QSet<QString> ids = styleIdsOf(source);
    if (ids.isEmpty() || !ids.contains(defaultStyleId))
        return QByteArray();
    for (const QString &id : referencedStyleIds) {
        if (!id.isEmpty() && !ids.contains(id))
            return QByteArray();
    }
    return source;
}

bool BxDocxWriterPrivate::sourceStylesStand(const BxDocument &doc)
{
    if (sourceStylesStanding)
        return *sourceStylesStanding;
    bool standing = !doc.stylesAsRead().isEmpty() && doc.stylesAsRead() == doc.stylesDigest();
    if (!standing && !doc.stylesAsRead().isEmpty()) {
        // The file's styles as read: the model's without those the source
        // does not define.
        sourceDefinesStyle(QString());
        BxDocument asRead;
        if (doc.hasDefaultStyle())
            asRead.setDefaultStyle(doc.defaultStyle());
        else
            asRead.defaultStyle() = doc.defaultStyle();
        QList<BxStyle> readStyles;
        for (const BxStyle &style : doc.styles()) {
            if (sourceDefinesStyle(style.name))
                readStyles.append(style);
        }
        asRead.setStyles(readStyles);
        standing = !sourceStyleIds->isEmpty() && asRead.stylesDigest() == doc.stylesAsRead();
    }
    sourceStylesStanding = standing;
    return standing;
}

// The source's styles part with the paragraph styles the user added to
// it (a heading the file did not define, a style of the user's own), when
// the styles the file defines stand as they were read: every byte of the
// file's part stays, and each added style goes in as Word adds one. Empty
// when the part is to be written anew.
QByteArray BxDocxWriterPrivate::stylesPartWithAddedStyles(const BxDocument &doc)
{
    if (!sourceIsDocx)
        return QByteArray();
    QByteArray source = keptPartBytes(doc, QStringLiteral("word/styles.xml"));
    if (source.isEmpty() || (source.contains("numId") && !keptNumbering) || !sourceDefinesStyle(defaultStyleId))
        return QByteArray();
    // The styles the user removed of those the file defines leave the part,
    // those the user changed are written anew in their place; every other
    // stays as the file wrote it, with the document defaults and the latent
    // styles, while the default style stands as read.
    QSet<QString> removed;
    if (!sourceStylesStand(doc)) {
        const QByteArray defaultAsRead = doc.storyAsRead(styleStoryKey(QString()));
        if (defaultAsRead.isEmpty() || defaultAsRead != styleDigest(doc, QString()))
            return QByteArray();
        QList<const BxStyle *> changed;
        for (const QString &id : std::as_const(*sourceStyleIds)) {
            const QByteArray asRead = doc.storyAsRead(styleStoryKey(id));
            if (asRead.isEmpty())
                continue; // none the model held
            const QByteArray now = styleDigest(doc, id);
            if (now.isEmpty()) {
                removed.insert(id);
            } else if (now != asRead) {
                const BxStyle *style = doc.findStyle(id);
                if (!style || id == defaultStyleId)
                    return QByteArray();
                changed.append(style);
            }
        }
        if ((removed.isEmpty() && changed.isEmpty()) || removed.contains(defaultStyleId))
            return QByteArray();
        QHash<QString, QString> replacements;
        for (const QString &id : std::as_const(removed))
            replacements.insert(id, QString());
        if (!changed.isEmpty()) {
            const QHash<QString, KeptStyle> keptStyles = keptStylesOf(doc, true);
            const BxCharFormat *savedBase = std::exchange(baseRunFormat, nullptr);
            writingStyleDefinition = true;
            for (const BxStyle *style : std::as_const(changed)) {
                const QString id = styleIdOf(style->name);
                const auto kept = keptStyles.constFind(id);
                KeptMarkup markup;
                writeFileStyle(markup.xml(), doc, *style, kept == keptStyles.cend() ? nullptr : &*kept);
                replacements.insert(id, markup.text());
            }
            writingStyleDefinition = false;
            baseRunFormat = savedBase;
        }
        source = withStylesReplaced(source, replacements);
        if (source.isEmpty())
            return QByteArray();
    }
    // A built-in style the model took on when the user applied it, as it
    // came, goes in only while something names it: applied and undone, the
    // file needs nothing it lacked.
    const QList<BxStyle> builtIn = BxDocument::defaultStyles();
    QList<const BxStyle *> added;
    for (const BxStyle &style : doc.styles()) {
        if (sourceDefinesStyle(style.name))
            continue;
        if (builtIn.contains(style) && !referencedStyleIds.contains(styleIdOf(style.name)))
            continue;
        added.append(&style);
    }

    const BxCharFormat *savedBase = std::exchange(baseRunFormat, nullptr);
    writingStyleDefinition = true;
    KeptMarkup markup;
    QSet<QString> definedIds = *sourceStyleIds - removed;
    for (const BxStyle *style : std::as_const(added)) {
        const QString id = styleIdOf(style->name);
        if (!definedIds.contains(id)) {
            definedIds.insert(id);
            writeAddedStyle(markup.xml(), doc, id, style);
        }
    }
    // Paragraphs may name a style neither the file nor the model defines (a
    // heading level set from the outline menu).
    QStringList missing;
    for (const QString &id : std::as_const(referencedStyleIds)) {
        if (!id.isEmpty() && !definedIds.contains(id))
            missing.append(id);
    }
    std::sort(missing.begin(), missing.end());
    for (const QString &id : std::as_const(missing))
        writeAddedStyle(markup.xml(), doc, id, nullptr);
    writingStyleDefinition = false;
    baseRunFormat = savedBase;
    return withStylesAdded(source, markup.text().toUtf8());
}

// As Word writes a paragraph style it adds (ECMA-376 Part 1, 17.7.4): based
// on the file's default paragraph style, by its id. A built-in heading
// takes Word's name ("heading 1"), is followed by body text, shows in the
// style gallery at Word's priority and carries its outline level; a style
// of the user's own is marked as custom and shows in the gallery. The
// formats are those the style shows, stated where they differ from what it
// inherits.
void BxDocxWriterPrivate::writeAddedStyle(QXmlStreamWriter &xml, const BxDocument &doc, const QString &id,
                                          const BxStyle *style)
{
    const QString name = !style ? styleNamesById.value(id, id)
                                : style->displayName.isEmpty() ? style->name : style->displayName;
    static const QRegularExpression headingId(QStringLiteral("^Heading([1-9])$"));
    const QRegularExpressionMatch idLevel = headingId.match(id);
    const int level = builtInHeadingLevel(name) ? builtInHeadingLevel(name)
                      : !style && idLevel.hasMatch() ? idLevel.captured(1).toInt()
                                                     : 0;
    const QString defaultId = styleIdOf(defaultStyleId);
    // The style it is based on: a style of the model or of the file, else
    // the default paragraph style.
    const BxStyle *parent = nullptr;
    QString basedOn = defaultId;
    if (style && !style->basedOn.isEmpty() && style->basedOn != style->name && style->basedOn != defaultStyleId) {
        parent = doc.findStyle(style->basedOn);
        if (parent || sourceDefinesStyle(style->basedOn))
            basedOn = styleIdOf(style->basedOn);
    }

    xml.writeStartElement(W, QStringLiteral("style"));
    xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
    if (!level)
        xml.writeAttribute(W, QStringLiteral("customStyle"), QStringLiteral("1"));
    xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(id));
    xml.writeEmptyElement(W, QStringLiteral("name"));
    xml.writeAttribute(W, QStringLiteral("val"),
                       xmlSafeText(level ? QStringLiteral("heading %1").arg(level) : name));
    if (basedOn != id) {
        xml.writeEmptyElement(W, QStringLiteral("basedOn"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(basedOn));
    }
    // The style a paragraph begun after one of its own takes: the one it
    // names, after a heading naming none the body text.
    const QString next = style && !style->nextStyle.isEmpty() ? styleIdOf(style->nextStyle)
                         : level                              ? defaultId
                                                              : QString();
    if (!next.isEmpty()) {
        xml.writeEmptyElement(W, QStringLiteral("next"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(next));
    }
    if (level) {
        xml.writeEmptyElement(W, QStringLiteral("uiPriority"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("9"));
    }
    // A marker's style is no style for the user to pick.
    if (!style && isMarkerStyleId(id))
        xml.writeEmptyElement(W, QStringLiteral("semiHidden"));
    else
        xml.writeEmptyElement(W, QStringLiteral("qFormat"));
    if (!style) {
        if (level) {
            xml.writeStartElement(W, QStringLiteral("pPr"));
            xml.writeEmptyElement(W, QStringLiteral("outlineLvl"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(level - 1));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        return;
    }
    // What the style inherits, as the model shows it. One of the model's
    // built-in styles states only what it sets (a heading its size, weight,
    // spacing and outline level) and takes the rest, faces included, from
    // the file's style it is based on; a style of the user's own states
    // the formats it was made with where they differ.
    const BxStyle base = doc.resolvedStyle(parent ? parent->name : defaultStyleId);
    const QList<BxStyle> builtIns = BxDocument::defaultStyles();
    const bool builtIn = std::any_of(builtIns.cbegin(), builtIns.cend(),
                                     [&](const BxStyle &s) { return s.name == style->name; });
    BxParaFormat paragraph = builtIn ? base.paraFormat.mergedWith(style->paraFormat)
                                     : doc.resolvedStyle(style->name).paraFormat;
    const BxParaFormat baseParagraph = builtIn ? base.paraFormat.mergedWith(BxParaFormat()) : base.paraFormat;
    if (level && paragraph.outlineLevel < 1)
        paragraph.outlineLevel = level;
    writeParagraphProperties(xml, paragraph, QString(), &baseParagraph, nullptr);
    BxCharFormat run = builtIn ? base.charFormat.mergedWith(style->charFormat)
                               : doc.resolvedStyle(style->name).charFormat;
    const BxCharFormat inherited = builtIn ? base.charFormat.mergedWith(BxCharFormat()) : base.charFormat;
    // The faces it inherits stay unstated (theme faces stay the theme's).
    if (run.fontFamily == inherited.fontFamily && run.latinFontFamily == inherited.latinFontFamily
        && run.otherFontFamily == inherited.otherFontFamily) {
        run.fontFamily.clear();
        run.latinFontFamily.clear();
        run.otherFontFamily.clear();
    }
    baseRunFormat = &inherited;
    writeRunProperties(xml, run, nullptr, QString(), 0);
    baseRunFormat = nullptr;
    xml.writeEndElement();
}

// A style of the model as the whole styles part writes it: its type,
// default mark, id, name and parent, what the model does not hold of it as
// the source had it (`kept`), and its formats where they differ from what it
// inherits.
void BxDocxWriterPrivate::writeFileStyle(QXmlStreamWriter &xml, const BxDocument &doc, const BxStyle &style,
                                         const BxDocxKeptStyle *kept)
{
    const bool explicitDefault = hasDefaultRunFormat;
    xml.writeStartElement(W, QStringLiteral("style"));
    xml.writeAttribute(W, QStringLiteral("type"), kept ? kept->type : QStringLiteral("paragraph"));
    if (kept && !kept->isDefault.isEmpty())
        xml.writeAttribute(W, QStringLiteral("default"), kept->isDefault);
    if (kept && !kept->customStyle.isEmpty())
        xml.writeAttribute(W, QStringLiteral("customStyle"), kept->customStyle);
    xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(styleIdOf(style.name)));
    xml.writeEmptyElement(W, QStringLiteral("name"));
    xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(style.displayName.isEmpty() ? style.name : style.displayName));
    if (!style.basedOn.isEmpty()) {
        xml.writeEmptyElement(W, QStringLiteral("basedOn"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(styleIdOf(style.basedOn)));
    }
    if (kept)
        writeRawXml(xml, kept->leading.toUtf8());
    const BxParaFormat base = style.basedOn.isEmpty() ? defaultParaFormat : doc.resolvedStyle(style.basedOn).paraFormat;
    writeParagraphProperties(xml, style.paraFormat, QString(), &base, nullptr);
    // The size is left out only when the style would inherit that very
    // size on reading; a 10 pt style over a 12 pt default keeps its size.
    BxCharFormat inherited;
    inherited.fontSize = explicitDefault ? defaultRunFormat.fontSize : BxCharFormat().fontSize;
    const BxStyle *parent =
        style.basedOn.isEmpty() || style.basedOn == defaultStyleId ? nullptr : doc.findStyle(style.basedOn);
    if (sourceIsDocx) {
        // Styles read from DOCX hold their effective formats: the style
        // states whatever differs from what it inherits on reading (the
        // document defaults, or its parent), cleared colours and toggles
        // included.
        inherited = parent ? parent->charFormat : explicitDefault ? defaultRunFormat : BxCharFormat();
    } else if (parent) {
        inherited.fontSize = parent->charFormat.fontSize;
    }
    const BxCharFormat *savedBase = std::exchange(baseRunFormat, &inherited);
    writeRunProperties(xml, style.charFormat, nullptr, QString(), 0);
    baseRunFormat = savedBase;
    if (kept)
        writeRawXml(xml, kept->trailing.toUtf8());
    xml.writeEndElement();
}

bool BxDocxWriterPrivate::stylesNeeded(const BxDocument &doc)
{
    if (!doc.styles().isEmpty())
        return true;
    const QString defaultId = styleIdOf(defaultStyleId);
    return std::any_of(referencedStyleIds.cbegin(), referencedStyleIds.cend(),
                       [&defaultId](const QString &id) { return !id.isEmpty() && id != defaultId; });
}

bool BxDocxWriterPrivate::writeStylesPart(const QString &dir, const BxDocument &doc)
{
    QByteArray asRead = stylesPartAsRead(doc);
    if (asRead.isEmpty())
        asRead = stylesPartWithAddedStyles(doc);
    if (!asRead.isEmpty())
        return writeBinaryPart(dir + QStringLiteral("/word/styles.xml"), asRead, QStringLiteral("word/styles.xml"));
    QFile file(dir + QStringLiteral("/word/styles.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create word/styles.xml: %1").arg(file.errorString());
        return false;
    }
    const bool explicitDefault = hasDefaultRunFormat;
    const bool wordFaces = sourceIsDocx && doc.wordDefaultFacesUnstated();
    const int kerning = wordFaces ? 2 : 0;
    const BxCharFormat *savedBase = baseRunFormat;
    baseRunFormat = nullptr;
    writingStyleDefinition = true;

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeNamespace(QString(kNsW), QStringLiteral("w"));
    xml.writeNamespace(QString(kNsR), QStringLiteral("r"));
    xml.writeNamespace(QString(kNsMc), QStringLiteral("mc"));
    xml.writeStartElement(W, QStringLiteral("styles"));
    idState.rootNamespaces = {{QStringLiteral("w"), QString(kNsW)},
                              {QStringLiteral("r"), QString(kNsR)},
                              {QStringLiteral("mc"), QString(kNsMc)}};
    idState.rootWriter = &xml;
    // Document defaults would replace the defaults other programs show a
    // Word file without a styles part in (Word's own faces and sizes);
    // such a file's styles state only what they add.
    const bool bare = sourceWithoutStyles;
    // A document made here, or read from another format (saved as DOCX, it
    // goes by that format already, but holds no styles part of a DOCX
    // file), that names no face (its default style is not its own, or
    // states none) has its words drawn in the page's own: the defaults name
    // it, so that other programs do not put a face of theirs in its place.
    const bool ownFace = doc.originalPart(QStringLiteral("word/styles.xml"), BxFileFormat::Docx).isEmpty()
                         && (!explicitDefault
                             || (defaultRunFormat.fontFamily.isEmpty() && defaultRunFormat.latinFontFamily.isEmpty()
                                 && defaultRunFormat.otherFontFamily.isEmpty()));
    if (!bare) {
        xml.writeStartElement(W, QStringLiteral("docDefaults"));
        xml.writeStartElement(W, QStringLiteral("rPrDefault"));
        if (explicitDefault || ownFace) {
            BxCharFormat copy = explicitDefault ? defaultRunFormat : BxCharFormat();
            if (wordFaces && copy.otherFontFamily.isEmpty())
                copy.otherFontFamily = kMalgunGothic;
            if (ownFace)
                copy.fontFamily = copy.otherFontFamily = unnamedFace();
            writeRunProperties(xml, copy, nullptr, QString(), kerning);
        } else if (wordFaces) {
            xml.writeStartElement(W, QStringLiteral("rPr"));
            if (defaultRunFormat.otherFontFamily.isEmpty()) {
                xml.writeEmptyElement(W, QStringLiteral("rFonts"));
                xml.writeAttribute(W, QStringLiteral("hAnsi"), kMalgunGothic);
            }
            xml.writeEmptyElement(W, QStringLiteral("kern"));
            xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("2"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeStartElement(W, QStringLiteral("pPrDefault"));
        BxParaFormat pprDefault = defaultParaFormat;
        pprDefault.borderNoneRaw.clear();
        writeParagraphProperties(xml, pprDefault, QString(), nullptr, nullptr);
        xml.writeEndElement();
        xml.writeEndElement(); // docDefaults
    }
    if (sourceIsDocx)
        writeRawXml(xml, keptLatentStylesOf(doc).toUtf8());

    xml.writeStartElement(W, QStringLiteral("style"));
    xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
    xml.writeAttribute(W, QStringLiteral("default"), QStringLiteral("1"));
    xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(styleIdOf(defaultStyleId)));
    xml.writeEmptyElement(W, QStringLiteral("name"));
    xml.writeAttribute(W, QStringLiteral("val"),
                       xmlSafeText(defaultDisplayName.isEmpty() ? defaultStyleId : defaultDisplayName));
    if (!bare) {
        writeParagraphProperties(xml, defaultParaFormat, QString(), nullptr, nullptr);
        if (explicitDefault)
            writeRunProperties(xml, defaultRunFormat, nullptr, QString(), 0);
    }
    xml.writeEndElement();

    QSet<QString> defined = {defaultStyleId};
    // Character, numbering and table styles of a Word source keep their type
    // and what the model does not hold of them; their formats come from the
    // model as every style's do.
    const QHash<QString, KeptStyle> keptStyles = sourceIsDocx ? keptStylesOf(doc) : QHash<QString, KeptStyle>();
    // A paragraph style the Word file's styles part does not define is one
    // the user added, written as Word writes such a style.
    sourceDefinesStyle(QString());
    const bool sourceStylesKnown = sourceIsDocx && !sourceStyleIds->isEmpty();
    for (const BxStyle &style : doc.styles()) {
        if (style.name == defaultStyleId || defined.contains(style.name))
            continue;
        defined.insert(style.name);
        const auto kept = keptStyles.constFind(style.name);
        const bool isKept = kept != keptStyles.cend();
        if (sourceStylesKnown && !isKept && !sourceDefinesStyle(style.name)) {
            writeAddedStyle(xml, doc, styleIdOf(style.name), &style);
            continue;
        }
        writeFileStyle(xml, doc, style, isKept ? &*kept : nullptr);
    }
    // A style of those types that the model lacks (a package whose styles
    // it could not read) is written as the source had it.
    QStringList keptIds = keptStyles.keys();
    std::sort(keptIds.begin(), keptIds.end());
    for (const QString &id : std::as_const(keptIds)) {
        if (defined.contains(id))
            continue;
        defined.insert(id);
        writeRawXml(xml, keptStyles.value(id).whole.toUtf8());
    }
    // Paragraphs may name styles the list lacks (a heading level without its
    // style, a name from another program): define each, so that no
    // reference points at nothing.
    QSet<QString> definedIds;
    for (const QString &name : std::as_const(defined))
        definedIds.insert(styleIdOf(name));
    QStringList missing;
    for (const QString &id : std::as_const(referencedStyleIds)) {
        if (!definedIds.contains(id) && !id.isEmpty())
            missing.append(id);
    }
    std::sort(missing.begin(), missing.end());
    static const QRegularExpression headingRe(QStringLiteral("^Heading([1-6])$"));
    for (const QString &id : missing) {
        if (sourceStylesKnown) {
            writeAddedStyle(xml, doc, id, nullptr);
            continue;
        }
        xml.writeStartElement(W, QStringLiteral("style"));
        xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
        xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(id));
        xml.writeEmptyElement(W, QStringLiteral("name"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(styleNamesById.value(id, id)));
        xml.writeEmptyElement(W, QStringLiteral("basedOn"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(styleIdOf(defaultStyleId)));
        if (isMarkerStyleId(id))
            xml.writeEmptyElement(W, QStringLiteral("semiHidden"));
        const QRegularExpressionMatch heading = headingRe.match(id);
        if (heading.hasMatch()) {
            xml.writeStartElement(W, QStringLiteral("pPr"));
            xml.writeEmptyElement(W, QStringLiteral("outlineLvl"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(heading.captured(1).toInt() - 1));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    baseRunFormat = savedBase;
    writingStyleDefinition = false;
    return finishPart(file, &xml, QStringLiteral("word/styles.xml"));
}

} // namespace brixo::Docx
