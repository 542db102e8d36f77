// Drawing objects set as characters (an equation, a shape with
// treatAsChar="1") stand among their paragraph's words in the editor's text:
// the caret goes before and after each, text typed on either side is saved
// on that side, in the same paragraph, and the object's element is written
// as it was read. Each case reads a small package of our own making.

#include "bxcanonicalxml.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtextedit_p.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxmodelfromtext.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// A rectangle of 30 x 20 pt set as a character, as Hancom writes one.
const QByteArray RectangleAsCharacter = [] {
    Rectangle r;
    r.id = "21";
    r.zOrder = "2";
    r.instid = "121";
    r.textWrap = "TOP_AND_BOTTOM";
    r.translation = "-164";
    r.faceColor = "#86AFDC";
    r.hatchColor = "#D8D8D8";
    r.placing = "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
                "horzOffset=\"0\"";
    r.comment = "사각형입니다.";
    return rectangleMarkup(r);
}();

// The section of the fixture: "Title", then a paragraph whose one run holds
// `content`, then "After".
QByteArray sectionWith(const QByteArray &content)
{
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + content + "</hp:run>", 2)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
}

// InlineEquation with a caption below it, as Hancom writes one.
QByteArray captionedEquation(const QByteArray &caption = "Caption", const QByteArray &id = "7")
{
    QByteArray equation = InlineEquation;
    equation.replace("<hp:equation id=\"7\"", "<hp:equation id=\"" + id + '"');
    return equation.replace(
        "<hp:script>",
        "<hp:caption side=\"BOTTOM\" fullSz=\"0\" width=\"8504\" gap=\"850\" lastWidth=\"3825\"><hp:subList "
        "id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
        "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
            + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + caption + "</hp:t></hp:run>", 9)
            + "</hp:subList></hp:caption><hp:script>");
}

// A table of one cell, standing at the top of its paragraph, whose cell's
// one paragraph holds a run of `content`, as Hancom writes one.
QByteArray tableHolding(const QByteArray &content)
{
    return "<hp:tbl id=\"11\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" "
           "rowCnt=\"1\" colCnt=\"1\" cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"20000\" "
           "widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos "
           "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
           "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
           "horzOffset=\"0\"/><hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
           "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr><hp:tc name=\"\" "
           "header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" borderFillIDRef=\"1\">"
           "<hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"CENTER\" "
           "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
           "hasNumRef=\"0\">"
           + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + content + "</hp:run>", 0)
           + "</hp:subList><hp:cellAddr colAddr=\"0\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>"
             "<hp:cellSz width=\"20000\" height=\"4000\"/><hp:cellMargin left=\"510\" right=\"510\" "
             "top=\"141\" bottom=\"141\"/></hp:tc></hp:tr></hp:tbl>";
}

// The fixture's section with `content` in the run of its middle paragraph,
// or in the cell of a table that paragraph holds.
QByteArray sectionWithIn(bool inCell, const QByteArray &content)
{
    return sectionWith(inCell ? tableHolding(content) + "<hp:t/>" : content);
}

// How many paragraphs a section part holds, at any depth.
int paragraphCount(const QByteArray &section)
{
    int count = 0;
    QXmlStreamReader reader(section);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"p")
            ++count;
    }
    return count;
}

// The first element of the given name with its subtree, in canonical form.
QString canonicalObject(const QByteArray &part, const QString &name)
{
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return BxCanonicalXml::canonicalElement(reader);
    }
    return QString();
}

// The words of the section's top-level paragraph holding the object, before
// and after it; `paragraphs` counts the top-level paragraphs.
bool wordsAroundObject(const QByteArray &section, const QString &object, QString *before, QString *after,
                       int *paragraphs)
{
    QXmlStreamReader reader(section);
    QStringList path;
    QString textBefore;
    QString textAfter;
    bool seen = false;
    bool found = false;
    *paragraphs = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (path.join(u'/') == u"sec/p" && seen && !found) {
                *before = textBefore;
                *after = textAfter;
                found = true;
            }
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString at = path.join(u'/');
        const QString name = reader.name().toString();
        if (at == u"sec" && name == u"p") {
            ++*paragraphs;
            textBefore.clear();
            textAfter.clear();
            seen = false;
        }
        if (at == u"sec/p/run" && name == u"t") {
            (seen ? textAfter : textBefore) += reader.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        if (at == u"sec/p/run" && name == object)
            seen = true;
        path.append(name);
    }
    return found;
}

// The position of the last object character in the text document, -1 if
// none.
int lastObjectCharacter(const QTextDocument &doc)
{
    int last = -1;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int at = int(block.text().lastIndexOf(QChar::ObjectReplacementCharacter));
        if (at >= 0)
            last = block.position() + at;
    }
    return last;
}

// The position of the object character in the text document, -1 if none.
int objectCharacter(const QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int at = int(block.text().indexOf(QChar::ObjectReplacementCharacter));
        if (at >= 0)
            return block.position() + at;
    }
    return -1;
}

// The runs of the innermost paragraph holding the object (a body paragraph
// or a cell's), each as "charPrIDRef:" and its children at their level
// ("t(text)" for a text, the name for anything else), joined with " | "
// within a run and " / " between.
QString runsAroundObject(const QByteArray &section, const QString &object)
{
    struct Paragraph
    {
        QStringList runs;
        QStringList children;
        bool seen = false;
    };
    QXmlStreamReader reader(section);
    QStringList path;
    QList<Paragraph> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QString name = path.takeLast();
            if (name == u"run" && !path.isEmpty() && path.constLast() == u"p" && !open.isEmpty())
                open.last().runs.append(open.last().children.join(QLatin1String(" | ")));
            if (name == u"p" && !open.isEmpty()) {
                const Paragraph done = open.takeLast();
                if (done.seen)
                    return done.runs.join(QLatin1String(" / "));
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString parent = path.isEmpty() ? QString() : path.constLast();
        const bool inRun = parent == u"run" && path.size() >= 2 && path.at(path.size() - 2) == u"p";
        const QString name = reader.name().toString();
        if (name == u"p")
            open.append(Paragraph());
        if (parent == u"p" && name == u"run" && !open.isEmpty())
            open.last().children = {reader.attributes().value(QLatin1String("charPrIDRef")).toString() + u':'};
        if (inRun && !open.isEmpty()) {
            if (name == object)
                open.last().seen = true;
            if (name == u"t") {
                open.last().children.append(
                    QStringLiteral("t(%1)").arg(reader.readElementText(QXmlStreamReader::IncludeChildElements)));
                continue;
            }
            open.last().children.append(name);
        }
        path.append(name);
    }
    return QString();
}

// The caption text of each object of the given name in the section part, in
// order ("" for one without a caption).
QStringList objectCaptions(const QByteArray &section, const QString &object)
{
    QStringList captions;
    QXmlStreamReader reader(section);
    int depth = 0;
    int objectDepth = -1;
    bool inCaption = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (reader.name() == object && objectDepth < 0) {
                objectDepth = depth;
                captions.append(QString());
            } else if (objectDepth >= 0 && reader.name() == u"caption") {
                inCaption = true;
            } else if (inCaption && reader.name() == u"t") {
                captions.last() += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"caption")
                inCaption = false;
            if (depth == objectDepth)
                objectDepth = -1;
            --depth;
        }
    }
    return captions;
}

// The texts of the text document's paragraphs.
QStringList paragraphTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

QList<QByteArray> sectionJson(const BxDocument &document)
{
    QList<QByteArray> blocks;
    for (const auto &block : document.section(0)->blocks)
        blocks.append(QJsonDocument(block->toJson()).toJson(QJsonDocument::Compact));
    return blocks;
}

} // namespace

class TestHwpxShapeCharacters : public QObject
{
    Q_OBJECT

private slots:
    void objectStandsAmongItsWords_data();
    void objectStandsAmongItsWords();
    void untouchedParagraphComesBackAsRead_data();
    void untouchedParagraphComesBackAsRead();
    void typedTextStaysOnItsSideOfTheObject_data();
    void typedTextStaysOnItsSideOfTheObject();
    void typedTextGoesIntoTheObjectsRun_data();
    void typedTextGoesIntoTheObjectsRun();
    void shapeCharacterInAHeaderStaysInItsRun_data();
    void shapeCharacterInAHeaderStaysInItsRun();
    void deletedShapeTakesItsCaption_data();
    void deletedShapeTakesItsCaption();
};

void TestHwpxShapeCharacters::objectStandsAmongItsWords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("line"); // the object's text block, the object as "#"
    QTest::newRow("equation among words") << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t>"
                                          << QStringLiteral("aaa # bbb");
    QTest::newRow("rectangle among words") << "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>"
                                           << QStringLiteral("aaa # bbb");
    QTest::newRow("equation alone") << InlineEquation + "<hp:t/>" << QStringLiteral("#");
    QTest::newRow("equation before words") << InlineEquation + "<hp:t>bbb</hp:t>" << QStringLiteral("#bbb");
    QTest::newRow("two equations") << "<hp:t>a</hp:t>" + InlineEquation + "<hp:t>b</hp:t>" + InlineEquation
                                          + "<hp:t>c</hp:t>"
                                   << QStringLiteral("a#b#c");
}

// The object is one character of its paragraph's text block, at its place
// among the words, and takes the room of its size on the line.
void TestHwpxShapeCharacters::objectStandsAmongItsWords()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {sectionWith(content)}));
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    const int at = objectCharacter(*doc);
    QVERIFY2(at >= 0, "the object has no character in the text");
    const QTextBlock block = doc->findBlock(at);
    QCOMPARE(block.text().replace(QChar::ObjectReplacementCharacter, u'#'), line);
    QVERIFY(block.previous().isValid());
    QCOMPARE(block.previous().text(), QStringLiteral("Title"));
    QCOMPARE(block.next().text(), QStringLiteral("After"));
}

void TestHwpxShapeCharacters::untouchedParagraphComesBackAsRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("inCell");
    const QList<QPair<const char *, QByteArray>> contents = {
        {"equation among words", "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t>"},
        {"rectangle among words", "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>"},
        {"equation alone", InlineEquation + "<hp:t/>"},
        {"equation before words", InlineEquation + "<hp:t>bbb</hp:t>"},
        {"two equations", "<hp:t>a</hp:t>" + InlineEquation + "<hp:t>b</hp:t>" + InlineEquation + "<hp:t>c</hp:t>"},
        {"equation with a caption before words", captionedEquation() + "<hp:t>bbb</hp:t>"},
        {"equation after one with a caption",
         "<hp:t>aaa </hp:t>" + captionedEquation() + "<hp:t> bbb </hp:t>" + InlineEquation + "<hp:t> ccc</hp:t>"},
    };
    for (const auto &[name, content] : contents) {
        QTest::newRow(name) << content << false;
        QTest::addRow("in a cell, %s", name) << content << true;
    }
}

// Built into the text and taken back without an edit, the section is the
// one read: the object keeps its paragraph, its side and its words, in the
// body and in a table's cell.
void TestHwpxShapeCharacters::untouchedParagraphComesBackAsRead()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, inCell);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {sectionWithIn(inCell, content)}));
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    QCOMPARE(sectionJson(modelFromExtendedDocument(*doc)), sectionJson(*model));
}

void TestHwpxShapeCharacters::typedTextStaysOnItsSideOfTheObject_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("typedBefore"); // right before the object, else right after it
    QTest::addColumn<QString>("wordsBefore"); // the saved paragraph's words before the object
    QTest::addColumn<QString>("wordsAfter");

    const QByteArray among = "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t>";
    QTest::newRow("before an equation among words")
        << among << QStringLiteral("equation") << true << QStringLiteral("aaa X") << QStringLiteral(" bbb");
    QTest::newRow("after an equation among words")
        << among << QStringLiteral("equation") << false << QStringLiteral("aaa ") << QStringLiteral("X bbb");
    QTest::newRow("before an equation alone")
        << InlineEquation + "<hp:t/>" << QStringLiteral("equation") << true << QStringLiteral("X") << QString();
    QTest::newRow("after an equation alone")
        << InlineEquation + "<hp:t/>" << QStringLiteral("equation") << false << QString() << QStringLiteral("X");
    QTest::newRow("before an equation that starts its words")
        << InlineEquation + "<hp:t>bbb</hp:t>" << QStringLiteral("equation") << true << QStringLiteral("X")
        << QStringLiteral("bbb");
    QTest::newRow("before a rectangle among words")
        << "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>" << QStringLiteral("rect") << true
        << QStringLiteral("aaa X") << QStringLiteral(" bbb");
    QTest::newRow("after a rectangle among words")
        << "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>" << QStringLiteral("rect") << false
        << QStringLiteral("aaa ") << QStringLiteral("X bbb");
}

// Text typed right before or right after the object is saved on that side of
// it, in its paragraph; no paragraph is added, and the object's element is
// written as it was read (a negative offset in its matrix included).
void TestHwpxShapeCharacters::typedTextStaysOnItsSideOfTheObject()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, object);
    QFETCH(bool, typedBefore);
    QFETCH(QString, wordsBefore);
    QFETCH(QString, wordsAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    const QByteArray source = sectionWith(content);
    QVERIFY(packFixture(path, {source}));
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    const int at = objectCharacter(*doc);
    QVERIFY2(at >= 0, "the object has no character in the text");
    QTextCursor cursor(doc.get());
    cursor.setPosition(typedBefore ? at : at + 1);
    cursor.insertText(QStringLiteral("X"));

    BxDocument edited = modelFromExtendedDocument(*doc);
    edited.setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(edited, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QString before;
    QString after;
    int paragraphs = 0;
    QVERIFY2(wordsAroundObject(section, object, &before, &after, &paragraphs), "the object is not saved");
    QCOMPARE(before, wordsBefore);
    QCOMPARE(after, wordsAfter);
    QCOMPARE(paragraphs, 3);
    const QString read = canonicalObject(source, object);
    QVERIFY(!read.isEmpty());
    QCOMPARE(canonicalObject(section, object), read);
}

void TestHwpxShapeCharacters::typedTextGoesIntoTheObjectsRun_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<bool>("typedBefore");
    QTest::addColumn<QString>("runs"); // the saved paragraph's runs

    for (const bool inCell : {false, true}) {
        const char *where = inCell ? "in a cell, " : "";
        QTest::addRow("%sbefore an equation alone", where)
            << InlineEquation + "<hp:t/>" << inCell << true << QStringLiteral("0: | t(X) | equation | t()");
        QTest::addRow("%safter an equation alone", where)
            << InlineEquation + "<hp:t/>" << inCell << false << QStringLiteral("0: | equation | t(X)");
        QTest::addRow("%sbefore an equation among words", where)
            << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t>" << inCell << true
            << QStringLiteral("0: | t(aaa X) | equation | t( bbb)");
        // A caption stands between the object and its paragraph.
        QTest::addRow("%sbefore an equation with a caption that starts its words", where)
            << captionedEquation() + "<hp:t>bbb</hp:t>" << inCell << true
            << QStringLiteral("0: | t(X) | equation | t(bbb)");
        QTest::addRow("%sbefore an equation after one with a caption", where)
            << "<hp:t>aaa </hp:t>" + captionedEquation() + "<hp:t> bbb </hp:t>" + InlineEquation + "<hp:t> ccc</hp:t>"
            << inCell << true << QStringLiteral("0: | t(aaa ) | equation | t( bbb X) | equation | t( ccc)");
    }
    QTest::newRow("in a cell, after a rectangle among words")
        << "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>" << true << false
        << QStringLiteral("0: | t(aaa ) | rect | t(X bbb)");
}

// Text typed beside an object set as a character goes into the object's own
// run, at its place, in the body as in a table's cell; the run's other
// children stay as read and no run or paragraph is added.
void TestHwpxShapeCharacters::typedTextGoesIntoTheObjectsRun()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, inCell);
    QFETCH(bool, typedBefore);
    QFETCH(QString, runs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    const QByteArray source = sectionWithIn(inCell, content);
    QVERIFY(packFixture(path, {source}));
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    const int at = lastObjectCharacter(*doc);
    QVERIFY2(at >= 0, "the object has no character in the text");
    QTextCursor cursor(doc.get());
    cursor.setPosition(typedBefore ? at : at + 1);
    cursor.insertText(QStringLiteral("X"));
    BxDocument edited = modelFromExtendedDocument(*doc);
    edited.setModified(true);
    // The package's parts come along, as the editor's save takes them.
    for (const QString &name : model->originalPartNames())
        edited.setOriginalPart(name, model->originalPackedPart(name), model->originalPartFormat(name));
    edited.setOriginalPartOrder(model->originalPartOrder());
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(edited, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    const QString object = runs.contains(QLatin1String("rect")) ? QStringLiteral("rect") : QStringLiteral("equation");
    QCOMPARE(runsAroundObject(section, object), runs);
    QCOMPARE(paragraphCount(section), paragraphCount(source));
    QCOMPARE(canonicalObject(section, object), canonicalObject(source, object));
}

void TestHwpxShapeCharacters::shapeCharacterInAHeaderStaysInItsRun_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("typedAt"); // where "X" goes into the header's words; -1: nothing typed there
    QTest::addColumn<QString>("runs"); // the saved header paragraph's runs

    const QByteArray among = "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t>";
    QTest::newRow("equation among words") << among << -1 << QStringLiteral("0: | t(aaa ) | equation | t( bbb)");
    QTest::newRow("equation among words, a word typed before it")
        << among << 4 << QStringLiteral("0: | t(aaa X) | equation | t( bbb)");
    QTest::newRow("equation alone") << InlineEquation + "<hp:t/>" << -1 << QStringLiteral("0: | equation | t()");
    QTest::newRow("equation before words")
        << InlineEquation + "<hp:t>bbb</hp:t>" << -1 << QStringLiteral("0: | equation | t(bbb)");
    QTest::newRow("rectangle among words") << "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>" << -1
                                           << QStringLiteral("0: | t(aaa ) | rect | t( bbb)");
    const QByteArray pageNumber = "<hp:ctrl><hp:autoNum num=\"1\" numType=\"PAGE\"><hp:autoNumFormat type=\"DIGIT\" "
                                  "userChar=\"\" prefixChar=\"\" suffixChar=\"\" supscript=\"0\"/></hp:autoNum></hp:ctrl>";
    QTest::newRow("equation among words and a page number")
        << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb </hp:t>" + pageNumber + "<hp:t/>" << -1
        << QStringLiteral("0: | t(aaa ) | equation | t( bbb ) | ctrl | t()");
    QTest::newRow("page number, then an equation")
        << pageNumber + "<hp:t> aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t>" << -1
        << QStringLiteral("0: | ctrl | t( aaa ) | equation | t( bbb)");
    QTest::newRow("equation among words and a page number, a word typed before it")
        << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb </hp:t>" + pageNumber + "<hp:t/>" << 4
        << QStringLiteral("0: | t(aaa X) | equation | t( bbb ) | ctrl | t()");
    const QByteArray picture = floatingPictureFixture("pic1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
                                                              "horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                                              "vertOffset=\"0\" horzOffset=\"0\"")
                                   .replace("treatAsChar=\"0\"", "treatAsChar=\"1\"");
    QTest::newRow("equation and a picture among words")
        << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb </hp:t>" + picture + "<hp:t> ccc</hp:t>" << -1
        << QStringLiteral("0: | t(aaa ) | equation | t( bbb ) | pic | t( ccc)");
    QTest::newRow("picture, then an equation among words")
        << "<hp:t>aaa </hp:t>" + picture + "<hp:t> bbb </hp:t>" + InlineEquation + "<hp:t> ccc</hp:t>" << -1
        << QStringLiteral("0: | t(aaa ) | pic | t( bbb ) | equation | t( ccc)");
    // A table among the words and the shapes: each stays at its place.
    const QByteArray table = tableHolding("<hp:t>cell</hp:t>");
    QTest::newRow("equation, then a table among words")
        << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb </hp:t>" + table + "<hp:t> ccc</hp:t>" << -1
        << QStringLiteral("0: | t(aaa ) | equation | t( bbb ) | tbl | t( ccc)");
    QTest::newRow("table, then a rectangle among words")
        << table + "<hp:t>aaa </hp:t>" + RectangleAsCharacter + "<hp:t> bbb</hp:t>" << -1
        << QStringLiteral("0: | tbl | t(aaa ) | rect | t( bbb)");
    QTest::newRow("equation, then a table among words, a word typed before the equation")
        << "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb </hp:t>" + table + "<hp:t> ccc</hp:t>" << 4
        << QStringLiteral("0: | t(aaa X) | equation | t( bbb ) | tbl | t( ccc)");
}

// An object set as a character in a header stays in the header's paragraph,
// at its place among the words, in its run, when the document is saved
// after an edit of its body; a word put into the header right before it is
// saved before it in that run. The object's element is written as read.
void TestHwpxShapeCharacters::shapeCharacterInAHeaderStaysInItsRun()
{
    QFETCH(QByteArray, content);
    QFETCH(int, typedAt);
    QFETCH(QString, runs);
    const QByteArray header =
        "<hp:ctrl><hp:header id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"42520\" "
        "textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\">"
        + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + content + "</hp:run>", 5) + "</hp:subList></hp:header></hp:ctrl>";
    const QByteArray source = fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + header + "<hp:t>Title</hp:t></hp:run>", 0)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
    const QString object = runs.contains(QLatin1String("rect")) ? QStringLiteral("rect") : QStringLiteral("equation");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {source}, {{QStringLiteral("pic1"), pngBytes(Qt::red)}}));
    std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    // The body edited in the editor; the header and the package's parts
    // come along from the document as read, as the editor's save takes them.
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    QTextCursor cursor(doc.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("Y"));
    BxDocument edited = modelFromExtendedDocument(*doc);
    edited.setModified(true);
    edited.section(0)->header = std::move(model->section(0)->header);
    for (const QString &name : model->originalPartNames())
        edited.setOriginalPart(name, model->originalPackedPart(name), model->originalPartFormat(name));
    edited.setOriginalPartOrder(model->originalPartOrder());
    if (typedAt >= 0) {
        BxParagraph *paragraph = nullptr;
        for (const auto &block : edited.section(0)->header) {
            if (block->type() == BxBlockType::Paragraph)
                paragraph = static_cast<BxParagraph *>(block.get());
        }
        QVERIFY(paragraph);
        brixo::Doc::TextEdit::insertText(*paragraph, brixo::Doc::TextEdit::positionAt(*paragraph, 0, 0, typedAt),
                                         QStringLiteral("X"));
    }
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(edited, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(runsAroundObject(section, object), runs);
    QCOMPARE(paragraphCount(section), paragraphCount(source));
    QCOMPARE(canonicalObject(section, object), canonicalObject(source, object));
}

void TestHwpxShapeCharacters::deletedShapeTakesItsCaption_data()
{
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<int>("deleted"); // which of the two equations
    QTest::addColumn<bool>("selected"); // selected with its words, or one character deleted
    QTest::addColumn<QStringList>("captionsLeft");
    for (const bool inCell : {false, true}) {
        const char *where = inCell ? "in a cell, " : "";
        QTest::addRow("%sthe first of two, alone", where) << inCell << 0 << false << QStringList{"Two"};
        QTest::addRow("%sthe second of two, alone", where) << inCell << 1 << false << QStringList{"One"};
        QTest::addRow("%sthe first of two, with its words", where) << inCell << 0 << true << QStringList{"Two"};
    }
}

// A shape set as a character deleted from its paragraph takes its caption
// with it, at once in the text and in the saved file; the other shape keeps
// its own caption, the file read again shows what the editor showed, and
// undo gives back the document as read.
void TestHwpxShapeCharacters::deletedShapeTakesItsCaption()
{
    QFETCH(bool, inCell);
    QFETCH(int, deleted);
    QFETCH(bool, selected);
    QFETCH(QStringList, captionsLeft);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    const QByteArray source =
        sectionWithIn(inCell, "<hp:t>aaa </hp:t>" + captionedEquation("One", "7") + "<hp:t> bbb </hp:t>"
                                  + captionedEquation("Two", "8") + "<hp:t> ccc</hp:t>");
    QVERIFY(packFixture(path, {source}));
    QCOMPARE(objectCaptions(source, QStringLiteral("equation")), (QStringList{"One", "Two"}));
    const std::optional<BxDocument> model = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(model);
    const std::unique_ptr<BxExtendedDocument> doc = buildExtendedDocument(*model);
    const QList<QByteArray> asRead = sectionJson(modelFromExtendedDocument(*doc));
    QVERIFY(paragraphTexts(*doc).contains(QStringLiteral("One")));
    QVERIFY(paragraphTexts(*doc).contains(QStringLiteral("Two")));

    const int at = deleted == 0 ? objectCharacter(*doc) : lastObjectCharacter(*doc);
    QVERIFY(at >= 0);
    QTextCursor cursor(doc.get());
    cursor.setPosition(selected ? at - 2 : at);
    cursor.setPosition(selected ? at + 3 : at + 1, QTextCursor::KeepAnchor);
    removeSelectionWithShapeCaptions(cursor);
    const QStringList shown = paragraphTexts(*doc);
    QVERIFY2(!shown.contains(QLatin1String(deleted == 0 ? "One" : "Two")), qPrintable(shown.join(u'|')));
    QVERIFY2(shown.contains(captionsLeft.constFirst()), qPrintable(shown.join(u'|')));

    BxDocument edited = modelFromExtendedDocument(*doc);
    edited.setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(edited, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    QCOMPARE(objectCaptions(section, QStringLiteral("equation")), captionsLeft);
    QCOMPARE(paragraphCount(section), paragraphCount(source) - 1);
    // Read again, the file shows what the editor showed.
    const std::optional<BxDocument> reread = brixo::Hwpx::BxHwpxParser().open(saved);
    QVERIFY(reread);
    QCOMPARE(paragraphTexts(*buildExtendedDocument(*reread)), shown);

    doc->undo();
    QCOMPARE(sectionJson(modelFromExtendedDocument(*doc)), asRead);
}

QTEST_MAIN(TestHwpxShapeCharacters)
#include "tst_hwpxshapecharacters.moc"
