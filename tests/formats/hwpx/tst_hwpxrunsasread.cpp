// A run element of a section file holds words, fields and objects in the
// order Hancom wrote them; the reader cuts such an element into several runs
// where a field or an object stands among its words. A save writes each
// element back whole: a paragraph no word was typed into comes back element
// for element, and in one typed into the runs the user did not change stay
// as read. Each case reads a small package of our own making.

#include "bxcanonicalxml.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxmodelfromtext.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// A rectangle of 30 x 20 pt, floating beside the words of its paragraph or
// set as a character, with the text box `drawText` (or none).
QByteArray rectangle(int id, bool asCharacter, const QByteArray &drawText = {})
{
    Rectangle r;
    r.id = r.zOrder = QByteArray::number(id);
    r.instid = "1" + r.id;
    r.drawText = drawText;
    r.placing = "treatAsChar=\"" + QByteArray(asCharacter ? "1" : "0")
                + "\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                  "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"400\" "
                  "horzOffset=\"2000\"";
    r.comment = "사각형입니다.";
    return rectangleMarkup(r);
}

// The text box of a rectangle holding one paragraph (id 5) of `runs`.
QByteArray textBox(const QByteArray &runs)
{
    return "<hp:drawText lastWidth=\"3000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
           "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" "
           "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
           + fixtureParagraph(runs, 5)
           + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
}

// A click-here field's start and end as Hancom writes them.
const QByteArray FieldBegin =
    "<hp:ctrl><hp:fieldBegin id=\"2134825768\" type=\"CLICK_HERE\" name=\"\" editable=\"1\" dirty=\"0\" "
    "zorder=\"-1\" fieldid=\"627272811\"><hp:parameters cnt=\"1\" name=\"\"><hp:integerParam "
    "name=\"Prop\">9</hp:integerParam></hp:parameters></hp:fieldBegin></hp:ctrl>";
const QByteArray FieldEnd =
    "<hp:ctrl><hp:fieldEnd beginIDRef=\"2134825768\" fieldid=\"627272811\"/></hp:ctrl>";

// A check box, as Hancom writes one among a paragraph's words.
const QByteArray CheckBox =
    "<hp:checkBtn caption=\"Box\" value=\"UNCHECKED\" radioGroupName=\"\" triState=\"0\" backStyle=\"OPAQUE\" "
    "name=\"CheckBox1\" foreColor=\"#000000\" backColor=\"#FFFFFF\" groupName=\"\" tabStop=\"1\" editable=\"1\" "
    "tabOrder=\"1\" enabled=\"1\" borderTypeIDRef=\"0\" drawFrame=\"1\" printable=\"1\" command=\"\">"
    "<hp:formCharPr charPrIDRef=\"0\" followContext=\"0\" autoSz=\"0\" wordWrap=\"0\"/><hp:sz width=\"9921\" "
    "widthRelTo=\"ABSOLUTE\" height=\"1984\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" "
    "affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
    "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
    "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:checkBtn>";

// A picture of 120 x 40 pt showing the binary item "image1", set as a
// character or floating beside the words of its paragraph.
QByteArray picture(int id, bool asCharacter)
{
    QByteArray pic = floatingPictureFixture("image1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
                                                      "horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                                      "vertOffset=\"0\" horzOffset=\"0\"");
    if (asCharacter)
        pic.replace("treatAsChar=\"0\"", "treatAsChar=\"1\"");
    return pic.replace("id=\"9\"", "id=\"" + QByteArray::number(id) + "\"")
        .replace("instid=\"109\"", "instid=\"1" + QByteArray::number(id) + "\"");
}

// A video of 60 x 40 pt floating beside the words, its file and its poster
// the binary item "image1", as Hancom writes one. The reader keeps it as
// markup, not as an object of the document.
const QByteArray Video =
    "<hp:video id=\"41\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" textFlow=\"BOTH_SIDES\" "
    "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"141\" videotype=\"Local\" "
    "fileIDRef=\"image1\" imageIDRef=\"image1\" tag=\"\"><hp:orgSz width=\"6000\" height=\"4000\"/>"
    "<hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
    "<hp:rotationInfo angle=\"0\" centerX=\"3000\" centerY=\"2000\" rotateimage=\"1\"/>"
    "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
    "<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
    "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
    "<hp:sz width=\"6000\" widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
    "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
    "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
    "horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
    "<hp:shapeComment>동영상입니다.</hp:shapeComment></hp:video>";

QByteArray run(const QByteArray &content, int charPr = 0)
{
    return "<hp:run charPrIDRef=\"" + QByteArray::number(charPr) + "\">" + content + "</hp:run>";
}

QByteArray text(const QByteArray &words)
{
    return "<hp:t>" + words + "</hp:t>";
}

// "Title", then paragraph 2 of `runs`, then "After".
QByteArray sectionWith(const QByteArray &runs)
{
    return fixtureSection(fixtureParagraph(runs, 2) + fixtureParagraph(run(text("After")), 3));
}

// The run elements of the paragraph of the given id, each in canonical
// form (the paragraph's own attributes and line segments are not the runs').
QStringList paragraphRuns(const QByteArray &section, const QString &id)
{
    QStringList runs;
    QXmlStreamReader reader(section);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.qualifiedName() != u"hp:p"
            || reader.attributes().value(QLatin1String("id")) != id)
            continue;
        while (reader.readNextStartElement()) {
            if (reader.name() == u"run")
                runs.append(BxCanonicalXml::canonicalElement(reader).remove(
                    QStringLiteral("http://www.hancom.co.kr/hwpml/2011/")));
            else
                reader.skipCurrentElement();
        }
        break;
    }
    return runs;
}

// The package at `path` read, `word` typed at the start (or the end) of
// the first block of the editor's text that holds `words`, saved; the saved
// section.
QByteArray typedAndSaved(const QString &path, const QString &words, const QString &word,
                         const QString &saved, bool atEnd = false)
{
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    if (!model)
        return {};
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    int at = -1;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Without words: the first paragraph after the title that shows
        // none (a picture's).
        if (words.isEmpty() ? block != doc->begin() && block.text().remove(QChar::ObjectReplacementCharacter).isEmpty()
                            : block.text().contains(words)) {
            at = atEnd ? block.position() + block.length() - 1 : block.position();
            break;
        }
    }
    if (at < 0)
        return {};
    QTextCursor cursor(doc.get());
    cursor.setPosition(at);
    cursor.insertText(word);
    BxDocument edited = modelFromExtendedDocument(*doc);
    // The source package goes with the document, as it does in the window.
    for (const QString &name : model->originalPartNames())
        edited.setOriginalPart(name, model->originalPackedPart(name), model->originalPartFormat(name));
    edited.setOriginalPartOrder(model->originalPartOrder());
    edited.setModified(true);
    brixo::Hwpx::BxHwpxWriter writer;
    if (!writer.write(edited, saved))
        return {};
    QHash<QString, QByteArray> parts;
    extractZipToMemory(saved, &parts);
    return parts.value(QStringLiteral("Contents/section0.xml"));
}

} // namespace

class TestHwpxRunsAsRead : public QObject
{
    Q_OBJECT

private slots:
    void untouchedParagraphKeepsItsRuns_data();
    void untouchedParagraphKeepsItsRuns();
    void typedWordStaysInItsRun_data();
    void typedWordStaysInItsRun();
    void wordsBetweenKeptElementsAreWrittenOnce();
    void wordWithAReadingIsText_data();
    void wordWithAReadingIsText();
    void sectionLeadKeepsItsControlElements_data();
    void sectionLeadKeepsItsControlElements();
};

void TestHwpxRunsAsRead::untouchedParagraphKeepsItsRuns_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("paragraph"); // the id of the paragraph compared

    QTest::newRow("rectangle before the words") << sectionWith(run(rectangle(21, false) + text("aaa")))
                                                << QStringLiteral("2");
    QTest::newRow("rectangle among the words")
        << sectionWith(run(text("aaa ") + rectangle(21, false) + text(" bbb"))) << QStringLiteral("2");
    QTest::newRow("field after words in one run")
        << sectionWith(run(text("aaa ") + FieldBegin) + run(text("x")) + run(FieldEnd + text(" bbb")))
        << QStringLiteral("2");
    QTest::newRow("field and rectangles among words, as Hancom writes them")
        << sectionWith(run(rectangle(21, false) + text("  aaa ") + FieldBegin) + run(text("x"))
                       + run(FieldEnd + text(" bbb") + rectangle(22, false) + text("c")))
        << QStringLiteral("2");
    QTest::newRow("rectangle among the words of a text box")
        << sectionWith(run(rectangle(21, false, textBox(run(text("aaa") + rectangle(22, false) + text(" bbb"))))
                           + "<hp:t/>"))
        << QStringLiteral("5");
    QTest::newRow("rectangle before a check box")
        << sectionWith(run(text("aaa ")) + run(rectangle(21, true) + CheckBox + "<hp:t/>") + run(text(" bbb")))
        << QStringLiteral("2");
}

// A word typed into the first paragraph leaves paragraph `paragraph` as it
// was read, run element for run element.
void TestHwpxRunsAsRead::untouchedParagraphKeepsItsRuns()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, paragraph);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {section}));
    const QByteArray saved = typedAndSaved(path, QStringLiteral("Title"), QStringLiteral("New "),
                                           dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(saved.contains("New Title"));
    const QStringList read = paragraphRuns(section, paragraph);
    QVERIFY(!read.isEmpty());
    QCOMPARE(paragraphRuns(saved, paragraph), read);
}

void TestHwpxRunsAsRead::typedWordStaysInItsRun_data()
{
    QTest::addColumn<QByteArray>("runs");     // paragraph 2 as read
    QTest::addColumn<bool>("atEnd");          // "New " typed at its end, else at its start
    QTest::addColumn<QByteArray>("expected"); // paragraph 2 with "New " typed

    QTest::newRow("rectangle before the words")
        << run(rectangle(21, false) + text("aaa")) << false << run(rectangle(21, false) + text("New aaa"));
    QTest::newRow("field after words in one run")
        << run(text("aaa ") + FieldBegin) + run(text("x")) + run(FieldEnd + text(" bbb")) << false
        << run(text("New aaa ") + FieldBegin) + run(text("x")) + run(FieldEnd + text(" bbb"));
    QTest::newRow("field and rectangles among words, as Hancom writes them")
        << run(rectangle(21, false) + text("  aaa ") + FieldBegin) + run(text("x"))
               + run(FieldEnd + text(" bbb") + rectangle(22, false) + text("c"))
        << false
        << run(rectangle(21, false) + text("New   aaa ") + FieldBegin) + run(text("x"))
               + run(FieldEnd + text(" bbb") + rectangle(22, false) + text("c"));
    // A run holding only objects, then one opening with objects before its
    // words, as Hancom writes pictures at the start of a paragraph.
    for (const bool asCharacter : {false, true}) {
        const QByteArray how = asCharacter ? " set as characters" : " floating";
        QTest::newRow("a run of a picture, then a picture and words" + how)
            << run(picture(31, asCharacter)) + run(picture(32, asCharacter) + text("aaa")) << false
            << run(picture(31, asCharacter)) + run(picture(32, asCharacter) + text("New aaa"));
        QTest::newRow("a run of a picture, then a picture and words in another format" + how)
            << run(picture(31, asCharacter)) + run(picture(32, asCharacter) + text("aaa"), 1) << false
            << run(picture(31, asCharacter)) + run(picture(32, asCharacter) + text("New aaa"), 1);
    }
    // A tab keeps the width, leader and type the file gave it, beside
    // words and between tracked changes as Hancom writes them, though the
    // paragraph's text (its line segments record its length) grew.
    const QByteArray tab = "<hp:tab width=\"3112\" leader=\"0\" type=\"1\"/>";
    const QByteArray lines = "<hp:linesegarray><hp:lineseg textpos=\"0\" vertpos=\"0\" vertsize=\"1000\" "
                             "textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\"0\" "
                             "horzsize=\"42520\" flags=\"393216\"/></hp:linesegarray>";
    QTest::newRow("a tab after words") << run(text("aaa" + tab + "bbb")) + lines << false
                                       << run(text("New aaa" + tab + "bbb"));
    const QByteArray deleted = "<hp:deleteBegin Id=\"1\" TcId=\"1\"/> bbb<hp:deleteEnd Id=\"1\" TcId=\"1\" paraend=\"0\"/>";
    const QByteArray inserted = "<hp:insertBegin Id=\"2\" TcId=\"2\"/>ccc<hp:insertEnd Id=\"2\" TcId=\"2\" paraend=\"0\"/>";
    QTest::newRow("a tab between tracked changes")
        << run(text("aaa" + deleted + " " + tab + inserted)) + lines << false
        << run(text("New aaa" + deleted + " " + tab + inserted));
    // A word with its reading over or under it stays a dutmal among the
    // run's words, with the attributes it was read with.
    for (const QByteArray place : {QByteArray("TOP"), QByteArray("BOTTOM")}) {
        const QByteArray dutmal = "<hp:dutmal posType=\"" + place + "\" szRatio=\"0\" option=\"0\" "
                                  "styleIDRef=\"0\" align=\"CENTER\"><hp:mainText>東京</hp:mainText>"
                                  "<hp:subText>とうきょう</hp:subText></hp:dutmal>";
        QTest::newRow("a word with its reading among words, " + place)
            << run(text("aaa ") + dutmal + text(" bbb")) << false << run(text("New aaa ") + dutmal + text(" bbb"));
        QTest::newRow("a word with its reading after words, " + place)
            << run(text("aaa ")) + run(dutmal + text(" bbb"), 1) << false
            << run(text("New aaa ")) + run(dutmal + text(" bbb"), 1);
    }
    // Set as characters, the rectangles stand in the paragraph's text: the
    // word typed at its start goes before them, in the first run.
    QTest::newRow("a rectangle's run, then a rectangle and words floating")
        << run(rectangle(21, false)) + run(rectangle(22, false) + text("aaa")) << false
        << run(rectangle(21, false)) + run(rectangle(22, false) + text("New aaa"));
    QTest::newRow("a rectangle's run, then a rectangle and words set as characters")
        << run(rectangle(21, true)) + run(rectangle(22, true) + text("aaa")) << false
        << run(text("New ") + rectangle(21, true)) + run(rectangle(22, true) + text("aaa"));
    // A video, kept as markup, then a rectangle at the same place: the word
    // goes in after both, which stay in the order read.
    QTest::newRow("a video, then a floating rectangle and words")
        << run(Video + rectangle(21, false) + text("aaa")) << false
        << run(Video + rectangle(21, false) + text("New aaa"));
    QTest::newRow("a floating rectangle, then a video and words")
        << run(rectangle(21, false) + Video + text("aaa")) << false
        << run(rectangle(21, false) + Video + text("New aaa"));
}

// "New " typed at the start of the paragraph goes into the run element it
// was typed into; every other run element stays as read, with its bounds
// and format.
void TestHwpxRunsAsRead::typedWordStaysInItsRun()
{
    QFETCH(QByteArray, runs);
    QFETCH(bool, atEnd);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {sectionWith(runs)}, {{QStringLiteral("image1"), pngBytes(Qt::darkGreen)}}));
    const QByteArray saved = typedAndSaved(path, atEnd ? QString() : QStringLiteral("aaa"), QStringLiteral("New "),
                                           dir.filePath(QStringLiteral("saved.hwpx")), atEnd);
    QVERIFY(saved.contains("New "));
    QCOMPARE(paragraphRuns(saved, QStringLiteral("2")), paragraphRuns(sectionWith(expected), QStringLiteral("2")));
}

void TestHwpxRunsAsRead::wordWithAReadingIsText_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<bool>("below");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("rubySize"); // the base is 10 pt
    QTest::newRow("over, centred, the program's size")
        << QByteArray("posType=\"TOP\" szRatio=\"0\" option=\"0\" styleIDRef=\"0\" align=\"CENTER\"") << false
        << int(RubyCenter) << 5.0;
    QTest::newRow("under, to the right, 60 percent")
        << QByteArray("posType=\"BOTTOM\" szRatio=\"60\" option=\"0\" styleIDRef=\"0\" align=\"RIGHT\"") << true
        << int(RubyRight) << 6.0;
}

// The main text of a dutmal is the paragraph's text among the run's words;
// its reading, place and alignment go with it.
void TestHwpxRunsAsRead::wordWithAReadingIsText()
{
    QFETCH(QByteArray, attributes);
    QFETCH(bool, below);
    QFETCH(int, alignment);
    QFETCH(double, rubySize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {sectionWith(run(text("in ") + "<hp:dutmal " + attributes
                                               + "><hp:mainText>東京</hp:mainText><hp:subText>とうきょう</hp:subText>"
                                                 "</hp:dutmal>" + text(" today")))}));
    const std::optional<BxDocument> doc = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(doc);
    const auto *paragraph = static_cast<const BxParagraph *>(doc->section(0)->blocks.at(1).get());
    QCOMPARE(paragraph->plainText(), QStringLiteral("in 東京 today"));
    QStringList readings;
    for (const BxRun &piece : paragraph->runs) {
        readings << piece.text + QLatin1Char('|') + piece.charFormat->ruby.rubyText;
        if (piece.charFormat->ruby.rubyText.isEmpty())
            continue;
        QCOMPARE(piece.charFormat->ruby.baseText, QStringLiteral("東京"));
        QCOMPARE(piece.charFormat->ruby.below, below);
        QCOMPARE(piece.charFormat->ruby.alignment, alignment);
        QCOMPARE(piece.charFormat->ruby.fontSize, rubySize);
    }
    QCOMPARE(readings, (QStringList{QStringLiteral("in |"), QStringLiteral("東京|とうきょう"), QStringLiteral(" today|")}));
}

// Two composed characters with a space between them, as Hancom writes
// them: a word typed before them saves both and the space between them once,
// wherever the save puts the words among the run's children.
void TestHwpxRunsAsRead::wordsBetweenKeptElementsAreWrittenOnce()
{
    const QByteArray compose =
        "<hp:compose circleType=\"CHAR\" charSz=\"-3\" composeType=\"OVERLAP\" charPrCnt=\"1\" "
        "composeText=\"AO\"><hp:charPr prIDRef=\"0\"/></hp:compose>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {sectionWith(run(text("aaa") + compose + text(" ") + compose + "<hp:t/>"))}));
    const QByteArray saved = typedAndSaved(path, QStringLiteral("aaa"), QStringLiteral("New "),
                                           dir.filePath(QStringLiteral("saved.hwpx")));
    QVERIFY(saved.contains("New"));
    QString words;
    int composed = 0;
    QXmlStreamReader reader(saved);
    bool inParagraph = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.qualifiedName() == u"hp:p")
            inParagraph = reader.attributes().value(QLatin1String("id")) == u"2";
        else if (inParagraph && token == QXmlStreamReader::StartElement && reader.qualifiedName() == u"hp:t")
            words += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (inParagraph && token == QXmlStreamReader::StartElement && reader.qualifiedName() == u"hp:compose")
            ++composed;
    }
    QVERIFY(!reader.hasError());
    QCOMPARE(composed, 2);
    QCOMPARE(words, QStringLiteral("New aaa "));
}

void TestHwpxRunsAsRead::sectionLeadKeepsItsControlElements_data()
{
    QTest::addColumn<QByteArray>("lead"); // the section's first run, its properties aside

    const QByteArray columns =
        "<hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" sameSz=\"1\" sameGap=\"0\"/>";
    const QByteArray newNumber = "<hp:newNum num=\"1\" numType=\"PAGE\"/>";
    const QByteArray fieldStart = QByteArray(FieldBegin).replace("<hp:ctrl>", "").replace("</hp:ctrl>", "");
    // As Hancom writes a document opening with a click-here field.
    QTest::newRow("columns, new number and a field's start in one control")
        << "<hp:ctrl>" + columns + newNumber + fieldStart + "</hp:ctrl>";
    QTest::newRow("columns and a field's start in one control") << "<hp:ctrl>" + columns + fieldStart + "</hp:ctrl>";
    QTest::newRow("columns and new number in one control, a field's start apart")
        << "<hp:ctrl>" + columns + newNumber + "</hp:ctrl><hp:ctrl>" + fieldStart + "</hp:ctrl>";
}

// The section's first run holds its properties and control elements, each
// holding the controls Hancom put in it; a word typed into a later
// paragraph leaves the first paragraph's run elements as read.
void TestHwpxRunsAsRead::sectionLeadKeepsItsControlElements()
{
    QFETCH(QByteArray, lead);
    const QByteArray section = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + lead + "</hp:run>"
                             + run(text("aaa"), 1) + run(FieldEnd + "<hp:t/>"),
                         1)
        + fixtureParagraph(run(text("After")), 2));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {section}));
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    BxSection *body = model->section(0);
    QVERIFY(body && body->blockCount() == 2 && body->blockAt(1)->type() == BxBlockType::Paragraph);
    auto *after = static_cast<BxParagraph *>(body->blockAt(1));
    QCOMPARE(after->runs.size(), 1);
    after->runs.first().text.prepend(QStringLiteral("New "));
    model->setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray written = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(written.contains("New After"));
    // The section properties aside: the page setup writes them.
    const auto withoutProperties = [](const QByteArray &part) {
        static const QRegularExpression properties(QStringLiteral("<hp:secPr\\b.*?</hp:secPr>"),
                                                   QRegularExpression::DotMatchesEverythingOption);
        return QString::fromUtf8(part).remove(properties).toUtf8();
    };
    const QStringList read = paragraphRuns(withoutProperties(section), QStringLiteral("1"));
    QCOMPARE(read.size(), 3);
    QCOMPARE(paragraphRuns(withoutProperties(written), QStringLiteral("1")), read);
}

QTEST_MAIN(TestHwpxRunsAsRead)
#include "tst_hwpxrunsasread.moc"
