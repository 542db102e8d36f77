/*
 * Runs each DOCX file of a corpus directory through the parser and checks that the text in the
 * package survives into the document model. The expected text comes from a separate pass over the
 * unzipped XML, the actual text from walking the parsed blocks, so a reader mistake does not hide
 * itself by appearing on both sides. One test demands every character: body text as an ordered
 * subsequence, then all text as plain character counts. The other measures a share of the main
 * part's text and accepts a small loss. Both take their rows from the same directory listing, and
 * both find the main part through the package relationships when it lacks the usual name.
 */
#include "docxtestutil.h"

#include "doc/bxcommentmanager.h"
#include "doc/bxmathblock.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include "bxtextcoverage.h"
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using brixo::Docx::BxDocxParser;

namespace {

// The text of the package's own w:t elements, read independently of the
// reader with a plain stream reader. Left out, because the reader
// deliberately shows something else there:
//  - the second branch of mc:AlternateContent (one branch is read);
//  - the cached result of page-number fields (PAGE, NUMPAGES, SECTIONPAGES,
//    PAGEREF), which become page-number fields;
//  - w:ruby, kept verbatim on its run;
//  - notes with an id below 1 (separators).
struct Extraction
{
    QString ordered;   // outside text boxes, in document order
    QString all;       // everything, text boxes included
};

// Elements are matched by local name, so the namespace prefix does not matter. Malformed XML ends
// the loop early, because atEnd() is also true after an error; the text gathered up to there is
// returned and no error is reported.
Extraction extractText(const QByteArray &xml)
{
    Extraction result;
    QXmlStreamReader reader(xml);
    int textBoxDepth = 0;
    int skipDepth = 0; // > 0 while inside an element left out
    int fieldState = 0;
    QString instruction;
    bool pageField = false;
    QList<QString> stack;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QString name = reader.name().toString();
            if (skipDepth > 0)
                --skipDepth;
            if (name == u"txbxContent")
                --textBoxDepth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        // Inside a left-out element only the nesting is counted: Fallback sets 1, a paragraph in
        // it makes 2, its end 1 again, and the end of Fallback brings 0. This has to come before
        // the checks below, since readElementText() would swallow an end tag that the counter
        // needs.
        if (skipDepth > 0) {
            ++skipDepth;
            continue;
        }
        const auto attr = [&](const char *n) {
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                if (a.name() == QLatin1String(n))
                    return a.value().toString();
            }
            return QString();
        };
        if (name == u"Fallback" || name == u"ruby") {
            skipDepth = 1;
            continue;
        }
        // A missing id reads as an empty string, which toInt() turns into 0, so such a note is
        // left out as well.
        if ((name == u"footnote" || name == u"endnote") && attr("id").toInt() < 1) {
            skipDepth = 1;
            continue;
        }
        if (name == u"fldSimple") {
            // The PAGE prefix also covers PAGEREF. Other simple fields are not skipped, so the w:t
            // elements inside them count as ordinary text.
            const QString instr = attr("instr").trimmed().toUpper();
            if (instr.startsWith(QLatin1String("PAGE")) || instr.startsWith(QLatin1String("NUMPAGES"))
                || instr.startsWith(QLatin1String("SECTIONPAGES")))
                skipDepth = 1;
            continue;
        }
        if (name == u"txbxContent") {
            ++textBoxDepth;
            continue;
        }
        if (name == u"fldChar") {
            const QString type = attr("fldCharType");
            if (type == u"begin") {
                // The states are 0 outside a field, 1 while its instruction is being read and 2
                // within its result.
                fieldState = 1;
                instruction.clear();
            } else if (type == u"separate") {
                fieldState = 2;
                // The field kind can be decided only here, because the instruction may be split
                // over several instrText elements and is complete once the separator arrives.
                const QString upper = instruction.trimmed().toUpper();
                pageField = upper.startsWith(QLatin1String("PAGE")) || upper.startsWith(QLatin1String("NUMPAGES"))
                            || upper.startsWith(QLatin1String("SECTIONPAGES"));
            } else if (type == u"end") {
                fieldState = 0;
                pageField = false;
            }
            continue;
        }
        if (name == u"instrText") {
            instruction += reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            continue;
        }
        if (name == u"t") {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            // Text before the separator belongs to the instruction and is not shown; text after it
            // is dropped only for page-number fields.
            if (fieldState == 1 || (fieldState == 2 && pageField))
                continue;
            result.all += text;
            if (textBoxDepth == 0)
                result.ordered += text;
        }
    }
    return result;
}

// Removes whitespace and line separators so that the comparisons do not depend on how spaces, tabs
// and breaks are represented: "a b", a tab and "c" become "abc".
QString squeeze(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0x2028))
            out += c;
    }
    return out;
}

// Appends to both strings and clears neither, so one pair can gather several block lists. Tables
// are walked row by row and their cells recursively, which keeps cell text in order. Shape text
// goes to "all" alone, matching the split in Extraction. Blocks nested deeper than 64 levels are
// silently ignored.
void collectText(const std::vector<std::unique_ptr<BxBlock>> &blocks, QString &ordered, QString &all, int depth = 0)
{
    if (depth > 64)
        return;
    for (const auto &block : blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            const QString text = static_cast<const BxParagraph &>(*block).plainText();
            ordered += text;
            all += text;
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r) {
                for (int c = 0; c < table.columnCount(); ++c)
                    collectText(table.cellAt(r, c)->blocks, ordered, all, depth + 1);
            }
        } else if (block->type() == BxBlockType::Shape) {
            for (const auto &paragraph : static_cast<const BxShape &>(*block).textBlocks)
                all += paragraph->plainText();
        } else if (block->type() == BxBlockType::CodeBlock) {
            // Marker blocks of our own writer carry their paragraph's text.
        }
    }
}

// Extra characters in the haystack are allowed, so text that the reader adds does no harm. Taking
// the earliest match each time leaves the longest remainder, so one pass is enough. With "aec"
// against "abcde", a and e match, nothing is left for c, and stoppedAt becomes 2. An empty needle
// succeeds, and stoppedAt is written only on failure.
bool isSubsequence(const QString &needle, const QString &haystack, int *stoppedAt)
{
    int j = 0;
    for (int i = 0; i < needle.size(); ++i) {
        while (j < haystack.size() && haystack.at(j) != needle.at(i))
            ++j;
        if (j == haystack.size()) {
            *stoppedAt = i;
            return false;
        }
        ++j;
    }
    return true;
}

// Compares counts and ignores order: "aab" is held by "aba" but not by "abc", where the second a
// takes its count from 0 to -1. A character absent from the haystack starts at 0 and so fails on
// first use. Surplus characters pass.
bool containsAll(const QString &needle, const QString &haystack, QString *missing)
{
    QHash<QChar, int> have;
    for (const QChar c : haystack)
        ++have[c];
    for (const QChar c : needle) {
        if (--have[c] < 0) {
            *missing = c;
            return false;
        }
    }
    return true;
}

} // namespace

// Qt Test calls the private slots and runs each test once per row of the _data slot that shares
// its name.
class TestDocxReaderCorpus : public QObject
{
    Q_OBJECT

private slots:
    void corpus_data();
    void corpus();
    void corpusHoldsItsText_data();
    void corpusHoldsItsText();
};

void TestDocxReaderCorpus::corpus_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/docx"));
    // Sorting by name keeps the row order the same between runs.
    const QStringList files = dir.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no DOCX corpus");
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestDocxReaderCorpus::corpus()
{
    QFETCH(QString, path);
    QHash<QString, QByteArray> parts;
    QString zipError;
    QVERIFY2(extractZipToMemory(path, &parts, &zipError), qPrintable(zipError));

    BxDocxParser parser;
    const std::optional<BxDocument> doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    // The main part, wherever the package relationships put it.
    QString mainPart = QStringLiteral("word/document.xml");
    if (!parts.contains(mainPart)) {
        const QString rels = QString::fromUtf8(parts.value(QStringLiteral("_rels/.rels")));
        // The quote after officeDocument ties the match to the end of the relationship type, as
        // other types contain that word further forward. [^>]* stays within one element and
        // expects Type before Target. A leading slash is dropped because the part keys have none:
        // "/word/main.xml" gives "word/main.xml".
        const QRegularExpression target(QStringLiteral("officeDocument\"[^>]*Target=\"/?([^\"]+)\""));
        mainPart = target.match(rels).captured(1);
    }
    // Without a match captured(1) is empty, and the test stops here instead of comparing against
    // no text.
    QVERIFY(parts.contains(mainPart));

    QString ordered, all;
    for (const BxSection &section : doc->sections()) {
        collectText(section.blocks, ordered, all);
        // Headers and footers are not part of the main part's order, so their ordered text is
        // thrown away and only "all" receives them.
        QString ignored;
        for (const auto *list : {&section.header, &section.footer, &section.firstPageHeader, &section.firstPageFooter,
                                 &section.evenPageHeader, &section.evenPageFooter})
            collectText(*list, ignored, all);
    }
    for (const BxComment &comment : doc->commentManager()->comments())
        all += comment.text;

    const Extraction body = extractText(parts.value(mainPart));
    QString expectedAll = body.all;
    // A QHash iterates in no fixed order. That is harmless here, since expectedAll is only
    // compared by character counts.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString name = it.key();
        if (name.startsWith(QLatin1String("word/header")) || name.startsWith(QLatin1String("word/footer"))
            || name == u"word/footnotes.xml" || name == u"word/endnotes.xml" || name == u"word/comments.xml")
            expectedAll += extractText(it.value()).all;
    }
    int stoppedAt = -1;
    const QString expectedOrdered = squeeze(body.ordered);
    // stoppedAt indexes the squeezed text, so the message is cut from that string: a stop at 100
    // shows characters 70 to 109. The max() keeps the start at 0 for a stop within the first 30.
    QVERIFY2(isSubsequence(expectedOrdered, squeeze(ordered), &stoppedAt),
             qPrintable(QStringLiteral("body text out of order or missing after: ")
                        + expectedOrdered.mid(std::max(0, stoppedAt - 30), 40)));
    QString missing;
    QVERIFY2(containsAll(squeeze(expectedAll), squeeze(all), &missing),
             qPrintable(QStringLiteral("missing character: ") + missing));
}

void TestDocxReaderCorpus::corpusHoldsItsText_data()
{
    corpus_data();
}

// Of the text of every w:t of the main part (one branch of alternate
// content counted, fields' results included), the document holds at least
// 99%. Page-number fields (PAGE, NUMPAGES, SECTIONPAGES, PAGEREF) are left
// out: they stay fields that show the page as laid out.
void TestDocxReaderCorpus::corpusHoldsItsText()
{
    QFETCH(QString, path);
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    BxDocxParser parser;
    const std::optional<BxDocument> doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QString mainPart = QStringLiteral("word/document.xml");
    if (!parts.contains(mainPart)) {
        const QString rels = QString::fromUtf8(parts.value(QStringLiteral("_rels/.rels")));
        const QRegularExpression target(QStringLiteral("officeDocument\"[^>]*Target=\"/?([^\"]+)\""));
        mainPart = target.match(rels).captured(1);
    }
    // Takes its argument by value so that it can trim and upper-case its own copy: " pageref x "
    // becomes "PAGEREF X" and matches through PAGE.
    const auto pageField = [](QString instruction) {
        instruction = instruction.trimmed().toUpper();
        return instruction.startsWith(QLatin1String("PAGE")) || instruction.startsWith(QLatin1String("NUMPAGES"))
               || instruction.startsWith(QLatin1String("SECTIONPAGES"));
    };
    QString expected;
    QString instruction;
    bool inPageField = false;
    QXmlStreamReader reader(parts.value(mainPart));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Attributes are looked up here by qualified name, so the file must use the prefix w,
        // whereas extractText() accepts any prefix.
        const QString type = reader.attributes().value(QStringLiteral("w:fldCharType")).toString();
        if (reader.name() == u"Fallback") {
            // skipCurrentElement() reads up to the matching end tag, so this loop needs no depth
            // counter. Ruby and text box content is not skipped and counts towards the expected
            // text.
            reader.skipCurrentElement();
        } else if (reader.name() == u"fldSimple"
                   && pageField(reader.attributes().value(QStringLiteral("w:instr")).toString())) {
            reader.skipCurrentElement();
        } else if (reader.name() == u"fldChar") {
            if (type == u"begin")
                instruction.clear();
            else if (type == u"separate")
                inPageField = pageField(instruction);
            else if (type == u"end")
                inPageField = false;
        } else if (reader.name() == u"instrText") {
            instruction += reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (reader.name() == u"t") {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            if (!inPageField)
                expected += text;
        }
    }
    // Neither side is squeezed here; both strings go to the coverage helper as they were gathered.
    const double share = BxTextCoverage::coverage(expected, BxTextCoverage::documentText(*doc));
    QVERIFY2(share >= 0.99, qPrintable(QString::number(share * 100, 'f', 1) + QStringLiteral("% held")));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDocxReaderCorpus)
#include "tst_docxreadercorpus.moc"
