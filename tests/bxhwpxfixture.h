#pragma once

// Small HWPX packages of our own making, written as Hancom writes them, for
// tests that read them with the program's own reader.

#include "bxzipparts.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxHwpxFixture {

// A package of our own making, as Hancom writes one: the head part with two
// character properties (0: the body's, 1: 함초롬돋움 14 pt, the text box's),
// the sections given and the pictures given as binary items.
inline const QByteArray Namespaces =
    "xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\" "
    "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\" "
    "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
    "xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\"";

inline QByteArray fixtureHeader(int sections)
{
    QByteArray charPrs;
    for (int id = 0; id < 2; ++id) {
        const QByteArray font = QByteArray::number(id);
        charPrs += "<hh:charPr id=\"" + font + "\" height=\"" + (id == 0 ? "1000" : "1400")
                   + "\" textColor=\"#000000\" shadeColor=\"none\" useFontSpace=\"0\" useKerning=\"0\" "
                     "symMark=\"NONE\" borderFillIDRef=\"1\"><hh:fontRef hangul=\""
                   + font + "\" latin=\"" + font + "\" hanja=\"" + font + "\" japanese=\"" + font
                   + "\" other=\"" + font + "\" symbol=\"" + font + "\" user=\"" + font + "\"/></hh:charPr>";
    }
    QByteArray faces;
    for (const char *lang : {"HANGUL", "LATIN", "HANJA", "JAPANESE", "OTHER", "SYMBOL", "USER"})
        faces += "<hh:fontface lang=\"" + QByteArray(lang) + "\" fontCnt=\"2\">"
                 "<hh:font id=\"0\" face=\"함초롬바탕\" type=\"TTF\" isEmbedded=\"0\"/>"
                 "<hh:font id=\"1\" face=\"함초롬돋움\" type=\"TTF\" isEmbedded=\"0\"/></hh:fontface>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hh:head " + Namespaces
           + " version=\"1.4\" secCnt=\"" + QByteArray::number(sections) + "\"><hh:refList>"
           + "<hh:fontfaces itemCnt=\"7\">" + faces + "</hh:fontfaces>"
           + "<hh:borderFills itemCnt=\"1\"><hh:borderFill id=\"1\" threeD=\"0\" shadow=\"0\" "
             "centerLine=\"NONE\" breakCellSeparateLine=\"0\">"
             "<hh:leftBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
             "<hh:rightBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
             "<hh:topBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/>"
             "<hh:bottomBorder type=\"NONE\" width=\"0.1 mm\" color=\"#000000\"/></hh:borderFill>"
             "</hh:borderFills><hh:charProperties itemCnt=\"2\">"
           + charPrs
           + "</hh:charProperties><hh:paraProperties itemCnt=\"1\"><hh:paraPr id=\"0\">"
             "<hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/></hh:paraPr></hh:paraProperties>"
             "<hh:styles itemCnt=\"1\"><hh:style id=\"0\" type=\"PARA\" name=\"바탕글\" engName=\"Normal\" "
             "paraPrIDRef=\"0\" charPrIDRef=\"0\" nextStyleIDRef=\"0\" langID=\"1042\"/></hh:styles>"
             "</hh:refList></hh:head>";
}

inline QByteArray fixtureParagraph(const QByteArray &runs, int id)
{
    return "<hp:p id=\"" + QByteArray::number(id)
           + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">" + runs
           + "</hp:p>";
}

// The section properties of an A4 page, as the first run of a section
// carries them.
inline QByteArray fixtureSectionProperties()
{
    return "<hp:secPr id=\"\" textDirection=\"HORIZONTAL\" spaceColumns=\"1134\" tabStop=\"8000\">"
           "<hp:pagePr landscape=\"WIDELY\" width=\"59528\" height=\"84188\" gutterType=\"LEFT_ONLY\">"
           "<hp:margin header=\"4252\" footer=\"4252\" gutter=\"0\" left=\"8504\" right=\"8504\" "
           "top=\"5668\" bottom=\"4252\"/></hp:pagePr></hp:secPr>";
}

// A section of the given paragraphs, the first carrying the section
// properties itself.
inline QByteArray fixtureBareSection(const QByteArray &paragraphs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hs:sec " + Namespaces + ">" + paragraphs
           + "</hs:sec>";
}

// A section whose first paragraph, "Title", carries the section
// properties, then `body`.
inline QByteArray fixtureSection(const QByteArray &body)
{
    return fixtureBareSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + "<hp:t>Title</hp:t></hp:run>", 0)
        + body);
}

// Packs the sections and pictures (item id to bytes, stored as
// BinData/<id>.png) into an HWPX package at `path`, with the head part given
// or else fixtureHeader's, and the other parts given (path to bytes), each
// listed in the manifest.
inline bool packFixture(const QString &path, const QList<QByteArray> &sections,
                        const QMap<QString, QByteArray> &pictures = {}, const QByteArray &header = {},
                        const QMap<QString, QByteArray> &otherParts = {})
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/hwp+zip");
    parts.insert(QStringLiteral("version.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hv:HCFVersion "
                 "xmlns:hv=\"http://www.hancom.co.kr/hwpml/2011/version\" tagetApplication=\"WORDPROCESSOR\" "
                 "major=\"5\" minor=\"1\" micro=\"1\" buildNumber=\"0\" os=\"1\" xmlVersion=\"1.4\" "
                 "application=\"Hancom Office Hangul\"/>");
    parts.insert(QStringLiteral("Contents/header.xml"),
                 header.isEmpty() ? fixtureHeader(int(sections.size())) : header);
    QByteArray items = "<opf:item id=\"header\" href=\"Contents/header.xml\" media-type=\"application/xml\"/>";
    QByteArray spine = "<opf:itemref idref=\"header\" linear=\"yes\"/>";
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        parts.insert(QStringLiteral("BinData/%1.png").arg(it.key()), it.value());
        items += "<opf:item id=\"" + it.key().toUtf8() + "\" href=\"BinData/" + it.key().toUtf8()
                 + ".png\" media-type=\"image/png\" isEmbeded=\"1\"/>";
    }
    int other = 0;
    for (auto it = otherParts.cbegin(); it != otherParts.cend(); ++it) {
        parts.insert(it.key(), it.value());
        items += "<opf:item id=\"part" + QByteArray::number(++other) + "\" href=\"" + it.key().toUtf8()
                 + "\" media-type=\"" + (it.key().endsWith(u".xml") ? "application/xml" : "application/octet-stream")
                 + "\"/>";
    }
    for (int i = 0; i < sections.size(); ++i) {
        const QByteArray name = "section" + QByteArray::number(i);
        parts.insert(QStringLiteral("Contents/%1.xml").arg(QLatin1String(name)), sections.at(i));
        items += "<opf:item id=\"" + name + "\" href=\"Contents/" + name
                 + ".xml\" media-type=\"application/xml\"/>";
        spine += "<opf:itemref idref=\"" + name + "\" linear=\"yes\"/>";
    }
    parts.insert(QStringLiteral("Contents/content.hpf"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf/\" version=\"\" "
                 "unique-identifier=\"\" id=\"\"><opf:metadata><opf:title/><opf:language>ko</opf:language>"
                 "</opf:metadata><opf:manifest>"
                     + items + "</opf:manifest><opf:spine>" + spine + "</opf:spine></opf:package>");
    return zipParts(parts, path);
}

// The head part of fixtureHeader with a second paragraph format (1:
// justified, 160% line spacing) and a second style (1, "본문", which names
// that format and the 14 pt character format 1): a paragraph in them looks
// otherwise than one in the program's defaults.
inline QByteArray justifiedHeader()
{
    QByteArray header = fixtureHeader(1);
    header.replace("<hh:paraProperties itemCnt=\"1\">",
                   "<hh:paraProperties itemCnt=\"2\"><hh:paraPr id=\"1\"><hh:align horizontal=\"JUSTIFY\" "
                   "vertical=\"BASELINE\"/><hh:lineSpacing type=\"PERCENT\" value=\"160\" unit=\"HWPUNIT\"/>"
                   "</hh:paraPr>");
    header.replace("<hh:styles itemCnt=\"1\">",
                   "<hh:styles itemCnt=\"2\"><hh:style id=\"1\" type=\"PARA\" name=\"본문\" engName=\"Body\" "
                   "paraPrIDRef=\"1\" charPrIDRef=\"1\" nextStyleIDRef=\"1\" langID=\"1042\"/>");
    return header;
}

// A picture of 120 x 40 pt (the binary item `binaryId`) that floats with
// text wrapping around it, as Hancom writes one; `placing` holds the
// attributes of its hp:pos after flowWithText (overlap, anchoring, offsets).
inline QByteArray floatingPictureFixture(const QByteArray &binaryId, const QByteArray &placing)
{
    return "<hp:pic id=\"9\" zOrder=\"1\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" textFlow=\"BOTH_SIDES\" "
           "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"109\" reverse=\"0\">"
           "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"12000\" height=\"4000\"/>"
           "<hp:curSz width=\"12000\" height=\"4000\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
           "<hp:rotationInfo angle=\"0\" centerX=\"6000\" centerY=\"2000\" rotateimage=\"1\"/>"
           "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
           "<hc:img binaryItemIDRef=\""
           + binaryId
           + "\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/>"
             "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"12000\" y=\"0\"/><hc:pt2 x=\"12000\" y=\"4000\"/>"
             "<hc:pt3 x=\"0\" y=\"4000\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"12000\" top=\"0\" "
             "bottom=\"4000\"/><hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
             "<hp:imgDim dimwidth=\"12000\" dimheight=\"4000\"/><hp:effects/><hp:sz width=\"12000\" "
             "widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
             "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" "
           + placing + "/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:pic>";
}

// floatingPictureFixture's picture set as a character among the words of
// its paragraph, placed against it.
inline QByteArray pictureAsCharacterFixture(const QByteArray &binaryId)
{
    QByteArray picture = floatingPictureFixture(
        binaryId, "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" "
                  "horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"");
    picture.replace("treatAsChar=\"0\"", "treatAsChar=\"1\"");
    picture.replace("textWrap=\"SQUARE\"", "textWrap=\"TOP_AND_BOTTOM\"");
    return picture;
}

// A rectangle as Hancom writes one, `width` x `height` HWP units, framed by
// a thin black line and filled with `faceColor`.
struct Rectangle
{
    QByteArray id;
    QByteArray zOrder;
    QByteArray instid;
    QByteArray textWrap = "IN_FRONT_OF_TEXT";
    int width = 3000;
    int height = 2000;
    QByteArray translation = "0"; // e3 of the transformation matrix
    QByteArray faceColor = "#FFFFFF";
    QByteArray hatchColor = "#000000";
    bool shadow = true;
    QByteArray drawText;          // the text box's hp:drawText element, or none
    QByteArray placing;           // the attributes of hp:pos
    QByteArray comment;           // the hp:shapeComment's text, or none
};

// A rectangle of 60 x 40 pt floating in front of the text, placed against
// the paper 200 pt from its left edge and 300 pt from its top, as Hancom
// writes one drawn among a paragraph's words.
inline Rectangle floatingRectangle()
{
    Rectangle r;
    r.id = "12";
    r.zOrder = "1";
    r.instid = "112";
    r.width = 6000;
    r.height = 4000;
    r.faceColor = "#86AFDC";
    r.placing = "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
                "vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"30000\" "
                "horzOffset=\"20000\"";
    return r;
}

inline QByteArray rectangleMarkup(const Rectangle &r)
{
    const QByteArray w = QByteArray::number(r.width);
    const QByteArray h = QByteArray::number(r.height);
    const QByteArray identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";
    return "<hp:rect id=\"" + r.id + "\" zOrder=\"" + r.zOrder + "\" numberingType=\"PICTURE\" textWrap=\""
           + r.textWrap
           + "\" textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\""
           + r.instid + "\" ratio=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"" + w + "\" height=\"" + h
           + "\"/><hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
             "<hp:rotationInfo angle=\"0\" centerX=\""
           + QByteArray::number(r.width / 2) + "\" centerY=\"" + QByteArray::number(r.height / 2)
           + "\" rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"" + r.translation
           + "\" e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix " + identity + "/><hc:rotMatrix " + identity
           + "/></hp:renderingInfo>"
             "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
             "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
             "outlineStyle=\"NORMAL\" alpha=\"0\"/><hc:fillBrush><hc:winBrush faceColor=\""
           + r.faceColor + "\" hatchColor=\"" + r.hatchColor + "\" alpha=\"0\"/></hc:fillBrush>"
           + (r.shadow ? QByteArray("<hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" offsetY=\"0\" "
                                    "alpha=\"0\"/>")
                       : QByteArray())
           + r.drawText + "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"" + w + "\" y=\"0\"/><hc:pt2 x=\"" + w + "\" y=\"" + h
           + "\"/><hc:pt3 x=\"0\" y=\"" + h + "\"/><hp:sz width=\"" + w + "\" widthRelTo=\"ABSOLUTE\" height=\"" + h
           + "\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos " + r.placing
           + "/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
           + (r.comment.isEmpty() ? QByteArray() : "<hp:shapeComment>" + r.comment + "</hp:shapeComment>")
           + "</hp:rect>";
}

// An equation of 38.25 x 33.11 pt set as a character in a paragraph of its
// own, as Hancom writes one.
inline const QByteArray InlineEquation =
    "<hp:equation id=\"7\" zOrder=\"0\" numberingType=\"EQUATION\" textWrap=\"TOP_AND_BOTTOM\" "
    "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" version=\"Equation Version 60\" "
    "baseLine=\"61\" textColor=\"#000000\" baseUnit=\"1100\" lineMode=\"CHAR\" font=\"HYhwpEQ\">"
    "<hp:sz width=\"3825\" widthRelTo=\"ABSOLUTE\" height=\"3311\" heightRelTo=\"ABSOLUTE\" "
    "protect=\"0\"/><hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" "
    "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" "
    "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
    "<hp:outMargin left=\"56\" right=\"56\" top=\"0\" bottom=\"0\"/>"
    "<hp:script>a over b</hp:script></hp:equation>";

// A table of two by two cells, 60 x 20 pt, that stands at the top of its
// paragraph with text above and below it only, as Hancom writes one.
inline const QByteArray ParagraphTable =
    "<hp:tbl id=\"11\" zOrder=\"0\" numberingType=\"TABLE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
    "lock=\"0\" dropcapstyle=\"None\" pageBreak=\"CELL\" repeatHeader=\"1\" rowCnt=\"2\" colCnt=\"2\" "
    "cellSpacing=\"0\" borderFillIDRef=\"1\" noAdjust=\"0\"><hp:sz width=\"6000\" widthRelTo=\"ABSOLUTE\" "
    "height=\"2000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" "
    "flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
    "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
    "<hp:outMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/>"
    "<hp:inMargin left=\"510\" right=\"510\" top=\"141\" bottom=\"141\"/>"
    + [] {
          QByteArray rows;
          for (int r = 0; r < 2; ++r) {
              rows += "<hp:tr>";
              for (int c = 0; c < 2; ++c)
                  rows += "<hp:tc name=\"\" header=\"0\" hasMargin=\"0\" protect=\"0\" editable=\"0\" dirty=\"0\" "
                          "borderFillIDRef=\"1\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
                          "vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
                          "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                          "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
                          "merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>"
                          + QByteArray::number(r * 2 + c + 1)
                          + "</hp:t></hp:run></hp:p></hp:subList><hp:cellAddr colAddr=\"" + QByteArray::number(c)
                          + "\" rowAddr=\"" + QByteArray::number(r)
                          + "\"/><hp:cellSpan colSpan=\"1\" rowSpan=\"1\"/><hp:cellSz width=\"3000\" "
                            "height=\"1000\"/><hp:cellMargin left=\"510\" right=\"510\" top=\"141\" "
                            "bottom=\"141\"/></hp:tc>";
              rows += "</hp:tr>";
          }
          return rows;
      }()
    + "</hp:tbl>";

// A text box of 120 x 40 pt floating in front of the text against the
// paper, its one paragraph "Boxed".
inline QByteArray floatingTextBox()
{
    Rectangle box = floatingRectangle();
    box.width = 12000;
    box.height = 4000;
    box.drawText = "<hp:drawText lastWidth=\"12000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
                   "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
                   "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
                   + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Boxed</hp:t></hp:run>", 20)
                   + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>";
    return rectangleMarkup(box);
}

// The outermost paragraphs of an HWPX section: the id, paragraph format and
// style each names, its words, the character format of each run that holds
// words, and whether `object` (local name) starts in it.
struct SavedParagraph
{
    QString id;
    QString paraPr;
    QString style;
    QString text;
    QStringList charPrs;
    bool holdsObject = false;
};

inline QList<SavedParagraph> savedParagraphsOf(const QByteArray &section, const QString &object)
{
    QList<SavedParagraph> paragraphs;
    QXmlStreamReader reader(section);
    int depth = 0;
    QString runCharPr;
    bool inWords = false;
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("p")) {
                if (depth++ == 0) {
                    SavedParagraph p;
                    p.id = reader.attributes().value(QLatin1String("id")).toString();
                    p.paraPr = reader.attributes().value(QLatin1String("paraPrIDRef")).toString();
                    p.style = reader.attributes().value(QLatin1String("styleIDRef")).toString();
                    paragraphs << p;
                }
            } else if (depth == 1 && reader.name() == QLatin1String("run")) {
                runCharPr = reader.attributes().value(QLatin1String("charPrIDRef")).toString();
            } else if (depth == 1 && reader.name() == QLatin1String("t")) {
                inWords = true;
            } else if (depth > 0 && reader.name() == object) {
                paragraphs.last().holdsObject = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("p"))
                --depth;
            else if (reader.name() == QLatin1String("t"))
                inWords = false;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1 && inWords && !reader.text().isEmpty()) {
                paragraphs.last().text += reader.text();
                if (!paragraphs.last().charPrs.contains(runCharPr))
                    paragraphs.last().charPrs << runCharPr;
            }
            break;
        default:
            break;
        }
    }
    return paragraphs;
}

// A section: "Title", which carries the section properties, a paragraph
// in paragraph format 1 and style 1 (justifiedHeader's) that holds only
// `object`, and "Words" in the body's format and style.
inline QByteArray styledObjectSection(const QByteArray &object)
{
    return fixtureSection("<hp:p id=\"1\" paraPrIDRef=\"1\" styleIDRef=\"1\" pageBreak=\"0\" columnBreak=\"0\" "
                          "merged=\"0\"><hp:run charPrIDRef=\"1\">"
                          + object + "<hp:t/></hp:run></hp:p>"
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Words</hp:t></hp:run>", 2));
}

} // namespace BxHwpxFixture
