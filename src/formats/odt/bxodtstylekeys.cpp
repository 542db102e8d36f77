// Automatic styles of the ODT writer: the keys that encode a format, the
// names given to them, the pre-pass that registers every format of the body
// before content.xml is written, and the automatic styles decoded from keys.

#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxlistmarkroom.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxconnector.h"
#include "doc/bxshapegroup.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

double number(const QStringList &fields, int index)
{
    // A field that is missing, no number or not finite reads as 0, so a short key does no harm,
    // but the caller can't tell it from a real zero.
    if (index >= fields.size())
        return 0.0;
    bool ok = false;
    const double value = fields.at(index).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int integer(const QStringList &fields, int index)
{
    // Meant for fields written as whole numbers: toInt takes no decimals, so "1.0" would read as
    // 0.
    return index < fields.size() ? fields.at(index).toInt() : 0;
}

QString field(const QStringList &fields, int index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

// Between the named style a key of ours is set against and the key: no
// character an XML text may hold.
constexpr QChar BaseMark(u'\x1e');
// Between the file's text style a style of ours derives from and the rest
// of its key.
constexpr QChar ParentMark(u'\x1d');
// Before the name of a style of the file's a key names as it stands.
constexpr QChar NamedMark(u'\x1c');
// Between the fields of the text key a paragraph's key holds for its mark.
constexpr QChar MarkFieldMark(u'\x1f');

// The shortest form that reads back as the same number.
QString shortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// A new name never takes one of the source's automatic styles: those the
// text still names are written beside ours.
QString registerKey(QMap<QString, QString> &map, int &counter, const QString &key, const char *prefix,
                    const QSet<QString> &taken)
{
    // A known key gives its name again and leaves the counter alone, so formats that encode alike
    // share one style. For a new key the counter runs past names that are taken: with prefix "T",
    // the counter at 2 and "T3" taken, the style becomes "T4" and the counter stays at 4.
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return *it;
    QString name;
    do
        name = QLatin1StringView(prefix) + QString::number(++counter);
    while (taken.contains(name));
    map.insert(key, name);
    return name;
}

QString BxOdtWriterPrivate::textStyleKey(const BxCharFormat &original, const QString &parent)
{
    // An empty identity means the words need no style, so none is registered, and textStyleName
    // gives an empty name for it.
    const QString key = textStyleIdentity(original, parent);
    if (!key.isEmpty())
        registerKey(textStyles, textStyleCount, key, "T", sourceAutomaticNames);
    return key;
}

QString BxOdtWriterPrivate::textStyleIdentity(const BxCharFormat &format, const QString &parent) const
{
    // The result is empty for words that need no span, the bare key where the paragraph's style
    // sets no words, or the base's key, BaseMark and the words' key. The base is part of the
    // identity because the same words need other properties stated against another base. Plain
    // words in a bold heading give the base, the mark and nothing after it, which is not the same
    // as an empty identity.
    const QString key = textKey(format);
    const auto base = namedStyleBases.constFind(parent);
    // Words as the paragraph's style gives them need no span; where it
    // gives them nothing, the key states all they hold.
    if (parent.isEmpty() || base == namedStyleBases.constEnd() || base->text.isEmpty())
        return key;
    if (key == base->text)
        return QString();
    return base->text + BaseMark + key;
}

QString BxOdtWriterPrivate::runTextStyleKey(const BxRun &run, const QString &parent, const SourceStyleSet *source)
{
    // Without a source this is a lookup of what the pre-pass worked out for the run, and only an
    // unknown run is worked out from its format alone. The answers are kept by the run's address,
    // so the runs must stay where they are between the pre-pass and the writing.
    if (!source) {
        const auto known = runTextStyleKeys.constFind(&run);
        return known != runTextStyleKeys.constEnd() ? *known : textStyleKey(spanFormat(run), parent);
    }
    const BxCharFormat format = spanFormat(run);
    const QString read = readSpanStyle(format);
    const BxOdtParserPrivate *tables = source->tables.get();
    // The words a paragraph of a named style added to the file has are
    // known by their key alone.
    if (read.isEmpty() || !tables || !tables->textStyles.contains(read) || addedNamedStyles.contains(parent))
        return runTextStyleKeys[&run] = textStyleKey(format, parent);
    // The words a span of the given style would have in this paragraph, laid on from the
    // paragraph's style to the span's. They are turned into a key so that they compare with the
    // run's as one string, with the document's defaults dropped from both.
    const auto wordsIn = [&](const QString &span) {
        BxCharFormat words;
        tables->applyParagraphTextProperties(parent, words);
        tables->applyTextStyle(parent, words);
        tables->applyTextStyle(span, words);
        return textKey(words);
    };
    const QString key = textKey(format);
    QString identity;
    // The run still looks as the style it was read with makes it, so it names that style and
    // nothing is registered. The mark in front tells textStyleName that a name follows and not a
    // key.
    if (source->keepable.contains(read) && wordsIn(read) == key) {
        identity = NamedMark + read;
    } else {
        // The named style an automatic one of the file's derives from.
        QString named = read;
        // Climbs from an automatic style to the first ancestor that is not one. The bound ends a
        // chain of parents that leads back into itself. A name that is no common text style then
        // gets a style of ours without a parent.
        for (int depth = 0; depth < MaxStyleChain && source->automaticNames.contains(named); ++depth)
            named = tables->textStyles.value(named).parentStyleName;
        if (!source->commonTextStyles.contains(named))
            return runTextStyleKeys[&run] = textStyleKey(format, parent);
        const QString base = wordsIn(named);
        // Where the named style alone gives the run's words, the changes the automatic style held
        // are gone, and the named one is enough.
        if (base == key) {
            identity = NamedMark + named;
        } else {
            // Three parts in a fixed order: the named style, the words it gives here, and the
            // words of the run. writeAutomaticStyles cuts them apart at the same two marks, writes
            // the first as the parent, and states only the fields in which the other two differ.
            identity = named + ParentMark + base + BaseMark + key;
            registerKey(textStyles, textStyleCount, identity, "T", sourceAutomaticNames);
        }
    }
    return runTextStyleKeys[&run] = identity;
}

QString BxOdtWriterPrivate::textStyleName(const QString &key) const
{
    // The mark is one character, and what follows is the style's name in the file. Any other key
    // has to be registered already, or the name comes out empty.
    if (key.startsWith(NamedMark))
        return key.mid(1);
    return key.isEmpty() ? QString() : textStyles.value(key);
}

QStringList BxOdtWriterPrivate::textPieces(const QString &key) const
{
    // An empty key stands for plain words, but comparing field by field needs all 17 fields.
    // textKey gives nothing for a plain format, so bold is switched on to get the full list, and
    // field 0 is then set back to "0".
    if (!key.isEmpty())
        return key.split(QLatin1Char('|'));
    BxCharFormat plain;
    plain.bold = true;
    QStringList pieces = textKey(plain).split(QLatin1Char('|'));
    pieces[0] = QStringLiteral("0");
    return pieces;
}

QString BxOdtWriterPrivate::textKey(const BxCharFormat &original) const
{
    // The document's defaults are cleared on a copy before the test for plain words. A run that
    // states the default face or size so gets the same key as one that states none, and needs no
    // style for it.
    BxCharFormat format = original;
    if (format.fontFamily == defaultFontFamily)
        format.fontFamily.clear();
    if (format.latinFontFamily == defaultLatinFontFamily)
        format.latinFontFamily.clear();
    if (fuzzyEqual(format.fontSize, defaultFontSize))
        format.fontSize = 0.0;

    // Every property encoded below has to be tested here too. One left out would make words that
    // have only that property count as plain, and it would be lost without a style.
    const bool plain = !format.bold && !format.italic && !format.strikethrough
                       && format.underline == 0 && !format.color.isValid()
                       && !format.bgColor.isValid() && format.fontFamily.isEmpty()
                       && format.fontSize <= 0 && format.verticalAlign == 0
                       && format.letterSpacing == 0
                       && (fuzzyEqual(format.charWidth, 100.0) || format.charWidth <= 0)
                       && format.baselineOffset == 0 && format.latinFontFamily.isEmpty()
                       && !format.allCaps && !format.smallCaps && !format.hidden
                       && !format.charBorder;
    if (plain)
        return QString();

    // Three cases stay apart in one field: empty for no border, "auto" for a border without a
    // colour of its own, and otherwise the colour.
    QString border;
    if (format.charBorder)
        border = format.charBorderColor.isValid() ? colorText(format.charBorderColor)
                                                  : QStringLiteral("auto");
    // writeTextProperties reads these fields by their index, 0 for bold to 16 for the border, so
    // the order is fixed and a new field belongs at the end. The decimals decide what counts as
    // the same style: sizes of 10.01 and 10.02 both become "10.0" and share one.
    const QStringList pieces = {
        flag(format.bold),
        flag(format.italic),
        QString::number(format.underline),
        flag(format.strikethrough),
        colorText(format.color),
        colorText(format.bgColor),
        format.fontFamily,
        fixedNumber(format.fontSize, 1),
        QString::number(format.verticalAlign),
        fixedNumber(format.letterSpacing, 2),
        fixedNumber(format.charWidth, 1),
        fixedNumber(format.baselineOffset, 2),
        format.latinFontFamily,
        flag(format.allCaps),
        flag(format.smallCaps),
        flag(format.hidden),
        border,
    };
    return pieces.join(QLatin1Char('|'));
}

BxCharFormat BxOdtWriterPrivate::spanFormat(const BxRun &run) const
{
    // A run whose link leads to a note body is keyed without its superscript, so its style doesn't
    // state it; other positions stay. The change is made on a copy, and whatever keys or compares
    // a run has to go through here to get the same key.
    BxCharFormat format = *run.charFormat;
    if (noteBodies.contains(run.extras->linkUrl) && format.verticalAlign == VerticalSuperscript)
        format.verticalAlign = VerticalBaseline;
    return format;
}

QString BxOdtWriterPrivate::paragraphStyleKey(const BxParaFormat &format, const QString &parent,
                                              const BxParagraph *paragraph)
{
    // Unlike a text key, a paragraph's key is registered even when the format is plain, so each
    // paragraph written with our styles has one to name.
    const QString key = paragraphStyleIdentity(format, parent, paragraph);
    registerKey(paragraphStyles, paragraphStyleCount, key, "P", sourceAutomaticNames);
    return key;
}

QString BxOdtWriterPrivate::paragraphStyleIdentity(const BxParaFormat &format, const QString &parent,
                                                   const BxParagraph *paragraph) const
{
    // The parent's name goes in front, without the settings it gives: those are looked up by that
    // name when the style is written. For a parent "Quote" the identity is "Quote", BaseMark and
    // the fields, and without a parent it is the fields alone.
    const QString key = paragraphKey(format) + (paragraph ? markKey(*paragraph, parent) : QString());
    return parent.isEmpty() ? key : parent + BaseMark + key;
}

QString BxOdtWriterPrivate::markKey(const BxParagraph &paragraph, const QString &parent) const
{
    if (!paragraph.markFormat)
        return QString();
    // Only a paragraph without words states the format of its mark. Where there is text, the runs
    // carry their own styles and the mark adds nothing to the key.
    for (const BxRun &run : paragraph.runs) {
        if (!run.text.isEmpty())
            return QString();
    }
    QString key = textKey(*paragraph.markFormat);
    const auto base = namedStyleBases.constFind(parent);
    // A mark that looks as the parent's words do, or a plain one where the parent sets none, needs
    // no field. Most empty paragraphs so share the key of those with text.
    if (key == (base == namedStyleBases.constEnd() ? QString() : base->text))
        return QString();
    // An empty key is a mark of nothing of its own, set against words of a
    // named style that has something.
    if (key.isEmpty())
        key = textPieces(key).join(QLatin1Char('|'));
    // The bar in front makes this field 17 of the paragraph's key, after fields 0 to 16. The bars
    // inside are replaced, as they would otherwise split it into 17 fields of their own;
    // writeAutomaticStyles splits it at MarkFieldMark.
    return QLatin1Char('|') + key.replace(QLatin1Char('|'), MarkFieldMark);
}

bool BxOdtWriterPrivate::ownStylesNeedNormal() const
{
    // A key without BaseMark was made without a parent, and writeAutomaticStyles lets such a style
    // derive from "Normal". One of them, in either map, is enough for that style to be needed.
    for (const QMap<QString, QString> *styles : {&paragraphStyles, &masterParagraphStyles}) {
        for (auto it = styles->constBegin(); it != styles->constEnd(); ++it) {
            if (!it.key().contains(BaseMark))
                return true;
        }
    }
    return false;
}

QString BxOdtWriterPrivate::paragraphKey(const BxParaFormat &format) const
{
    QStringList tabs;
    for (const BxTabStop &stop : format.tabStops) {
        const QString letter = stop.alignment == 1   ? QStringLiteral("C")
                               : stop.alignment == 2 ? QStringLiteral("R")
                               : stop.alignment == 3 ? QStringLiteral("D")
                                                     : QStringLiteral("L");
        // A stop is its position, letter and leader between colons: a right stop at 72 points with
        // dots is "72.0:R:.", and one without a leader ends in the colon. writeParagraphProperties
        // splits the list at the commas and each stop at the colons.
        tabs.append(QStringLiteral("%1:%2:%3")
                        .arg(fixedNumber(stop.position, 1), letter,
                             stop.leader.isNull() ? QString() : QString(stop.leader)));
    }
    const QString alignment = format.alignment == 1   ? QStringLiteral("center")
                              : format.alignment == 2 ? QStringLiteral("right")
                              : format.alignment == 3 ? QStringLiteral("justify")
                                                      : QStringLiteral("left");
    // The index of each field is what writeParagraphProperties reads it by. The mark's format
    // follows as field 17, so a field added at the end here would move it and needs the reading
    // changed with it. A page break wins over a column break, since both share field 10.
    const QStringList pieces = {
        alignment,
        fixedNumber(format.leftIndent, 1),
        fixedNumber(format.rightIndent, 1),
        fixedNumber(format.firstLineIndent, 1),
        fixedNumber(format.spaceBefore, 1),
        fixedNumber(format.spaceAfter, 1),
        fixedNumber(format.lineSpacingValue, 2),
        QString::number(format.lineSpacingMode),
        flag(format.keepWithNext),
        flag(format.keepLinesTogether),
        // "c": the paragraph starts the next column.
        format.pageBreakBefore ? QStringLiteral("1") : format.columnBreakBefore ? QStringLiteral("c") : QStringLiteral("0"),
        format.shadingColor,
        tabs.join(QLatin1Char(',')),
        flag(format.autoSpaceEAsianEng),
        flag(format.autoSpaceEAsianNum),
        QString::number(format.dropCap),
        QString::number(format.dropCapLines),
    };
    return pieces.join(QLatin1Char('|'));
}

QString BxOdtWriterPrivate::borderSpec(const BxBorderLine &border)
{
    // An empty text means no line. A style other than dotted, dashed and double comes out as
    // solid.
    if (border.style == BorderNone)
        return QString();
    const QString word = border.style == BorderDotted   ? QStringLiteral("dotted")
                         : border.style == BorderDashed ? QStringLiteral("dashed")
                         : border.style == BorderDouble ? QStringLiteral("double")
                                                        : QStringLiteral("solid");
    const QString width = shortestNumber(border.width);
    if (border.color.isValid())
        return QStringLiteral("%1pt %2 %3").arg(width, word, colorText(border.color));
    return QStringLiteral("%1pt %2").arg(width, word);
}

BxBorderLine BxOdtWriterPrivate::ruleLine(const BxHorizontalRule &rule)
{
    // The grey the page draws a rule of no colour of its own in.
    BxBorderLine line;
    // The style is set in every case, so borderSpec never gives an empty key for a rule. A
    // thickness of zero or less becomes half a point, which keeps the line visible.
    line.style = BorderSolid;
    line.width = rule.thickness > 0 ? rule.thickness : 0.5;
    line.color = rule.color.isValid() ? rule.color : QColor(102, 102, 102);
    return line;
}

QString BxOdtWriterPrivate::ruleStyleName(const BxHorizontalRule &rule)
{
    // The key is the very text written as the border of the rule's style, so rules that look alike
    // share one style and nothing has to be decoded.
    return registerKey(ruleStyles, ruleStyleCount, borderSpec(ruleLine(rule)), "HR", sourceAutomaticNames);
}

// The key of a row style: its height, and " min" where the row may grow
// past it.
static const QLatin1StringView kLeastRowHeight(" min");

QString BxOdtWriterPrivate::rowStyleName(double height, bool exact)
{
    // Put as a negation so that a height that is not a number is refused along with zero and
    // negative ones. The empty name means that the row has no style.
    if (!(height > 0))
        return QString();
    // An exact height of 20 points gives "20.00pt" and one that may grow "20.00pt min", two styles
    // for the same number. The part before the suffix goes into the file as it stands.
    QString key = fixedNumber(height, 2) + QStringLiteral("pt");
    if (!exact)
        key += kLeastRowHeight;
    return registerKey(rowStyles, rowStyleCount, key, "TR", sourceAutomaticNames);
}

QString BxOdtWriterPrivate::columnStyleName(double width)
{
    if (!(width > 0))
        return QString();
    // The key is the value of the column's width as written. Widths are held to two decimals, so
    // those that differ by less than that can share a style.
    return registerKey(columnStyles, columnStyleCount,
                       fixedNumber(width, 2) + QStringLiteral("pt"), "CO", sourceAutomaticNames);
}

QString BxOdtWriterPrivate::listStyleName(const BxParaFormat &format)
{
    // A bullet wins over a number, and only a paragraph with neither has no list style. Types out
    // of range fall back to the first style of their kind: a numbering type of 9 gives "BX_NT_1".
    // The name holds all that bulletCharFor and numberFormatFor need to find the label again.
    switch (format.bulletType) {
    case 0:
        if (format.numberingType == 0)
            return QString();
        if (format.numberingType >= 2 && format.numberingType <= 7)
            return QStringLiteral("BX_NT_%1").arg(format.numberingType);
        return QStringLiteral("BX_NT_1");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("BX_BT_%1").arg(format.bulletType);
    // The character goes into the name as its decimal code point: an arrow U+2192 gives
    // "BX_BT_5_8594". An empty one gives the code 0, which bulletCharFor refuses and turns into
    // the plain bullet.
    case 5:
        // The whole first character, a pair of surrogates included.
        return QStringLiteral("BX_BT_5_%1").arg(format.bulletCustomChar.isEmpty()
                                                     ? 0
                                                     : int(format.bulletCustomChar.toUcs4().value(0)));
    default:
        return QStringLiteral("BX_BT_1");
    }
}

QString BxOdtWriterPrivate::bulletCharFor(const QString &name)
{
    if (name == u"BX_BT_2")
        return QString(QChar(0x25CB));
    if (name == u"BX_BT_3")
        return QString(QChar(0x25AA));
    if (name == u"BX_BT_4")
        return QString(QChar(0x2013));
    // The code starts after the eight characters of the prefix. It is checked against the range of
    // Unicode before it becomes a character, so 0, a negative number or text that is no number
    // ends at the plain bullet below.
    if (name.startsWith(u"BX_BT_5_")) {
        bool ok = false;
        const int code = name.mid(8).toInt(&ok);
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t character = char32_t(code);
            // A character XML cannot hold (a control character, a lone
            // surrogate) falls back to the plain bullet.
            const QString text = xmlSafeText(QString::fromUcs4(&character, 1));
            if (!text.isEmpty())
                return text;
        }
    }
    return QString(QChar(0x2022));
}

QString BxOdtWriterPrivate::numberFormatFor(const QString &name)
{
    if (name == u"BX_NT_2")
        return QStringLiteral("a");
    if (name == u"BX_NT_3")
        return QStringLiteral("A");
    if (name == u"BX_NT_4")
        return QStringLiteral("i");
    if (name == u"BX_NT_5")
        return QStringLiteral("I");
    // All other names count in plain digits, "BX_NT_1" and those of types 6 and 7 among them.
    return QStringLiteral("1");
}

void BxOdtWriterPrivate::visitParagraph(const BxParagraph &paragraph)
{
    // The first paragraph of a section with a master page of its own
    // takes a style that names it.
    const auto master = masterPageParagraphs.constFind(&paragraph);
    // These two facts about the page come first, for each of them forces a style of ours: the
    // file's own style would state neither the new master page nor the added break.
    const bool startsPage = master != masterPageParagraphs.constEnd();
    const bool breakBefore = pageBreakParagraphs.contains(&paragraph);
    // A header's or footer's paragraph names the styles of styles.xml, the
    // body's those of content.xml too.
    SourceStyleSet &source = visitingStory ? storySourceStyles : bodySourceStyles;
    // keepSourceStyles is asked only where neither applies. A paragraph that is kept gets no style
    // of ours, neither for itself nor for its runs, but its lists, tabs, marks and form fields are
    // still collected below.
    const bool kept = !startsPage && !breakBefore && keepSourceStyles(paragraph, source);
    // A style of ours derives from the file's named style of the paragraph.
    // A named style the file lacks that the paragraph was given is added.
    QString parent = kept ? QString() : fileNamedStyle(paragraph, source);
    if (!kept && parent.isEmpty())
        parent = addedNamedStyle(paragraph.styleName, source);
    // The parent is part of the paragraph's key and of its runs' keys. It is noted by paragraph so
    // that the same one can be found again without asking the source's styles a second time.
    if (!parent.isEmpty())
        paragraphParents.insert(&paragraph, parent);
    if (paragraph.paraFormat->outlineLevel >= 1 && paragraph.paraFormat->outlineLevel <= 6)
        usedHeadingLevels.insert(paragraph.paraFormat->outlineLevel);
    // Only gathers the paragraphs of each list of the source, in document order. They are matched
    // at the end of prePass, when the whole document has been seen.
    if (sourceListParagraphs.contains(paragraph.paraFormat->listId) && sourceListOf(paragraph.paraFormat))
        modelListParagraphs[paragraph.paraFormat->listId].append(&paragraph);
    if (startsPage)
        registerKey(masterParagraphStyles, masterParagraphStyleCount,
                    paragraphStyleIdentity(paragraph.paraFormat, parent, &paragraph) + QLatin1Char('\n') + *master, "BX_MP",
                    sourceAutomaticNames);
    else if (!kept)
        paragraphStyleKey(writtenFormat(paragraph), parent, &paragraph);
    // Done for kept paragraphs too: changes, marks and form fields belong to the content and not
    // to the styles.
    collectChangeRegions(paragraph);
    for (const BxRun &run : paragraph.runs) {
        // Passing the source makes this call work the key out and store it, so that a later call
        // without one finds the same answer.
        if (!kept)
            runTextStyleKey(run, parent, &source);
        collectKeptMarks(run);
        // The id is taken from the size after appending, so the first field is "control1". The
        // test keeps a field met twice from getting a second id.
        if (run.extras->formFieldKind != 0 && !formControlIds.contains(&run)) {
            formControls.append(&run);
            formControlIds.insert(&run, QStringLiteral("control%1").arg(formControls.size()));
        }
    }
    if (!paragraph.paraFormat->tabStops.isEmpty())
        usesTabs = true;
    else {
        // A tab typed without any stop counts as well, so the text of the runs is searched when
        // the paragraph sets no stops.
        for (const BxRun &run : paragraph.runs) {
            if (run.text.contains(QLatin1Char('\t'))) {
                usesTabs = true;
                break;
            }
        }
    }
    const BxParaFormat &format = paragraph.paraFormat;
    // A list written as the source had it names the source's list styles, so those of all its
    // elements are noted and none of ours is needed.
    if (sourceListOf(format)) {
        for (const SourceList &element : sourceLists.value(format.listId))
            usedSourceListStyles.insert(element.styleName);
        return;
    }
    // A numbered list with an id gets a style of its own, numbered when its first paragraph is
    // met. Numbers already reserved are passed over: with 1 and 2 reserved and the counter at 0,
    // the list takes 3.
    if (format.bulletType == 0 && format.numberingType != 0 && !format.listId.isEmpty()) {
        auto named = namedLists.constFind(format.listId);
        if (named == namedLists.constEnd()) {
            do
                ++lastNamedList;
            while (reservedNamedLists.contains(lastNamedList));
            named = namedLists.insert(format.listId, lastNamedList);
        }
        QMap<int, NamedListLevel> &levels = namedListLevels[named.value()];
        const int level = std::clamp(format.numberingLevel, 0, 9);
        // The first paragraph met at a level settles its number format, start and label; later
        // ones at that level change nothing. Levels are held to 0 to 9.
        if (!levels.contains(level))
            levels.insert(level, {format.numberingType, format.numberingStart, format.listLevelText});
    }
    // Asked only after the list got its number above, because listStyleOf looks it up in
    // namedLists and would otherwise give the shared style of the numbering type.
    const QString list = listStyleOf(format);
    if (!list.isEmpty()) {
        usedListStyles.insert(list);
        // The label takes the size of the paragraph's first words.
        double size = 0;
        for (const BxRun &run : paragraph.runs) {
            if (!run.text.isEmpty()) {
                size = run.charFormat->fontSize;
                break;
            }
        }
        // No words, or first words that state no size, leave the size at 0, and the label is then
        // measured at the document's default.
        if (!(size > 0))
            size = defaultFontSize;
        const int level = std::clamp(format.numberingLevel, 0, 9);
        // The room is measured for the bullet itself or for the first number of the list. Without
        // a label text the pattern is built from the level: the doubled percent sign leaves one
        // standing, so level 0 gives "%1." and level 2 gives "%3.".
        const QString label =
            format.bulletType != 0
                ? bulletCharFor(list)
                : firstListMark(format.numberingType, format.listLevelText.isEmpty()
                                                          ? QStringLiteral("%%1.").arg(level + 1)
                                                          : format.listLevelText);
        noteListLevelPlace(list, format, listMarkRoom(label, size));
    }
}

QString BxOdtWriterPrivate::listStyleOf(const BxParaFormat &format) const
{
    // A list that was given a number keeps its own style for every numbered paragraph with its id.
    // Bullets and lists without an id go on to the shared styles.
    if (format.bulletType == 0 && format.numberingType != 0 && namedLists.contains(format.listId))
        return QStringLiteral("BX_NL_%1").arg(namedLists.value(format.listId));
    return listStyleName(format);
}

void BxOdtWriterPrivate::visitBlock(const BxBlock *block)
{
    if (!block)
        return;
    if (block->type() == BxBlockType::Paragraph) {
        visitParagraph(*static_cast<const BxParagraph *>(block));
    } else if (block->type() == BxBlockType::HorizontalRule) {
        ruleStyleName(*static_cast<const BxHorizontalRule *>(block));
    } else if (block->type() == BxBlockType::Image) {
        collectPictureChange(*static_cast<const BxImage *>(block));
    } else if (block->type() == BxBlockType::Shape) {
        visitShape(*static_cast<const BxShape *>(block));
    } else if (block->type() == BxBlockType::ShapeGroup) {
        // The members of a group are visited as single shapes, as the group itself registers
        // nothing here.
        for (const auto &member : static_cast<const BxShapeGroup *>(block)->members) {
            if (member)
                visitShape(*member);
        }
    } else if (block->type() == BxBlockType::Connector) {
        visitConnector(*static_cast<const BxConnector *>(block));
    } else if (block->type() == BxBlockType::Table) {
        const auto *table = static_cast<const BxTable *>(block);
        // The frame's style is registered for every table, before it is known whether the table is
        // written as the file had it.
        registerTableFrameStyle(*table);
        // A table written as the file had it names the file's styles.
        claimSourceTable(*table);
        // Such a table registers no table, column, row or cell style of ours. Its cells are still
        // visited, for the paragraphs in them decide on their styles one by one.
        const bool ownStyles = !tablesAsRead.contains(table);
        if (ownStyles)
            tableStyleName(*table);
        for (double width : table->columnWidths)
            if (ownStyles)
                columnStyleName(width);
        for (int r = 0; r < table->rowCount(); ++r) {
            // The list of heights may be shorter than the table, so the index is tested before it
            // is read; rows beyond it get no style.
            if (r < table->rowHeights.size() && ownStyles)
                rowStyleName(table->rowHeights.at(r), table->rowHeightExact(r));
            for (int c = 0; c < table->columnCount(); ++c) {
                const BxTableCell *cell = table->cellAt(r, c);
                if (!cell)
                    continue;
                if (ownStyles)
                    cellStyleName(*table, r, c);
                // Calls itself for the blocks of a cell, so tables within tables are registered by
                // the same rules.
                for (const auto &inner : cell->blocks)
                    visitBlock(inner.get());
            }
        }
    }
}

void BxOdtWriterPrivate::collectPageBreaks(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BxBlock *block = blocks[i].get();
        // Column breaks are passed over: a paragraph carries those in its own format, as field 10
        // of its key.
        if (!block || block->type() != BxBlockType::PageBreak || static_cast<const BxPageBreak *>(block)->columnBreak)
            continue;
        // A page break becomes a property of the paragraph right after it. At the end of the
        // section, or before anything else, it needs an empty paragraph of its own. Of two breaks
        // before a paragraph, the first stands alone, since a break follows it, and the second
        // goes to the paragraph.
        const BxBlock *next = i + 1 < blocks.size() ? blocks[i + 1].get() : nullptr;
        // A paragraph that starts a master page of its own breaks the page
        // by its style already.
        if (next && next->type() == BxBlockType::Paragraph
            && !masterPageParagraphs.contains(static_cast<const BxParagraph *>(next)))
            pageBreakParagraphs.insert(static_cast<const BxParagraph *>(next));
        else
            pageBreakAlone = true;
    }
}

BxParaFormat BxOdtWriterPrivate::writtenFormat(const BxParagraph &paragraph) const
{
    // The format as it goes into the key, built on a copy so that the document is not changed. The
    // key registered in the pre-pass is only found again if the writing asks with this format and
    // not with the paragraph's own.
    BxParaFormat format = paragraph.paraFormat;
    if (pageBreakParagraphs.contains(&paragraph))
        format.pageBreakBefore = true;
    // Tabs at the margin become tabs at stops of their own places.
    format.tabStops = tabStopsWithPositionalTabs(paragraph, tabPage);
    return format;
}

BxParaFormat BxOdtWriterPrivate::pageBreakAloneFormat()
{
    // One place for this format, so that the style registered in prePass and the one named for the
    // empty paragraph have the same key.
    BxParaFormat format;
    format.pageBreakBefore = true;
    return format;
}

void BxOdtWriterPrivate::prePass(const BxDocument &document)
{
    const auto &sections = document.sections();
    pageBreakParagraphs.clear();
    pageBreakAlone = false;
    // The breaks of all sections are collected before any block is visited, because visitParagraph
    // asks whether a break goes with its paragraph. masterPageParagraphs has to be filled before
    // this, as it decides which breaks stand alone.
    for (const BxSection &section : sections)
        collectPageBreaks(section.blocks);
    if (pageBreakAlone)
        paragraphStyleKey(pageBreakAloneFormat());
    for (size_t index = 0; index < sections.size(); ++index) {
        const BxSection &section = sections[index];
        for (const auto &block : section.blocks)
            visitBlock(block.get());
        // The headers and footers written from the document count like
        // body blocks: their styles, their tabs (the settings that keep tab
        // stops in place), their lists and their tables. Those written as
        // the file had them name the file's styles.
        visitingStory = true;
        // While visitingStory is set, visitParagraph takes the styles of styles.xml as its source.
        // Stories that are not written from the document are passed over, so they register
        // nothing.
        for (BxOdtStory story : kOdtStories) {
            if (!storyFromDocument(document, int(index), story))
                continue;
            const auto &blocks = storyBlocks(section, story);
            // Its tables are those of the source's story it was read from.
            QString master = sectionMasterPages.value(int(index));
            QString element = odtStoryElement(story);
            // Overwrites both values only when a block names its origin. Otherwise the section's
            // own master page and this story's element stand as the place to look for the tables.
            odtStorySourceOf(blocks, &master, &element);
            takeStoryTables(document, master, element);
            for (const auto &block : blocks)
                visitBlock(block.get());
        }
        // Has to be taken back before the next section, whose body would otherwise be matched
        // against the styles and tables of a header or footer.
        visitingStory = false;
        storySourceTables = nullptr;
    }
    // Comes last because it works on the paragraphs that the visits gathered for each source list,
    // headers and footers included.
    matchSourceListParagraphs();
}

void BxOdtWriterPrivate::writeParagraphProperties(QXmlStreamWriter &writer, const QStringList &f,
                                                  const QStringList &b) const
{
    const QString bx = bxNamespace();
    // f holds the fields of the style and b those of the named style it derives from, empty
    // without one. Without b only settings other than the default are written. With it, a default
    // is written too where b has something else: left against a centred parent becomes "start", as
    // leaving it out would inherit the centring.
    const bool against = !b.isEmpty();
    const auto differs = [&](std::initializer_list<int> indexes) {
        return std::any_of(indexes.begin(), indexes.end(),
                           [&](int index) { return against && field(f, index) != field(b, index); });
    };
    // Each group of fields is read only if the key is long enough to hold it, so a shorter key
    // writes fewer properties and never reads past its end.
    if (f.size() >= 6) {
        writer.writeStartElement(kNsStyle, QStringLiteral("paragraph-properties"));
        if (!f.at(0).isEmpty() && f.at(0) != u"left")
            writer.writeAttribute(kNsFo, QStringLiteral("text-align"), f.at(0));
        else if (differs({0}))
            writer.writeAttribute(kNsFo, QStringLiteral("text-align"), QStringLiteral("start"));
        // A hanging first line is added to the margin: a left indent of 20 with a first line of
        // -15 gives a margin of 35 and a text indent of -15, so the first line starts at 20 and
        // the others at 35. The margin so depends on two fields, and both are compared with the
        // parent's.
        const double left = number(f, 1) + std::max(0.0, -number(f, 3));
        if (std::abs(left) > 1e-9 || differs({1, 3}))
            writer.writeAttribute(kNsFo, QStringLiteral("margin-left"),
                                  generalNumber(left) + QStringLiteral("pt"));
        auto margin = [&](int index, const char *name) {
            // The fields are compared as text. paragraphKey writes them with one decimal, so zero
            // is "0.0", and a change in those decimals would have to be made here too.
            if (f.at(index) != u"0.0" || differs({index}))
                writer.writeAttribute(kNsFo, QLatin1StringView(name),
                                      f.at(index) + QStringLiteral("pt"));
        };
        margin(2, "margin-right");
        margin(3, "text-indent");
        margin(4, "margin-top");
        margin(5, "margin-bottom");
        if (f.size() >= 8) {
            const double value = number(f, 6);
            const int mode = integer(f, 7);
            // Modes 3 and 5 hold points, an exact height and a least one. Modes 0, 1, 2 and 4 hold
            // a factor, so 1.6 is written as "160%". As a percentage doesn't tell these four
            // apart, the mode goes beside it in our own namespace. Single spacing in mode 0 leaves
            // out the height unless the parent's differs.
            if (mode == 3) {
                writer.writeAttribute(kNsFo, QStringLiteral("line-height"),
                                      fixedNumber(value, 2) + QStringLiteral("pt"));
            } else if (mode == 5) {
                writer.writeAttribute(kNsStyle, QStringLiteral("line-height-at-least"),
                                      fixedNumber(value, 2) + QStringLiteral("pt"));
            } else if (mode == 0) {
                if (!fuzzyEqual(value, 1.0) || differs({6, 7}))
                    writer.writeAttribute(kNsFo, QStringLiteral("line-height"),
                                          fixedNumber(std::round(value * 100), 0)
                                              + QStringLiteral("%"));
                writer.writeAttribute(bx, QStringLiteral("line-spacing-mode"),
                                      QStringLiteral("0"));
            } else if (mode == 1 || mode == 2 || mode == 4) {
                writer.writeAttribute(kNsFo, QStringLiteral("line-height"),
                                      fixedNumber(std::round(value * 100), 0)
                                          + QStringLiteral("%"));
                writer.writeAttribute(bx, QStringLiteral("line-spacing-mode"),
                                      QString::number(mode));
            }
        }
        if (f.size() >= 11) {
            // "auto" is written only against a parent that differs, to switch off what it would
            // pass on; the same goes for the next setting and for the break.
            if (f.at(8) == u"1" || differs({8}))
                writer.writeAttribute(kNsFo, QStringLiteral("keep-with-next"),
                                      f.at(8) == u"1" ? QStringLiteral("always") : QStringLiteral("auto"));
            if (f.at(9) == u"1" || differs({9}))
                writer.writeAttribute(kNsFo, QStringLiteral("keep-together"),
                                      f.at(9) == u"1" ? QStringLiteral("always") : QStringLiteral("auto"));
            if (f.at(10) == u"1")
                writer.writeAttribute(kNsFo, QStringLiteral("break-before"),
                                      QStringLiteral("page"));
            else if (f.at(10) == u"c")
                writer.writeAttribute(kNsFo, QStringLiteral("break-before"),
                                      QStringLiteral("column"));
            else if (differs({10}))
                writer.writeAttribute(kNsFo, QStringLiteral("break-before"), QStringLiteral("auto"));
        }
        if (f.size() >= 12 && !f.at(11).isEmpty())
            writer.writeAttribute(kNsFo, QStringLiteral("background-color"), f.at(11));
        else if (differs({11}))
            writer.writeAttribute(kNsFo, QStringLiteral("background-color"), QStringLiteral("transparent"));
        if (f.size() >= 15) {
            // One attribute serves two settings: the one for Latin letters is asked first, the one
            // for numbers only where that is off, and "none" only undoes a parent's.
            if (f.at(13) == u"1")
                writer.writeAttribute(kNsStyle, QStringLiteral("text-autospace"),
                                      QStringLiteral("ideograph-alpha"));
            else if (f.at(14) == u"1")
                writer.writeAttribute(kNsStyle, QStringLiteral("text-autospace"),
                                      QStringLiteral("ideograph-numeric"));
            else if (differs({13, 14}))
                writer.writeAttribute(kNsStyle, QStringLiteral("text-autospace"), QStringLiteral("none"));
        }
        // The element is also written with no stops in it when the parent has some and this style
        // has none, so that the parent's are not inherited.
        if (f.size() >= 13 && (!f.at(12).isEmpty() || differs({12}))) {
            writer.writeStartElement(kNsStyle, QStringLiteral("tab-stops"));
            const QStringList items = f.at(12).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString &item : items) {
                const QStringList parts = item.split(QLatin1Char(':'));
                if (parts.size() < 2)
                    continue;
                double position = parts.at(0).toDouble();
                // Tested on the position as the key holds it, before the indent is taken off, so a
                // stop left of the indent can still come out negative below.
                if (position <= 0)
                    continue;
                // Counted from the indent where the source's settings
                // count them so, as the reader took them.
                if (tabsRelativeToIndent) {
                    // The same sum as the margin above, taken off the stop: with a left indent of
                    // 20, a first line of -15 and a stop at 72, the file gets 72 - 35 = 37 points.
                    const double firstLine = f.at(3).toDouble();
                    position -= f.at(1).toDouble() + (firstLine < 0 ? -firstLine : 0.0);
                }
                // A left stop writes no type, since left is what ODF assumes. "D" aligns at a
                // character, here the full stop.
                const QChar letter = parts.at(1).isEmpty() ? QLatin1Char('L') : parts.at(1).at(0);
                const QString leader = parts.size() > 2 ? parts.at(2) : QString();
                writer.writeEmptyElement(kNsStyle, QStringLiteral("tab-stop"));
                writer.writeAttribute(kNsStyle, QStringLiteral("position"),
                                      fixedNumber(position, 2) + QStringLiteral("pt"));
                if (letter == u'R') {
                    writer.writeAttribute(kNsStyle, QStringLiteral("type"), QStringLiteral("right"));
                } else if (letter == u'C') {
                    writer.writeAttribute(kNsStyle, QStringLiteral("type"), QStringLiteral("center"));
                } else if (letter == u'D') {
                    writer.writeAttribute(kNsStyle, QStringLiteral("type"), QStringLiteral("char"));
                    writer.writeAttribute(kNsStyle, QStringLiteral("char"), QStringLiteral("."));
                }
                if (!leader.isEmpty()) {
                    // The line style only tells dots from the rest; the character itself goes into
                    // the leader's text, so other leaders are kept too.
                    writer.writeAttribute(kNsStyle, QStringLiteral("leader-style"),
                                          leader == u"." ? QStringLiteral("dotted")
                                                         : QStringLiteral("solid"));
                    writer.writeAttribute(kNsStyle, QStringLiteral("leader-text"), leader);
                }
            }
            writer.writeEndElement();
        }
        if (f.size() >= 17) {
            const int dropCap = integer(f, 15);
            const int lines = integer(f, 16);
            if (dropCap != 0) {
                // One dropped character, over as many lines as the key
                // says (one line included).
                writer.writeEmptyElement(kNsStyle, QStringLiteral("drop-cap"));
                writer.writeAttribute(kNsStyle, QStringLiteral("lines"), QString::number(lines));
                writer.writeAttribute(kNsStyle, QStringLiteral("length"), QStringLiteral("1"));
                if (dropCap == 2)
                    writer.writeAttribute(bx, QStringLiteral("drop-cap-mode"),
                                          QStringLiteral("margin"));
            } else if (differs({15, 16})) {
                // One line and no length take back a dropped letter that the parent would pass on.
                writer.writeEmptyElement(kNsStyle, QStringLiteral("drop-cap"));
                writer.writeAttribute(kNsStyle, QStringLiteral("lines"), QStringLiteral("1"));
            }
        }
        writer.writeEndElement();
    }
}

void BxOdtWriterPrivate::writeTextProperties(QXmlStreamWriter &writer, const QStringList &f,
                                             const QStringList &b) const
{
    // True only when there is a parent's list to compare with. field() gives an empty text for a
    // missing index, so lists of unequal length can be compared as well.
    const auto differs = [&](int index) { return !b.isEmpty() && field(f, index) != field(b, index); };
    writer.writeStartElement(kNsStyle, QStringLiteral("text-properties"));
    if (f.size() >= 8) {
        // Weight, posture, size and face hold for every script: Hangul
        // and Hanja take the Asian variants, other scripts the complex ones.
        if (f.at(0) == u"1" || differs(0))
            writeForEveryScript(writer, u"font-weight",
                                f.at(0) == u"1" ? QStringLiteral("bold") : QStringLiteral("normal"));
        if (f.at(1) == u"1" || differs(1))
            writeForEveryScript(writer, u"font-style",
                                f.at(1) == u"1" ? QStringLiteral("italic") : QStringLiteral("normal"));
        const int underline = integer(f, 2);
        // Indexed by the underline's number. Numbers 1 and 6 are both solid, and only the width
        // added below sets the thick one apart. The range is tested first, so no number reads
        // outside the table.
        static const char *const underlineStyles[] = {"", "solid", "double-line", "dotted",
                                                      "dash", "wave", "solid"};
        if (underline >= 1 && underline <= 6) {
            writer.writeAttribute(kNsStyle, QStringLiteral("text-underline-style"),
                                  QLatin1StringView(underlineStyles[underline]));
            if (underline == 6)
                writer.writeAttribute(kNsStyle, QStringLiteral("text-underline-width"),
                                      QStringLiteral("thick"));
        } else if (differs(2)) {
            writer.writeAttribute(kNsStyle, QStringLiteral("text-underline-style"), QStringLiteral("none"));
        }
        if (f.at(3) == u"1" || differs(3))
            writer.writeAttribute(kNsStyle, QStringLiteral("text-line-through-style"),
                                  f.at(3) == u"1" ? QStringLiteral("solid") : QStringLiteral("none"));
        // An empty field means automatic colour. Against a parent with a colour this has to be
        // said outright, and ODF has an attribute of its own for it.
        if (!f.at(4).isEmpty())
            writer.writeAttribute(kNsFo, QStringLiteral("color"), f.at(4));
        else if (differs(4))
            writer.writeAttribute(kNsStyle, QStringLiteral("use-window-font-color"), QStringLiteral("true"));
        if (!f.at(5).isEmpty())
            writer.writeAttribute(kNsFo, QStringLiteral("background-color"), f.at(5));
        else if (differs(5))
            writer.writeAttribute(kNsFo, QStringLiteral("background-color"), QStringLiteral("transparent"));
        // A face or size stated as the document's default is the
        // default's own name and size.
        const bool faces = differs(6) || differs(12);
        // The main and the Latin face are settled together, for they share attributes: a change in
        // either against the parent makes an empty one stand for the document's default. With main
        // face A and Latin face B, Western text gets B and the Asian and complex scripts A;
        // without a Latin face all three get A.
        const QString main = f.at(6).isEmpty() && faces ? defaultFontFamily : f.at(6);
        const QString latin = field(f, 12).isEmpty() && faces ? defaultLatinFontFamily : field(f, 12);
        if (!main.isEmpty() || !latin.isEmpty())
            writer.writeAttribute(kNsFo, QStringLiteral("font-family"),
                                  fontFamilyValue(latin.isEmpty() ? main : latin));
        if (!main.isEmpty()) {
            writer.writeAttribute(kNsStyle, QStringLiteral("font-family-asian"), fontFamilyValue(main));
            writer.writeAttribute(kNsStyle, QStringLiteral("font-family-complex"), fontFamilyValue(main));
        }
        // The key leaves the size at 0 where it is the default, so against a parent of another
        // size the default is written out in full.
        if (number(f, 7) > 0)
            writeForEveryScript(writer, u"font-size", f.at(7) + QStringLiteral("pt"));
        else if (differs(7))
            writeForEveryScript(writer, u"font-size", generalNumber(defaultFontSize) + QStringLiteral("pt"));
        // 1 raises the words and 2 lowers them, both at 58% of their size; the last case puts them
        // back on the line at full size.
        const int position = integer(f, 8);
        if (position == 1)
            writer.writeAttribute(kNsStyle, QStringLiteral("text-position"), QStringLiteral("super 58%"));
        else if (position == 2)
            writer.writeAttribute(kNsStyle, QStringLiteral("text-position"), QStringLiteral("sub 58%"));
        else if (differs(8))
            writer.writeAttribute(kNsStyle, QStringLiteral("text-position"), QStringLiteral("0% 100%"));
        // The field is a percentage taken of ten points, whatever the size of the words: 5 gives
        // "0.50pt" and -5 gives "-0.50pt".
        const double spacing = number(f, 9);
        if (f.size() >= 10 && spacing != 0)
            writer.writeAttribute(kNsFo, QStringLiteral("letter-spacing"),
                                  fixedNumber(spacing / 100.0 * 10.0, 2) + QStringLiteral("pt"));
        else if (differs(9))
            writer.writeAttribute(kNsFo, QStringLiteral("letter-spacing"), QStringLiteral("normal"));
        const double scale = number(f, 10);
        // The fraction is cut off, so 95.5 is written as "95%". A scale of 0 counts as unset, like
        // 100.
        if (scale > 0 && !fuzzyEqual(scale, 100.0))
            writer.writeAttribute(kNsStyle, QStringLiteral("text-scale"),
                                  QString::number(qint64(scale)) + QStringLiteral("%"));
        else if (differs(10))
            writer.writeAttribute(kNsStyle, QStringLiteral("text-scale"), QStringLiteral("100%"));
        const double shift = number(f, 11);
        if (shift != 0 || differs(11))
            writer.writeAttribute(kNsFo, QStringLiteral("baseline-shift"),
                                  fixedNumber(shift, 2) + QStringLiteral("pt"));
        // Written again under our own name, because the general family also holds the main face
        // where no Latin one is set. Only this attribute says that a Latin face was stated.
        if (!latin.isEmpty())
            writer.writeAttribute(bxNamespace(), QStringLiteral("font-name-latin"), xmlSafeText(latin));
        if (f.size() >= 17) {
            // The last fields follow the same rule as those above: a value that is set is written,
            // and its opposite only to undo what the parent would pass on.
            if (f.at(13) == u"1" || differs(13))
                writer.writeAttribute(kNsFo, QStringLiteral("text-transform"),
                                      f.at(13) == u"1" ? QStringLiteral("uppercase") : QStringLiteral("none"));
            if (f.at(14) == u"1" || differs(14))
                writer.writeAttribute(kNsFo, QStringLiteral("font-variant"),
                                      f.at(14) == u"1" ? QStringLiteral("small-caps") : QStringLiteral("normal"));
            if (f.at(15) == u"1" || differs(15))
                writer.writeAttribute(kNsText, QStringLiteral("display"),
                                      f.at(15) == u"1" ? QStringLiteral("none") : QStringLiteral("true"));
            if (!f.at(16).isEmpty())
                writer.writeAttribute(kNsFo, QStringLiteral("border"),
                                      f.at(16) == u"auto"
                                          ? QStringLiteral("0.5pt solid")
                                          : QStringLiteral("0.5pt solid ") + f.at(16));
            else if (differs(16))
                writer.writeAttribute(kNsFo, QStringLiteral("border"), QStringLiteral("none"));
        }
    }
    writer.writeEndElement();
}

void BxOdtWriterPrivate::writeAutomaticStyles(QXmlStreamWriter &writer) const
{
    // Each paragraph style: its name, its key, the named style it derives
    // from and the master page it starts.
    struct ParagraphEntry
    {
        QString name;
        QString key;
        QString parent;
        QString masterPage;
    };
    QList<ParagraphEntry> paragraphEntries;
    // Takes an identity apart as paragraphStyleIdentity put it together: the parent before the
    // mark, the fields after it. Without a mark the whole text is fields and the parent stays
    // empty.
    const auto entry = [](const QString &name, const QString &identity, const QString &masterPage) {
        const qsizetype mark = identity.indexOf(BaseMark);
        return ParagraphEntry{name, mark < 0 ? identity : identity.mid(mark + 1),
                              mark < 0 ? QString() : identity.left(mark), masterPage};
    };
    for (auto it = paragraphStyles.constBegin(); it != paragraphStyles.constEnd(); ++it)
        paragraphEntries.append(entry(it.value(), it.key(), QString()));
    for (auto it = masterParagraphStyles.constBegin(); it != masterParagraphStyles.constEnd(); ++it) {
        // visitParagraph put a line feed and the master page's name after the identity. The cut is
        // made at the last line feed, so only what follows it is taken as the name.
        const qsizetype cut = it.key().lastIndexOf(QLatin1Char('\n'));
        paragraphEntries.append(entry(it.value(), it.key().left(cut), it.key().mid(cut + 1)));
    }
    for (const ParagraphEntry &style : std::as_const(paragraphEntries)) {
        // The keys are the only source here: what the pre-pass did not register is not written.
        // Splitting gives fields 0 to 16, and field 17 where an empty paragraph's mark has a
        // format.
        const QStringList f = style.key.split(QLatin1Char('|'));
        // Set against a named style of the file's, a setting is stated
        // where it differs from the one that style gives, as nothing too.
        const QStringList b = style.parent.isEmpty() ? QStringList()
                                                     : namedStyleBases.value(style.parent).paragraph;
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), style.name);
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        // Without a parent from the file the style hangs on "Normal", the case ownStylesNeedNormal
        // looks for.
        writer.writeAttribute(kNsStyle, QStringLiteral("parent-style-name"),
                              style.parent.isEmpty() ? QStringLiteral("Normal") : style.parent);
        if (!style.masterPage.isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("master-page-name"), style.masterPage);
        writeParagraphProperties(writer, f, b);
        // The face and size of a paragraph of no words, which its line
        // takes.
        if (f.size() >= 18 && !f.at(17).isEmpty())
            writeTextProperties(writer, f.at(17).split(MarkFieldMark),
                                style.parent.isEmpty() ? QStringList()
                                                       : textPieces(namedStyleBases.value(style.parent).text));
        writer.writeEndElement();
    }

    for (auto it = textStyles.constBegin(); it != textStyles.constEnd(); ++it) {
        // Set against the words a named style of the file's gives, a
        // property is stated where it differs from theirs, as nothing too.
        const qsizetype parentEnd = it.key().indexOf(ParentMark);
        // A text key has up to three parts: the parent's name before ParentMark, the words it is
        // set against before BaseMark, and its own words last. The parent's name is cut off first,
        // so that it doesn't get into the fields of the base.
        const QString identity = parentEnd < 0 ? it.key() : it.key().mid(parentEnd + 1);
        const qsizetype mark = identity.indexOf(BaseMark);
        // textPieces turns an empty rest into the full list of plain fields. Plain words in a bold
        // heading so write a normal weight, where an empty list would write nothing and leave them
        // bold.
        const QStringList f = textPieces(mark < 0 ? identity : identity.mid(mark + 1));
        const QStringList b = mark < 0 ? QStringList() : textPieces(identity.left(mark));
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("text"));
        // Only a key built on a text style of the file has this part. The others write no parent
        // and state all they need themselves.
        if (parentEnd > 0)
            writer.writeAttribute(kNsStyle, QStringLiteral("parent-style-name"), it.key().left(parentEnd));
        writeTextProperties(writer, f, b);
        writer.writeEndElement();
    }
    for (auto it = columnStyles.constBegin(); it != columnStyles.constEnd(); ++it) {
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("table-column"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("table-column-properties"));
        writer.writeAttribute(kNsStyle, QStringLiteral("column-width"), it.key());
        writer.writeEndElement();
    }
    for (auto it = rowStyles.constBegin(); it != rowStyles.constEnd(); ++it) {
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("table-row"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("table-row-properties"));
        // The suffix decides between the two kinds of height. A least height is written without
        // it. An exact one also switches off the optimal height, so that the row is not fitted to
        // its content.
        if (it.key().endsWith(kLeastRowHeight)) {
            writer.writeAttribute(kNsStyle, QStringLiteral("min-row-height"),
                                  it.key().chopped(kLeastRowHeight.size()));
        } else {
            writer.writeAttribute(kNsStyle, QStringLiteral("row-height"), it.key());
            writer.writeAttribute(kNsStyle, QStringLiteral("use-optimal-row-height"), QStringLiteral("false"));
        }
        writer.writeEndElement();
    }
    for (auto it = ruleStyles.constBegin(); it != ruleStyles.constEnd(); ++it) {
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("paragraph-properties"));
        // A rule is written as a paragraph with a line below it. The tiny font and the missing
        // padding keep that paragraph low, so the line takes little more room than it needs.
        writer.writeAttribute(kNsFo, QStringLiteral("border-bottom"), it.key());
        writer.writeAttribute(kNsFo, QStringLiteral("padding"), QStringLiteral("0pt"));
        writer.writeEmptyElement(kNsStyle, QStringLiteral("text-properties"));
        writer.writeAttribute(kNsFo, QStringLiteral("font-size"), QStringLiteral("4pt"));
        writer.writeEndElement();
    }
    writeTableStyles(writer);
}

} // namespace brixo::Odt
