/*
 * Turns the style, theme, font table and numbering parts of a Word document into the model's
 * styles and the parser's lookup tables. Styles are read in two ways: one pass fills model styles
 * directly, another keeps each style's raw property XML by id. The resolving methods then replay
 * that raw XML from the document defaults through table styles to the style itself and cache the
 * result. The raw pass must therefore be complete before anything is resolved, or incomplete
 * formats stay in the caches. Theme, font and numbering readers fill parser members too, and list
 * formats are looked up in the numbering tables.
 */
#include "formats/docx/bxdocxreader_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxstyle.h"
#include "package/bxpackagepath.h"
#include "package/bxvaluetext.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace brixo::Docx {

using brixo::Doc::BxStyle;
using brixo::Doc::decimalInt;

// Copies the element the reader stands on, with its children, into a string. The reader must be on
// a start tag, and it is left on the matching end tag, so a caller's next readNext() goes on with
// whatever follows the element.
QString serializeCurrentElement(QXmlStreamReader &reader)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(false);
    // Declaring the prefix up front makes the copy use "w" whatever prefix the source part bound
    // to this namespace.
    writer.writeNamespace(kNsW, QStringLiteral("w"));
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.tokenType();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            writer.writeCurrentToken(reader);
            // The end tag is written before the depth is tested, so the outermost one is in the
            // copy. For an rPr holding one b element the depth runs 1, 2, 1, 0, and the loop stops
            // at 0 without reading on.
            if (--depth <= 0)
                break;
            reader.readNext();
            continue;
        }
        writer.writeCurrentToken(reader);
        reader.readNext();
    }
    return text;
}

// Reads styles straight into the model, each with its own stated properties and not those of its
// bases; finishStyles() later replaces the formats with resolved ones. Table styles also go into
// parser maps by id, since their borders, margins and band sizes are needed apart from the model
// style.
bool BxDocxParserPrivate::parseStyles(QXmlStreamReader &reader, BxDocument &doc)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"style") {
            const QString type = wAttr(reader, "type");
            const QString id = wAttr(reader, "styleId");
            const QString isDefault = wAttr(reader, "default");
            const bool tableStyle = type == u"table";
            // A style without a type counts as a paragraph style, the same rule collectRawStyles()
            // applies; the two must agree on which style is the default.
            const bool paragraphStyle = type.isEmpty() || type == u"paragraph";
            BxStyle style;
            style.name = id;
            BxTableProperties tableProperties;
            BxDocxStyleParts parts;
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == u"style")
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                // This view points into the reader and is valid until the next token is read. The
                // inner loops therefore ask reader.name() again instead of using it.
                const QStringView name = reader.name();
                if (name == u"tblPr" && tableStyle) {
                    while (!reader.atEnd()) {
                        // Each nested loop runs to its own end tag, so the style loop outside
                        // never sees the children of tblPr. Band sizes are clamped from 0 to
                        // MaxTableColumns: a stated -3 becomes 0.
                        const QXmlStreamReader::TokenType inner = reader.readNext();
                        if (inner == QXmlStreamReader::EndElement && reader.name() == u"tblPr")
                            break;
                        if (inner == QXmlStreamReader::StartElement && reader.name() == u"tblBorders")
                            parseTableBorders(reader, tableProperties);
                        else if (inner == QXmlStreamReader::StartElement && reader.name() == u"tblCellMar")
                            parseTableCellMargins(reader, tableProperties);
                        else if (inner == QXmlStreamReader::StartElement && reader.name() == u"tblStyleRowBandSize")
                            parts.rowBandSize = std::clamp(decimalInt(wAttr(reader, "val")), 0, MaxTableColumns);
                        else if (inner == QXmlStreamReader::StartElement && reader.name() == u"tblStyleColBandSize")
                            parts.columnBandSize = std::clamp(decimalInt(wAttr(reader, "val")), 0, MaxTableColumns);
                    }
                } else if (name == u"tcPr" && tableStyle) {
                    // The style's own cell properties shade the whole table.
                    while (!reader.atEnd()) {
                        const QXmlStreamReader::TokenType inner = reader.readNext();
                        if (inner == QXmlStreamReader::EndElement && reader.name() == u"tcPr")
                            break;
                        if (inner == QXmlStreamReader::StartElement && reader.name() == u"shd")
                            parts.parts[WholeTablePart].shading = shadingFill(reader);
                    }
                } else if (name == u"tblStylePr" && tableStyle) {
                    // A negative number means a part name that is not known. The whole element is
                    // then skipped, because its pPr or rPr would otherwise be read by the style
                    // loop as the table style's own.
                    const int part = docxTablePartFromName(wAttr(reader, "type"));
                    if (part >= 0)
                        parts.parts[part] = parseConditionalCells(reader);
                    else
                        skipElement(reader);
                } else if (name == u"name") {
                    style.displayName = wAttr(reader, "val");
                    skipElement(reader);
                } else if (name == u"basedOn") {
                    style.basedOn = wAttr(reader, "val");
                    skipElement(reader);
                } else if (name == u"next") {
                    style.nextStyle = wAttr(reader, "val");
                    skipElement(reader);
                } else if (name == u"pPr") {
                    // The call needs somewhere to put a string that has no use for a style, so it
                    // goes into a throwaway variable.
                    QString ignored;
                    parseParagraphProperties(reader, style.paraFormat, ignored);
                } else if (name == u"rPr") {
                    parseRunProperties(reader, style.charFormat, nullptr);
                } else {
                    // Skipping whole elements keeps nested tags of the same names, such as a name
                    // or pPr deeper down, from being taken for the style's own children.
                    skipElement(reader);
                }
            }
            // A table style without an id cannot be referred to and is not recorded. Should
            // several table styles be marked as default, the last one read wins.
            if (tableStyle && !id.isEmpty()) {
                tableStyles.insert(id, tableProperties);
                tableStyleParts.insert(id, parts);
                if (!style.basedOn.isEmpty())
                    tableStyleBases.insert(id, style.basedOn);
                if (docxOnOffStated(isDefault))
                    defaultTableStyle = id;
            }
            // The default paragraph style replaces the document's default style as a whole and is
            // not added to the list as well. A default of another type, such as a table style,
            // takes the second branch and is added under its id.
            if (docxOnOffStated(isDefault) && paragraphStyle)
                doc.setDefaultStyle(style);
            else if (!id.isEmpty() && !isMarkerStyleId(id))
                doc.addStyle(style); // a marker's style is the block's, not the user's
        } else if (reader.name() == u"docDefaults") {
            // The wrappers rPrDefault and pPrDefault are entered rather than skipped, because the
            // rPr and pPr wanted here are inside them.
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == u"docDefaults")
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"rPr") {
                    // The default style is fetched, changed and set again, so that run and
                    // paragraph defaults add up whichever comes first.
                    BxStyle style = doc.defaultStyle();
                    parseRunProperties(reader, style.charFormat, nullptr);
                    doc.setDefaultStyle(style);
                } else if (reader.name() == u"pPr") {
                    BxStyle style = doc.defaultStyle();
                    QString ignored;
                    parseParagraphProperties(reader, style.paraFormat, ignored);
                    doc.setDefaultStyle(style);
                } else if (reader.name() != u"rPrDefault" && reader.name() != u"pPrDefault") {
                    skipElement(reader);
                }
            }
        }
    }
    return true;
}

// Keeps the pPr and rPr of each style as text, to be replayed later in the order of the style
// chain. This cannot be done while reading, since a style may be based on one that stands further
// down. A part that cannot be opened leaves the maps as they were.
void BxDocxParserPrivate::collectRawStyles(const QString &part)
{
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return;
    QXmlStreamReader reader(file.get());
    // Reading state for the tags that follow: an empty id means no style is open, or that the open
    // one has no id. The type flags keep the value of the last style and mean something only while
    // the id is not empty.
    QString current;
    bool inDefaults = false;
    bool paragraph = false;
    bool character = false;
    bool table = false;
    int tablePart = -1; // the table style's part whose properties are being read
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::EndElement) {
            // The end tags clear what their start tags set. Without the reset of the part number,
            // a table style's properties after a tblStylePr would be filed under that part.
            if (name == u"tblStylePr")
                tablePart = -1;
            else if (name == u"style")
                current.clear();
            else if (name == u"docDefaults")
                inDefaults = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (name == u"style") {
            current = wAttr(reader, "styleId");
            const QString type = wAttr(reader, "type");
            paragraph = type.isEmpty() || type == u"paragraph";
            character = type == u"character";
            table = type == u"table";
            // Only paragraph and character styles are listed here. The map thus also tells whether
            // an id is known to styleChain(), which treats a table style's id as unknown.
            if (!current.isEmpty() && (paragraph || character))
                styleIsParagraph.insert(current, paragraph);
            const QString isDefault = wAttr(reader, "default");
            // The first default paragraph style with an id wins, and later ones are passed over.
            if (paragraph && docxOnOffStated(isDefault) && defaultParagraphStyleId.isEmpty())
                defaultParagraphStyleId = current;
        } else if (name == u"docDefaults") {
            docDefaultsSeen = true;
            inDefaults = true;
        } else if (name == u"basedOn" && !current.isEmpty()) {
            // Bases of table styles go into the same map as the others, so one map serves both the
            // paragraph style chain and the table style chain of a cell.
            styleBasedOn.insert(current, wAttr(reader, "val"));
        } else if (name == u"pPr") {
            // The order of the tests matters: a table part is tested before the table style as a
            // whole, since both have the same id. The part's key is the id, the separator 0x1F and
            // the part number, so part 3 of "Grid" is "Grid", 0x1F, "3". XML 1.0 does not allow
            // that character, so no id read from the file can contain it.
            if (inDefaults)
                defaultParaPropsXml = serializeCurrentElement(reader);
            else if (!current.isEmpty() && (paragraph || character))
                styleParaPropsXml.insert(current, serializeCurrentElement(reader));
            else if (!current.isEmpty() && table && tablePart >= 0)
                tablePartParaPropsXml.insert(current + QChar(0x1F) + QString::number(tablePart),
                                             serializeCurrentElement(reader));
            else if (!current.isEmpty() && table)
                tableStyleParaPropsXml.insert(current, serializeCurrentElement(reader));
            else
                skipElement(reader);
        } else if (name == u"rPr") {
            // The same cases as for pPr, with separate maps, because paragraph and run formats are
            // resolved independently of each other.
            if (inDefaults)
                defaultRunPropsXml = serializeCurrentElement(reader);
            else if (!current.isEmpty() && (paragraph || character))
                styleRunPropsXml.insert(current, serializeCurrentElement(reader));
            else if (!current.isEmpty() && table && tablePart >= 0)
                tablePartRunPropsXml.insert(current + QChar(0x1F) + QString::number(tablePart),
                                            serializeCurrentElement(reader));
            else if (!current.isEmpty() && table)
                tableStyleRunPropsXml.insert(current, serializeCurrentElement(reader));
            else
                skipElement(reader);
        } else if (name == u"tblStylePr" && table && !current.isEmpty()) {
            // The number stays set until the end tag of tblStylePr, so the pPr and rPr in between
            // are filed under this part. An unknown part is skipped whole and the number remains
            // -1.
            tablePart = docxTablePartFromName(wAttr(reader, "type"));
            if (tablePart < 0)
                skipElement(reader);
        } else if (name == u"tblPr" || name == u"tblStylePr" || name == u"trPr" || name == u"tcPr") {
            // A tblStylePr comes here when no table style with an id is open. Entering it would
            // store its pPr or rPr as the properties of the style around it.
            skipElement(reader);
        }
    }
}

namespace {

// A style and the styles it is based on, the first base first; bounded, and
// a chain that runs in a circle ends.
QStringList basedOnChain(const QString &start, const QHash<QString, QString> &bases)
{
    // Walks from the style to its bases and puts each one in front. With C based on B and B based
    // on A, starting at C gives A, B, C, so applying the list in order lets the derived style have
    // the last word.
    QStringList chain;
    QString current = start;
    while (!current.isEmpty()) {
        // If A is based on B and B on A, starting at A gives B, A and stops when A comes up again.
        // When the length limit ends the walk, the farthest bases are the ones left out.
        if (chain.contains(current) || chain.size() >= MaxStyleChain)
            break;
        chain.prepend(current);
        // A style without a base yields an empty string here, which ends the loop.
        current = bases.value(current);
    }
    return chain;
}

} // namespace

QStringList BxDocxParserPrivate::styleChain(const QString &id) const
{
    // An id that is empty or not a known paragraph or character style stands for the default
    // paragraph style. The chain is empty when there is no default either, and only the document
    // defaults and any table style then apply.
    return basedOnChain(styleIsParagraph.contains(id) ? id : defaultParagraphStyleId, styleBasedOn);
}

// The table style of the cell being read and its bases; none outside tables.
QStringList BxDocxParserPrivate::cellTableStyleChain() const
{
    return basedOnChain(cellTableStyle, styleBasedOn);
}

// Key for the format caches. The same style resolves differently from one cell to another, so
// inside a table the table style and the mask of table parts belong to the key: style "Body" in
// table style "Grid" with mask 5 gives "Body", "Grid" and "5", joined by 0x1F. Anything else that
// comes to affect a resolved format has to be added here too.
QString BxDocxParserPrivate::cellStyleKey(const QString &id) const
{
    if (cellTableStyle.isEmpty())
        return id;
    return id + QChar(0x1F) + cellTableStyle + QChar(0x1F) + QString::number(cellTableParts);
}

// Lays one stored rPr over a format that may already hold earlier layers. Callers pass the result
// of a map lookup directly, so empty text means the style states no run properties and the format
// stays as it is.
void BxDocxParserPrivate::applyRawRunProperties(BxCharFormat &format, const QString &xml)
{
    if (xml.isEmpty())
        return;
    // The wrapper gives the fragment a root that declares the prefix. Both values go into one
    // arg() call, which replaces in a single pass, so a "%1" inside the stored XML is left alone.
    const QString text = QStringLiteral("<k xmlns:w=\"%1\">%2</k>").arg(kNsW, xml);
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"rPr") {
            parseRunProperties(reader, format, nullptr);
            return;
        }
    }
}

// The paragraph counterpart of applyRawRunProperties(). It calls the same parser method that reads
// a paragraph's own properties, and that method works on members of this object.
void BxDocxParserPrivate::applyRawParagraphProperties(BxParaFormat &format, const QString &xml)
{
    if (xml.isEmpty())
        return;
    const QString text = QStringLiteral("<k xmlns:w=\"%1\">%2</k>").arg(kNsW, xml);
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"pPr") {
            // A style may be resolved while a paragraph is being read. The paragraph's mark
            // format, drop cap and section end are saved and put back, so that nothing in the
            // style's pPr is taken for the paragraph's own. A new member set by
            // parseParagraphProperties() for the current paragraph needs the same treatment.
            const std::optional<BxCharFormat> savedMark = pendingMarkFormat;
            const int savedDropCap = dropCapStyle;
            const int savedLines = dropCapLines;
            const bool savedOwn = readingOwnParagraphProperties;
            const bool savedEnds = paragraphEndsSection;
            readingOwnParagraphProperties = false;
            QString scratch;
            parseParagraphProperties(reader, format, scratch);
            pendingMarkFormat = savedMark;
            dropCapStyle = savedDropCap;
            dropCapLines = savedLines;
            readingOwnParagraphProperties = savedOwn;
            paragraphEndsSection = savedEnds;
            return;
        }
    }
}

// In a table cell the table style's properties stand between the
// document's defaults and the paragraph's style.
BxCharFormat BxDocxParserPrivate::resolveStyleCharFormat(const QString &id)
{
    // The cached format is returned without looking at the raw maps again, so a change to those
    // maps after the first call for a key has no effect on that key.
    const QString key = cellStyleKey(id);
    const auto found = charFormatCache.constFind(key);
    if (found != charFormatCache.constEnd())
        return found.value();
    BxCharFormat format;
    // Zero marks the size as not stated by any layer. If it is still zero after the last layer, 10
    // points is used.
    format.fontSize = 0;
    applyRawRunProperties(format, defaultRunPropsXml);
    const QStringList tableChain = cellTableStyleChain();
    for (const QString &link : tableChain)
        applyRawRunProperties(format, tableStyleRunPropsXml.value(link));
    // Parts are applied in rising number, so a higher part overrides a lower one: mask 5 has bits
    // 0 and 2 set and applies part 0, then part 2. Within a part the base table styles come first.
    for (int part = 0; part < TablePartCount; ++part) {
        if (cellTableParts & (1 << part)) {
            for (const QString &link : tableChain)
                applyRawRunProperties(format, tablePartRunPropsXml.value(link + QChar(0x1F) + QString::number(part)));
        }
    }
    // The style's own chain comes last and so wins over the table style wherever both state a
    // property.
    for (const QString &link : styleChain(id))
        applyRawRunProperties(format, styleRunPropsXml.value(link));
    if (format.fontSize <= 0)
        format.fontSize = 10.0;
    charFormatCache.insert(key, format);
    return format;
}

// Tells whether styleChain() would return anything, by the same choice between the given id and
// the default style, without building the list.
bool BxDocxParserPrivate::hasStyleChain(const QString &id) const
{
    return styleIsParagraph.contains(id) ? !id.isEmpty() : !defaultParagraphStyleId.isEmpty();
}

// Layers paragraph properties in the same order as resolveStyleCharFormat(): defaults, table
// style, table parts, style chain. The two must stay in step, or a cell's text and paragraph
// settings would follow different precedence.
BxShared<BxParaFormat> BxDocxParserPrivate::resolveStyleParaFormat(const QString &id)
{
    const QString key = cellStyleKey(id);
    const auto found = paraFormatCache.constFind(key);
    if (found != paraFormatCache.constEnd())
        return found.value();
    BxParaFormat format;
    // Both spacing options start as on, before the first layer, so they are off only where some
    // layer turns them off.
    format.autoSpaceEAsianEng = true;
    format.autoSpaceEAsianNum = true;
    applyRawParagraphProperties(format, defaultParaPropsXml);
    const QStringList tableChain = cellTableStyleChain();
    for (const QString &link : tableChain)
        applyRawParagraphProperties(format, tableStyleParaPropsXml.value(link));
    for (int part = 0; part < TablePartCount; ++part) {
        if (cellTableParts & (1 << part)) {
            for (const QString &link : tableChain)
                applyRawParagraphProperties(format,
                                            tablePartParaPropsXml.value(link + QChar(0x1F) + QString::number(part)));
        }
    }
    for (const QString &link : styleChain(id))
        applyRawParagraphProperties(format, styleParaPropsXml.value(link));
    paraFormatCache.insert(key, format);
    return format;
}

// A fingerprint of a style as the model holds it; an empty name means the default style.
// QJsonObject keeps its keys sorted, so equal styles give equal bytes. A name the document does
// not have gives an empty array, which no real digest equals.
QByteArray styleDigest(const BxDocument &doc, const QString &name)
{
    QJsonObject json;
    if (name.isEmpty()) {
        // Whether a default style was set is part of the digest, so a set default and an unset one
        // differ even when their formats are the same.
        json = {{QStringLiteral("defaultStyle"), doc.defaultStyle().toJson()},
                {QStringLiteral("defaultStyleSet"), doc.hasDefaultStyle()}};
    } else if (const BxStyle *style = doc.findStyle(name)) {
        json = style->toJson();
    } else {
        return QByteArray();
    }
    return QCryptographicHash::hash(QJsonDocument(json).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1);
}

// The default style has the bare part name as its key, and a named one adds its name after "#":
// "Quote" gives "word/styles.xml#Quote".
QString styleStoryKey(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("word/styles.xml") : QStringLiteral("word/styles.xml#") + name;
}

// Replaces the formats parseStyles() stored with fully resolved ones, so it has to run after both
// that method and collectRawStyles(). It must also run while no table cell is being read, since
// the current cell's table style would otherwise be mixed into the document's styles.
void BxDocxParserPrivate::finishStyles(BxDocument &doc)
{
    // The loop works on its own list and copies, because addStyle() changes the document's styles
    // while it runs.
    const QList<BxStyle> styles = doc.styles();
    for (BxStyle style : styles) {
        style.paraFormat = resolveStyleParaFormat(style.name);
        style.charFormat = resolveStyleCharFormat(style.name);
        doc.addStyle(style);
    }
    BxStyle defaultStyle = doc.defaultStyle();
    // The empty id resolves to the default paragraph style's chain, or to the document defaults
    // alone when no such style exists.
    defaultStyle.paraFormat = resolveStyleParaFormat(QString());
    defaultStyle.charFormat = resolveStyleCharFormat(QString());
    doc.setDefaultStyle(defaultStyle);
    doc.setWordDefaultFacesUnstated(!docDefaultsSeen);
}

// ---------------------------------------------------------------------------
// Theme and font table

bool BxDocxParserPrivate::parseTheme(const QString &part)
{
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return false;
    return readTheme(file.get());
}

// Fills the theme's font and colour tables. On malformed XML it returns false, but entries read
// before the error remain.
bool BxDocxParserPrivate::readTheme(QIODevice *file)
{
    static const QStringList schemeNames = {
        QStringLiteral("dk1"), QStringLiteral("lt1"), QStringLiteral("dk2"), QStringLiteral("lt2"),
        QStringLiteral("accent1"), QStringLiteral("accent2"), QStringLiteral("accent3"),
        QStringLiteral("accent4"), QStringLiteral("accent5"), QStringLiteral("accent6"),
        QStringLiteral("hlink"), QStringLiteral("folHlink")};
    QXmlStreamReader reader(file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A copy is needed here: the name is compared with end tags further on, when a view into
        // the reader would no longer be valid.
        const QString name = reader.name().toString();
        if (name == u"majorFont" || name == u"minorFont") {
            const QString prefix = name == u"majorFont" ? QStringLiteral("major.") : QStringLiteral("minor.");
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == name)
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                const QString typeface = reader.attributes().value(QLatin1String("typeface")).toString();
                const QStringView inner = reader.name();
                // Fonts are keyed by group and slot, as in "major.latin" or "minor.ea". The
                // per-script entries share the table under their script code, so script "Hang" in
                // the minor group becomes "minor.Hang".
                if (inner == u"latin" || inner == u"ea" || inner == u"cs")
                    themeFonts.insert(prefix + inner.toString(), typeface);
                else if (inner == u"font")
                    themeFonts.insert(prefix + reader.attributes().value(QLatin1String("script")).toString(),
                                      typeface);
            }
        } else if (schemeNames.contains(name)) {
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == name)
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                // A srgbClr gives its value directly, while a sysClr gives the last colour the
                // system had for it. The digits get a "#" in front, so "4472C4" is parsed as
                // "#4472C4". Other elements leave the value empty and store nothing.
                QString value;
                if (reader.name() == u"srgbClr")
                    value = reader.attributes().value(QLatin1String("val")).toString();
                else if (reader.name() == u"sysClr")
                    value = reader.attributes().value(QLatin1String("lastClr")).toString();
                if (!value.isEmpty())
                    themeColors.insert(name, QColor::fromString(QLatin1Char('#') + value));
            }
        }
    }
    return !reader.hasError();
}

// Maps each font name to the faces to try in its place, in order of preference. The entry under
// the empty name is there even when the part is missing or cannot be opened.
QHash<QString, QStringList> BxDocxParserPrivate::parseFontTable(const QString &part)
{
    QHash<QString, QStringList> result;
    result.insert(QString(), {QStringLiteral("Cambria"), QStringLiteral("Batang")});
    if (part.isEmpty())
        return result;
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return result;
    static const QHash<QString, QString> koreanFaces = {
        {QStringLiteral("맑은 고딕"), QStringLiteral("Malgun Gothic")},
        {QStringLiteral("바탕"), QStringLiteral("Batang")},
        {QStringLiteral("굴림"), QStringLiteral("Gulim")},
        {QStringLiteral("돋움"), QStringLiteral("Dotum")},
        {QStringLiteral("궁서"), QStringLiteral("Gungsuh")}};
    QString name, altName, charset, family;
    QXmlStreamReader reader(file.get());
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString val = attributeByLocalName(reader, u"val");
            const QStringView element = reader.name();
            if (element == u"font") {
                // The other fields are cleared with each new font, so one without an altName,
                // charset or family does not take over those of the font before it.
                name = attributeByLocalName(reader, u"name");
                altName.clear();
                charset.clear();
                family.clear();
            } else if (element == u"altName") {
                altName = val;
            } else if (element == u"charset") {
                charset = val;
            } else if (element == u"family") {
                family = val;
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"font" && !name.isEmpty()) {
            // The choice waits for the end tag, because altName, charset and family are children
            // and are known only by then.
            const QString carried = brixo::Doc::carriedFaceNamedBy(name, altName);
            if (!carried.isEmpty())
                carriedFaceNames.insert(name, carried);
            const bool roman = family == u"roman";
            QStringList list;
            if (altName.isEmpty() && charset == u"81") {
                list << (roman ? QStringLiteral("Batang") : QStringLiteral("Malgun Gothic"));
            } else if (altName.isEmpty()) {
                list << (roman ? QStringLiteral("Cambria") : QStringLiteral("Calibri"))
                     << QStringLiteral("Batang");
            } else {
                // The alternative name comes first, then its Latin spelling if it is one of the
                // Korean faces above, then Batang: "굴림" gives "굴림", "Gulim", "Batang".
                list << altName;
                if (koreanFaces.contains(altName))
                    list << koreanFaces.value(altName);
                list << QStringLiteral("Batang");
            }
            result.insert(name, list);
            name.clear();
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Numbering

namespace {

// Picks a bullet type from the character a level shows: 1 for no text or the round bullet, 2 for
// "o", 5 for other printable text, which is shown as it is.
int bulletTypeFromLevelText(const QString &levelText)
{
    const QString text = levelText.trimmed();
    if (text.isEmpty() || text == QString(QChar(0x2022)))
        return 1;
    if (text == u"o")
        return 2;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Leaves out control characters and the private use area from U+E000 to U+F8FF, where the
        // glyph depends on a symbol font. U+F0B7 therefore gives type 1, while "-" gives 5.
        // Surrogates are within the range, so characters beyond the basic plane count as
        // printable.
        const bool printable = (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xDFFF) || u >= 0xF900;
        if (!printable)
            return 1;
    }
    return 5;
}

// An unknown format keeps the current value, so a level that has none stays at 0, which
// resolveListFormat() turns into 1.
int numberingTypeFromFormat(QStringView format, int current)
{
    if (format == u"decimal")
        return 1;
    if (format == u"lowerLetter")
        return 2;
    if (format == u"upperLetter")
        return 3;
    if (format == u"lowerRoman")
        return 4;
    if (format == u"upperRoman")
        return 5;
    if (format == u"koreanCounting" || format == u"korean" || format == u"ganada")
        return 6;
    if (format == u"chosung")
        return 7;
    return current;
}

} // namespace

// Fills the tables that resolveListFormat() searches: numbering instances by id, the abstract
// definitions they point to, and start overrides. Returns false when the part cannot be opened or
// its XML is malformed.
bool BxDocxParserPrivate::parseNumbering(const QString &part)
{
    const std::unique_ptr<QIODevice> file = parts->openPart(part);
    if (!file)
        return false;
    // Picture bullets are gathered as relationship ids first and loaded after the loop, when the
    // relationships are read once for them together.
    QMap<int, QString> pictureIds;
    QXmlStreamReader reader(file.get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"numPicBullet") {
            const int id = decimalInt(wAttr(reader, "numPicBulletId"));
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == u"numPicBullet")
                    break;
                if (token == QXmlStreamReader::StartElement && reader.name() == u"imagedata") {
                    const QString rid = rAttr(reader, "id");
                    if (!rid.isEmpty())
                        pictureIds.insert(id, rid);
                }
            }
        } else if (name == u"abstractNum") {
            const int abstractId = decimalInt(wAttr(reader, "abstractNumId"));
            QMap<int, BxDocxListLevel> levels;
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == u"abstractNum")
                    break;
                if (token != QXmlStreamReader::StartElement || reader.name() != u"lvl")
                    continue;
                const int ilvl = decimalInt(wAttr(reader, "ilvl"));
                BxDocxListLevel level;
                const QXmlStreamAttributes attrs = reader.attributes();
                const QString stated = ownAttribute(attrs, QLatin1String("bulletType")).toString();
                // A bullet type stated in the attribute is more exact than one derived from numFmt
                // or lvlText, so the flag keeps those two from overwriting it. A picture bullet
                // still sets its own type.
                if (!stated.isEmpty()) {
                    level.bulletType = decimalInt(stated);
                    level.bulletTypeStated = true;
                }
                level.customChar = ownAttribute(attrs, QLatin1String("customChar")).toString();
                level.checkedChar = ownAttribute(attrs, QLatin1String("checkedChar")).toString();
                level.checked = ownAttribute(attrs, QLatin1String("checked")) == u"1";
                while (!reader.atEnd()) {
                    const QXmlStreamReader::TokenType inner = reader.readNext();
                    if (inner == QXmlStreamReader::EndElement && reader.name() == u"lvl")
                        break;
                    if (inner != QXmlStreamReader::StartElement)
                        continue;
                    const QStringView child = reader.name();
                    const QString val = wAttr(reader, "val");
                    if (child == u"lvlPicBulletId") {
                        level.pictureBulletId = decimalInt(val);
                        level.bulletType = 6;
                    } else if (child == u"numFmt") {
                        // Type 1 is provisional here: it marks the level as a bullet so that
                        // lvlText can refine it. This relies on numFmt standing before lvlText,
                        // since at type 0 the text is taken for a number pattern.
                        if (val == u"bullet") {
                            if (!level.bulletTypeStated)
                                level.bulletType = 1;
                        } else {
                            level.numberingType = numberingTypeFromFormat(val, level.numberingType);
                        }
                    } else if (child == u"start") {
                        level.start = decimalInt(val);
                    } else if (child == u"suff") {
                        // A tab is what an empty suffix stands for, so only other values are kept.
                        level.suffix = val == u"tab" ? QString() : val;
                    } else if (child == u"lvlText") {
                        if (level.bulletType != 0 && !level.bulletTypeStated)
                            level.bulletType = bulletTypeFromLevelText(val);
                        level.levelText = val;
                    }
                }
                levels.insert(ilvl, level);
            }
            abstractNumDefinitions.insert(abstractId, levels);
        } else if (name == u"num") {
            const int numId = decimalInt(wAttr(reader, "numId"));
            // startOverride is a child of lvlOverride and does not name its level, so the level is
            // remembered from the parent. With ilvl 2 and a startOverride of 5, level 2 of this
            // instance starts at 5.
            int overrideLevel = 0;
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::EndElement && reader.name() == u"num")
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"abstractNumId")
                    numToAbstractNum.insert(numId, decimalInt(wAttr(reader, "val")));
                else if (reader.name() == u"lvlOverride")
                    overrideLevel = decimalInt(wAttr(reader, "ilvl"));
                else if (reader.name() == u"startOverride")
                    numLevelOverrides[numId].insert(overrideLevel, decimalInt(wAttr(reader, "val")));
            }
        }
    }
    if (!pictureIds.isEmpty()) {
        // Picture bullets: relationship targets of the numbering part,
        // resolved and confined like every other part name.
        const QString numberingPart = QStringLiteral("word/numbering.xml");
        const QMap<QString, QString> rels = parsePartRels(part);
        for (auto it = pictureIds.cbegin(); it != pictureIds.cend(); ++it) {
            const auto target = rels.constFind(it.value());
            if (target == rels.constEnd())
                continue;
            // Targets that resolve to a place outside the package are refused with a warning, and
            // the level then goes without its picture.
            const std::optional<QString> picture = brixo::Doc::resolvePartTarget(numberingPart, target.value());
            if (!picture) {
                qWarning("BxDocxParser: refused picture-bullet path outside container: %s",
                         qPrintable(target.value()));
                continue;
            }
            // The size is checked before the bytes are read, so a picture above MaxPartBytes is
            // never loaded.
            const qint64 size = parts->partSize(*picture);
            if (size >= 0 && size <= MaxPartBytes)
                numPicBulletImages.insert(it.key(), parts->partBytes(*picture, MaxPartBytes));
        }
    }
    return !reader.hasError();
}

// Writes the list settings of a numbering instance into a paragraph format. The format's
// numberingLevel must be set beforehand, as it selects the level. Id 0 takes the paragraph out of
// a list, including one inherited from a style, while a negative id changes nothing.
void BxDocxParserPrivate::resolveListFormat(BxParaFormat &format, int numId) const
{
    if (numId == 0) {
        format.numberingType = 0;
        format.bulletType = 0;
        format.listId.clear();
        return;
    }
    if (numId < 0)
        return;
    const int level = format.numberingLevel;
    // The lookup goes from instance to abstract definition to level, and a gap at any step leaves
    // the pointer null. The pointer refers into the member table, which this const method does not
    // change.
    const auto abstractId = numToAbstractNum.constFind(numId);
    const BxDocxListLevel *found = nullptr;
    if (abstractId != numToAbstractNum.constEnd()) {
        const auto levels = abstractNumDefinitions.constFind(abstractId.value());
        if (levels != abstractNumDefinitions.constEnd()) {
            const auto entry = levels->constFind(level);
            if (entry != levels->constEnd())
                found = &entry.value();
        }
    }
    // Each numbering instance is one list: its paragraphs count on across
    // the text between them, and another instance counts on its own.
    const QString listId = QString::number(numId);
    // An instance or level without a definition still becomes a numbered list of type 1, so the
    // paragraph does not lose its numbering.
    if (!found) {
        format.numberingType = 1;
        format.listId = listId;
        return;
    }
    if (found->bulletType != 0) {
        format.bulletType = found->bulletType;
        // The level's text serves as the bullet character unless the file states a custom one.
        format.bulletCustomChar = found->customChar.isEmpty() ? found->levelText : found->customChar;
        format.bulletCheckedChar = found->checkedChar;
        format.bulletChecked = found->checked;
        if (found->pictureBulletId >= 0 && numPicBulletImages.contains(found->pictureBulletId)) {
            format.bulletImageData = numPicBulletImages.value(found->pictureBulletId);
            format.bulletImageMimeType = QStringLiteral("image/png");
        }
    } else {
        format.numberingType = found->numberingType != 0 ? found->numberingType : 1;
        format.listId = listId;
        // The number follows the level's text: "%1.%2" shows the counters of
        // the first two levels. The plain "%N." of level N is what an empty
        // text shows already.
        const bool plain = found->levelText == QStringLiteral("%%1.").arg(level + 1);
        format.listLevelText = plain ? QString() : found->levelText;
    }
    format.listSuffix = found->suffix;
    // Starting numbers apply to numbered lists only. An override for this instance and level comes
    // first, even if it is 0; the level's own start counts only when positive, and otherwise the
    // format keeps the value it had.
    if (format.bulletType == 0) {
        const auto overrides = numLevelOverrides.constFind(numId);
        if (overrides != numLevelOverrides.constEnd() && overrides->contains(level))
            format.numberingStart = overrides->value(level);
        else if (found->start > 0)
            format.numberingStart = found->start;
    }
}

} // namespace brixo::Docx
