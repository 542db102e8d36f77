// What frames an edited chapter's body, changed in its own text: the page
// setup the body's attributes hold, the header and footer standing first in
// the body, the named styles the first chapter's head carries. The rest of
// the chapter stays as the book had it.

#include "formats/epub/bxepubchaptertext_p.h"
#include "formats/epub/bxepubwriter_p.h"

#include "doc/bxsection.h"
#include "package/bxxmlwrite.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Epub {

namespace {

// Compares what the chapter, as read, would write for its frame with what the edited section would
// write, and turns each difference into a replacement of a range of the chapter's text. One
// streaming pass measures where the frame's parts stand, and it runs only once something is known
// to differ. Offsets all refer to the text before any edit, so the edits have to be applied
// together. An empty list means the frame is unchanged; no list at all means it cannot be changed
// in place, and the caller must not patch the chapter.
const QString StylesType = QStringLiteral("application/x-bx-styles+json");

// Where the parts of a chapter's frame stand in its text.
struct FrameLayout
{
    // Offsets index the text's characters; an end is the place just past its part, and -1 means
    // the part was not found.
    qsizetype bodyStart = -1; // the body's start tag
    qsizetype bodyEnd = -1;
    qsizetype headEnd = -1; // where the head's end tag begins
    // Each is the whole element, a child of the body.
    QPair<qsizetype, qsizetype> header{-1, -1};
    QPair<qsizetype, qsizetype> footer{-1, -1};
    // The styles' script elements and their content.
    QList<QPair<qsizetype, qsizetype>> scripts;
    // Runs parallel to `scripts`, so the same index gives an element and its content.
    QList<QPair<qsizetype, qsizetype>> scriptContents;
    bool scriptOutsideHead = false;
};

// Gives nothing when the text is not well-formed XML or has no body, since offsets from a broken
// read could cut markup apart.
std::optional<FrameLayout> frameLayout(const QString &text)
{
    FrameLayout layout;
    QXmlStreamReader reader(text);
    // Without namespace processing, an undeclared prefix does not end the read with an error.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    // Until the body is met, `bodyDepth + 1` is 0, a depth no start tag has, so no header or
    // footer can match before it.
    int bodyDepth = -1;
    bool inHead = false;
    // The element being measured: its kind, depth and where it began.
    enum Kind { None, Header, Footer, Script } kind = None;
    int kindDepth = -1;
    qsizetype kindStart = -1;
    qsizetype contentStart = -1;
    // The reader stands just past the tag it read, and a raw < cannot occur inside a tag, so the
    // nearest one backwards opens it. For <p> at 10 the offset is 13, and the search from 12 finds
    // 10.
    const auto tagStart = [&] { return text.lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1); };
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = reader.name();
            const QXmlStreamAttributes a = reader.attributes();
            if (name == QLatin1String("head") && depth == 2) {
                inHead = true;
            } else if (name == QLatin1String("body") && layout.bodyStart < 0) {
                layout.bodyStart = tagStart();
                layout.bodyEnd = reader.characterOffset();
                bodyDepth = depth;
            } else if (kind == None && name == QLatin1String("script") && a.value(QLatin1String("type")) == StylesType) {
                kind = Script;
                layout.scriptOutsideHead = layout.scriptOutsideHead || !inHead;
            } else if (kind == None && depth == bodyDepth + 1
                       && ((name == QLatin1String("header") && a.value(QLatin1String("data-bx-role")) == QLatin1String("doc-header"))
                           || (name == QLatin1String("footer")
                               && a.value(QLatin1String("data-bx-role")) == QLatin1String("doc-footer")))) {
                kind = name == QLatin1String("header") ? Header : Footer;
            } else {
                continue;
            }
            // Head and body tags pass here too, with `kind` normally None. Once `kindDepth` is
            // set, nothing nested moves the start of the element being measured.
            if (kind != None && kindDepth < 0) {
                kindDepth = depth;
                kindStart = tagStart();
                contentStart = reader.characterOffset();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("head") && inHead && depth == 2) {
                inHead = false;
                layout.headEnd = tagStart();
            }
            // `depth` falls only further down, so an end tag is still at the depth of its start
            // tag here; a nested element of the same name is deeper and does not match.
            if (kind != None && depth == kindDepth) {
                const QPair<qsizetype, qsizetype> whole{kindStart, reader.characterOffset()};
                if (kind == Script) {
                    layout.scripts.append(whole);
                    // An empty element has no content of its own.
                    const qsizetype contentEnd = tagStart();
                    // For a self-closed element `tagStart` finds the start tag again, which lies
                    // before `contentStart`. An element with both tags and nothing between gives
                    // equal offsets, a valid empty range.
                    layout.scriptContents.append(contentEnd >= contentStart ? QPair<qsizetype, qsizetype>{contentStart, contentEnd}
                                                                            : QPair<qsizetype, qsizetype>{-1, -1});
                } else if (kind == Header && layout.header.first < 0) {
                    // The first one wins; a later header leaves the range alone, as a later footer
                    // does below.
                    layout.header = whole;
                } else if (kind == Footer && layout.footer.first < 0) {
                    layout.footer = whole;
                }
                kind = None;
                kindDepth = -1;
            }
            --depth;
        }
    }
    if (reader.hasError() || layout.bodyStart < 0)
        return std::nullopt;
    return layout;
}

QString headerFooterMarkup(const BxSection &section, bool footer)
{
    return fragment([&](QXmlStreamWriter &xml) { writeEpubHeaderFooter(xml, section, footer); });
}

// The body's start tag with `attributes` for its page setup in place of
// those it had.
QString bodyTagWith(QString tag, const QList<QPair<QString, QString>> &attributes)
{
    // The leading white space goes with each attribute, so <body class="a" data-bx-columns="2">
    // becomes <body class="a">. Attributes not listed here stay as they were.
    static const QRegularExpression pageAttribute(QStringLiteral(
        "\\s+data-bx-(?:columns|column-spacing|watermark|margin-(?:top|bottom|left|right|header|footer)|orientation"
        "|paper-size|custom-width|custom-height)\\s*=\\s*(?:\"[^\"]*\"|'[^']*')"));
    tag.remove(pageAttribute);
    QString added;
    // Both arguments are put in at once, so a value that itself holds %1 is not expanded.
    for (const auto &[name, value] : attributes)
        added += QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
    // The insertion point is before the closing > or />. In <body class="a">, 16 characters long,
    // it is 15.
    const qsizetype close = tag.endsWith(QLatin1String("/>")) ? tag.size() - 2 : tag.size() - 1;
    tag.insert(close, added);
    return tag;
}

} // namespace

std::optional<QList<BxEpubTextEdit>> chapterFrameEdits(const QString &text, const BxSection &read,
                                                      const BxSection &section, const QString &readStyles,
                                                      const QString &styles)
{
    QList<BxEpubTextEdit> edits;
    // Page setups are compared by the attributes they would write, so a difference that no
    // attribute carries makes no edit.
    const QList<QPair<QString, QString>> pageAttributes = epubPageAttributes(section.pageSetup);
    const bool pageChanged = epubPageAttributes(read.pageSetup) != pageAttributes;
    const QString header = headerFooterMarkup(section, false);
    const QString footer = headerFooterMarkup(section, true);
    const bool headerChanged = headerFooterMarkup(read, false) != header;
    const bool footerChanged = headerFooterMarkup(read, true) != footer;
    const bool stylesChanged = readStyles != styles;
    if (!pageChanged && !headerChanged && !footerChanged && !stylesChanged)
        return edits;
    const std::optional<FrameLayout> layout = frameLayout(text);
    if (!layout)
        return std::nullopt;
    if (pageChanged)
        edits.append({layout->bodyStart, layout->bodyEnd,
                      bodyTagWith(text.mid(layout->bodyStart, layout->bodyEnd - layout->bodyStart), pageAttributes)});
    // A header or footer the chapter did not have goes first in the body,
    // the header before the footer.
    QString leading;
    // An element found is replaced whole. If a header was read but none is found here, it came
    // from markup this scan does not recognise, and adding another could double it, so the patch
    // is given up.
    if (headerChanged) {
        if (layout->header.first >= 0)
            edits.append({layout->header.first, layout->header.second, header});
        else if (!read.header.empty())
            return std::nullopt;
        else
            leading += header;
    }
    // A new footer beside an existing header is inserted right after it, at the header's end,
    // which touches a header replacement without overlapping it. With no header element, it joins
    // `leading` behind any new header.
    if (footerChanged) {
        if (layout->footer.first >= 0)
            edits.append({layout->footer.first, layout->footer.second, footer});
        else if (!read.footer.empty())
            return std::nullopt;
        else if (layout->header.first >= 0 && leading.isEmpty())
            edits.append({layout->header.second, layout->header.second, footer});
        else
            leading += footer;
    }
    // An empty range at the body tag's end inserts without replacing; it meets the body tag's own
    // edit only at its edge.
    if (!leading.isEmpty())
        edits.append({layout->bodyEnd, layout->bodyEnd, leading});
    if (stylesChanged) {
        // With several styles scripts, or one outside the head, there is no single place to
        // change.
        if (layout->scripts.size() > 1 || layout->scriptOutsideHead)
            return std::nullopt;
        const QString script = fragment([&](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("script"));
            xml.writeAttribute(QStringLiteral("type"), StylesType);
            xml.writeCharacters(xmlSafeText(styles));
            xml.writeEndElement();
        });
        // Empty styles remove the whole element, and a self-closed script is replaced whole
        // because it has no content range. Otherwise just the content changes, so the script's tag
        // keeps its other attributes. With no script yet, a new one goes in as the head's last
        // child.
        if (layout->scripts.size() == 1 && (styles.isEmpty() || layout->scriptContents.first().first < 0))
            edits.append({layout->scripts.first().first, layout->scripts.first().second,
                          styles.isEmpty() ? QString() : script});
        else if (layout->scripts.size() == 1)
            edits.append({layout->scriptContents.first().first, layout->scriptContents.first().second,
                          fragment([&](QXmlStreamWriter &xml) { xml.writeCharacters(xmlSafeText(styles)); })});
        else if (layout->headEnd >= 0)
            edits.append({layout->headEnd, layout->headEnd, script});
        else
            return std::nullopt;
    }
    return edits;
}

} // namespace brixo::Epub
