/*
 * Feeds hand-written WordprocessingML to the docx reader and checks the document model that comes
 * out: text, run and paragraph formats, fields, links, tracked changes, comments, notes, lists,
 * measures and theme colours. A typical test writes the parts it needs into a Package, reads it
 * into an optional BxDocument, verifies the optional and then walks sections, blocks and runs. The
 * two scan tests skip the package and hand bytes straight to paragraphStylesLeadIn. Qt Test calls
 * a slot ending in _data first and then runs its namesake once per row, passing values by column
 * name. Packages are local to each test, so no state passes from one test to another.
 */
#include "docxtestutil.h"

#include "formats/docx/bxdocxreader_p.h"

#include "bxpng.h"

#include "doc/bxcommentmanager.h"
#include "doc/bximage.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"

#include <QDate>
#include <QTest>

using namespace brixo::Doc;
using brixo::Docx::BxDocxParser;
using namespace DocxTest;

namespace {

// Gives the first block of the first section as a paragraph. Neither dereference is checked, so
// callers run QVERIFY(doc) first and use inputs whose first block is a paragraph. The result
// refers into the document, so the optional must outlive it.
const BxParagraph &only(const std::optional<BxDocument> &doc)
{
    return *paragraphAt(*doc, 0);
}

// Builds a complex field as runs: a begin mark, the instruction, an optional separate mark with
// the cached result, and an end mark. The instruction is pasted in as raw XML, which lets a row
// close and reopen w:instrText in the middle of a field name.
QByteArray fieldRuns(const QByteArray &instruction, const QByteArray &result)
{
    QByteArray xml = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>" + instruction
                     + "</w:instrText></w:r>";
    // Null, not merely empty, stands for a field without a cached result: QByteArray() leaves out
    // the separate mark, while "" would still write it, followed by an empty w:t.
    if (!result.isNull())
        xml += "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" + result + "</w:t></w:r>";
    return xml + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test must be declared here as a private
// slot to be run. A _data slot is not a test itself; its name must match the test's name exactly,
// or the rows never reach it.
class TestDocxReaderContent : public QObject
{
    Q_OBJECT

private slots:
    void runText_data();
    void runText();
    void everyBodyIsRead_data();
    void everyBodyIsRead();
    void bodiesAreBounded();
    void rubyIsTheBaseWithItsReading_data();
    void rubyIsTheBaseWithItsReading();
    void fields_data();
    void fields();
    void hyperlinks();
    void bookmarksAtOneSpotAreAllKept();
    void trackedChanges();
    void formatChangeKeepsTheFormerFormat();
    void deletedPictureIsKeptInItsDeletion();
    void deletedRunKeepsItsOwnFormat_data();
    void deletedRunKeepsItsOwnFormat();
    void formatChangeWithoutFormerProperties();
    void runPropertiesNestingIsBounded();
    void commentsKeepParagraphsAndDates();
    void earlierOwnNamespaceStillRead();
    void strictNamesAreRead();
    void measuresWithUnitsAreRead_data();
    void measuresWithUnitsAreRead();
    void notes();
    void commentInANoteIsAnchoredAtTheNote();
    void fieldLeftOpenInAPartEndsThere_data();
    void fieldLeftOpenInAPartEndsThere();
    void styleResolutionOrder();
    void numbering_data();
    void numbering();
    void themeColoursAndFonts();
    void themeTintsAndShades_data();
    void themeTintsAndShades();
    void ownPropertiesOverStyle_data();
    void ownPropertiesOverStyle();
    void styleLeadsPropertiesScan_data();
    void styleLeadsPropertiesScan();
    void styleLeadsPropertiesScanAcrossBlocks_data();
    void styleLeadsPropertiesScanAcrossBlocks();
    void equalFormatsAreShared();
};

// A document of several bodies is read whole, one body after another: a
// body that closes its section with its properties leaves the next body a
// section of its own; one that does not goes on in the same section.
void TestDocxReaderContent::everyBodyIsRead_data()
{
    QTest::addColumn<QByteArray>("document"); // everything inside w:document
    QTest::addColumn<QStringList>("sections"); // each section's paragraphs, joined by '|'
    // One entry per expected section: 0 is portrait, 1 is landscape.
    QTest::addColumn<QList<int>>("orientations");

    // A4 in twentieths of a point. The portrait properties carry no w:orient, so their expected 0
    // also covers the default orientation.
    const QByteArray portrait = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    const QByteArray landscape = "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/></w:sectPr>";
    // The first body ends with its own w:sectPr, so "Three." has to open a second section, and
    // each section keeps the orientation of the properties that closed it.
    QTest::newRow("two bodies, each closing its section")
        << QByteArray("<w:body>" + p("One.") + p("Two.") + portrait + "</w:body><w:body>" + p("Three.") + landscape
                      + "</w:body>")
        << QStringList{QStringLiteral("One.|Two."), QStringLiteral("Three.")} << QList<int>{0, 1};
    // Nothing closes the section after "One.", so "Two." joins it. The landscape properties at the
    // end of the second body then describe both paragraphs: one section, orientation 1.
    QTest::newRow("a first body without section properties")
        << QByteArray("<w:body>" + p("One.") + "</w:body><w:body>" + p("Two.") + landscape + "</w:body>")
        << QStringList{QStringLiteral("One.|Two.")} << QList<int>{1};
    // The middle body holds nothing but a table, which shows that a section can consist of a table
    // alone and that the body after it is still read.
    QTest::newRow("three bodies, a table between")
        << QByteArray("<w:body>" + p("One.") + portrait + "</w:body><w:body><w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/>"
                      "</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                      + portrait + "</w:body><w:body>" + p("Last.") + landscape + "</w:body>")
        << QStringList{QStringLiteral("One."), QStringLiteral("[table]"), QStringLiteral("Last.")}
        << QList<int>{0, 0, 1};
}

void TestDocxReaderContent::everyBodyIsRead()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, sections);
    QFETCH(QList<int>, orientations);
    // The part is written whole because each row brings its own w:body elements. DocOpen supplies
    // the opening w:document tag that the literal at the end closes.
    Package package;
    package.write(QStringLiteral("word/document.xml"), DocOpen + document + "</w:document>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QStringList read;
    QList<int> orientation;
    // Flattens the model into one string per section, so that a failed comparison shows at once
    // which block landed in which section.
    for (int s = 0; s < doc->sectionCount(); ++s) {
        QStringList blocks;
        for (int b = 0; b < doc->section(s)->blockCount(); ++b) {
            const BxBlock *block = doc->section(s)->blockAt(b);
            // The cast is valid only after the type check. Whatever is not a paragraph appears as
            // "[table]", which is enough here because the rows contain just these two kinds of
            // block.
            blocks << (block->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(block)->plainText()
                                                                : QStringLiteral("[table]"));
        }
        read << blocks.join(u'|');
        orientation << doc->section(s)->pageSetup.orientation;
    }
    // Comparing whole lists also checks the number of sections: an extra or missing one changes
    // the length.
    QCOMPARE(read, sections);
    QCOMPARE(orientation, orientations);
}

// Bodies past the reader's bound are left unread; those within it are read.
void TestDocxReaderContent::bodiesAreBounded()
{
    QByteArray bodies;
    // Three bodies more than the bound, each with a single paragraph, so the number of blocks read
    // equals the number of bodies read.
    for (int i = 0; i < brixo::Docx::MaxBodies + 3; ++i)
        bodies += "<w:body>" + p("b") + "</w:body>";
    Package package;
    package.write(QStringLiteral("word/document.xml"), DocOpen + bodies + "</w:document>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // None of the bodies has section properties, so they all go on in one section and the block
    // count can be taken from section 0 alone.
    QCOMPARE(doc->sectionCount(), 1);
    QCOMPARE(doc->section(0)->blockCount(), brixo::Docx::MaxBodies);
}

void TestDocxReaderContent::runText_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<QString>("text");
    // Five children of one run make five characters: a, a tab, b, and U+2028 twice, because w:br
    // and w:cr both become a line separator rather than a new paragraph.
    QTest::newRow("tab and breaks") << QByteArray("<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:cr/></w:r>")
                                    << QStringLiteral("a\tb\u2028\u2028");
    // w:char is hexadecimal and is taken as the code point itself, so F0E0 becomes U+F0E0 in the
    // private use area. The row checks the character only, not the symbol font.
    QTest::newRow("symbol") << QByteArray("<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/></w:r>")
                            << QString(QChar(0xF0E0));
    // The wrapper adds nothing to the text; the runs inside it count as the paragraph's own.
    QTest::newRow("smart tag") << QByteArray("<w:smartTag w:uri=\"u\" w:element=\"e\"><w:r><w:t>inside</w:t></w:r></w:smartTag>")
                               << QStringLiteral("inside");
    // Two wrappers deep: the content control has to be entered, and then the hyperlink inside it,
    // before the run is reached.
    QTest::newRow("inline control") << QByteArray("<w:sdt><w:sdtPr/><w:sdtContent><w:hyperlink w:anchor=\"x\"><w:r><w:t>c</w:t></w:r></w:hyperlink></w:sdtContent></w:sdt>")
                                    << QStringLiteral("c");
    // The field has neither an instruction nor a result, so its text can come only from the form
    // data inside the begin mark. A w:checked without w:val counts as on and gives U+2611, the
    // ticked box.
    QTest::newRow("check box") << QByteArray("<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"cb\"/><w:checkBox><w:checked/></w:checkBox></w:ffData></w:fldChar></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
                               << QString(QChar(0x2611));
    // An equation inside a paragraph becomes LaTeX between single dollar signs: m:num and m:den
    // turn into the two arguments of \frac.
    QTest::newRow("inline equation") << QByteArray("<m:oMath><m:f><m:num><m:r><m:t>a</m:t></m:r></m:num><m:den><m:r><m:t>b</m:t></m:r></m:den></m:f></m:oMath>")
                                     << QStringLiteral("$\\frac{a}{b}$");
}

void TestDocxReaderContent::runText()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, text);
    // The row supplies only what stands inside the paragraph. Some rows hold wrappers or an
    // equation rather than bare runs, so the content is pasted between the w:p tags as it is.
    Package package;
    package.body("<w:p>" + runs + "</w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(only(doc).plainText(), text);
}

void TestDocxReaderContent::rubyIsTheBaseWithItsReading_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("bases");    // the runs' texts
    QTest::addColumn<QStringList>("readings"); // their rubies' readings
    // The ruby alignment as an integer, so that the enum value can travel through the test table.
    QTest::addColumn<int>("alignment");
    // In points, while w:hps counts half-points: 12 in the XML is 6.0 here.
    QTest::addColumn<double>("rubySize");
    // Whether the base text is bold. It is compared only for runs that have a reading.
    QTest::addColumn<bool>("bold");
    // As Word writes it (ECMA-376 17.3.3.25): properties, reading, base.
    const QByteArray tokyo =
        "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps w:val=\"12\"/>"
        "<w:hpsRaise w:val=\"22\"/><w:hpsBaseText w:val=\"24\"/><w:lid w:val=\"ja-JP\"/></w:rubyPr>"
        "<w:rt><w:r><w:rPr><w:sz w:val=\"12\"/></w:rPr><w:t>とうきょう</w:t></w:r></w:rt>"
        "<w:rubyBase><w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t>東京</w:t></w:r></w:rubyBase></w:ruby></w:r>";
    // w:hps of 12 half-points gives the 6.0, and distributeSpace maps to RubyDistribute. The
    // expected bold comes from the w:b of the base run, since the reading's own properties hold
    // only a size.
    QTest::newRow("Word's ruby") << tokyo << "東京" << QStringList{"東京"} << QStringList{"とうきょう"}
                                 << int(RubyDistribute) << 6.0 << true;
    // The neighbours must stay runs of their own with an empty reading, giving three entries in
    // each list. xml:space="preserve" keeps the blanks next to the ruby, which the expected text
    // depends on.
    QTest::newRow("among words")
        << QByteArray("<w:r><w:t xml:space=\"preserve\">in </w:t></w:r>") + tokyo
               + "<w:r><w:t xml:space=\"preserve\"> today</w:t></w:r>"
        << "in 東京 today" << QStringList{"in ", "東京", " today"} << QStringList{"", "とうきょう", ""}
        << int(RubyDistribute) << 6.0 << true;
    // w:hps of 10 half-points gives 5.0. The base run has no w:rPr, so it must come out not bold
    // and still carry its reading.
    QTest::newRow("centred, no properties on the base")
        << QByteArray("<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/><w:hps w:val=\"10\"/>"
                      "<w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"20\"/><w:lid w:val=\"ko-KR\"/></w:rubyPr>"
                      "<w:rt><w:r><w:t>한</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>韓</w:t></w:r></w:rubyBase>"
                      "</w:ruby></w:r>")
        << "韓" << QStringList{"韓"} << QStringList{"한"} << int(RubyCenter) << 5.0 << false;
}

// A word with a reading over it: the base is the paragraph's text in its
// own format, and the reading goes with it.
void TestDocxReaderContent::rubyIsTheBaseWithItsReading()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, text);
    QFETCH(QStringList, bases);
    QFETCH(QStringList, readings);
    QFETCH(int, alignment);
    QFETCH(double, rubySize);
    QFETCH(bool, bold);
    Package package;
    package.body("<w:p>" + runs + "</w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxParagraph &paragraph = only(doc);
    QCOMPARE(paragraph.plainText(), text);
    QStringList gotBases, gotReadings;
    // Collects text and reading of every run in step, so that index i of both lists speaks of the
    // same run.
    for (const BxRun &run : paragraph.runs) {
        gotBases << run.text;
        gotReadings << run.charFormat->ruby.rubyText;
        // Runs without a reading take part in the two lists only; the ruby settings and the bold
        // flag say nothing about them.
        if (run.charFormat->ruby.rubyText.isEmpty())
            continue;
        // The base is held twice, as the run's text and inside the ruby, and the two must agree.
        QCOMPARE(run.charFormat->ruby.baseText, run.text);
        QCOMPARE(run.charFormat->ruby.alignment, alignment);
        QCOMPARE(run.charFormat->ruby.fontSize, rubySize);
        QCOMPARE(run.charFormat->bold, bold);
    }
    // Needed besides the checks in the loop: if the reader lost every reading, the loop would skip
    // each run and pass, and only these lists would show it.
    QCOMPARE(gotBases, bases);
    QCOMPARE(gotReadings, readings);
}

void TestDocxReaderContent::fields_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("text");
    // The cross-reference target expected on the paragraph's runs; empty for fields that refer to
    // nothing.
    QTest::addColumn<QString>("crossRef");
    // A page number depends on layout, so the cached 3 is dropped and the placeholder {page} takes
    // its place.
    QTest::newRow("simple PAGE") << QByteArray("<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>3</w:t></w:r></w:fldSimple>")
                                 << "{page}" << QString();
    QTest::newRow("complex PAGE with result") << fieldRuns(" PAGE ", "3") << "{page}" << QString();
    // The instruction arrives in two w:instrText elements, " PA" and "GE ", and must be joined
    // before the field name is recognised. There is no cached result, so the placeholder cannot
    // depend on one.
    QTest::newRow("complex PAGE split instruction") << fieldRuns(" PA</w:instrText><w:instrText>GE ", QByteArray())
                                                    << "{page}" << QString();
    // The formatting switch after the name must not keep the field from being recognised.
    QTest::newRow("NUMPAGES") << fieldRuns(" NUMPAGES \\* Arabic ", "9") << "{pages}" << QString();
    // The first argument becomes the target and the \h switch is left out of it. The text is the
    // same {page} placeholder as for PAGE, in place of the cached 4.
    QTest::newRow("PAGEREF") << fieldRuns(" PAGEREF _Toc1 \\h ", "4") << "{page}" << "_Toc1";
    QTest::newRow("simple PAGEREF") << QByteArray("<w:fldSimple w:instr=\"PAGEREF mark\"><w:r><w:t>4</w:t></w:r></w:fldSimple>")
                                    << "{page}" << "mark";
    // The name is in lower case, so matching ignores case. Without a cached result the field shows
    // the current date in ISO form.
    QTest::newRow("DATE without result") << fieldRuns(" date ", QByteArray())
                                         << QDate::currentDate().toString(Qt::ISODate) << QString();
    // The instruction must not leak into the text; only what follows the separate mark is visible.
    QTest::newRow("TOC keeps its result") << fieldRuns(" TOC \\o ", "Contents") << "Contents" << QString();
    // Unlike PAGEREF, a REF keeps its cached text, "see", and adds the bookmark name as target.
    // The lower-case name and the leading blank are accepted.
    QTest::newRow("REF") << QByteArray("<w:fldSimple w:instr=\" ref mark \\h\"><w:r><w:t>see</w:t></w:r></w:fldSimple>")
                         << "see" << "mark";
    // A caption's number is a field the program does not compute: its
    // cached result stays visible.
    QTest::newRow("simple SEQ") << QByteArray("<w:r><w:t xml:space=\"preserve\">Figure </w:t></w:r>"
                                              "<w:fldSimple w:instr=\" SEQ Figure \\* ARABIC \"><w:r><w:t>1</w:t></w:r>"
                                              "</w:fldSimple>")
                                << "Figure 1" << QString();
    // The same caption rule for a field made of marks: the text before it and the cached 2 join to
    // "Table 2".
    QTest::newRow("complex SEQ") << QByteArray("<w:r><w:t xml:space=\"preserve\">Table </w:t></w:r>")
                                        + fieldRuns(" SEQ Table \\* ARABIC ", "2")
                                 << "Table 2" << QString();
}

void TestDocxReaderContent::fields()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, text);
    QFETCH(QString, crossRef);
    Package package;
    package.body("<w:p>" + paragraph + "</w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(only(doc).plainText(), text);
    // Targets are joined over all runs, so one that was set on two runs would show up doubled
    // instead of passing unnoticed.
    QString target;
    for (const BxRun &run : only(doc).runs)
        target += run.extras->crossRefTarget;
    QCOMPARE(target, crossRef);
}

void TestDocxReaderContent::hyperlinks()
{
    // Two kinds of link are mixed: r:id looks its address up in the relationships written here,
    // while w:anchor names a spot inside the document and needs no relationship.
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({rel("rL", "hyperlink", "https://example.com/x"), rel("rM", "hyperlink", "MAILTO:a@b")}));
    package.body("<w:p><w:hyperlink r:id=\"rL\" w:tooltip=\"tip\"><w:r><w:t>web</w:t></w:r></w:hyperlink>"
                 "<w:hyperlink w:anchor=\"sec\"><w:r><w:t>in</w:t></w:r></w:hyperlink>"
                 "<w:hyperlink r:id=\"rM\"><w:r><w:t>mail</w:t></w:r></w:hyperlink></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const QList<BxRun> &runs = only(doc).runs;
    // Each w:hyperlink holds one run, and the runs must not be merged, since each carries a
    // different target.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].extras->linkUrl, QStringLiteral("https://example.com/x"));
    QCOMPARE(runs[0].extras->linkTooltip, QStringLiteral("tip"));
    QCOMPARE(runs[0].extras->linkTargetType, 0);
    // An anchor is stored twice: as an address with a leading #, and as the bare name in
    // linkBookmarkName. Its target type is 4, while web addresses have 0.
    QCOMPARE(runs[1].extras->linkUrl, QStringLiteral("#sec"));
    QCOMPARE(runs[1].extras->linkTargetType, 4);
    QCOMPARE(runs[1].extras->linkBookmarkName, QStringLiteral("sec"));
    QCOMPARE(runs[2].extras->linkTargetType, 0); // the e-mail prefix test is case-sensitive
}

void TestDocxReaderContent::bookmarksAtOneSpotAreAllKept()
{
    Package package;
    package.body("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"one\"/><w:bookmarkStart w:id=\"2\" w:name=\"two\"/>"
                 "<w:r><w:t>x</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:bookmarkEnd w:id=\"2\"/></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QStringList names;
    // A run has room for one bookmark name, so two bookmarks that start at the same place need two
    // runs. Collecting the names in run order also checks that "one" stays before "two".
    for (const BxRun &run : only(doc).runs) {
        if (!run.extras->bookmarkName.isEmpty())
            names << run.extras->bookmarkName;
    }
    QCOMPARE(names, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    // However the names are spread over runs, the visible text must remain the single character of
    // the input.
    QCOMPARE(only(doc).plainText(), QStringLiteral("x"));
}

// Checks how w:ins and w:del mark the runs inside them: changeType is 1 for an insertion and 2 for
// a deletion, each with the author of the enclosing element.
void TestDocxReaderContent::trackedChanges()
{
    Package package;
    package.body("<w:p><w:ins w:author=\"B\"><w:r><w:t>new</w:t></w:r><w:r><w:t>er</w:t></w:r></w:ins>"
                 "<w:del w:author=\"A\"><w:r><w:rPr><w:b/></w:rPr><w:delText>old</w:delText></w:r>"
                 "<w:r><w:tab/></w:r></w:del></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const QList<BxRun> &runs = only(doc).runs;
    // Four w:r elements go in and three runs are expected: the deleted run that holds only a tab
    // makes no run of its own.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].extras->changeType, 1);
    // Checked on the second inserted run, so the author has to reach every run of the w:ins, not
    // just the first.
    QCOMPARE(runs[1].extras->changeAuthor, QStringLiteral("B"));
    QCOMPARE(runs[2].text, QStringLiteral("old"));
    QCOMPARE(runs[2].extras->changeType, 2);
    QCOMPARE(runs[2].extras->changeAuthor, QStringLiteral("A"));
    // The deletion mark is added to the run's own formatting and does not replace it.
    QVERIFY(runs[2].charFormat->bold);
}

// A picture Word deleted with changes tracked (its run in a w:del) is no
// loss: it is read as a picture of the paragraph that carries the deletion,
// its author and time, beside the one left as it was.
void TestDocxReaderContent::deletedPictureIsKeptInItsDeletion()
{
    // Both pictures use the same relationship, so they differ only in the w:del around the first.
    // Any difference in the model must therefore come from the deletion.
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels({rel("rId9", "image", "media/image1.png")}));
    package.write(QStringLiteral("word/media/image1.png"), pngBytes(Qt::red));
    package.body("<w:p><w:r><w:t xml:space=\"preserve\">kept </w:t></w:r><w:del w:id=\"1\" w:author=\"A\" "
                 "w:date=\"2024-05-01T10:00:00Z\"><w:r>" + inlinePicture("rId9") + "</w:r></w:del><w:r>"
                 + inlinePicture("rId9") + "</w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QList<const BxImage *> pictures;
    // A picture becomes an image block of the section and not a run, even when its drawing stood
    // in the middle of a paragraph, so the search goes through blocks.
    for (const auto &block : doc->sections().front().blocks) {
        if (block->type() == BxBlockType::Image)
            pictures.append(static_cast<const BxImage *>(block.get()));
    }
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(pictures[0]->extras->changeType, 2);
    QCOMPARE(pictures[0]->extras->changeAuthor, QStringLiteral("A"));
    // The trailing Z is honoured: the time is compared as UTC and not as local time.
    QCOMPARE(pictures[0]->extras->changeDate, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
    // The image data must be loaded for a deleted picture too, otherwise rejecting the deletion
    // would bring back an empty one.
    QVERIFY(!pictures[0]->data.isEmpty());
    // The change state must end with the w:del; the picture after it carries no mark.
    QCOMPARE(pictures[1]->extras->changeType, 0);
}

// A deleted run's format is the run's own: its strike line comes from the
// change mark, so rejecting the deletion (or saving to another format) gives
// back the text as it was, struck only when it was struck.
void TestDocxReaderContent::deletedRunKeepsItsOwnFormat_data()
{
    QTest::addColumn<QByteArray>("properties");
    // The expected strikethrough of the stored format, which is a separate matter from the
    // deletion mark that every row has.
    QTest::addColumn<bool>("struck");
    QTest::newRow("plain") << QByteArray() << false;
    QTest::newRow("bold") << QByteArray("<w:rPr><w:b/></w:rPr>") << false;
    // The opposite case: a strike the run had before its deletion must survive.
    QTest::newRow("struck itself") << QByteArray("<w:rPr><w:strike/></w:rPr>") << true;
}

void TestDocxReaderContent::deletedRunKeepsItsOwnFormat()
{
    QFETCH(QByteArray, properties);
    QFETCH(bool, struck);
    Package package;
    package.body("<w:p><w:r><w:t xml:space=\"preserve\">kept </w:t></w:r><w:del w:id=\"1\" w:author=\"A\"><w:r>"
                 + properties + "<w:delText>old</w:delText></w:r></w:del></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const QList<BxRun> &runs = only(doc).runs;
    // The kept run comes first, so index 1 is the deleted one.
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].extras->changeType, 2);
    QCOMPARE(runs[1].charFormat->strikethrough, struck);
}

// LibreOffice writes a format change without the w:rPr of the former
// properties when the run had none of its own: the change is still read,
// and rejecting it takes the new properties away.
void TestDocxReaderContent::formatChangeWithoutFormerProperties()
{
    Package package;
    package.body("<w:p><w:r><w:rPr><w:b/><w:rPrChange w:id=\"0\" w:author=\"Park\" w:date=\"2024-03-03T12:00:00Z\">"
                 "</w:rPrChange></w:rPr><w:t>bolded</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxRun &run = only(doc).runs.first();
    // 3 is the code for a format change, next to 1 for insertions and 2 for deletions.
    QCOMPARE(run.extras->changeType, 3);
    QCOMPARE(run.extras->changeAuthor, QStringLiteral("Park"));
    QVERIFY(run.charFormat->bold);
    // Must come before the next line, which dereferences the former format. On failure QVERIFY
    // returns from the test, so a missing format is reported instead of being followed.
    QVERIFY(run.extras->previousCharFormat);
    QVERIFY(!run.extras->previousCharFormat->bold);
}

// Rejecting a format change must give back the run's former format, not a
// 10-point default: the former format starts from the current one.
void TestDocxReaderContent::formatChangeKeepsTheFormerFormat()
{
    // The current properties are bold, 14 points and red, and the recorded former set is italic
    // alone. The two sets share nothing, so each check below can tell which of them a value came
    // from.
    Package package;
    package.body("<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"28\"/><w:color w:val=\"FF0000\"/>"
                 "<w:rPrChange w:author=\"C\"><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr><w:t>x</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxRun &run = only(doc).runs.first();
    QCOMPARE(run.extras->changeType, 3);
    QCOMPARE(run.extras->changeAuthor, QStringLiteral("C"));
    QVERIFY(run.extras->previousCharFormat);
    // The change records the whole former set: italic only. Bold, the size
    // and the colour were added by the change, so rejecting it drops them.
    QVERIFY(run.extras->previousCharFormat->italic);
    QVERIFY(!run.extras->previousCharFormat->bold);
    // w:sz of 28 half-points is 14 points. The test asks only that this size is gone and leaves
    // open which default takes its place.
    QVERIFY(run.extras->previousCharFormat->fontSize != 14.0);
    // An invalid QColor means that no colour is set, as opposed to black.
    QVERIFY(!run.extras->previousCharFormat->color.isValid());
    QVERIFY(run.charFormat->bold);
}

// Over-deep run properties must cost neither the run's text nor the rest of the document: the
// reader reports the limit and goes on.
void TestDocxReaderContent::runPropertiesNestingIsBounded()
{
    QByteArray properties = "<w:b/>";
    // Wraps from the inside out, leaving w:b beneath 200 levels of w:rPr, far beyond the limit of
    // 8.
    for (int i = 0; i < 200; ++i)
        properties = "<w:rPr>" + properties + "</w:rPr>";
    Package package;
    package.body("<w:p><w:r>" + properties + "<w:t>deep</w:t></w:r></w:p>" + p("after"));
    // The parser is made here and passed to read() because the message has to be fetched from it
    // afterwards.
    BxDocxParser parser;
    const std::optional<BxDocument> doc = package.read(parser);
    QVERIFY(doc);
    // The read succeeds and still leaves an error text, so lastError() being set does not mean
    // that there is no document.
    QCOMPARE(parser.lastError(), QStringLiteral("Run properties nesting exceeded depth limit 8"));
    QCOMPARE(paragraphAt(*doc, 0)->plainText(), QStringLiteral("deep"));
    // Shows that the reader found its way out of the nested elements: a parser left at the wrong
    // depth would lose or garble the next paragraph.
    QCOMPARE(paragraphAt(*doc, 1)->plainText(), QStringLiteral("after"));
}

// Files written before the program shared one namespace across formats carry
// its own attributes under the earlier URI.
void TestDocxReaderContent::earlierOwnNamespaceStillRead()
{
    // The comments part is spelled out in full so that the earlier URI can be bound to a prefix of
    // its own and the resolved attribute written under it.
    Package package;
    package.write(QStringLiteral("word/comments.xml"),
                  "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                  "xmlns:old=\"urn:brixo:pennix:docx:2026\"><w:comment w:id=\"1\" w:author=\"K\" old:resolved=\"1\">"
                  "<w:p><w:r><w:t>done</w:t></w:r></w:p></w:comment></w:comments>");
    package.body("<w:p><w:commentRangeStart w:id=\"1\"/><w:r><w:t>a</w:t></w:r><w:commentRangeEnd w:id=\"1\"/></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QCOMPARE(doc->commentManager()->comments().size(), 1);
    QVERIFY(doc->commentManager()->comments().first().resolved);
}

// A package of the strict conformance class (ISO/IEC 29500-1 Strict) names
// its namespaces under http://purl.oclc.org/ooxml/: its styles, paragraph
// properties and run properties are read as a transitional package's are,
// from a folder and from an archive alike.
void TestDocxReaderContent::strictNamesAreRead()
{
    // Both parts are built with these two declarations, so the element and attribute names are
    // those of a transitional package and only the namespaces differ.
    const QByteArray ns = "xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\" "
                          "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\"";
    // The sizes are chosen to show where a value came from: the document defaults give 24
    // half-points, 12 points, and Heading1 gives 32, 16 points.
    Package package;
    package.write(QStringLiteral("word/styles.xml"),
                  "<w:styles " + ns + "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/></w:rPr>"
                  "</w:rPrDefault></w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                  "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                  "<w:basedOn w:val=\"Normal\"/><w:rPr><w:sz w:val=\"32\"/></w:rPr></w:style></w:styles>");
    package.write(QStringLiteral("word/document.xml"),
                  "<w:document " + ns + "><w:body><w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/>"
                  "</w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Title</w:t></w:r></w:p>"
                  "<w:p><w:r><w:t>Body</w:t></w:r></w:p></w:body></w:document>");
    brixo::Docx::BxDocxParser zipped;
    // Both documents are read before the first pass, one from the written parts and one from the
    // zipped archive, and then go through identical checks.
    for (const std::optional<BxDocument> &doc : {package.read(), zipped.open(package.zip())}) {
        QVERIFY(doc);
        const BxStyle *heading = doc->findStyle(QStringLiteral("Heading1"));
        QVERIFY(heading);
        // The two names of a style are kept apart: w:styleId is the key for findStyle and for a
        // paragraph's styleName, while w:name is only what is displayed.
        QCOMPARE(heading->displayName, QStringLiteral("heading 1"));
        const BxParagraph *title = paragraphAt(*doc, 0);
        QVERIFY(title);
        QCOMPARE(title->styleName, QStringLiteral("Heading1"));
        QCOMPARE(title->paraFormat->alignment, 1); // centred
        QVERIFY(title->runs.first().charFormat->bold);
        QCOMPARE(title->runs.first().charFormat->fontSize, 16.0);
        const BxParagraph *body = paragraphAt(*doc, 1);
        QVERIFY(body);
        // This paragraph names no style and has no run properties, so its 12 points can only come
        // from the document defaults.
        QCOMPARE(body->runs.first().charFormat->fontSize, 12.0);
    }
}

void TestDocxReaderContent::measuresWithUnitsAreRead_data()
{
    // Stem and year are joined around a middle part to form each namespace. The transitional row
    // gives a path such as wordprocessingml/2006/main; the strict row has no year and gives
    // wordprocessingml/main.
    QTest::addColumn<QByteArray>("stem");
    QTest::addColumn<QByteArray>("year");
    // Strict packages must write their measures with units; a transitional
    // package may too (ECMA-376 from its second edition on).
    QTest::newRow("strict") << QByteArray("http://purl.oclc.org/ooxml/") << QByteArray();
    QTest::newRow("transitional") << QByteArray("http://schemas.openxmlformats.org/") << QByteArray("/2006");
}

// Every measure written as a number with a unit ("8pt", "2.54cm", "0.5in",
// "12mm", "1pc", "1pi") or as a percentage ("50%") reads as the number of
// points or percent the unit says: 1in = 72pt = 2.54cm = 25.4mm, 1pc = 1pi
// = 12pt. On/off attributes read "on" as on.
void TestDocxReaderContent::measuresWithUnitsAreRead()
{
    QFETCH(QByteArray, stem);
    QFETCH(QByteArray, year);
    // Takes the name on either side of the year, so that one call serves both families of
    // namespaces.
    const auto ns = [&](const char *first, const char *rest) { return stem + first + year + rest; };
    const QByteArray names = "xmlns:w=\"" + ns("wordprocessingml", "/main") + "\" xmlns:r=\""
                             + ns("officeDocument", "/relationships") + "\" xmlns:wp=\""
                             + ns("drawingml", "/wordprocessingDrawing") + "\" xmlns:a=\"" + ns("drawingml", "/main")
                             + "\" xmlns:pic=\"" + ns("drawingml", "/picture") + "\"";
    // Builds a relationship whose Type follows the row's family. rel() has no parameter for that,
    // so the strict row could not be written with it.
    const auto relation = [&](const char *id, const char *type, const char *target) {
        return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + ns("officeDocument", "/relationships/") + type
               + "\" Target=\"" + target + "\"/>";
    };
    Package package;
    package.write(QStringLiteral("word/_rels/document.xml.rels"),
                  rels({relation("rS", "styles", "styles.xml"), relation("rT", "settings", "settings.xml"),
                        relation("rP", "image", "media/a.png")}));
    package.write(QStringLiteral("word/media/a.png"), pngBytes(Qt::red));
    package.write(QStringLiteral("word/settings.xml"),
                  "<w:settings " + names + "><w:defaultTabStop w:val=\"0.5in\"/></w:settings>");
    package.write(QStringLiteral("word/styles.xml"),
                  "<w:styles " + names + "><w:style w:type=\"paragraph\" w:default=\"on\" w:styleId=\"Base\">"
                  "<w:name w:val=\"Base\"/><w:rPr><w:sz w:val=\"11pt\"/></w:rPr></w:style></w:styles>");
    // Mixes the units on purpose, and uses w:start and w:end for the indents instead of left and
    // right. By hand: 0.25in is 18 points, 1pi is 12, 2.54cm is 72, 12mm is about 34.02 and 1.5in
    // is 108.
    const QByteArray paragraph =
        "<w:p><w:pPr><w:spacing w:before=\"6pt\" w:after=\"0.25in\" w:line=\"1pi\" w:lineRule=\"exact\"/>"
        "<w:ind w:start=\"2.54cm\" w:end=\"12mm\" w:firstLine=\"1pc\"/>"
        "<w:tabs><w:tab w:val=\"left\" w:pos=\"1.5in\"/></w:tabs>"
        "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"1pt\" w:space=\"4pt\" w:color=\"000000\"/></w:pBdr></w:pPr>"
        "<w:r><w:rPr><w:sz w:val=\"8pt\"/><w:spacing w:val=\"1pt\"/><w:position w:val=\"-1.5pt\"/>"
        "<w:w w:val=\"150%\"/></w:rPr><w:t>Measured</w:t></w:r></w:p>";
    // The width is a percentage while margins, columns and the row height are lengths, so one
    // table covers both kinds: 0.1in is 7.2 points, 0.5in is 36, and the columns of 2in and 1in
    // are 144 and 72.
    const QByteArray table =
        "<w:tbl><w:tblPr><w:tblW w:w=\"50%\" w:type=\"pct\"/>"
        "<w:tblBorders><w:top w:val=\"single\" w:sz=\"0.75pt\" w:color=\"000000\"/></w:tblBorders>"
        "<w:tblCellMar><w:left w:w=\"0.1in\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
        "<w:tblGrid><w:gridCol w:w=\"2in\"/><w:gridCol w:w=\"1in\"/></w:tblGrid>"
        "<w:tr><w:trPr><w:trHeight w:val=\"0.5in\"/></w:trPr>"
        "<w:tc><w:tcPr><w:tcW w:w=\"2in\" w:type=\"dxa\"/><w:tcMar><w:top w:w=\"3pt\" w:type=\"dxa\"/></w:tcMar></w:tcPr>"
        + p("a") + "</w:tc><w:tc><w:tcPr><w:tcW w:w=\"1in\" w:type=\"dxa\"/></w:tcPr>" + p("b") + "</w:tc></w:tr></w:tbl>";
    // A plain number in wp:extent would count EMU, 914400 to the inch, and one in a:srcRect
    // thousandths of a percent. Written with units, 2in must give 144 points and 10% the fraction
    // 0.1.
    const QByteArray picture =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"2in\" cy=\"1in\"/><wp:docPr id=\"1\" name=\"p\"/>"
        "<a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"rP\"/><a:srcRect l=\"10%\"/>"
        "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    // 8.5in by 11in is 612 by 792 points. The four margins use four different units, and header
    // and footer reach the same 36 points by way of 0.5in and 3pc.
    const QByteArray section =
        "<w:sectPr><w:pgSz w:w=\"8.5in\" w:h=\"11in\"/>"
        "<w:pgMar w:top=\"1in\" w:bottom=\"2.54cm\" w:left=\"30mm\" w:right=\"72pt\" w:header=\"0.5in\" w:footer=\"3pc\"/>"
        "<w:cols w:num=\"2\" w:space=\"1cm\"/></w:sectPr>";
    package.write(QStringLiteral("word/document.xml"),
                  "<w:document " + names + "><w:body>" + paragraph + table + picture + p("plain") + section
                      + "</w:body></w:document>");

    brixo::Docx::BxDocxParser zipped;
    for (const std::optional<BxDocument> &doc : {package.read(), zipped.open(package.zip())}) {
        QVERIFY(doc);
        // The style is marked as default with the word "on", so finding it here shows that this
        // spelling is accepted as true.
        QCOMPARE(doc->defaultStyle().name, QStringLiteral("Base"));

        const BxParagraph *measured = paragraphAt(*doc, 0);
        QVERIFY(measured);
        const BxParaFormat &pf = *measured->paraFormat;
        QCOMPARE(pf.spaceBefore, 6.0);
        QCOMPARE(pf.spaceAfter, 18.0);
        QCOMPARE(pf.lineSpacingMode, 3); // exact
        QCOMPARE(pf.lineSpacingValue, 12.0);
        QCOMPARE(pf.leftIndent, 72.0);
        // Compared with the unrounded quotient, about 34.0157, so rounding to whole points or
        // twentieths on the way would fail.
        QCOMPARE(pf.rightIndent, 12.0 / 25.4 * 72.0);
        QCOMPARE(pf.firstLineIndent, 12.0);
        QCOMPARE(pf.tabStops.size(), 1);
        QCOMPARE(pf.tabStops.first().position, 108.0);
        QCOMPARE(pf.borderBottom.width, 1.0);
        QCOMPARE(pf.borderGapBottom, 4.0);
        const BxCharFormat &cf = *measured->runs.first().charFormat;
        QCOMPARE(cf.fontSize, 8.0);
        // Letter spacing is kept relative to the font size: 1 point on 8 points is 12.5 percent.
        // The value is therefore right only if the run's own w:sz is taken into account.
        QCOMPARE(cf.letterSpacing, 12.5); // 1 pt of 8 pt
        // A negative position lowers the text, and the sign has to survive reading the unit.
        QCOMPARE(cf.baselineOffset, -1.5);
        QCOMPARE(cf.charWidth, 150.0);

        // Block numbers in this body: 0 is the measured paragraph, 1 the table, 2 the picture and
        // 3 the plain paragraph.
        const BxBlock *tableBlock = doc->section(0)->blockAt(1);
        QVERIFY(tableBlock && tableBlock->type() == BxBlockType::Table);
        const auto &t = static_cast<const BxTable &>(*tableBlock);
        // This flag gives the number below it its meaning: 50 is a share of the available width,
        // not 50 points.
        QVERIFY(t.properties.preferredWidthPercent);
        QCOMPARE(t.properties.preferredWidth, 50.0);
        QCOMPARE(t.properties.borderTop.width, 0.75);
        QCOMPARE(t.properties.defaultCellMarginLeft, 7.2);
        QCOMPARE(t.columnWidths, QList<double>({144.0, 72.0}));
        // value() gives a default for a missing entry, so a row height that was not read shows up
        // as a failed comparison.
        QCOMPARE(t.rowHeights.value(0), 36.0);
        // From the first cell's own w:tcMar; the table-wide default margins set only the left
        // side.
        QCOMPARE(t.cells.at(0).at(0).paddingTop, 3.0);

        const BxBlock *pictureBlock = doc->section(0)->blockAt(2);
        QVERIFY(pictureBlock && pictureBlock->type() == BxBlockType::Image);
        const auto &image = static_cast<const BxImage &>(*pictureBlock);
        QCOMPARE(image.width, 144.0);
        QCOMPARE(image.height, 72.0);
        // The crop is stored as a fraction of the picture, so 10% is 0.1 and not 10.
        QCOMPARE(image.cropLeft, 0.1);

        // The paragraph without properties takes the default style's size.
        QCOMPARE(paragraphAt(*doc, 3)->runs.first().charFormat->fontSize, 11.0);

        const BxPageSetup &page = doc->section(0)->pageSetup;
        // No paper name stands in the XML; the format is recognised from the width and height,
        // which also needs both to be converted correctly.
        QCOMPARE(page.paperSize, int(PaperLetter));
        QCOMPARE(page.margins.top, 72.0);
        QCOMPARE(page.margins.bottom, 72.0);
        QCOMPARE(page.margins.left, 30.0 / 25.4 * 72.0);
        QCOMPARE(page.margins.right, 72.0);
        QCOMPARE(page.margins.header, 36.0);
        QCOMPARE(page.margins.footer, 36.0);
        QCOMPARE(page.columns, 2);
        QCOMPARE(page.columnSpacing, 72.0 / 2.54);
        // Comes from the settings part, not from the section properties, and ends up in the page
        // setup: 0.5in is 36 points.
        QCOMPARE(page.defaultTabStop, 36.0);
    }
}

void TestDocxReaderContent::commentsKeepParagraphsAndDates()
{
    // Comment 7 has two paragraphs and spans several blocks, comment 2 is marked outside any
    // paragraph, and comment 3 has no marks in the body at all yet must still be read.
    Package package;
    package.write(QStringLiteral("word/comments.xml"),
                  part("comments", "<w:comment w:id=\"7\" w:author=\"K\" w:date=\"2024-03-02T09:30:00Z\" bx:resolved=\"1\">"
                                   "<w:p><w:r><w:t>First</w:t></w:r></w:p><w:p><w:r><w:t>Second</w:t></w:r></w:p></w:comment>"
                                   "<w:comment w:id=\"2\" w:author=\"L\"><w:p><w:r><w:t>reply</w:t></w:r></w:p></w:comment>"
                                   // Word's line break inside one paragraph of a comment.
                                   "<w:comment w:id=\"3\" w:author=\"M\"><w:p><w:r><w:t>paragraphs.</w:t></w:r>"
                                   "<w:r><w:br/></w:r><w:r><w:t>See?</w:t></w:r></w:p></w:comment>"));
    package.body(p("zero") + "<w:p><w:commentRangeStart w:id=\"7\"/><w:r><w:t>a</w:t></w:r></w:p>" + p("b")
                 + "<w:p><w:r><w:t>c</w:t></w:r><w:commentRangeEnd w:id=\"7\"/></w:p>"
                 + "<w:commentRangeStart w:id=\"2\"/>" + p("d") + "<w:commentRangeEnd w:id=\"2\"/>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // The list comes out as 2, 3, 7. That is neither the order of the comments part, 7, 2, 3, nor
    // the order in the body, where 7 is marked before 2.
    const QList<BxComment> &comments = doc->commentManager()->comments();
    QCOMPARE(comments.size(), 3);
    QCOMPARE(comments[0].id, QStringLiteral("2"));
    QCOMPARE(comments[1].id, QStringLiteral("3"));
    // Inside a comment a w:br becomes a plain newline, whereas the text of a body paragraph uses
    // U+2028 for it.
    QCOMPARE(comments[1].text, QStringLiteral("paragraphs.\nSee?"));
    QCOMPARE(comments[0].start.block, 4); // marks between blocks count too
    QCOMPARE(comments[0].end.block, 4);
    const BxComment &first = comments[2];
    // Paragraphs of a comment are joined with one newline and none at the end, so a break and a
    // paragraph end look alike in the stored text.
    QCOMPARE(first.text, QStringLiteral("First\nSecond"));
    QCOMPARE(first.author, QStringLiteral("K"));
    QVERIFY(first.resolved);
    QCOMPARE(first.created, QDateTime(QDate(2024, 3, 2), QTime(9, 30), Qt::UTC));
    // The body's blocks are zero, a, b, c, d, numbered from 0. The range opens in a, block 1, and
    // closes in c, block 3, so start and end must be recorded separately.
    QCOMPARE(first.start.block, 1);
    QCOMPARE(first.end.block, 3);
}

// Follows footnotes and endnotes from their references to the paragraphs that are appended behind
// the body, including one note that is referred to twice and one that is not referred to.
void TestDocxReaderContent::notes()
{
    Package package;
    package.write(QStringLiteral("word/footnotes.xml"),
                  part("footnotes", "<w:footnote w:id=\"0\"><w:p><w:r><w:t>sep</w:t></w:r></w:p></w:footnote>"
                                    "<w:footnote w:id=\"5\"><w:p><w:r><w:t>A</w:t></w:r></w:p><w:p><w:r><w:t>B</w:t></w:r></w:p></w:footnote>"
                                    "<w:footnote w:id=\"6\"><w:p><w:r><w:t>never</w:t></w:r></w:p></w:footnote>"));
    package.write(QStringLiteral("word/endnotes.xml"),
                  part("endnotes", "<w:endnote w:id=\"1\"><w:p><w:r><w:t>end</w:t></w:r></w:p></w:endnote>"));
    package.body("<w:p><w:r><w:t>x</w:t></w:r><w:r><w:footnoteReference w:id=\"5\"/></w:r>"
                 "<w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:footnoteReference w:id=\"5\"/></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxParagraph &body = *paragraphAt(*doc, 0);
    // x, then footnote 1, then endnote i, then footnote 1 again. Footnotes count in decimal and
    // endnotes in roman numerals, and the second reference to id 5 repeats its number instead of
    // taking a new one.
    QCOMPARE(body.plainText(), QStringLiteral("x1i1"));
    // The link uses the id from the file, 5, and not the displayed number 1, so the two must not
    // be mixed up.
    QCOMPARE(body.runs[1].extras->linkUrl, QStringLiteral("#fn-5"));
    QCOMPARE(body.runs[1].charFormat->verticalAlign, int(VerticalSuperscript));
    const BxSection &section = *doc->section(0);
    // The body, two footnotes, a dividing line and one endnote make five. Footnote 0, with the
    // text "sep", therefore contributes no block.
    QCOMPARE(section.blockCount(), 5);
    // A note takes up one paragraph however many it had: the number comes first, and A and B are
    // joined by a line separator.
    QCOMPARE(paragraphAt(*doc, 1)->plainText(), QStringLiteral("1A\u2028B"));
    QCOMPARE(paragraphAt(*doc, 1)->styleName, QStringLiteral("Footnote"));
    // No reference gives this footnote a number, so its id, 6, stands in front of the text.
    QCOMPARE(paragraphAt(*doc, 2)->plainText(), QStringLiteral("6never"));
    // Twenty double-line characters divide the footnotes from the endnotes.
    QCOMPARE(paragraphAt(*doc, 3)->plainText(), QString(20, QChar(0x2550)));
    QCOMPARE(paragraphAt(*doc, 4)->plainText(), QStringLiteral("iend"));
}

// A comment Word marked on a note's words is anchored at the note's
// paragraph (after the body's), not at the body's first paragraph; one
// marked in the body keeps its body paragraph.
void TestDocxReaderContent::commentInANoteIsAnchoredAtTheNote()
{
    // Comment 3 is marked only in the footnote and comment 4 only in the body. The reference to
    // the note stands in the second paragraph, so anchoring there would give block 1 and be told
    // apart from the note's own block.
    Package package;
    package.write(QStringLiteral("word/comments.xml"),
                  part("comments", "<w:comment w:id=\"3\" w:author=\"A\"><w:p><w:r><w:t>In the note</w:t></w:r></w:p>"
                                   "</w:comment><w:comment w:id=\"4\" w:author=\"A\"><w:p><w:r><w:t>In the body"
                                   "</w:t></w:r></w:p></w:comment>"));
    package.write(QStringLiteral("word/footnotes.xml"),
                  part("footnotes", "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>"
                                    "<w:commentRangeStart w:id=\"3\"/><w:r><w:t>Noted.</w:t></w:r>"
                                    "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/></w:r>"
                                    "</w:p></w:footnote>"));
    package.body(p("First.") + "<w:p><w:r><w:t>Second</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
                 + "<w:p><w:commentRangeStart w:id=\"4\"/><w:r><w:t>Third.</w:t></w:r><w:commentRangeEnd w:id=\"4\"/>"
                   "</w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // The three body paragraphs are blocks 0 to 2, so the note is block 3. Checking its style
    // first makes sure that the block numbers below mean what they should.
    QCOMPARE(paragraphAt(*doc, 3)->styleName, QStringLiteral("Footnote"));
    const QList<BxComment> &comments = doc->commentManager()->comments();
    QCOMPARE(comments.size(), 2);
    QCOMPARE(comments[0].id, QStringLiteral("3"));
    QCOMPARE(comments[0].start.block, 3);
    QCOMPARE(comments[0].end.block, 3);
    QCOMPARE(comments[1].start.block, 2);
    QCOMPARE(comments[1].end.block, 2);
}

void TestDocxReaderContent::fieldLeftOpenInAPartEndsThere_data()
{
    // Selects where the unfinished field stands, as notes and headers are parts of their own,
    // separate from the body.
    QTest::addColumn<bool>("inHeader");
    QTest::newRow("footnote") << false;
    QTest::newRow("header") << true;
}

void TestDocxReaderContent::fieldLeftOpenInAPartEndsThere()
{
    // A field whose end never comes, in a note or a header: the body after
    // it must keep its text.
    QFETCH(bool, inHeader);
    // The field has a begin mark and an instruction but neither separate nor end. If that state
    // outlived its part, the text read next would be taken for more of the instruction and vanish.
    const QByteArray open = "<w:p><w:r><w:t>n</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                            "<w:r><w:instrText>SEQ Figure</w:instrText></w:r></w:p>";
    Package package;
    QByteArray sectPr;
    if (inHeader) {
        package.write(QStringLiteral("word/header1.xml"), part("hdr", open));
        package.write(QStringLiteral("word/_rels/document.xml.rels"),
                      rels({rel("rH", "header", "header1.xml")}));
        // Placed in the properties of the paragraph "first", this closes a section there and ties
        // the header to it. In the footnote case the string stays empty and the document has one
        // section.
        sectPr = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>";
    } else {
        package.write(QStringLiteral("word/footnotes.xml"), part("footnotes", "<w:footnote w:id=\"1\">" + open + "</w:footnote>"));
    }
    package.body(p("before") + "<w:p><w:pPr>" + sectPr + "</w:pPr><w:r><w:t>first</w:t></w:r></w:p>" + p("after"));
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QStringList body;
    // Goes through all sections, because in the header case "after" lies behind the section break.
    // Blocks for which no paragraph is returned are skipped.
    for (int s = 0; s < doc->sectionCount(); ++s) {
        for (int b = 0; b < doc->section(s)->blockCount(); ++b) {
            if (const BxParagraph *paragraph = paragraphAt(*doc, b, s))
                body.append(paragraph->plainText());
        }
    }
    // Looks for the text and not for an exact list, since the footnote case may add the note's own
    // paragraph. The joined texts are printed on failure to show what was read.
    QVERIFY2(body.contains(QStringLiteral("first")), qPrintable(body.join(u'|')));
    QVERIFY2(body.contains(QStringLiteral("after")), qPrintable(body.join(u'|')));
}

void TestDocxReaderContent::styleResolutionOrder()
{
    // Stacks the layers from weakest to strongest: document defaults, the default style N, then H
    // based on N, then the properties in the body. Most values are set in only one or two layers,
    // so each check points to the layer it came from.
    Package package;
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/><w:color w:val=\"00FF00\"/></w:rPr></w:rPrDefault>"
                                 "<w:pPrDefault><w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>"
                                 "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\"><w:rPr><w:i/></w:rPr></w:style>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:basedOn w:val=\"N\"/>"
                                 "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"L1\"><w:basedOn w:val=\"L2\"/></w:style>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"L2\"><w:basedOn w:val=\"L1\"/><w:rPr><w:caps/></w:rPr></w:style>"));
    package.body("<w:p><w:pPr><w:pStyle w:val=\"H\"/><w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:i w:val=\"0\"/></w:rPr><w:t>h</w:t></w:r></w:p>"
                 + p("plain") + "<w:p><w:pPr><w:pStyle w:val=\"L1\"/></w:pPr><w:r><w:t>c</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxParagraph &heading = *paragraphAt(*doc, 0);
    QCOMPARE(heading.paraFormat->alignment, 2);          // own property over the style
    QCOMPARE(heading.paraFormat->spaceAfter, 10.0);      // document defaults under the chain
    // The 32 half-points of H override the 22 of the document defaults.
    QCOMPARE(heading.runs[0].charFormat->fontSize, 16.0);
    QVERIFY(heading.runs[0].charFormat->bold);
    QVERIFY(!heading.runs[0].charFormat->italic);        // the run's own w:i off wins
    // Neither style sets a colour, so the default must come through the whole chain.
    QCOMPARE(heading.runs[0].charFormat->color, QColor(0, 255, 0));
    const BxParagraph &plain = *paragraphAt(*doc, 1);
    QVERIFY(plain.runs[0].charFormat->italic);           // the default paragraph style
    // 22 half-points from the document defaults; N adds italic and leaves the size alone.
    QCOMPARE(plain.runs[0].charFormat->fontSize, 11.0);
    QVERIFY(doc->findStyle(QStringLiteral("H")));
    // The style keeps its own centred alignment; the right alignment of the paragraph that uses it
    // must not be written back into the style.
    QCOMPARE(doc->findStyle(QStringLiteral("H"))->paraFormat.alignment, 1);
    QVERIFY(paragraphAt(*doc, 2)); // a basedOn cycle ends the chain
    QVERIFY(!doc->wordDefaultFacesUnstated());
}

void TestDocxReaderContent::numbering_data()
{
    QTest::addColumn<QByteArray>("numPr");
    // Codes used in the rows: 0 for no numbering, 1 for decimal, 6 for ganada and 7 for chosung.
    QTest::addColumn<int>("numberingType");
    // 0 for no bullet. A bulleted paragraph has numberingType 0, so both columns are needed to
    // tell a bullet from a plain paragraph.
    QTest::addColumn<int>("bulletType");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("level");
    // Whether w:pStyle is written behind w:numPr instead of being left out.
    QTest::addColumn<bool>("styleAfter");
    // The 3 comes from the w:start of level 0.
    QTest::newRow("decimal") << QByteArray("<w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>") << 1 << 0 << 3 << 0 << false;
    // This level has no w:start, so counting begins at 1 and does not take over the 3 of the level
    // above.
    QTest::newRow("second level") << QByteArray("<w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/>") << 6 << 0 << 1 << 1 << false;
    QTest::newRow("chosung level") << QByteArray("<w:ilvl w:val=\"2\"/><w:numId w:val=\"1\"/>") << 7 << 0 << 1 << 2 << false;
    // List 2 uses the same definition as list 1 but overrides the start. The expected 0 shows that
    // an override of zero counts as a value and does not fall back to 3.
    QTest::newRow("restart override") << QByteArray("<w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/>") << 1 << 0 << 0 << 0 << false;
    QTest::newRow("bullet") << QByteArray("<w:ilvl w:val=\"0\"/><w:numId w:val=\"3\"/>") << 0 << 1 << 1 << 0 << false;
    // No list 99 is defined, and the paragraph still becomes a decimal item starting at 1 on level
    // 0, so it does not lose its place in a list.
    QTest::newRow("undefined list") << QByteArray("<w:numId w:val=\"99\"/>") << 1 << 0 << 1 << 0 << false;
    // numId 0 is the explicit way to say that a paragraph is in no list; it must not be treated
    // like the undefined number above.
    QTest::newRow("no list") << QByteArray("<w:numId w:val=\"0\"/>") << 0 << 0 << 1 << 0 << false;
    // pandoc writes the list before the style: the style must not wipe it.
    QTest::newRow("decimal before style")
        << QByteArray("<w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>") << 1 << 0 << 3 << 0 << true;
    QTest::newRow("bullet before style")
        << QByteArray("<w:ilvl w:val=\"0\"/><w:numId w:val=\"3\"/>") << 0 << 1 << 1 << 0 << true;
}

void TestDocxReaderContent::numbering()
{
    QFETCH(QByteArray, numPr);
    QFETCH(int, numberingType);
    QFETCH(int, bulletType);
    QFETCH(int, start);
    QFETCH(int, level);
    QFETCH(bool, styleAfter);
    // Lists 1 and 2 share one abstract definition and list 3 has its own, so a paragraph's numId
    // has to be followed through w:num to the levels.
    Package package;
    package.write(QStringLiteral("word/numbering.xml"),
                  part("numbering", "<w:abstractNum w:abstractNumId=\"10\">"
                                    "<w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"decimal\"/></w:lvl>"
                                    "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"ganada\"/></w:lvl>"
                                    "<w:lvl w:ilvl=\"2\"><w:numFmt w:val=\"chosung\"/></w:lvl></w:abstractNum>"
                                    "<w:abstractNum w:abstractNumId=\"11\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
                                    "<w:lvlText w:val=\"\u2022\"/></w:lvl></w:abstractNum>"
                                    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"10\"/></w:num>"
                                    "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"10\"/><w:lvlOverride w:ilvl=\"0\">"
                                    "<w:startOverride w:val=\"0\"/></w:lvlOverride></w:num>"
                                    "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"11\"/></w:num>"));
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\"/>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"Compact\"><w:pPr><w:jc w:val=\"center\"/>"
                                 "</w:pPr></w:style>"));
    const QByteArray style = styleAfter ? "<w:pStyle w:val=\"Compact\"/>" : "";
    package.body("<w:p><w:pPr><w:numPr>" + numPr + "</w:numPr>" + style + "</w:pPr><w:r><w:t>item</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxParaFormat &format = only(doc).paraFormat;
    // Only the Compact style centres, so 1 proves that the style was applied. Without this check a
    // reader that ignored the late style would pass the numbering checks.
    QCOMPARE(format.alignment, styleAfter ? 1 : 0);
    QCOMPARE(format.numberingType, numberingType);
    QCOMPARE(format.bulletType, bulletType);
    QCOMPARE(format.numberingStart, start);
    QCOMPARE(format.numberingLevel, level);
}

// Fonts and colours given by theme slot are replaced by what the theme part holds for that slot.
void TestDocxReaderContent::themeColoursAndFonts()
{
    Package package;
    package.write(QStringLiteral("word/theme/theme1.xml"),
                  "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
                  "<a:clrScheme><a:accent2><a:srgbClr val=\"123456\"/></a:accent2></a:clrScheme>"
                  "<a:fontScheme><a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/>"
                  "<a:font script=\"Hang\" typeface=\"맑은 고딕\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>");
    package.body("<w:p><w:r><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:eastAsiaTheme=\"minorEastAsia\"/>"
                 "<w:color w:val=\"auto\" w:themeColor=\"accent2\"/></w:rPr><w:t>t</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxCharFormat &format = only(doc).runs.first().charFormat;
    // The value beside the theme slot is "auto", so the colour can only come from the accent2
    // entry.
    QCOMPARE(format.color, QColor(0x12, 0x34, 0x56));
    // The main family follows the East Asian slot, which is filled from the entry for the script
    // Hang. The Latin face is kept separately, so one run can carry two font names.
    QCOMPARE(format.fontFamily, QStringLiteral("맑은 고딕"));
    QCOMPARE(format.latinFontFamily, QStringLiteral("Calibri"));
}

// A theme colour takes its tint or shade (ECMA-376 Part 1, 17.3.2.6): the
// colour's lightness L (HSL) becomes L x tint + (1 - tint), or L x shade,
// tint and shade being the byte over 255. Accent 1 is 4472C4 (L 0.5176).
// Shade BF: L 0.3877, 2F5496; tint 99: L 0.7106, 8FAADC; tint 33: L 0.9035,
// DAE3F3 (worked out by hand; the values Word writes beside those shades).
void TestDocxReaderContent::themeTintsAndShades_data()
{
    QTest::addColumn<QByteArray>("properties");
    // Names the place where the colour is applied and looked up again: the text, the run's shading
    // or the paragraph's shading.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QColor>("expected");
    // BF is 191, and 191 / 255 is 0.749, so the lightness becomes 0.5176 x 0.749 = 0.3877 and the
    // colour gets darker.
    QTest::newRow("text shade") << QByteArray("<w:color w:val=\"auto\" w:themeColor=\"accent1\" w:themeShade=\"BF\"/>")
                                << "text" << QColor(0x2F, 0x54, 0x96);
    // 99 is 153, and 153 / 255 is 0.6, so the lightness becomes 0.5176 x 0.6 + 0.4 = 0.7106 and
    // the colour gets lighter.
    QTest::newRow("text tint") << QByteArray("<w:color w:val=\"auto\" w:themeColor=\"accent1\" w:themeTint=\"99\"/>")
                               << "text" << QColor(0x8F, 0xAA, 0xDC);
    // The theme supersedes the value written beside it.
    QTest::newRow("theme over value") << QByteArray("<w:color w:val=\"FF0000\" w:themeColor=\"accent1\"/>")
                                      << "text" << QColor(0x44, 0x72, 0xC4);
    // The theme part has no entry called text1; the name has to be mapped to dk1, which is 112233
    // in this theme.
    QTest::newRow("text1 is dark 1") << QByteArray("<w:color w:val=\"FF0000\" w:themeColor=\"text1\"/>")
                                     << "text" << QColor(0x11, 0x22, 0x33);
    // Shading has attributes of its own for fill and tint. 33 is 51, and 51 / 255 is 0.2, which
    // gives 0.5176 x 0.2 + 0.8 = 0.9035.
    QTest::newRow("run shading tint") << QByteArray("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\" "
                                                    "w:themeFill=\"accent1\" w:themeFillTint=\"33\"/>")
                                      << "shading" << QColor(0xDA, 0xE3, 0xF3);
    QTest::newRow("paragraph shading shade") << QByteArray("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\" "
                                                           "w:themeFill=\"accent1\" w:themeFillShade=\"BF\"/>")
                                             << "paragraph" << QColor(0x2F, 0x54, 0x96);
}

void TestDocxReaderContent::themeTintsAndShades()
{
    QFETCH(QByteArray, properties);
    QFETCH(QString, what);
    QFETCH(QColor, expected);
    Package package;
    package.write(QStringLiteral("word/theme/theme1.xml"),
                  "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
                  "<a:clrScheme><a:dk1><a:srgbClr val=\"112233\"/></a:dk1><a:accent1><a:srgbClr val=\"4472C4\"/>"
                  "</a:accent1></a:clrScheme></a:themeElements></a:theme>");
    // Paragraph shading belongs in w:pPr, while text colour and run shading both belong in w:rPr.
    if (what == QLatin1String("paragraph"))
        package.body("<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>t</w:t></w:r></w:p>");
    else
        package.body("<w:p><w:r><w:rPr>" + properties + "</w:rPr><w:t>t</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    const BxParagraph &paragraph = only(doc);
    // The paragraph keeps its shading as a string, which is parsed here, while runs hold a QColor,
    // so all three places end in one comparable type.
    const QColor got = what == QLatin1String("paragraph") ? QColor::fromString(paragraph.paraFormat->shadingColor)
                       : what == QLatin1String("shading") ? paragraph.runs.first().charFormat->bgColor
                                                          : paragraph.runs.first().charFormat->color;
    // Comes before the channels are compared, because those of an invalid colour say nothing, and
    // reports a missing colour as such.
    QVERIFY2(got.isValid(), "no colour");
    // Within one step of each channel: the hand values are rounded.
    QVERIFY2(qAbs(got.red() - expected.red()) <= 1 && qAbs(got.green() - expected.green()) <= 1
                 && qAbs(got.blue() - expected.blue()) <= 1,
             qPrintable(got.name() + QLatin1String(" for ") + expected.name()));
}

// A paragraph's own properties win over its style's wherever w:pStyle stands
// among them, in a part where every other paragraph states its style first,
// none at all, or late.
void TestDocxReaderContent::ownPropertiesOverStyle_data()
{
    // Content placed in front of the tested paragraph, to see whether anything an earlier
    // paragraph leaves behind changes the result.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("numberingType");
    // Compact centres, which is alignment 1, and the own property aligns right, which is 2. The
    // expected number thus tells which of the two won.
    const QByteArray style = "<w:pStyle w:val=\"Compact\"/>";
    const QByteArray right = "<w:jc w:val=\"right\"/>";
    const QByteArray list = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>";
    // A list item without a style, used as the earlier paragraph. Its numbering must not show up
    // in the paragraph after it.
    const QByteArray listed = "<w:p><w:pPr>" + list + "</w:pPr><w:r><w:t>a</w:t></w:r></w:p>";
    QTest::newRow("style only") << QByteArray() << style << 1 << 0;
    QTest::newRow("style first") << QByteArray() << style + right << 2 << 0;
    QTest::newRow("style last") << QByteArray() << right + style << 2 << 0;
    // The two do not compete here: the alignment comes from the style, and the numbering set
    // before it has to remain.
    QTest::newRow("list, then style") << QByteArray() << list + style << 1 << 1;
    QTest::newRow("no style") << QByteArray() << right + list << 2 << 1;
    QTest::newRow("style last after a list") << listed << right + style << 2 << 0;
    QTest::newRow("list, then style, after a list") << listed << list + style << 1 << 1;
    // White space between the property elements must not make the style count as late or be lost.
    QTest::newRow("spaced") << listed << "\n  " + style + "\n  " + right + "\n" << 2 << 0;
    // Here the element's name occurs as plain text in an earlier paragraph. It must not upset the
    // handling of the real w:pStyle that follows.
    QTest::newRow("style named in the text") << QByteArray("<w:p><w:r><w:t>w:pStyle</w:t></w:r></w:p>")
                                             << right + style << 2 << 0;
}

void TestDocxReaderContent::ownPropertiesOverStyle()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, properties);
    QFETCH(int, alignment);
    QFETCH(int, numberingType);
    Package package;
    package.write(QStringLiteral("word/numbering.xml"),
                  part("numbering", "<w:abstractNum w:abstractNumId=\"10\"><w:lvl w:ilvl=\"0\">"
                                    "<w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum>"
                                    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"10\"/></w:num>"));
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\"/>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"Compact\"><w:pPr><w:jc w:val=\"center\"/>"
                                 "</w:pPr></w:style>"));
    package.body(before + "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>item</w:t></w:r></w:p>");
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    // The tested paragraph is the last block, since "before" may have put another one in front of
    // it.
    const BxParagraph *paragraph = paragraphAt(*doc, doc->section(0)->blockCount() - 1);
    QVERIFY(paragraph);
    QCOMPARE(paragraph->plainText(), QStringLiteral("item"));
    QCOMPARE(paragraph->paraFormat->alignment, alignment);
    QCOMPARE(paragraph->paraFormat->numberingType, numberingType);
    // The name is recorded only when the paragraph states a style; falling back on the default
    // style N leaves it empty.
    QCOMPARE(paragraph->styleName.isEmpty(), !properties.contains("pStyle"));
}

// The rows describe a cautious scan: it answers true when each pStyle tag directly follows a plain
// pPr start tag, white space aside, and false as soon as the bytes leave this open. Some rows
// therefore expect false although an XML parser would find the style in first place.
void TestDocxReaderContent::styleLeadsPropertiesScan_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("leads");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:body>";
    // Without any pStyle there is nothing that could come late, so the answer is true.
    QTest::newRow("no style") << head + "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr></w:p>" << true;
    QTest::newRow("first") << head + "<w:pPr><w:pStyle w:val=\"A\"/><w:jc/></w:pPr>" << true;
    QTest::newRow("first, spaced") << head + "<w:pPr>\r\n\t<w:pStyle w:val=\"A\"></w:pStyle></w:pPr>" << true;
    // The names are matched with or without a namespace prefix.
    QTest::newRow("no prefix") << QByteArray("<body><pPr><pStyle val=\"A\"/></pPr></body>") << true;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + head + "<w:pPr><w:pStyle/></w:pPr>" << true;
    // pStyleX only begins like the name. It stands behind another property, so taking it for a
    // style would wrongly give false.
    QTest::newRow("longer name") << head + "<w:pPr><w:jc/><w:pStyleX/></w:pPr>" << true;
    QTest::newRow("late") << head + "<w:pPr><w:jc/><w:pStyle w:val=\"A\"/></w:pPr>" << false;
    // One late style is enough for false, even after a paragraph that had it first.
    QTest::newRow("late after first") << head + "<w:pPr><w:pStyle/></w:pPr><w:pPr><w:jc/><w:pStyle/></w:pPr>" << false;
    // The second tag follows a pStyle and not the pPr start tag, so it counts as late.
    QTest::newRow("second of two") << head + "<w:pPr><w:pStyle/><w:pStyle/></w:pPr>" << false;
    // The scan does not tell text from tags here; a name it cannot place behind a pPr tag gives
    // false.
    QTest::newRow("in a text") << head + "<w:t>pStyle</w:t>" << false;
    // The style is in fact the first element, but a comment stands between it and the start tag,
    // and only white space is passed over.
    QTest::newRow("after a comment") << head + "<w:pPr><!-- x --><w:pStyle/></w:pPr>" << false;
    // A pPr with attributes is not the plain start tag that the scan looks for.
    QTest::newRow("parent with attributes") << head + "<w:pPr w:x=\"1\"><w:pStyle/></w:pPr>" << false;
    // The layout would pass, so it is the declared encoding that leads to false.
    QTest::newRow("other encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w:pPr><w:pStyle/></w:pPr>") << false;
    // The length is given because the bytes contain zeros: the two-byte mark, then < and w with a
    // zero each, six in all. Without it the array would end at the first zero.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0w\0", 6) << false;
    // The name stands at the very beginning, so there is nothing before it to judge by, and
    // looking back must not leave the buffer.
    QTest::newRow("cut short") << QByteArray("pStyle") << false;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestDocxReaderContent::styleLeadsPropertiesScan()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, leads);
    QCOMPARE(brixo::Docx::paragraphStylesLeadIn(xml), leads);
}

// The scan reads a large part a block at a time: a w:pStyle and the tags
// before it judge alike wherever a block ends among them.
void TestDocxReaderContent::styleLeadsPropertiesScanAcrossBlocks_data()
{
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<bool>("leads");
    // Two fragments that lead and two that do not, so that a wrong answer at a block's end is
    // noticed in either direction.
    const QList<QPair<QByteArray, bool>> fragments = {
        {"<w:pPr>\r\n  <w:pStyle w:val=\"A\"/><w:jc/></w:pPr>", true},
        {"<w:pPr><w:pStyleX/><w:jc/></w:pPr>", true},
        {"<w:pPr><w:jc/><w:pStyle w:val=\"A\"/></w:pPr>", false},
        {"<w:pPr><w:pStyle/><w:pStyle/></w:pPr>", false},
    };
    // Two candidate sizes, 64 KiB and 256 KiB, at whose multiples a tag might be cut in two.
    for (const qsizetype block : {qsizetype(64) * 1024, qsizetype(256) * 1024}) {
        for (const auto &[fragment, leads] : fragments) {
            // Slides the fragment over the boundary one byte at a time. The last fragment has 37
            // bytes, so for a block of 65536 it starts at 65497, ending two bytes short of the
            // boundary, and moves on to 65538, two bytes behind it: 42 positions.
            for (qsizetype at = block - fragment.size() - 2; at <= block + 2; ++at)
                QTest::addRow("%s at %lld", fragment.constData(), qlonglong(at)) << fragment << at << leads;
        }
    }
}

void TestDocxReaderContent::styleLeadsPropertiesScanAcrossBlocks()
{
    QFETCH(QByteArray, fragment);
    QFETCH(qsizetype, at);
    QFETCH(bool, leads);
    // Contains a style in first place, so the beginning alone would give true and a false must
    // come from the fragment.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:body><w:p><w:pPr><w:pStyle/></w:pPr></w:p>";
    // Spaces fill the gap so that the fragment begins exactly at "at". They are harmless between
    // elements, and the count stays positive because the head is far shorter than the smallest
    // position.
    QByteArray xml = head + QByteArray(at - head.size(), ' ') + fragment + "</w:body>";
    // Guards the arithmetic above: if the fragment were misplaced, the row would test a different
    // position from the one in its name.
    QCOMPARE(xml.indexOf(fragment), at);
    // Makes the data run on well past the boundary in every row, so that the fragment never sits
    // in the final bytes of the part.
    xml += QByteArray(300 * 1024, ' ');
    QCOMPARE(brixo::Docx::paragraphStylesLeadIn(xml), leads);
}

// Runs and paragraphs of equal formats, in the body and in table cells, hold
// one shared format each, not a copy each.
void TestDocxReaderContent::equalFormatsAreShared()
{
    Package package;
    package.write(QStringLiteral("word/styles.xml"),
                  part("styles", "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:eastAsia=\"Batang\"/>"
                                 "<w:sz w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                                 "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\"/>"
                                 "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:rPr><w:b/></w:rPr></w:style>"));
    // Two runs of different formats, so a paragraph of this kind needs one paragraph format and
    // two run formats to be shared.
    const QByteArray plain = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>a</w:t></w:r>"
                             "<w:r><w:rPr><w:i/></w:rPr><w:t>b</w:t></w:r></w:p>";
    const QByteArray heading = "<w:p><w:pPr><w:pStyle w:val=\"H\"/></w:pPr><w:r><w:t>h</w:t></w:r></w:p>";
    // The same paragraph again inside a table cell, so sharing has to reach across the border
    // between body and table.
    const QByteArray cell = "<w:tc>" + plain + "</w:tc>";
    package.body(plain + heading + plain + "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
                 "</w:tblGrid><w:tr>" + cell + cell + "</w:tr></w:tbl>" + heading + plain);
    const std::optional<BxDocument> doc = package.read();
    QVERIFY(doc);
    QList<const BxParagraph *> plains;
    QList<const BxParagraph *> headings;
    // Sorts the paragraphs into two groups by what they were built from; within a group all
    // formats are expected to be the same object.
    for (const auto &block : doc->section(0)->blocks) {
        if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            QCOMPARE(table.columnCount(), 2);
            for (int c = 0; c < 2; ++c)
                plains.append(static_cast<const BxParagraph *>(table.cellAt(0, c)->blocks.front().get()));
        } else if (block->type() == BxBlockType::Paragraph) {
            // A paragraph without a stated style may have an empty name or that of the default
            // style N. Both count as plain, so this test does not depend on which it is.
            const auto *paragraph = static_cast<const BxParagraph *>(block.get());
            (paragraph->styleName.isEmpty() || paragraph->styleName == u"N" ? plains : headings).append(paragraph);
        }
    }
    // Three plain paragraphs in the body and one in each of two cells make five. The count makes
    // sure that the loop below compares something.
    QCOMPARE(plains.size(), 5);
    QCOMPARE(headings.size(), 2);
    const BxParagraph &first = *plains.first();
    QCOMPARE(first.runs.size(), 2);
    QCOMPARE(first.runs[0].charFormat->fontSize, 11.0);
    // The main family is the East Asian font of the defaults, Batang, and not the Arial given for
    // ascii.
    QCOMPARE(first.runs[0].charFormat->fontFamily, QStringLiteral("Batang"));
    QVERIFY(first.runs[1].charFormat->italic);
    // Asks whether the storage is the same, since equal but separate copies would pass any
    // comparison of values. The first paragraph is compared with itself, and the four others make
    // the test.
    for (const BxParagraph *paragraph : std::as_const(plains)) {
        QCOMPARE(paragraph->runs.size(), 2);
        QVERIFY(paragraph->paraFormat.isSharedWith(first.paraFormat));
        QVERIFY(paragraph->runs[0].charFormat.isSharedWith(first.runs[0].charFormat));
        QVERIFY(paragraph->runs[1].charFormat.isSharedWith(first.runs[1].charFormat));
    }
    // Shows that the style was applied, so the headings share a format that differs from the plain
    // one.
    QVERIFY(headings[0]->runs[0].charFormat->bold);
    QVERIFY(headings[1]->paraFormat.isSharedWith(headings[0]->paraFormat));
    QVERIFY(headings[1]->runs[0].charFormat.isSharedWith(headings[0]->runs[0].charFormat));
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDocxReaderContent)
#include "tst_docxreadercontent.moc"
