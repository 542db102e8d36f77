/*
 * Builds the numbering part of a Word file, plus the relationships of its picture bullets. A first
 * pass walks the sections, tables and styles, and gives each distinct list look an id in a range
 * of its own; a second turns the collected maps into abstractNum and num elements. The same maps
 * answer the id lookups, so collecting has to come before both writing and lookup. When a changed
 * document came from a Word file, the file's own numbering part can be kept: prepareKeptNumbering
 * then sets offsets that move the new ids past the file's, and the new elements are spliced into
 * the old bytes.
 */
#include "bxdocxwriter_p.h"

#include "bxdocxkeptlists.h"
#include "bxdocxnamespaces.h"

#include "doc/bxdocument.h"
#include "doc/bxlistmarkroom.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {


// The format goes out as the value of numFmt. A bullet kind gets no start value, and its level
// text is replaced by the bullet sign whatever texts were collected.
struct NumberingKind
{
    const char *format;
    bool bullet;
};

// Kinds 1 to 8; the kind is the numId of its instance, kind - 1 its abstractNumId.
const NumberingKind kKinds[] = {
    {"bullet", true},       {"decimal", false},    {"lowerLetter", false}, {"upperLetter", false},
    {"lowerRoman", false},  {"upperRoman", false}, {"ganada", false},      {"chosung", false},
};

// Leaves the lvl element open. Further attributes have to follow at once, before the first child
// is written, and the caller closes the element.
void writeLevelStart(QXmlStreamWriter &xml, int level)
{
    xml.writeStartElement(W, QStringLiteral("lvl"));
    xml.writeAttribute(W, QStringLiteral("ilvl"), QString::number(level));
}

// QXmlStreamWriter keeps an empty element's tag open until the next write, which is why the
// attribute can still be added after it. No end element may be written for it: that would close
// the parent.
void writeVal(QXmlStreamWriter &xml, const char *name, const QString &value)
{
    xml.writeEmptyElement(W, QLatin1String(name));
    xml.writeAttribute(W, QStringLiteral("val"), value);
}

// The level text a numbered paragraph asks for: its own, or "%N." of its level.
QString levelTextOf(const BxParaFormat &f)
{
    if (!f.listLevelText.isEmpty())
        return f.listLevelText;
    // The first percent sign stays and %1 is replaced, so level 0 gives "%1." and level 2 gives
    // "%3.", the form in which Word names a level's own number.
    return QStringLiteral("%%1.").arg(qBound(0, f.numberingLevel, kListLevels - 1) + 1);
}

// The text has to come last. It may hold colons itself, and writeNumberingDefinitions splits at
// the first two only; it may also hold "%1", which a later arg call would replace. Kind 2, level 0
// and text "(%1)" give "2:0:(%1)".
QString levelTextListKey(int kind, int level, const QString &text)
{
    return QStringLiteral("%1:%2:%3").arg(kind).arg(level).arg(text);
}

} // namespace

QString bulletGlyph(const BxParaFormat &f)
{
    switch (f.bulletType) {
    case 1: {
        // Only a custom character made up wholly of code points 0x7F to 0x9F is used as the glyph
        // here. Any other one shows as the plain bullet and travels in the customChar attribute
        // instead.
        bool control = !f.bulletCustomChar.isEmpty();
        for (QChar c : f.bulletCustomChar)
            control = control && c.unicode() >= 0x7F && c.unicode() <= 0x9F;
        return control ? f.bulletCustomChar : QString(QChar(0x2022));
    }
    case 2:
        return QString(QChar(0x25CB));
    case 3:
        return QString(QChar(0x25A0));
    case 4:
        return QString(QChar(0x2013));
    case 5:
        if (f.bulletChecked && !f.bulletCheckedChar.isEmpty())
            return f.bulletCheckedChar;
        if (!f.bulletCustomChar.isEmpty())
            return f.bulletCustomChar;
        return QString(QChar(0x2022));
    default:
        return QString(QChar(0x2022));
    }
}

// Tells whether a bullet needs a definition of its own. Types 0 and 6 do not: 0 is no bullet, and
// 6 takes the picture path. Type 1 does only if a suffix, a checked state or a differing character
// would be lost in the shared bullet kind.
bool isCustomBullet(const BxParaFormat &f)
{
    if (f.bulletType == 0 || f.bulletType == 6)
        return false;
    if (f.bulletType != 1)
        return true;
    return !f.listSuffix.isEmpty() || !f.bulletCheckedChar.isEmpty() || f.bulletChecked
           || (!f.bulletCustomChar.isEmpty() && f.bulletCustomChar != QString(QChar(0x2022)));
}

// Two bullets share a definition only if every field written for them agrees, so a field added to
// the custom bullet output has to be added here too. The control character between the fields
// keeps neighbouring texts from running together into the same key.
QString customBulletKey(const BxParaFormat &f)
{
    const QChar sep(0x1F);
    return QStringList{bulletGlyph(f), f.bulletCustomChar, f.bulletCheckedChar,
                       f.bulletChecked ? QStringLiteral("1") : QStringLiteral("0"), QString::number(f.bulletType),
                       f.listSuffix}
        .join(sep);
}

// Maps a numbering type to a place in kKinds, counted from 1. The result lies between 2 and 8,
// never 1, which is the bullet, so kind - 1 is a valid index. A type without a case counts as
// decimal.
int numberingKind(int numberingType)
{
    switch (numberingType) {
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 7: return 8;
    default: return 2;
    }
}

void BxDocxWriterPrivate::noteListLevelPlace(int abstractId, const BxParaFormat &f, const QString &mark,
                                             double markSize)
{
    const int level = qBound(0, f.numberingLevel, kListLevels - 1);
    // This makes an entry for the definition even if the checks below return early, so
    // writeListLevelPlace has to allow for an empty map. The first paragraph accepted at a level
    // decides its place; later ones change nothing.
    QMap<int, ListLevelPlace> &levels = listLevelPlaces[abstractId];
    // A number that hangs stands where Word puts it already: the words
    // start at the indent of the lines after the first.
    if (!(markSize > 0) || levels.contains(level) || !(f.firstLineIndent >= 0) || !std::isfinite(f.leftIndent))
        return;
    ListLevelPlace place;
    place.left = f.leftIndent;
    // With a left indent of 24, a first line indent of 0 and a mark that needs 18, the words start
    // at 42.
    place.textStart = f.leftIndent + f.firstLineIndent + listMarkRoom(mark, markSize);
    levels.insert(level, place);
}

// A level's indent, and its number followed by a tab to the stop where the
// page starts the words (ECMA-376 Part 1, 17.9.7 and 17.3.1.37). A level no
// paragraph stands at goes on from the nearest one that does, a step of
// 24 pt for each level.
void BxDocxWriterPrivate::writeListLevelPlace(QXmlStreamWriter &xml, int abstractId, int level) const
{
    const auto found = listLevelPlaces.constFind(abstractId);
    if (found == listLevelPlaces.constEnd() || found->isEmpty())
        return;
    int nearest = -1;
    for (auto it = found->constBegin(); it != found->constEnd(); ++it) {
        // The map runs from the lowest level up and the comparison is strict, so the lower level
        // wins a tie: with places at 0 and 2, level 1 follows level 0.
        if (nearest < 0 || std::abs(it.key() - level) < std::abs(nearest - level))
            nearest = it.key();
    }
    ListLevelPlace place = found->value(nearest);
    const double step = 24.0 * (level - nearest);
    // Keeps the left indent from falling below 0, and moves the tab stop by the same amount so
    // that the room for the mark stays. With level 2 at 30, level 0 would step back by 48 but
    // moves by 30 only, and ends at 0.
    const double shift = std::max(step, -place.left);
    place.left += shift;
    place.textStart += shift;
    xml.writeStartElement(W, QStringLiteral("pPr"));
    xml.writeStartElement(W, QStringLiteral("tabs"));
    xml.writeEmptyElement(W, QStringLiteral("tab"));
    xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("num"));
    xml.writeAttribute(W, QStringLiteral("pos"), QString::number(twipsFromPoints(place.textStart)));
    xml.writeEndElement();
    // The first line's indent stays the paragraph's own: each writes it
    // where it has one.
    xml.writeEmptyElement(W, QStringLiteral("ind"));
    xml.writeAttribute(W, QStringLiteral("left"), QString::number(twipsFromPoints(place.left)));
    xml.writeEndElement();
}

// Registers what one paragraph or style format needs. Ids come from the size of the map or list
// they go into, so they follow the order in which formats are met. Each limited group has a
// fallback: bullets drop to the shared kind 1, named lists and level texts to the definition of
// their numbering kind.
void BxDocxWriterPrivate::collectParagraphNumbering(const BxParaFormat &f, QSet<int> &usedKinds, double markSize)
{
    // A list as the file had it names the file's own instance.
    if (keptListNumId(f) != 0)
        return;
    if (f.bulletType == 6 && !f.bulletImageData.isEmpty() && numberingMedia.size() < kMaxPictureBullets) {
        if (!pictureBulletIds.contains(f.bulletImageData)) {
            // The index serves three times: in the relationship id, in the file name and, plus
            // 100, as the list id. Entries therefore must not be removed or reordered once
            // collected. Equal image data shares one entry.
            const int n = int(numberingMedia.size());
            const QString ext = f.bulletImageMimeType.contains(QLatin1String("jpeg")) ? QStringLiteral("jpg")
                                : f.bulletImageMimeType.contains(QLatin1String("gif")) ? QStringLiteral("gif")
                                                                                       : QStringLiteral("png");
            numberingMedia.append({QStringLiteral("rIdBullet%1").arg(n), QStringLiteral("media/bullet%1.%2").arg(n).arg(ext),
                                   f.bulletImageData, f.bulletImageMimeType});
            pictureBulletIds.insert(f.bulletImageData, 100 + n);
        }
    } else if (isCustomBullet(f) && (customBulletNumIds.contains(customBulletKey(f))
                                     || customBullets.size() < kMaxCustomBullets)) {
        const QString key = customBulletKey(f);
        if (!customBulletNumIds.contains(key)) {
            // The id is taken before the list grows, so the entry at index i has id 500 + i. The
            // writer counts on this when it builds ids from the index alone.
            customBulletNumIds.insert(key, 500 + int(customBullets.size()));
            customBullets.append({bulletGlyph(f), f.bulletCustomChar, f.bulletCheckedChar, f.bulletChecked,
                                  f.bulletType, f.listSuffix});
        }
        // A space or nothing after the mark places the words by itself.
        if (f.listSuffix.isEmpty())
            noteListLevelPlace(customBulletNumIds.value(key), f, bulletGlyph(f), markSize);
    } else if (f.bulletType != 0) {
        usedKinds.insert(1);
        noteListLevelPlace(0, f, QString(QChar(0x2022)), markSize);
    }
    // A named list keeps one definition for its id, whatever kinds its levels use. The return
    // below keeps its paragraphs out of the shared kinds. A list beyond the limit goes on to them
    // like a numbered paragraph without a list id.
    if (f.numberingType != 0 && f.bulletType == 0 && !f.listId.isEmpty()
        && (namedListIds.contains(f.listId) || namedListIds.size() < kMaxNamedLists)) {
        auto named = namedListIds.constFind(f.listId);
        if (named == namedListIds.constEnd())
            named = namedListIds.insert(f.listId, 3000 + int(namedListIds.size()));
        QMap<int, NamedListLevel> &levels = namedListLevels[named.value()];
        const int level = qBound(0, f.numberingLevel, kListLevels - 1);
        // The first paragraph met at a level settles its kind, text and start value; a later one
        // that differs does not change them.
        if (!levels.contains(level))
            levels.insert(level, {numberingKind(f.numberingType), levelTextOf(f), f.numberingStart});
        noteListLevelPlace(named.value(), f, firstListMark(f.numberingType, levelTextOf(f)),
                           markSize);
        return;
    }
    if (f.numberingType != 0) {
        const int kind = numberingKind(f.numberingType);
        usedKinds.insert(kind);
        // The first text met at a level becomes the kind's; another text at
        // that level gets a definition of its own.
        const int level = qBound(0, f.numberingLevel, kListLevels - 1);
        const QString text = levelTextOf(f);
        QStringList &texts = kindLevelTexts[kind];
        if (texts.isEmpty())
            texts.resize(kListLevels);
        // If the first decimal text at level 0 is "%1.", it becomes the shared one, in definition
        // 1. A later "(%1)" at that level gets the key "2:0:(%1)" and an id from 2000 up. Once the
        // limit is reached, further texts get no id and numberedAbstractId gives them the shared
        // definition.
        if (texts.at(level).isEmpty()) {
            texts[level] = text;
        } else if (texts.at(level) != text) {
            const QString key = levelTextListKey(kind, level, text);
            if (!levelTextListIds.contains(key) && levelTextListIds.size() < kMaxLevelTextLists)
                levelTextListIds.insert(key, 2000 + int(levelTextListIds.size()));
        }
        // This has to come after the level text is registered, because numberedAbstractId looks
        // the text up. A start of 5 at level 0 of definition 1 gives the key "1:0:5", and
        // paragraphs with the same key share one instance.
        if (f.numberingStart != 1) {
            const QString key =
                QStringLiteral("%1:%2:%3").arg(numberedAbstractId(f)).arg(f.numberingLevel).arg(f.numberingStart);
            if (!startOverrideNumIds.contains(key))
                startOverrideNumIds.insert(key, 1000 + int(startOverrideNumIds.size()));
        }
        noteListLevelPlace(numberedAbstractId(f), f, firstListMark(f.numberingType, text), markSize);
    }
}

// Uses the same conditions as the collecting step. The result is 0 if the format is no named list,
// or if its list got no id because the limit was reached. The id does not include numIdOffset.
int BxDocxWriterPrivate::namedListNumId(const BxParaFormat &f) const
{
    if (f.numberingType == 0 || f.bulletType != 0 || f.listId.isEmpty())
        return 0;
    return namedListIds.value(f.listId, 0);
}

// Finds the definition a numbered format uses: its own one from 2000 up if its level text was
// registered apart, else the shared one of its kind. It also falls back to the shared one when
// asked before collecting, so the order of calls matters.
int BxDocxWriterPrivate::numberedAbstractId(const BxParaFormat &f) const
{
    const int kind = numberingKind(f.numberingType);
    const int level = qBound(0, f.numberingLevel, kListLevels - 1);
    return levelTextListIds.value(levelTextListKey(kind, level, levelTextOf(f)), kind - 1);
}

// Walks one block and, for a table, the blocks of its cells. The depth counts nested tables and
// ends the recursion at kMaxTableDepth; lists in deeper tables are not collected.
void BxDocxWriterPrivate::collectBlockNumbering(const BxBlock *block, QSet<int> &usedKinds, int depth)
{
    if (!block)
        return;
    if (block->type() == BxBlockType::Paragraph) {
        const auto *paragraph = static_cast<const BxParagraph *>(block);
        // The number takes the size of the paragraph's first words.
        double size = 0;
        for (const BxRun &run : paragraph->runs) {
            if (!run.text.isEmpty()) {
                size = run.charFormat->fontSize;
                break;
            }
        }
        // Written so that a size which is not a number fails the test as well as 0 or less. The
        // document's default size comes next, then that of a fresh character format.
        if (!(size > 0) && document)
            size = document->metadata().defaultFontSize;
        collectParagraphNumbering(paragraph->paraFormat, usedKinds, size > 0 ? size : BxCharFormat().fontSize);
        return;
    }
    if (block->type() != BxBlockType::Table || depth >= kMaxTableDepth)
        return;
    const auto *table = static_cast<const BxTable *>(block);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (const BxTableCell *cell = table->cellAt(r, c)) {
                for (const auto &b : cell->blocks)
                    collectBlockNumbering(b.get(), usedKinds, depth + 1);
            }
        }
    }
}

// The order of the walk decides the result, since the first format met sets a level's text and
// place: section by section, the body before its headers and footers, and styles last. Nothing is
// emptied here except the list of used kinds, which is replaced, so a second run needs
// clearNumbering first.
void BxDocxWriterPrivate::collectNumbering(const BxDocument &doc)
{
    QSet<int> used;
    // Headers and footers are walked too: a list used only there still
    // needs its definition.
    for (const BxSection &s : doc.sections()) {
        for (const BxBlockList *list : {&s.blocks, &s.header, &s.footer, &s.firstPageHeader, &s.firstPageFooter,
                                        &s.evenPageHeader, &s.evenPageFooter}) {
            for (const auto &b : *list)
                collectBlockNumbering(b.get(), used, 0);
        }
    }
    // Styles that carry a list refer to the same numbering instances.
    collectParagraphNumbering(doc.defaultStyle().paraFormat, used);
    for (const BxStyle &style : doc.styles())
        collectParagraphNumbering(style.paraFormat, used);
    QList<int> kinds(used.begin(), used.end());
    // A QSet has no fixed order. Sorting makes the same document give the same sequence of
    // definitions.
    std::sort(kinds.begin(), kinds.end());
    usedNumberingKinds = kinds;
}

void BxDocxWriterPrivate::writeNumberingDefinitions(QXmlStreamWriter &xml)
{
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared before any element is open, these namespaces land on the root. That lets the
    // elements inside use the prefixes without declaring them again.
    xml.writeNamespace(QString(kNsW), QStringLiteral("w"));
    xml.writeNamespace(QString(kNsV), QStringLiteral("v"));
    xml.writeNamespace(QString(kNsO), QStringLiteral("o"));
    xml.writeNamespace(QString(kNsR), QStringLiteral("r"));
    if (!customBullets.isEmpty())
        xml.writeNamespace(QString(kNsBx), QStringLiteral("bx"));
    xml.writeStartElement(W, QStringLiteral("numbering"));

    for (int n = 0; n < numberingMedia.size(); ++n) {
        xml.writeStartElement(W, QStringLiteral("numPicBullet"));
        // The picture number needs no offset: writeNumberingPart gives up the kept part as soon as
        // there are pictures, so these numbers cannot meet the file's own.
        xml.writeAttribute(W, QStringLiteral("numPicBulletId"), QString::number(n));
        xml.writeStartElement(W, QStringLiteral("pict"));
        xml.writeStartElement(QString(kNsV), QStringLiteral("shape"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("_x0000_i%1").arg(1030 + n));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("#_x0000_t75"));
        xml.writeAttribute(QStringLiteral("style"), QStringLiteral("width:10pt;height:10pt"));
        xml.writeEmptyElement(QString(kNsV), QStringLiteral("imagedata"));
        xml.writeAttribute(QString(kNsR), QStringLiteral("id"), numberingMedia.at(n).relId);
        xml.writeAttribute(QString(kNsO), QStringLiteral("title"), QString());
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Every definition holds all nine levels, so that a paragraph on any
    // level finds its format.
    // The paragraphs' own level texts stand in their levels; "%N." in the
    // others.
    auto writeKindDefinition = [&](int kind, int abstractId, int ownLevel, const QString &ownText) {
        const NumberingKind &k = kKinds[kind - 1];
        const QStringList texts = kindLevelTexts.value(kind);
        xml.writeStartElement(W, QStringLiteral("abstractNum"));
        xml.writeAttribute(W, QStringLiteral("abstractNumId"), QString::number(abstractId + abstractIdOffset));
        for (int level = 0; level < kListLevels; ++level) {
            QString text = level == ownLevel ? ownText : texts.value(level);
            if (text.isEmpty())
                text = QStringLiteral("%%1.").arg(level + 1);
            writeLevelStart(xml, level);
            // Without it a level counts from 0 (ECMA-376 Part 1, 17.9.25).
            if (!k.bullet)
                writeVal(xml, "start", QStringLiteral("1"));
            writeVal(xml, "numFmt", QLatin1String(k.format));
            writeVal(xml, "lvlText", k.bullet ? QString(QChar(0x2022)) : xmlSafeText(text));
            writeListLevelPlace(xml, abstractId, level);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    };
    for (int kind : std::as_const(usedNumberingKinds))
        writeKindDefinition(kind, kind - 1, -1, QString());
    // A named list's levels that no paragraph uses take the numbering type
    // of its first level used and count from 1.
    for (auto it = namedListLevels.cbegin(); it != namedListLevels.cend(); ++it) {
        const NamedListLevel fallback = it->isEmpty() ? NamedListLevel() : it->first();
        xml.writeStartElement(W, QStringLiteral("abstractNum"));
        xml.writeAttribute(W, QStringLiteral("abstractNumId"), QString::number(it.key() + abstractIdOffset));
        for (int level = 0; level < kListLevels; ++level) {
            const NamedListLevel spec = it->value(
                level, NamedListLevel{fallback.kind, QStringLiteral("%%1.").arg(level + 1), 1});
            writeLevelStart(xml, level);
            writeVal(xml, "start", QString::number(spec.start));
            writeVal(xml, "numFmt", QLatin1String(kKinds[spec.kind - 1].format));
            writeVal(xml, "lvlText", xmlSafeText(spec.text));
            writeListLevelPlace(xml, it.key(), level);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // Takes the key apart again: "2:0:(%1)" gives kind 2, level 0 and the text "(%1)". All that
    // follows the second colon belongs to the text.
    for (auto it = levelTextListIds.cbegin(); it != levelTextListIds.cend(); ++it) {
        const QString &key = it.key();
        const int first = int(key.indexOf(QLatin1Char(':')));
        const int second = int(key.indexOf(QLatin1Char(':'), first + 1));
        writeKindDefinition(key.left(first).toInt(), it.value(), key.mid(first + 1, second - first - 1).toInt(),
                            key.mid(second + 1));
    }
    for (int n = 0; n < numberingMedia.size(); ++n) {
        xml.writeStartElement(W, QStringLiteral("abstractNum"));
        xml.writeAttribute(W, QStringLiteral("abstractNumId"), QString::number(100 + n + abstractIdOffset));
        for (int level = 0; level < kListLevels; ++level) {
            writeLevelStart(xml, level);
            writeVal(xml, "numFmt", QStringLiteral("bullet"));
            // The level text stays empty because the picture named by lvlPicBulletId stands for
            // the mark.
            writeVal(xml, "lvlText", QString());
            writeVal(xml, "lvlPicBulletId", QString::number(n));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    for (int i = 0; i < customBullets.size(); ++i) {
        const BxDocxCustomBullet &c = customBullets.at(i);
        xml.writeStartElement(W, QStringLiteral("abstractNum"));
        xml.writeAttribute(W, QStringLiteral("abstractNumId"), QString::number(500 + i + abstractIdOffset));
        for (int level = 0; level < kListLevels; ++level) {
            writeLevelStart(xml, level);
            // These attributes carry what Word's own elements have no place for. They must precede
            // numFmt, since a child element ends the open tag. The custom character is left out
            // where the glyph already says the same.
            if (c.bulletType != 1)
                xml.writeAttribute(QString(kNsBx), QStringLiteral("bulletType"), QString::number(c.bulletType));
            if (!c.customChar.isEmpty() && c.customChar != c.glyph)
                xml.writeAttribute(QString(kNsBx), QStringLiteral("customChar"), xmlSafeText(c.customChar));
            if (!c.checkedChar.isEmpty())
                xml.writeAttribute(QString(kNsBx), QStringLiteral("checkedChar"), xmlSafeText(c.checkedChar));
            if (c.checked)
                xml.writeAttribute(QString(kNsBx), QStringLiteral("checked"), QStringLiteral("1"));
            writeVal(xml, "numFmt", QStringLiteral("bullet"));
            // The schema fixes the order of a level's children: numFmt, suff, lvlText, then pPr.
            // Moving this line would make the part invalid.
            if (!c.listSuffix.isEmpty())
                writeVal(xml, "suff", xmlSafeText(c.listSuffix));
            writeVal(xml, "lvlText", xmlSafeText(c.glyph));
            writeListLevelPlace(xml, 500 + i, level);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // Instances follow the definitions because the schema wants every abstractNum before the first
    // num. Both offsets are added here, so callers pass plain ids.
    auto writeNum = [&](int numId, int abstractId) {
        xml.writeStartElement(W, QStringLiteral("num"));
        xml.writeAttribute(W, QStringLiteral("numId"), QString::number(numId + numIdOffset));
        writeVal(xml, "abstractNumId", QString::number(abstractId + abstractIdOffset));
        xml.writeEndElement();
    };
    for (int i = 0; i < customBullets.size(); ++i)
        writeNum(500 + i, 500 + i);
    for (int n = 0; n < numberingMedia.size(); ++n)
        writeNum(100 + n, 100 + n);
    for (int kind : std::as_const(usedNumberingKinds))
        writeNum(kind, kind - 1);
    for (int id : levelTextListIds)
        writeNum(id, id);
    for (auto it = namedListLevels.cbegin(); it != namedListLevels.cend(); ++it)
        writeNum(it.key(), it.key());
    QList<QPair<int, QString>> overrides;
    for (auto it = startOverrideNumIds.cbegin(); it != startOverrideNumIds.cend(); ++it)
        overrides.append({it.value(), it.key()});
    // The map is ordered by its key text or not at all; sorting by id puts the instances in the
    // order in which they were registered.
    std::sort(overrides.begin(), overrides.end());
    for (const auto &o : overrides) {
        // A key "1:0:5" becomes an instance of definition 1 whose level 0 starts at 5. Only the
        // definition number is moved by the offset; level and start go out as they are.
        const QStringList parts = o.second.split(QLatin1Char(':'));
        xml.writeStartElement(W, QStringLiteral("num"));
        xml.writeAttribute(W, QStringLiteral("numId"), QString::number(o.first + numIdOffset));
        writeVal(xml, "abstractNumId", QString::number(parts.value(0).toInt() + abstractIdOffset));
        xml.writeStartElement(W, QStringLiteral("lvlOverride"));
        xml.writeAttribute(W, QStringLiteral("ilvl"), parts.value(1));
        writeVal(xml, "startOverride", parts.value(2));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

namespace {

// Where the children of a kept numbering part's root may take more: new
// definitions go before the first instance, new instances before the
// clean-up list or the root's end. -1 when the part is not as expected.
struct NumberingPlaces
{
    qsizetype definitions = -1;
    qsizetype instances = -1;
};

// Searches the bytes as text, so it only knows elements written with the "w" prefix. A part with
// another prefix has no matching root end and gives -1, and the caller then does not keep it.
NumberingPlaces numberingPlaces(const QByteArray &part)
{
    NumberingPlaces places;
    const qsizetype end = part.lastIndexOf("</w:numbering>");
    if (end < 0)
        return places;
    qsizetype cleanup = part.indexOf("<w:numIdMacAtCleanup");
    places.instances = cleanup >= 0 && cleanup < end ? cleanup : end;
    for (qsizetype at = part.indexOf("<w:num"); at >= 0; at = part.indexOf("<w:num", at + 1)) {
        // The search text also begins numbering, numFmt and numPicBullet. Only a blank, a slash or
        // a closing bracket right after it shows that the tag is num itself.
        const char next = at + 6 < part.size() ? part.at(at + 6) : '\0';
        if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r') {
            places.definitions = at;
            break;
        }
    }
    // Without an instance before that point, both kinds of addition go to the same place.
    if (places.definitions < 0 || places.definitions > places.instances)
        places.definitions = places.instances;
    return places;
}

// The children of a generated numbering part: its definitions and its
// instances, each as one run of text.
QPair<QByteArray, QByteArray> generatedChildren(const QByteArray &generated)
{
    const qsizetype rootStart = generated.indexOf("<w:numbering");
    const qsizetype open = rootStart < 0 ? -1 : generated.indexOf('>', rootStart);
    const qsizetype close = generated.lastIndexOf("</w:numbering>");
    // QXmlStreamWriter closes a root without children as a single tag. There is then no end tag to
    // find, and the empty result means there is nothing to add.
    if (open < 0 || close < open)
        return {};
    const QByteArray inner = generated.mid(open + 1, close - open - 1);
    const NumberingPlaces places = numberingPlaces("<w:numbering>" + inner + "</w:numbering>");
    // The added root tag is 13 characters long, so that much is taken off to get back to a
    // position in the inner text. A first instance found at 513 means a split at 500.
    const qsizetype split = qMax<qsizetype>(0, places.definitions - 13);
    return {inner.left(split).trimmed(), inner.mid(split).trimmed()};
}

} // namespace

// Decides whether the file's own numbering part can be kept, and reads the ids it uses. It has to
// run before collecting, which skips the paragraphs whose list the file already defines. The flag
// is set at the very end, so an unreadable id or broken XML leaves keptNumbering false and both
// offsets 0.
void BxDocxWriterPrivate::prepareKeptNumbering(const BxDocument &doc, bool modified)
{
    keptNumbering = false;
    keptNumberingBytes.clear();
    keptNumIds.clear();
    numIdOffset = 0;
    abstractIdOffset = 0;
    if (!sourceIsDocx || !modified)
        return;
    const QByteArray source = keptPartBytes(doc, QStringLiteral("word/numbering.xml"));
    if (source.isEmpty())
        return;
    const NumberingPlaces places = numberingPlaces(source);
    if (places.definitions < 0 || places.instances < 0)
        return;
    int highestNum = 0;
    int highestAbstract = -1;
    QXmlStreamReader reader(source);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != W)
            continue;
        const bool instance = reader.name() == u"num";
        if (!instance && reader.name() != u"abstractNum")
            continue;
        bool ok = false;
        const int id = reader.attributes()
                           .value(W, instance ? QStringLiteral("numId") : QStringLiteral("abstractNumId"))
                           .toInt(&ok);
        if (!ok || id < 0)
            return;
        if (instance) {
            keptNumIds.insert(id);
            highestNum = qMax(highestNum, id);
        } else {
            highestAbstract = qMax(highestAbstract, id);
        }
    }
    if (reader.hasError())
        return;
    keptNumbering = true;
    keptNumberingBytes = source;
    // New instance ids start at 1 and new definition ids at 0, hence the one added only to the
    // second offset. If the file's highest are 7 and 4, the offsets are 7 and 5, and the shared
    // decimal kind becomes instance 9 of definition 6.
    numIdOffset = highestNum;
    abstractIdOffset = highestAbstract + 1;
}

int BxDocxWriterPrivate::keptListNumId(const BxParaFormat &f) const
{
    // The flag has to be asked first: a reading that was broken off can leave ids in the set. An
    // id the file's part does not define gives 0, and the paragraph is then collected like a new
    // list.
    if (!keptNumbering)
        return 0;
    const int numId = keptWordListId(f);
    return keptNumIds.contains(numId) ? numId : 0;
}

// The kept part with the definitions and instances this write made added
// after the file's own.
QByteArray BxDocxWriterPrivate::mergedNumbering(const QByteArray &generated) const
{
    const auto [definitions, instances] = generatedChildren(generated);
    if (definitions.isEmpty() && instances.isEmpty())
        return keptNumberingBytes;
    QByteArray merged = keptNumberingBytes;
    const NumberingPlaces places = numberingPlaces(merged);
    // The later place is filled first, so the earlier one still holds. Where both are the same,
    // this order also puts the definitions in front of the instances.
    merged.insert(places.instances, instances);
    merged.insert(places.definitions, definitions);
    // The custom bullets' own attributes need their namespace on the root.
    if (definitions.contains("bx:") && !merged.contains("xmlns:bx=")) {
        const qsizetype root = merged.indexOf("<w:numbering");
        // Goes in right after the 12 characters of the root's tag name. Doing it last matters, as
        // it moves everything behind it and would make the two places wrong.
        if (root >= 0)
            merged.insert(root + 12, " xmlns:bx=\"" + QByteArray(kNsBx.data(), kNsBx.size()) + '"');
    }
    return merged;
}

// Empties what collecting fills, so that ids start again from the bottom of their ranges. A new
// collected map has to be added here as well. The list of used kinds is missing because
// collectNumbering replaces it, and the kept part's state is left alone.
void BxDocxWriterPrivate::clearNumbering()
{
    numberingMedia.clear();
    pictureBulletIds.clear();
    customBullets.clear();
    customBulletNumIds.clear();
    startOverrideNumIds.clear();
    kindLevelTexts.clear();
    levelTextListIds.clear();
    namedListIds.clear();
    namedListLevels.clear();
    listLevelPlaces.clear();
}

bool BxDocxWriterPrivate::writeNumberingPart(const QString &dir, const BxDocument &doc)
{
    collectNumbering(doc);
    // Pictures are known only after a first pass. That pass skipped the lists kept from the file,
    // so with the kept part gone everything is collected once more to give them definitions too.
    // The offsets fall back to 0, so an id worked out with the old ones no longer holds.
    if (keptNumbering && !numberingMedia.isEmpty()) {
        // A picture bullet of the user's own: its picture needs the part's
        // relationships, so the part is written anew.
        keptNumbering = false;
        numIdOffset = 0;
        abstractIdOffset = 0;
        clearNumbering();
        collectNumbering(doc);
    }
    if (keptNumbering) {
        // The new elements are written to memory as a complete part first, because mergedNumbering
        // has to cut the definitions and instances out of it.
        QByteArray generated;
        QXmlStreamWriter xml(&generated);
        writeNumberingDefinitions(xml);
        return writeBinaryPart(dir + QStringLiteral("/word/numbering.xml"), mergedNumbering(generated),
                               QStringLiteral("word/numbering.xml"));
    }
    QFile file(dir + QStringLiteral("/word/numbering.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create numbering.xml");
        return false;
    }
    QXmlStreamWriter xml(&file);
    writeNumberingDefinitions(xml);
    return finishPart(file, &xml, QStringLiteral("word/numbering.xml"));
}

// Links the relationship ids used by the picture bullets to their image files. It reads
// numberingMedia, so it has to run after the collecting in writeNumberingPart.
bool BxDocxWriterPrivate::writeNumberingRelsPart(const QString &dir)
{
    if (!QDir().mkpath(dir + QStringLiteral("/word/_rels"))) {
        lastError = QStringLiteral("Failed to create word/_rels");
        return false;
    }
    QFile file(dir + QStringLiteral("/word/_rels/numbering.xml.rels"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create numbering.xml.rels");
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Relationships"));
    // The start tag is still open here, so the namespace lands on the root element and its
    // unprefixed children inherit it.
    xml.writeDefaultNamespace(kNsPackageRels);
    for (const BxDocxMedia &m : numberingMedia) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), m.relId);
        xml.writeAttribute(QStringLiteral("Type"),
                           QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"));
        // The target is relative to the folder of the numbering part, so "media/bullet0.png" means
        // a file below word.
        xml.writeAttribute(QStringLiteral("Target"), m.target);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishPart(file, &xml, QStringLiteral("word/_rels/numbering.xml.rels"));
}

} // namespace brixo::Docx
