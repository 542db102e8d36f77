// HWPX documents of the corpus written as DOCX: every package passes the
// validity checker and holds the text of the document, less what DOCX cannot
// carry from HWPX: tables and shapes in headers and footers, the text inside
// shapes, and the glyph of a checkbox form field (the field is written, its
// glyph is not). Equations are compared nowhere: they become Office Math.

#include "docxwritercheck.h"

#include "formats/hwpx/bxhwpxparser.h"
#include "package/bxxmlwrite.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include "bxcorpus.h"
#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace brixo::Doc;
using namespace DocxWriterCheck;

namespace {

// The pattern is anchored at both ends, so "#fn-3" counts as a note link while "page#fn-3" or
// "#fn-3a" does not. The model side and the package side both use it, which keeps them leaving out
// the same links.
const QRegularExpression &noteLink()
{
    static const QRegularExpression re(QStringLiteral("^#(fn|en)-\\d+$"));
    return re;
}

// Both sides of every text comparison end up in this form. The text goes through xmlSafeText
// first, so characters the XML cannot carry do not count as lost, and then loses its white space:
// "a b" and "ab" compare equal.
QString stripped(const QString &text)
{
    QString out;
    for (QChar c : xmlSafeText(text)) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

// packageText skips body paragraphs by the same two style names, so a change here needs the same
// change there.
bool isNoteText(const BxParagraph &p)
{
    return p.styleName == QLatin1String("Footnote") || p.styleName == QLatin1String("Endnote");
}

QString paragraphText(const BxParagraph &p)
{
    QString text;
    for (const BxRun &run : p.runs) {
        // The whole run goes, because packageText drops every word inside a hyperlink whose target
        // is a note link.
        if (noteLink().match(run.extras->linkUrl).hasMatch())
            continue;
        if (run.extras->formFieldKind == 2) {
            // The box glyph is not written; a caption beside it is.
            text += QString(run.text).remove(QChar(0x2610)).remove(QChar(0x2611));
            continue;
        }
        text += run.text;
    }
    return stripped(text);
}

// With bodyKinds false, as for headers and footers, paragraphs alone give text. With it true,
// tables are entered cell by cell through recursion, and code blocks and shape text are added in
// block order.
QString blocksText(const std::vector<std::unique_ptr<BxBlock>> &blocks, bool bodyKinds, int depth = 0)
{
    QString text;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        switch (block->type()) {
        case BxBlockType::Paragraph: {
            const auto &p = static_cast<const BxParagraph &>(*block);
            if (!isNoteText(p))
                text += paragraphText(p);
            break;
        }
        case BxBlockType::Table: {
            // The depth limit bounds the recursion: tables at depths 0 to 63 are read, and one
            // reached at depth 64 adds nothing.
            if (!bodyKinds || depth >= 64)
                break; // tables in headers and footers are not written
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r) {
                int c = 0;
                // The step is the cell's own span, so a merged cell is read once: in three
                // columns, a cell of span 2 at column 0 is followed by column 2. A null cell or a
                // span below 1 moves on by one, which keeps the loop from standing still.
                while (c < table.columnCount()) {
                    const BxTableCell *cell = table.cellAt(r, c);
                    if (cell && cell->colSpan >= 1) {
                        text += blocksText(cell->blocks, true, depth + 1);
                        c += cell->colSpan;
                    } else {
                        ++c;
                    }
                }
            }
            break;
        }
        case BxBlockType::CodeBlock:
            if (bodyKinds)
                text += stripped(static_cast<const BxCodeBlock &>(*block).code);
            break;
        case BxBlockType::Shape:
        case BxBlockType::ShapeGroup: {
            // A drawing shape's text box goes with it (a line has none).
            if (!bodyKinds)
                break;
            // A lone shape and the members of a group are gathered into one list, so both follow
            // the same rules below. The pointers are borrowed from the block.
            QList<const BxShape *> shapes;
            if (block->type() == BxBlockType::Shape) {
                shapes << static_cast<const BxShape *>(block.get());
            } else {
                for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                    shapes << member.get();
            }
            for (const BxShape *shape : std::as_const(shapes)) {
                if (!shape || shape->kind == BxShapeKind::Line)
                    continue;
                for (const auto &paragraph : shape->textBlocks)
                    text += paragraphText(*paragraph);
            }
            break;
        }
        default:
            break;
        }
    }
    return text;
}

// Walks each section in its flow order, not its storage order, since packageText yields the words
// in the order they stand in the written part.
QString modelBodyText(const BxDocument &doc)
{
    QString text;
    for (const BxSection &s : doc.sections()) {
        const QList<int> flow = s.blockFlowOrder();
        std::vector<std::unique_ptr<BxBlock>> none;
        for (int b : flow) {
            // One block at a time, in the order the writer walks them.
            const BxBlock *block = s.blockAt(b);
            if (!block)
                continue;
            // blocksText takes a list of owned blocks and the section keeps its own, so a clone is
            // wrapped in a list of one.
            std::vector<std::unique_ptr<BxBlock>> one;
            one.push_back(block->clone());
            text += blocksText(one, true);
        }
    }
    return text;
}

// The text of the header and footer parts the writer makes for a section, in
// their order, with the generated page number's side characters.
QString modelHeaderFooterText(const BxDocument &doc)
{
    QString text;
    for (const BxSection &s : doc.sections()) {
        const BxPageSetup &p = s.pageSetup;
        QString side;
        bool number = false;
        bool top = false;
        // The control is a list of key=value pieces parted by "|". From "pos=TOP_LEFT|sideChar=-"
        // come top true and side "-"; a control without pos keeps BOTTOM_CENTER and so puts the
        // number in the footer.
        if (!p.pageNumberControlRaw.isEmpty()) {
            QString pos = QStringLiteral("BOTTOM_CENTER");
            for (const QString &piece : p.pageNumberControlRaw.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                const int eq = piece.indexOf(QLatin1Char('='));
                // Leaves out a piece with no "=" (index -1) and one with an empty key (index 0).
                if (eq < 1)
                    continue;
                if (piece.left(eq) == QLatin1String("pos"))
                    pos = piece.mid(eq + 1);
                else if (piece.left(eq) == QLatin1String("sideChar"))
                    side = piece.mid(eq + 1);
            }
            number = pos != QLatin1String("NONE");
            top = pos.startsWith(QLatin1String("TOP")) || pos.endsWith(QLatin1String("_TOP"));
        }
        // An empty list that is to hold the number is expected to give the side character twice,
        // once on each side: "-" gives "--". A list with content of its own gives that content,
        // less the page placeholders, which are not expected as words.
        auto listText = [&](const std::vector<std::unique_ptr<BxBlock>> &list, bool numberHere) {
            if (numberHere && list.empty())
                return stripped(side + side);
            QString t = blocksText(list, false);
            t.remove(QStringLiteral("{pages}"));
            t.remove(QStringLiteral("{page}"));
            return t;
        };
        // The order of these lists has to follow the numbers of the written parts, because
        // hwpxToDocx joins the parts by number before comparing.
        text += listText(s.header, number && top);
        text += listText(s.footer, number && !top);
        text += listText(s.firstPageHeader, false) + listText(s.firstPageFooter, false);
        text += listText(s.evenPageHeader, false) + listText(s.evenPageFooter, false);
    }
    return text;
}

// The text of w:t and w:delText, leaving out note text paragraphs that stayed
// in the body, note links and Office Math.
QString packageText(const Parts &parts, const QString &partName)
{
    // A first pass over the relationships finds the ids of note links, since a w:hyperlink names
    // its target by id alone.
    QSet<QString> noteLinkIds;
    QXmlStreamReader rels(parts.value(relsPartFor(partName)));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")
            && noteLink().match(rels.attributes().value(QLatin1String("Target")).toString()).hasMatch())
            noteLinkIds.insert(rels.attributes().value(QLatin1String("Id")).toString());
    }
    QString text;
    QString paragraph;
    // The paragraphs of a text box among a paragraph's words follow that
    // paragraph, as the shape holding them follows it in the model; what a
    // markup-compatibility fallback repeats is not read.
    QString boxText;
    int paragraphDepth = 0;
    int fallbackDepth = 0;
    const QString mc = QString(brixo::Docx::kNsMc);
    bool skipParagraph = false;
    int skipDepth = 0;
    QXmlStreamReader reader(parts.value(partName));
    const QString w = QString(brixo::Docx::kNsW);
    while (!reader.atEnd()) {
        reader.readNext();
        // Counts open elements so that a nested end does not close the fallback early: Fallback
        // sets 1, a child raises it to 2 and lowers it to 1, and the end of Fallback brings it to
        // 0.
        if (fallbackDepth > 0) {
            fallbackDepth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
            continue;
        }
        // A ruby's reading stands over its base, not among the words.
        if (reader.isStartElement() && reader.namespaceUri() == w && reader.name() == QLatin1String("rt")) {
            reader.skipCurrentElement();
            continue;
        }
        if (reader.isStartElement() && reader.namespaceUri() == mc && reader.name() == QLatin1String("Fallback")) {
            fallbackDepth = 1;
            continue;
        }
        if (reader.isStartElement() && reader.namespaceUri() == w && reader.name() == QLatin1String("p"))
            ++paragraphDepth;
        if (reader.isStartElement()) {
            // skipDepth counts the note link itself and each element opened inside it, and returns
            // to 0 at the end of the link.
            if (reader.namespaceUri() == w && reader.name() == QLatin1String("hyperlink")
                && noteLinkIds.contains(reader.attributes().value(QString(brixo::Docx::kNsR), QLatin1String("id")).toString()))
                ++skipDepth;
            else if (skipDepth > 0)
                ++skipDepth;
            if (reader.namespaceUri() == w && reader.name() == QLatin1String("pStyle")) {
                const auto style = reader.attributes().value(w, QLatin1String("val"));
                skipParagraph = skipParagraph || style == QLatin1String("Footnote") || style == QLatin1String("Endnote");
            }
            if (reader.namespaceUri() == w && (reader.name() == QLatin1String("t") || reader.name() == QLatin1String("delText"))) {
                // readElementText also consumes the end tag, so the end branch below never sees
                // it; the count raised for this element is therefore lowered right here.
                const QString t = reader.readElementText();
                if (skipDepth == 0)
                    (paragraphDepth > 1 ? boxText : paragraph) += t;
                if (skipDepth > 0)
                    --skipDepth;
            }
        } else if (reader.isEndElement()) {
            if (skipDepth > 0)
                --skipDepth;
            // The depth falls at each w:p end, and the text is released when the outermost
            // paragraph closes. Box text is added even when that paragraph is a skipped note.
            if (reader.namespaceUri() == w && reader.name() == QLatin1String("p") && --paragraphDepth == 0) {
                if (!skipParagraph)
                    text += paragraph;
                text += boxText;
                paragraph.clear();
                boxText.clear();
                skipParagraph = false;
            }
        }
    }
    // Picks up words still held when reading stops before the outermost paragraph has closed.
    text += paragraph + boxText;
    return stripped(text);
}

// Shows up to 60 characters of each side, starting 20 before the first difference: a difference at
// 100 shows from 80, one at 5 from the start.
QString firstDifference(const QString &a, const QString &b)
{
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return QStringLiteral("at %1 of %2/%3:\n model: %4\n  docx: %5")
        .arg(i).arg(a.size()).arg(b.size()).arg(a.mid(qMax(0, i - 20), 60), b.mid(qMax(0, i - 20), 60));
}

} // namespace

// The data slot makes one row per corpus file, so a failing document is reported under its own
// name and the others still run.
class TestDocxWriterCorpus : public QObject
{
    Q_OBJECT

private slots:
    void hwpxToDocx_data();
    void hwpxToDocx();
};

void TestDocxWriterCorpus::hwpxToDocx_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList files = dir.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWPX corpus");
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

// The checks run from coarse to fine: the package is written, it is valid, the body text agrees,
// then the header and footer text. A document the HWPX reader refuses is skipped, not failed.
void TestDocxWriterCorpus::hwpxToDocx()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> doc = parser.open(path);
    if (!doc)
        QSKIP(qPrintable(QStringLiteral("the HWPX reader refuses it: ") + parser.lastError()));
    doc->setModified(true);
    QString error;
    const Parts parts = writeParts(*doc, &error);
    QVERIFY2(!parts.isEmpty(), qPrintable(error));
    const QStringList problems = checkPackage(parts);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 10).join(QLatin1Char('\n'))));

    const QString model = modelBodyText(*doc);
    const QString docx = packageText(parts, QStringLiteral("word/document.xml"));
    QVERIFY2(model == docx, qPrintable(firstDifference(model, docx)));

    QStringList headerParts;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        static const QRegularExpression re(QStringLiteral("^word/(header|footer)(\\d+)\\.xml$"));
        if (re.match(it.key()).hasMatch())
            headerParts << it.key();
    }
    // Sorted by number because as text "header10" would come before "header2". Headers and footers
    // are ordered together, so header1, footer2, header3 stay in that order.
    std::sort(headerParts.begin(), headerParts.end(), [](const QString &a, const QString &b) {
        static const QRegularExpression digits(QStringLiteral("(\\d+)"));
        return digits.match(a).captured(1).toInt() < digits.match(b).captured(1).toInt();
    });
    QString headers;
    for (const QString &part : headerParts)
        headers += packageText(parts, part);
    const QString modelHeaders = modelHeaderFooterText(*doc);
    QVERIFY2(modelHeaders == headers, qPrintable(firstDifference(modelHeaders, headers)));
}

// The test runs without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDocxWriterCorpus)
#include "tst_docxwritercorpus.moc"
