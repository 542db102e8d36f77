/*
 * Reads HTML text into a document in one forward pass over an XML token stream. The source is
 * first tried as cleaned markup, and plain text is the fallback when that fails without a refusal.
 * Within the pass, characters gather in a pending buffer of the shared pass state, become
 * formatted runs, and are flushed as a trimmed paragraph into the section, header or footer being
 * read. The paragraph format and the pictures of a line wait in parser fields until that flush
 * takes them. Limits on length, nesting, tables and the document budget can end the pass early.
 */
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlsource.h"
#include "formats/html/bxhtmlparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Html {

namespace {

// A no-break space counts as content, so a paragraph holding just that is not blank; an empty
// string is.
bool isBlankText(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace() || c == QChar(0x00A0))
            return false;
    }
    return true;
}

// Collapses every run of white space (no-break spaces excepted) to one space.
QString collapseWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (c.isSpace() && c != QChar(0x00A0)) {
            if (!inSpace)
                out += QLatin1Char(' ');
            inSpace = true;
        } else {
            out += c;
            inSpace = false;
        }
    }
    return out;
}

// Steps back over runs without text. A null character means there is no text yet, which the white
// space handling in parseXhtml takes as the start of a line.
QChar lastCharacterOf(const QList<BxRun> &runs)
{
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        if (!it->text.isEmpty())
            return it->text.back();
    }
    return QChar();
}

// An absent attribute leaves the field of the page setup as it was. Column spacing is looked at
// only when a column count is given, and the watermark and custom size only on the body element.
void readPageSetupAttributes(const QXmlStreamAttributes &a, BxPageSetup &page, bool isBody)
{
    const auto value = [&](const char *name) { return a.value(QLatin1String(name)).toString(); };
    const QString columns = value("data-bx-columns");
    if (!columns.isEmpty()) {
        page.columns = columns.toInt();
        const QString spacing = value("data-bx-column-spacing");
        if (!spacing.isEmpty())
            page.columnSpacing = spacing.toDouble();
    }
    if (isBody && !value("data-bx-watermark").isEmpty())
        page.watermarkText = value("data-bx-watermark");
    const std::pair<const char *, double *> margins[] = {
        {"data-bx-margin-top", &page.margins.top},       {"data-bx-margin-bottom", &page.margins.bottom},
        {"data-bx-margin-left", &page.margins.left},     {"data-bx-margin-right", &page.margins.right},
        {"data-bx-margin-header", &page.margins.header}, {"data-bx-margin-footer", &page.margins.footer},
    };
    for (const auto &[name, field] : margins) {
        const QString text = value(name);
        if (!text.isEmpty())
            *field = text.toDouble();
    }
    if (value("data-bx-orientation") == QLatin1String("landscape"))
        page.orientation = 1;
    const QString paper = value("data-bx-paper-size");
    if (!paper.isEmpty())
        page.paperSize = paperSizeFromName(paper);
    // This test has to follow the paper size above, since it depends on the size just set; width
    // and height are then taken independently of each other.
    if (isBody && page.paperSize == PaperCustom) {
        const QString width = value("data-bx-custom-width");
        const QString height = value("data-bx-custom-height");
        if (!width.isEmpty())
            page.customSize.setWidth(width.toDouble());
        if (!height.isEmpty())
            page.customSize.setHeight(height.toDouble());
    }
}

// Appends, so blocks already in the destination stay ahead of the new ones. Clearing the source
// drops the emptied pointers and leaves the collector ready for the next header or footer.
void moveBlocks(std::vector<std::unique_ptr<BxBlock>> &from, std::vector<std::unique_ptr<BxBlock>> &to)
{
    for (auto &block : from)
        to.push_back(std::move(block));
    from.clear();
}

} // namespace

// Inside a table, text belongs to the last cell of the last row. Before a row or cell exists it
// goes to the paragraph's runs instead, which keeps both last() calls off empty lists.
QList<BxRun> &BxHtmlPassState::currentRuns()
{
    if (inTable && !cellRuns.isEmpty() && !cellRuns.last().isEmpty())
        return cellRuns.last().last();
    return paragraphRuns;
}

QString readUtf8Text(QIODevice &device)
{
    QString text = QString::fromUtf8(device.readAll());
    // A leading byte order mark would otherwise become the first character of the document's text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

BxHtmlParser::BxHtmlParser()
    : d(std::make_unique<Impl>())
{
}

BxHtmlParser::~BxHtmlParser() = default;

QString BxHtmlParser::lastError() const
{
    return d->lastError;
}

std::optional<BxDocument> BxHtmlParser::parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->lastError = QStringLiteral("Cannot open file: %1").arg(path);
        return std::nullopt;
    }
    // Four bytes per character at most in UTF-8; anything bigger cannot fit.
    if (file.size() > MaxHtmlSourceChars * 4) {
        d->lastError = QStringLiteral("HTML file is too large: %1").arg(path);
        return std::nullopt;
    }
    // Set ahead of parse, as readHtmlText does too, and handed on again with the source bytes
    // below.
    d->baseDir = QFileInfo(path).absolutePath();
    const QByteArray bytes = file.readAll();
    file.close();
    // Read as a text device reads it: line ends are line feeds.
    QBuffer buffer;
    // The buffer gets the bytes for reading with translated line ends, while the bytes kept with
    // the document further down are the ones read from the file.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    std::optional<BxDocument> result = parse(readUtf8Text(buffer));
    if (result) {
        result->setFilePath(path);
        BxHtmlSource::keep(*result, bytes, d->baseDir);
    }
    return result;
}

// The parser lives only for this call, so on failure the caller gets an empty result and no error
// text.
std::optional<BxDocument> readHtmlText(const QString &text, const QString &folder)
{
    BxHtmlParser parser;
    parser.d->baseDir = folder;
    return parser.parse(text);
}

std::optional<BxDocument> BxHtmlParser::parse(const QString &html)
{
    if (html.isEmpty()) {
        d->lastError = QStringLiteral("Empty source");
        return std::nullopt;
    }
    if (html.size() > MaxHtmlSourceChars) {
        d->lastError = QStringLiteral("HTML source is too large (more than %1 characters)")
                           .arg(MaxHtmlSourceChars);
        return std::nullopt;
    }
    std::optional<BxDocument> result;
    {
        // The inner scope ends this budget before the plain text fallback creates its own, so the
        // two attempts do not share one.
        BxDocumentBudget budget;
        result = d->parseXhtml(html);
        // Going over the budget is not a failure: the part read so far is returned, and the error
        // text tells that it was cut short.
        if (result && budget.exceeded())
            d->lastError = BxDocumentBudget::errorText();
    }
    if (result)
        return result;
    // A refusal is final, because source that broke a limit should not come back as plain text. An
    // XML error does go on to the fallback, and its message is cleared first.
    if (d->refused)
        return std::nullopt;
    d->lastError.clear();
    BxDocumentBudget budget;
    result = parsePlainText(html);
    if (budget.exceeded())
        d->lastError = BxDocumentBudget::errorText();
    return result;
}

// The first message wins, so a later refusal cannot hide the original cause. The flag also ends
// the token loop in parseXhtml and blocks the plain text fallback in parse.
void BxHtmlParser::Impl::refuse(const QString &message)
{
    if (!refused)
        lastError = message;
    refused = true;
}

// The cell count is a running total over calls, while the width is judged for the one row passed
// in. Reaching a limit exactly is still accepted; on false the refusal is already recorded.
bool BxHtmlParser::Impl::countTableCells(int count, int rowWidth)
{
    tableCellCount += count;
    if (tableCellCount > MaxHtmlTableCells || rowWidth > MaxHtmlTableColumns) {
        refuse(QStringLiteral("HTML table is too large (more than %1 cells or %2 columns)")
                   .arg(MaxHtmlTableCells)
                   .arg(MaxHtmlTableColumns));
        return false;
    }
    return true;
}

std::optional<BxDocument> BxHtmlParser::Impl::parseXhtml(const QString &source)
{
    // These fields outlive a call. Without the reset, a list start, paragraph format or refusal
    // from one source would carry over into the next.
    paraFormat = BxParaFormat();
    linePictures.clear();
    paraStyleName.clear();
    listStart = 1;
    bulletType = 1;
    bulletCustomChar.clear();
    numberingType = 1;
    listLevelOverride = -1;
    listItemEmpty = false;
    skipDepth = 0;
    tableRows.clear();
    savedTables.clear();
    refused = false;

    // The reader works on the cleaned text, so the line and column in an XML error message count
    // in that text.
    const QString xhtml = cleanHtml(source);
    QXmlStreamReader reader(xhtml);

    BxDocument document;
    document.setSourceFormat(int(BxFileFormat::Unknown));
    BxSection *currentSection = document.addSection();
    int currentSectionIndex = 0;

    // Header and footer blocks are collected apart from the body and move into the current section
    // when their end tag arrives.
    BxSection headerCollector;
    BxSection footerCollector;
    bool inHeader = false;
    bool inFooter = false;
    bool inStylesScript = false;
    QString stylesText;
    bool inTitle = false;
    QString titleText;
    QString language, author, description, keywords, subject;
    QDateTime created, modified;

    BxHtmlPassState state;
    int depth = 0;

    // Works out the destination from the flags at the moment of the call, so it must be asked
    // again after each tag that may change them. The header takes precedence over the footer, and
    // both over the body.
    const auto target = [&]() -> BxSection * {
        if (inHeader)
            return &headerCollector;
        if (inFooter)
            return &footerCollector;
        return currentSection;
    };

    while (!reader.atEnd() && !refused && !BxDocumentBudget::exceeded()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Counts open elements: raised here and lowered at each end tag. An element exactly at
            // the limit is still read; one level deeper refuses the whole source.
            if (++depth > MaxHtmlElementDepth) {
                refuse(QStringLiteral("HTML nesting is deeper than %1 levels").arg(MaxHtmlElementDepth));
                break;
            }
            const QString name = reader.name().toString().toLower();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (name == QLatin1String("html")) {
                const QString lang = attributes.value(QLatin1String("lang")).toString();
                if (!lang.isEmpty())
                    language = lang;
            } else if (name == QLatin1String("meta")) {
                const QString metaName = attributes.value(QLatin1String("name")).toString().toLower();
                const QString content = attributes.value(QLatin1String("content")).toString();
                if (metaName == QLatin1String("author"))
                    author = content;
                else if (metaName == QLatin1String("description"))
                    description = content;
                else if (metaName == QLatin1String("keywords"))
                    keywords = content;
                else if (metaName == QLatin1String("subject"))
                    subject = content;
                else if (metaName == QLatin1String("created"))
                    created = QDateTime::fromString(content, Qt::ISODate);
                else if (metaName == QLatin1String("modified"))
                    modified = QDateTime::fromString(content, Qt::ISODate);
            } else if (name == QLatin1String("title")) {
                inTitle = true;
            } else if (name == QLatin1String("body")) {
                readPageSetupAttributes(attributes, currentSection->pageSetup, true);
            }

            // A separate chain from the one above, so html, meta, title and body elements also go
            // through openElement. The marked sections, headers, footers and style scripts handled
            // here do not.
            if (name == QLatin1String("section") && attributes.hasAttribute(QLatin1String("data-bx-doc-section"))) {
                document.addSection();
                currentSectionIndex = document.sectionCount() - 1;
                // The new section stays current until another one is opened; its end tag does not
                // switch back to the one before.
                currentSection = document.section(currentSectionIndex);
                readPageSetupAttributes(attributes, currentSection->pageSetup, false);
            } else if (name == QLatin1String("header")
                       && attributes.value(QLatin1String("data-bx-role")) == QLatin1String("doc-header")) {
                inHeader = true;
            } else if (name == QLatin1String("footer")
                       && attributes.value(QLatin1String("data-bx-role")) == QLatin1String("doc-footer")) {
                inFooter = true;
            } else if (name == QLatin1String("script")
                       && attributes.value(QLatin1String("type")) == QLatin1String("application/x-bx-styles+json")) {
                inStylesScript = true;
                stylesText.clear();
                // This start tag bypasses openElement, so the skip count is raised here; the
                // matching end tag does go through closeElement.
                ++skipDepth;
            } else {
                state.targetSection = target();
                openElement(reader, state);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            const QString name = reader.name().toString().toLower();
            if (name == QLatin1String("title"))
                inTitle = false;
            if (name == QLatin1String("script") && inStylesScript) {
                inStylesScript = false;
                // Parsed at the end tag because the reader may deliver the text in several pieces.
                // Malformed JSON gives no array, and the document then simply gets no styles from
                // it.
                const QJsonDocument json = QJsonDocument::fromJson(stylesText.toUtf8());
                if (json.isArray()) {
                    const QJsonArray array = json.array();
                    for (const QJsonValue &value : array)
                        document.addStyle(BxStyle::fromJson(value.toObject()));
                }
                stylesText.clear();
            }
            if (name == QLatin1String("header") && inHeader) {
                inHeader = false;
                // The blocks go to the section that is current at the end tag, after those its
                // header already has.
                moveBlocks(headerCollector.blocks, currentSection->header);
            } else if (name == QLatin1String("footer") && inFooter) {
                inFooter = false;
                moveBlocks(footerCollector.blocks, currentSection->footer);
            } else {
                state.targetSection = target();
                closeElement(reader, state);
            }
        } else if (token == QXmlStreamReader::Characters) {
            QString text = reader.text().toString();
            if (inTitle) {
                titleText += text;
                continue;
            }
            // Must come before the skip test below: the skip count is raised inside this script,
            // so the style text would be dropped there.
            if (inStylesScript) {
                stylesText += text;
                continue;
            }
            if (skipDepth > 0)
                continue;
            if (preDepth == 0) {
                text = collapseWhiteSpace(text);
                // Collapsing works on one piece of text at a time, so a space may meet another
                // across a tag. With "a " already read, " b" is cut to "b"; at the start of a line
                // the space goes as well.
                if (text.startsWith(QLatin1Char(' '))) {
                    QChar previous;
                    if (!state.pendingText.isEmpty())
                        previous = state.pendingText.back();
                    else
                        previous = lastCharacterOf(state.currentRuns());
                    if (previous.isNull() || previous == QLatin1Char(' '))
                        text.remove(0, 1);
                }
            }
            // Drops the white space that merely lays out the source, between list items or outside
            // a block. A no-break space passes, as it is not blank.
            if (isBlankText(text) && (listsAwaitingItem > 0 || !state.inBlock))
                continue;
            state.pendingText += text;
        }
    }

    // Leaves before the remaining text is flushed, so a refused source yields no partial document.
    if (refused)
        return std::nullopt;

    if (!titleText.isEmpty())
        document.setTitle(titleText.trimmed());
    // Works on a copy of the metadata and overwrites just the fields the source supplied; a date
    // that did not parse counts as not supplied.
    BxDocumentMetadata meta = document.metadata();
    if (!language.isEmpty())
        meta.language = language;
    if (!author.isEmpty())
        meta.author = author;
    if (!description.isEmpty())
        meta.description = description;
    if (!keywords.isEmpty())
        meta.keywords = keywords;
    if (!subject.isEmpty())
        meta.subject = subject;
    if (created.isValid())
        meta.created = created;
    if (modified.isValid())
        meta.modified = modified;
    document.setMetadata(meta);

    // Text still pending at the end of the source has had no tag to turn it into a run, and would
    // be lost without this step.
    if (!state.pendingText.isEmpty()) {
        BxRun run;
        run.text = state.pendingText;
        run.charFormat = state.charFormat;
        state.paragraphRuns.append(run);
        state.pendingText.clear();
    }
    flushParagraph(currentSection, state.paragraphRuns, 0, false, false, 0, false);

    // A source that just stops, with elements still open, keeps what was read. Other XML errors
    // discard the document, and parse then reads the source as plain text.
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        lastError = QStringLiteral("XML parse error: %1 at line %2, column %3")
                        .arg(reader.errorString())
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber());
        return std::nullopt;
    }
    return std::optional<BxDocument>(std::move(document));
}

// Empty text adds no run, so a link or bookmark in the context leaves no trace unless there is
// text to carry it.
void BxHtmlParser::Impl::appendRun(const QString &text, const BxCharFormat &format, QList<BxRun> &runs,
                                   const BxHtmlInlineContext &context)
{
    if (text.isEmpty())
        return;
    BxRun run;
    run.text = text;
    run.charFormat = format;
    // Most runs have none of these: edit() keeps no record for them.
    run.extras.edit([&context](BxRunExtras &x) {
        if (!context.linkUrl.isEmpty())
            x.linkUrl = context.linkUrl;
        if (!context.bookmarkName.isEmpty())
            x.bookmarkName = context.bookmarkName;
        x.changeType = context.changeType;
        x.changeAuthor = context.changeAuthor;
        x.linkTooltip = context.linkTooltip;
        x.linkTargetType = context.linkTargetType;
        x.linkTarget = context.linkTarget;
        x.linkBookmarkName = context.linkBookmarkName;
    });
    runs.append(run);
}

// Ends a paragraph: takes over the runs, applies the waiting format, style name, pictures and list
// settings, and adds the result to the target. With force an empty paragraph is kept as well,
// unless pictures stand in its place.
void BxHtmlParser::Impl::flushParagraph(BxSection *target, QList<BxRun> &runs, int headingLevel,
                                        bool inListItem, bool listOrdered, int listDepth, bool force)
{
    // A picture alone in a paragraph element stands on its own in that
    // paragraph's format; beside text it shares an anchor with the paragraph.
    const QList<std::pair<BxImage *, bool>> pictures = std::exchange(linePictures, {});
    // Gives every picture the paragraph's format, then resets format and style name so the next
    // paragraph does not inherit them.
    const auto standAlone = [&]() {
        for (const auto &picture : pictures)
            picture.first->extras.set(&BxBlockExtras::anchorParaFormat, paraFormat);
        paraFormat = BxParaFormat();
        paraStyleName.clear();
    };
    // With neither runs nor pictures, the waiting format and style name are left in place for a
    // later flush.
    if (runs.isEmpty() && !force) {
        if (!pictures.isEmpty())
            standAlone();
        return;
    }
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->runs = std::move(runs);
    runs.clear();
    const auto isTrimmable = [](QChar c) { return c.isSpace() && c != QChar(0x00A0); };
    // Trimming crosses run borders: for the runs " " and " a" the first is removed and the second
    // becomes "a". No-break spaces stay, and the loop below does the same from the end.
    while (!paragraph->runs.isEmpty()) {
        QString &text = paragraph->runs.first().text;
        int cut = 0;
        while (cut < text.size() && isTrimmable(text.at(cut)))
            ++cut;
        text.remove(0, cut);
        if (!text.isEmpty())
            break;
        paragraph->runs.removeFirst();
    }
    while (!paragraph->runs.isEmpty()) {
        QString &text = paragraph->runs.last().text;
        int keep = text.size();
        while (keep > 0 && isTrimmable(text.at(keep - 1)))
            --keep;
        text.truncate(keep);
        if (!text.isEmpty())
            break;
        paragraph->runs.removeLast();
    }
    // Runs of nothing but white space have been trimmed away by now, so pictures with only such
    // text beside them also count as standing alone.
    if (!pictures.isEmpty() && paragraph->runs.isEmpty()) {
        standAlone();
        return;
    }
    if (!pictures.isEmpty()) {
        // The paragraph and its pictures get the same fresh number, which ties them together as
        // separate blocks; the flag tells which side of the text a picture was on.
        const int anchor = ++textAnchorCounter;
        paragraph->extras.set(&BxBlockExtras::textAnchor, anchor);
        for (const auto &[picture, beforeText] : pictures) {
            picture->extras.edit([anchor, before = beforeText](BxBlockExtras &x) {
                x.textAnchor = anchor;
                x.beforeText = before;
            });
        }
    }
    // Copied before the heading and list steps, whose values are meant to override it, and reset
    // at once for the next paragraph.
    paragraph->paraFormat = paraFormat;
    paraFormat = BxParaFormat();
    if (!paraStyleName.isEmpty()) {
        paragraph->styleName = paraStyleName;
        paraStyleName.clear();
    }
    // A heading replaces any waiting style name and overrides bold and size on all runs. Level 2
    // gives "Heading 2" at size 20; levels past 5 have no table entry and use 10.
    if (headingLevel > 0) {
        static const double sizes[] = {24, 20, 16, 14, 12};
        paragraph->styleName = QStringLiteral("Heading %1").arg(headingLevel);
        paragraph->paraFormat->outlineLevel = headingLevel;
        for (BxRun &run : paragraph->runs) {
            run.charFormat->bold = true;
            run.charFormat->fontSize = headingLevel <= 5 ? sizes[headingLevel - 1] : 10.0;
        }
    }
    if (inListItem) {
        BxParaFormat &f = *paragraph->paraFormat;
        if (listOrdered) {
            f.numberingType = numberingType;
            // The start number goes on one item and falls back to 1, so the items after it carry
            // no start of their own. With 5, the first item gets numberingStart 5.
            if (listStart != 1) {
                f.numberingStart = listStart;
                listStart = 1;
            }
        } else if (f.bulletType != 6) {
            f.bulletType = bulletType;
            if (bulletType == 5)
                f.bulletCustomChar = bulletCustomChar;
        }
        // An override of zero or more wins over the nesting depth and serves one item. Depth 1
        // without an override gives level 1 and an indent of 72; an override of 0 gives 36.
        f.numberingLevel = listLevelOverride >= 0 ? listLevelOverride : std::max(0, listDepth);
        listLevelOverride = -1;
        f.leftIndent = (f.numberingLevel + 1) * 36.0;
    }
    // Without a target the paragraph is discarded, though the runs and waiting state have been
    // used up all the same.
    if (target)
        target->addBlock(std::move(paragraph));
}

} // namespace brixo::Html
