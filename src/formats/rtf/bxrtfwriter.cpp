#include "formats/rtf/bxrtfwriter.h"
#include "formats/rtf/bxrtfwriter_p.h"
#include "formats/rtf/bxrtfasread.h"
#include "formats/rtf/bxrtfbookmarks.h"
#include "formats/rtf/bxrtfkeptheader.h"
#include "formats/rtf/bxrtfkeptparagraphs.h"
#include "formats/rtf/bxrtflistlabels.h"
#include "formats/rtf/bxrtfkepttables.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxlinepictures.h"
#include "doc/bxtable.h"

#include <QHash>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <vector>

namespace brixo::Rtf {

using namespace brixo::Doc;

qint64 rtfRound(double value)
{
    return value >= 0 ? qint64(value + 0.5) : qint64(value - 0.5);
}

namespace {
// The replacement characters each \u word carries, which the \uc word at
// the document's opening announces.
thread_local int unicodeReplacements = 1;
} // namespace

BxRtfUnicodeSkip::BxRtfUnicodeSkip(int skip)
    : m_previous(unicodeReplacements)
{
    unicodeReplacements = skip;
}

BxRtfUnicodeSkip::~BxRtfUnicodeSkip()
{
    unicodeReplacements = m_previous;
}

QString escapeRtf(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else if (unit > 127) {
            // Without replacements a blank ends the number.
            out.append(QStringLiteral("\\u%1").arg(qint16(unit)));
            if (unicodeReplacements == 0)
                out.append(QLatin1Char(' '));
            else
                out.append(QString(unicodeReplacements, QLatin1Char('?')));
        } else {
            out.append(c);
        }
    }
    return out;
}

int rtfFontIndex(const BxRtfTables &tables, const QString &name)
{
    return tables.fontNumbers.value(name, 0);
}

int rtfColorIndex(const QList<QColor> &colours, const QColor &colour)
{
    for (int i = 0; i < colours.size(); ++i)
        if (colours.at(i) == colour)
            return i;
    return 0;
}

namespace {

// Visits every table below `root` (itself first) and every paragraph of
// their cells, tables found in cells after the current one.
template<typename TableVisit, typename ParagraphVisit>
void walkTable(const BxTable &root, TableVisit onTable, ParagraphVisit onParagraph)
{
    std::vector<const BxTable *> stack{&root};
    while (!stack.empty()) {
        const BxTable *table = stack.back();
        stack.pop_back();
        onTable(*table);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                const BxTableCell *cell = table->cellAt(r, c);
                onTable.cell(*cell);
                for (const auto &block : cell->blocks) {
                    if (!block)
                        continue;
                    if (block->type() == BxBlockType::Table)
                        stack.push_back(static_cast<const BxTable *>(block.get()));
                    else if (block->type() == BxBlockType::Paragraph)
                        onParagraph(*static_cast<const BxParagraph *>(block.get()));
                }
            }
        }
    }
}

// Visits the paragraphs of a section's headers and footers, which are
// written with the body's font and colour tables.
template<typename Visit>
void forEachStoryParagraph(const BxSection &section, Visit visit)
{
    for (const auto *blocks : {&section.header, &section.footer, &section.firstPageHeader, &section.firstPageFooter,
                               &section.evenPageHeader, &section.evenPageFooter}) {
        for (const auto &block : *blocks) {
            if (block && block->type() == BxBlockType::Paragraph)
                visit(static_cast<const BxParagraph &>(*block));
        }
    }
}

struct FontAdder
{
    QStringList *fonts;
    void add(const QString &name)
    {
        if (!name.isEmpty() && !fonts->contains(name))
            fonts->append(name);
    }
    void paragraph(const BxParagraph &p)
    {
        for (const BxRun &run : p.runs) {
            add(run.charFormat->fontFamily);
            add(run.charFormat->latinFontFamily);
        }
    }
};

struct ColourAdder
{
    QList<QColor> *colours;
    void add(const QColor &c)
    {
        if (c.isValid() && !colours->contains(c))
            colours->append(c);
    }
    void runs(const BxParagraph &p)
    {
        for (const BxRun &run : p.runs) {
            add(rtfLinkFormatToWrite(run).color);
            add(run.charFormat->bgColor);
            add(run.charFormat->charBorderColor);
        }
    }
};

// The page words of a section. A file that stated no paper size is read
// on RTF's Letter, and leaves the size unstated while the page is that; a
// margin the file did not state stays unstated while it is RTF's own.
// Each word by its name, in the writer's order.
QList<BxRtfHeadPiece> sectionPageWordList(const BxPageSetup &setup, const BxRtfKeptHeader &kept)
{
    QList<BxRtfHeadPiece> out;
    if (!kept.paperUnstated || setup.paperSize != PaperLetter) {
        out.append({QStringLiteral("=paperw"), QStringLiteral("\\paperw%1").arg(rtfRound(setup.effectivePageWidth() * 20))});
        out.append({QStringLiteral("=paperh"), QStringLiteral("\\paperh%1").arg(rtfRound(setup.effectivePageHeight() * 20))});
    }
    BxPageMargins asRead;
    asRead.left = asRead.right = kRtfUnstatedSideMargin;
    const struct
    {
        const char *word;
        double value;
        double unstated;
    } margins[] = {{"margt", setup.margins.top, asRead.top},          {"margb", setup.margins.bottom, asRead.bottom},
                   {"margl", setup.margins.left, asRead.left},        {"margr", setup.margins.right, asRead.right},
                   {"headery", setup.margins.header, asRead.header}, {"footery", setup.margins.footer, asRead.footer}};
    for (const auto &margin : margins) {
        const qint64 twips = rtfRound(margin.value * 20);
        if (twips == rtfRound(margin.unstated * 20) && kept.unstatedMargins.contains(QLatin1String(margin.word)))
            continue;
        out.append({QLatin1Char('=') + QLatin1String(margin.word),
                    QLatin1Char('\\') + QLatin1String(margin.word) + QString::number(twips)});
    }
    if (setup.orientation == 1)
        out.append({QStringLiteral("=landscape"), QStringLiteral("\\landscape")});
    if (setup.columns > 1)
        out.append({QStringLiteral("=cols"),
                    QStringLiteral("\\cols%1\\colsx%2").arg(setup.columns).arg(rtfRound(setup.columnSpacing * 20))});
    return out;
}

// The section's page as an RTF file states it.
BxPageSetup rtfPageSetup(const BxDocument &doc, const BxPageSetup &setup)
{
    BxPageSetup page = setup;
    page.margins = marginsForFormat(doc, setup.margins, BxFileFormat::Rtf);
    return page;
}

QString sectionPageWords(const BxPageSetup &setup, const BxRtfKeptHeader &kept)
{
    QString out;
    for (const BxRtfHeadPiece &word : sectionPageWordList(setup, kept))
        out += word.text;
    return out;
}

// The pictures set in the line of each paragraph of a header or footer, by
// the paragraph's place in the list: the in-line pictures beside it that
// share its anchor.
std::vector<BxLinePictures> storyLinePictures(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    std::vector<BxLinePictures> lines(blocks.size());
    const auto linePicture = [&blocks](size_t i, int anchor) -> const BxImage * {
        const BxBlock *block = i < blocks.size() ? blocks.at(i).get() : nullptr;
        if (!block || block->type() != BxBlockType::Image || block->extras->textAnchor != anchor)
            return nullptr;
        const auto *image = static_cast<const BxImage *>(block);
        return image->placement == 0 && !image->hasPosition ? image : nullptr;
    };
    for (size_t k = 0; k < blocks.size(); ++k) {
        const BxBlock *block = blocks.at(k).get();
        if (!block || block->type() != BxBlockType::Paragraph || block->extras->textAnchor == 0)
            continue;
        const int anchor = block->extras->textAnchor;
        QList<const BxImage *> pictures;
        for (size_t i = k; i > 0 && linePicture(i - 1, anchor); --i)
            pictures.prepend(linePicture(i - 1, anchor));
        for (size_t i = k + 1; linePicture(i, anchor); ++i)
            pictures.append(linePicture(i, anchor));
        for (const BxImage *image : std::as_const(pictures))
            (image->extras->beforeText ? lines[k].before : lines[k].after).append(image);
    }
    return lines;
}

void writeHeaderFooterGroup(QString &out, const std::vector<std::unique_ptr<BxBlock>> &blocks,
                            QLatin1String opening, const BxRtfTables &tables)
{
    if (blocks.empty())
        return;
    out += QLatin1Char('{') + opening + QLatin1Char('\n');
    // The story's bookmarks start and end within it.
    BxRtfBookmarkScope bookmarks(blocks);
    const std::vector<BxLinePictures> lines = storyLinePictures(blocks);
    QSet<const BxBlock *> inLine;
    for (const BxLinePictures &line : lines) {
        inLine.unite(QSet<const BxBlock *>(line.before.cbegin(), line.before.cend()));
        inLine.unite(QSet<const BxBlock *>(line.after.cbegin(), line.after.cend()));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BxBlock *block = blocks.at(i).get();
        if (!block || inLine.contains(block))
            continue;
        if (block->type() == BxBlockType::Image) {
            out += writePicture(static_cast<const BxImage &>(*block), false);
            continue;
        }
        if (block->type() != BxBlockType::Paragraph)
            continue;
        const auto &paragraph = static_cast<const BxParagraph &>(*block);
        out += paragraphPropertyWords(paragraph.paraFormat, tables);
        for (const BxImage *image : lines.at(i).before)
            out += writeLinePicture(*image);
        QList<std::pair<int, const BxImage *>> among;
        QList<const BxImage *> atTheEnd;
        placeLinePictures(paragraph, lines.at(i).after, &among, &atTheEnd);
        qsizetype next = 0;
        int at = 0;
        for (int r = 0; r < paragraph.runs.size(); ++r) {
            const BxRun &run = paragraph.runs.at(r);
            out += bookmarks.before(paragraph, r);
            // An empty run carrying a bookmark marks its place alone; a
            // picture among the run's words splits it there.
            const int end = at + int(run.text.size());
            if (!run.text.isEmpty() || run.extras->bookmarkName.isEmpty()) {
                const QString words = characterPropertyWords(run.charFormat, tables);
                int from = 0;
                while (next < among.size() && among.at(next).first <= end && among.at(next).first - at < run.text.size()
                       && !run.text.contains(QLatin1String("{page"))) {
                    const int cut = std::max(0, among.at(next).first - at);
                    if (cut > from)
                        out += QLatin1Char('{') + words + escapeRtfRunText(run.text.mid(from, cut - from))
                               + QLatin1Char('}');
                    out += writeLinePicture(*among.at(next++).second);
                    from = cut;
                }
                BxRun rest = run;
                rest.text = run.text.mid(from);
                out += QLatin1Char('{') + words + pageFieldRunText(rest) + QLatin1Char('}');
            }
            at = end;
            out += bookmarks.after(paragraph, r);
        }
        for (; next < among.size(); ++next)
            out += writeLinePicture(*among.at(next).second);
        for (const BxImage *image : std::as_const(atTheEnd))
            out += writeLinePicture(*image);
        out += QStringLiteral("\\par\n");
    }
    out += bookmarks.closeOpen();
    out += QStringLiteral("}\n");
}

// The header and footer lists and page flags of one section. They are
// written where the section begins, so that a reader applies them to that
// section rather than to the first one. A document whose headers were read
// from Word's groups has them written back in those groups, in the file's
// order, which Word and other readers show; others keep the program's own
// destinations.
void writeSectionExtras(QString &out, const BxSection &section, const BxRtfTables &tables, const BxRtfKeptHeader &kept)
{
    const BxPageSetup &setup = section.pageSetup;
    if (kept.wordHeaders) {
        if (setup.firstPageHeaderDifferent || setup.firstPageFooterDifferent)
            out += QStringLiteral("\\titlepg\n");
        const std::pair<const std::vector<std::unique_ptr<BxBlock>> *, QLatin1String> groups[6] = {
            {&section.header, QLatin1String(setup.evenPageHeaderDifferent ? "\\headerr" : "\\header")},
            {&section.footer, QLatin1String(setup.evenPageFooterDifferent ? "\\footerr" : "\\footer")},
            {&section.firstPageHeader, QLatin1String("\\headerf")},
            {&section.firstPageFooter, QLatin1String("\\footerf")},
            {&section.evenPageHeader, QLatin1String("\\headerl")},
            {&section.evenPageFooter, QLatin1String("\\footerl")}};
        // In the order the file gave them, any others after.
        QList<int> order = kept.storyOrder;
        for (int kind = 0; kind < 6; ++kind) {
            if (!order.contains(kind))
                order.append(kind);
        }
        for (int kind : std::as_const(order))
            writeHeaderFooterGroup(out, *groups[kind].first, groups[kind].second, tables);
    } else {
        writeHeaderFooterGroup(out, section.header, QLatin1String("\\*\\bxhdr"), tables);
        writeHeaderFooterGroup(out, section.footer, QLatin1String("\\*\\bxftr"), tables);
        writeHeaderFooterGroup(out, section.firstPageHeader, QLatin1String("\\*\\bxfhdr"), tables);
        writeHeaderFooterGroup(out, section.firstPageFooter, QLatin1String("\\*\\bxfftr"), tables);
        writeHeaderFooterGroup(out, section.evenPageHeader, QLatin1String("\\*\\bxehdr"), tables);
        writeHeaderFooterGroup(out, section.evenPageFooter, QLatin1String("\\*\\bxeftr"), tables);
    }
    const int alt = (setup.firstPageHeaderDifferent ? 1 : 0) + (setup.firstPageFooterDifferent ? 2 : 0)
                    + (setup.evenPageHeaderDifferent ? 4 : 0) + (setup.evenPageFooterDifferent ? 8 : 0);
    if (alt != 0)
        out += QStringLiteral("{\\*\\bxalt%1}\n").arg(alt);
    if (setup.pageColor.isValid())
        out += QStringLiteral("{\\*\\bxpagecolor%1}\n").arg(quint32(setup.pageColor.rgb() & 0xFFFFFF) + 1u);
    if (setup.mirroredMargins)
        out += QStringLiteral("{\\*\\bxmirror1}\n");
}

void writeParagraphBlock(QString &out, const BxParagraph &paragraph, const BxRtfTables &tables,
                         const BxLinePictures &pictures = BxLinePictures())
{
    out += paragraphPropertyWords(paragraph.paraFormat, tables);
    if (!paragraph.styleName.isEmpty())
        out += QStringLiteral("{\\*\\bxpstyle ") + escapeRtf(paragraph.styleName) + QLatin1Char('}');
    for (const BxImage *image : pictures.before)
        out += writeLinePicture(*image);
    QList<std::pair<int, const BxImage *>> among;
    QList<const BxImage *> atTheEnd;
    placeLinePictures(paragraph, pictures.after, &among, &atTheEnd);
    out += runsToRtf(paragraph, tables, among);
    for (const BxImage *image : std::as_const(atTheEnd))
        out += writeLinePicture(*image);
    out += QStringLiteral("\\par\n");
}

void writeBlock(QString &out, const BxBlock &block, const BxRtfTables &tables)
{
    switch (block.type()) {
    case BxBlockType::Paragraph:
        // A paragraph that starts the next column breaks the column first.
        if (static_cast<const BxParagraph &>(block).paraFormat->columnBreakBefore)
            out += QStringLiteral("\\column\n");
        writeParagraphBlock(out, static_cast<const BxParagraph &>(block), tables);
        break;
    case BxBlockType::Table:
        writeTopLevelTable(out, static_cast<const BxTable &>(block), tables);
        break;
    case BxBlockType::Image:
        out += writePicture(static_cast<const BxImage &>(block), false);
        break;
    case BxBlockType::CodeBlock: {
        const auto &code = static_cast<const BxCodeBlock &>(block);
        out += QStringLiteral("{\\*\\bxcb");
        if (code.showLineNumbers)
            out += QStringLiteral("\\bxshowln1");
        if (!code.language.isEmpty())
            out += QStringLiteral("\\bxlang ") + escapeRtf(code.language);
        out += QLatin1Char(' ') + escapeRtf(code.code) + QStringLiteral("}\n");
        out += QStringLiteral("\\pard{\\f0\\fs20 ") + escapeRtf(code.code) + QStringLiteral("}\\par\n");
        break;
    }
    case BxBlockType::MathBlock: {
        const auto &math = static_cast<const BxMathBlock &>(block);
        out += QStringLiteral("{\\*\\bxmb");
        if (math.isInline)
            out += QStringLiteral("\\bxinline1");
        out += QLatin1Char(' ') + escapeRtf(math.latex) + QStringLiteral("}\n");
        out += QStringLiteral("\\pard{\\i ") + escapeRtf(math.latex) + QStringLiteral("}\\par\n");
        break;
    }
    case BxBlockType::HorizontalRule: {
        const auto &rule = static_cast<const BxHorizontalRule &>(block);
        out += QStringLiteral("{\\*\\bxhr");
        if (rule.thickness != 0.5)
            out += QStringLiteral("\\bxthick%1").arg(rtfRound(rule.thickness * 20));
        if (rule.color.isValid())
            out += QStringLiteral("\\bxcolr%1\\bxcolg%2\\bxcolb%3")
                       .arg(rule.color.red())
                       .arg(rule.color.green())
                       .arg(rule.color.blue());
        out += QStringLiteral("}\n");
        out += QStringLiteral("\\pard\\brdrb\\brdrs\\brdrw%1\\brsp20 \\par\n")
                   .arg(std::max<qint64>(1, rtfRound(rule.thickness * 20)));
        break;
    }
    case BxBlockType::PageBreak:
        out += static_cast<const BxPageBreak &>(block).columnBreak ? QStringLiteral("\\column\n")
                                                                     : QStringLiteral("\\page\n");
        break;
    case BxBlockType::Shape:
        writeShape(out, static_cast<const BxShape &>(block));
        break;
    case BxBlockType::ShapeGroup:
        for (const auto &member : static_cast<const BxShapeGroup &>(block).members)
            if (member)
                writeShape(out, *member);
        break;
    case BxBlockType::Connector: {
        const auto &c = static_cast<const BxConnector &>(block);
        const int kind = c.kind == BxConnectorKind::Elbow ? 1 : c.kind == BxConnectorKind::Curved ? 2 : 0;
        out += QStringLiteral("{\\*\\bxconn\\bxkind%1\\bxx%2\\bxy%3\\bxex%4\\bxey%5\\bxsw%6")
                   .arg(kind)
                   .arg(rtfRound(c.startX * 100))
                   .arg(rtfRound(c.startY * 100))
                   .arg(rtfRound(c.endX * 100))
                   .arg(rtfRound(c.endY * 100))
                   .arg(rtfRound(c.strokeWidth * 100));
        if (c.strokeColor.isValid())
            out += QStringLiteral("\\bxsr%1\\bxsg%2\\bxsb%3")
                       .arg(c.strokeColor.red())
                       .arg(c.strokeColor.green())
                       .arg(c.strokeColor.blue());
        out += QStringLiteral("}\n");
        break;
    }
    }
}

bool keptParagraphFits(const QString &text, const BxRtfKeptHeader &kept, const BxRtfTables &tables);

// Whether a row's cells hold a bookmark, which the body's bookmark scope
// writes.
bool rowHoldsBookmarks(const BxTable &table, int row)
{
    bool found = false;
    struct TableVisit
    {
        void operator()(const BxTable &) {}
        void cell(const BxTableCell &) {}
    };
    for (int c = 0; c < table.columnCount() && !found; ++c) {
        const BxTableCell *cell = table.cellAt(row, c);
        if (!cell)
            continue;
        for (const auto &block : cell->blocks) {
            if (block && block->type() == BxBlockType::Paragraph) {
                for (const BxRun &run : static_cast<const BxParagraph &>(*block).runs)
                    found = found || !run.extras->bookmarkName.isEmpty();
            } else if (block && block->type() == BxBlockType::Table) {
                walkTable(static_cast<const BxTable &>(*block), TableVisit(), [&found](const BxParagraph &p) {
                    for (const BxRun &run : p.runs)
                        found = found || !run.extras->bookmarkName.isEmpty();
                });
            }
        }
    }
    return found;
}

// A top-level table, the rows the user left as read in the words the file
// wrote them in.
void writeTableRowsAsRead(QString &out, const BxTable &table, BxRtfKeptTables &asRead, const BxRtfKeptHeader &kept,
                          const BxRtfTables &tables)
{
    QStringList rows = asRead.take(table);
    for (int r = 0; r < rows.size(); ++r) {
        const QString &text = rows.at(r);
        if (!text.isEmpty()
            && (!keptParagraphFits(text, kept, tables) || rowHoldsBookmarks(table, r)
                || text.contains(QLatin1String("\\bkmk"))))
            rows[r].clear();
    }
    writeTopLevelTable(out, table, tables, rows);
}

// Whether a paragraph's text as the file wrote it reads the same in the
// file being written: the fonts, colours, styles and lists it names by
// number are the file's, written back as read, or it names none (or names
// fonts where neither file has a font table).
// A paragraph none of whose runs starts or ends a bookmark: one kept with
// the paragraph before it needs no bookmark written of its own.
bool withoutBookmarks(const BxParagraph &paragraph)
{
    return std::all_of(paragraph.runs.cbegin(), paragraph.runs.cend(),
                       [](const BxRun &run) { return run.extras->bookmarkName.isEmpty(); });
}

bool keptParagraphFits(const QString &text, const BxRtfKeptHeader &kept, const BxRtfTables &tables)
{
    static const QRegularExpression fontWord(QStringLiteral("\\\\a?f\\d"));
    static const QRegularExpression colourWord(
        QStringLiteral("\\\\(?:cf|cb|chcbpat|chcfpat|cbpat|cfpat|highlight|brdrcf|ulc)\\d"));
    static const QRegularExpression styleWord(QStringLiteral("\\\\(?:s|cs)\\d"));
    static const QRegularExpression listWord(QStringLiteral("\\\\ls\\d"));
    return (!kept.fontTable.isEmpty() || tables.fontNumbers.isEmpty() || !text.contains(fontWord))
           && (!kept.colorTable.isEmpty() || !text.contains(colourWord))
           && (tables.keptStyles || !text.contains(styleWord)) && (tables.keptLists || !text.contains(listWord));
}

} // namespace

QStringList collectRtfFonts(const BxDocument &doc, bool withStyles)
{
    QStringList fonts;
    FontAdder adder{&fonts};
    if (withStyles) {
        adder.add(doc.defaultStyle().charFormat.fontFamily);
        for (const BxStyle &style : doc.styles())
            adder.add(style.charFormat.fontFamily);
    }
    for (const BxSection &section : doc.sections()) {
        forEachStoryParagraph(section, [&adder](const BxParagraph &p) { adder.paragraph(p); });
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            if (block->type() == BxBlockType::Paragraph) {
                adder.paragraph(static_cast<const BxParagraph &>(*block));
            } else if (block->type() == BxBlockType::Table) {
                struct TableVisit
                {
                    void operator()(const BxTable &) {}
                    void cell(const BxTableCell &) {}
                };
                walkTable(static_cast<const BxTable &>(*block), TableVisit(),
                          [&adder](const BxParagraph &p) { adder.paragraph(p); });
            }
        }
    }
    if (fonts.isEmpty() && withStyles)
        fonts.append(QStringLiteral("Malgun Gothic"));
    return fonts;
}

QList<QColor> collectRtfColors(const BxDocument &doc, const QList<QColor> &start)
{
    QList<QColor> colours = start.isEmpty() ? QList<QColor>{QColor()} : start;
    ColourAdder adder{&colours};
    for (const BxSection &section : doc.sections()) {
        forEachStoryParagraph(section, [&adder](const BxParagraph &p) {
            if (!p.paraFormat->shadingColor.isEmpty())
                adder.add(QColor(p.paraFormat->shadingColor));
            adder.runs(p);
        });
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            if (block->type() == BxBlockType::Paragraph) {
                const auto &p = static_cast<const BxParagraph &>(*block);
                if (!p.paraFormat->shadingColor.isEmpty())
                    adder.add(QColor(p.paraFormat->shadingColor));
                adder.runs(p);
            } else if (block->type() == BxBlockType::Table) {
                struct TableVisit
                {
                    ColourAdder *adder;
                    void operator()(const BxTable &t)
                    {
                        const BxTableProperties &pr = t.properties;
                        for (const BxBorderLine *line : {&pr.borderTop, &pr.borderBottom, &pr.borderLeft,
                                                         &pr.borderRight, &pr.borderInsideH, &pr.borderInsideV})
                            adder->add(line->color);
                    }
                    void cell(const BxTableCell &c)
                    {
                        adder->add(c.borderTop.color);
                        adder->add(c.borderBottom.color);
                        adder->add(c.borderLeft.color);
                        adder->add(c.borderRight.color);
                        adder->add(c.bgColor);
                    }
                };
                walkTable(static_cast<const BxTable &>(*block), TableVisit{&adder},
                          [&adder](const BxParagraph &p) { adder.runs(p); });
            }
        }
    }
    return colours;
}

QString BxRtfWriter::toRtf(const BxDocument &doc) const
{
    const BxRtfKeptHeader kept = BxRtfKeptHeader::of(doc);
    const BxRtfKeptPictures pictures(doc);
    pictures.makeCurrent();
    const auto noLongerCurrent = qScopeGuard([] { BxRtfKeptPictures::clearCurrent(); });
    BxRtfTables tables;
    tables.colours = collectRtfColors(doc, kept.colorTable.isEmpty() ? QList<QColor>() : kept.colours);
    const QString fontTable = rtfFontTableGroup(doc, kept, tables);
    tables.plainFont = std::max(0, kept.defaultFont);
    prepareKeptStyles(kept, tables);
    tables.keptLists = !kept.listTable.isEmpty() && !kept.listOverrides.isEmpty();
    const BxSection *first = doc.sectionCount() > 0 ? doc.section(0) : nullptr;

    // What stands before the body, piece by piece: a file's own pieces are
    // written back in its order.
    QList<BxRtfHeadPiece> head;
    head.append({QStringLiteral("=ansi"), QStringLiteral("\\ansi")});
    if (kept.codePage > 0)
        head.append({QStringLiteral("=ansicpg"), QStringLiteral("\\ansicpg%1").arg(kept.codePage)});
    // The file's \uc stands as read, and every \u word written carries as
    // many replacement characters as it says.
    const int replacements = kept.unicodeSkip >= 0 ? std::clamp(kept.unicodeSkip, 0, 8) : 1;
    const BxRtfUnicodeSkip unicodeSkip(replacements);
    if (kept.unicodeSkip >= 0)
        head.append({QStringLiteral("=uc"), QStringLiteral("\\uc%1").arg(replacements)});
    // \deff is the file's; a file that gave none is written without one,
    // unless the font table is ours.
    if (kept.defaultFont >= 0 || (kept.fontTable.isEmpty() && !fontTable.isEmpty()))
        head.append({QStringLiteral("=deff"), QStringLiteral("\\deff%1").arg(std::max(0, kept.defaultFont))});
    if (first && first->pageSetup.defaultTabStop > 0)
        head.append({QStringLiteral("=deftab"),
                     QStringLiteral("\\deftab%1").arg(rtfRound(first->pageSetup.defaultTabStop * 20))});
    head.append({QString(), QStringLiteral("\n")});
    head.append({QStringLiteral("fonttbl"), fontTable});

    // A file's own stylesheet is written back as it was read; heading
    // styles it lacks go at its end once the body is written.
    qsizetype stylesheetPiece = -1;
    qsizetype ownStylesPiece = -1;
    if (tables.keptStyles) {
        stylesheetPiece = head.size();
        head.append({QStringLiteral("stylesheet"), kept.stylesheet});
    } else if (kept.stylesheetUnstated) {
        // A file without a stylesheet gains ours only for a heading.
        ownStylesPiece = head.size();
        head.append({QString(), QString()});
    } else {
        head.append({QStringLiteral("stylesheet"), rtfOwnStylesheet()});
    }

    if (!doc.styles().isEmpty()) {
        QJsonArray styles;
        for (const BxStyle &style : doc.styles())
            styles.append(style.toJson());
        head.append({QString(), QStringLiteral("{\\*\\bxdocstyles ")
                                    + escapeRtf(QString::fromUtf8(QJsonDocument(styles).toJson(QJsonDocument::Compact)))
                                    + QStringLiteral("}\n")});
    }

    // A file's colour table is written back as read, the colours the user
    // brought in after its entries.
    const qsizetype keptColours = kept.colorTable.isEmpty() ? 0 : kept.colours.size();
    QString colourTable = kept.colorTable.isEmpty() ? QStringLiteral("{\\colortbl") : kept.colorTable.chopped(1);
    for (qsizetype i = keptColours; i < tables.colours.size(); ++i) {
        const QColor &c = tables.colours.at(i);
        if (c.isValid())
            colourTable += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        else
            colourTable += QLatin1Char(';');
    }
    colourTable += QStringLiteral("}\n");
    // A file without one gains it only for a colour the words written name.
    const qsizetype colourPiece = head.size();
    head.append({QStringLiteral("colortbl"), kept.colorTableUnstated ? QString() : colourTable});

    if (tables.keptLists) {
        head.append({QStringLiteral("listtable"), kept.listTable + QLatin1Char('\n')});
        head.append({QStringLiteral("listoverridetable"), kept.listOverrides + QLatin1Char('\n')});
    }
    head.append({QStringLiteral("info"), rtfInfoGroup(doc, kept)});
    for (qsizetype k = 0; k < kept.headDestinations.size(); ++k)
        head.append({QStringLiteral("dest:%1").arg(k), kept.headDestinations.at(k) + QLatin1Char('\n')});
    // Left pages have headers of their own only where facing pages are on:
    // \facingp is written while some section has them, and the file's own
    // goes once the last of those it was read with is gone.
    static const QRegularExpression facingWord(QStringLiteral("\\\\facingp(?![a-z])"));
    bool evenStories = false;
    for (const BxSection &section : doc.sections())
        evenStories = evenStories || section.pageSetup.evenPageHeaderDifferent
                      || section.pageSetup.evenPageFooterDifferent;
    const auto documentWordsToWrite = [&](QString words) {
        if (!evenStories && kept.evenStoriesAsRead) {
            // The word goes with its blank, which would be text of its own.
            static const QRegularExpression facingWithBlank(QStringLiteral("\\\\facingp(?![a-z]) ?"));
            words.remove(facingWithBlank);
        }
        return words;
    };
    // The document's words in the stretches the file wrote them in, those
    // it wrote after its first text together.
    QString otherWords;
    qsizetype wordsAt = 0;
    for (const QString &entry : kept.headOrder) {
        if (!entry.startsWith(QLatin1String("words:")))
            continue;
        const qsizetype from = entry.section(QLatin1Char(':'), 1, 1).toLongLong();
        const qsizetype to = entry.section(QLatin1Char(':'), 2, 2).toLongLong();
        if (from < wordsAt || to < from || to > kept.documentWords.size())
            continue;
        otherWords += kept.documentWords.mid(wordsAt, from - wordsAt);
        head.append({entry, documentWordsToWrite(kept.documentWords.mid(from, to - from))});
        wordsAt = to;
    }
    otherWords = documentWordsToWrite(otherWords + kept.documentWords.mid(wordsAt));
    if (!otherWords.trimmed().isEmpty())
        head.append({QString(), otherWords + QLatin1Char('\n')});
    if (evenStories && !documentWordsToWrite(kept.documentWords).contains(facingWord))
        head.append({QString(), QStringLiteral("\\facingp\n")});

    head += sectionPageWordList(first ? rtfPageSetup(doc, first->pageSetup) : BxPageSetup(), kept);
    head.append({QString(), QStringLiteral("\n")});
    // The first section's defaults as the file stated them.
    if (!kept.sectionWords.isEmpty())
        head.append({QStringLiteral("=sectd"), kept.sectionWords + QLatin1Char('\n')});

    // What follows the head (the first section's stories, the body...).
    QString out;
    if (first)
        writeSectionExtras(out, *first, tables, kept);
    if (first && !first->pageSetup.watermarkText.isEmpty())
        out += QStringLiteral("{\\*\\bxwatermark ") + escapeRtf(first->pageSetup.watermarkText)
               + QStringLiteral("}\n");
    if (const BxCommentManager *comments = doc.commentManager()) {
        for (const BxComment &comment : comments->comments())
            out += QStringLiteral("{\\*\\bxcomment ")
                   + QString::fromLatin1(QJsonDocument(comment.toJson()).toJson(QJsonDocument::Compact).toBase64())
                   + QStringLiteral("}\n");
    }

    // Paragraphs the user left as read are written as the file wrote them.
    // Their words may leave the document's level in a format of their own,
    // which the next paragraph written from the model must not inherit.
    BxRtfKeptParagraphs asRead(doc);
    asRead.setRunsWriter([&tables](const BxParagraph &paragraph) {
        QString text;
        for (const BxRun &run : paragraph.runs) {
            if (!run.text.isEmpty())
                text += QLatin1Char('{') + characterPropertyWords(run.charFormat, tables)
                        + pageFieldRunText(run) + QLatin1Char('}');
        }
        return text;
    });
    BxRtfKeptTables tablesAsRead(doc);
    BxRtfBookmarkScope bookmarks(doc);
    BxRtfListLabels labels;
    asRead.noteLabelsAsRead(labels);
    // The list paragraphs' places now, for the labels of those kept as read.
    const QHash<const BxParagraph *, BxRtfListPlace> listPlaces = listPlacesOf(doc);
    static const QRegularExpression plainOpening(
        QStringLiteral("^\\s*(?:\\{\\\\listtext(?![a-z])[^{}]*\\}\\s*)?\\\\pard\\s*\\\\plain(?![a-z])"));
    bool levelPlain = true;
    int previousKept = -1;
    const auto plainLevel = [&out, &levelPlain, &previousKept] {
        if (!levelPlain)
            out += QStringLiteral("\\pard\\plain\n");
        levelPlain = true;
        previousKept = -1;
    };
    const int sectionCount = doc.sectionCount();
    for (int s = 0; s < sectionCount; ++s) {
        const BxSection *section = doc.section(s);
        if (!section)
            continue;
        const QList<int> order = section->blockFlowOrder();
        const QHash<int, BxLinePictures> linePictures = linePicturesOf(*section);
        const QSet<const BxBlock *> inLine = picturesInLines(linePictures);
        QHash<const BxBlock *, const BxParagraph *> nextParagraph;
        nextParagraphs(*section, nextParagraph);
        for (int i = 0; i < order.size(); ++i) {
            const BxBlock *block = section->blockAt(order.at(i));
            if (!block || inLine.contains(block))
                continue;
            // A paragraph, or the pictures alone in a paragraph's line and
            // the paragraph after them, or a paragraph with the pictures set
            // among its words, as read.
            QList<const BxBlock *> asReadBlocks;
            const BxParagraph *asReadParagraph = nullptr;
            int lastAsRead = i;
            for (int j = i; j < order.size(); ++j) {
                const BxBlock *next = section->blockAt(order.at(j));
                if (next && next->type() == BxBlockType::Image && next->extras->textAnchor == 0
                    && !inLine.contains(next)) {
                    asReadBlocks.append(next);
                    continue;
                }
                const auto line = linePictures.constFind(order.at(j));
                if (next && next->type() == BxBlockType::Paragraph
                    && (line == linePictures.constEnd() || asReadBlocks.isEmpty())) {
                    if (line != linePictures.constEnd())
                        asReadBlocks.append({line->before.cbegin(), line->before.cend()});
                    asReadBlocks.append(next);
                    if (line != linePictures.constEnd())
                        asReadBlocks.append({line->after.cbegin(), line->after.cend()});
                    asReadParagraph = static_cast<const BxParagraph *>(next);
                    lastAsRead = j;
                } else {
                    asReadBlocks.clear();
                }
                break;
            }
            if (asReadParagraph) {
                const BxParagraph &paragraph = *asReadParagraph;
                // The paragraphs after it, which the file may have kept with it.
                QList<int> following;
                for (int j = lastAsRead + 1; j < order.size() && following.size() + 1 < asRead.mostParagraphs(); ++j) {
                    const BxBlock *next = section->blockAt(order.at(j));
                    if (!next || next->type() != BxBlockType::Paragraph || linePictures.contains(order.at(j))
                        || !withoutBookmarks(static_cast<const BxParagraph &>(*next)))
                        break;
                    asReadBlocks.append(next);
                    following.append(j);
                }
                const BxRtfKeptText taken = asRead.takeFrom(asReadBlocks, previousKept);
                QString text = taken.text;
                const int place = taken.place;
                if (!text.isEmpty() && keptParagraphFits(text, kept, tables) && bookmarks.takeKept(paragraph, text)) {
                    if (taken.paragraphs > 1)
                        lastAsRead = following.at(taken.paragraphs - 2);
                    // Its labels show the numbers its paragraphs, and the one
                    // after it, take now that paragraphs came or went before.
                    if (const QList<BxRtfListPlace> wasPlaces = asRead.listPlacesAsRead(place); !wasPlaces.isEmpty()) {
                        QList<BxRtfListPlace> nowPlaces{listPlaces.value(&paragraph)};
                        for (int k = 0; k + 1 < taken.paragraphs; ++k)
                            nowPlaces.append(listPlaces.value(
                                static_cast<const BxParagraph *>(section->blockAt(order.at(following.at(k))))));
                        if (const BxParagraph *next = nextParagraph.value(section->blockAt(order.at(lastAsRead))))
                            nowPlaces.append(listPlaces.value(next));
                        text = BxRtfListLabels::renumbered(text, wasPlaces, nowPlaces);
                    }
                    // One opened by \pard in the plain format needs that format;
                    // one going on from the paragraph written before it, or
                    // setting its format anew, needs nothing.
                    if (!plainOpening.match(text).hasMatch() && !asRead.continues(place, previousKept))
                        plainLevel();
                    // One going on from the paragraph before brings the
                    // line break the file had between them, if it had one.
                    if ((text.startsWith(QLatin1Char('\n')) || asRead.continues(place, previousKept))
                        && out.endsWith(QLatin1Char('\n')))
                        out.chop(1);
                    // Its label stood at the end of the text before it, which is
                    // no longer written right before it: it gets one anew.
                    if (asRead.labelStoodBefore(place) && !asRead.continues(place, previousKept)) {
                        if (const int ls = listOverrideOf(*paragraph.paraFormat, tables); ls >= 0)
                            out += labels.labelFor(ls, *paragraph.paraFormat, listPlaces.value(&paragraph).number);
                    }
                    out += text + QLatin1Char('\n');
                    labels.noteKept(text);
                    levelPlain = false;
                    previousKept = place;
                    i = lastAsRead;
                    continue;
                }
            }
            plainLevel();
            // A list paragraph written anew gets its label as the file's
            // others stand before theirs.
            const BxParaFormat *format = block->type() == BxBlockType::Paragraph
                                             ? &*static_cast<const BxParagraph &>(*block).paraFormat
                                             : nullptr;
            if (const int ls = format ? listOverrideOf(*format, tables) : -1; ls >= 0)
                out += labels.labelFor(ls, *format,
                                       listPlaces.value(static_cast<const BxParagraph *>(block)).number);
            else
                labels.noteWrittenAnew();
            if (block->type() == BxBlockType::Table)
                writeTableRowsAsRead(out, static_cast<const BxTable &>(*block), tablesAsRead, kept, tables);
            else if (linePictures.contains(order.at(i)))
                writeParagraphBlock(out, static_cast<const BxParagraph &>(*block), tables,
                                    linePictures.value(order.at(i)));
            else
                writeBlock(out, *block, tables);
            if (block->type() == BxBlockType::Table && i + 1 < order.size()) {
                const BxBlock *next = section->blockAt(order.at(i + 1));
                if (next && next->type() == BxBlockType::Table)
                    out += QStringLiteral("\\pard\\par\n");
            }
        }
        if (s + 1 < sectionCount) {
            if (const BxSection *next = doc.section(s + 1)) {
                previousKept = -1;
                out += QStringLiteral("\\sect\\sectd") + sectionPageWords(rtfPageSetup(doc, next->pageSetup), kept) + QLatin1Char('\n');
                writeSectionExtras(out, *next, tables, kept);
            }
        }
    }
    // A bookmark whose last run was not written ends where the body does.
    const QString open = bookmarks.closeOpen();
    if (!open.isEmpty())
        out += open + QLatin1Char('\n');
    for (const QString &destination : kept.tailDestinations)
        out += destination + QLatin1Char('\n');
    out += QStringLiteral("}\n");
    static const QRegularExpression colourWord(
        QStringLiteral("\\\\(?:cf|cb|chcbpat|chcfpat|cbpat|cfpat|clcbpat|clcfpat|highlight|brdrcf|ulc)[1-9]"));
    if (kept.colorTableUnstated) {
        bool named = out.contains(colourWord);
        for (qsizetype i = colourPiece + 1; i < head.size() && !named; ++i)
            named = head.at(i).text.contains(colourWord);
        if (named)
            head[colourPiece].text = colourTable;
    }
    if (stylesheetPiece >= 0) {
        QString added;
        for (int level = 1; level <= 6; ++level) {
            if (tables.addedHeadingStyles.contains(level))
                added += addedHeadingDefinition(tables.addedHeadingStyles.value(level), level);
        }
        head[stylesheetPiece].text = kept.stylesheet.chopped(1) + added + QStringLiteral("}\n");
    }
    if (ownStylesPiece >= 0 && tables.ownStylesUsed)
        head[ownStylesPiece].text = rtfOwnStylesheet();
    QString opening = QStringLiteral("{\\rtf1") + rtfHeadInOrder(head, kept.headOrder);
    // The file's line breaks where what it wrote before its body is kept.
    if (kept.headBreaksAsRead)
        opening = rtfWithLineBreaks(opening, kept.headBreaks, out.isEmpty() ? QChar() : out.at(0));
    return opening + out;
}

bool BxRtfWriter::write(const BxDocument &doc, const QString &path)
{
    m_lastError.clear();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_lastError = QStringLiteral("Cannot open file for writing: %1").arg(path);
        return false;
    }
    const QByteArray bytes = toRtf(doc).toUtf8();
    // The flush is checked on its own: commit would report success over a
    // short final write.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        m_lastError = QStringLiteral("Cannot write file: %1 (%2)").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace brixo::Rtf
