// The line segments an edited HWPX save writes: a paragraph keeps the
// segments it was read with, vertical places included, while nothing above
// it moved; below a paragraph whose lines may now be others than read (one
// read with several lines and edited, or a new one), the segments go
// without the vertical places, which no longer hold, and the reader lays
// those lines out again.

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "bxhwpxfixture.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "hwpxpackagecheck.h"
#include "package/bxzip.h"

using namespace brixo::Doc;
using namespace BxHwpxFixture;
using brixo::Hwpx::BxHwpxParser;
using brixo::Hwpx::BxHwpxWriter;

namespace {

// A segment as Hancom writes one: a line of 10 pt with 6 pt below it.
QByteArray segment(int textpos, int vertpos)
{
    return "<hp:lineseg textpos=\"" + QByteArray::number(textpos) + "\" vertpos=\"" + QByteArray::number(vertpos)
           + "\" vertsize=\"1000\" textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\"0\" "
             "horzsize=\"42520\" flags=\"393216\"/>";
}

// Text and the line starts and vertical places Hancom gave each paragraph:
// "Title", three lines of "Long", then "Middle" and "Last" on one line each.
struct Line
{
    int textpos;
    int vertpos;
};
struct Read
{
    QByteArray text;
    QList<Line> lines;
};
const QList<Read> Paragraphs = {
    {"Title", {{0, 0}}},
    {"Long words that Hancom set on three lines of the page", {{0, 1600}, {20, 3200}, {40, 4800}}},
    {"Middle", {{0, 6400}}},
    {"Last", {{0, 8000}}},
};

QByteArray section()
{
    QByteArray body;
    for (int p = 0; p < Paragraphs.size(); ++p) {
        QByteArray segments = "<hp:linesegarray>";
        for (const Line &line : Paragraphs.at(p).lines)
            segments += segment(line.textpos, line.vertpos);
        segments += "</hp:linesegarray>";
        const QByteArray run = "<hp:run charPrIDRef=\"0\">" + (p == 0 ? fixtureSectionProperties() : QByteArray())
                               + "<hp:t>" + Paragraphs.at(p).text + "</hp:t></hp:run>";
        body += fixtureParagraph(run + segments, p + 1);
    }
    return fixtureBareSection(body);
}

// The segments of each top-level paragraph of a section part, each as its
// attributes in the order written.
QList<QStringList> segmentsOf(const QByteArray &part)
{
    QList<QStringList> out;
    QXmlStreamReader reader(part);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 2 && reader.name() == u"p") {
            out.append(QStringList());
        } else if (depth == 4 && reader.name() == u"lineseg") {
            QString line;
            for (const QXmlStreamAttribute &a : reader.attributes())
                line += QStringLiteral("%1=%2 ").arg(a.name(), a.value());
            out.last().append(line.trimmed());
        }
    }
    return out;
}

// The segment as the test's section states it, with or without its
// vertical place.
QString expectedSegment(const Line &line, bool withPlace)
{
    return QStringLiteral("textpos=%1 ").arg(line.textpos)
           + (withPlace ? QStringLiteral("vertpos=%1 ").arg(line.vertpos) : QString())
           + QStringLiteral("vertsize=1000 textheight=1000 baseline=850 spacing=600 horzpos=0 horzsize=42520 "
                            "flags=393216");
}

// Hancom's paragraphs all with the id 0: "Title" holding a text box whose
// paragraph "Inside" names another paragraph property, then "Middle" and
// "Last"; each with its one segment (`segments`, in that order).
QByteArray sectionWithATextBox(const QList<QByteArray> &segments)
{
    const auto paragraph = [](const QByteArray &content, int paraPr) {
        return "<hp:p id=\"0\" paraPrIDRef=\"" + QByteArray::number(paraPr)
               + "\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">" + content + "</hp:p>";
    };
    const auto lines = [](const QByteArray &segment) { return "<hp:linesegarray>" + segment + "</hp:linesegarray>"; };
    Rectangle box;
    box.id = "21";
    box.zOrder = "1";
    box.instid = "121";
    box.width = 20800;
    box.height = 6000;
    box.shadow = false;
    box.drawText = "<hp:drawText lastWidth=\"20800\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
                   "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                   "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                   + paragraph("<hp:run charPrIDRef=\"0\"><hp:t>Inside</hp:t></hp:run>" + lines(segments.at(1)), 1)
                   + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    box.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                  "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
                  "horzOffset=\"0\"";
    return fixtureBareSection(
        paragraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + rectangleMarkup(box) + "<hp:t>Title</hp:t></hp:run>"
                      + lines(segments.at(0)),
                  0)
        + paragraph("<hp:run charPrIDRef=\"0\"><hp:t>Middle</hp:t></hp:run>" + lines(segments.at(2)), 0)
        + paragraph("<hp:run charPrIDRef=\"0\"><hp:t>Last</hp:t></hp:run>" + lines(segments.at(3)), 0));
}

// The fixture's head part with a second paragraph property, centred.
QByteArray headerWithTwoParagraphProperties()
{
    return fixtureHeader(1).replace(
        "<hh:paraProperties itemCnt=\"1\"><hh:paraPr id=\"0\"><hh:align horizontal=\"LEFT\" "
        "vertical=\"BASELINE\"/></hh:paraPr></hh:paraProperties>",
        "<hh:paraProperties itemCnt=\"2\"><hh:paraPr id=\"0\"><hh:align horizontal=\"LEFT\" "
        "vertical=\"BASELINE\"/></hh:paraPr><hh:paraPr id=\"1\"><hh:align horizontal=\"CENTER\" "
        "vertical=\"BASELINE\"/></hh:paraPr></hh:paraProperties>");
}

} // namespace

class TestHwpxLineSegments : public QObject
{
    Q_OBJECT

private slots:
    void segmentsAfterEdits_data();
    void segmentsAfterEdits();
    void typedParagraphBesideATextBoxKeepsItsSegment_data();
    void typedParagraphBesideATextBoxKeepsItsSegment();
};

void TestHwpxLineSegments::segmentsAfterEdits_data()
{
    // The paragraphs (by their place as read) a word is added to, and where
    // a new paragraph is put (-1 for none).
    QTest::addColumn<QList<int>>("edited");
    QTest::addColumn<int>("newAt");
    // For each paragraph read: its segments as read whole (2), its first
    // segment whole (1), or its segments without their vertical places (0),
    // its first without (-1).
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("a one-line paragraph edited") << QList<int>{2} << -1 << QList<int>{2, 2, 1, 2};
    QTest::newRow("a paragraph of three lines edited") << QList<int>{1} << -1 << QList<int>{2, 1, 0, 0};
    QTest::newRow("two edited, the first of three lines") << QList<int>{1, 3} << -1 << QList<int>{2, 1, 0, -1};
    QTest::newRow("two edited, one line each") << QList<int>{0, 2} << -1 << QList<int>{1, 2, 1, 2};
    QTest::newRow("edited below the three lines") << QList<int>{3} << -1 << QList<int>{2, 2, 2, 1};
    QTest::newRow("a new paragraph after the title") << QList<int>{} << 1 << QList<int>{2, 0, 0, 0};
}

void TestHwpxLineSegments::segmentsAfterEdits()
{
    QFETCH(QList<int>, edited);
    QFETCH(int, newAt);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {section()}));
    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(path);
    QVERIFY(document);
    BxSection *body = document->section(0);
    QCOMPARE(body->blockCount(), Paragraphs.size());
    for (const int p : std::as_const(edited)) {
        auto *paragraph = static_cast<BxParagraph *>(body->blockAt(p));
        QCOMPARE(paragraph->plainText(), QString::fromUtf8(Paragraphs.at(p).text));
        paragraph->runs.last().text += QStringLiteral(" typed");
    }
    if (newAt >= 0) {
        auto added = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("New words");
        run.charFormat = static_cast<const BxParagraph *>(body->blockAt(newAt))->runs.constFirst().charFormat;
        added->runs.append(run);
        body->blocks.insert(body->blocks.begin() + newAt, std::move(added));
    }
    document->setModified(true);

    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*document, saved), qPrintable(writer.lastError()));
    QCOMPARE(HwpxTest::checkHwpxPackage(saved), QStringList());
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    QList<QStringList> written = segmentsOf(parts.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(written.size(), Paragraphs.size() + (newAt >= 0 ? 1 : 0));
    if (newAt >= 0)
        written.removeAt(newAt);
    for (int p = 0; p < Paragraphs.size(); ++p) {
        const QList<Line> &lines = Paragraphs.at(p).lines;
        QStringList want;
        const int count = std::abs(expected.at(p)) == 1 ? 1 : int(lines.size());
        for (int i = 0; i < count; ++i)
            want.append(expectedSegment(lines.at(i), expected.at(p) > 0));
        QVERIFY2(written.at(p) == want, qPrintable(QStringLiteral("paragraph %1: %2").arg(p).arg(written.at(p).join(u'|'))));
    }
}

void TestHwpxLineSegments::typedParagraphBesideATextBoxKeepsItsSegment_data()
{
    QTest::addColumn<QString>("typedInto"); // the words of the paragraph typed into

    QTest::newRow("the paragraph holding the text box") << QStringLiteral("Title");
    QTest::newRow("the text box's paragraph") << QStringLiteral("Inside");
    QTest::newRow("the paragraph after the text box") << QStringLiteral("Middle");
}

// Each paragraph, typed into on one line or not, keeps its one segment as
// read (its place, width and flags among them), whatever paragraph
// property the paragraph inside the text box names.
void TestHwpxLineSegments::typedParagraphBesideATextBoxKeepsItsSegment()
{
    QFETCH(QString, typedInto);
    const QList<QByteArray> segments = {
        segment(0, 0),
        QByteArray(segment(0, 0)).replace("horzsize=\"42520\"", "horzsize=\"20232\""),
        segment(0, 1600),
        segment(0, 3200),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {sectionWithATextBox(segments)}, {}, headerWithTwoParagraphProperties()));
    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document, qPrintable(parser.lastError()));
    BxParagraph *typed = nullptr;
    BxSection *body = document->section(0);
    for (int b = 0; b < body->blockCount() && !typed; ++b) {
        BxBlock *block = body->blockAt(b);
        if (block->type() == BxBlockType::Paragraph
            && static_cast<BxParagraph *>(block)->plainText() == typedInto)
            typed = static_cast<BxParagraph *>(block);
        else if (block->type() == BxBlockType::Shape && !static_cast<BxShape *>(block)->textBlocks.empty()
                 && static_cast<BxShape *>(block)->textBlocks.front()->plainText() == typedInto)
            typed = static_cast<BxShape *>(block)->textBlocks.front().get();
    }
    QVERIFY(typed && !typed->runs.isEmpty());
    typed->runs.last().text += QStringLiteral(" typed");
    document->setModified(true);

    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*document, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(section.contains(typedInto.toUtf8() + " typed"));
    for (const QByteArray &read : segments)
        QVERIFY2(section.count(read) == 1, section.constData());
}

QTEST_MAIN(TestHwpxLineSegments)
#include "tst_hwpxlinesegments.moc"
