// styles.xml of the ODT writer: the default paragraph style, the base style
// "Normal", the heading styles, the list styles the body uses, the page
// layout of the first section and the master page; and, for a document read
// from an ODT file, every other common style of its source as it was.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtstories.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxparaformat.h"
#include "doc/bxsection.h"
#include "package/bxrawxml.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Names a common style by its element, family and name.
QString commonStyleKey(QStringView element, QStringView family, QStringView name)
{
    return element.toString() + QLatin1Char('|') + family.toString() + QLatin1Char('|') + name.toString();
}

QString commonStyleKey(const QXmlStreamReader &reader)
{
    const QXmlStreamAttributes a = reader.attributes();
    return commonStyleKey(reader.name(), a.value(kNsStyle, QStringLiteral("family")),
                          a.value(kNsStyle, QStringLiteral("name")));
}

// The keys of the common styles of the source's styles.xml.
QSet<QString> sourceCommonStyleKeys(const QByteArray &source)
{
    QSet<QString> keys;
    copySourceChildren(source, kNsOffice, u"styles", [&keys](const QXmlStreamReader &reader) {
        keys.insert(commonStyleKey(reader));
        return false;
    }, nullptr);
    return keys;
}

// What the source's default paragraph style says beside the document's
// defaults the model holds (the default tab stop, the default fonts and
// size): its language, hyphenation, line breaking, colour and the like.
struct SourceDefaults
{
    QXmlStreamAttributes paragraph;
    QXmlStreamAttributes text;
};

SourceDefaults sourceParagraphDefaults(const QByteArray &source)
{
    static const QStringList modelOwn{QStringLiteral("tab-stop-distance"), QStringLiteral("font-size"),
                                      QStringLiteral("font-family"), QStringLiteral("font-family-asian"),
                                      QStringLiteral("font-name"), QStringLiteral("font-name-asian"),
                                      QStringLiteral("font-name-latin")};
    SourceDefaults defaults;
    QXmlStreamReader reader(source);
    int depth = 0; // inside the default paragraph style of office:styles: 1 and more
    bool inStyles = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth > 0 && --depth == 0)
                break;
            if (reader.name() == u"styles" && reader.namespaceUri() == kNsOffice)
                break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inStyles) {
            inStyles = reader.name() == u"styles" && reader.namespaceUri() == kNsOffice;
            continue;
        }
        if (depth == 0) {
            if (reader.name() == u"default-style" && reader.namespaceUri() == kNsStyle
                && reader.attributes().value(kNsStyle, QStringLiteral("family")) == u"paragraph")
                depth = 1;
            else
                reader.skipCurrentElement();
            continue;
        }
        ++depth;
        QXmlStreamAttributes *target = reader.name() == u"paragraph-properties" ? &defaults.paragraph
                                       : reader.name() == u"text-properties"    ? &defaults.text
                                                                                : nullptr;
        if (!target || depth != 2 || reader.namespaceUri() != kNsStyle)
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const bool own = (attribute.namespaceUri() == kNsFo || attribute.namespaceUri() == kNsStyle
                              || attribute.namespaceUri() == bxNamespace())
                             && modelOwn.contains(attribute.name().toString());
            if (!own && !attribute.namespaceUri().isEmpty())
                target->append(attribute);
        }
    }
    return defaults;
}

} // namespace

int copySourceChildren(const QByteArray &source, const QString &ns, QStringView parent,
                       const std::function<bool(const QXmlStreamReader &)> &keep, QXmlStreamWriter *writer,
                       QStringView parentName)
{
    QXmlStreamReader reader(source);
    int depth = 0; // inside the parent: 1; inside a copied child: more
    bool copying = false;
    int copied = 0;
    int paragraphDepth = 0; // inside a copied paragraph, whose spaces are text: its depth
    bool indenting = false;
    // The white space that is all an element holds so far: an element of
    // nothing but white space keeps it.
    QString onlySpace;
    bool empty = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && copying && writer && empty && !onlySpace.isEmpty())
            writer->writeCharacters(onlySpace);
        if (token != QXmlStreamReader::Characters) {
            empty = token == QXmlStreamReader::StartElement;
            onlySpace.clear();
        }
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0) {
                if (reader.name() == parent && reader.namespaceUri() == ns
                    && (parentName.isNull()
                        || reader.attributes().value(kNsStyle, QStringLiteral("name")) == parentName))
                    depth = 1;
                continue;
            }
            if (depth == 1) {
                copying = keep(reader);
                copied += copying ? 1 : 0;
            }
            ++depth;
            if (copying && writer)
                writer->writeCurrentToken(reader);
            // Inside a paragraph no indentation is added: it would be text.
            if (copying && paragraphDepth == 0 && reader.namespaceUri() == kNsText
                && (reader.name() == u"p" || reader.name() == u"h")) {
                paragraphDepth = depth;
                if (writer) {
                    indenting = writer->autoFormatting();
                    writer->setAutoFormatting(false);
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 1)
                break; // the end of the parent
            if (depth == 0)
                continue;
            const bool paragraphEnds = depth == paragraphDepth;
            --depth;
            if (copying && writer)
                writer->writeCurrentToken(reader);
            if (paragraphEnds) {
                paragraphDepth = 0;
                if (writer)
                    writer->setAutoFormatting(indenting);
            }
            if (depth == 1)
                copying = false;
        } else if (copying && writer && depth > 1 && token == QXmlStreamReader::Characters
                   && (!reader.isWhitespace() || paragraphDepth > 0)) {
            writer->writeCurrentToken(reader);
            empty = false;
        } else if (token == QXmlStreamReader::Characters && empty) {
            onlySpace += reader.text();
        }
    }
    return copied;
}

namespace {

// The bytes of the first element `name` (in `ns`) of a part, from its '<'
// to the end of its end tag, as the file wrote them; empty when there is
// none or its bytes cannot be told (the part is not UTF-8, the element
// declares a namespace of its own).
QByteArray sourceElementBytes(const QByteArray &source, const QString &ns, QStringView name)
{
    QXmlStreamReader reader(source);
    qint64 before = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        before = reader.characterOffset();
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == ns
            && reader.name() == name)
            break;
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement || !reader.namespaceDeclarations().isEmpty())
        return {};
    const QByteArray qualified = reader.qualifiedName().toUtf8();
    const QString encoding = reader.documentEncoding().toString();
    reader.skipCurrentElement();
    if (reader.hasError() || (!encoding.isEmpty() && encoding.compare(u"UTF-8", Qt::CaseInsensitive) != 0))
        return {};
    // The reader counts characters, and may stand a character past where a
    // token began; the part's bytes before them are their UTF-8 form.
    const QString text = QString::fromUtf8(source);
    const qint64 after = reader.characterOffset();
    if (after > text.size() || before >= after)
        return {};
    const QString tagName = QString::fromUtf8(qualified);
    const qsizetype open = text.lastIndexOf(u'<', qsizetype(before));
    if (open < 0 || !QStringView(text).sliced(open).startsWith(u'<' + tagName))
        return {};
    const QString endTag = QStringLiteral("</") + tagName + u'>';
    qsizetype close = text.lastIndexOf(endTag, qsizetype(after));
    qsizetype end = close + endTag.size();
    if (close < open) {
        // An empty element: its start tag is all of it.
        end = text.indexOf(u'>', open) + 1;
        if (end <= 0 || text.at(end - 2) != u'/')
            return {};
    }
    const qsizetype start = QStringView(text).first(open).toUtf8().size();
    const QByteArray bytes = source.mid(start, QStringView(text).sliced(open, end - open).toUtf8().size());
    if (!bytes.startsWith('<' + qualified))
        return {};
    return bytes;
}

// The face the words of a document that name none are in, where the page
// draws them in its sans Korean face: the face its default style gives, a
// new document's "Malgun Gothic" or the carried face it is drawn in when
// the system lacks that, or none. Empty for a default style of another face.
QString unnamedWordsFace(const BxDocument &document)
{
    const QString face = document.defaultStyle().charFormat.fontFamily.trimmed();
    if (face.isEmpty())
        return QStringLiteral("Malgun Gothic");
    if (face.compare(u"Malgun Gothic", Qt::CaseInsensitive) == 0
        || installedNameOfCarriedFace(face) == unnamedFace() || face.compare(unnamedFace(), Qt::CaseInsensitive) == 0)
        return face;
    return {};
}

} // namespace

void copySourceFontFaces(const QByteArray &source, QXmlStreamWriter &writer)
{
    if (!source.contains("font-face-decls"))
        return;
    // The declarations as the file wrote them: the names of families, with
    // the quotes LibreOffice writes as &apos;, stay byte for byte.
    // The part's root is written with the source's namespace declarations,
    // so the prefixes the bytes use are bound as they were.
    const QByteArray kept = sourceElementBytes(source, kNsOffice, u"font-face-decls");
    QXmlStreamNamespaceDeclarations declared;
    QXmlStreamAttributes rootAttributes;
    readSourceRoot(source, &declared, &rootAttributes);
    QSet<QString> prefixes;
    for (const QXmlStreamNamespaceDeclaration &declaration : std::as_const(declared))
        prefixes.insert(declaration.prefix().toString());
    if (!kept.isEmpty() && isWritableFragment(kept, prefixes)) {
        writeRawXml(writer, (writer.autoFormatting() ? QByteArray("\n ") : QByteArray()) + kept);
        return;
    }
    writer.writeStartElement(kNsOffice, QStringLiteral("font-face-decls"));
    copySourceChildren(source, kNsOffice, u"font-face-decls", [](const QXmlStreamReader &) { return true; },
                       &writer);
    writer.writeEndElement();
}

void BxOdtRootNamespaces::declareSource(const QXmlStreamNamespaceDeclarations &declarations)
{
    for (const QXmlStreamNamespaceDeclaration &ns : declarations) {
        const QString uri = ns.namespaceUri().toString();
        const QString prefix = ns.prefix().toString();
        if (m_prefixes.contains(prefix))
            continue;
        if (prefix.isEmpty())
            m_writer.writeDefaultNamespace(uri);
        else
            m_writer.writeNamespace(uri, prefix);
        m_uris.insert(uri);
        m_prefixes.insert(prefix);
    }
}

void BxOdtRootNamespaces::declare(const QString &uri, const QString &prefix)
{
    if (m_uris.contains(uri))
        return;
    // A prefix the source gave another namespace leaves the writer to
    // choose one.
    if (m_prefixes.contains(prefix))
        m_writer.writeNamespace(uri);
    else
        m_writer.writeNamespace(uri, prefix);
    m_uris.insert(uri);
    m_prefixes.insert(prefix);
}

// Whether the defaults the source's styles give (the default paragraph
// style's fonts and size, its tab stop distance) are still the document's.
bool sourceDefaultsStand(const BxDocument &document, const QByteArray &source)
{
    BxOdtParserPrivate tables;
    QXmlStreamReader reader(source);
    tables.readStyles(reader);
    const BxDocumentMetadata &metadata = document.metadata();
    const double tabStop = document.sectionCount() > 0 ? document.section(0)->pageSetup.defaultTabStop
                                                       : BxPageSetup().defaultTabStop;
    return tables.defaultTextProperties.fontFamily == metadata.defaultFontFamily
           && tables.defaultTextProperties.latinFontFamily == metadata.defaultLatinFontFamily
           && qFuzzyCompare(1.0 + tables.defaultFontSize(), 1.0 + metadata.defaultFontSize)
           && qFuzzyCompare(1.0 + tables.pageSetup.defaultTabStop, 1.0 + tabStop);
}

// The name of the source's page layout the standard master page names,
// while the page it gives is still the document's first page; empty
// otherwise.
QString sourcePageLayoutStanding(const BxPageSetup &setup, const QByteArray &source)
{
    BxOdtParserPrivate tables;
    QXmlStreamReader reader(source);
    tables.readStyles(reader);
    if (tables.standardPageLayout.isEmpty() || !tables.pageLayouts.contains(tables.standardPageLayout))
        return QString();
    tables.takeStandardPageLayout();
    BxPageSetup page = tables.pageSetup;
    // What the page holds beside its layout: the default tab stop, the
    // watermark text, the sections' alternating headers.
    page.defaultTabStop = setup.defaultTabStop;
    page.watermarkText = setup.watermarkText;
    page.firstPageHeaderDifferent = setup.firstPageHeaderDifferent;
    page.firstPageFooterDifferent = setup.firstPageFooterDifferent;
    page.evenPageHeaderDifferent = setup.evenPageHeaderDifferent;
    page.evenPageFooterDifferent = setup.evenPageFooterDifferent;
    return page == setup ? tables.standardPageLayout : QString();
}

bool readSourceRoot(const QByteArray &source, QXmlStreamNamespaceDeclarations *namespaces,
                    QXmlStreamAttributes *attributes)
{
    if (source.isEmpty())
        return false;
    QXmlStreamReader reader(source);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            *namespaces = reader.namespaceDeclarations();
            *attributes = reader.attributes();
            return true;
        }
    }
    return false;
}

bool BxOdtWriterPrivate::writeStyles(const BxDocument &document, const QString &dir)
{
    // The groups written as one, found before the master pages' headers and
    // footers are written, and the body after them.
    findDrawingGroups(document);
    QFile file(QDir(dir).filePath(QStringLiteral("styles.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot write styles.xml: %1").arg(file.errorString());
        return false;
    }
    const QByteArray source = document.originalPart(QStringLiteral("styles.xml"), BxFileFormat::Odt);
    // A part read from a file keeps its root's namespaces and attributes
    // (its ODF version).
    QXmlStreamNamespaceDeclarations sourceNamespaces;
    QXmlStreamAttributes sourceRootAttributes;
    const bool fromSource = readSourceRoot(source, &sourceNamespaces, &sourceRootAttributes);
    // A document made here, or read from another format, whose words name
    // no face has them drawn in the page's sans Korean face: the default
    // style names it by its installed name, so that other programs do not
    // put a face of theirs in its place, and the face the document gives
    // those words after it, which our reader takes back.
    const QString wordsFace = unnamedWordsFace(document);
    const QString ownFace = !fromSource && defaultFontFamily.isEmpty() && defaultLatinFontFamily.isEmpty()
                                    && !wordsFace.isEmpty()
                                ? unnamedFace()
                                : QString();

    // Written into memory first: the blocks of the headers and footers left
    // as read then take their source's bytes.
    QByteArray generated;
    QBuffer buffer(&generated);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    startStylesSplices(document, source);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    BxOdtRootNamespaces namespaces(writer);
    namespaces.declareSource(sourceNamespaces);
    namespaces.declare(kNsOffice, QStringLiteral("office"));
    namespaces.declare(kNsStyle, QStringLiteral("style"));
    namespaces.declare(kNsFo, QStringLiteral("fo"));
    namespaces.declare(kNsText, QStringLiteral("text"));
    namespaces.declare(bxNamespace(), QStringLiteral("bx"));
    // Headers and footers written from the document hold what a body holds.
    const bool ownStories = writesStoriesFromDocument(document);
    if (ownStories)
        namespaces.declare(kNsTable, QStringLiteral("table"));
    if (!watermarkPicturePath.isEmpty() || ownStories) {
        namespaces.declare(kNsXlink, QStringLiteral("xlink"));
        namespaces.declare(kNsDraw, QStringLiteral("draw"));
    }
    if (ownStories || !ownFace.isEmpty())
        namespaces.declare(kNsSvg, QStringLiteral("svg"));
    writer.writeStartElement(kNsOffice, QStringLiteral("document-styles"));
    writer.writeAttributes(sourceRootAttributes);

    const BxPageSetup setup =
        document.sectionCount() > 0 ? document.section(0)->pageSetup : BxPageSetup();

    // The fonts the source's styles name by their declarations.
    copySourceFontFaces(source, writer);
    if (!ownFace.isEmpty()) {
        writer.writeStartElement(kNsOffice, QStringLiteral("font-face-decls"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("font-face"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), ownFace);
        QString families = QLatin1Char('\'') + ownFace + QLatin1Char('\'');
        if (wordsFace.compare(ownFace, Qt::CaseInsensitive) != 0)
            families += QStringLiteral(", '") + xmlSafeText(wordsFace) + QLatin1Char('\'');
        writer.writeAttribute(kNsSvg, QStringLiteral("font-family"), families);
        writer.writeAttribute(kNsStyle, QStringLiteral("font-family-generic"), QStringLiteral("swiss"));
        writer.writeAttribute(kNsStyle, QStringLiteral("font-pitch"), QStringLiteral("variable"));
        writer.writeEndElement(); // font-face-decls
    }
    const QSet<QString> sourceStyles = sourceCommonStyleKeys(source);

    writer.writeStartElement(kNsOffice, QStringLiteral("styles"));
    // The source's default paragraph style stays as it was while the
    // document's defaults are the ones it gives.
    const bool defaultsAsRead = fromSource && sourceDefaultsStand(document, source);
    const auto writeDefaultStyle = [&] {
    writer.writeStartElement(kNsStyle, QStringLiteral("default-style"));
    writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    const SourceDefaults sourceDefaults = sourceParagraphDefaults(source);
    // The default tab stop is kept whenever the document states one, so that
    // it survives a round trip also without tabs in the body.
    if (usesTabs || setup.defaultTabStop > 0 || !sourceDefaults.paragraph.isEmpty()) {
        writer.writeEmptyElement(kNsStyle, QStringLiteral("paragraph-properties"));
        if (usesTabs || setup.defaultTabStop > 0) {
            const double distance = setup.defaultTabStop > 0 ? setup.defaultTabStop : 36.0;
            writer.writeAttribute(kNsStyle, QStringLiteral("tab-stop-distance"),
                                  generalNumber(distance) + QStringLiteral("pt"));
        }
        writer.writeAttributes(sourceDefaults.paragraph);
    }
    writer.writeEmptyElement(kNsStyle, QStringLiteral("text-properties"));
    writer.writeAttributes(sourceDefaults.text);
    // The default size and face hold for Hangul and the complex scripts
    // too, where the source's defaults do not say otherwise.
    const auto unstated = [&](const char *name) {
        return !hasAttributeNs(sourceDefaults.text, kNsStyle, QString::fromLatin1(name));
    };
    const QString size = generalNumber(defaultFontSize) + QStringLiteral("pt");
    writer.writeAttribute(kNsFo, QStringLiteral("font-size"), size);
    for (const char *name : {"font-size-asian", "font-size-complex"}) {
        if (unstated(name))
            writer.writeAttribute(kNsStyle, QLatin1String(name), size);
    }
    const QString mainFamily =
        defaultLatinFontFamily.isEmpty() ? defaultFontFamily : defaultLatinFontFamily;
    if (!mainFamily.isEmpty())
        writer.writeAttribute(kNsFo, QStringLiteral("font-family"), fontFamilyValue(mainFamily));
    if (!defaultFontFamily.isEmpty())
        writer.writeAttribute(kNsStyle, QStringLiteral("font-family-asian"), fontFamilyValue(defaultFontFamily));
    if (!defaultFontFamily.isEmpty() && unstated("font-family-complex") && unstated("font-name-complex"))
        writer.writeAttribute(kNsStyle, QStringLiteral("font-family-complex"), fontFamilyValue(defaultFontFamily));
    if (!defaultLatinFontFamily.isEmpty())
        writer.writeAttribute(bxNamespace(), QStringLiteral("font-name-latin"), xmlSafeText(defaultLatinFontFamily));
    if (!ownFace.isEmpty()) {
        for (const char *name : {"font-name", "font-name-asian", "font-name-complex"})
            writer.writeAttribute(kNsStyle, QLatin1String(name), ownFace);
    }
    writer.writeEndElement(); // default-style
    };
    // A file read without one gains none while the document's defaults are
    // those it gave: nothing written needs it.
    if (!defaultsAsRead)
        writeDefaultStyle();

    // "Normal" is the parent of the automatic paragraph styles that derive
    // from none of the file's; a file read gains it only when one is written.
    const bool normal = !fromSource || ownStylesNeedNormal();
    if (normal) {
        writer.writeEmptyElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), QStringLiteral("Normal"));
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        writer.writeAttribute(kNsStyle, QStringLiteral("class"), QStringLiteral("text"));
    }

    // A heading style the source defines stays the source's own; the
    // others are the writer's, in a file read only for the levels its
    // headings use.
    QSet<QString> written;
    if (!defaultsAsRead)
        written.insert(commonStyleKey(u"default-style", u"paragraph", u""));
    if (normal)
        written.insert(commonStyleKey(u"style", u"paragraph", u"Normal"));
    const QSet<int> levels = fromSource ? usedHeadingLevels : QSet<int>{1, 2, 3, 4, 5, 6};
    for (int level = 1; level <= 6; ++level) {
        const QString name = QStringLiteral("Heading_20_%1").arg(level);
        if (sourceStyles.contains(commonStyleKey(u"style", u"paragraph", name)) || !levels.contains(level)
            || addedNamedStyles.contains(name))
            continue;
        written.insert(commonStyleKey(u"style", u"paragraph", name));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), name);
        writer.writeAttribute(kNsStyle, QStringLiteral("display-name"), QStringLiteral("Heading %1").arg(level));
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        writer.writeAttribute(kNsText, QStringLiteral("outline-level"), QString::number(level));
        // A paragraph begun after a heading is body text.
        writer.writeAttribute(kNsStyle, QStringLiteral("next-style-name"), QStringLiteral("Normal"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("text-properties"));
        writeForEveryScript(writer, u"font-size", generalNumber(18 - 2 * (level - 1)) + QStringLiteral("pt"));
        writeForEveryScript(writer, u"font-weight", QStringLiteral("bold"));
        writer.writeEndElement();
    }

    writeAddedNamedStyles(writer);
    for (auto it = addedNamedStyles.constBegin(); it != addedNamedStyles.constEnd(); ++it)
        written.insert(commonStyleKey(u"style", u"paragraph", it.key()));

    // Sorted, so that the same document always gives the same file.
    QStringList lists(usedListStyles.constBegin(), usedListStyles.constEnd());
    std::sort(lists.begin(), lists.end());
    for (const QString &name : lists) {
        writer.writeStartElement(kNsText, QStringLiteral("list-style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), name);
        if (name.startsWith(u"BX_NL_")) {
            writeNamedListStyle(writer, name.mid(6).toInt());
        } else {
            // Every level the format has, each its own counter: an item a
            // level down counts from one in its own list.
            const bool bullet = name.startsWith(u"BX_BT_");
            for (int level = 1; level <= 10; ++level) {
                writer.writeStartElement(kNsText, bullet ? QStringLiteral("list-level-style-bullet")
                                                         : QStringLiteral("list-level-style-number"));
                writer.writeAttribute(kNsText, QStringLiteral("level"), QString::number(level));
                if (bullet) {
                    writer.writeAttribute(kNsText, QStringLiteral("bullet-char"), bulletCharFor(name));
                } else {
                    writer.writeAttribute(kNsStyle, QStringLiteral("num-suffix"), QStringLiteral("."));
                    writer.writeAttribute(kNsStyle, QStringLiteral("num-format"), numberFormatFor(name));
                }
                writeListLevelPlace(writer, name, level);
                writer.writeEndElement();
            }
        }
        writer.writeEndElement();
    }
    for (const QString &name : std::as_const(lists))
        written.insert(commonStyleKey(u"list-style", u"", name));
    // Every other common style of the source, default styles of the other
    // families included, as it stood: styles the model holds no record of
    // are not lost with the save.
    copySourceChildren(source, kNsOffice, u"styles", [&written](const QXmlStreamReader &reader) {
        return !written.contains(commonStyleKey(reader));
    }, &writer);
    writer.writeEndElement(); // styles

    const BxSection fallback;
    const BxSection &firstSection = document.sectionCount() > 0 ? *document.section(0) : fallback;
    // The master pages of ours beside the standard one, by section, and
    // their page layouts.
    QList<QPair<QString, const BxSection *>> ownPages;
    for (int index = 1; index < sectionMasterPages.size() && index < document.sectionCount(); ++index) {
        if (!sectionMasterPages.at(index).isEmpty())
            ownPages.append({sectionMasterPages.at(index), document.section(index)});
    }
    const auto ownLayout = [](const QString &page) { return QStringLiteral("BX_pm_") + page; };
    QSet<QString> ownNames;
    for (const auto &page : std::as_const(ownPages))
        ownNames << page.first << ownLayout(page.first);
    // The source's page layout stays as it was while the page is the one it
    // gives; otherwise the page is written from the document.
    const QString sourceLayout = fromSource && watermarkPicturePath.isEmpty()
                                     ? sourcePageLayoutStanding(setup, source)
                                     : QString();
    const QString layoutName = sourceLayout.isEmpty() ? QStringLiteral("pm1") : sourceLayout;
    writer.writeStartElement(kNsOffice, QStringLiteral("automatic-styles"));
    if (sourceLayout.isEmpty())
        writePageLayout(writer, QStringLiteral("pm1"), document, firstSection, !watermarkPicturePath.isEmpty());
    for (const auto &page : std::as_const(ownPages))
        writePageLayout(writer, ownLayout(page.first), document, *page.second, false);
    // The source's other master pages (the one its endnotes are set on,
    // say) with the page layouts and styles they name.
    copySourceChildren(source, kNsOffice, u"automatic-styles", [&](const QXmlStreamReader &reader) {
        const QStringView name = reader.attributes().value(kNsStyle, QStringLiteral("name"));
        return (!sourceLayout.isEmpty() || name != u"pm1") && !ownNames.contains(name.toString());
    }, &writer);
    // The styles of the headers and footers written from the document.
    if (ownStories) {
        writeAutomaticStyles(writer);
        writeGraphicStyles(writer);
    }
    writer.writeEndElement(); // automatic-styles

    writer.writeStartElement(kNsOffice, QStringLiteral("master-styles"));
    writer.writeStartElement(kNsStyle, QStringLiteral("master-page"));
    writer.writeAttribute(kNsStyle, QStringLiteral("name"), QStringLiteral("Standard"));
    writer.writeAttribute(kNsStyle, QStringLiteral("page-layout-name"), layoutName);
    // What else the source's page said (its drawing style, say) stays.
    copySourceChildren(source, kNsOffice, u"master-styles", [&writer](const QXmlStreamReader &reader) {
        if (reader.name() == u"master-page" && reader.namespaceUri() == kNsStyle
            && reader.attributes().value(kNsStyle, QStringLiteral("name")) == u"Standard") {
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.namespaceUri() != kNsStyle
                    || (attribute.name() != u"name" && attribute.name() != u"page-layout-name"))
                    writer.writeAttribute(attribute);
            }
        }
        return false;
    }, nullptr);
    writeMasterPageStories(writer, document, firstSection, source, QStringLiteral("Standard"));
    writer.writeEndElement();
    for (const auto &page : std::as_const(ownPages)) {
        writer.writeStartElement(kNsStyle, QStringLiteral("master-page"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), page.first);
        writer.writeAttribute(kNsStyle, QStringLiteral("page-layout-name"), ownLayout(page.first));
        writeMasterPageStories(writer, document, *page.second, source, page.first);
        writer.writeEndElement();
    }
    copySourceChildren(source, kNsOffice, u"master-styles", [&ownNames](const QXmlStreamReader &reader) {
        if (reader.name() != u"master-page")
            return true;
        const QString name = reader.attributes().value(kNsStyle, QStringLiteral("name")).toString();
        return name != u"Standard" && !ownNames.contains(name);
    }, &writer);
    writer.writeEndElement();

    writer.writeEndElement(); // document-styles
    writer.writeEndDocument();
    if (writer.hasError())
        return finishPart(file, &writer, QStringLiteral("styles.xml"));
    const QByteArray bytes = stylesSplices.apply(generated);
    stylesSplices.clear();
    stylesSource = BxSourceText();
    if (file.write(bytes) != bytes.size()) {
        lastError = QStringLiteral("Cannot write styles.xml: %1").arg(file.errorString());
        return false;
    }
    return finishPart(file, nullptr, QStringLiteral("styles.xml"));
}

void BxOdtWriterPrivate::writePageLayout(QXmlStreamWriter &writer, const QString &name, const BxDocument &document,
                                         const BxSection &section, bool pictured) const
{
    BxPageSetup setup = section.pageSetup;
    setup.margins = marginsForFormat(document, setup.margins, BxFileFormat::Odt);
    auto points = [](double value) { return fixedNumber(value, 2) + QStringLiteral("pt"); };
    // A length as written, so that the margins read back add up.
    auto rounded = [](double value) { return fixedNumber(value, 2).toDouble(); };
    writer.writeStartElement(kNsStyle, QStringLiteral("page-layout"));
    writer.writeAttribute(kNsStyle, QStringLiteral("name"), name);
    // The watermark picture is the picture behind every page, centred and
    // paled as a watermark shows.
    writer.writeStartElement(kNsStyle, QStringLiteral("page-layout-properties"));
    writer.writeAttribute(kNsFo, QStringLiteral("page-width"), points(setup.effectivePageWidth()));
    writer.writeAttribute(kNsFo, QStringLiteral("page-height"), points(setup.effectivePageHeight()));
    // With a header (or footer) the page's margin reaches to it, and the
    // header's own height and spacing make up the rest of the body's.
    const bool headerRoom = storyAreaShown(section, true)
                            && rounded(setup.margins.top) > rounded(setup.margins.header);
    const bool footerRoom = storyAreaShown(section, false)
                            && rounded(setup.margins.bottom) > rounded(setup.margins.footer);
    writer.writeAttribute(kNsFo, QStringLiteral("margin-top"),
                          points(headerRoom ? setup.margins.header : setup.margins.top));
    writer.writeAttribute(kNsFo, QStringLiteral("margin-bottom"),
                          points(footerRoom ? setup.margins.footer : setup.margins.bottom));
    writer.writeAttribute(kNsFo, QStringLiteral("margin-left"), points(setup.margins.left));
    writer.writeAttribute(kNsFo, QStringLiteral("margin-right"), points(setup.margins.right));
    writer.writeAttribute(kNsStyle, QStringLiteral("print-orientation"),
                          setup.orientation == 1 ? QStringLiteral("landscape")
                                                 : QStringLiteral("portrait"));
    if (setup.margins.header != 36.0)
        writer.writeAttribute(bxNamespace(), QStringLiteral("margin-header"), points(setup.margins.header));
    if (setup.margins.footer != 36.0)
        writer.writeAttribute(bxNamespace(), QStringLiteral("margin-footer"), points(setup.margins.footer));
    if (setup.pageColor.isValid())
        writer.writeAttribute(bxNamespace(), QStringLiteral("page-color"), colorText(setup.pageColor));
    if (setup.mirroredMargins)
        writer.writeAttribute(bxNamespace(), QStringLiteral("mirrored-margins"), QStringLiteral("true"));
    // The page numbers' style: "i" lower-case Roman, "a" lower-case letters,
    // an empty value no number at all (Arabic "1" is the default).
    if (setup.pageNumberFormat == u"roman")
        writer.writeAttribute(kNsStyle, QStringLiteral("num-format"), QStringLiteral("i"));
    else if (setup.pageNumberFormat == u"alpha")
        writer.writeAttribute(kNsStyle, QStringLiteral("num-format"), QStringLiteral("a"));
    else if (setup.pageNumberFormat == u"none")
        writer.writeAttribute(kNsStyle, QStringLiteral("num-format"), QString());
    // The page border: each side with its distance from the text as padding.
    const struct
    {
        const char *side;
        const brixo::Doc::BxBorderLine &line;
        double gap;
    } borders[] = {{"top", setup.pageBorderTop, setup.pageBorderGapTop},
                   {"bottom", setup.pageBorderBottom, setup.pageBorderGapBottom},
                   {"left", setup.pageBorderLeft, setup.pageBorderGapLeft},
                   {"right", setup.pageBorderRight, setup.pageBorderGapRight}};
    bool bordered = false;
    for (const auto &border : borders) {
        const QString spec = borderSpec(border.line);
        if (spec.isEmpty())
            continue;
        bordered = true;
        writer.writeAttribute(kNsFo, QStringLiteral("border-") + QLatin1String(border.side), spec);
        writer.writeAttribute(kNsFo, QStringLiteral("padding-") + QLatin1String(border.side), points(border.gap));
    }
    if (bordered && setup.pageBorderFromPaper)
        writer.writeAttribute(bxNamespace(), QStringLiteral("page-border-from-paper"), QStringLiteral("true"));
    if (bordered && setup.pageBorderAroundHeader)
        writer.writeAttribute(bxNamespace(), QStringLiteral("page-border-around-header"), QStringLiteral("true"));
    if (bordered && setup.pageBorderAroundFooter)
        writer.writeAttribute(bxNamespace(), QStringLiteral("page-border-around-footer"), QStringLiteral("true"));
    if (pictured) {
        writer.writeEmptyElement(kNsStyle, QStringLiteral("background-image"));
        writer.writeAttribute(kNsXlink, QStringLiteral("href"), watermarkPicturePath);
        writer.writeAttribute(kNsXlink, QStringLiteral("type"), QStringLiteral("simple"));
        writer.writeAttribute(kNsXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
        writer.writeAttribute(kNsStyle, QStringLiteral("repeat"), QStringLiteral("no-repeat"));
        writer.writeAttribute(kNsStyle, QStringLiteral("position"), QStringLiteral("center"));
        writer.writeAttribute(kNsDraw, QStringLiteral("opacity"), QStringLiteral("30%"));
    }
    if (setup.columns > 1) {
        writer.writeEmptyElement(kNsStyle, QStringLiteral("columns"));
        writer.writeAttribute(kNsFo, QStringLiteral("column-count"), QString::number(setup.columns));
        writer.writeAttribute(kNsFo, QStringLiteral("column-gap"), points(setup.columnSpacing));
    }
    writer.writeEndElement(); // page-layout-properties
    // The page starts a header's words at the header's edge and ends a
    // footer's at the footer's. Another program starts both at the top of
    // their room (which takes its spacing in): a footer's spacing is the
    // whole room, and it gives way to the footer's lines as they come.
    const auto writeRoom = [&](const char *element, bool on, double margin, double edge, const char *spacing,
                               bool footer) {
        if (!on)
            return;
        const double room = rounded(margin) - rounded(edge);
        writer.writeStartElement(kNsStyle, QLatin1StringView(element));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("header-footer-properties"));
        writer.writeAttribute(kNsFo, QStringLiteral("min-height"), points(room));
        writer.writeAttribute(kNsFo, QLatin1StringView(spacing), footer ? points(room) : QStringLiteral("0pt"));
        if (footer)
            writer.writeAttribute(kNsStyle, QStringLiteral("dynamic-spacing"), QStringLiteral("true"));
        writer.writeEndElement();
    };
    writeRoom("header-style", headerRoom, setup.margins.top, setup.margins.header, "margin-bottom", false);
    writeRoom("footer-style", footerRoom, setup.margins.bottom, setup.margins.footer, "margin-top", true);
    writer.writeEndElement(); // page-layout
}

namespace {

// A level's step in from the one above it, where no paragraph of the level
// says; and the room a label has before its text in a list no paragraph
// stands in.
constexpr double kListLevelStep = 24.0;
constexpr double kListLabelRoom = 18.0;

} // namespace

void BxOdtWriterPrivate::noteListLevelPlace(const QString &listStyle, const BxParaFormat &format, double labelRoom)
{
    QHash<int, ListLevelPlace> &levels = listLevelPlaces[listStyle];
    const int level = std::clamp(format.numberingLevel, 0, 9);
    if (levels.contains(level))
        return;
    // As the paragraph's own style writes them: a hanging first line
    // stands at the left indent, the other lines as far in as it hangs.
    const double indent = std::isfinite(format.firstLineIndent) ? format.firstLineIndent : 0.0;
    const double left = std::isfinite(format.leftIndent) ? format.leftIndent : 0.0;
    levels.insert(level, {left + std::max(0.0, -indent), indent, labelRoom});
}

void BxOdtWriterPrivate::writeListLevelPlace(QXmlStreamWriter &writer, const QString &listStyle, int level) const
{
    // A level no paragraph stands at goes on from the nearest one that
    // does, a step in for each level.
    const QHash<int, ListLevelPlace> levels = listLevelPlaces.value(listStyle);
    const int own = level - 1;
    ListLevelPlace place{kListLevelStep * level, 0.0, kListLabelRoom};
    int nearest = -1;
    for (auto it = levels.constBegin(); it != levels.constEnd(); ++it) {
        if (nearest < 0 || std::abs(it.key() - own) < std::abs(nearest - own)
            || (std::abs(it.key() - own) == std::abs(nearest - own) && it.key() < nearest))
            nearest = it.key();
    }
    if (nearest >= 0) {
        place = levels.value(nearest);
        place.marginLeft = std::max(0.0, place.marginLeft + kListLevelStep * (own - nearest));
    }
    // The label stands where the first line starts and a tab follows it:
    // to where the other lines start when the first hangs, otherwise to
    // where the page starts the words, the label's room further on.
    const double tab = place.textIndent < 0 ? place.marginLeft
                                            : place.marginLeft + place.textIndent + place.labelRoom;
    const auto points = [](double value) { return generalNumber(value) + QStringLiteral("pt"); };
    writer.writeStartElement(kNsStyle, QStringLiteral("list-level-properties"));
    writer.writeAttribute(kNsText, QStringLiteral("list-level-position-and-space-mode"),
                          QStringLiteral("label-alignment"));
    writer.writeEmptyElement(kNsStyle, QStringLiteral("list-level-label-alignment"));
    writer.writeAttribute(kNsText, QStringLiteral("label-followed-by"), QStringLiteral("listtab"));
    writer.writeAttribute(kNsText, QStringLiteral("list-tab-stop-position"), points(tab));
    writer.writeAttribute(kNsFo, QStringLiteral("text-indent"), points(place.textIndent));
    writer.writeAttribute(kNsFo, QStringLiteral("margin-left"), points(place.marginLeft));
    writer.writeEndElement();
}

// The levels of a named list. A level's number text becomes the prefix, the
// counters shown (text:display-levels: the level's own and the levels just
// above it) and the suffix; counters not in that form keep the levels shown.
void BxOdtWriterPrivate::writeNamedListStyle(QXmlStreamWriter &writer, int number) const
{
    static const QRegularExpression counter(QStringLiteral("%([1-9])"));
    const QMap<int, NamedListLevel> levels = namedListLevels.value(number);
    const NamedListLevel fallback = levels.isEmpty() ? NamedListLevel() : levels.first();
    for (int level = 1; level <= 10; ++level) {
        const NamedListLevel spec =
            levels.value(level - 1, NamedListLevel{fallback.numberingType, fallback.start, QString()});
        QString prefix;
        QString suffix = QStringLiteral(".");
        int shown = 1;
        if (!spec.text.isEmpty()) {
            QRegularExpressionMatchIterator it = counter.globalMatch(spec.text);
            qsizetype firstAt = -1;
            qsizetype lastEnd = 0;
            int lowest = level;
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                if (firstAt < 0)
                    firstAt = m.capturedStart();
                lastEnd = m.capturedEnd();
                lowest = std::min(lowest, m.captured(1).toInt());
            }
            if (firstAt < 0) {
                prefix = spec.text;
                suffix.clear();
                shown = 0;
            } else {
                prefix = spec.text.left(firstAt);
                suffix = spec.text.mid(lastEnd);
                shown = level - lowest + 1;
            }
        }
        writer.writeStartElement(kNsText, QStringLiteral("list-level-style-number"));
        writer.writeAttribute(kNsText, QStringLiteral("level"), QString::number(level));
        if (!prefix.isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("num-prefix"), prefix);
        if (!suffix.isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("num-suffix"), suffix);
        writer.writeAttribute(kNsStyle, QStringLiteral("num-format"),
                              shown > 0 ? numberFormatFor(QStringLiteral("BX_NT_%1").arg(spec.numberingType))
                                        : QString());
        if (shown > 1)
            writer.writeAttribute(kNsText, QStringLiteral("display-levels"), QString::number(shown));
        if (spec.start != 1)
            writer.writeAttribute(kNsText, QStringLiteral("start-value"), QString::number(spec.start));
        writeListLevelPlace(writer, QStringLiteral("BX_NL_%1").arg(number), level);
        writer.writeEndElement();
    }
}

} // namespace brixo::Odt
