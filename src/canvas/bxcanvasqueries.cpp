/*
 * Answers questions about the formatting at the caret or at a given position, as maps, keys and
 * plain values. The caret queries start from the private object's cursor, and the character
 * queries by position go through charFormatAt, which finds the text fragment covering the
 * position. Both character summaries end in charSummary, so the caret and a position are described
 * under the same keys. Nothing here changes the document. A query that has no document or no
 * matching text returns a fallback of its own: an empty map, "none", 0, -1 or an invalid colour.
 */
#include "canvas/bxextendedcanvas_p.h"
#include "text/bxformatconversion.h"

#include <QTextBlock>
#include <QTextList>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

QVariantMap charSummary(const QTextCharFormat &f)
{
    const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.intProperty(QTextFormat::FontWeight)
                                                              : int(QFont::Normal);
    // The list may be empty when the format names no family; value(0) then gives an empty string
    // where indexing would be out of range.
    const QStringList families = f.fontFamilies().toStringList();
    const bool hasForeground =
        f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
    // A fully transparent background counts as no highlight, so both cases report the same
    // "#00000000" whatever colour the transparent brush carries.
    const QBrush background = f.background();
    const bool hasHighlight = f.hasProperty(QTextFormat::BackgroundBrush)
        && background.style() != Qt::NoBrush && background.color().alpha() > 0;
    // Properties the format lacks read as 0 or false, so a fontSize of 0 means that no size is
    // set. Only a single underline counts as underline; a wavy or dotted one gives false. The text
    // colour drops its alpha ("#ff0000"), while the highlight keeps it ("#80ffff00").
    return {
        {QStringLiteral("bold"), weight >= QFont::Bold},
        {QStringLiteral("italic"), f.fontItalic()},
        {QStringLiteral("underline"), f.underlineStyle() == QTextCharFormat::SingleUnderline},
        {QStringLiteral("strikethrough"), f.fontStrikeOut()},
        {QStringLiteral("fontSize"), f.doubleProperty(QTextFormat::FontPointSize)},
        {QStringLiteral("fontFamily"), families.value(0)},
        {QStringLiteral("subscript"), f.verticalAlignment() == QTextCharFormat::AlignSubScript},
        {QStringLiteral("superscript"), f.verticalAlignment() == QTextCharFormat::AlignSuperScript},
        {QStringLiteral("charBorder"), f.intProperty(BxProperty::BxCharBorder) != 0},
        {QStringLiteral("letterSpacing"), f.doubleProperty(QTextFormat::FontLetterSpacing)},
        {QStringLiteral("charWidth"), f.intProperty(QTextFormat::FontStretch)},
        {QStringLiteral("color"),
         hasForeground ? f.foreground().color().name(QColor::HexRgb) : QStringLiteral("#000000")},
        {QStringLiteral("highlight"),
         hasHighlight ? background.color().name(QColor::HexArgb)
                      : QColor(Qt::transparent).name(QColor::HexArgb)},
    };
}

// Reduces the list properties of a paragraph to one key. The order decides when several are set: a
// picture bullet wins over a bullet type, and a bullet type over numbering.
QString bulletKeyOf(const QTextBlockFormat &f)
{
    if (f.hasProperty(BxProperty::BxBulletImage))
        return QStringLiteral("picture");
    switch (f.intProperty(BxProperty::HwpxBulletType)) {
    case 1: return QStringLiteral("disc");
    case 2: return QStringLiteral("circle");
    case 3: return QStringLiteral("square");
    case 4: return QStringLiteral("dash");
    // Type 5 carries its own character. The shared table is searched first, so a character listed
    // there gets its row's key; the older triangle is tried next, and anything else is "custom".
    case 5: {
        const QString c = f.stringProperty(BxProperty::HwpxBulletCustomChar);
        for (const ListKind &kind : kListKinds) {
            if (kind.bullet == 5 && c == QString(QChar(kind.character)))
                return QString::fromLatin1(kind.key);
        }
        // The small triangle that earlier versions gave both triangles.
        if (c == QString(QChar(0x25B8)))
            return QStringLiteral("triangle");
        return QStringLiteral("custom");
    }
    // Type 0, unset or unknown is no bullet here, so the numbering type decides.
    default: break;
    }
    // An unset numbering type reads as 0 and gives "none"; a number without a key of its own, such
    // as 3, gives "numbered".
    switch (f.intProperty(BxProperty::HwpxNumberingType)) {
    case 0: return QStringLiteral("none");
    case 1: return QStringLiteral("num_dot");
    case 6: return QStringLiteral("num_kor");
    case 8: return QStringLiteral("num_circle");
    case 9: return QStringLiteral("num_paren");
    default: return QStringLiteral("numbered");
    }
}

} // namespace

// The character that follows position: the fragment of its paragraph that
// covers it. Paragraph ends and positions outside the document have none.
bool BxExtendedCanvasPrivate::charFormatAt(int position, QTextCharFormat *format) const
{
    // characterCount includes the final paragraph separator. For "abc" it is 4, so positions 0 to
    // 2 pass and 3 is refused; an empty document has a count of 1 and refuses 0 too.
    if (!document || position < 0 || position >= document->characterCount() - 1)
        return false;
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return false;
    // The ranges are half open: a fragment at 5 of length 3 covers 5, 6 and 7, and position 8
    // belongs to the next one.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (position >= f.position() && position < f.position() + f.length()) {
            if (format)
                *format = f.charFormat();
            return true;
        }
    }
    // The end of an inner paragraph arrives here, since its block is found but no fragment covers
    // it. The caller's format is left untouched.
    return false;
}

QVariantMap BxExtendedCanvas::canvasCurrentCharFormat() const
{
    if (!d->document)
        return {};
    // Without a selection the boxes show what a letter typed at the caret
    // would be drawn in: in an empty paragraph that is the format its run
    // names, not the bare block's.
    QTextCharFormat format = !d->cursor.isNull() && !d->cursor.hasSelection() ? Doc::typedTextFormat(d->cursor)
                                                                               : d->effectiveCharFormat();
    // Words that name no size are drawn in the document's (a header's words
    // often): the box says so rather than keep the last size it showed.
    if (format.fontPointSize() <= 0 && d->document->defaultFont().pointSizeF() > 0)
        format.setFontPointSize(d->document->defaultFont().pointSizeF());
    return charSummary(format);
}

// The result of charFormatAt is ignored on purpose of the defaults: where no character stands, the
// empty format is summarised, with size 0 and black text. The document's default size is not
// filled in here.
QVariantMap BxExtendedCanvas::charFormatSummaryAt(int position) const
{
    if (!d->document)
        return {};
    QTextCharFormat f;
    d->charFormatAt(position, &f);
    return charSummary(f);
}

QVariantMap BxExtendedCanvas::canvasCurrentBlockFormat() const
{
    if (!d->document || d->cursor.isNull())
        return {};
    const QTextBlockFormat f = d->cursor.block().blockFormat();
    // The value can hold vertical flags as well; without a horizontal one the map reports 1, which
    // is Qt::AlignLeft.
    const int alignment = int(f.alignment());
    // Proportional 150 becomes 1.5, and an unset type reads as single height, 1.0. Fixed, minimum
    // and distance heights have no multiple and stay 0.0; lineHeight in the map is the raw value,
    // whose meaning depends on the type.
    double multiple = 0.0;
    const int type = f.intProperty(QTextFormat::LineHeightType);
    if (type == QTextBlockFormat::ProportionalHeight)
        multiple = f.doubleProperty(QTextFormat::LineHeight) / 100.0;
    else if (type == QTextBlockFormat::SingleHeight)
        multiple = 1.0;
    const QString style = f.stringProperty(BxProperty::BxStyleName);
    return {
        {QStringLiteral("alignment"), (alignment & Qt::AlignHorizontal_Mask) ? alignment : 1},
        {QStringLiteral("leftIndent"), f.doubleProperty(QTextFormat::BlockLeftMargin)},
        {QStringLiteral("rightIndent"), f.doubleProperty(QTextFormat::BlockRightMargin)},
        {QStringLiteral("firstLineIndent"), f.doubleProperty(QTextFormat::TextIndent)},
        {QStringLiteral("spaceBefore"), f.doubleProperty(QTextFormat::BlockTopMargin)},
        {QStringLiteral("spaceAfter"), f.doubleProperty(QTextFormat::BlockBottomMargin)},
        {QStringLiteral("lineHeight"), f.doubleProperty(QTextFormat::LineHeight)},
        {QStringLiteral("bulletType"), f.intProperty(BxProperty::HwpxBulletType)},
        {QStringLiteral("numberingType"), f.intProperty(BxProperty::HwpxNumberingType)},
        {QStringLiteral("inList"), d->cursor.currentList() != nullptr},
        {QStringLiteral("lineSpacingMultiple"), multiple},
        {QStringLiteral("bulletKey"), bulletKeyOf(f)},
        {QStringLiteral("styleName"), style.isEmpty() ? QStringLiteral("Normal") : style},
    };
}

int BxExtendedCanvas::canvasCurrentBulletType() const
{
    if (!d->document || d->cursor.isNull())
        return 0;
    return d->cursor.block().blockFormat().intProperty(BxProperty::HwpxBulletType);
}

int BxExtendedCanvas::canvasCurrentNumberingType() const
{
    if (!d->document || d->cursor.isNull())
        return 0;
    return d->cursor.block().blockFormat().intProperty(BxProperty::HwpxNumberingType);
}

QString BxExtendedCanvas::canvasCurrentDropCap() const
{
    if (!d->document || d->cursor.isNull())
        return QStringLiteral("none");
    switch (d->cursor.block().blockFormat().intProperty(BxProperty::BxDropCap)) {
    case 1: return QStringLiteral("dropped");
    case 2: return QStringLiteral("margin");
    default: return QStringLiteral("none");
    }
}

double BxExtendedCanvas::caretFontPointSize() const
{
    if (!d->document || d->cursor.isNull())
        return 0.0;
    const double size = d->cursor.charFormat().fontPointSize();
    // A format without a size reads as 0 and takes the document's default font size.
    return size > 0 ? size : d->document->defaultFont().pointSizeF();
}

// Reads the level from the style name: "Heading 3" gives 3. "Heading 10", "Heading 2 Char" and
// names without that exact prefix give 0, meaning body text.
int BxExtendedCanvas::caretOutlineLevel() const
{
    if (!d->document || d->cursor.isNull())
        return 0;
    const QString style = d->cursor.block().blockFormat().stringProperty(BxProperty::BxStyleName);
    if (!style.startsWith(QLatin1String("Heading ")))
        return 0;
    bool ok = false;
    // The prefix with its space is 8 characters long, so the rest must be a whole decimal number
    // for ok to be true.
    const int level = style.mid(8).trimmed().toInt(&ok, 10);
    return ok && level >= 1 && level <= 9 ? level : 0;
}

QColor BxExtendedCanvas::charBackgroundAt(int position) const
{
    QTextCharFormat f;
    if (!d->charFormatAt(position, &f) || !f.hasProperty(QTextFormat::BackgroundBrush))
        return {};
    return f.background().color();
}

// Gives the colour with its alpha first, so opaque red is "#ffff0000" where charSummary writes
// "#ff0000". Without a character or a colour of its own the string is empty, not black.
QString BxExtendedCanvas::charForegroundColorAt(int position) const
{
    QTextCharFormat f;
    if (!d->charFormatAt(position, &f) || !f.hasProperty(QTextFormat::ForegroundBrush)
        || f.foreground().style() == Qt::NoBrush)
        return {};
    return f.foreground().color().name(QColor::HexArgb);
}

double BxExtendedCanvas::charLetterSpacingAt(int position) const
{
    QTextCharFormat f;
    if (!d->charFormatAt(position, &f) || !f.hasProperty(QTextFormat::FontLetterSpacing))
        return -1.0;
    return f.doubleProperty(QTextFormat::FontLetterSpacing);
}

// Returns -1 when the character names no stretch, which charSummary would report as 0.
int BxExtendedCanvas::charStretchAt(int position) const
{
    QTextCharFormat f;
    if (!d->charFormatAt(position, &f) || !f.hasProperty(QTextFormat::FontStretch))
        return -1;
    return f.intProperty(QTextFormat::FontStretch);
}

// Here -1 means no character at that position, while 0 is a character in neither superscript nor
// subscript.
int BxExtendedCanvas::charVerticalAlignAt(int position) const
{
    QTextCharFormat f;
    if (!d->charFormatAt(position, &f))
        return -1;
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript: return 1;
    case QTextCharFormat::AlignSubScript: return 2;
    default: return 0;
    }
}

// Works on the paragraph, so unlike the character queries it also accepts a paragraph's end: in
// "abc" position 3 is valid. Past the end no block is found and the result is -1.0; an unset
// margin is 0.
double BxExtendedCanvas::blockLeftMarginAt(int position) const
{
    if (!d->document || position < 0)
        return -1.0;
    const QTextBlock b = d->document->findBlock(position);
    return b.isValid() ? b.blockFormat().leftMargin() : -1.0;
}

double BxExtendedCanvas::blockRightMarginAt(int position) const
{
    if (!d->document || position < 0)
        return -1.0;
    const QTextBlock b = d->document->findBlock(position);
    return b.isValid() ? b.blockFormat().rightMargin() : -1.0;
}

} // namespace brixo::Pennix
