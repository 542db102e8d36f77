// OWPML paragraph content of the HWPX reader: runs and text, links,
// bookmarks, tracked changes, check boxes, line layout, fields, controls,
// headers and footers, columns and notes, on small fixtures made here.

#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "hwpxtestutil.h"
#include "package/bxzip.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;
using namespace HwpxTest;

namespace {

// All but the size stays at its default, so a test can tell by the font size alone which charPr a
// run took.
BxCharFormat sizedFormat(double size)
{
    BxCharFormat format;
    format.fontSize = size;
    return format;
}

// A parser standing ready to read paragraphs of one section.
struct Reader
{
    // The tests reach into the parser's private data to set up the tables a header part would
    // fill, and to look at what a paragraph leaves behind there. `d` is taken from `parser`, so it
    // has to be declared after it.
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxSection section;

    Reader()
    {
        d->owpmlMode = true;
        // Both pointers lead to the Reader's own section, so columns, headers and page numbers
        // read from a paragraph can be checked in `section`. A Reader must therefore not be copied
        // or moved.
        d->currentSection = &section;
        d->bodySection = &section;
    }

    // Reads the first hp:p of `body` into `paragraph`.
    bool read(const QByteArray &body, BxParagraph &paragraph)
    {
        // The body is put inside a section root so that its hp: prefix is declared. The XML reader
        // is new for each call but `d` is not: calls on one Reader act as successive paragraphs of
        // one section, which several tests rely on. The result is false when the body has no hp:p
        // or the parser refuses it.
        QXmlStreamReader reader(SecOpen + body + SecClose);
        return moveTo(reader, "p") && d->parseOwpmlParagraph(reader, paragraph);
    }
};

QString runTexts(const BxParagraph &paragraph)
{
    // The slash marks the borders between runs, so one string checks both the text and the cuts.
    // An empty run shows as two slashes together, or as one at the end.
    QStringList texts;
    for (const BxRun &run : paragraph.runs)
        texts << run.text;
    return texts.join(QLatin1Char('/'));
}

} // namespace

// Each test builds its own Reader, so nothing passes from one test to the next. Where a test reads
// several paragraphs with one Reader, their order matters, as the parser's state goes on from one
// to the other.
class TestHwpxContent : public QObject
{
    Q_OBJECT

private slots:
    void paragraphStyleAndBreaks_data();
    void paragraphStyleAndBreaks();
    void runFormatsAndInlineText();
    void paragraphsAndRunsShareTheFileFormats();
    void runsWithoutContentAreDropped();
    void trackedChangesBookmarksAndFormFields();
    void trackMarksCutRuns_data();
    void trackMarksCutRuns();
    void trackMarksRunOnOverParagraphs();
    void checkBox();
    void hyperLinks();
    void lineSegments();
    void lineSegmentsIgnored();
    void markAndLeadFormats();
    void objectsAreAnchored();
    void hyperlinkFieldAcrossRuns();
    void runLevelFields_data();
    void runLevelFields();
    void columnDefinitions();
    void headersAndFooters();
    void pageHidingAndNumbers();
    void notesAndReferenceRuns();
    void noteParagraphsJoined();
    void notesInWholePackage();
    void splitRunKeepsRawMarkupOnce();
    void nestedContentDepthIsBounded_data();
    void nestedContentDepthIsBounded();
};

void TestHwpxContent::paragraphStyleAndBreaks_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("pageBreak");
    QTest::addColumn<bool>("columnBreak");
    QTest::addColumn<double>("spaceBefore");

    // paraPr 3 is given 7 pt of space before in the test, so 7.0 shows that the format was looked
    // up, and that the break was added to it without losing it.
    QTest::newRow("known paraPr with page break")
        << QByteArray("paraPrIDRef=\"3\" styleIDRef=\"0\" pageBreak=\"1\"") << "Normal" << true << false
        << 7.0;
    // "true" counts as set just as "1" does. The row gives no styleIDRef either, and still gets
    // the name of style 0.
    QTest::newRow("column break") << QByteArray("columnBreak=\"true\"") << "Normal" << false << true << 0.0;
    QTest::newRow("column break in a known paraPr")
        << QByteArray("paraPrIDRef=\"3\" styleIDRef=\"0\" columnBreak=\"1\"") << "Normal" << false << true << 7.0;
    QTest::newRow("page and column break: the page wins")
        << QByteArray("pageBreak=\"1\" columnBreak=\"1\"") << "Normal" << true << false << 0.0;
    // No style 7 is registered, so the name is made from the id: Style7.
    QTest::newRow("unknown style id") << QByteArray("styleIDRef=\"7\"") << "Style7" << false << false
                                      << 0.0;
    // paraPr 4 carries outline level 2, which gives Heading 2 although styleIDRef names the
    // registered Normal.
    QTest::newRow("outline level wins") << QByteArray("paraPrIDRef=\"4\" styleIDRef=\"0\"")
                                        << "Heading 2" << false << false << 0.0;
}

void TestHwpxContent::paragraphStyleAndBreaks()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, style);
    QFETCH(bool, pageBreak);
    QFETCH(bool, columnBreak);
    QFETCH(double, spaceBefore);

    Reader r;
    // Only ids 3 and 4 get a paragraph format, and only id 0 a style name; what the rows leave out
    // or name otherwise must fall back.
    BxParaFormat three;
    three.spaceBefore = 7.0;
    r.d->paraFormatsById.insert(3, three);
    BxParaFormat four;
    four.outlineLevel = 2;
    r.d->paraFormatsById.insert(4, four);
    r.d->styleNamesById.insert(0, QStringLiteral("Normal"));

    BxParagraph paragraph;
    QVERIFY(r.read("<hp:p " + attributes + "/>", paragraph));
    QCOMPARE(paragraph.styleName, style);
    QCOMPARE(paragraph.paraFormat->pageBreakBefore, pageBreak);
    QCOMPARE(paragraph.paraFormat->columnBreakBefore, columnBreak);
    QCOMPARE(paragraph.paraFormat->spaceBefore, spaceBefore);

    // Without a style 0 the name stays empty.
    Reader bare;
    BxParagraph plain;
    QVERIFY(bare.read("<hp:p styleIDRef=\"0\"/>", plain));
    QVERIFY(plain.styleName.isEmpty());
}

void TestHwpxContent::runFormatsAndInlineText()
{
    Reader r;
    r.d->charFormatsById.insert(1, sizedFormat(14));
    BxParagraph paragraph;
    // The same element can mean different text by its place: lineBreak inside hp:t gives U+2028,
    // straight under the run it gives a newline. The text inside markpenBegin is left out.
    // nbSpace, fwSpace and hypen become U+00A0, U+2005 and U+00AD.
    QVERIFY(r.read("<hp:p><hp:run charPrIDRef=\"1\"><hp:t>a<hp:lineBreak/>b<hp:tab width=\"800\" "
                   "type=\"2\" leader=\"3\"/>c<hp:markpenBegin>x</hp:markpenBegin><hp:tab width=\"inf\"/></hp:t>"
                   "<hp:lineBreak/><hp:nbSpace/><hp:fwSpace/><hp:hypen/><hp:tab width=\"nan\"/></hp:run>"
                   "<hp:run charPrIDRef=\"99\"><hp:t>d</hp:t></hp:run><hp:unknown a=\"1\"/></hp:p>",
                   paragraph));
    QCOMPARE(paragraph.runs.size(), 2);
    QCOMPARE(paragraph.runs.at(0).text, QStringLiteral("a\u2028b\tc\t\n\u00A0\u2005\u00AD\t"));
    QCOMPARE(paragraph.runs.at(0).charFormat->fontSize, 14.0);
    // No charPr 99 is registered, so the run gets the default format instead of failing the
    // paragraph.
    QCOMPARE(paragraph.runs.at(1).charFormat, BxCharFormat());
    // One entry for each tab in the text, in order, whether it stands in hp:t or straight under
    // the run. Width 800 is 8 pt, at 100 units to the point. The widths "inf" and "nan" are read
    // as -1, so no value that isn't finite gets into the layout; a missing type or leader is 0.
    QCOMPARE(paragraph.format().lines.authoredTabs->widths, (QList<double>{8.0, -1.0, -1.0}));
    QCOMPARE(paragraph.format().lines.authoredTabs->types, (QList<int>{2, 0, 0}));
    QCOMPARE(paragraph.format().lines.authoredTabs->leaders, (QList<int>{3, 0, 0}));
    // An element the reader doesn't know, standing beside the runs, is kept as markup on the
    // paragraph.
    QCOMPARE(paragraph.extras->extraXml, QByteArray("<hp:unknown a=\"1\"/>"));
}

void TestHwpxContent::paragraphsAndRunsShareTheFileFormats()
{
    // Paragraphs and runs naming one format of the file hold one object,
    // also where a paragraph's text records tab widths or the file records
    // its lines: those stand beside the format, the paragraph's own.
    Reader r;
    r.d->charFormatsById.insert(1, sizedFormat(14));
    BxParaFormat justified;
    justified.alignment = 3;
    r.d->paraFormatsById.insert(2, justified);
    BxParagraph first;
    BxParagraph second;
    BxParagraph tabbed;
    BxParagraph linked;
    QVERIFY(r.read("<hp:p paraPrIDRef=\"2\"><hp:run charPrIDRef=\"1\"><hp:t>a</hp:t></hp:run></hp:p>",
                   first));
    QVERIFY(r.read("<hp:p id=\"7\" paraPrIDRef=\"2\"><hp:run charPrIDRef=\"1\"><hp:t>b</hp:t></hp:run>"
                   "<hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"1000\" "
                   "textheight=\"1000\" baseline=\"850\" spacing=\"600\"/></hp:linesegarray></hp:p>",
                   second));
    QVERIFY(r.read("<hp:p paraPrIDRef=\"2\"><hp:run charPrIDRef=\"1\"><hp:t>c<hp:tab width=\"800\" "
                   "type=\"1\" leader=\"0\"/></hp:t></hp:run></hp:p>",
                   tabbed));
    QVERIFY(r.read("<hp:p paraPrIDRef=\"2\"><hp:hyperLink url=\"http://x\"><hp:run charPrIDRef=\"1\">"
                   "<hp:t>d<hp:tab width=\"400\" type=\"1\" leader=\"0\"/></hp:t></hp:run></hp:hyperLink></hp:p>",
                   linked));

    // isSharedWith asks for the same object, not for equal values: a reader that copied the format
    // for each paragraph would fail here though the formats compare equal.
    QVERIFY(first.paraFormat.isSharedWith(second.paraFormat));
    QVERIFY(first.paraFormat.isSharedWith(r.d->paraFormatsById.value(2)));
    QVERIFY(first.runs.at(0).charFormat.isSharedWith(second.runs.at(0).charFormat));
    QVERIFY(tabbed.runs.at(0).charFormat.isSharedWith(first.runs.at(0).charFormat));

    QVERIFY(tabbed.paraFormat.isSharedWith(first.paraFormat));
    QVERIFY(linked.paraFormat.isSharedWith(first.paraFormat));
    QCOMPARE(second.format().lines.authoredLineStarts(), QList<int>{0});
    // vertsize 1000 is 10 pt; the spacing of 600 adds 6 pt, which gives the pitch of 16 below.
    QCOMPARE(second.format().lines.authoredLineHeights(), QList<double>{10.0});
    QCOMPARE(second.format().lines.authoredLinePitch, 16.0); // 10 pt high, 6 pt apart
    QCOMPARE(second.format().lines.paragraphIdRaw, QStringLiteral("7"));
    // The segments can be given back as markup with every attribute as it was read, vertpos among
    // them.
    QCOMPARE(second.format().lines.lineSegments().markup(),
             QByteArray("<hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"1000\" textheight=\"1000\" "
                        "baseline=\"850\" spacing=\"600\"/>"));
    QCOMPARE(second.format().alignment, 3);
    // format() brings together the shared format and the paragraph's own line data, so the tab
    // width of 8 pt shows here while `paraFormat` is still the object shared with `first`.
    QCOMPARE(tabbed.format().lines.authoredTabs->widths, QList<double>{8.0});
    QCOMPARE(tabbed.paraFormat.constRef().alignment, 3);
    QCOMPARE(linked.format().lines.authoredTabs->widths, QList<double>{4.0});
    // The paragraph without tabs and the parser's own table entry must both be free of widths. Had
    // the tabs been written into the shared format, they would show up in both.
    QVERIFY(first.format().lines.authoredTabs->widths.isEmpty());
    QVERIFY(r.d->paraFormatsById.value(2)->lines.authoredTabs->widths.isEmpty());
}

void TestHwpxContent::runsWithoutContentAreDropped()
{
    Reader r;
    BxParagraph paragraph;
    // The first run has an empty hp:t and nothing else, so it gives no run. The last has no text
    // either but holds a chart, whose markup needs a run to stand on.
    QVERIFY(r.read("<hp:p><hp:run><hp:t/></hp:run><hp:run><hp:t>ab</hp:t><hp:video id=\"1\"/>"
                   "<hp:t>c</hp:t><hp:dutmal/></hp:run><hp:run><hp:chart/></hp:run></hp:p>",
                   paragraph));
    // The dutmal stands after "c": it goes on in a piece of the element of
    // its own, after the text holding the video.
    QCOMPARE(paragraph.runs.size(), 3);
    QCOMPARE(paragraph.runs.at(0).text, QStringLiteral("abc"));
    // extraXmlAt counts characters of the run's own text: the video comes after "ab", so its place
    // is 2 in "abc".
    QCOMPARE(paragraph.runs.at(0).extras->extraXmlAt, 2);
    QCOMPARE(paragraph.runs.at(0).extras->extraXml, QByteArray("<hp:video id=\"1\"/>"));
    QVERIFY(paragraph.runs.at(1).text.isEmpty());
    // Marks this run as a further piece of the hp:run element before it. The chart's run below
    // comes from an element of its own.
    QCOMPARE(paragraph.runs.at(1).extras->sharedElement, 1);
    QCOMPARE(paragraph.runs.at(1).extras->extraXmlAt, 0);
    QCOMPARE(paragraph.runs.at(1).extras->extraXml, QByteArray("<hp:dutmal/>"));
    QVERIFY(paragraph.runs.at(2).text.isEmpty());
    QCOMPARE(paragraph.runs.at(2).extras->extraXmlAt, 0);
    QCOMPARE(paragraph.runs.at(2).extras->extraXml, QByteArray("<hp:chart/>"));
}

void TestHwpxContent::trackedChangesBookmarksAndFormFields()
{
    Reader r;
    r.d->charFormatsById.insert(2, sizedFormat(12));
    BxParagraph paragraph;
    QVERIFY(r.read("<hp:p>"
                   "<hp:run bxTrackType=\"fmt\" bxTrackPrevCharPrIDRef=\"2\" bxTrackAuthor=\"Kim\">"
                   "<hp:t>a</hp:t></hp:run>"
                   "<hp:run bxTrackType=\"fmt\" bxTrackPrevCharPrIDRef=\"9\"><hp:t>b</hp:t></hp:run>"
                   "<hp:run bxTrackType=\"ins\" bxTrackAuthor=\"Lee\"><hp:t>c</hp:t></hp:run>"
                   "<hp:run bxTrackType=\"move\" bxTrackAuthor=\"Park\"><hp:t>d</hp:t></hp:run>"
                   "<hp:run bxBookmark=\"mark\" bxCrossRef=\"ref\" bxFormField=\"name\" "
                   "bxFormFieldKind=\"text\"><hp:t>e</hp:t></hp:run>"
                   "<hp:run bxFormField=\"box\" bxFormFieldKind=\"checkbox\"><hp:t>f</hp:t></hp:run>"
                   "</hp:p>",
                   paragraph));
    QCOMPARE(paragraph.runs.size(), 6);
    // The kinds are numbers: "ins" gives 1 and "fmt" gives 3. A type the reader doesn't know, such
    // as "move" in the fourth run, gives 0 but keeps its author.
    QCOMPARE(paragraph.runs.at(0).extras->changeType, 3);
    QVERIFY(paragraph.runs.at(0).extras->previousCharFormat.has_value());
    QCOMPARE(paragraph.runs.at(0).extras->previousCharFormat->fontSize, 12.0);
    QCOMPARE(paragraph.runs.at(0).extras->changeAuthor, QStringLiteral("Kim"));
    QCOMPARE(paragraph.runs.at(1).extras->changeType, 3);
    // charPr 9 isn't registered, so there is no earlier format to hold. The run still counts as a
    // format change, only without something to go back to.
    QVERIFY(!paragraph.runs.at(1).extras->previousCharFormat.has_value());
    QCOMPARE(paragraph.runs.at(2).extras->changeType, 1);
    QCOMPARE(paragraph.runs.at(2).extras->changeAuthor, QStringLiteral("Lee"));
    QCOMPARE(paragraph.runs.at(3).extras->changeType, 0);
    QCOMPARE(paragraph.runs.at(3).extras->changeAuthor, QStringLiteral("Park"));
    QCOMPARE(paragraph.runs.at(4).extras->bookmarkName, QStringLiteral("mark"));
    QCOMPARE(paragraph.runs.at(4).extras->crossRefTarget, QStringLiteral("ref"));
    QCOMPARE(paragraph.runs.at(4).extras->formFieldName, QStringLiteral("name"));
    // The kind "text" gives 1 and "checkbox" gives 2.
    QCOMPARE(paragraph.runs.at(4).extras->formFieldKind, 1);
    QCOMPARE(paragraph.runs.at(5).extras->formFieldKind, 2);
}

// Insert and delete marks (KS X 6101 insertBegin/insertEnd, deleteBegin/
// deleteEnd) stand inside the text; the text between a begin and its end is
// the change, with the author and time of the head part's entry its TcId
// names. Marks that name no entry, or ends without a begin, do no harm.
void TestHwpxContent::trackMarksCutRuns_data()
{
    // In the expected strings 0 is unchanged text, 1 an insertion and 2 a deletion. Runs are
    // listed in order, so a cut in the wrong place fails the row even when the whole text is
    // right.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // text:kind:author per run

    QTest::newRow("insert inside one text")
        << QByteArray("<hp:run><hp:t>a<hp:insertBegin Id=\"1\" TcId=\"5\"/>bc<hp:insertEnd Id=\"1\" "
                      "TcId=\"5\" paraend=\"0\"/>d</hp:t></hp:run>")
        << QStringList{"a:0:", "bc:1:Kim", "d:0:"};
    // The deletion stays open past the end of its hp:run. "b" and "c" remain two runs because they
    // come from two elements.
    QTest::newRow("delete over two runs")
        << QByteArray("<hp:run><hp:t>a<hp:deleteBegin Id=\"2\" TcId=\"6\"/>b</hp:t></hp:run>"
                      "<hp:run><hp:t>c<hp:deleteEnd Id=\"2\" TcId=\"6\"/>d</hp:t></hp:run>")
        << QStringList{"a:0:", "b:2:Lee", "c:2:Lee", "d:0:"};
    QTest::newRow("marks between text elements")
        << QByteArray("<hp:run><hp:t>a</hp:t><hp:insertBegin Id=\"1\" TcId=\"5\"/><hp:t>b</hp:t>"
                      "<hp:insertEnd Id=\"1\" TcId=\"5\"/><hp:t>c</hp:t></hp:run>")
        << QStringList{"a:0:", "b:1:Kim", "c:0:"};
    // The mark alone decides the kind. Only the author and time need the entry, so an id without
    // one gives a deletion with no author.
    QTest::newRow("unknown change id")
        << QByteArray("<hp:run><hp:t><hp:deleteBegin Id=\"1\" TcId=\"99\"/>gone<hp:deleteEnd Id=\"1\" "
                      "TcId=\"99\"/></hp:t></hp:run>")
        << QStringList{"gone:2:"};
    QTest::newRow("no change id")
        << QByteArray("<hp:run><hp:t><hp:insertBegin/>new<hp:insertEnd/></hp:t></hp:run>")
        << QStringList{"new:1:"};
    QTest::newRow("end without begin")
        << QByteArray("<hp:run><hp:t>a<hp:insertEnd Id=\"1\" TcId=\"5\"/>b</hp:t></hp:run>")
        << QStringList{"ab:0:"};
    QTest::newRow("delete end does not close an insertion")
        << QByteArray("<hp:run><hp:t><hp:insertBegin Id=\"1\" TcId=\"5\"/>a<hp:deleteEnd Id=\"1\" "
                      "TcId=\"6\"/>b<hp:insertEnd Id=\"1\" TcId=\"5\"/>c</hp:t></hp:run>")
        << QStringList{"ab:1:Kim", "c:0:"};
    // Nothing stands between the marks, so no run is made for the change and "a" and "b" stay
    // together in one.
    QTest::newRow("empty change")
        << QByteArray("<hp:run><hp:t>a<hp:insertBegin Id=\"1\" TcId=\"5\"/><hp:insertEnd Id=\"1\" "
                      "TcId=\"5\"/>b</hp:t></hp:run>")
        << QStringList{"ab:0:"};
}

void TestHwpxContent::trackMarksCutRuns()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    Reader r;
    const QDateTime time(QDate(2023, 2, 7), QTime(10, 21), Qt::UTC);
    r.d->trackAuthorsById.insert(1, QStringLiteral("Kim"));
    r.d->trackAuthorsById.insert(2, QStringLiteral("Lee"));
    // Change 5 leads to Kim and change 6 to Lee, through the author tables filled above. Both have
    // the same time, so one comparison in the loop serves for both.
    r.d->trackChangesById.insert(5, {1, 1, time, -1});
    r.d->trackChangesById.insert(6, {2, 2, time, -1});
    BxParagraph paragraph;
    QVERIFY(r.read("<hp:p>" + body + "</hp:p>", paragraph));
    QStringList marks;
    for (const BxRun &run : paragraph.runs) {
        marks << QStringLiteral("%1:%2:%3").arg(run.text).arg(run.extras->changeType).arg(run.extras->changeAuthor);
        // A run has a time to check only where its change id led to an entry. In the rows with an
        // unknown id or none, the author is empty and the check is passed over.
        if (!run.extras->changeAuthor.isEmpty())
            QCOMPARE(run.extras->changeDate, time);
    }
    QCOMPARE(marks, expected);
}

// A change may take in the end of one paragraph and the start of the next;
// a picture inside a cut run keeps its place in the text.
void TestHwpxContent::trackMarksRunOnOverParagraphs()
{
    Reader r;
    r.d->trackAuthorsById.insert(1, QStringLiteral("Kim"));
    r.d->trackChangesById.insert(5, {1, 1, QDateTime(QDate(2023, 2, 7), QTime(10, 21), Qt::UTC), -1});
    BxParagraph first;
    // The insertion isn't ended here. The parser must keep it open after the paragraph, as the
    // next call reads its end.
    QVERIFY(r.read("<hp:p><hp:run><hp:t>one <hp:insertBegin Id=\"1\" TcId=\"5\"/>new</hp:t></hp:run></hp:p>",
                   first));
    BxParagraph second;
    QVERIFY(r.read("<hp:p><hp:run><hp:t>more<hp:insertEnd Id=\"1\" TcId=\"5\" paraend=\"1\"/> two</hp:t>"
                   "</hp:run></hp:p>",
                   second));
    QCOMPARE(runTexts(first), QStringLiteral("one /new"));
    QCOMPARE(first.runs.at(1).extras->changeType, 1);
    QCOMPARE(runTexts(second), QStringLiteral("more/ two"));
    // The second paragraph has no begin mark of its own: "more" is an insertion by Kim only
    // because the first one left the change open.
    QCOMPARE(second.runs.at(0).extras->changeType, 1);
    QCOMPARE(second.runs.at(0).extras->changeAuthor, QStringLiteral("Kim"));
    QCOMPARE(second.runs.at(1).extras->changeType, 0);

    // Kept markup inside the cut run goes with the piece that holds its place.
    BxParagraph kept;
    // In the whole text "abcdefgh" the video stands at 4. The insertion cuts the text at 2 and at
    // 6, so the piece "cdef" holds the video, and its place counted from the start of that piece
    // is 4 - 2 = 2.
    QVERIFY(r.read("<hp:p><hp:run><hp:t>ab<hp:insertBegin Id=\"2\" TcId=\"5\"/>cd</hp:t><hp:video id=\"1\"/>"
                   "<hp:t>ef<hp:insertEnd Id=\"2\" TcId=\"5\"/>gh</hp:t></hp:run></hp:p>",
                   kept));
    QCOMPARE(runTexts(kept), QStringLiteral("ab/cdef/gh"));
    QCOMPARE(kept.runs.at(1).extras->extraXml, QByteArray("<hp:video id=\"1\"/>"));
    QCOMPARE(kept.runs.at(1).extras->extraXmlAt, 2);
    QVERIFY(kept.runs.at(0).extras->extraXml.isEmpty());
    QVERIFY(kept.runs.at(2).extras->extraXml.isEmpty());
}

void TestHwpxContent::checkBox()
{
    Reader r;
    BxParagraph paragraph;
    // The XML reader turns the caption into A&&B; the doubled & then stands for one, which gives
    // A&B. The button becomes text: U+2611 for a checked box, then a space and the caption. With
    // no caption, as in the second run, there is only the box U+2610.
    QVERIFY(r.read("<hp:p><hp:run charPrIDRef=\"0\"><hp:checkBtn name=\"ok\" value=\"CHECKED\" "
                   "caption=\"A&amp;&amp;B\"/></hp:run><hp:run><hp:checkBtn value=\"UNCHECKED\"/>"
                   "</hp:run></hp:p>",
                   paragraph));
    QCOMPARE(paragraph.runs.size(), 2);
    const BxRun &checked = paragraph.runs.at(0);
    QCOMPARE(checked.text, QStringLiteral("\u2611 A&B"));
    QCOMPARE(checked.extras->formFieldKind, 2);
    QCOMPARE(checked.extras->formFieldName, QStringLiteral("ok"));
    // The element is kept as markup as well, since the text alone doesn't hold all of its
    // attributes.
    QVERIFY(checked.extras->formFieldRaw.startsWith("<hp:checkBtn"));
    QCOMPARE(paragraph.runs.at(1).text, QStringLiteral("\u2610"));
}

void TestHwpxContent::hyperLinks()
{
    Reader r;
    r.d->charFormatsById.insert(4, sizedFormat(9));
    BxParagraph paragraph;
    // Of the first link only "to" is left: the table in it is skipped, the run with the empty hp:t
    // is dropped, and the run inside hp:other isn't looked for, as only runs straight under the
    // link count.
    QVERIFY(r.read("<hp:p><hp:hyperLink url=\"#sec2\" tooltip=\"go\" target=\"_self\">"
                   "<hp:run charPrIDRef=\"4\"><hp:t>to</hp:t><hp:tbl/></hp:run>"
                   "<hp:run><hp:t/></hp:run><hp:other><hp:run><hp:t>x</hp:t></hp:run></hp:other>"
                   "</hp:hyperLink><hp:hyperLink url=\"mailto:a@b\"><hp:run><hp:t>m</hp:t></hp:run>"
                   "</hp:hyperLink><hp:hyperLink url=\"file://c\"><hp:run><hp:t>f</hp:t></hp:run>"
                   "</hp:hyperLink><hp:hyperLink url=\"https://e\"><hp:run><hp:t>w</hp:t>"
                   "</hp:run></hp:hyperLink></hp:p>",
                   paragraph));
    QCOMPARE(runTexts(paragraph), QStringLiteral("to/m/f/w"));
    const BxRun &bookmark = paragraph.runs.at(0);
    QCOMPARE(bookmark.extras->linkUrl, QStringLiteral("#sec2"));
    // The kind of target comes from how the address starts: # gives 3, mailto: 1, file: 2, and a
    // web address 0. For a bookmark the name is kept too, without its #.
    QCOMPARE(bookmark.extras->linkTargetType, 3);
    QCOMPARE(bookmark.extras->linkBookmarkName, QStringLiteral("sec2"));
    QCOMPARE(bookmark.extras->linkTooltip, QStringLiteral("go"));
    QCOMPARE(bookmark.extras->linkTarget, QStringLiteral("_self"));
    QCOMPARE(bookmark.charFormat->fontSize, 9.0);
    QCOMPARE(paragraph.runs.at(1).extras->linkTargetType, 1);
    QCOMPARE(paragraph.runs.at(2).extras->linkTargetType, 2);
    QCOMPARE(paragraph.runs.at(3).extras->linkTargetType, 0);
    QVERIFY(r.d->pendingTables.empty());  // nothing but text is read inside a link
}

void TestHwpxContent::lineSegments()
{
    Reader r;
    BxParagraph paragraph;
    // The segments cut the text at 0 and 3, so the lines are "abc" and "def". They differ in
    // textheight only, 200 and 400, while vertsize is 1000 in both.
    QVERIFY(r.read("<hp:p><hp:run><hp:t>abcdef</hp:t></hp:run><hp:linesegarray>"
                   "<hp:lineseg textpos=\"0\" vertsize=\"1000\" textheight=\"200\" spacing=\"600\" "
                   "baseline=\"850\"/><hp:lineseg textpos=\"3\" vertsize=\"1000\" "
                   "textheight=\"400\" spacing=\"600\" baseline=\"850\"/>"
                   "</hp:linesegarray></hp:p>",
                   paragraph));
    const BxParaFormat format = paragraph.format();
    QCOMPARE(format.lines.authoredLineCount, 2);
    // The first line counts with its text height, 200 or 2 pt; the second with its full vertsize,
    // 1000 or 10 pt. A line's height is thus not always taken from the same attribute.
    QCOMPARE(format.lines.authoredLineHeights(), (QList<double>{2.0, 10.0}));
    QCOMPARE(format.lines.authoredLineStarts(), (QList<int>{0, 3}));
    QCOMPARE(format.lines.authoredLinePitch, 8.0);  // text height 2 pt + gap 6 pt
    QCOMPARE(format.lines.authoredLineGap, 6.0);
    // The baseline is kept as a share of the line's height: 850 / 1000 = 0.85.
    QCOMPARE(format.lines.authoredBaseline, 0.85);
    // The length of the text the segments were made for, here the six letters of "abcdef".
    QCOMPARE(format.lines.authoredTextLength, 6);

    BxParagraph flat;
    // A line with no height and no gap still counts as a line, but gives a pitch of 0 and must not
    // upset the baseline's division by the height.
    QVERIFY(r.read("<hp:p><hp:linesegarray><hp:lineseg vertsize=\"0\" spacing=\"0\"/>"
                   "</hp:linesegarray></hp:p>",
                   flat));
    QCOMPARE(flat.format().lines.authoredLineCount, 1);
    QCOMPARE(flat.format().lines.authoredLinePitch, 0.0);

    // A line made tall by an object does not set the pitch of the text lines.
    BxParagraph withObject;
    // The first line is 9000 high, or 90 pt, because of the rectangle. The pitch has to come from
    // the second line, 1000 + 200, though the other one comes first.
    QVERIFY(r.read("<hp:p><hp:run><hp:rect/><hp:t>x</hp:t></hp:run><hp:linesegarray>"
                   "<hp:lineseg vertsize=\"9000\" textheight=\"9000\" spacing=\"100\"/>"
                   "<hp:lineseg vertsize=\"1000\" textheight=\"500\" spacing=\"200\"/>"
                   "</hp:linesegarray></hp:p>",
                   withObject));
    QCOMPARE(withObject.format().lines.authoredLinePitch, 12.0);  // full height 10 pt + gap 2 pt
    QCOMPARE(withObject.format().lines.authoredLineGap, 2.0);
}

void TestHwpxContent::lineSegmentsIgnored()
{
    Reader r;
    r.d->ignoreAuthoredLineSegments = true;
    BxParaFormat multiple;
    multiple.lineSpacingMode = 4;
    // Mode 4 with 1.6 is taken as a multiple of the font size: 1.6 times the 10 pt of the second
    // run is 16 pt, and the gap is the 6 pt beyond the font. The 8 pt of the first run would give
    // 12.8.
    multiple.lineSpacingValue = 1.6;
    r.d->paraFormatsById.insert(1, multiple);
    r.d->charFormatsById.insert(1, sizedFormat(10));
    r.d->charFormatsById.insert(2, sizedFormat(8));
    BxParagraph paragraph;
    QVERIFY(r.read("<hp:p paraPrIDRef=\"1\"><hp:run charPrIDRef=\"2\"><hp:t>a</hp:t></hp:run>"
                   "<hp:run charPrIDRef=\"1\"><hp:t>b</hp:t></hp:run><hp:linesegarray>"
                   "<hp:lineseg vertsize=\"1000\" spacing=\"600\"/></hp:linesegarray></hp:p>",
                   paragraph));
    // The line count and the heights show that the segment was passed over. The pitch can't show
    // it, since the segment's 1000 + 600 comes to the same 16 pt.
    QCOMPARE(paragraph.format().lines.authoredLineCount, 0);
    QVERIFY(paragraph.format().lines.authoredLineHeights().isEmpty());
    QCOMPARE(paragraph.format().lines.authoredLinePitch, 16.0);
    QCOMPARE(paragraph.format().lines.authoredLineGap, 6.0);
}

void TestHwpxContent::markAndLeadFormats()
{
    Reader r;
    r.d->charFormatsById.insert(5, sizedFormat(15));
    r.d->charFormatsById.insert(6, sizedFormat(6));

    BxParagraph empty;
    // A run without text is dropped, but its format lives on as that of the paragraph mark, so an
    // empty line keeps its height of 15 pt type.
    QVERIFY(r.read("<hp:p><hp:run charPrIDRef=\"5\"/></hp:p>", empty));
    QVERIFY(empty.runs.isEmpty());
    QVERIFY(empty.markFormat.has_value());
    QCOMPARE(empty.markFormat->fontSize, 15.0);
    QVERIFY(r.d->lastParagraphMarkFormat.has_value());

    BxParagraph same;
    QVERIFY(r.read("<hp:p><hp:run charPrIDRef=\"5\"><hp:t>x</hp:t></hp:run></hp:p>", same));
    // With text in the paragraph and the mark in the format of that text, there is nothing to note
    // apart, so markFormat stays unset.
    QVERIFY(!same.markFormat.has_value());
    QVERIFY(!r.d->leadControlFormat.has_value());

    // A first run holding only a control leads with its own format.
    BxParagraph lead;
    QVERIFY(r.read("<hp:p><hp:run charPrIDRef=\"6\"><hp:ctrl><hp:pageNumCtrl/></hp:ctrl></hp:run>"
                   "<hp:run charPrIDRef=\"5\"><hp:t>y</hp:t></hp:run></hp:p>",
                   lead));
    // The lead format is held in two places: in the parser's state, and on the paragraph as
    // anchorLeadFormat. It is 6 pt, from the run with the control, not 15 from the run with the
    // text.
    QVERIFY(r.d->leadControlFormat.has_value());
    QCOMPARE(r.d->leadControlFormat->fontSize, 6.0);
    QVERIFY(lead.extras->anchorLeadFormat.has_value());
    QCOMPARE(lead.extras->anchorLeadFormat->fontSize, 6.0);

    BxParagraph none;
    // A paragraph with no runs at all must clear the parser's last mark format. Otherwise the 15
    // pt of the paragraph before would be taken for its own.
    QVERIFY(r.read("<hp:p/>", none));
    QVERIFY(!r.d->lastParagraphMarkFormat.has_value());
    QVERIFY(!none.markFormat.has_value());
}

void TestHwpxContent::objectsAreAnchored()
{
    Reader r;
    r.d->charFormatsById.insert(3, sizedFormat(11));
    BxParagraph paragraph;
    QVERIFY(r.read("<hp:p><hp:run><hp:t>first</hp:t></hp:run><hp:run charPrIDRef=\"3\">"
                   "<hp:t>ab</hp:t><hp:rect><hp:curSz width=\"1000\" height=\"1000\"/></hp:rect>"
                   "<hp:t>c</hp:t><hp:connectLine/></hp:run></hp:p>",
                   paragraph));
    // Objects met in a run don't go into the paragraph: they wait in the parser's lists, and
    // `anchorPositions` keeps where each one stood, by the address of its block.
    QCOMPARE(r.d->pendingShapes.size(), size_t(1));
    QCOMPARE(r.d->pendingConnectors.size(), size_t(1));
    const BxBlock *shape = r.d->pendingShapes.front().get();
    const BxBlock *connector = r.d->pendingConnectors.front().get();
    // The pair is the run's index and the number of characters before the object in that run. The
    // second run reads "abc": the rectangle comes after "ab", so (1, 2), and the connector after
    // the "c", so (1, 3).
    QCOMPARE(r.d->anchorPositions.value(shape), qMakePair(1, 2));
    QCOMPARE(r.d->anchorPositions.value(connector), qMakePair(1, 3));
    QCOMPARE(r.d->anchorFormats.value(shape).fontSize, 11.0);
}

void TestHwpxContent::hyperlinkFieldAcrossRuns()
{
    Reader r;
    BxParagraph paragraph;
    // Three run elements give four runs: "see " before the field, an empty run holding the field's
    // start, the linked "site", and " after", which carries the field's end. The address waits in
    // the parser from the start of the field to its end.
    QVERIFY(r.read(
        "<hp:p><hp:run><hp:t>see </hp:t><hp:ctrl><hp:fieldBegin type=\"HYPERLINK\" id=\"1\">"
        "<hp:parameters><hp:stringParam name=\"Path\">https://x.kr</hp:stringParam>"
        "</hp:parameters></hp:fieldBegin></hp:ctrl></hp:run><hp:run><hp:t>site</hp:t></hp:run>"
        "<hp:run><hp:ctrl><hp:fieldEnd beginIDRef=\"1\"/></hp:ctrl><hp:t> after</hp:t></hp:run>"
        "</hp:p>",
        paragraph));
    QCOMPARE(runTexts(paragraph), QStringLiteral("see //site/ after"));
    const BxRun &before = paragraph.runs.at(0);
    QVERIFY(before.extras->linkUrl.isEmpty());
    QVERIFY(before.extras->fieldRaw.isEmpty());
    // The field start stays where it stood, after the text before it.
    QVERIFY(paragraph.runs.at(1).extras->fieldRaw.startsWith("<hp:ctrl><hp:fieldBegin"));
    const BxRun &shown = paragraph.runs.at(2);
    QCOMPARE(shown.extras->linkUrl, QStringLiteral("https://x.kr"));
    QVERIFY(shown.extras->fieldRaw.isEmpty());
    const BxRun &after = paragraph.runs.at(3);
    QVERIFY(after.extras->linkUrl.isEmpty());
    QVERIFY(after.extras->fieldRaw.startsWith("<hp:ctrl><hp:fieldEnd"));
    // The end of the field must clear the waiting address, or later text would be linked as well.
    QVERIFY(r.d->pendingFieldPath.isEmpty());

    // The wrapped field start stays on the run that follows it.
    BxParagraph same;
    QVERIFY(r.read("<hp:p><hp:run><hp:ctrl><hp:fieldBegin type=\"HYPERLINK\"><hp:stringParam "
                   "name=\"Path\">p</hp:stringParam></hp:fieldBegin></hp:ctrl><hp:t>s</hp:t>"
                   "<hp:ctrl><hp:fieldEnd/></hp:ctrl></hp:run></hp:p>",
                   same));
    // With no text before the field, its start needs no empty run and goes on "s". The end comes
    // after the text, so it gets an empty run of its own. The address is found although
    // hp:parameters isn't there around it.
    QCOMPARE(runTexts(same), QStringLiteral("s/"));
    QVERIFY(same.runs.at(0).extras->fieldRaw.startsWith("<hp:ctrl><hp:fieldBegin"));
    QCOMPARE(same.runs.at(0).extras->linkUrl, QStringLiteral("p"));
    QVERIFY(same.runs.at(1).extras->fieldRaw.startsWith("<hp:ctrl><hp:fieldEnd"));
}

void TestHwpxContent::runLevelFields_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<QString>("text");

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // With no result stored in the field, the date is today's. In the next row the stored result
    // wins over it.
    QTest::newRow("date without result") << QByteArray("<hp:fieldBegin type=\"DATE\"/>") << today;
    QTest::newRow("date with result")
        << QByteArray("<hp:fieldBegin type=\"DATE\"><hp:t>2020-01-02</hp:t></hp:fieldBegin>")
        << "2020-01-02";
    QTest::newRow("page") << QByteArray("<hp:fieldBegin type=\"PAGE\"/>") << "{page}";
    QTest::newRow("pages") << QByteArray("<hp:fieldBegin type=\"NUMPAGES\"/>") << "{pages}";
    QTest::newRow("file name") << QByteArray("<hp:fieldBegin type=\"FILENAME\"/>")
                               << "{{filename}}";
    // A type the reader has no text for, with no stored result, leaves nothing: only the full stop
    // is read.
    QTest::newRow("other type") << QByteArray("<hp:fieldBegin type=\"SUMMARY\"/>") << "";
    // The two elements side by side give one {page}, not two.
    QTest::newRow("page element") << QByteArray("<hp:pageNum/><hp:pageNumCtrl/>") << "{page}";
    // For page numbers and totals the stored num is left aside and a placeholder stands in, since
    // the number depends on the layout. In the FIGURE row below, the stored 3 is the text itself.
    QTest::newRow("auto number total")
        << QByteArray("<hp:ctrl><hp:autoNum num=\"3\" numType=\"TOTAL_PAGE\"/></hp:ctrl>")
        << "{pages}";
    QTest::newRow("auto number page")
        << QByteArray("<hp:ctrl><hp:autoNum num=\"1\" numType=\"PAGE\"><hp:autoNumFormat type=\"DIGIT\"/>"
                      "</hp:autoNum></hp:ctrl>")
        << "{page}";
    QTest::newRow("auto number other")
        << QByteArray("<hp:ctrl><hp:autoNum num=\"3\" numType=\"FIGURE\"/></hp:ctrl>") << "3";
}

void TestHwpxContent::runLevelFields()
{
    QFETCH(QByteArray, run);
    QFETCH(QString, text);
    Reader r;
    BxParagraph paragraph;
    // The full stop after the field checks that the field's text comes in at its place and that
    // reading goes on after it.
    QVERIFY(r.read("<hp:p><hp:run>" + run + "<hp:t>.</hp:t></hp:run></hp:p>", paragraph));
    QCOMPARE(paragraph.plainText(), text + QLatin1Char('.'));

    // A hyperlink field written in the run links the text around it.
    BxParagraph link;
    // The field's stored "b" joins the run's "a" as one run "ab", and the link is set on the whole
    // of it, "a" included. "c" is linked because the field is still open, and "d" is not, as
    // fieldEnd stands before it.
    QVERIFY(r.read("<hp:p><hp:run><hp:t>a</hp:t><hp:fieldBegin type=\"HYPERLINK\"><hp:stringParam "
                   "name=\"Path\">u</hp:stringParam><hp:t>b</hp:t></hp:fieldBegin></hp:run>"
                   "<hp:run><hp:t>c</hp:t></hp:run><hp:run><hp:fieldEnd/><hp:t>d</hp:t></hp:run>"
                   "</hp:p>",
                   link));
    QCOMPARE(runTexts(link), QStringLiteral("ab/c/d"));
    QCOMPARE(link.runs.at(0).extras->linkUrl, QStringLiteral("u"));
    QCOMPARE(link.runs.at(1).extras->linkUrl, QStringLiteral("u"));
    QVERIFY(link.runs.at(2).extras->linkUrl.isEmpty());
}

void TestHwpxContent::columnDefinitions()
{
    const QByteArray columns =
        "<hp:p><hp:run><hp:ctrl><hp:colPr colCount=\"2\" sameGap=\"1134\"/></hp:ctrl></hp:run>"
        "</hp:p>";
    Reader r;
    BxParagraph first;
    // The first column control of a section sets the section's own columns, so the paragraph is
    // left with 0, which means that no change starts at it. The gap 1134 is 11.34 pt.
    QVERIFY(r.read(columns, first));
    QCOMPARE(r.section.pageSetup.columns, 2);
    QCOMPARE(r.section.pageSetup.columnSpacing, 11.34);
    QCOMPARE(first.extras->columnsFromHere, 0);

    BxParagraph later;
    // The same markup again, but no longer the first of its section: now the paragraph carries the
    // change, and the section's setup is left alone.
    QVERIFY(r.read(columns, later));
    QCOMPARE(later.extras->columnsFromHere, 2);
    QCOMPARE(later.extras->columnGapFromHere, 11.34);

    Reader inTable;
    // Stands for reading inside a table cell. The control there must change neither the section
    // nor the paragraph, and must not use up the place of the first one, so that a control later
    // in the body can still set the section's columns.
    inTable.d->tableDepth = 1;
    BxParagraph cell;
    QVERIFY(inTable.read(columns, cell));
    QCOMPARE(inTable.section.pageSetup.columns, 1);
    QCOMPARE(cell.extras->columnsFromHere, 0);
    QVERIFY(!inTable.d->firstColumnsApplied);

    Reader single;
    BxParagraph one;
    // A control for one column changes nothing that can be seen, yet it counts as the section's
    // first. The two columns read after it therefore belong to their paragraph, and the section
    // stays at 1. The element may be called columnDef as well as colPr.
    QVERIFY(single.read("<hp:p><hp:run><hp:ctrl><hp:columnDef colCount=\"1\"/></hp:ctrl></hp:run>"
                        "</hp:p>",
                        one));
    QCOMPARE(single.section.pageSetup.columns, 1);
    BxParagraph next;
    QVERIFY(single.read(columns, next));
    QCOMPARE(next.extras->columnsFromHere, 2);
    QCOMPARE(single.section.pageSetup.columns, 1);
}

void TestHwpxContent::headersAndFooters()
{
    Reader r;
    BxParagraph paragraph;
    // One run carries three controls: a header for odd pages, one for even pages and a footer for
    // both, with the body text after them. Their content is read by the same paragraph code but
    // has to end up in the section, not in the body.
    QVERIFY(r.read(
        "<hp:p><hp:run><hp:ctrl><hp:header applyPageType=\"ODD\"><hp:subList vertAlign=\"CENTER\">"
        "<hp:p><hp:run><hp:t>Page </hp:t><hp:ctrl><hp:autoNum numType=\"PAGE\"/></hp:ctrl>"
        "<hp:t> of </hp:t><hp:fieldBegin type=\"NUMPAGES\"/><hp:pic><hp:curSz width=\"100\" "
        "height=\"100\"/></hp:pic></hp:run></hp:p></hp:subList></hp:header></hp:ctrl>"
        "<hp:ctrl><hp:header applyPageType=\"EVEN\"><hp:subList vertAlign=\"TOP\"><hp:p><hp:run><hp:t>even</hp:t>"
        "</hp:run></hp:p></hp:subList></hp:header></hp:ctrl>"
        "<hp:ctrl><hp:footer applyPageType=\"BOTH\"><hp:subList vertAlign=\"BOTTOM\"><hp:p>"
        "<hp:run><hp:t>foot</hp:t></hp:run></hp:p></hp:subList></hp:footer></hp:ctrl>"
        "<hp:t>body</hp:t></hp:run></hp:p>",
        paragraph));
    QCOMPARE(paragraph.plainText(), QStringLiteral("body"));
    const BxSection &section = r.section;
    QCOMPARE(section.header.size(), size_t(2));  // the paragraph and its picture
    const auto *header = dynamic_cast<const BxParagraph *>(section.header.front().get());
    QVERIFY(header);
    // The page number comes from an autoNum control and the total from a field; both turn into
    // placeholders inside the header's text.
    QCOMPARE(header->plainText(), QStringLiteral("Page {page} of {pages}"));
    QVERIFY(dynamic_cast<const BxImage *>(section.header.back().get()));
    QVERIFY(r.d->pendingPictures.empty());  // the header's picture is not the body's
    QVERIFY(section.pageSetup.evenPageHeaderDifferent);
    // One value serves both headers. The even header is read second, so its TOP has replaced the
    // CENTER of the odd one.
    QCOMPARE(section.pageSetup.headerVertAlign, QStringLiteral("TOP"));
    QCOMPARE(section.evenPageHeader.size(), size_t(1));
    QCOMPARE(section.footer.size(), size_t(1));
    // A footer for both kinds of page goes into `footer` alone and must not turn on a separate one
    // for even pages.
    QVERIFY(!section.pageSetup.evenPageFooterDifferent);
    QCOMPARE(section.pageSetup.footerVertAlign, QStringLiteral("BOTTOM"));
}

void TestHwpxContent::pageHidingAndNumbers()
{
    Reader r;
    BxParagraph empty;
    QVERIFY(r.read("<hp:p><hp:run><hp:ctrl><hp:pageHiding hideHeader=\"1\" hideFooter=\"1\"/>"
                   "<hp:newNum num=\"5\" numType=\"PAGE\"/><hp:pageNum pos=\"BOTTOM_CENTER\" "
                   "formatType=\"DIGIT\" sideChar=\"-\"/></hp:ctrl></hp:run></hp:p>",
                   empty));
    // In a paragraph without text the controls go on the paragraph's format, their attributes
    // joined as name=value with | between them.
    QCOMPARE(empty.paraFormat->pageHidingRaw, QStringLiteral("hideHeader=1|hideFooter=1"));
    // Read after the hiding, the new number notes it, so that a save writes
    // the two in that order again.
    QCOMPARE(empty.paraFormat->pageNumberRestartRaw, QStringLiteral("num=5|numType=PAGE|bxAfterHiding=1"));
    // The page number's position belongs to the section, not to the paragraph the control stands
    // in.
    QCOMPARE(r.section.pageSetup.pageNumberControlRaw,
             QStringLiteral("pos=BOTTOM_CENTER|formatType=DIGIT|sideChar=-"));

    BxParagraph withText;
    QVERIFY(r.read("<hp:p><hp:run><hp:t>x</hp:t><hp:ctrl><hp:pageHiding hideHeader=\"1\"/>"
                   "<hp:pageNum pos=\"TOP_LEFT\"/></hp:ctrl></hp:run></hp:p>",
                   withText));
    // After text, the hiding is kept as markup on the run instead, at place 1 behind the "x", and
    // in a ctrl of its own without the pageNum that shared the original one.
    QVERIFY(withText.paraFormat->pageHidingRaw.isEmpty());
    QCOMPARE(withText.runs.at(0).extras->extraXml,
             QByteArray("<hp:ctrl><hp:pageHiding hideHeader=\"1\"/></hp:ctrl>"));
    QCOMPARE(withText.runs.at(0).extras->extraXmlAt, 1);
    // The first page-number control of a section is the one kept.
    QVERIFY(r.section.pageSetup.pageNumberControlRaw.startsWith(QLatin1String("pos=BOTTOM")));
}

void TestHwpxContent::notesAndReferenceRuns()
{
    Reader r;
    r.d->footnoteNumberFormat = QStringLiteral("lowerRoman");
    r.d->charFormatsById.insert(1, sizedFormat(13));
    BxParagraph paragraph;
    // Three ways to write a note: a footNote with text, a ctrl that says ENDNOTE in its type, and
    // a footNote with nothing in it. Each one cuts the run at its place and puts a reference run
    // there.
    QVERIFY(r.read(
        "<hp:p><hp:run charPrIDRef=\"1\"><hp:t>abc</hp:t><hp:ctrl><hp:footNote>"
        "<hp:subList><hp:p><hp:run><hp:t> note </hp:t></hp:run></hp:p></hp:subList>"
        "</hp:footNote></hp:ctrl><hp:t>def</hp:t><hp:ctrl type=\"ENDNOTE\"><hp:subList><hp:p>"
        "<hp:run><hp:t> </hp:t></hp:run></hp:p></hp:subList></hp:ctrl>"
        "<hp:ctrl><hp:footNote/></hp:ctrl></hp:run></hp:p>",
        paragraph));
    // The footnotes are labelled i and ii by the format set above, the endnote 1. Each kind has
    // its own count, so the endnote between them doesn't move the second footnote to iii.
    QCOMPARE(runTexts(paragraph), QStringLiteral("abc/i/def/1/ii"));
    const BxRun &reference = paragraph.runs.at(1);
    // The link uses the note's number, not its label, so it doesn't change with the number format.
    // The reference takes over the format of the run around it, here 13 pt, with its vertical
    // alignment set to 1.
    QCOMPARE(reference.extras->linkUrl, QStringLiteral("#fn-1"));
    QCOMPARE(reference.charFormat->verticalAlign, 1);
    QCOMPARE(reference.charFormat->fontSize, 13.0);
    QCOMPARE(paragraph.runs.at(3).extras->linkUrl, QStringLiteral("#en-1"));
    QCOMPARE(paragraph.runs.at(4).extras->linkUrl, QStringLiteral("#fn-2"));

    QCOMPARE(r.d->footnotes.size(), 2);
    QCOMPARE(r.d->footnotes.at(0).number, 1);
    QCOMPARE(r.d->footnotes.at(0).label, QStringLiteral("i"));
    QCOMPARE(r.d->footnotes.at(0).text, QStringLiteral("note"));
    QCOMPARE(r.d->footnotes.at(1).text, QStringLiteral("(각주 2)"));
    QVERIFY(!r.d->footnotes.at(1).paragraph);
    QCOMPARE(r.d->endnotes.size(), 1);
    QCOMPARE(r.d->endnotes.at(0).text, QStringLiteral("(미주 1)"));

    Reader later;
    later.d->footnoteStartNumber = 5;
    BxParagraph five;
    QVERIFY(later.read("<hp:p><hp:run><hp:ctrl type=\"FOOTNOTE\"/></hp:run></hp:p>", five));
    // A start number changes only the label, 5; the note's own number still begins at 1.
    QCOMPARE(later.d->footnotes.at(0).number, 1);
    QCOMPARE(later.d->footnotes.at(0).label, QStringLiteral("5"));
}

void TestHwpxContent::noteParagraphsJoined()
{
    Reader r;
    r.d->charFormatsById.insert(2, sizedFormat(8));
    BxParagraph paragraph;
    QVERIFY(r.read("<hp:p><hp:run><hp:ctrl><hp:endNote><hp:subList>"
                   "<hp:p><hp:run><hp:t>First</hp:t></hp:run></hp:p><hp:p/>"
                   "<hp:p><hp:run charPrIDRef=\"2\"><hp:t>Second</hp:t></hp:run></hp:p>"
                   "</hp:subList></hp:endNote></hp:ctrl></hp:run></hp:p>",
                   paragraph));
    QCOMPARE(r.d->endnotes.size(), 1);
    const BxHwpxNote &note = r.d->endnotes.at(0);
    // The plain text joins the paragraphs with nothing between them, while the formatted paragraph
    // puts a run with U+2028 between the two. The empty paragraph in the middle adds neither text
    // nor a second break.
    QCOMPARE(note.text, QStringLiteral("FirstSecond"));
    QVERIFY(note.paragraph);
    QCOMPARE(runTexts(*note.paragraph), QStringLiteral("First/\u2028/Second"));
    // The break takes the format of the text after it, 8 pt, not that of "First".
    QCOMPARE(note.paragraph->runs.at(1).charFormat->fontSize, 8.0);
}

void TestHwpxContent::notesInWholePackage()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("pkg"));
    QVERIFY(writeFile(root + QStringLiteral("/mimetype"), "application/hwp+zip"));
    // The smallest header part the test needs: one character format and one paragraph format, both
    // with id 0.
    QVERIFY(writeFile(root + QStringLiteral("/Contents/header.xml"),
                      "<hh:head xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\"><hh:refList>"
                      "<hh:charProperties><hh:charPr id=\"0\" height=\"1000\"/></hh:charProperties>"
                      "<hh:paraProperties><hh:paraPr id=\"0\"/></hh:paraProperties>"
                      "</hh:refList></hh:head>"));
    QVERIFY(writeFile(root + QStringLiteral("/Contents/section0.xml"),
                      SecOpen
                          + "<hp:p><hp:run><hp:t>body</hp:t><hp:ctrl><hp:footNote><hp:subList>"
                            "<hp:p><hp:run><hp:t>note text</hp:t></hp:run></hp:p></hp:subList>"
                            "</hp:footNote></hp:ctrl></hp:run></hp:p>"
                          + SecClose));
    const QString zip = dir.filePath(QStringLiteral("notes.hwpx"));
    QString error;
    QVERIFY2(createZip(root, zip, &error), qPrintable(error));

    BxHwpxParser parser;
    const std::optional<BxDocument> document = parser.open(zip);
    QVERIFY2(document.has_value(), qPrintable(parser.lastError()));
    const BxSection *section = document->section(0);
    QVERIFY(section);
    // One block for the body's paragraph and at least one for the note: opening a whole package
    // puts the collected notes into the section as paragraphs after the body, which reading a
    // single paragraph doesn't do.
    QVERIFY(section->blockCount() >= 2);
    const auto *body = dynamic_cast<const BxParagraph *>(section->blockAt(0));
    QVERIFY(body);
    QCOMPARE(runTexts(*body), QStringLiteral("body/1"));
    QCOMPARE(body->runs.at(1).extras->linkUrl, QStringLiteral("#fn-1"));
    const auto *note =
        dynamic_cast<const BxParagraph *>(section->blockAt(section->blockCount() - 1));
    QVERIFY(note);
    QCOMPARE(note->styleName, QStringLiteral("Footnote"));
    // Only asks that the note's text is in the paragraph, so that a label before it doesn't
    // matter.
    QVERIFY(note->plainText().contains(QLatin1String("note text")));
}

void TestHwpxContent::splitRunKeepsRawMarkupOnce()
{
    Reader r;
    BxParagraph field;
    // The field's start and end cut one hp:run into three pieces. The video and the check box were
    // read before the first cut, so they belong to the first piece alone.
    QVERIFY(r.read("<hp:p><hp:run><hp:t>ab</hp:t><hp:video/><hp:checkBtn value=\"CHECKED\"/>"
                   "<hp:ctrl><hp:fieldBegin type=\"X\"/></hp:ctrl><hp:t>cd</hp:t><hp:ctrl>"
                   "<hp:fieldEnd/></hp:ctrl><hp:t>ef</hp:t></hp:run></hp:p>",
                   field));
    QCOMPARE(runTexts(field), QStringLiteral("ab\u2611/cd/ef"));
    int videos = 0;
    int checkBoxes = 0;
    // Adds up over all the pieces: markup copied to each piece at a cut would be counted more than
    // once here, and a save would write it as often.
    for (const BxRun &run : std::as_const(field.runs)) {
        videos += run.extras->extraXml.count("<hp:video");
        checkBoxes += run.extras->formFieldRaw.isEmpty() ? 0 : 1;
    }
    QCOMPARE(videos, 1);
    QCOMPARE(checkBoxes, 1);
    QCOMPARE(field.runs.at(0).extras->extraXml, QByteArray("<hp:video/>"));
    QCOMPARE(field.runs.at(1).extras->formFieldKind, 0);

    BxParagraph note;
    // Here the cut comes from a footnote. The field's start stands before "ab" and the video after
    // it, so both belong to the first piece and neither may turn up again with "cd".
    QVERIFY(r.read("<hp:p><hp:run bxFormField=\"f\"><hp:ctrl><hp:fieldBegin type=\"X\"/>"
                   "</hp:ctrl><hp:t>ab</hp:t>"
                   "<hp:video/><hp:ctrl><hp:footNote/></hp:ctrl><hp:t>cd</hp:t></hp:run></hp:p>",
                   note));
    QCOMPARE(runTexts(note), QStringLiteral("ab/1/cd"));
    int fieldStarts = 0;
    videos = 0;
    for (const BxRun &run : std::as_const(note.runs)) {
        fieldStarts += run.extras->fieldRaw.count("<hp:fieldBegin");
        videos += run.extras->extraXml.count("<hp:video");
    }
    QCOMPARE(fieldStarts, 1);
    QCOMPARE(videos, 1);
    // A text field named on the run goes on with both pieces.
    QCOMPARE(note.runs.at(0).extras->formFieldName, QStringLiteral("f"));
    QCOMPARE(note.runs.at(2).extras->formFieldName, QStringLiteral("f"));
}

void TestHwpxContent::nestedContentDepthIsBounded_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QString>("message");

    QTest::newRow("notes") << QByteArray("<hp:p><hp:run><hp:ctrl><hp:footNote><hp:subList>")
                           << QByteArray("</hp:subList></hp:footNote></hp:ctrl></hp:run></hp:p>")
                           << "Note nesting exceeded depth limit 32";
    QTest::newRow("text boxes")
        << QByteArray("<hp:p><hp:run><hp:rect><hp:drawText><hp:subList>")
        << QByteArray("</hp:subList></hp:drawText></hp:rect></hp:run></hp:p>")
        << "Text box nesting exceeded depth limit 32";
    QTest::newRow("header controls")
        << QByteArray("<hp:p><hp:run><hp:ctrl><hp:header><hp:subList>")
        << QByteArray("</hp:subList></hp:header></hp:ctrl></hp:run></hp:p>")
        << "Header/footer nesting exceeded depth limit 32";
    // Tables, notes and text boxes in turn reach the limit of nested paragraphs.
    QTest::newRow("mixed")
        << QByteArray("<hp:p><hp:run><hp:tbl rowCnt=\"1\" colCnt=\"1\"><hp:tr><hp:tc><hp:subList>"
                      "<hp:p><hp:run><hp:ctrl><hp:footNote><hp:subList>"
                      "<hp:p><hp:run><hp:ellipse><hp:drawText><hp:subList>")
        << QByteArray("</hp:subList></hp:drawText></hp:ellipse></hp:run></hp:p>"
                      "</hp:subList></hp:footNote></hp:ctrl></hp:run></hp:p>"
                      "</hp:subList></hp:tc></hp:tr></hp:tbl></hp:run></hp:p>")
        << "depth limit";
}

void TestHwpxContent::nestedContentDepthIsBounded()
{
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(QString, message);

    // Far above the limit of 32, so that a reader without a bound would go 500 calls or more deep.
    constexpr int levels = 500;
    QByteArray xml;
    xml.reserve((open.size() + close.size()) * levels + 64);
    for (int i = 0; i < levels; ++i)
        xml += open;
    xml += "<hp:p><hp:run><hp:t>deep</hp:t></hp:run></hp:p>";
    for (int i = 0; i < levels; ++i)
        xml += close;

    Reader r;
    BxParagraph paragraph;
    // Too deep a nesting isn't a failure: the paragraph is still read, what lies beyond the limit
    // is passed over, and lastError says so.
    QVERIFY(r.read(xml, paragraph));
    QVERIFY2(r.d->lastError.contains(message), qPrintable(r.d->lastError));
    // Both counters must be back at 0, also on the path that stopped at the limit. A level not
    // taken off would lower the limit for the next paragraph read.
    QCOMPARE(r.d->nestedContentDepth, 0);
    QCOMPARE(r.d->paragraphDepth, 0);
}

// Runs on a core application without a GUI, so nothing the tests call may need a window system,
// such as a QPixmap.
QTEST_GUILESS_MAIN(TestHwpxContent)
#include "tst_hwpxcontent.moc"
