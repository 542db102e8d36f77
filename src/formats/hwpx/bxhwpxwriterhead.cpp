// The head part, Contents/header.xml: font faces, border fills, character
// properties, tab properties, numberings, bullets, paragraph properties,
// styles and the change-tracking configuration.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxsection.h"
#include "doc/bxtablecell.h"
#include "doc/bxhwpxlisthelpers.h"
#include "formats/hwpx/bxhwpxheadpatch.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxrawxml.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// Writes the header part in one pass from tables of definitions, giving each a numeric id that
// other elements refer to. The id tables for tabs, bullets and numberings are filled just before
// their own sections go out, and the paragraph properties then resolve their references through
// them, so the order of the sections matters. When the source's head is kept, its definitions come
// first, new ones are numbered from firstNewId, and the finished file is merged with the source's
// part at the end. List fields are turned into XML text by listDefinition, and that exact text is
// the key under which a list's id is found again.
BxTableCell paragraphBorderSpec(const BxParaFormat &format);
bool paragraphHasBox(const BxParaFormat &format);

namespace {

// Required by the hp:case branch of the tab and margin switches. Lengths in that branch are
// written once over, those in the hp:default branch twice over.
const QString HwpUnitCharNs = QStringLiteral("http://www.hancom.co.kr/hwpml/2016/HwpUnitChar");

// Puts the final id into a fragment that was stored with a placeholder or an old one. With id 7, a
// bullet whose opening tag reads id="0" comes out with id="7" and is otherwise unchanged; a
// fragment whose opening tag has no id is returned as it is.
QString setRootElementId(const QString &fragment, int id)
{
    // The class that excludes ">" holds the match inside the opening tag, so the id of a child
    // element is not taken, and the space demanded before "id" keeps out attributes whose names
    // merely end in those letters.
    static const QRegularExpression pattern(QStringLiteral("^(<hh:\\w+[^>]*?\\sid=\")[^\"]*(\")"));
    const QRegularExpressionMatch m = pattern.match(fragment);
    if (!m.hasMatch())
        return fragment;
    return m.captured(1) + QString::number(id) + m.captured(2)
           + fragment.mid(m.capturedEnd());
}

// Repeats one value for all seven scripts, because a character format holds a single width,
// spacing and offset. The order of the names is that of the font slots 0 to 6 in hh:fontRef.
void writeLangAttributes(QXmlStreamWriter &w, const QString &element, const QString &value)
{
    w.writeEmptyElement(element);
    for (const char *lang : {"hangul", "latin", "hanja", "japanese", "other", "symbol", "user"})
        w.writeAttribute(QLatin1String(lang), value);
}

// A side without a line is still written, with the type NONE, so a border fill has its four sides
// whatever their style. A line with no valid color becomes black.
void writeBorderLine(QXmlStreamWriter &w, const QString &element, const BxBorderLine &line)
{
    w.writeEmptyElement(element);
    w.writeAttribute(QStringLiteral("type"), borderLineTypeName(line.style));
    w.writeAttribute(QStringLiteral("width"), borderLineWidthText(line.width));
    w.writeAttribute(QStringLiteral("color"),
                     line.color.isValid() ? colorText(line.color) : QStringLiteral("#000000"));
}

// Builds the text by hand instead of through the stream writer, since the result becomes part of a
// fragment that is compared and used as a hash key before anything is written. Bullets pass
// writeStart as false, which drops the start attribute and also sets useInstWidth to 0. Only the
// text is escaped, so numFormat has to be a plain name.
QString paraHeadFragment(int level, const QString &numFormat, int start, bool checkable,
                         bool writeStart, const QString &text)
{
    QString out = QStringLiteral("<hh:paraHead ");
    if (writeStart)
        out += QStringLiteral("start=\"%1\" ").arg(start);
    out += QStringLiteral("level=\"%1\" align=\"LEFT\" useInstWidth=\"%2\" autoIndent=\"1\" "
                          "widthAdjust=\"0\" textOffsetType=\"PERCENT\" textOffset=\"50\" "
                          "numFormat=\"%3\" charPrIDRef=\"4294967295\" checkable=\"%4\"")
               .arg(level)
               .arg(writeStart ? 1 : 0)
               .arg(numFormat)
               .arg(checkable ? 1 : 0);
    if (text.isEmpty())
        out += QStringLiteral("/>");
    else
        out += u'>' + text.toHtmlEscaped() + QStringLiteral("</hh:paraHead>");
    return out;
}

// Type 1 has no case of its own: it gets DIGIT, as do 0 and values out of range. The same numbers
// index the type names of hh:numbering in writeHeader, so a new type needs an entry in both
// places.
QString numFormatName(int numberingType)
{
    switch (numberingType) {
    case 2: return QStringLiteral("LATIN_SMALL");
    case 3: return QStringLiteral("LATIN_CAPITAL");
    case 4: return QStringLiteral("ROMAN_SMALL");
    case 5: return QStringLiteral("ROMAN_CAPITAL");
    case 6: return QStringLiteral("HANGUL_SYLLABLE");
    case 7: return QStringLiteral("HANGUL_JAMO");
    default: return QStringLiteral("DIGIT");
    }
}

// Attributes come out in the order of the names given, not in that of the hash, which keeps the
// output stable from run to run. A name that was not kept is left out, not given a default, while
// one kept with an empty value is written empty.
void copyKeptAttributes(QXmlStreamWriter &w, const QHash<QString, QString> &kept,
                        std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const auto it = kept.constFind(QLatin1String(name));
        if (it != kept.constEnd())
            w.writeAttribute(QLatin1String(name), *it);
    }
}

} // namespace

// Style 0 and unknown styles both mean no line.
QString borderLineTypeName(int style)
{
    switch (style) {
    case 1: return QStringLiteral("SOLID");
    case 2: return QStringLiteral("DOT");
    case 3: return QStringLiteral("DASH");
    case 4: return QStringLiteral("DOUBLE_SLIM");
    default: return QStringLiteral("NONE");
    }
}

// Picks a width from a fixed list by rounding down: 1 point is about 0.353 mm and gives "0.3 mm".
// Widths above the list stop at "5.0 mm".
QString borderLineWidthText(double points)
{
    static const struct
    {
        double mm;
        const char *text;
    } table[] = {{0.1, "0.1 mm"},  {0.12, "0.12 mm"}, {0.15, "0.15 mm"}, {0.2, "0.2 mm"},
                 {0.25, "0.25 mm"}, {0.3, "0.3 mm"},  {0.4, "0.4 mm"},   {0.5, "0.5 mm"},
                 {0.6, "0.6 mm"},  {0.7, "0.7 mm"},   {1.0, "1.0 mm"},   {1.5, "1.5 mm"},
                 {2.0, "2.0 mm"},  {3.0, "3.0 mm"},   {4.0, "4.0 mm"},   {5.0, "5.0 mm"}};
    // There are 2.8346 points to a millimetre. Zero and negative widths count as not set and take
    // 0.12 mm.
    const double mm = points > 0 ? points / 2.8346 : 0.12;
    // Stands for widths below the first entry: 0.2 points is about 0.07 mm, which matches nothing
    // in the table.
    const char *text = "0.1 mm";
    // The last entry that fits wins, so the table has to stay in ascending order. The small
    // tolerance lets a width that was converted to points and back, and came out a hair short,
    // still reach its own entry.
    for (const auto &entry : table) {
        if (entry.mm <= mm + 0.000001)
            text = entry.text;
    }
    return QLatin1String(text);
}

namespace {

// Where the paragraph's kept list text still fits its list fields: the
// position of the "|" after the stored list key, else -1. The list key
// itself may hold "|" only through custom bullet characters; the stored key
// is compared with the present one.
qsizetype keptListKeyEnd(const BxParaFormat &f)
{
    const QString &raw = f.listDefRaw;
    // The stored text is a one-character kind, the level, the list key and the XML fragment,
    // parted by "|". The first bar must therefore be at index 1.
    if (raw.isEmpty() || raw.indexOf(u'|') != 1)
        return -1;
    const qsizetype second = raw.indexOf(u'|', 2);
    const qsizetype third = second < 0 ? -1 : raw.indexOf(u'|', second + 1);
    // This bar only proves that something closes the key field. It is not taken as the end of the
    // key, which may hold bars itself.
    if (third <= 0)
        return -1;
    // The length of the present key decides where the stored key should end. For "N|2|ab|"
    // followed by a fragment, the second bar is at 3, the key "ab" has length 2, and the end is 3
    // + 1 + 2 = 6, the index of the bar before the fragment.
    const QString key = f.listKey();
    const qsizetype keyEnd = second + 1 + key.size();
    // The bar after the key is checked as well as the key itself; otherwise a longer stored key
    // that merely begins with the present one would pass as equal.
    if (raw.mid(second + 1, key.size()) == key && keyEnd < raw.size() && raw.at(keyEnd) == u'|')
        return keyEnd;
    return -1;
}

} // namespace

// Gathers, for each named list, what its paragraphs say about their levels, so that a definition
// can describe levels other than that of the paragraph at hand. Bullets, outline numbering,
// paragraphs without a list id and those whose kept text still fits are passed over. The level
// keys run from 0 to 9.
QHash<QString, BxListLevelSpecs> madeListLevels(const QList<BxParaFormat> &formats)
{
    QHash<QString, BxListLevelSpecs> lists;
    for (const BxParaFormat &f : formats) {
        if (f.listId.isEmpty() || f.numberingType == 0 || f.bulletType != 0 || f.outlineNumbered
            || keptListKeyEnd(f) >= 0)
            continue;
        BxListLevelSpecs &levels = lists[f.listId];
        const int level = std::clamp(f.numberingLevel, 0, 9);
        // The first paragraph at a level settles it; later ones at the same level of the list
        // change nothing.
        if (levels.contains(level))
            continue;
        // Starts below 2, unset and negative ones included, are stored as 1.
        levels.insert(level, {f.numberingType, f.numberingStart > 1 ? f.numberingStart : 1, f.listLevelText});
    }
    return lists;
}

// Tries three sources in turn: the kept text, the bullet fields, the numbering fields. A paragraph
// with none of them gets an empty fragment, which callers read as "no list". Fragments carry the
// id 0, so that equal definitions give equal text and share one entry. writeHeader calls this once
// to register a definition and again to look it up, so the result may depend on nothing but the
// arguments.
BxListDefinition listDefinition(const BxParaFormat &f, const BxListLevelSpecs *levels)
{
    BxListDefinition d;
    const qsizetype keyEnd = keptListKeyEnd(f);
    if (keyEnd >= 0) {
        const QString &raw = f.listDefRaw;
        d.kind = raw.at(0);
        // Takes what stands between the first two bars: in "N|2|ab|" that is one character from
        // index 2, giving level 2. Text that is no number gives 0.
        d.level = raw.mid(2, raw.indexOf(u'|', 2) - 2).toInt();
        // Cut by position, not by splitting at bars, since the fragment may contain bars of its
        // own.
        d.fragment = raw.mid(keyEnd + 1);
        return d;
    }
    // Type 6, the image bullet, makes no definition here. Such a paragraph goes on to the
    // numbering fields, and its image is written with the paragraph properties.
    if (f.bulletType != 0 && f.bulletType != 6) {
        QString ch;
        switch (f.bulletType) {
        case 1: ch = QString(QChar(0x25CF)); break;
        case 2: ch = QString(QChar(0x25CB)); break;
        case 3: ch = QString(QChar(0x25A0)); break;
        case 4: ch = QStringLiteral("-"); break;
        // Type 5 and unknown types take the paragraph's own character.
        default: ch = f.bulletCustomChar; break;
        }
        // Reached when a custom bullet has no character; it is then drawn as the filled circle of
        // type 1.
        if (ch.isEmpty())
            ch = QString(QChar(0x25CF));
        d.kind = u'B';
        d.level = 0;
        d.fragment = QStringLiteral("<hh:bullet id=\"0\" char=\"%1\" useImage=\"0\"")
                         .arg(ch.toHtmlEscaped());
        // A checked character does two things: it is named on the bullet, and it makes the
        // paragraph head below checkable.
        if (!f.bulletCheckedChar.isEmpty())
            d.fragment += QStringLiteral(" checkedChar=\"%1\"").arg(f.bulletCheckedChar.toHtmlEscaped());
        d.fragment += u'>'
                      + paraHeadFragment(0, QStringLiteral("DIGIT"), 1,
                                         !f.bulletCheckedChar.isEmpty(), false, QString())
                      + QStringLiteral("</hh:bullet>");
        return d;
    }
    if (f.numberingType != 0) {
        d.kind = u'N';
        // Clamped to the same range as in madeListLevels, so that the level matches the keys
        // collected there.
        d.level = std::clamp(f.numberingLevel, 0, 9);
        // A list the file named keeps a definition of its own, so that its
        // paragraphs count on together and apart from any other list.
        d.fragment = f.listId.isEmpty() || !levels
                         ? QStringLiteral("<hh:numbering id=\"0\" start=\"0\">")
                         : QStringLiteral("<hh:numbering id=\"0\" start=\"0\" bxListId=\"%1\">")
                               .arg(f.listId.toHtmlEscaped());
        // The ten heads are numbered from 1 in the file, while the collected levels and d.level
        // count from 0, hence the i - 1 below.
        for (int i = 1; i <= 10; ++i) {
            // A level nobody described takes the type and start of this paragraph, and no text.
            BxListLevelSpec spec{f.numberingType, f.numberingStart > 1 ? f.numberingStart : 1, QString()};
            // Collected levels come before this paragraph's own fields. Without them only the
            // paragraph's own level gets its text, since listLevelText says nothing about the
            // others.
            if (levels && levels->contains(i - 1))
                spec = levels->value(i - 1);
            else if (i - 1 == d.level)
                spec.text = f.listLevelText;
            // With no text of its own a level shows just its own number and a dot: "^1." for the
            // first, "^3." for the third.
            const QString text = spec.text.isEmpty() ? QStringLiteral("^%1.").arg(i)
                                                     : brixo::Doc::levelTextToHwpx(spec.text);
            d.fragment += paraHeadFragment(i, numFormatName(spec.numberingType), spec.start, false, true, text);
        }
        d.fragment += QStringLiteral("</hh:numbering>");
    }
    return d;
}

// Expects the character, paragraph, border and style tables to be collected already; an entry's
// position in its table gives its id, so entries must not be skipped or reordered here. The tab,
// bullet and numbering tables are rebuilt on each call. Returns false when the file cannot be
// opened, finished, read back or rewritten.
bool BxHwpxWriterPrivate::writeHeader(const QString &contentsDir)
{
    const QString path = contentsDir + QStringLiteral("/header.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot create header.xml: %1").arg(path);
        return false;
    }
    QXmlStreamWriter w(&file);
    // Definitions kept from the source stand as they were read, side by side
    // as Hancom writes them; the writer's own join them the same way.
    w.setAutoFormatting(!keepsSourceHead);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("hh:head"));
    // The source's declarations in its order, ours where it lacks them.
    writeSourceNamespaces(w);
    // Definitions written as read keep the version they were written in.
    w.writeAttribute(QStringLiteral("version"), keepsSourceHead && !sourceHeadVersion.isEmpty()
                                                    ? sourceHeadVersion
                                                    : QStringLiteral("1.5"));
    w.writeAttribute(QStringLiteral("secCnt"), QString::number(document->sectionCount()));
    // Without kept numbers, each of the six counters begins at 1.
    if (keepsSourceHead && !sourceBeginNum.isEmpty()) {
        writeRawXml(w, sourceBeginNum);
    } else {
        w.writeEmptyElement(QStringLiteral("hh:beginNum"));
        for (const char *name : {"page", "footnote", "endnote", "pic", "tbl", "equation"})
            w.writeAttribute(QLatin1String(name), QStringLiteral("1"));
    }
    w.writeStartElement(QStringLiteral("hh:refList"));

    // Font faces: every face any character property names.
    for (const BxCharFormat &format : std::as_const(charPrs)) {
        // Every face has to be registered before layOutFonts runs, because the character
        // properties further down ask fontIdIn for the ids of these same names.
        registerFont(format.fontFamily);
        registerFont(format.latinFontFamily);
        for (const QString &face : fontSlotFaces(format))
            registerFont(face);
    }
    // The faces the source listed and no property names any more stay
    // listed, after those in use (where the source's tables are not kept
    // as they stand).
    if (!keepsSourceHead) {
        for (const QString &face : std::as_const(sourceFontFaces))
            registerFont(face);
    }
    // Stands between the last registration and the first use of langFonts, and must stay there.
    layOutFonts();
    w.writeStartElement(QStringLiteral("hh:fontfaces"));
    // The count is fixed, so it is true only while langFonts holds seven tables, one for each of
    // the slots 0 to 6 that hh:fontRef fills.
    w.writeAttribute(QStringLiteral("itemCnt"), QStringLiteral("7"));
    for (int lang = 0; lang < langFonts.size(); ++lang) {
        const QString language = fontLanguage(lang);
        w.writeStartElement(QStringLiteral("hh:fontface"));
        w.writeAttribute(QStringLiteral("lang"), language);
        w.writeAttribute(QStringLiteral("fontCnt"), QString::number(langFonts.at(lang).size()));
        for (const auto &font : langFonts.at(lang))
            writeFont(w, language, font.first, font.second);
        w.writeEndElement();
    }
    w.writeEndElement();

    // The paragraph properties below intern the boxes of their paragraphs;
    // collection already did, so the table is complete here.
    w.writeStartElement(QStringLiteral("hh:borderFills"));
    // Without a kept head the two fixed fills below are counted too: three collected fills give 5.
    // With one, the kept fills take their place.
    w.writeAttribute(QStringLiteral("itemCnt"),
                     QString::number(keepsSourceHead ? keptDefinitionCount(BorderFillKind) + borderFills.size()
                                                     : borderFills.size() + 2));
    writeKeptDefinitions(w, BorderFillKind);
    // Fill 1 has no lines on its sides, and fill 2 has thin solid ones. They hold the ids 1 and 2,
    // so in this mode firstNewId for border fills has to lie beyond 2. A kept head brings its own
    // fills, and the loop does not run.
    for (int fixed = 1; fixed <= 2 && !keepsSourceHead; ++fixed) {
        w.writeStartElement(QStringLiteral("hh:borderFill"));
        w.writeAttribute(QStringLiteral("id"), QString::number(fixed));
        for (const char *side : {"hh:leftBorder", "hh:rightBorder", "hh:topBorder", "hh:bottomBorder"}) {
            w.writeEmptyElement(QLatin1String(side));
            w.writeAttribute(QStringLiteral("type"), fixed == 1 ? QStringLiteral("NONE") : QStringLiteral("SOLID"));
            w.writeAttribute(QStringLiteral("width"), fixed == 1 ? QStringLiteral("0.1 mm") : QStringLiteral("0.12 mm"));
            w.writeAttribute(QStringLiteral("color"), QStringLiteral("#000000"));
        }
        if (fixed == 1) {
            w.writeEmptyElement(QStringLiteral("hh:diagonal"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("SOLID"));
            w.writeAttribute(QStringLiteral("width"), QStringLiteral("0.1 mm"));
            w.writeAttribute(QStringLiteral("color"), QStringLiteral("#000000"));
        }
        w.writeEndElement();
    }
    for (int j = 0; j < borderFills.size(); ++j) {
        const BxBorderFillDefinition &def = borderFills.at(j);
        // A fill held as a complete element is written whole with only its id changed; its
        // separate fields are then not looked at.
        if (!def.elementXml.isEmpty()) {
            writeRawXml(w, setRootElementId(QString::fromUtf8(def.elementXml),
                                            firstNewId[BorderFillKind] + j).toUtf8());
            continue;
        }
        w.writeStartElement(QStringLiteral("hh:borderFill"));
        w.writeAttribute(QStringLiteral("id"), QString::number(firstNewId[BorderFillKind] + j));
        // The stored XML is cut in two because the sides belong in the middle: what precedes
        // hh:diagonal goes before the four sides, and hh:diagonal with the rest goes after them.
        // If there is no hh:diagonal, all of it goes before the sides.
        const qsizetype diagonalAt = def.diagonalXml.indexOf("<hh:diagonal");
        if (!def.diagonalXml.isEmpty())
            writeRawXml(w, diagonalAt < 0 ? def.diagonalXml : def.diagonalXml.left(diagonalAt));
        writeBorderLine(w, QStringLiteral("hh:leftBorder"), def.left);
        writeBorderLine(w, QStringLiteral("hh:rightBorder"), def.right);
        writeBorderLine(w, QStringLiteral("hh:topBorder"), def.top);
        writeBorderLine(w, QStringLiteral("hh:bottomBorder"), def.bottom);
        if (diagonalAt >= 0)
            writeRawXml(w, def.diagonalXml.mid(diagonalAt));
        // A valid fill color wins over stored fill XML, which is written only when there is no
        // such color.
        if (def.fillColor.isValid()) {
            w.writeStartElement(QStringLiteral("hc:fillBrush"));
            w.writeEmptyElement(QStringLiteral("hc:winBrush"));
            w.writeAttribute(QStringLiteral("faceColor"), colorText(def.fillColor).toUpper());
            w.writeAttribute(QStringLiteral("hatchColor"), QStringLiteral("#000000"));
            w.writeAttribute(QStringLiteral("alpha"), QStringLiteral("0"));
            w.writeEndElement();
        } else if (!def.fillXml.isEmpty()) {
            writeRawXml(w, def.fillXml);
        }
        w.writeEndElement();
    }
    w.writeEndElement();

    // Character properties.
    const double fallbackSize = document->defaultStyle().charFormat.fontSize;
    w.writeStartElement(QStringLiteral("hh:charProperties"));
    w.writeAttribute(QStringLiteral("itemCnt"), QString::number(keptDefinitionCount(CharPrKind) + charPrs.size()));
    writeKeptDefinitions(w, CharPrKind);
    for (int i = 0; i < charPrs.size(); ++i) {
        const BxCharFormat &f = charPrs.at(i);
        w.writeStartElement(QStringLiteral("hh:charPr"));
        w.writeAttribute(QStringLiteral("id"), QString::number(firstNewId[CharPrKind] + i));
        // The size falls back in two steps: a run without one takes that of the default style, and
        // 10 if that has none either.
        const double size = f.fontSize > 0 ? f.fontSize : (fallbackSize > 0 ? fallbackSize : 10.0);
        w.writeAttribute(QStringLiteral("height"), QString::number(hwpUnit(size)));
        w.writeAttribute(QStringLiteral("textColor"),
                         f.color.isValid() ? colorText(f.color) : QStringLiteral("#000000"));
        w.writeAttribute(QStringLiteral("shadeColor"),
                         f.bgColor.isValid() ? colorText(f.bgColor) : QStringLiteral("none"));
        w.writeAttribute(QStringLiteral("useFontSpace"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("useKerning"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("symMark"), QStringLiteral("NONE"));
        // All new character properties point at the empty fill. A character border is recorded in
        // the bx attributes that follow instead.
        w.writeAttribute(QStringLiteral("borderFillIDRef"), QString::number(emptyBorderFillId));
        if (f.charBorder) {
            w.writeAttribute(QStringLiteral("bxCharBorder"), QStringLiteral("1"));
            if (f.charBorderColor.isValid())
                w.writeAttribute(QStringLiteral("bxCharBorderColor"), colorText(f.charBorderColor));
        }
        // The format's character properties have no capitals: ours say so
        // beside the border, as above.
        if (f.allCaps || f.smallCaps)
            w.writeAttribute(QStringLiteral("bxCaps"), f.allCaps ? QStringLiteral("all") : QStringLiteral("small"));
        // The two faces stand in for each other, so a format naming only one of them uses it for
        // both the main and the Latin slots.
        const QString mainFace = f.fontFamily.isEmpty() ? f.latinFontFamily : f.fontFamily;
        const QString latinFace = f.latinFontFamily.isEmpty() ? f.fontFamily : f.latinFontFamily;
        // Faces set for single scripts, in the order hanja, japanese, other, symbol, user. The
        // list may be short or have empty entries; the fallback face then applies.
        const QStringList scriptFaces = fontSlotFaces(f);
        // Each language's table numbers its faces itself.
        const auto slot = [&](int lang, int index, const QString &fallback) {
            // An index of -1 means the slot has no face of its own in the list, as for hangul and
            // latin. For hanja, index 0 is tried first and mainFace is used if it is missing or
            // empty.
            if (index >= 0 && index < scriptFaces.size() && !scriptFaces.at(index).isEmpty())
                return QString::number(fontIdIn(lang, scriptFaces.at(index)));
            return QString::number(fontIdIn(lang, fallback));
        };
        w.writeEmptyElement(QStringLiteral("hh:fontRef"));
        w.writeAttribute(QStringLiteral("hangul"), slot(0, -1, mainFace));
        w.writeAttribute(QStringLiteral("latin"), slot(1, -1, latinFace));
        w.writeAttribute(QStringLiteral("hanja"), slot(2, 0, mainFace));
        w.writeAttribute(QStringLiteral("japanese"), slot(3, 1, mainFace));
        w.writeAttribute(QStringLiteral("other"), slot(4, 2, latinFace));
        w.writeAttribute(QStringLiteral("symbol"), slot(5, 3, latinFace));
        w.writeAttribute(QStringLiteral("user"), slot(6, 4, mainFace));
        writeLangAttributes(w, QStringLiteral("hh:ratio"),
                            f.charWidth > 0 ? QString::number(qRound(f.charWidth)) : QStringLiteral("100"));
        // Spacing is held to the range from -50 to 50 before rounding, so 80 is written as 50.
        writeLangAttributes(w, QStringLiteral("hh:spacing"),
                            QString::number(roundHalfAway(std::clamp(f.letterSpacing, -50.0, 50.0))));
        writeLangAttributes(w, QStringLiteral("hh:relSz"), QStringLiteral("100"));
        // The model keeps the shift as a fraction and the file wants a percentage: 0.25 becomes
        // 25.
        writeLangAttributes(w, QStringLiteral("hh:offset"),
                            f.baselineOffset == 0 ? QStringLiteral("0")
                                                  : QString::number(roundHalfAway(f.baselineOffset * 100)));
        if (f.bold)
            w.writeEmptyElement(QStringLiteral("hh:bold"));
        if (f.italic)
            w.writeEmptyElement(QStringLiteral("hh:italic"));
        w.writeEmptyElement(QStringLiteral("hh:underline"));
        if (f.underline == 0) {
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("NONE"));
            w.writeAttribute(QStringLiteral("shape"), QStringLiteral("NONE"));
        } else {
            // Entry 0 only keeps the index equal to the underline value, since 0 was handled
            // above. Values beyond 6 are drawn as a plain line.
            static const char *shapes[] = {"SOLID", "SOLID", "DOUBLE_SLIM", "DOT", "DASH", "WAVE", "THICK"};
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("BOTTOM"));
            w.writeAttribute(QStringLiteral("shape"),
                             QLatin1String(f.underline >= 1 && f.underline <= 6 ? shapes[f.underline] : "SOLID"));
            if (f.underlineColor.isValid())
                w.writeAttribute(QStringLiteral("color"), colorText(f.underlineColor).toUpper());
        }
        w.writeEmptyElement(QStringLiteral("hh:strikeout"));
        w.writeAttribute(QStringLiteral("shape"), f.strikethrough ? QStringLiteral("SOLID") : QStringLiteral("NONE"));
        w.writeAttribute(QStringLiteral("color"), QStringLiteral("#000000"));
        // A valid color is what marks a shadow as present; without one the element is left out.
        if (f.shadow.color.isValid()) {
            const double s = f.fontSize > 0 ? f.fontSize : 10.0;
            w.writeEmptyElement(QStringLiteral("hh:shadow"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("DROP"));
            w.writeAttribute(QStringLiteral("color"), colorText(f.shadow.color));
            // The offset is written as a percentage of the font size: an offset of 1 at size 20
            // gives 1 * 100 / 20 = 5.
            w.writeAttribute(QStringLiteral("offsetX"), QString::number(roundHalfAway(f.shadow.offsetX * 100 / s)));
            w.writeAttribute(QStringLiteral("offsetY"), QString::number(roundHalfAway(f.shadow.offsetY * 100 / s)));
        }
        if (f.verticalAlign == 1)
            w.writeEmptyElement(QStringLiteral("hh:supscript"));
        else if (f.verticalAlign == 2)
            w.writeEmptyElement(QStringLiteral("hh:subscript"));
        w.writeEndElement();
    }
    w.writeEndElement();

    // Tab properties.
    tabIds = keepsSourceHead ? sourceTabIds : QHash<QString, int>();
    QList<QList<BxTabStop>> tabLists;
    for (const BxParaFormat &f : std::as_const(paraPrs)) {
        // Paragraphs without stops refer to emptyTabPrId and need no entry here.
        if (f.tabStops.isEmpty())
            continue;
        const QString key = tabStopsKey(f.tabStops);
        if (tabIds.contains(key))
            continue;
        // The id is taken from the list's size before the append, so the two lines must keep this
        // order: with a first new id of 3 and two lists already held, this one becomes 5 and is
        // written as such by the loop below.
        tabIds.insert(key, firstNewId[TabPrKind] + int(tabLists.size()));
        tabLists.append(f.tabStops);
    }
    w.writeStartElement(QStringLiteral("hh:tabProperties"));
    w.writeAttribute(QStringLiteral("itemCnt"),
                     QString::number(keptDefinitionCount(TabPrKind) + (ownEmptyTabPr ? 1 : 0) + tabLists.size()));
    writeKeptDefinitions(w, TabPrKind);
    // Written only when the writer has to supply the empty definition itself; it is also counted
    // in itemCnt above.
    if (ownEmptyTabPr) {
        w.writeEmptyElement(QStringLiteral("hh:tabPr"));
        w.writeAttribute(QStringLiteral("id"), QString::number(emptyTabPrId));
        w.writeAttribute(QStringLiteral("autoTabLeft"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("autoTabRight"), QStringLiteral("0"));
    }
    for (int k = 0; k < tabLists.size(); ++k) {
        w.writeStartElement(QStringLiteral("hh:tabPr"));
        w.writeAttribute(QStringLiteral("id"), QString::number(firstNewId[TabPrKind] + k));
        w.writeAttribute(QStringLiteral("autoTabLeft"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("autoTabRight"), QStringLiteral("0"));
        w.writeStartElement(QStringLiteral("hp:switch"));
        // The same stops are written twice. A position of 4000 units is given as 4000 with a unit
        // in hp:case and as 8000 without one in hp:default.
        for (int b = 1; b <= 2; ++b) {
            if (b == 1) {
                w.writeStartElement(QStringLiteral("hp:case"));
                w.writeAttribute(QStringLiteral("hp:required-namespace"), HwpUnitCharNs);
            } else {
                w.writeStartElement(QStringLiteral("hp:default"));
            }
            for (const BxTabStop &stop : tabLists.at(k)) {
                w.writeEmptyElement(QStringLiteral("hh:tabItem"));
                w.writeAttribute(QStringLiteral("pos"), QString::number(b * hwpUnit(stop.position)));
                static const char *types[] = {"LEFT", "CENTER", "RIGHT", "DECIMAL"};
                // Alignments outside 0 to 3 fall back to LEFT.
                w.writeAttribute(QStringLiteral("type"),
                                 QLatin1String(stop.alignment >= 0 && stop.alignment <= 3 ? types[stop.alignment] : "LEFT"));
                // A leader name kept from a file is used as it is, since several names may share
                // one character. Only without it is the name derived from the character, and not
                // literally: a dot gives DASH, while a hyphen gives DASH_DOT.
                QString leader = stop.hwpxLeader;
                if (leader.isEmpty()) {
                    if (stop.leader == u'.' || stop.leader == QChar(0x00B7))
                        leader = QStringLiteral("DASH");
                    else if (stop.leader == u'_')
                        leader = QStringLiteral("SOLID");
                    else if (stop.leader == u'-')
                        leader = QStringLiteral("DASH_DOT");
                    else
                        leader = QStringLiteral("NONE");
                }
                w.writeAttribute(QStringLiteral("leader"), leader);
                if (b == 1)
                    w.writeAttribute(QStringLiteral("unit"), QStringLiteral("HWPUNIT"));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();

    // Numberings and bullets.
    bulletIds = keepsSourceHead ? sourceBulletIds : QHash<QString, int>();
    bullets.clear();
    numberingIds = keepsSourceHead ? sourceNumberingIds : QHash<QString, int>();
    numberings.clear();
    const auto addDefinition = [&](bool bullet, const QString &fragment) {
        QHash<QString, int> &ids = bullet ? bulletIds : numberingIds;
        QStringList &list = bullet ? bullets : numberings;
        // Fragments are written raw, so one that is empty, is not an hh: element or fails
        // isWritableFragment for these three prefixes is not added. One that is already known
        // keeps its first id.
        if (fragment.isEmpty() || ids.contains(fragment) || !fragment.startsWith(u"<hh:")
            || !isWritableFragment(fragment.toUtf8(), {u"hh", u"hc", u"hp"}))
            return;
        ids.insert(fragment, firstNewId[bullet ? BulletKind : NumberingKind] + int(list.size()));
        list.append(fragment);
    };
    // Collected over the whole paragraph table before the first call of listDefinition, as the
    // description of a level may come from a paragraph further on.
    listLevels = madeListLevels(paraPrs);
    for (const BxParaFormat &f : std::as_const(paraPrs)) {
        const BxListDefinition def = listDefinition(f, levelsOfList(f));
        // Paragraphs without a list arrive here with an empty fragment, which addDefinition drops.
        addDefinition(def.kind == u'B', def.fragment);
    }
    // The outline shapes of the sections join the numberings after those of the paragraphs, and
    // one with the same text as an earlier entry is not added again.
    for (const BxSection &section : document->sections())
        addDefinition(false, section.pageSetup.outlineShapeRaw);
    // The first round writes the numberings, the second the bullets.
    for (const bool bullet : {false, true}) {
        const QStringList &list = bullet ? bullets : numberings;
        const DefinitionKind kind = bullet ? BulletKind : NumberingKind;
        // Leaves out the whole element, not just its entries.
        if (omitsList(kind, list.size()))
            continue;
        w.writeStartElement(bullet ? QStringLiteral("hh:bullets") : QStringLiteral("hh:numberings"));
        w.writeAttribute(QStringLiteral("itemCnt"), QString::number(keptDefinitionCount(kind) + list.size()));
        writeKeptDefinitions(w, kind);
        // The final id is set on a copy. The entry in the list keeps its placeholder, since the
        // headings below still look up their ids by the unchanged text.
        for (int i = 0; i < list.size(); ++i)
            writeRawXml(w, rewriteCharPrRefs(setRootElementId(list.at(i), firstNewId[kind] + i)).toUtf8());
        w.writeEndElement();
    }

    // Paragraph properties.
    w.writeStartElement(QStringLiteral("hh:paraProperties"));
    w.writeAttribute(QStringLiteral("itemCnt"), QString::number(keptDefinitionCount(ParaPrKind) + paraPrs.size()));
    writeKeptDefinitions(w, ParaPrKind);
    for (int i = 0; i < paraPrs.size(); ++i) {
        const BxParaFormat &f = paraPrs.at(i);
        const int id = firstNewId[ParaPrKind] + i;
        // Attributes the paragraph was read with and the model has no fields for; they are copied
        // back in several places below.
        QHash<QString, QString> kept = keptAttributeMap(f.paraShapeRaw);
        // The kept attribute comes first, and wordWrap only fills the gap. A negative wordWrap
        // means that nothing was set, and nothing is added then.
        if (!kept.contains(QStringLiteral("breakNonLatinWord")) && f.wordWrap >= 0)
            kept.insert(QStringLiteral("breakNonLatinWord"),
                        f.wordWrap != 0 ? QStringLiteral("BREAK_WORD") : QStringLiteral("KEEP_WORD"));
        w.writeStartElement(QStringLiteral("hh:paraPr"));
        w.writeAttribute(QStringLiteral("id"), QString::number(id));
        // Looks up the id through the same key as the loop that built tabIds, so stops of equal
        // content share a definition.
        w.writeAttribute(QStringLiteral("tabPrIDRef"),
                         QString::number(f.tabStops.isEmpty() ? emptyTabPrId : tabIds.value(tabStopsKey(f.tabStops))));
        if (f.bulletChecked)
            w.writeAttribute(QStringLiteral("checked"), QStringLiteral("1"));
        copyKeptAttributes(w, kept, {"condense", "fontLineHeight", "snapToGrid", "suppressLineNumbers"});
        w.writeEmptyElement(QStringLiteral("hh:align"));
        static const char *aligns[] = {"LEFT", "CENTER", "RIGHT", "JUSTIFY", "DISTRIBUTE"};
        // The model has one value, 4, for both ways of distributing, and the kept attribute tells
        // them apart. It counts only while the alignment is still 4, so a paragraph aligned
        // differently since then does not fall back to it.
        if (f.alignment == 4 && kept.value(QStringLiteral("horizontal")) == QLatin1String("DISTRIBUTE_SPACE"))
            w.writeAttribute(QStringLiteral("horizontal"), QStringLiteral("DISTRIBUTE_SPACE"));
        else
            w.writeAttribute(QStringLiteral("horizontal"),
                             QLatin1String(f.alignment >= 0 && f.alignment <= 4 ? aligns[f.alignment] : "JUSTIFY"));
        copyKeptAttributes(w, kept, {"vertical"});

        // In the order of the element names below: first line, left, right, before, after. The two
        // arrays are read with one index.
        const int margins[5] = {hwpUnit(f.firstLineIndent), hwpUnit(f.leftIndent),
                                hwpUnit(f.rightIndent), hwpUnit(f.spaceBefore), hwpUnit(f.spaceAfter)};
        QString spacingType = QStringLiteral("PERCENT");
        int spacingValue = 100;
        bool doubled = false;
        // Mode 0 and unknown modes stay at 100 percent. Mode 4 holds a factor, so 1.6 becomes 160.
        // Modes 3 and 5 hold lengths, and these are flagged as doubled so that they follow the
        // margins in the second branch.
        switch (f.lineSpacingMode) {
        case 1: spacingValue = 150; break;
        case 2: spacingValue = 200; break;
        case 3: spacingType = QStringLiteral("FIXED"); spacingValue = hwpUnit(f.lineSpacingValue); doubled = true; break;
        case 4: spacingValue = roundHalfAway(f.lineSpacingValue * 100); break;
        case 5: spacingType = QStringLiteral("BETWEEN_LINES"); spacingValue = hwpUnit(f.lineSpacingValue); doubled = true; break;
        default: break;
        }
        w.writeStartElement(QStringLiteral("hp:switch"));
        for (int b = 1; b <= 2; ++b) {
            if (b == 1) {
                w.writeStartElement(QStringLiteral("hp:case"));
                w.writeAttribute(QStringLiteral("hp:required-namespace"), HwpUnitCharNs);
            } else {
                w.writeStartElement(QStringLiteral("hp:default"));
            }
            w.writeStartElement(QStringLiteral("hh:margin"));
            static const char *names[] = {"hc:intent", "hc:left", "hc:right", "hc:prev", "hc:next"};
            for (int m = 0; m < 5; ++m) {
                w.writeEmptyElement(QLatin1String(names[m]));
                w.writeAttribute(QStringLiteral("value"), QString::number(b * margins[m]));
                w.writeAttribute(QStringLiteral("unit"), QStringLiteral("HWPUNIT"));
            }
            w.writeEndElement();
            w.writeEmptyElement(QStringLiteral("hh:lineSpacing"));
            w.writeAttribute(QStringLiteral("type"), spacingType);
            // A fixed spacing of 1200 units becomes 2400 in hp:default, whereas 160 percent is 160
            // in both branches because a percentage has no unit to scale.
            w.writeAttribute(QStringLiteral("value"), QString::number(doubled ? b * spacingValue : spacingValue));
            w.writeAttribute(QStringLiteral("unit"), QStringLiteral("HWPUNIT"));
            w.writeEndElement();
        }
        w.writeEndElement();

        // Left out when there is nothing to say. A wordWrap that was set counts too, as it was
        // added to the kept attributes above. The kept lineWrap is written last, after the three
        // flags, which are given as 0 or 1 whenever the element is present.
        if (kept.contains(QStringLiteral("breakLatinWord")) || kept.contains(QStringLiteral("breakNonLatinWord"))
            || kept.contains(QStringLiteral("widowOrphan")) || kept.contains(QStringLiteral("lineWrap"))
            || f.keepWithNext || f.keepLinesTogether || f.pageBreakBefore) {
            w.writeEmptyElement(QStringLiteral("hh:breakSetting"));
            copyKeptAttributes(w, kept, {"breakLatinWord", "breakNonLatinWord", "widowOrphan"});
            w.writeAttribute(QStringLiteral("keepWithNext"), f.keepWithNext ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("keepLines"), f.keepLinesTogether ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("pageBreakBefore"), f.pageBreakBefore ? QStringLiteral("1") : QStringLiteral("0"));
            copyKeptAttributes(w, kept, {"lineWrap"});
        }
        w.writeEmptyElement(QStringLiteral("hh:autoSpacing"));
        w.writeAttribute(QStringLiteral("eAsianEng"), f.autoSpaceEAsianEng ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("eAsianNum"), f.autoSpaceEAsianNum ? QStringLiteral("1") : QStringLiteral("0"));
        if (paragraphHasBox(f)) {
            w.writeEmptyElement(QStringLiteral("hh:border"));
            // The border fills are already in the file at this point, so this call has to find an
            // existing entry: an id made only now would have no definition. The spec must
            // therefore be built just as it was during collection.
            w.writeAttribute(QStringLiteral("borderFillIDRef"), QString::number(internBorderFill(paragraphBorderSpec(f))));
            w.writeAttribute(QStringLiteral("offsetLeft"), QString::number(hwpUnit(f.borderGapLeft)));
            w.writeAttribute(QStringLiteral("offsetRight"), QString::number(hwpUnit(f.borderGapRight)));
            w.writeAttribute(QStringLiteral("offsetTop"), QString::number(hwpUnit(f.borderGapTop)));
            w.writeAttribute(QStringLiteral("offsetBottom"), QString::number(hwpUnit(f.borderGapBottom)));
            w.writeAttribute(QStringLiteral("connect"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("ignoreMargin"), QStringLiteral("0"));
        }
        // Called with the same arguments as when the definitions were added, so that the fragment
        // is again the exact key of its id.
        const BxListDefinition def = listDefinition(f, levelsOfList(f));
        // A numbered outline level takes precedence over list fields, since a paragraph gets one
        // hh:heading at most. Levels outside 1 to 10 do not count as headings.
        const bool outlineHeading = f.outlineNumbered && f.outlineLevel >= 1 && f.outlineLevel <= 10;
        if (!def.fragment.isEmpty() && !outlineHeading) {
            const bool bullet = def.kind == u'B';
            w.writeEmptyElement(QStringLiteral("hh:heading"));
            w.writeAttribute(QStringLiteral("type"), bullet ? QStringLiteral("BULLET") : QStringLiteral("NUMBER"));
            w.writeAttribute(QStringLiteral("idRef"),
                             QString::number((bullet ? bulletIds : numberingIds).value(def.fragment)));
            w.writeAttribute(QStringLiteral("level"), QString::number(def.level));
        } else if (f.outlineLevel >= 1 && f.outlineLevel <= 10) {
            w.writeEmptyElement(QStringLiteral("hh:heading"));
            if (f.outlineNumbered) {
                w.writeAttribute(QStringLiteral("type"), QStringLiteral("OUTLINE"));
                w.writeAttribute(QStringLiteral("idRef"), QStringLiteral("0"));
                // Outline levels count from 1 in the model and from 0 in the file, so level 1 is
                // written as 0.
                w.writeAttribute(QStringLiteral("level"), QString::number(f.outlineLevel - 1));
            } else {
                w.writeAttribute(QStringLiteral("type"), QStringLiteral("NONE"));
                w.writeAttribute(QStringLiteral("idRef"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("level"), QStringLiteral("0"));
                // An outline level without numbering is written as type NONE with level 0, so the
                // true level is stored in an attribute of the writer's own.
                w.writeAttribute(QStringLiteral("bxOutlineLevel"), QString::number(f.outlineLevel));
            }
        }
        // Any value but 0 is written, with values beyond 2 named "none"; the number of lines goes
        // along in each case.
        if (f.dropCap != 0) {
            w.writeEmptyElement(QStringLiteral("hh:bxDropCap"));
            w.writeAttribute(QStringLiteral("mode"), f.dropCap == 1 ? QStringLiteral("dropped")
                                                     : f.dropCap == 2 ? QStringLiteral("margin")
                                                                      : QStringLiteral("none"));
            w.writeAttribute(QStringLiteral("lines"), QString::number(f.dropCapLines));
        }
        // Repeats the bullet fields as the model has them, beside the reference in hh:heading.
        // This also covers type 6, for which listDefinition makes no bullet.
        if (f.bulletType != 0) {
            w.writeEmptyElement(QStringLiteral("hh:bullet"));
            // Types 1 and 5 share the name "disc"; a custom bullet is told apart by its char
            // attribute.
            static const char *types[] = {"disc", "disc", "circle", "square", "dash", "disc", "image"};
            w.writeAttribute(QStringLiteral("type"),
                             QLatin1String(f.bulletType >= 0 && f.bulletType <= 6 ? types[f.bulletType] : "disc"));
            if (!f.bulletCustomChar.isEmpty())
                w.writeAttribute(QStringLiteral("char"), f.bulletCustomChar);
            if (!f.bulletCheckedChar.isEmpty())
                w.writeAttribute(QStringLiteral("checkedChar"), f.bulletCheckedChar);
            // The image goes into the package as a binary item and is referred to by name. If no
            // item results, the reference is left out and the type "image" stays.
            if (f.bulletType == 6) {
                const QString item = addBinaryItem(f.bulletImageData, f.bulletImageMimeType);
                if (!item.isEmpty())
                    w.writeAttribute(QStringLiteral("binaryItemIDRef"), item);
            }
        }
        // Skipped for a numbered outline heading, whose OUTLINE entry above already says how it
        // counts.
        if (f.numberingType != 0 && !outlineHeading) {
            w.writeEmptyElement(QStringLiteral("hh:numbering"));
            static const char *types[] = {"decimal", "decimal", "lowerAlpha", "upperAlpha", "lowerRoman",
                                          "upperRoman", "koreanGana", "koreanGanada"};
            w.writeAttribute(QStringLiteral("type"),
                             QLatin1String(f.numberingType >= 0 && f.numberingType <= 7 ? types[f.numberingType] : "decimal"));
            // The level is written as the model holds it, while the one in hh:heading was clamped
            // to 0 to 9 when made from these fields. A start of 1 is implied and not written.
            w.writeAttribute(QStringLiteral("level"), QString::number(f.numberingLevel));
            if (f.numberingStart != 1)
                w.writeAttribute(QStringLiteral("start"), QString::number(f.numberingStart));
        }
        w.writeEndElement();
    }
    w.writeEndElement();

    // Styles.
    w.writeStartElement(QStringLiteral("hh:styles"));
    w.writeAttribute(QStringLiteral("itemCnt"), QString::number(keptDefinitionCount(StyleKind) + styleNames.size()));
    // Kept styles are written one by one, unlike the other kinds, because some of them are
    // replaced by a rewritten form under the same position in the list.
    for (const KeptDefinition &style : std::as_const(keptDefinitions[StyleKind])) {
        if (!keepsSourceHead)
            break;
        if (rewrittenStyles.contains(style.id))
            writeRewrittenStyle(w, style);
        else
            writeRawXml(w, style.xml);
    }
    for (int i = 0; i < styleNames.size(); ++i) {
        const int j = firstNewId[StyleKind] + i;
        // A style with no recorded references points at paragraph and character property 0.
        const QPair<int, int> refs = styleRefs.value(j, {0, 0});
        w.writeEmptyElement(QStringLiteral("hh:style"));
        w.writeAttribute(QStringLiteral("id"), QString::number(j));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("PARA"));
        // The display name may differ from the name the document uses. That name goes into
        // engName, and serves for both where no display name is known.
        w.writeAttribute(QStringLiteral("name"), xmlSafeText(styleDisplayNames.value(j, styleNames.at(i))));
        w.writeAttribute(QStringLiteral("engName"), xmlSafeText(styleNames.at(i)));
        w.writeAttribute(QStringLiteral("paraPrIDRef"), QString::number(refs.first));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(refs.second));
        w.writeAttribute(QStringLiteral("nextStyleIDRef"), QString::number(nextStyleId(styleNames.at(i), j)));
        w.writeAttribute(QStringLiteral("langID"), QStringLiteral("1042"));
        w.writeAttribute(QStringLiteral("lockForm"), QStringLiteral("0"));
    }
    w.writeEndElement();
    // Changes and authors are written together or not at all; with no changes, the authors are
    // left out too.
    if (!trackChanges.isEmpty()) {
        // Indexed directly by the type of the change, which therefore has to lie between 0 and 3.
        static const QString typeNames[] = {QStringLiteral("UnKnown"), QStringLiteral("Insert"),
                                             QStringLiteral("Delete"), QStringLiteral("CharShape")};
        w.writeStartElement(QStringLiteral("hh:trackChanges"));
        w.writeAttribute(QStringLiteral("itemCnt"), QString::number(trackChanges.size()));
        for (qsizetype i = 0; i < trackChanges.size(); ++i) {
            const TrackChangeDefinition &change = trackChanges.at(i);
            w.writeEmptyElement(QStringLiteral("hh:trackChange"));
            w.writeAttribute(QStringLiteral("type"), typeNames[change.type]);
            if (change.date.isValid())
                w.writeAttribute(QStringLiteral("date"), hwpxDateText(change.date));
            w.writeAttribute(QStringLiteral("authorID"), QString::number(change.authorId));
            // A negative id means that the change refers to no character shape.
            if (change.charShapeId >= 0)
                w.writeAttribute(QStringLiteral("charShapeID"), QString::number(change.charShapeId));
            w.writeAttribute(QStringLiteral("hide"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("id"), QString::number(change.id));
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("hh:trackChangeAuthors"));
        w.writeAttribute(QStringLiteral("itemCnt"), QString::number(trackChangeAuthors.size()));
        // Names and ids are parallel lists: entry i of one belongs to entry i of the other, so
        // they must have the same length.
        for (qsizetype i = 0; i < trackChangeAuthors.size(); ++i) {
            w.writeEmptyElement(QStringLiteral("hh:trackChangeAuthor"));
            w.writeAttribute(QStringLiteral("name"), xmlSafeText(trackChangeAuthors.at(i)));
            w.writeAttribute(QStringLiteral("mark"), QStringLiteral("1"));
            w.writeAttribute(QStringLiteral("id"), QString::number(trackChangeAuthorIds.at(i)));
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // refList
    const QByteArray &compatibility = document->metadata().compatibleDocumentXml;
    // Stored text goes in raw, so it has to begin with an hh: element and pass the same check as
    // the list definitions; otherwise it is left out.
    if (compatibility.startsWith("<hh:") && isWritableFragment(compatibility, {u"hh", u"hc", u"hp"}))
        writeRawXml(w, compatibility);
    if (keepsSourceHead)
        writeRawXml(w, sourceDocOption);
    // The settings as read, with the tracking state as the window has it; a
    // file without them that is now tracked gains them.
    const BxDocumentMetadata &metadata = document->metadata();
    if (metadata.trackChangeFlags >= 0 || metadata.tracksChanges) {
        // Negative flags mean that the file had no such setting, and TrackChangesShownFlags is the
        // starting point then.
        const int read = metadata.trackChangeFlags >= 0 ? metadata.trackChangeFlags : TrackChangesShownFlags;
        // Only the bit for tracking is set or cleared; the other bits read from the file pass
        // through. A file that had the setting keeps it even when tracking is now off.
        const int flags = metadata.tracksChanges ? (read | TrackChangesOnFlag) : (read & ~TrackChangesOnFlag);
        w.writeEmptyElement(QStringLiteral("hh:trackchageConfig"));
        w.writeAttribute(QStringLiteral("flags"), QString::number(flags));
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (!finishXmlFile(w, file, QStringLiteral("Contents/header.xml")))
        return false;
    // The source's head part stands as read, with what the writer adds.
    if (!keepsSourceHead)
        return true;
    // The merge works on finished bytes, so the head just written is read back, joined with the
    // source's original part and written again to the same path.
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly)) {
        lastError = QStringLiteral("Cannot read back header.xml: %1").arg(path);
        return false;
    }
    const QByteArray patched = patchedSourceHead(
        document->originalPart(QStringLiteral("Contents/header.xml"), BxFileFormat::Hwpx), written.readAll());
    written.close();
    // An empty result of the merge is no failure: the file stays as first written, and the call
    // succeeds.
    return patched.isEmpty() || writeFileBytes(path, patched);
}

// The style a paragraph begun after one in the style `name` (written as
// `id`) takes: the one the style names, after a heading naming none the
// body text, else the style itself.
int BxHwpxWriterPrivate::nextStyleId(const QString &name, int id) const
{
    // The style may be unknown to the document. It then names no next style, and only its name can
    // mark it as a heading.
    const BxStyle *style = document->findStyle(name);
    QString next = style ? style->nextStyle : QString();
    // Either an outline level or a name beginning with "Heading " is enough.
    const bool heading = (style && style->paraFormat.outlineLevel >= 1) || name.startsWith(QLatin1String("Heading "));
    if (next.isEmpty() && heading)
        next = document->defaultStyle().name.isEmpty() ? QStringLiteral("Normal") : document->defaultStyle().name;
    // A next style that is not among the written ones gives way to the style's own id. For
    // "Heading 1" with id 4, no next style and an unnamed default style, the result is the id of
    // "Normal", or 4 if "Normal" has none.
    return styleIds.value(next, id);
}

} // namespace brixo::Hwpx
