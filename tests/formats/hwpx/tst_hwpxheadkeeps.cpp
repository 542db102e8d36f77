// An edited HWPX save writes the head part's definitions back as the file
// had them: each character and paragraph property, border fill, tab
// property, numbering, bullet, style and font keeps its id, its attributes
// and its children, in the file's order, used or not; the sections keep
// naming them by those ids. Only a format the user made gets a definition
// of its own, numbered after the file's highest id. The head part below is
// written as Hancom writes one, with ids that are not dense.

#include "bxcanonicalxml.h"
#include "bxhwpxfixture.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "hwpxpackagecheck.h"
#include "package/bxzip.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

const QByteArray Margins =
    "<hh:margin><hc:intent value=\"0\" unit=\"HWPUNIT\"/><hc:left value=\"0\" unit=\"HWPUNIT\"/>"
    "<hc:right value=\"0\" unit=\"HWPUNIT\"/><hc:prev value=\"0\" unit=\"HWPUNIT\"/>"
    "<hc:next value=\"0\" unit=\"HWPUNIT\"/></hh:margin>";

QByteArray paraPr(int id, const char *align, int tabPr, const QByteArray &heading)
{
    return "<hh:paraPr id=\"" + QByteArray::number(id) + "\" tabPrIDRef=\"" + QByteArray::number(tabPr)
           + "\" condense=\"0\" fontLineHeight=\"0\" snapToGrid=\"1\" suppressLineNumbers=\"0\" checked=\"0\">"
             "<hh:align horizontal=\"" + align + "\" vertical=\"BASELINE\"/>" + heading
           + "<hh:breakSetting breakLatinWord=\"KEEP_WORD\" breakNonLatinWord=\"KEEP_WORD\" widowOrphan=\"0\" "
             "keepWithNext=\"0\" keepLines=\"0\" pageBreakBefore=\"0\" lineWrap=\"BREAK\"/>"
             "<hh:autoSpacing eAsianEng=\"0\" eAsianNum=\"0\"/>"
             "<hp:switch><hp:case hp:required-namespace=\"http://www.hancom.co.kr/hwpml/2016/HwpUnitChar\">"
           + Margins + "<hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/></hp:case><hp:default>"
           + Margins + "<hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/></hp:default></hp:switch>"
             "<hh:border borderFillIDRef=\"2\" offsetLeft=\"0\" offsetRight=\"0\" offsetTop=\"0\" "
             "offsetBottom=\"0\" connect=\"0\" ignoreMargin=\"0\"/></hh:paraPr>";
}

QByteArray borderFill(int id, const char *type)
{
    QByteArray sides;
    for (const char *side : {"leftBorder", "rightBorder", "topBorder", "bottomBorder"})
        sides += "<hh:" + QByteArray(side) + " type=\"" + type + "\" width=\"0.12 mm\" color=\"#000000\"/>";
    return "<hh:borderFill id=\"" + QByteArray::number(id)
           + "\" threeD=\"0\" shadow=\"0\" centerLine=\"NONE\" breakCellSeparateLine=\"0\">"
             "<hh:slash type=\"NONE\" Crooked=\"0\" isCounter=\"0\"/>"
             "<hh:backSlash type=\"NONE\" Crooked=\"0\" isCounter=\"0\"/>"
           + sides + "<hh:diagonal type=\"SOLID\" width=\"0.1 mm\" color=\"#000000\"/></hh:borderFill>";
}

QByteArray charPr(int id, int height, const char *hangulFont, const char *latinFont, const QByteArray &children)
{
    return "<hh:charPr id=\"" + QByteArray::number(id) + "\" height=\"" + QByteArray::number(height)
           + "\" textColor=\"#000000\" shadeColor=\"none\" useFontSpace=\"0\" useKerning=\"0\" symMark=\"NONE\" "
             "borderFillIDRef=\"2\"><hh:fontRef hangul=\"" + hangulFont + "\" latin=\"" + latinFont
           + "\" hanja=\"0\" japanese=\"0\" other=\"0\" symbol=\"0\" user=\"0\"/>"
             "<hh:ratio hangul=\"100\" latin=\"100\" hanja=\"100\" japanese=\"100\" other=\"100\" symbol=\"100\" user=\"100\"/>"
             "<hh:spacing hangul=\"0\" latin=\"0\" hanja=\"0\" japanese=\"0\" other=\"0\" symbol=\"0\" user=\"0\"/>"
             "<hh:relSz hangul=\"100\" latin=\"100\" hanja=\"100\" japanese=\"100\" other=\"100\" symbol=\"100\" user=\"100\"/>"
             "<hh:offset hangul=\"0\" latin=\"0\" hanja=\"0\" japanese=\"0\" other=\"0\" symbol=\"0\" user=\"0\"/>"
           + children + "</hh:charPr>";
}

// The head part: fonts listed in another order for Latin than for Hangul;
// border fills 1, 2 and an unused 5; character properties 0, 2 (the same as
// 0, as Hancom writes twins), 3 (outline, shadow, a dotted underline) and an
// unused 6; paragraph properties 0, 4 (centred, with tab property 1), 5 (the
// same as 0) and an unused 7; a numbering and a bullet; the body style, an
// unused one and a character style naming a paragraph property no one
// defines (as Hancom writes them); pages numbered from 3, footnotes from 2,
// and the document options Hancom writes.
QByteArray richHeader()
{
    QByteArray faces;
    for (const char *lang : {"HANGUL", "LATIN", "HANJA", "JAPANESE", "OTHER", "SYMBOL", "USER"}) {
        const bool latin = qstrcmp(lang, "LATIN") == 0;
        faces += "<hh:fontface lang=\"" + QByteArray(lang) + "\" fontCnt=\"2\">"
                 "<hh:font id=\"0\" face=\"" + (latin ? "함초롬돋움" : "함초롬바탕") + "\" type=\"TTF\" isEmbedded=\"0\">"
                 "<hh:typeInfo familyType=\"FCAT_GOTHIC\" weight=\"6\" proportion=\"4\" contrast=\"0\" "
                 "strokeVariation=\"1\" armStyle=\"1\" letterform=\"1\" midline=\"1\" xHeight=\"1\"/></hh:font>"
                 "<hh:font id=\"1\" face=\"" + (latin ? "함초롬바탕" : "함초롬돋움") + "\" type=\"TTF\" isEmbedded=\"0\"/>"
                 "</hh:fontface>";
    }
    const QByteArray plainChildren = "<hh:underline type=\"NONE\" shape=\"SOLID\" color=\"#000000\"/>"
                                     "<hh:strikeout shape=\"NONE\" color=\"#000000\"/>"
                                     "<hh:outline type=\"NONE\"/>"
                                     "<hh:shadow type=\"NONE\" color=\"#C0C0C0\" offsetX=\"10\" offsetY=\"10\"/>";
    const QByteArray markedChildren = "<hh:underline type=\"BOTTOM\" shape=\"DOT\" color=\"#FF0000\"/>"
                                      "<hh:strikeout shape=\"NONE\" color=\"#000000\"/>"
                                      "<hh:outline type=\"SOLID\"/>"
                                      "<hh:shadow type=\"DROP\" color=\"#B2B2B2\" offsetX=\"10\" offsetY=\"10\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hh:head "
           + BxHwpxFixture::Namespaces + " version=\"1.4\" secCnt=\"1\">"
           + "<hh:beginNum page=\"3\" footnote=\"2\" endnote=\"1\" pic=\"1\" tbl=\"1\" equation=\"1\"/><hh:refList>"
           + "<hh:fontfaces itemCnt=\"7\">" + faces + "</hh:fontfaces>"
           + "<hh:borderFills itemCnt=\"3\">" + borderFill(1, "NONE") + borderFill(2, "NONE")
           + borderFill(5, "SOLID") + "</hh:borderFills>"
           + "<hh:charProperties itemCnt=\"4\">" + charPr(0, 1000, "0", "1", plainChildren)
           + charPr(2, 1000, "0", "1", plainChildren) + charPr(3, 1200, "1", "0", markedChildren)
           + charPr(6, 2000, "0", "0", plainChildren)
           + "</hh:charProperties>"
             "<hh:tabProperties itemCnt=\"2\"><hh:tabPr id=\"0\" autoTabLeft=\"0\" autoTabRight=\"0\"/>"
             "<hh:tabPr id=\"1\" autoTabLeft=\"0\" autoTabRight=\"0\"><hp:switch>"
             "<hp:case hp:required-namespace=\"http://www.hancom.co.kr/hwpml/2016/HwpUnitChar\">"
             "<hh:tabItem pos=\"8000\" type=\"LEFT\" leader=\"DOT\" unit=\"HWPUNIT\"/></hp:case>"
             "<hp:default><hh:tabItem pos=\"16000\" type=\"LEFT\" leader=\"DOT\"/></hp:default></hp:switch>"
             "</hh:tabPr></hh:tabProperties>"
             "<hh:numberings itemCnt=\"1\"><hh:numbering id=\"1\" start=\"0\">"
             "<hh:paraHead start=\"1\" level=\"1\" align=\"LEFT\" useInstWidth=\"1\" autoIndent=\"1\" "
             "widthAdjust=\"0\" textOffsetType=\"PERCENT\" textOffset=\"50\" numFormat=\"DIGIT\" "
             "charPrIDRef=\"4294967295\" checkable=\"0\">^1.</hh:paraHead></hh:numbering></hh:numberings>"
             "<hh:bullets itemCnt=\"1\"><hh:bullet id=\"1\" char=\"&#x2022;\" useImage=\"0\">"
             "<hh:paraHead level=\"0\" align=\"LEFT\" useInstWidth=\"0\" autoIndent=\"1\" widthAdjust=\"0\" "
             "textOffsetType=\"PERCENT\" textOffset=\"50\" numFormat=\"DIGIT\" charPrIDRef=\"4294967295\" "
             "checkable=\"0\"/></hh:bullet></hh:bullets>"
             "<hh:paraProperties itemCnt=\"4\">"
           + paraPr(0, "JUSTIFY", 0, "<hh:heading type=\"NONE\" idRef=\"0\" level=\"0\"/>")
           + paraPr(4, "CENTER", 1, "<hh:heading type=\"NONE\" idRef=\"0\" level=\"0\"/>")
           + paraPr(5, "JUSTIFY", 0, "<hh:heading type=\"NONE\" idRef=\"0\" level=\"0\"/>")
           + paraPr(7, "RIGHT", 0, "<hh:heading type=\"NUMBER\" idRef=\"1\" level=\"0\"/>")
           + "</hh:paraProperties>"
             "<hh:styles itemCnt=\"3\"><hh:style id=\"0\" type=\"PARA\" name=\"바탕글\" engName=\"Normal\" "
             "paraPrIDRef=\"0\" charPrIDRef=\"0\" nextStyleIDRef=\"0\" langID=\"1042\" lockForm=\"0\"/>"
             "<hh:style id=\"2\" type=\"PARA\" name=\"본문\" engName=\"Body\" paraPrIDRef=\"4\" "
             "charPrIDRef=\"3\" nextStyleIDRef=\"2\" langID=\"1042\" lockForm=\"0\"/>"
             "<hh:style id=\"3\" type=\"CHAR\" name=\"쪽 번호\" engName=\"Page Number\" "
             "paraPrIDRef=\"6750318\" charPrIDRef=\"0\" nextStyleIDRef=\"0\" langID=\"1042\" "
             "lockForm=\"0\"/></hh:styles>"
             "</hh:refList><hh:docOption><hh:linkinfo path=\"\" pageInherit=\"0\" footnoteInherit=\"0\"/>"
             "</hh:docOption></hh:head>";
}

// The rich head part as a file may hold it beside what the model reads:
// lists laid out on lines, an attribute in single quotes, an empty element
// with an end tag, a font with a substitute and another type, a meta tag,
// memo properties, the lists of characters a line may not start or end
// with, and the change-tracking setting. A save that writes the part anew
// changes these bytes or drops them.
QByteArray fileHeader()
{
    QByteArray header = richHeader();
    header.replace("<hh:refList>", "\n  <hh:refList>\n    ");
    for (const char *list : {"<hh:borderFills ", "<hh:charProperties ", "<hh:tabProperties ", "<hh:numberings ",
                             "<hh:bullets ", "<hh:paraProperties ", "<hh:styles "})
        header.replace(list, "\n    " + QByteArray(list));
    header.replace("lockForm=\"0\"/></hh:styles>", "lockForm='0'/></hh:styles>");
    header.replace("<hh:outline type=\"SOLID\"/>", "<hh:outline type=\"SOLID\"></hh:outline>");
    header.replace("<hh:font id=\"1\" face=\"함초롬바탕\" type=\"TTF\" isEmbedded=\"0\"/>",
                   "<hh:font id=\"1\" face=\"함초롬바탕\" type=\"HFT\" isEmbedded=\"0\">"
                   "<hh:substFont face=\"바탕\" type=\"TTF\" isEmbedded=\"0\"/></hh:font>");
    header.replace("<hh:charPr id=\"6\"", "<hh:charPr metaTag=\"#표제\" id=\"6\"");
    header.replace("</hh:styles>",
                   "</hh:styles>\n    <hh:memoProperties itemCnt=\"1\"><hh:memoPr id=\"1\" width=\"15591\" "
                   "lineWidth=\"0.6mm\" lineType=\"SOLID\" lineColor=\"#B6D7AE\" fillColor=\"#F0FFE9\" "
                   "activeColor=\"#CFF1C7\" memoType=\"NOMAL\"/></hh:memoProperties>");
    header.replace("</hh:refList>", "\n  </hh:refList>");
    header.replace("</hh:head>",
                   "\n  <hh:metaTag>{\"name\":\"#보고서\"}</hh:metaTag>"
                   "\n  <hh:forbiddenWordList itemCnt=\"2\"><hh:forbiddenWord>!%),.:;?]}&#x2019;&#x201D;"
                   "</hh:forbiddenWord><hh:forbiddenWord>$([\\{&#x2018;&#x201C;</hh:forbiddenWord>"
                   "</hh:forbiddenWordList>\n  <hh:trackchageConfig flags=\"56\"/>\n</hh:head>");
    return header;
}

// One definition of a head part, whole, by its element and id.
QByteArray definitionBytes(const QByteArray &header, const QByteArray &element, int id)
{
    const QRegularExpression pattern(QStringLiteral("<hh:%1 id=\"%2\"[^>]*?(/>|>.*?</hh:%1>)")
                                         .arg(QString::fromLatin1(element)).arg(id),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(QString::fromUtf8(header)).captured(0).toUtf8();
}

QByteArray paragraph(int id, int paraPrId, const QByteArray &runs)
{
    return "<hp:p id=\"" + QByteArray::number(id) + "\" paraPrIDRef=\"" + QByteArray::number(paraPrId)
           + "\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">" + runs + "</hp:p>";
}

QByteArray run(int charPrId, const QByteArray &text)
{
    return "<hp:run charPrIDRef=\"" + QByteArray::number(charPrId) + "\"><hp:t>" + text + "</hp:t></hp:run>";
}

// A cell as Hancom writes one, in the border fill given.
QByteArray cell(int column, int fill, const QByteArray &text)
{
    return "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
           "borderFillIDRef=\"" + QByteArray::number(fill) + "\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
           "lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
           "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
           + paragraph(0, 0, run(0, text)) + "</hp:subList><hp:cellAddr colAddr=\"" + QByteArray::number(column)
           + "\" rowAddr=\"0\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/>"
             "<hp:cellSz width=\"7200\" height=\"282\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" "
             "bottom=\"141\"/></hp:tc>";
}

// A table of one row in border fill 2, its cells in 2 and 1 (which draw
// alike).
QByteArray table()
{
    return "<hp:run charPrIDRef=\"0\"><hp:tbl id=\"1137126797\" zOrder=\"1\" numberingType=\"TABLE\" "
           "textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" "
           "repeatHeader=\"1\" rowCnt=\"1\" colCnt=\"2\" cellSpacing=\"0\" borderFillIDRef=\"2\" noAdjust=\"0\">"
           "<hp:sz width=\"14400\" widthRelTo=\"ABSOLUTE\" height=\"282\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
           "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
           "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
           "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
           "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/><hp:tr>"
           + cell(0, 2, "A") + cell(1, 1, "B") + "</hp:tr></hp:tbl><hp:t/></hp:run>";
}

// The section: the title (centred, in character property 3), a body
// paragraph in 0, one mixing both, a table, and a paragraph in the twins of
// the body's properties that has the body paragraph's id (Hancom gives many
// paragraphs one id).
QByteArray richSection()
{
    return BxHwpxFixture::fixtureBareSection(
        paragraph(1, 4, "<hp:run charPrIDRef=\"3\">" + BxHwpxFixture::fixtureSectionProperties()
                            + "<hp:t>Title</hp:t></hp:run>")
        + paragraph(2, 0, run(0, "Body text"))
        + paragraph(3, 0, run(0, "Plain ") + run(3, "marked"))
        + paragraph(4, 0, table())
        + paragraph(2, 5, run(2, "Twin")));
}

// The definitions of one list of a head part by id, in order, canonical.
QList<QPair<QString, QString>> definitions(const QByteArray &header, const QString &item)
{
    QList<QPair<QString, QString>> out;
    QXmlStreamReader reader(header);
    QString lang;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"fontface")
            lang = reader.attributes().value(QStringLiteral("lang")).toString();
        if (reader.name() != item)
            continue;
        QString id = reader.attributes().value(QStringLiteral("id")).toString();
        if (item == u"font")
            id = lang + u'/' + id;
        out.append({id, BxCanonicalXml::canonicalElement(reader)});
    }
    return out;
}

// The property references of the section's paragraphs, runs, tables and
// cells, in order;
// runs side by side with the same reference count once (the writer may
// give the section properties a run of their own).
QStringList references(const QByteArray &section)
{
    QStringList out;
    QXmlStreamReader reader(section);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"p")
            out << QStringLiteral("p%1 paraPr %2 style %3")
                       .arg(a.value(QStringLiteral("id")), a.value(QStringLiteral("paraPrIDRef")),
                            a.value(QStringLiteral("styleIDRef")));
        else if (reader.name() == u"run"
                 && (out.isEmpty() || out.last() != QStringLiteral("run charPr %1").arg(a.value(QStringLiteral("charPrIDRef")))))
            out << QStringLiteral("run charPr %1").arg(a.value(QStringLiteral("charPrIDRef")));
        else if (reader.name() == u"tbl" || reader.name() == u"tc")
            out << QStringLiteral("%1 borderFill %2").arg(reader.name(), a.value(QStringLiteral("borderFillIDRef")));
    }
    return out;
}

BxParagraph *bodyParagraph(BxDocument &document, int index)
{
    int seen = 0;
    BxSection *section = document.section(0);
    for (int i = 0; section && i < section->blockCount(); ++i) {
        if (section->blockAt(i)->type() != BxBlockType::Paragraph)
            continue;
        if (seen++ == index)
            return static_cast<BxParagraph *>(section->blockAt(i));
    }
    return nullptr;
}

struct Saved
{
    QByteArray header;
    QByteArray section;
};

// Reads the fixture, lets `edit` change the model, saves and returns the
// saved head part and section.
template<typename Edit>
Saved editAndSave(const QString &dir, Edit edit, const QByteArray &header = richHeader())
{
    const QString source = dir + QStringLiteral("/source.hwpx");
    if (!BxHwpxFixture::packFixture(source, {richSection()}, {}, header))
        return {};
    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(source);
    if (!document)
        return {};
    edit(*document);
    document->setModified(true);
    const QString saved = dir + QStringLiteral("/saved.hwpx");
    BxHwpxWriter writer;
    if (!writer.write(*document, saved)) {
        qWarning() << writer.lastError();
        return {};
    }
    const QStringList problems = HwpxTest::checkHwpxPackage(saved);
    if (!problems.isEmpty()) {
        qWarning() << problems;
        return {};
    }
    QHash<QString, QByteArray> parts;
    extractZipToMemory(saved, &parts);
    return {parts.value(QStringLiteral("Contents/header.xml")), parts.value(QStringLiteral("Contents/section0.xml"))};
}

void typeIntoBody(BxDocument &document)
{
    if (BxParagraph *p = bodyParagraph(document, 1))
        p->runs.last().text += QStringLiteral(" and more");
}

} // namespace

class TestHwpxHeadKeeps : public QObject
{
    Q_OBJECT

private slots:
    void definitionsAreWrittenAsRead_data();
    void definitionsAreWrittenAsRead();
    void sectionsKeepTheirReferences();
    void newFormatGetsANewDefinition();
    void changedStyleKeepsItsId();
    void listsTheFileLackedStayOut();
    void newParagraphGoesOnAsItsNeighbour();
    void characterStyleAddsNoParagraphProperty();
    void headKeepsItsVersion();
    void headKeepsTheFilesBytes_data();
    void headKeepsTheFilesBytes();
};

void TestHwpxHeadKeeps::definitionsAreWrittenAsRead_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("list");
    QTest::newRow("character properties") << QStringLiteral("charPr") << QStringLiteral("charProperties");
    QTest::newRow("paragraph properties") << QStringLiteral("paraPr") << QStringLiteral("paraProperties");
    QTest::newRow("border fills") << QStringLiteral("borderFill") << QStringLiteral("borderFills");
    QTest::newRow("tab properties") << QStringLiteral("tabPr") << QStringLiteral("tabProperties");
    QTest::newRow("numberings") << QStringLiteral("numbering") << QStringLiteral("numberings");
    QTest::newRow("bullets") << QStringLiteral("bullet") << QStringLiteral("bullets");
    QTest::newRow("styles") << QStringLiteral("style") << QStringLiteral("styles");
    QTest::newRow("fonts, in each language's order") << QStringLiteral("font") << QStringLiteral("fontface");
    QTest::newRow("the numbers pages and notes start from") << QStringLiteral("beginNum") << QString();
    QTest::newRow("document options") << QStringLiteral("docOption") << QString();
}

// Typed into one paragraph: every definition of the file is in the saved
// head part with its id, as it stood, in the file's order, and each list
// counts what it holds.
void TestHwpxHeadKeeps::definitionsAreWrittenAsRead()
{
    QFETCH(QString, item);
    QFETCH(QString, list);
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), typeIntoBody);
    QVERIFY(!saved.header.isEmpty());
    const auto before = definitions(richHeader(), item);
    const auto after = definitions(saved.header, item);
    QVERIFY(!before.isEmpty());
    QVERIFY2(after.size() >= before.size(), qPrintable(QString::number(after.size())));
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after.at(i).first, before.at(i).first);
        QCOMPARE(after.at(i).second, before.at(i).second);
    }
    // The counts agree with what is written.
    QXmlStreamReader reader(saved.header);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || list.isEmpty() || reader.name() != list)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString count = a.value(a.hasAttribute(QStringLiteral("itemCnt")) ? QStringLiteral("itemCnt")
                                                                                : QStringLiteral("fontCnt"))
                                  .toString();
        int children = 0;
        while (reader.readNextStartElement()) {
            ++children;
            reader.skipCurrentElement();
        }
        QCOMPARE(count, QString::number(children));
    }
}

// The paragraphs and runs name the definitions they named in the file.
void TestHwpxHeadKeeps::sectionsKeepTheirReferences()
{
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), typeIntoBody);
    QVERIFY(!saved.section.isEmpty());
    QCOMPARE(references(saved.section), references(richSection()));
}

// A word the user makes bold is a format the file did not have: it gets a
// character property numbered after the file's highest (6), and every other
// run keeps the one it had.
void TestHwpxHeadKeeps::newFormatGetsANewDefinition()
{
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), [](BxDocument &document) {
        BxParagraph *p = bodyParagraph(document, 1);
        if (!p || p->runs.isEmpty())
            return;
        BxRun bold = p->runs.first();
        bold.text = QStringLiteral(" bold");
        bold.charFormat->bold = true;
        p->runs.append(bold);
    });
    QVERIFY(!saved.section.isEmpty());
    QStringList expected = references(richSection());
    expected.insert(expected.indexOf(QStringLiteral("p3 paraPr 0 style 0")), QStringLiteral("run charPr 7"));
    QCOMPARE(references(saved.section), expected);
    const auto after = definitions(saved.header, QStringLiteral("charPr"));
    QCOMPARE(after.size(), 5);
    QCOMPARE(after.last().first, QStringLiteral("7"));
    QVERIFY2(after.last().second.contains(QLatin1String("|bold>")), qPrintable(after.last().second));
}

// A style the user changed is written from the model under its own id, its
// other attributes as read; the paragraph property it now names is a new one.
void TestHwpxHeadKeeps::changedStyleKeepsItsId()
{
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), [](BxDocument &document) {
        if (BxStyle *body = document.findStyle(QStringLiteral("Body")))
            body->paraFormat.alignment = 2; // right
        typeIntoBody(document);
    });
    QVERIFY(!saved.header.isEmpty());
    const auto styles = definitions(saved.header, QStringLiteral("style"));
    QCOMPARE(styles.size(), 3);
    QCOMPARE(styles.at(0), definitions(richHeader(), QStringLiteral("style")).at(0));
    QCOMPARE(styles.at(2), definitions(richHeader(), QStringLiteral("style")).at(2));
    QCOMPARE(styles.at(1).first, QStringLiteral("2"));
    QVERIFY2(styles.at(1).second.contains(QLatin1String("|paraPrIDRef=8")), qPrintable(styles.at(1).second));
    QVERIFY2(styles.at(1).second.contains(QLatin1String("|nextStyleIDRef=2")), qPrintable(styles.at(1).second));
    QVERIFY2(styles.at(1).second.contains(QLatin1String("|lockForm=0")), qPrintable(styles.at(1).second));
}

// A head part without numberings and bullets (as the shared fixture's)
// gains no empty lists of them when a word is typed.
void TestHwpxHeadKeeps::listsTheFileLackedStayOut()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.hwpx"));
    const QByteArray section = BxHwpxFixture::fixtureSection(
        BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t></hp:run>", 1));
    QVERIFY(BxHwpxFixture::packFixture(source, {section}));
    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(source);
    QVERIFY(document);
    typeIntoBody(*document);
    document->setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*document, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    const QByteArray header = parts.value(QStringLiteral("Contents/header.xml"));
    QVERIFY(!header.isEmpty());
    QVERIFY2(!header.contains("<hh:numberings"), header.constData());
    QVERIFY2(!header.contains("<hh:bullets"), header.constData());
}

// A paragraph the user makes after the one in the twin of the body's
// paragraph property (5, which says what 0 says) names that twin, as the
// paragraph it came from did, not the first of the two, and so do its runs
// of the character twins; the paragraphs of the file keep theirs.
void TestHwpxHeadKeeps::newParagraphGoesOnAsItsNeighbour()
{
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), [](BxDocument &document) {
        BxParagraph *twin = bodyParagraph(document, 3);
        if (!twin || twin->plainText() != u"Twin")
            return;
        std::unique_ptr<BxBlock> copy = twin->clone();
        auto *made = static_cast<BxParagraph *>(copy.get());
        made->paraFormat->lines.paragraphIdRaw.clear();
        if (!made->lines.isNull())
            made->lines.ref().paragraphIdRaw.clear();
        made->runs.last().text = QStringLiteral("Made");
        document.section(0)->addBlock(std::move(copy));
    });
    QVERIFY(!saved.section.isEmpty());
    QStringList written = references(saved.section);
    const QStringList expected = references(richSection());
    QVERIFY2(written.size() > expected.size(), qPrintable(written.join(u'\n')));
    QCOMPARE(written.mid(0, expected.size()), expected);
    const QStringList added = written.mid(expected.size());
    QVERIFY2(!added.isEmpty() && QRegularExpression(QStringLiteral("^p\\d+ paraPr 5 style 0$")).match(added.first()).hasMatch(),
             qPrintable(added.join(u'\n')));
    // Its run names character property 2, the twin of 0 the paragraph
    // before it named.
    QCOMPARE(added.mid(1), QStringList{QStringLiteral("run charPr 2")});
}

// A word typed into a paragraph of the file adds no paragraph property:
// the character style's paragraph reference, which names nothing, made one
// no one named.
void TestHwpxHeadKeeps::characterStyleAddsNoParagraphProperty()
{
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), typeIntoBody);
    QVERIFY(!saved.header.isEmpty());
    QCOMPARE(definitions(saved.header, QStringLiteral("paraPr")),
             definitions(richHeader(), QStringLiteral("paraPr")));
}

// The head part keeps the version its definitions were written in (1.4).
void TestHwpxHeadKeeps::headKeepsItsVersion()
{
    QTemporaryDir dir;
    const Saved saved = editAndSave(dir.path(), typeIntoBody);
    QVERIFY(!saved.header.isEmpty());
    QXmlStreamReader reader(saved.header);
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name(), QStringLiteral("head"));
    QCOMPARE(reader.attributes().value(QStringLiteral("version")), QStringLiteral("1.4"));
}

enum HeadEdit { TypedWord, BoldWord, ChangedStyle, BulletedParagraph };

void TestHwpxHeadKeeps::headKeepsTheFilesBytes_data()
{
    QTest::addColumn<int>("edit");
    // What the saved part adds to the file's: a definition appended to its
    // list (list, element, id), and the style written anew in its place.
    QTest::addColumn<QList<QByteArray>>("added");
    QTest::addColumn<int>("changedStyle");
    QTest::newRow("a typed word adds nothing") << int(TypedWord) << QList<QByteArray>() << -1;
    QTest::newRow("a bold word adds character property 7")
        << int(BoldWord) << QList<QByteArray>{"charProperties", "charPr", "7"} << -1;
    QTest::newRow("a changed style takes paragraph property 8 in its place")
        << int(ChangedStyle) << QList<QByteArray>{"paraProperties", "paraPr", "8"} << 2;
    // A file without bullets: the list comes after the numberings, laid out
    // on its line as the lists before it are.
    QTest::newRow("a bulleted paragraph adds the bullets the file lacked")
        << int(BulletedParagraph) << QList<QByteArray>{"paraProperties", "paraPr", "8"} << -1;
}

// The saved head part is the file's, byte for byte, but for what the edit
// needs: every list, setting and definition stands as read, in its place,
// whatever the model makes of it; a new definition goes at the end of its
// list, whose count follows.
void TestHwpxHeadKeeps::headKeepsTheFilesBytes()
{
    QFETCH(int, edit);
    QFETCH(QList<QByteArray>, added);
    QFETCH(int, changedStyle);
    QTemporaryDir dir;
    QByteArray header = fileHeader();
    if (edit == BulletedParagraph) {
        const qsizetype from = header.indexOf("\n    <hh:bullets ");
        header.remove(from, header.indexOf("</hh:bullets>") + 13 - from);
    }
    const Saved saved = editAndSave(
        dir.path(),
        [edit](BxDocument &document) {
            typeIntoBody(document);
            BxParagraph *p = bodyParagraph(document, 1);
            if (edit == BoldWord && p && !p->runs.isEmpty()) {
                BxRun bold = p->runs.first();
                bold.text = QStringLiteral(" bold");
                bold.charFormat->bold = true;
                p->runs.append(bold);
            } else if (edit == BulletedParagraph && p) {
                p->paraFormat->bulletType = 1;
            } else if (edit == ChangedStyle) {
                if (BxStyle *body = document.findStyle(QStringLiteral("Body")))
                    body->paraFormat.alignment = 2;
            }
        },
        header);
    QVERIFY(!saved.header.isEmpty());
    QString expected = QString::fromUtf8(header);
    for (qsizetype i = 0; i + 2 < added.size(); i += 3) {
        const QByteArray made = definitionBytes(saved.header, added.at(i + 1), added.at(i + 2).toInt());
        QVERIFY2(!made.isEmpty(), saved.header.constData());
        const QString close = QStringLiteral("</hh:%1>").arg(QString::fromLatin1(added.at(i)));
        expected.insert(expected.indexOf(close), QString::fromUtf8(made));
        const QRegularExpression count(QStringLiteral("<hh:%1 itemCnt=\"(\\d+)\"").arg(QString::fromLatin1(added.at(i))));
        const QRegularExpressionMatch m = count.match(expected);
        QVERIFY(m.hasMatch());
        expected.replace(m.capturedStart(1), m.capturedLength(1), QString::number(m.captured(1).toInt() + 1));
    }
    if (edit == BulletedParagraph) {
        static const QRegularExpression bullets(QStringLiteral("<hh:bullets itemCnt=\"1\">.*?</hh:bullets>"),
                                                QRegularExpression::DotMatchesEverythingOption);
        const QString made = bullets.match(QString::fromUtf8(saved.header)).captured(0);
        QVERIFY2(made.contains(u"<hh:bullet id=\"1\""), saved.header.constData());
        const QString after = QStringLiteral("</hh:numberings>");
        expected.insert(expected.indexOf(after) + after.size(), QStringLiteral("\n    ") + made);
    }
    if (changedStyle >= 0) {
        const QByteArray before = definitionBytes(header, "style", changedStyle);
        const QByteArray after = definitionBytes(saved.header, "style", changedStyle);
        QVERIFY(!before.isEmpty() && !after.isEmpty() && before != after);
        QVERIFY2(after.contains("paraPrIDRef=\"8\""), after.constData());
        expected.replace(QString::fromUtf8(before), QString::fromUtf8(after));
    }
    QCOMPARE(QString::fromUtf8(saved.header), expected);
}

QTEST_GUILESS_MAIN(TestHwpxHeadKeeps)
#include "tst_hwpxheadkeeps.moc"
