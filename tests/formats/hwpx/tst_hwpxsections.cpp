// Section files, the simple paragraph dialect, package parts and section
// properties of the HWPX reader, on small fixtures made here.

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxparser_p.h"
#include "hwpxtestutil.h"
#include "bxgrowth.h"

#include "bxcorpus.h"
#include <optional>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;
using namespace HwpxTest;

namespace {

// Returns an empty string both for a null block and for a block that is not a paragraph, since the
// dynamic_cast gives null in either case. Comparing the result with a non-empty text therefore
// checks the block's type as well; comparing it with an empty text would not.
QString runsText(const BxBlock *block)
{
    const auto *paragraph = dynamic_cast<const BxParagraph *>(block);
    return paragraph ? paragraph->plainText() : QString();
}

// A parser whose package is a temporary folder holding one section file.
struct SectionFixture
{
    // Owns the folder and removes it with everything in it when the fixture goes out of scope, so
    // each fixture starts from an empty package.
    QTemporaryDir dir;
    BxHwpxParser parser;
    // Initialised from parser, so it has to stay declared after it; members are built in the order
    // of their declaration. It gives the tests direct access to the private state, which they may
    // fill before calling parse.
    BxHwpxParserPrivate *d = parser.d_func();
    BxDocument document;

    // Wraps the body in SecOpen and SecClose, writes it as Contents/section0.xml below the package
    // folder and reads it into document. A false result can come from the write as well as from
    // the parse, so a test that expects a failure should also look at lastError or at the
    // document.
    bool parse(const QByteArray &body, bool owpml = false)
    {
        // Set before parsing so that the section file lies inside the package folder; readPart
        // answers with nothing for paths outside it.
        d->packageDir = dir.path();
        // Overwrites the mode with the argument on each call, false by default. A test that needs
        // the OWPML paragraph reader has to pass true here.
        d->owpmlMode = owpml;
        const QString path = dir.filePath(QStringLiteral("Contents/section0.xml"));
        if (!writeFile(path, SecOpen + body + SecClose))
            return false;
        return d->parseSectionFile(path, document);
    }
    // Valid only once parse has added a section. That holds after a failed paragraph too, because
    // the section that was begun stays in the document.
    BxSection *section() { return document.section(0); }
};

} // namespace

// Qt Test runs the private slots as test functions, and a slot whose name ends in _data fills the
// table for the slot of the same name without that ending. The class keeps no members, so the
// tests share no state and can be run alone or in another order.
class TestHwpxSections : public QObject
{
    Q_OBJECT

private slots:
    void simpleParaPr_data();
    void simpleParaPr();
    void simpleParagraphRunsAndStyle();
    void simpleParagraphRejectsElementInText();

    void sectionFileFailures_data();
    void sectionFileFailures();
    void owpmlParagraphFailureNamesLine();
    void onlyFirstSecIsRead();
    void blockKinds();
    void headerAndFooterLists();
    void headerFooterKeepsAtMost4096Paragraphs();
    void sectionPropertiesHeaderKeepsTheCap();
    void headerFooterNestingIsBounded();
    void staleGroupsAndCaptionsAreClearedPerParagraph();
    void blankParagraphGivesItsSpacingToTable();
    void oneCellTableWithoutBordersStaysATable();
    void tablesBeforeAndAfterText();
    void corpusPageSetup();

    void readPartServesMemoryThenDisk();
    void readPartStaysInsidePackage_data();
    void readPartStaysInsidePackage();
    void contentsDirPrefersContentsFolder();
    void loadBinDataCandidates();
    void loadBinDataRefusesOutsideContainer();
    void loadBinDataWithoutPackageFolderReadsNothing();

    void runTextSpecialCharacters();
    void keptAttributeTexts();
    void manyTablesWithCaptionsStayLinear();
    void equalParagraphFormatsAreShared();
    void distinctFormatsOfOneLayoutStayLinear();
    void anchorContextGroupsObjects();
    void anchorContextSplitsRuns();

    void sectionPropertiesPage_data();
    void sectionPropertiesPage();
    void sectionPropertiesTabStop_data();
    void sectionPropertiesTabStop();
    void sectionPropertiesNotes();
    void sectionPropertiesNoteNumbers_data();
    void sectionPropertiesNoteNumbers();
    void sectionPropertiesPageBorder_data();
    void sectionPropertiesPageBorder();
    void sectionPropertiesKeptText();
    void sectionPropertiesHeadersNeedSection();
};

// ---- Simple dialect ----

void TestHwpxSections::simpleParaPr_data()
{
    // Each row gives the children of one pPr, the key of a single result and its value. The value
    // column is a double throughout, so that enum numbers, flags and lengths fit one table; a flag
    // is written as 0 or 1.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");

    // A line value without lineRule is read as a multiple, mode 4, and 150 becomes 1.5. The rows
    // for exact and atLeast show that only the mode changes with the rule: 150 with exact is still
    // 1.5.
    QTest::newRow("line multiple") << QByteArray("<spacing line=\"150\"/>") << "mode" << 4.0;
    QTest::newRow("line multiple value") << QByteArray("<spacing line=\"150\"/>") << "line" << 1.5;
    QTest::newRow("line exact") << QByteArray("<spacing line=\"150\" lineRule=\"exact\"/>")
                                << "mode" << 3.0;
    QTest::newRow("line exact value")
        << QByteArray("<spacing line=\"150\" lineRule=\"exact\"/>") << "line" << 1.5;
    QTest::newRow("line at least")
        << QByteArray("<spacing line=\"1200\" lineRule=\"atLeast\"/>") << "mode" << 5.0;
    // Lengths are given in hundredths, so -1000 becomes -10.0. Indents may be negative, while the
    // spacing before a paragraph may not: its -200 further down is ignored and leaves 0.0.
    QTest::newRow("negative indent kept")
        << QByteArray("<indent left=\"-1000\"/>") << "left" << -10.0;
    // The first element sets 500 / 100 = 5.0, and the zero in the second counts as no value, so
    // 5.0 stays. A reader that stored the zero would give 0.0 here.
    QTest::newRow("zero indent leaves value")
        << QByteArray("<indent left=\"500\"/><indent left=\"0\"/>") << "left" << 5.0;
    QTest::newRow("negative before ignored")
        << QByteArray("<spacing before=\"-200\"/>") << "before" << 0.0;
    // 1e9 hundredths would be 10000000, far above the limit, so the result is held at 72000. The
    // next row covers input that parses as a number but is not finite; it ends as 0.0 instead of
    // spreading infinity into the layout.
    QTest::newRow("clamped length") << QByteArray("<indent left=\"1e9\"/>") << "left" << 72000.0;
    QTest::newRow("not finite length") << QByteArray("<indent left=\"inf\"/>") << "left" << 0.0;
    QTest::newRow("korean ganada")
        << QByteArray("<numbering type=\"koreanGanada\" level=\"2\" start=\"0\"/>") << "numbering"
        << 7.0;
    QTest::newRow("numbering level")
        << QByteArray("<numbering type=\"koreanGanada\" level=\"2\" start=\"0\"/>") << "level"
        << 2.0;
    // A start of 0 is not taken over, so the format keeps its 1. The three numbering rows use the
    // same markup and each look at another field of the one result.
    QTest::newRow("numbering start kept")
        << QByteArray("<numbering type=\"koreanGanada\" level=\"2\" start=\"0\"/>") << "start"
        << 1.0;
    // Alignment left has the value 0 but is a real setting: it must overwrite the right that came
    // before. This differs from the indent, where a zero leaves the earlier value standing.
    QTest::newRow("align left") << QByteArray("<align val=\"right\"/><align val=\"left\"/>")
                                << "align" << 0.0;
    QTest::newRow("align distribute")
        << QByteArray("<align val=\"distribute\"/>") << "align" << 4.0;
    QTest::newRow("align unknown") << QByteArray("<align val=\"middle\"/>") << "align" << 0.0;
    QTest::newRow("custom bullet") << QByteArray("<bullet type=\"custom\"/>") << "bullet" << 5.0;
    // An unknown type leaves the bullet as it was, so the 1 set by disc survives the star after
    // it.
    QTest::newRow("unknown bullet")
        << QByteArray("<bullet type=\"disc\"/><bullet type=\"star\"/>") << "bullet" << 1.0;
    QTest::newRow("keep lines") << QByteArray("<keepLines/>") << "keepLines" << 1.0;
}

void TestHwpxSections::simpleParaPr()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, field);
    QFETCH(double, expected);

    BxHwpxParser parser;
    // The second element behind pPr shows whether the reader stops in time. A parser that read on
    // past its own end tag would no longer stand on the end of pPr, and the check after the call
    // would fail.
    QXmlStreamReader reader(QByteArray("<pPr>") + xml + "</pPr><after/>");
    QVERIFY(moveTo(reader, "pPr"));
    BxParaFormat format;
    QVERIFY(parser.d_func()->parseSimpleParaPr(reader, format));
    // A caller goes on from where this method leaves the reader. Standing on the end tag of pPr is
    // the agreed place; one token further and the caller's loop would miss an element.
    QVERIFY(reader.isEndElement() && reader.name() == QLatin1String("pPr"));

    // Maps the names used in the data table to the fields of the parsed format. A new field in the
    // table needs an entry here.
    const QHash<QString, double> values
        = { { "mode", format.lineSpacingMode }, { "line", format.lineSpacingValue },
              { "left", format.leftIndent }, { "before", format.spaceBefore },
              { "numbering", format.numberingType }, { "level", format.numberingLevel },
              { "start", format.numberingStart }, { "align", format.alignment },
              { "bullet", format.bulletType }, { "keepLines", format.keepLinesTogether ? 1 : 0 } };
    // QHash::value returns 0.0 for a missing key, so without this check a mistyped field name
    // would let the rows that expect 0 pass.
    QVERIFY(values.contains(field));
    QCOMPARE(values.value(field), expected);
    // Only the custom bullet row has more to check: its markup names no character, and the type
    // must be set to 5 without one being made up. The tag is wrapped in a QByteArray so that the
    // text is compared and not the pointer.
    if (QByteArray(QTest::currentDataTag()) == "custom bullet")
        QVERIFY(format.bulletCustomChar.isEmpty());
}

void TestHwpxSections::simpleParagraphRunsAndStyle()
{
    BxHwpxParser parser;
    // The markup holds three runs of different kinds: one with two t elements, one that is empty,
    // and one nested in an unknown element x. All three must arrive, in document order.
    QXmlStreamReader reader(
        QByteArray("<p><pPr><align val=\"center\"/></pPr><style val=\"Heading 1\"/>"
                   "<run><rPr><bold/></rPr><t>Hello</t><t>World</t></run><run/><x><run><t>!</t></"
                   "run></x></p>"));
    QVERIFY(moveTo(reader, "p"));
    BxParagraph paragraph;
    QVERIFY(parser.d_func()->parseSimpleParagraph(reader, paragraph));
    QCOMPARE(paragraph.paraFormat->alignment, 1);
    QCOMPARE(paragraph.styleName, QStringLiteral("Heading 1"));
    // The empty run counts as a run, and the unknown x does not hide the one inside it; dropping
    // either would give 2.
    QCOMPARE(paragraph.runs.size(), 3);
    QCOMPARE(paragraph.runs.at(0).text, QStringLiteral("World")); // a later t replaces
    QVERIFY(paragraph.runs.at(0).charFormat->bold);
    QVERIFY(paragraph.runs.at(1).text.isEmpty());
    QCOMPARE(paragraph.runs.at(2).text, QStringLiteral("!"));
}

void TestHwpxSections::simpleParagraphRejectsElementInText()
{
    BxHwpxParser parser;
    // In the simple dialect a t may hold only characters, so the b inside it makes the whole
    // paragraph fail. readRunText, tested further down, instead skips an element it does not know
    // and reads on.
    QXmlStreamReader reader(QByteArray("<p><run><t>a<b/>c</t></run></p>"));
    QVERIFY(moveTo(reader, "p"));
    BxParagraph paragraph;
    QVERIFY(!parser.d_func()->parseSimpleParagraph(reader, paragraph));
}

// ---- Section files ----

void TestHwpxSections::sectionFileFailures_data()
{
    // messageStart is the beginning of the expected lastError, which goes on with the path of the
    // file. An empty messageStart stands for a failure that sets no message.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("messageStart");

    QTest::newRow("empty file") << QByteArray() << "Cannot open section file: ";
    // The mismatched end tag comes before any sec is reached, so the file itself is reported as
    // broken. The same kind of damage inside a sec gives the rows below, where lastError stays
    // empty.
    QTest::newRow("broken before sec") << QByteArray("<a><b></a><sec/>") << "XML error in ";
    QTest::newRow("no sec") << QByteArray("<other/>") << "No <sec> element found in: ";
    // Inside the section the body reports the failure, without a text of its own.
    QTest::newRow("broken paragraph") << QByteArray("<sec><p><run></sec>") << QString();
    // The paragraph is complete, but the input ends before the section is closed. That still
    // counts as a failure, although a whole paragraph has been read.
    QTest::newRow("unfinished sec") << QByteArray("<sec><p><run><t>a</t></run></p>") << QString();
}

void TestHwpxSections::sectionFileFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, messageStart);

    QTemporaryDir dir;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = dir.path();
    const QString path = dir.filePath(QStringLiteral("section0.xml"));
    QVERIFY(writeFile(path, content));
    BxDocument document;
    QVERIFY(!d->parseSectionFile(path, document));
    // The two outcomes differ in what they leave behind. A failure inside the section body keeps
    // the section and sets no message, while a failure before the section must name the cause and
    // the path.
    if (messageStart.isEmpty()) {
        QVERIFY(d->lastError.isEmpty());
        QCOMPARE(document.sectionCount(), 1); // the failed section stays
    } else {
        QVERIFY2(d->lastError.startsWith(messageStart), qPrintable(d->lastError));
        QVERIFY(d->lastError.contains(path));
    }

    // A missing file reads the same as an empty one.
    QVERIFY(!d->parseSectionFile(dir.filePath(QStringLiteral("missing.xml")), document));
    QVERIFY(d->lastError.startsWith(QLatin1String("Cannot open section file: ")));
}

void TestHwpxSections::owpmlParagraphFailureNamesLine()
{
    SectionFixture f;
    // The first paragraph is sound; in the second, the end tag of the run closes an open t. The
    // line break between them puts the damage on the second line of the file, which is the number
    // the message must give.
    QVERIFY(!f.parse("<hp:p><hp:run><hp:t>kept</hp:t></hp:run></hp:p>\n"
                     "<hp:p><hp:run><hp:t>a</hp:run></hp:p>",
        true));
    // The OWPML reader names the paragraph method and the line, where the simple reader leaves
    // lastError empty for a broken paragraph. Only the start is compared, because the rest is the
    // XML reader's own wording.
    QVERIFY2(f.d->lastError.startsWith(QLatin1String("parseOwpmlParagraph failed at line 2: ")),
        qPrintable(f.d->lastError));
    // The section stays with what was read before the failure.
    QCOMPARE(f.document.sectionCount(), 1);
    QCOMPARE(runsText(f.section()->blockAt(0)), QStringLiteral("kept"));
}

void TestHwpxSections::onlyFirstSecIsRead()
{
    QTemporaryDir dir;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = dir.path();
    const QString path = dir.filePath(QStringLiteral("section0.xml"));
    // The sec need not be the root element; it is found below another one. Reading stops after its
    // end, so the paragraph "two" must not turn up in this section or in one of its own.
    QVERIFY(writeFile(path,
        "<root><sec><p><run><t>one</t></run></p></sec>"
        "<sec><p><run><t>two</t></run></p></sec></root>"));
    BxDocument document;
    QVERIFY(d->parseSectionFile(path, document));
    QCOMPARE(document.sectionCount(), 1);
    QCOMPARE(document.section(0)->blockCount(), 1);
    QCOMPARE(runsText(document.section(0)->blockAt(0)), QStringLiteral("one"));

    // A later file without sec passes once a section exists.
    const QString empty = dir.filePath(QStringLiteral("section1.xml"));
    QVERIFY(writeFile(empty, "<root/>"));
    // The missing sec is an error only while the document has no section, as in the "no sec" row
    // above. Here one was read before, so the call succeeds and adds nothing.
    QVERIFY(d->parseSectionFile(empty, document));
    QCOMPARE(document.sectionCount(), 1);
}

void TestHwpxSections::blockKinds()
{
    SectionFixture f;
    // One paragraph for each value of bxBlockKind, plus one with the value "note", which the
    // reader does not know. The order matters, since the checks below go by block index.
    QVERIFY(f.parse(QString::fromUtf8(
        "<hp:p bxBlockKind=\"code\" bxLang=\"cpp\"><hp:run><hp:t>a\u2028b</hp:t>"
        "</hp:run></hp:p>"
        "<hp:p bxBlockKind=\"code\" bxShowLn=\"0\"><hp:run><hp:t>x</hp:t></hp:run></hp:p>"
        "<hp:p bxBlockKind=\"math\" bxInline=\"1\"><hp:run><hp:t>x^2</hp:t></hp:run></hp:p>"
        "<hp:p bxBlockKind=\"pagebreak\" columnBreak=\"1\"/>"
        "<hp:p bxBlockKind=\"hr\"/>"
        "<hp:p bxBlockKind=\"note\"><hp:run><hp:t>kept</hp:t></hp:run></hp:p>")
                        .toUtf8()));
    BxSection *section = f.section();
    QCOMPARE(section->blockCount(), 6);

    auto *code = dynamic_cast<BxCodeBlock *>(section->blockAt(0));
    QVERIFY(code);
    // The line separator U+2028, which stands for a line break inside run text, has to become a
    // plain newline in code.
    QCOMPARE(code->code, QStringLiteral("a\nb"));
    QCOMPARE(code->language, QStringLiteral("cpp"));
    // Line numbers are on unless bxShowLn says "0"; the first block has no such attribute and the
    // second one turns them off.
    QVERIFY(code->showLineNumbers);
    auto *hidden = dynamic_cast<BxCodeBlock *>(section->blockAt(1));
    QVERIFY(hidden && !hidden->showLineNumbers);

    auto *math = dynamic_cast<BxMathBlock *>(section->blockAt(2));
    QVERIFY(math && math->isInline);
    QCOMPARE(math->latex, QStringLiteral("x^2"));

    auto *pageBreak = dynamic_cast<BxPageBreak *>(section->blockAt(3));
    QVERIFY(pageBreak && pageBreak->columnBreak);
    QVERIFY(dynamic_cast<BxHorizontalRule *>(section->blockAt(4)));
    // An unknown kind falls back to an ordinary paragraph, so its text is not lost.
    QCOMPARE(runsText(section->blockAt(5)), QStringLiteral("kept"));
}

void TestHwpxSections::headerAndFooterLists()
{
    SectionFixture f;
    // The lists come in three shapes: paragraphs inside a subList, paragraphs directly below the
    // element, and an element without content. All three have to be accepted, and none of their
    // paragraphs may end up among the section's blocks.
    QVERIFY(f.parse(
        "<hp:header><hp:subList><hp:p><hp:run><hp:t>{{page}} of {{pages}}</hp:t></hp:run></hp:p>"
        "</hp:subList></hp:header>"
        "<hp:footer><hp:p><hp:run><hp:t>foot</hp:t></hp:run></hp:p></hp:footer>"
        "<hp:firstPageHeader><hp:p><hp:run><hp:t>{{page}}</hp:t></hp:run></hp:p></"
        "hp:firstPageHeader>"
        "<hp:evenPageFooter/>"
        "<hp:p><hp:run><hp:t>body</hp:t></hp:run></hp:p>"));
    BxSection *section = f.section();
    QCOMPARE(section->header.size(), size_t(1));
    // In the plain header the doubled braces become single ones, while the first-page header below
    // keeps "{{page}}" as written. The two lists are deliberately checked with the same
    // placeholder to show this difference.
    QCOMPARE(runsText(section->header.front().get()), QStringLiteral("{page} of {pages}"));
    QCOMPARE(section->footer.size(), size_t(1));
    QCOMPARE(section->firstPageHeader.size(), size_t(1));
    QCOMPARE(runsText(section->firstPageHeader.front().get()), QStringLiteral("{{page}}"));
    QVERIFY(section->pageSetup.firstPageHeaderDifferent);
    // The evenPageFooter element is empty, yet its presence alone sets the flag. The two flags
    // after it belong to elements that do not occur and must stay false.
    QVERIFY(section->pageSetup.evenPageFooterDifferent);
    QVERIFY(!section->pageSetup.firstPageFooterDifferent);
    QVERIFY(!section->pageSetup.evenPageHeaderDifferent);
    QCOMPARE(section->blockCount(), 1);
    QCOMPARE(runsText(section->blockAt(0)), QStringLiteral("body"));
}

void TestHwpxSections::headerFooterKeepsAtMost4096Paragraphs()
{
    QByteArray body = "<hp:header>";
    // With 5000 paragraphs the input is above the cap of 4096. Each one holds its own index as
    // text, so the last one kept tells exactly where reading stopped.
    for (int i = 0; i < 5000; ++i)
        body += "<hp:p><hp:run><hp:t>" + QByteArray::number(i) + "</hp:t></hp:run></hp:p>";
    body += "</hp:header><hp:p><hp:run><hp:t>after</hp:t></hp:run></hp:p>";
    SectionFixture f;
    QVERIFY(f.parse(body));
    QCOMPARE(f.section()->header.size(), size_t(4096));
    // Counting from 0, the 4096th paragraph has the text 4095. This shows that the first ones are
    // kept and the surplus at the end is dropped.
    QCOMPARE(runsText(f.section()->header.back().get()), QStringLiteral("4095"));
    // The paragraph after the header must still be read, and only that one. If the reader did not
    // skip the surplus to the end of the header, those paragraphs would land in the body or the
    // rest would be lost.
    QCOMPARE(f.section()->blockCount(), 1);
}

void TestHwpxSections::headerFooterNestingIsBounded()
{
    // Header content that reaches back into section properties must stop at
    // the same depth as tables do.
    SectionFixture f;
    // Starting with the counter at its limit stands in for 32 real levels of nesting, so the very
    // next header is one too many.
    f.d->nestedContentDepth = BxHwpxParserPrivate::MaxNestedContentDepth;
    // Reaching the limit does not make the parse fail: the header is left out, its markup is
    // skipped, and the body paragraph behind it is still read. Both ways in are covered, a header
    // in the section and one inside secPr.
    QVERIFY(f.parse("<hp:header><hp:p><hp:run><hp:t>deep</hp:t></hp:run></hp:p></hp:header>"
                    "<hp:secPr><hp:firstPageHeader><hp:p><hp:run><hp:t>x</hp:t></hp:run></hp:p>"
                    "</hp:firstPageHeader></hp:secPr>"
                    "<hp:p><hp:run><hp:t>body</hp:t></hp:run></hp:p>"));
    QVERIFY(f.section()->header.empty());
    QVERIFY(f.section()->firstPageHeader.empty());
    QCOMPARE(f.d->lastError, QStringLiteral("Header/footer nesting exceeded depth limit 32"));
    // A refused header must leave the counter as it found it. If it were raised without being
    // lowered again, later content at the same level would be refused too.
    QCOMPARE(f.d->nestedContentDepth, BxHwpxParserPrivate::MaxNestedContentDepth);
    QCOMPARE(f.section()->blockCount(), 1);
    QCOMPARE(runsText(f.section()->blockAt(0)), QStringLiteral("body"));

    // One level below the limit is still read, and the count comes back.
    SectionFixture g;
    // Starts at 31, so the header takes the last free level. Afterwards the counter has to be back
    // at 31, which shows that entering and leaving are paired.
    g.d->nestedContentDepth = BxHwpxParserPrivate::MaxNestedContentDepth - 1;
    QVERIFY(g.parse("<hp:header><hp:p><hp:run><hp:t>ok</hp:t></hp:run></hp:p></hp:header>"));
    QCOMPARE(g.section()->header.size(), size_t(1));
    QCOMPARE(g.d->nestedContentDepth, BxHwpxParserPrivate::MaxNestedContentDepth - 1);
}

void TestHwpxSections::staleGroupsAndCaptionsAreClearedPerParagraph()
{
    // Objects left pending by an earlier reader (a header paragraph, say) must
    // not be placed after the next body paragraph: a caption would name a
    // table that no longer exists.
    SectionFixture f;
    auto table = std::make_unique<BxTable>(1, 1);
    auto caption = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("stale caption");
    caption->runs.append(run);
    // The entry owns the caption but knows its table only by address. Resetting the table on the
    // next line makes that address stale, so clearing the list must not look through the pointer.
    f.d->pendingTableCaptions.emplace_back(table.get(), std::move(caption));
    table.reset();
    f.d->pendingShapeGroups.push_back(std::make_unique<BxShapeGroup>());

    QVERIFY(f.parse("<hp:p><hp:run><hp:t>body</hp:t></hp:run></hp:p>"));
    // Exactly one block shows that neither the old caption nor the old shape group was placed.
    // Emptying the lists after the paragraph would not be enough, since both would already be in
    // the section by then.
    QCOMPARE(f.section()->blockCount(), 1);
    QCOMPARE(runsText(f.section()->blockAt(0)), QStringLiteral("body"));
    QVERIFY(f.d->pendingTableCaptions.empty());
    QVERIFY(f.d->pendingShapeGroups.empty());
}

void TestHwpxSections::blankParagraphGivesItsSpacingToTable()
{
    SectionFixture f;
    BxParaFormat spaced;
    spaced.spaceBefore = 6;
    spaced.spaceAfter = 9;
    // Put in by hand under the id that the paragraph's paraPrIDRef names, so the reader finds it
    // without a header part.
    f.d->paraFormatsById.insert(1, spaced);
    QVERIFY(f.parse("<hp:p paraPrIDRef=\"1\"><hp:run><hp:tbl rowCnt=\"1\" colCnt=\"2\"><hp:tr>"
                    "<hp:tc><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:subList><hp:p><hp:run>"
                    "<hp:t>a</hp:t></hp:run></hp:p></hp:subList></hp:tc>"
                    "<hp:tc><hp:cellAddr colAddr=\"1\" rowAddr=\"0\"/></hp:tc>"
                    "</hp:tr></hp:tbl></hp:run></hp:p>",
        true));
    // The paragraph holds nothing but the table, so it leaves no block of its own. Its spacing
    // would vanish with it, and therefore 6 and 9 must turn up on the table.
    QCOMPARE(f.section()->blockCount(), 1);
    auto *table = dynamic_cast<BxTable *>(f.section()->blockAt(0));
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(runsText(table->cellAt(0, 0)->blocks.front().get()), QStringLiteral("a"));
    QCOMPARE(table->properties.spaceBefore, 6.0);
    QCOMPARE(table->properties.spaceAfter, 9.0);
    // Besides the two spacing values, the whole paragraph format is kept with the table, so the
    // rest of it is not lost with the paragraph.
    QVERIFY(table->extras->anchorParaFormat.has_value());
    QCOMPARE(table->extras->anchorParaFormat->spaceAfter, 9.0);
}

void TestHwpxSections::tablesBeforeAndAfterText()
{
    // A table standing before the text goes ahead of its paragraph when it
    // is inline; a floating one that does not stack goes after it.
    const QByteArray grid = "<hp:tr><hp:tc><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/>"
                            "<hp:subList><hp:p><hp:run><hp:t>cell</hp:t></hp:run></hp:p>"
                            "</hp:subList></hp:tc><hp:tc><hp:cellAddr colAddr=\"1\" "
                            "rowAddr=\"0\"/></hp:tc></hp:tr>";
    SectionFixture f;
    // Two tables stand before the text. The first has no pos element and counts as inline; the
    // second has treatAsChar 0 and an offset. They must therefore come out on different sides of
    // the paragraph: table, text, table.
    QVERIFY(f.parse("<hp:p><hp:run><hp:tbl rowCnt=\"1\" colCnt=\"2\">" + grid
            + "</hp:tbl><hp:tbl rowCnt=\"1\" colCnt=\"2\"><hp:pos treatAsChar=\"0\" "
              "vertOffset=\"5000\" vertRelTo=\"PARA\"/>"
            + grid + "</hp:tbl><hp:t>text</hp:t></hp:run></hp:p>",
        true));
    BxSection *section = f.section();
    QCOMPARE(section->blockCount(), 3);
    auto *inlineTable = dynamic_cast<BxTable *>(section->blockAt(0));
    QVERIFY(inlineTable && inlineTable->properties.treatAsChar);
    QCOMPARE(runsText(section->blockAt(1)), QStringLiteral("text"));
    auto *floating = dynamic_cast<BxTable *>(section->blockAt(2));
    QVERIFY(floating && !floating->properties.treatAsChar);
    // 5000 hundredths give 50.0.
    QCOMPARE(floating->properties.floatVertOffset, 50.0);
    // One text anchor ties the paragraph to both of its tables.
    QVERIFY(inlineTable->extras->textAnchor != 0);
    QCOMPARE(floating->extras->textAnchor, inlineTable->extras->textAnchor);
    QCOMPARE(section->blockAt(1)->extras->textAnchor, inlineTable->extras->textAnchor);
}

void TestHwpxSections::corpusPageSetup()
{
    const QString path = QStringLiteral(BX_CORPUS_DIR)
        + QStringLiteral("/hwpx/testFile_reader_writer_PageSize_Margin.hwpx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus document not present");
    BxHwpxParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document.has_value(), qPrintable(parser.lastError()));
    // Checked apart from the optional, so that a section that failed is noticed here and not as a
    // puzzling value in the page setup below.
    QCOMPARE(parser.failedSectionCount(), 0);
    const BxPageSetup &setup = document->section(0)->pageSetup;
    QCOMPARE(setup.paperSize, int(PaperCustom));
    QCOMPARE(setup.orientation, 1);
    // With orientation 1 the size is stored with the short side as the width, whichever way round
    // the file gives it; sectionPropertiesPage_data shows the swap with numbers.
    QVERIFY(setup.customSize.width() < setup.customSize.height()); // kept portrait-wise
    QVERIFY(setup.margins.left > 0 && setup.margins.top > 0);
    QCOMPARE(setup.footnoteNumberFormat, QStringLiteral("decimal"));
    // sectionRaw is a JSON object keyed by element name. The values come in two forms: secPr and
    // pagePr are attribute lists such as "width=100|height=200", while footNotePr is kept as
    // markup and so starts with "<".
    const QJsonObject kept = QJsonDocument::fromJson(setup.sectionRaw.toUtf8()).object();
    QVERIFY(kept.contains(QStringLiteral("secPr")));
    QVERIFY(kept.contains(QStringLiteral("pagePr")));
    QVERIFY(kept.value(QStringLiteral("footNotePr")).toString().startsWith(QLatin1String("<")));
}

// A table of one cell without borders is a table of the document all the
// same: read as its paragraphs, it was gone after the next save.
void TestHwpxSections::oneCellTableWithoutBordersStaysATable()
{
    SectionFixture f;
    f.d->owpmlMode = true;
    QVERIFY(f.parse("<hp:p><hp:run><hp:tbl rowCnt=\"1\" colCnt=\"1\">"
                    "<hp:caption side=\"BOTTOM\"><hp:subList><hp:p><hp:run><hp:t>Table 1</hp:t>"
                    "</hp:run></hp:p></hp:subList></hp:caption><hp:tr>"
                    "<hp:tc><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:subList>"
                    "<hp:p><hp:run><hp:t>inner one</hp:t></hp:run></hp:p>"
                    "<hp:p><hp:run><hp:t>inner two</hp:t></hp:run></hp:p></hp:subList></hp:tc>"
                    "</hp:tr></hp:tbl></hp:run></hp:p>",
        true));
    BxSection *section = f.section();
    // The second block is the caption. It is no part of the table object but a paragraph of its
    // own, placed right behind it.
    QCOMPARE(section->blockCount(), 2);
    auto *table = dynamic_cast<BxTable *>(section->blockAt(0));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), 1);
    const BxTableCell *cell = table->cellAt(0, 0);
    QVERIFY(cell);
    // Both paragraphs must stay inside the cell. If the table were dissolved into its content,
    // they would be blocks of the section instead.
    QCOMPARE(int(cell->blocks.size()), 2);
    QCOMPARE(runsText(cell->blocks.at(0).get()), QStringLiteral("inner one"));
    QCOMPARE(runsText(cell->blocks.at(1).get()), QStringLiteral("inner two"));
    auto *caption = dynamic_cast<BxParagraph *>(section->blockAt(1));
    QVERIFY(caption);
    QCOMPARE(caption->plainText(), QStringLiteral("Table 1"));
    // A filled captionRaw is what tells this paragraph from ordinary body text.
    QVERIFY(!caption->captionRaw.isEmpty());
}

// ---- Package parts ----

void TestHwpxSections::readPartServesMemoryThenDisk()
{
    QTemporaryDir dir;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = dir.path();
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Contents/header.xml")), "disk"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Contents/only-disk.xml")), "only disk"));

    // Read once before anything is held in memory, to show that the file on disk answers. The
    // memory entry inserted next has the same name but other bytes, so the following check can
    // tell the two sources apart.
    QCOMPARE(d->readPart(dir.filePath(QStringLiteral("Contents/header.xml"))), QByteArray("disk"));
    d->packageParts.insert(QStringLiteral("Contents/header.xml"), "memory");
    // Entries are keyed by the path below the package folder. The detour through "." and "x/.."
    // has to be resolved before the lookup, or "Contents/header.xml" would not be found.
    QCOMPARE(d->readPart(dir.filePath(QStringLiteral("Contents/./x/../header.xml"))),
        QByteArray("memory"));
    // Holding some parts in memory does not shut out the disk: a name without an entry is still
    // read from the folder.
    QCOMPARE(d->readPart(dir.filePath(QStringLiteral("Contents/only-disk.xml"))),
        QByteArray("only disk"));
    // A missing part gives an empty array, which a caller cannot tell from a part that is empty.
    QVERIFY(d->readPart(dir.filePath(QStringLiteral("Contents/none.xml"))).isEmpty());
}

void TestHwpxSections::readPartStaysInsidePackage_data()
{
    QTest::addColumn<QString>("request");
    // The request starts with the folder's own name and only leaves it after "..", so looking at
    // the beginning of the raw path would let it through. The next row does the same from one
    // level deeper.
    QTest::newRow("parent climb") << "pkg/../outside.xml";
    QTest::newRow("deep climb") << "pkg/Contents/../../outside.xml";
    // "pkg2" begins with the letters of "pkg". A comparison of the path as plain text would accept
    // it, so the check has to respect the separator after the folder name.
    QTest::newRow("sibling with same prefix") << "pkg2/inside-name.xml";
    QTest::newRow("differently cased package") << "PKG/Contents/header.xml";
    // Here the written path stays below pkg, and only resolving the link shows that the file lies
    // outside it.
    QTest::newRow("link leaving package") << "pkg/link/outside.xml";
    // The folder is inside itself, so to speak, but it is not a part and must give nothing.
    QTest::newRow("package folder itself") << "pkg";
}

void TestHwpxSections::readPartStaysInsidePackage()
{
    QFETCH(QString, request);

    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("pkg"));
    QVERIFY(writeFile(base.filePath(QStringLiteral("outside.xml")), "secret"));
    QVERIFY(writeFile(base.filePath(QStringLiteral("pkg2/inside-name.xml")), "secret"));
    QVERIFY(writeFile(base.filePath(QStringLiteral("PKG/Contents/header.xml")), "secret"));
    QVERIFY(writeFile(root + QStringLiteral("/Contents/header.xml"), "inside"));
    // The link leads to the parent of the package, so pkg/link/outside.xml reaches the file that
    // lies next to pkg.
    QVERIFY(QFile::link(base.path(), root + QStringLiteral("/link")));

    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = root;
    const QString path = base.filePath(request);
    // The targets outside exist and have content, apart from the folder row, so an empty result
    // comes from the refusal and not from a missing file.
    QVERIFY2(d->readPart(path).isEmpty(), qPrintable(path));

    // The same requests fail while the package is held in memory, even when
    // an entry of the escaped name exists.
    d->packageParts.insert(QStringLiteral("outside.xml"), "secret");
    d->packageParts.insert(QStringLiteral("Contents/header.xml"), "inside");
    QVERIFY(d->readPart(path).isEmpty());
    // The counterpart to the refusals: a proper path is still served, so the checks above do not
    // pass merely because nothing can be read.
    QCOMPARE(d->readPart(root + QStringLiteral("/Contents/header.xml")), QByteArray("inside"));
}

void TestHwpxSections::contentsDirPrefersContentsFolder()
{
    QTemporaryDir dir;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    // Without a Contents folder the given folder itself is the answer, which serves packages whose
    // parts lie at the top. Asked before mkdir, because the same call must give the subfolder
    // afterwards.
    QCOMPARE(d->contentsDir(dir.path()), dir.path());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Contents")));
    QCOMPARE(
        d->contentsDir(dir.path()), QDir(dir.filePath(QStringLiteral("Contents"))).absolutePath());
}

void TestHwpxSections::loadBinDataCandidates()
{
    QTemporaryDir dir;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = dir.path();
    // Three files for different ways of finding an item: by its id plus an extension, through the
    // manifest, and by the bare id. Each has its own bytes, so the result tells which file was
    // read.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("BinData/photo.jpeg")), "jpeg bytes"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("images/named.png")), "manifest bytes"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("BinData/named")), "plain bytes"));

    // An empty id is answered before any candidate is tried.
    QVERIFY(d->loadBinData(QString()).isEmpty());
    QCOMPARE(d->loadBinData(QStringLiteral("photo")), QByteArray("jpeg bytes"));
    QCOMPARE(d->loadBinData(QStringLiteral("named")), QByteArray("plain bytes"));
    // The manifest goes before the guesses in BinData. The same id was already answered with
    // "plain bytes", so what was remembered for it must not hide the entry added now.
    d->binDataManifest.insert(QStringLiteral("named"), QStringLiteral("images/named.png"));
    QCOMPARE(d->loadBinData(QStringLiteral("named")), QByteArray("manifest bytes"));

    // An item asked for again is served from what was read the first time.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("BinData/photo.jpeg"))));
    QCOMPARE(d->loadBinData(QStringLiteral("photo")), QByteArray("jpeg bytes"));

    // Held in memory: BinData/image1.png answers for image1 without a manifest entry.
    d->packageParts.insert(QStringLiteral("BinData/image1.png"), "memory png");
    QCOMPARE(d->loadBinData(QStringLiteral("image1")), QByteArray("memory png"));
    QVERIFY(d->loadBinData(QStringLiteral("absent")).isEmpty());
}

void TestHwpxSections::loadBinDataRefusesOutsideContainer()
{
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("pkg"));
    QVERIFY(writeFile(base.filePath(QStringLiteral("secret.png")), "secret"));
    QVERIFY(writeFile(root + QStringLiteral("/BinData/img.png"), "inside"));

    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->packageDir = root;
    // The manifest target exists but lies one level above the package. It has to be refused, yet
    // the refusal ends only this candidate: the search goes on and finds BinData/img.png.
    d->binDataManifest.insert(QStringLiteral("img"), QStringLiteral("../secret.png"));
    // ignoreMessage has to come before the call that prints the warning. It is also a check, since
    // the test fails if the message does not appear. This overload compares the full text, so the
    // path must be given as joined and not as resolved.
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral("BxHwpxParser: refused BinData path outside "
                                  "container: %1/../secret.png")
                       .arg(root)));
    QCOMPARE(d->loadBinData(QStringLiteral("img")), QByteArray("inside"));

    // Two more targets that cannot belong to the package: an absolute path to a file that exists,
    // and one with a drive letter. No file in BinData bears their ids, so both lookups end empty.
    d->binDataManifest.insert(QStringLiteral("abs"), base.filePath(QStringLiteral("secret.png")));
    d->binDataManifest.insert(QStringLiteral("drive"), QStringLiteral("C:/images/a.png"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused BinData path.*secret\\.png"));
    QVERIFY(d->loadBinData(QStringLiteral("abs")).isEmpty());
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("refused BinData path.*C:/images/a\\.png"));
    QVERIFY(d->loadBinData(QStringLiteral("drive")).isEmpty());
}

void TestHwpxSections::loadBinDataWithoutPackageFolderReadsNothing()
{
    // A package folder that does not exist gives no container to test
    // against; nothing may then be read, wherever a candidate points.
    QTemporaryDir base;
    QVERIFY(writeFile(base.filePath(QStringLiteral("secret.png")), "secret"));
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    // The folder is named but not created, while the manifest target is a real file. Only a reader
    // that goes on without a valid container could return its bytes.
    d->packageDir = base.filePath(QStringLiteral("gone"));
    d->binDataManifest.insert(QStringLiteral("x"), base.filePath(QStringLiteral("secret.png")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused BinData path"));
    // One call answers for one message, so together with the line before nine refusals are
    // expected. If fewer candidates were tried and refused, a message would be missing and the
    // test would fail; a change to the list of candidates has to be followed here.
    for (int i = 0; i < 8; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused BinData path"));
    QVERIFY(d->loadBinData(QStringLiteral("x")).isEmpty());
}

// ---- Run text, kept texts and anchoring ----

void TestHwpxSections::runTextSpecialCharacters()
{
    // Puts every special element into one t, among them a tab with all attributes, a tab with
    // none, and an unknown element with text and a child. The names, "hypen" included, are spelled
    // as the reader expects them.
    QXmlStreamReader reader(QByteArray(
        "<t>a<tab width=\"4000\" type=\"2\" leader=\"x\"/>b<lineBreak/><nbSpace/><fwSpace/>"
        "<hypen/><unknown>skipped<inner/></unknown><tab/>c</t><after/>"));
    QVERIFY(moveTo(reader, "t"));
    QString text;
    QList<double> widths;
    QList<int> types;
    QList<int> leaders;
    readRunText(reader, text, &widths, &types, &leaders);
    // lineBreak gives U+2028, nbSpace U+00A0, fwSpace U+2005 and hypen U+00AD. Of the unknown
    // element neither the text "skipped" nor the child leaves a trace.
    QCOMPARE(text, QString::fromUtf16(u"a\tb\u2028\u00A0\u2005\u00AD\tc"));
    // The three lists have one entry for each tab in the text, in order, so a tab's index finds
    // its data. 4000 becomes 40.0, and a missing width is -1.0, which cannot be mistaken for a
    // real width of 0.
    QCOMPARE(widths, (QList<double> { 40.0, -1.0 }));
    QCOMPARE(types, (QList<int> { 2, 0 }));
    // The first tab has the leader "x", which is not a number, and the second has none; both count
    // as 0.
    QCOMPARE(leaders, (QList<int> { 0, 0 }));
    QVERIFY(reader.isEndElement() && reader.name() == QLatin1String("t"));
}

void TestHwpxSections::keptAttributeTexts()
{
    QXmlStreamReader reader(
        QByteArray("<pos horzAlign=\"LEFT\" treatAsChar=\"0\" vertRelTo=\"PARA\" a=\"x|y\" xml:lang=\"ko\"/>"));
    QVERIFY(moveTo(reader, "pos"));
    const QXmlStreamAttributes attributes = reader.attributes();
    // Takes only the position attributes it knows and writes them in its own order: vertRelTo
    // comes first although horzAlign stands first in the element. treatAsChar is left out here.
    QCOMPARE(objectPositionText(attributes), QStringLiteral("vertRelTo=PARA|horzAlign=LEFT"));
    // A value holding "|" comes back whole; a prefixed name keeps its prefix.
    const BxKeptAttributes expected = {{QStringLiteral("horzAlign"), QStringLiteral("LEFT")},
                                       {QStringLiteral("treatAsChar"), QStringLiteral("0")},
                                       {QStringLiteral("vertRelTo"), QStringLiteral("PARA")},
                                       {QStringLiteral("a"), QStringLiteral("x|y")},
                                       {QStringLiteral("xml:lang"), QStringLiteral("ko")}};
    // Splitting must give back what attributesToText joined, in the order of the element. The "|"
    // inside the value of a is the hard case, because the same sign separates the pairs.
    QCOMPARE(splitKeptAttributes(attributesToText(attributes)), expected);
    QCOMPARE(keptAttributeMap(attributesToText(attributes)).value(QStringLiteral("a")), QStringLiteral("x|y"));
    // Text kept before values were escaped reads as it did.
    QCOMPARE(splitKeptAttributes(QStringLiteral("horzAlign=LEFT||b=2=3|=x|c|xml:lang=ko")),
             BxKeptAttributes({{QStringLiteral("horzAlign"), QStringLiteral("LEFT")},
                               {QStringLiteral("b"), QStringLiteral("2=3")},
                               {QStringLiteral("xml:lang"), QStringLiteral("ko")}}));
    // The list of names only selects. The order comes from the element, so horzAlign is first
    // although it is named second here.
    QCOMPARE(
        attributesToText(attributes, { QStringLiteral("vertRelTo"), QStringLiteral("horzAlign") }),
        QStringLiteral("horzAlign=LEFT|vertRelTo=PARA"));
    QVERIFY(attributesToText(QXmlStreamAttributes()).isEmpty());
}

// Reads `xml` (a "sec" element) as section body into a fresh section.
static std::unique_ptr<BxSection> readBody(BxHwpxParserPrivate *d, const QByteArray &xml)
{
    auto section = std::make_unique<BxSection>();
    QXmlStreamReader reader(xml);
    // Moves to the sec element, where parseSectionBody expects the reader to stand.
    reader.readNextStartElement();
    // The result is not passed on; the callers find out whether all was read by counting the
    // blocks.
    d->parseSectionBody(reader, *section);
    return section;
}

static const BxParagraph &paragraphAt(const BxSection &section, size_t index)
{
    // The index is checked by at(), the type is not: the caller must know that this block is a
    // paragraph.
    return static_cast<const BxParagraph &>(*section.blocks.at(index));
}

void TestHwpxSections::equalParagraphFormatsAreShared()
{
    // The authored line layout is the paragraph's own and stands beside its
    // format: the paragraphs of one format share it, their lines alike or
    // not.
    const QByteArray line = "<hp:linesegarray><hp:lineseg textpos=\"0\" vertsize=\"1000\" "
                            "textheight=\"1000\" baseline=\"850\" spacing=\"600\"/></hp:linesegarray>";
    const QByteArray paragraph = "<hp:p paraPrIDRef=\"0\"><hp:run><hp:t>abc</hp:t></hp:run>" + line + "</hp:p>";
    const QByteArray other = "<hp:p paraPrIDRef=\"0\"><hp:run><hp:t>abcd</hp:t></hp:run>" + line + "</hp:p>";
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->owpmlMode = true;
    // Two identical paragraphs and one with a text that is one character longer. All three name
    // the same format id and have the same line layout.
    const auto section = readBody(d, SecOpen + paragraph + paragraph + other + SecClose);
    QCOMPARE(section->blocks.size(), size_t(3));
    const BxParagraph &first = paragraphAt(*section, 0);
    QCOMPARE(first.format().lines.authoredLineCount, 1);
    // The text "abc" has 3 characters and "abcd" has 4. The length differs from paragraph to
    // paragraph, so keeping it inside the shared format would force a copy for each text length.
    QCOMPARE(first.format().lines.authoredTextLength, 3);
    // isSharedWith asks whether both use the same stored object. Comparing the values would also
    // succeed for two equal copies and so would not show the saving.
    QVERIFY(first.paraFormat.isSharedWith(paragraphAt(*section, 1).paraFormat));
    const BxParagraph &third = paragraphAt(*section, 2);
    QVERIFY(first.paraFormat.isSharedWith(third.paraFormat));
    QCOMPARE(third.format().lines.authoredTextLength, 4);
}

void TestHwpxSections::distinctFormatsOfOneLayoutStayLinear()
{
    // Paragraphs alike in all that tells formats apart quickly (here they
    // differ only in their tab's type) must not each be compared with all
    // the formats before them.
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    d->owpmlMode = true;
    // Declared outside the lambda so that the result of the last run can be examined after the
    // timing.
    std::unique_ptr<BxSection> section;
    // Builds the text before the clock starts, so only the reading is measured. The tab type runs
    // from 0 to count - 1, which makes each paragraph's tab differ from the others.
    const auto read = [&](int count) {
        QByteArray xml = SecOpen;
        for (int i = 0; i < count; ++i)
            xml += "<hp:p paraPrIDRef=\"0\"><hp:run><hp:t>a<hp:tab width=\"100\" type=\""
                   + QByteArray::number(i) + "\"/></hp:t></hp:run></hp:p>";
        xml += SecClose;
        return BxGrowth::nanoseconds([&] { section = readBody(d, xml); });
    };
    // Compares a run of 2000 paragraphs with one of 8000. Work that grows in step with the input
    // takes about four times as long, whereas comparing each format with all earlier ones would
    // come to about sixteen times.
    const double ratio = BxGrowth::fourfoldRatio(read, 2000);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    constexpr int count = 8000; // the last run above
    QCOMPARE(section->blocks.size(), size_t(count));
    // The last paragraph must have its own type, 7999. A quick lookup that took similar formats
    // for equal ones would be fast but would give it the tab of another paragraph.
    QCOMPARE(paragraphAt(*section, count - 1).format().lines.authoredTabs->types,
             QList<int>{count - 1});
}

void TestHwpxSections::manyTablesWithCaptionsStayLinear()
{
    // Captions find their tables through one index, not by searching the
    // caption list once per table.
    std::vector<std::unique_ptr<BxBlock>> before;
    std::vector<std::unique_ptr<BxBlock>> rest;
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    // Fills the pending lists and then times only the two calls that empty them. Tables with an
    // even index are marked as standing before the text, so each call gets half of them.
    const auto place = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto table = std::make_unique<BxTable>();
            table->extras.ref().beforeText = (i % 2) == 0;
            auto caption = std::make_unique<BxParagraph>();
            caption->captionRaw = QString::number(i);
            // The address is taken while table still owns the object; after the move two lines
            // down get() would return null, and the caption could no longer be matched.
            d->pendingTableCaptions.emplace_back(table.get(), std::move(caption));
            d->pendingTables.push_back(std::move(table));
        }
        // Freeing the blocks of the run before is done here, outside the timed part.
        before.clear();
        rest.clear();
        return BxGrowth::nanoseconds([&] {
            // The order matters: this call picks out the tables marked beforeText, and the next
            // one takes whatever is left. The other way round, the first call would take
            // everything.
            d->takeObjectsBeforeText(before);
            d->takeAllPendingObjects(rest);
        });
    };
    const double ratio = BxGrowth::fourfoldRatio(place, 5000);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));

    constexpr int count = 20000; // the last run above
    // Of the 20000 tables 10000 go into each list, and each brings its caption, which makes 20000
    // blocks again.
    QCOMPARE(before.size(), size_t(count));
    QCOMPARE(rest.size(), size_t(count));
    // Tables and captions alternate, so index 2 is the second table of the list. Only even numbers
    // are in it, so that table is number 2 and its caption at index 3 says "2".
    QVERIFY(dynamic_cast<BxTable *>(before.at(2).get()));
    QCOMPARE(static_cast<BxParagraph *>(before.at(3).get())->captionRaw, QStringLiteral("2"));
    // The last table has the odd number 19999 and therefore is in the second list, with its
    // caption as the final block.
    QCOMPARE(static_cast<BxParagraph *>(rest.back().get())->captionRaw, QString::number(count - 1));
    QVERIFY(d->pendingTables.empty());
    QVERIFY(d->pendingTableCaptions.empty());
}

void TestHwpxSections::anchorContextGroupsObjects()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxParagraph paragraph;
    paragraph.paraFormat->alignment = 1;

    d->pendingPictures.push_back(std::make_unique<BxImage>());
    d->pendingPictures.push_back(std::make_unique<BxImage>());
    d->attachAnchorContext(paragraph);
    const int group = d->pendingPictures.front()->extras->anchorGroup;
    // Zero means that the object belongs to no group. It has to be excluded before the comparison,
    // or two ungrouped pictures would look like a pair.
    QVERIFY(group != 0);
    QCOMPARE(d->pendingPictures.back()->extras->anchorGroup, group);
    QCOMPARE(d->pendingPictures.front()->extras->anchorParaFormat->alignment, 1);

    // Starts the single-picture case with empty lists; a picture left from above would make it a
    // pair again.
    d->clearPendingObjects();
    d->pendingPictures.push_back(std::make_unique<BxImage>());
    d->attachAnchorContext(paragraph);
    // One object alone needs no group and stays at 0, although it goes through the same call.
    QCOMPARE(d->pendingPictures.front()->extras->anchorGroup, 0);

    // An inline table takes a centred paragraph's alignment.
    d->clearPendingObjects();
    d->pendingTables.push_back(std::make_unique<BxTable>(1, 1));
    d->attachAnchorContext(paragraph);
    QCOMPARE(d->pendingTables.front()->properties.alignment, 1);
}

void TestHwpxSections::anchorContextSplitsRuns()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxParagraph paragraph;
    BxRun first;
    first.text = QStringLiteral("Hello ");
    BxRun second;
    second.text = QStringLiteral("big world");
    second.charFormat->bold = true;
    BxRun third;
    third.text = QStringLiteral("!");
    // The three runs read "Hello big world!". The anchors below lie inside the second, so the text
    // has to be cut within a run and not only between runs.
    paragraph.runs = { first, second, third };

    auto a = std::make_unique<BxImage>();
    auto b = std::make_unique<BxImage>();
    // A position is a pair of run index and offset in that run. In "big world", offset 3 is right
    // after "big" and offset 4 is after the space. The addresses serve as keys and must be taken
    // before the pictures are moved into the list.
    d->anchorPositions.insert(a.get(), qMakePair(1, 3));
    d->anchorPositions.insert(b.get(), qMakePair(1, 4));
    BxCharFormat anchorFormat;
    anchorFormat.italic = true;
    d->anchorFormats.insert(a.get(), anchorFormat);
    BxCharFormat mark;
    mark.fontSize = 20;
    // The format of the paragraph mark, which belongs to no run. It is given a size of its own so
    // that it can be recognised in the result.
    d->lastParagraphMarkFormat = mark;
    d->pendingPictures.push_back(std::move(a));
    d->pendingPictures.push_back(std::move(b));
    d->attachAnchorContext(paragraph);

    const BxImage *image = d->pendingPictures.front().get();
    // Before the first picture stand "Hello " and the front part of the cut run, "big".
    QCOMPARE(image->extras->anchorRunsBefore.size(), 2);
    QCOMPARE(image->extras->anchorRunsBefore.at(1).text, QStringLiteral("big"));
    QCOMPARE(image->extras->anchorRunsAfter.size(), 3);
    // The text after starts at offset 4, where the second picture stands, and not at offset 3
    // where this one does. The space between the two pictures is therefore not part of it: "world"
    // and not " world".
    QCOMPARE(image->extras->anchorRunsAfter.at(0).text, QStringLiteral("world"));
    QCOMPARE(image->extras->anchorRunsAfter.at(1).text, QStringLiteral("!"));
    // An empty run closes the list. It has no text to show and is there for the format of the
    // paragraph mark, hence the font size of 20.
    QVERIFY(image->extras->anchorRunsAfter.at(2).text.isEmpty());
    QCOMPARE(image->extras->anchorRunsAfter.at(2).charFormat->fontSize, 20.0);
    // This one comes from the format stored for the picture itself in anchorFormats, not from the
    // paragraph mark.
    QVERIFY(image->extras->anchorMarkFormat && image->extras->anchorMarkFormat->italic);
}

// ---- Section properties ----

namespace {

// The start tag is left open, so xml begins with the attributes of secPr, or with ">" if there are
// none, and has to bring the closing part as well. The section may be null, in which case only the
// setup is filled.
bool readSecPr(
    BxHwpxParserPrivate *d, const QByteArray &xml, BxPageSetup &setup, BxSection *section)
{
    QXmlStreamReader reader(QByteArray("<hp:secPr xmlns:hp=\"urn:p\" ") + xml);
    if (!moveTo(reader, "secPr"))
        return false;
    return d->parseSectionProperties(reader, setup, section);
}

} // namespace

void TestHwpxSections::sectionPropertiesPage_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("header");

    // The width of 84188 is larger than the height, so for NARROWLY the two are swapped: 59528 /
    // 100 = 595.28 by 841.88. The next row gives them the right way round already and must end the
    // same. WIDELY leaves them as written.
    QTest::newRow("narrowly wide") << QByteArray(
        "><hp:pagePr landscape=\"NARROWLY\" width=\"84188\" height=\"59528\"><hp:margin "
        "top=\"5668\" header=\"0\"/></hp:pagePr></hp:secPr>")
                                   << 1 << QSizeF(595.28, 841.88) << 56.68 << 0.0;
    // Without a margin element the setup keeps its defaults, 72 for the top and 36 for the header.
    // The row above shows that a header of 0 that is given does replace the default.
    QTest::newRow("narrowly tall") << QByteArray(
        "><hp:pagePr landscape=\"NARROWLY\" width=\"59528\" height=\"84188\"/></hp:secPr>")
                                   << 1 << QSizeF(595.28, 841.88) << 72.0 << 36.0;
    QTest::newRow("widely") << QByteArray(
        "><hp:pagePr landscape=\"WIDELY\" width=\"84188\" height=\"59528\"/></hp:secPr>")
                            << 0 << QSizeF(841.88, 595.28) << 72.0 << 36.0;
    // The simple element names are understood too, with "landscape" giving orientation 1. The size
    // of 60000 by 80000 becomes 600 by 800, and the top of 1e12 is held at 72000, the same limit
    // that simpleParaPr_data shows for indents.
    QTest::newRow("pageSz and pageMar")
        << QByteArray("><pageSz w=\"60000\" h=\"80000\" orient=\"landscape\"/>"
                      "<pageMar top=\"1e12\" header=\"1500\"/></hp:secPr>")
        << 1 << QSizeF(600, 800) << 72000.0 << 15.0;
}

void TestHwpxSections::sectionPropertiesPage()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, orientation);
    QFETCH(QSizeF, size);
    QFETCH(double, top);
    QFETCH(double, header);

    BxHwpxParser parser;
    BxPageSetup setup;
    QVERIFY(readSecPr(parser.d_func(), xml, setup, nullptr));
    QCOMPARE(setup.paperSize, int(PaperCustom));
    QCOMPARE(setup.orientation, orientation);
    QCOMPARE(setup.customSize, size);
    QCOMPARE(setup.margins.top, top);
    QCOMPARE(setup.margins.header, header);
    // No row gives a left margin, so the default must be untouched even where other margins of the
    // same element are set.
    QCOMPARE(setup.margins.left, 72.0);
}

void TestHwpxSections::sectionPropertiesTabStop_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<double>("tabStop");
    // tabStopVal counts in hundredths, so 800 is 8.0; a missing unit is read the same way.
    QTest::newRow("hwpunit") << QByteArray("tabStopVal=\"800\" tabStopUnit=\"HWPUNIT\"") << 8.0;
    QTest::newRow("no unit") << QByteArray("tabStopVal=\"800\"") << 8.0;
    // The older attribute tabStop counts half as much: 800 gives 4.0 and not 8.0.
    QTest::newRow("legacy") << QByteArray("tabStop=\"800\"") << 4.0;
    // tabStopVal is passed over because of its unit, and tabStop is used in its place: 1000 / 200
    // = 5.0.
    QTest::newRow("other unit falls back")
        << QByteArray("tabStopVal=\"800\" tabStopUnit=\"CHAR\" tabStop=\"1000\"") << 5.0;
    QTest::newRow("none") << QByteArray("tabStopVal=\"x\"") << 0.0;
}

void TestHwpxSections::sectionPropertiesTabStop()
{
    QFETCH(QByteArray, attributes);
    QFETCH(double, tabStop);
    BxHwpxParser parser;
    BxPageSetup setup;
    // The element is closed at once, so the result can only come from the attributes.
    QVERIFY(readSecPr(parser.d_func(), attributes + "/>", setup, nullptr));
    QCOMPARE(setup.defaultTabStop, tabStop);
}

void TestHwpxSections::sectionPropertiesNotes()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxPageSetup setup;
    // One secPr with all the settings for columns, page numbers and notes. The same setup goes
    // through two more reads below, which shows what a later secPr overwrites and what it leaves.
    QVERIFY(readSecPr(d,
        "mirrorMargins=\"1\" spaceColumns=\"1000\"><hp:colDef count=\"2\"/>"
        "<hp:pageNum formatType=\"ROMAN_SMALL\"/>"
        "<hp:footNotePr><hp:autoNumFormat type=\"ROMAN_SMALL\"/>"
        "<hp:noteLine length=\"-1\" type=\"SOLID\" width=\"0.12 mm\" color=\"#FF0000\"/>"
        "<hp:noteSpacing betweenNotes=\"283\" belowLine=\"567\" aboveLine=\"850\"/>"
        "<hp:numbering type=\"CONTINUOUS\" newNum=\"5\"/></hp:footNotePr>"
        "<hp:endNotePr><hp:autoNumFormat type=\"HANGUL_SYLLABLE\"/>"
        "<hp:numbering newNum=\"0\"/></hp:endNotePr></hp:secPr>",
        setup, nullptr));
    QVERIFY(setup.mirroredMargins);
    QCOMPARE(setup.columnSpacing, 10.0);
    QCOMPARE(setup.columns, 2);
    // The same ROMAN_SMALL is "roman" for page numbers but "lowerRoman" for notes: the two
    // settings use different names and need separate tables.
    QCOMPARE(setup.pageNumberFormat, QStringLiteral("roman"));
    QCOMPARE(setup.footnoteNumberFormat, QStringLiteral("lowerRoman"));
    // The note numbering is kept in two places, in the page setup and in the parser itself, and
    // the two must agree.
    QCOMPARE(d->footnoteNumberFormat, QStringLiteral("lowerRoman"));
    QCOMPARE(setup.footnoteNumberStart, 5);
    QCOMPARE(d->footnoteStartNumber, 5);
    QVERIFY(setup.footnoteSeparatorCustom);
    // The length of -1 is a special value and not a measure; it comes out as this fixed length and
    // must not be divided by 100.
    QCOMPARE(setup.footnoteSeparatorLength, 141.73228346456693);
    // The width is a text with a unit. Millimetres are turned into points by 72 / 25.4, so 0.12 mm
    // is about 0.34.
    QCOMPARE(setup.footnoteSeparatorWidth, 0.12 * 72 / 25.4);
    QCOMPARE(setup.footnoteSeparatorColor, QColor(Qt::red));
    // The gap comes from belowLine, 567 / 100, and the spacing from betweenNotes, 283 / 100.
    QCOMPARE(setup.footnoteSeparatorGap, 5.67);
    QCOMPARE(setup.footnoteSpacing, 2.83);
    // The endnotes use a format that has no counterpart, which gives an empty name, and a start of
    // 0, which is not accepted and leaves 1.
    QVERIFY(setup.endnoteNumberFormat.isEmpty());
    QCOMPARE(setup.endnoteNumberStart, 1);

    // "false" after an earlier true leaves it; NONE lines have no length;
    // a noteLine without noteSpacing touches nothing.
    QVERIFY(readSecPr(d,
        "mirrorMargins=\"false\"><hp:footNotePr>"
        "<hp:noteLine length=\"500\" type=\"NONE\" width=\"1\"/>"
        "</hp:footNotePr></hp:secPr>",
        setup, nullptr));
    QVERIFY(setup.mirroredMargins);
    QCOMPARE(setup.footnoteSeparatorLength, 141.73228346456693);
    QVERIFY(readSecPr(d,
        "><hp:footNotePr><hp:noteLine length=\"500\" type=\"NONE\" width=\"1\"/>"
        "<hp:noteSpacing/></hp:footNotePr></hp:secPr>",
        setup, nullptr));
    // The same noteLine as in the read before, now together with a noteSpacing, which is enough
    // for the separator to be taken over. NONE then beats the given length of 500 and width of 1.
    QCOMPARE(setup.footnoteSeparatorLength, 0.0);
    QCOMPARE(setup.footnoteSeparatorWidth, 0.0);
    // This footNotePr names no number format, so the "lowerRoman" of the first read is gone.
    // Unlike the separator, the format does not carry over from one read to the next.
    QVERIFY(setup.footnoteNumberFormat.isEmpty());
}

void TestHwpxSections::sectionPropertiesNoteNumbers_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("customLine");
    // Elements without a prefix are recognised as well. There is no noteLine, so the separator
    // does not count as custom.
    QTest::newRow("bare names") << QByteArray("<autoNumFormat type=\"ROMAN_SMALL\"/><numbering newNum=\"3\"/>")
                                << QStringLiteral("lowerRoman") << 3 << false;
    // An attribute whose name only ends in the one looked for is another.
    QTest::newRow("names that end alike")
        << QByteArray("<hp:autoNumFormat type=\"ROMAN_CAPITAL\" subtype=\"ROMAN_SMALL\"/>"
                      "<hp:numbering newNum=\"4\" renewNum=\"9\"/>")
        << QStringLiteral("upperRoman") << 4 << false;
    // autoNumFormats and numberingX only begin with the names looked for and must be passed over.
    // The format then comes from the third element, and the start stays at 1 because no real
    // numbering element follows.
    QTest::newRow("longer element names")
        << QByteArray("<hp:autoNumFormats type=\"ROMAN_SMALL\"/><hp:numberingX newNum=\"7\"/>"
                      "<hp:autoNumFormat type=\"LATIN_SMALL\"/>")
        << QStringLiteral("lowerLetter") << 1 << false;
    // The names of the formats depend on upper and lower case, so "Digit" is unknown and gives an
    // empty format. A negative start is refused like a zero and leaves 1.
    QTest::newRow("values of other letters")
        << QByteArray("<hp:autoNumFormat type=\"Digit\"/><hp:numbering newNum=\"-2\"/>") << QString() << 1
        << false;
    QTest::newRow("a line and its spacing")
        << QByteArray("<hp:noteLine length=\"1000\" type=\"SOLID\" width=\"0.4 mm\" color=\"#0000FF\"/>"
                      "<hp:noteSpacing belowLine=\"100\" betweenNotes=\"200\"/>")
        << QString() << 1 << true;
    // noteSpacings is another element, so the line stands alone here, and a line without its
    // spacing does not make a custom separator.
    QTest::newRow("a line without its spacing")
        << QByteArray("<hp:noteLine length=\"1000\"/><hp:noteSpacings belowLine=\"100\"/>") << QString() << 1
        << false;
}

// The footnotes' numbering and separator as the markup of their properties
// states them, by the names of their elements and attributes.
void TestHwpxSections::sectionPropertiesNoteNumbers()
{
    QFETCH(QByteArray, notes);
    QFETCH(QString, format);
    QFETCH(int, start);
    QFETCH(bool, customLine);
    BxHwpxParser parser;
    BxPageSetup setup;
    QVERIFY(readSecPr(parser.d_func(), "><hp:footNotePr>" + notes + "</hp:footNotePr></hp:secPr>", setup, nullptr));
    QCOMPARE(setup.footnoteNumberFormat, format);
    QCOMPARE(setup.footnoteNumberStart, start);
    QCOMPARE(setup.footnoteSeparatorCustom, customLine);
    // Without a custom separator the fields below are not looked at, since the rows state no
    // values for them.
    if (customLine) {
        // 1000 hundredths are 10.0; the gap and the spacing below come from 100 and 200 in the
        // same way.
        QCOMPARE(setup.footnoteSeparatorLength, 10.0);
        QCOMPARE(setup.footnoteSeparatorWidth, 0.4 * 72 / 25.4);
        QCOMPARE(setup.footnoteSeparatorColor, QColor(Qt::blue));
        QCOMPARE(setup.footnoteSeparatorGap, 1.0);
        QCOMPARE(setup.footnoteSpacing, 2.0);
    }
    // The markup stays as read.
    const QJsonObject kept = QJsonDocument::fromJson(setup.sectionRaw.toUtf8()).object();
    // What the reader did not understand must be kept too, such as the element names that only
    // look alike. The whole input is therefore searched for in the kept text, character for
    // character.
    QVERIFY(kept.value(QLatin1String("footNotePr")).toString().contains(QString::fromUtf8(notes)));
}

void TestHwpxSections::sectionPropertiesPageBorder_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<bool>("applies");
    // A fill applies if its type is BOTH and its id is known. The two rows after it each break one
    // of these conditions and must leave the setup alone.
    QTest::newRow("both") << QByteArray(
        "<hp:pageBorderFill type=\"BOTH\" borderFillIDRef=\"3\" textBorder=\"CONTENT\" "
        "headerInside=\"1\"><hp:offset left=\"100\" right=\"200\" bottom=\"400\"/>"
        "</hp:pageBorderFill>")
                          << true;
    QTest::newRow("even") << QByteArray(
        "<hp:pageBorderFill type=\"EVEN\" borderFillIDRef=\"3\"><hp:offset left=\"100\"/>"
        "</hp:pageBorderFill>")
                          << false;
    QTest::newRow("unknown id") << QByteArray(
        "<hp:pageBorderFill type=\"BOTH\" borderFillIDRef=\"9\"><hp:offset left=\"100\"/>"
        "</hp:pageBorderFill>") << false;
}

void TestHwpxSections::sectionPropertiesPageBorder()
{
    QFETCH(QByteArray, element);
    QFETCH(bool, applies);

    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    BxBorderFill fill;
    fill.top.style = 1;
    fill.top.width = 1.5;
    fill.left.style = 3;
    fill.fillColor = QColor(Qt::yellow);
    // Stored under the id 3, which two of the rows refer to; the id 9 of the last row is not in
    // the map.
    d->borderFillsById.insert(3, fill);

    BxPageSetup setup;
    // A value that is neither the default nor in the markup. It tells the two outcomes apart: a
    // fill that does not apply leaves the 7, while one that does sets the gap to 0 because the
    // offset names no top.
    setup.pageBorderGapTop = 7;
    QVERIFY(readSecPr(d, ">" + element + "</hp:secPr>", setup, nullptr));
    if (!applies) {
        QCOMPARE(setup.pageBorderTop.style, 0);
        QCOMPARE(setup.pageBorderGapLeft, 0.0);
        QCOMPARE(setup.pageBorderGapTop, 7.0);
        QVERIFY(!setup.pageColor.isValid());
        return;
    }
    QCOMPARE(setup.pageBorderTop.style, 1);
    QCOMPARE(setup.pageBorderTop.width, 1.5);
    QCOMPARE(setup.pageBorderLeft.style, 3);
    // The fill colour of the border becomes the colour of the page.
    QCOMPARE(setup.pageColor, QColor(Qt::yellow));
    // Follows from textBorder="CONTENT" in the row. The next two checks show headerInside set to 1
    // and the missing counterpart for the footer read as false.
    QVERIFY(setup.pageBorderFromPaper);
    QVERIFY(setup.pageBorderAroundHeader);
    QVERIFY(!setup.pageBorderAroundFooter);
    QCOMPARE(setup.pageBorderGapLeft, 1.0);
    QCOMPARE(setup.pageBorderGapRight, 2.0);
    QCOMPARE(setup.pageBorderGapTop, 0.0); // missing offsets count as 0
    QCOMPARE(setup.pageBorderGapBottom, 4.0);
}

void TestHwpxSections::sectionPropertiesKeptText()
{
    BxHwpxParser parser;
    BxHwpxParserPrivate *d = parser.d_func();
    // The outline numbering is found by id and kept as its markup, so a short element is enough
    // here.
    d->numberingXmlById.insert(2, "<hh:numbering id=\"2\"/>");
    BxPageSetup setup;
    // An old text, to show that it is replaced and not added to.
    setup.outlineShapeRaw = QStringLiteral("old");
    QVERIFY(readSecPr(d,
        "id=\"\" outlineShapeIDRef=\"2\" hp:textDirection=\"HORIZONTAL\">"
        "<hp:grid lineGrid=\"1\"/><hp:grid lineGrid=\"2\"/>"
        "<hp:pagePr landscape=\"WIDELY\" width=\"100\" height=\"200\"/>"
        "<hp:masterPage idRef=\"m1\"/><hp:bxPageColor color=\"#00ff00\"/>"
        "<hp:bxWatermark text=\"DRAFT\"/></hp:secPr>",
        setup, nullptr));
    QCOMPARE(setup.outlineShapeRaw, QStringLiteral("<hh:numbering id=\"2\"/>"));
    QCOMPARE(setup.masterPageIdRef, QStringLiteral("m1"));
    QCOMPARE(setup.pageColor, QColor(Qt::green));
    QCOMPARE(setup.watermarkText, QStringLiteral("DRAFT"));
    const QJsonObject kept = QJsonDocument::fromJson(setup.sectionRaw.toUtf8()).object();
    // The attributes keep their order, the prefix of hp:textDirection stays, and the empty id is
    // written as "id=" and not left out.
    QCOMPARE(kept.value("secPr").toString(),
        QStringLiteral("id=|outlineShapeIDRef=2|hp:textDirection=HORIZONTAL"));
    // There is one entry for each element name, so of the two grid elements the later one remains.
    QCOMPARE(kept.value("grid").toString(), QStringLiteral("<hp:grid lineGrid=\"2\"/>"));
    QCOMPARE(
        kept.value("pagePr").toString(), QStringLiteral("landscape=WIDELY|width=100|height=200"));
    // QJsonObject writes its keys in sorted order, which is why grid comes first although secPr is
    // the outer element. The text is thus the same for the same content.
    QVERIFY(setup.sectionRaw.startsWith(QLatin1String("{\"grid\"")));

    // An id that names no numbering empties the kept outline text.
    QVERIFY(readSecPr(d, "outlineShapeIDRef=\"7\"/>", setup, nullptr));
    QVERIFY(setup.outlineShapeRaw.isEmpty());
    // The text is built anew in each read. The grid and pagePr entries of the read before are
    // gone, as the second secPr has neither.
    QCOMPARE(setup.sectionRaw, QStringLiteral("{\"secPr\":\"outlineShapeIDRef=7\"}"));
}

void TestHwpxSections::sectionPropertiesHeaderKeepsTheCap()
{
    // Even-page lists inside the section properties go through the one
    // header/footer reader, with its paragraph cap.
    QByteArray xml = "><hp:evenPageHeader><hp:subList>";
    for (int i = 0; i < 5000; ++i)
        xml += "<p><run><t>" + QByteArray::number(i) + "</t></run></p>";
    xml += "</hp:subList></hp:evenPageHeader></hp:secPr>";
    BxHwpxParser parser;
    BxSection section;
    // The setup passed here is the section's own, so the flags and the lists end up in the same
    // object.
    QVERIFY(readSecPr(parser.d_func(), xml, section.pageSetup, &section));
    QCOMPARE(section.evenPageHeader.size(), size_t(4096));
    // The same cap as for a header in the section itself: indices 0 to 4095 remain of the 5000.
    QCOMPARE(runsText(section.evenPageHeader.back().get()), QStringLiteral("4095"));
}

void TestHwpxSections::sectionPropertiesHeadersNeedSection()
{
    const QByteArray xml = "><hp:evenPageHeader><hp:subList><p><run><t>even</t></run></p>"
                           "</hp:subList></hp:evenPageHeader><hp:firstPageFooter/></hp:secPr>";
    BxHwpxParser parser;
    BxSection section;
    QVERIFY(readSecPr(parser.d_func(), xml, section.pageSetup, &section));
    QVERIFY(section.pageSetup.evenPageHeaderDifferent);
    // The element is empty and its list stays empty, but naming it is enough to make the
    // first-page footer differ.
    QVERIFY(section.pageSetup.firstPageFooterDifferent);
    QCOMPARE(section.evenPageHeader.size(), size_t(1));
    QCOMPARE(runsText(section.evenPageHeader.front().get()), QStringLiteral("even"));

    BxPageSetup setup;
    // Without a section there is nowhere to put the paragraphs. The flags then have to stay false
    // as well, since a setup that claims a different header without its content would show an
    // empty one.
    QVERIFY(readSecPr(parser.d_func(), xml, setup, nullptr));
    QVERIFY(!setup.evenPageHeaderDifferent);
    QVERIFY(!setup.firstPageFooterDifferent);
}

// Starts the tests with a QCoreApplication and no GUI application, so they run without a display.
// The moc file has to be included below because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestHwpxSections)
#include "tst_hwpxsections.moc"
