/*
 * Reads CSS text and a few HTML attributes into the document's format values. cssDeclarations cuts
 * a style into pairs of name and value; applyParagraphCss, parseRunCss and parseTextEffectsCss
 * each walk those pairs in the order written and pick out the properties they know. Most lengths
 * become points through cssLengthToPt. Properties that a style does not mention leave their target
 * as it was, so a caller can pass in inherited values and have just the given ones replaced.
 */
#include "formats/html/bxhtmlcss.h"

#include "formats/html/bxhtmlparser_p.h"
#include "package/bxvaluetext.h"

#include <QXmlStreamReader>

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Html {

namespace {

double toNumber(const QString &text)
{
    return decimalNumber(QStringView(text).trimmed());
}

QString removeQuotes(QString text)
{
    text.remove(QLatin1Char('\''));
    text.remove(QLatin1Char('"'));
    return text;
}

} // namespace

// Names are lowered, values keep their case, and order and duplicates are kept so that a later
// declaration can win. "Color: Red; x" gives one pair, color and Red, as a piece without a colon
// is dropped. Only the first colon splits, so a value may hold more.
QList<std::pair<QString, QString>> cssDeclarations(const QString &css)
{
    QList<std::pair<QString, QString>> out;
    const QStringList pieces = css.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const int colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        out.append({piece.left(colon).trimmed().toLower(), piece.mid(colon + 1).trimmed()});
    }
    return out;
}

// One px is 0.75 pt, so "16px" gives 12. A number without a unit is taken as points. The unit is
// matched in lower case only.
double cssLengthToPt(const QString &length)
{
    if (length.endsWith(QLatin1String("pt")))
        return toNumber(length.chopped(2));
    if (length.endsWith(QLatin1String("px")))
        return toNumber(length.chopped(2)) * 0.75;
    return toNumber(length);
}

void applyParagraphDataAttributes(const QXmlStreamAttributes &attributes, BxParaFormat &format)
{
    const QString dropCap = attributes.value(QLatin1String("data-bx-drop-cap")).toString();
    const int colon = dropCap.indexOf(QLatin1Char(':'));
    // "2:3" gives mode 2 over 3 lines. Modes other than 1 and 2 are ignored, and the line count is
    // raised to at least 2, which also covers an unreadable number, as toInt then returns 0.
    if (colon > 0) {
        bool ok = false;
        const int mode = dropCap.left(colon).toInt(&ok);
        if (ok && (mode == 1 || mode == 2)) {
            const int lines = dropCap.mid(colon + 1).toInt();
            format.dropCap = mode;
            format.dropCapLines = std::max(2, lines);
        }
    }
    const QString bullet = attributes.value(QLatin1String("data-bx-bullet-image")).toString();
    const int semicolon = bullet.indexOf(QLatin1Char(';'));
    // The part before the first semicolon is the MIME type, the rest base64 image data; without a
    // semicolon the bullet stays as it was.
    if (semicolon >= 0) {
        format.bulletType = 6;
        format.bulletImageMimeType = bullet.left(semicolon);
        format.bulletImageData = QByteArray::fromBase64(bullet.mid(semicolon + 1).toLatin1());
    }
    if (attributes.value(QLatin1String("data-bx-checked")) == QLatin1String("1"))
        format.bulletChecked = true;
    const QString checkedChar = attributes.value(QLatin1String("data-bx-checked-char")).toString();
    if (!checkedChar.isEmpty())
        format.bulletCheckedChar = checkedChar;
}

// Stops are separated by commas, their position, alignment letter and leader code by bars.
// "36|R|46" gives a stop at 36 with alignment 2 and a full stop as leader. Stops are added to
// those already in the format; an item with fewer than three parts or a position not above zero is
// skipped.
void appendTabStops(const QString &value, BxParaFormat &format)
{
    if (value.isEmpty())
        return;
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('|'));
        if (parts.size() < 3)
            continue;
        const double position = toNumber(parts.at(0));
        if (position <= 0)
            continue;
        BxTabStop stop;
        stop.position = position;
        const QString align = parts.at(1);
        if (align.startsWith(QLatin1Char('C')))
            stop.alignment = 1;
        else if (align.startsWith(QLatin1Char('R')))
            stop.alignment = 2;
        else if (align.startsWith(QLatin1Char('D')))
            stop.alignment = 3;
        // The range keeps the code within one 16-bit QChar; zero or unreadable text leaves the
        // default leader.
        const int leader = parts.at(2).trimmed().toInt();
        if (leader > 0 && leader <= 0xFFFF)
            stop.leader = QChar(leader);
        format.tabStops.append(stop);
    }
}

// The CSS margin-left places the body of the paragraph, while leftIndent is the edge of the first
// line when that line hangs out to the left. So the margin is worked out from the format, changed
// by the declarations and turned back at the end.
void applyParagraphCss(const QString &css, BxParaFormat &format)
{
    double marginLeft =
        format.leftIndent + (format.firstLineIndent < 0 ? std::abs(format.firstLineIndent) : 0.0);
    for (const auto &[name, value] : cssDeclarations(css)) {
        if (name == QLatin1String("text-align")) {
            format.alignment = value == QLatin1String("center")    ? 1
                               : value == QLatin1String("right")   ? 2
                               : value == QLatin1String("justify") ? 3
                                                                   : 0;
        } else if (name == QLatin1String("margin-left")) {
            marginLeft = cssLengthToPt(value);
        } else if (name == QLatin1String("margin-right")) {
            format.rightIndent = cssLengthToPt(value);
        } else if (name == QLatin1String("text-indent")) {
            format.firstLineIndent = cssLengthToPt(value);
        } else if (name == QLatin1String("margin-top")) {
            format.spaceBefore = cssLengthToPt(value);
        } else if (name == QLatin1String("margin-bottom")) {
            format.spaceAfter = cssLengthToPt(value);
        } else if (name == QLatin1String("line-height")) {
            // A length sets mode 3 with a value in points; a percentage or plain number sets mode
            // 4 with a factor, so "150%" and "1.5" both give 1.5.
            if (value.endsWith(QLatin1String("pt")) || value.endsWith(QLatin1String("px"))) {
                format.lineSpacingMode = 3;
                format.lineSpacingValue = cssLengthToPt(value);
            } else {
                const double factor = value.endsWith(QLatin1Char('%')) ? toNumber(value.chopped(1)) / 100.0
                                                                       : toNumber(value);
                if (factor > 0) {
                    format.lineSpacingMode = 4;
                    format.lineSpacingValue = factor;
                }
            }
        } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
            // The alpha test drops transparent, which QColor accepts as a valid colour with alpha
            // 0.
            const QColor color(value);
            if (color.isValid() && color.alpha() >= 1)
                format.shadingColor = color.name(QColor::HexRgb);
        } else if (name == QLatin1String("break-before") || name == QLatin1String("page-break-before")) {
            format.pageBreakBefore = value == QLatin1String("page") || value == QLatin1String("always");
        } else if (name == QLatin1String("break-after") || name == QLatin1String("page-break-after")) {
            format.keepWithNext = value == QLatin1String("avoid");
        } else if (name == QLatin1String("break-inside") || name == QLatin1String("page-break-inside")) {
            format.keepLinesTogether = value == QLatin1String("avoid");
        } else if (name == QLatin1String("-bx-line-spacing-mode")) {
            // Has to come after line-height in the style, since a usable line-height sets the mode
            // to 3 or 4 again.
            if (value == QLatin1String("at-least"))
                format.lineSpacingMode = 5;
        } else if (name == QLatin1String("-bx-autospace-eng")) {
            format.autoSpaceEAsianEng = value == QLatin1String("1");
        } else if (name == QLatin1String("-bx-autospace-num")) {
            format.autoSpaceEAsianNum = value == QLatin1String("1");
        } else if (name == QLatin1String("-bx-tab-stops")) {
            appendTabStops(value, format);
        }
    }
    // Done after the loop so that margin-left and text-indent may come in either order. With
    // margin-left 36pt and text-indent -18pt the left indent becomes 18. With neither given, this
    // line undoes the sum at the top and leftIndent keeps its value.
    format.leftIndent = marginLeft + (format.firstLineIndent < 0 ? format.firstLineIndent : 0.0);
}

// The references come in with the caller's values and change only on a usable declaration. The
// four flags are only ever raised here, so a font-weight of normal leaves bold as it was.
void parseRunCss(const QString &css, QColor &color, QColor &bgColor, QString &fontFamily,
                 double &fontSize, bool &bold, bool &italic, bool &underline, bool &strike,
                 double &letterSpacing, double &charWidth, double &baselineOffset,
                 QString &latinFontFamily)
{
    for (const auto &[name, value] : cssDeclarations(css)) {
        if (name == QLatin1String("color")) {
            const QColor c(value);
            if (c.isValid())
                color = c;
        } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
            const QColor c(value);
            if (c.isValid() && c.alpha() >= 1)
                bgColor = c;
        } else if (name == QLatin1String("font-family")) {
            const QString bare = removeQuotes(value);
            if (bare.isEmpty())
                continue;
            // Only the first family of the list is kept, without its quotes: "'Some Font', serif"
            // gives Some Font.
            const QStringList items = bare.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!items.isEmpty())
                fontFamily = items.first().trimmed();
        } else if (name == QLatin1String("font-size")) {
            // Zero must not get through, as rebuildCharFormat reads a size of zero as unset.
            const double size = cssLengthToPt(value);
            if (size > 0)
                fontSize = size;
        } else if (name == QLatin1String("font-weight")) {
            bool ok = false;
            const int weight = value.toInt(&ok);
            // Weights from 600 up count as bold; the keyword needs its own test because toInt
            // fails on it.
            if (value == QLatin1String("bold") || (ok && weight > 599))
                bold = true;
        } else if (name == QLatin1String("font-style")) {
            if (value == QLatin1String("italic") || value == QLatin1String("oblique"))
                italic = true;
        } else if (name == QLatin1String("text-decoration") || name == QLatin1String("text-decoration-line")) {
            if (value.contains(QLatin1String("underline")))
                underline = true;
            if (value.contains(QLatin1String("line-through")))
                strike = true;
        } else if (name == QLatin1String("letter-spacing")) {
            if (value.endsWith(QLatin1String("em")))
                letterSpacing = toNumber(value.chopped(2)) * 100.0;
            else if (value.endsWith(QLatin1String("pt")))
                letterSpacing = toNumber(value.chopped(2)) * 10.0;
        } else if (name == QLatin1String("transform")) {
            // "scaleX(" is 7 characters long, so the number starts at index 7: "scaleX(0.8)" gives
            // a charWidth of 80. Without a closing bracket the rest of the value is read.
            if (!value.startsWith(QLatin1String("scaleX(")))
                continue;
            const int close = value.indexOf(QLatin1Char(')'), 7);
            const double scale = toNumber(close < 0 ? value.mid(7) : value.mid(7, close - 7));
            if (scale > 0)
                charWidth = scale * 100.0;
        } else if (name == QLatin1String("vertical-align")) {
            // Only lengths are read here, and a negative one keeps its sign; keywords such as
            // super change nothing.
            if (value.endsWith(QLatin1String("pt")))
                baselineOffset = toNumber(value.chopped(2));
            else if (value.endsWith(QLatin1String("px")))
                baselineOffset = toNumber(value.chopped(2)) * 0.75;
        } else if (name == QLatin1String("-bx-latin-font")) {
            const QString bare = removeQuotes(value);
            if (!bare.isEmpty())
                latinFontFamily = bare.trimmed();
        }
    }
}

// A border counts as a character border just for inline elements, which the caller tells through
// isInline. The last piece that reads as a visible colour wins; pieces such as 1px or solid are no
// colours. Without a colour, charBorder is still set and charBorderColor stays as it was.
void parseTextEffectsCss(const QString &css, BxHtmlInlineContext &context, bool isInline)
{
    for (const auto &[name, rawValue] : cssDeclarations(css)) {
        const QString value = rawValue.toLower();
        if (name == QLatin1String("text-transform")) {
            if (value == QLatin1String("uppercase"))
                context.allCaps = true;
        } else if (name == QLatin1String("font-variant")) {
            if (value.contains(QLatin1String("small-caps")))
                context.smallCaps = true;
        } else if (name == QLatin1String("display")) {
            if (value == QLatin1String("none"))
                context.hidden = true;
        } else if (name == QLatin1String("border") && isInline && value != QLatin1String("none")) {
            context.charBorder = true;
            for (const QString &piece : rawValue.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QColor c(piece);
                if (c.isValid() && c.alpha() > 0)
                    context.charBorderColor = c;
            }
        }
    }
}

// The parts may come in any order: "1px solid red" and "red solid 1px" both give width 0.75, a
// solid line and red. Parts not given keep the defaults of BxBorderLine; an unknown word is tried
// as a colour and otherwise ignored.
BxBorderLine parseCssBorder(const QString &value)
{
    BxBorderLine line;
    for (const QString &piece : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("none"))
            line.style = BorderNone;
        else if (piece == QLatin1String("solid"))
            line.style = BorderSolid;
        else if (piece == QLatin1String("dotted"))
            line.style = BorderDotted;
        else if (piece == QLatin1String("dashed"))
            line.style = BorderDashed;
        else if (piece == QLatin1String("double"))
            line.style = BorderDouble;
        else if (piece.endsWith(QLatin1String("pt")))
            line.width = toNumber(piece.chopped(2));
        else if (piece.endsWith(QLatin1String("px")))
            line.width = toNumber(piece.chopped(2)) * 0.75;
        else {
            const QColor c(piece);
            if (c.isValid() && c.alpha() > 0)
                line.color = c;
        }
    }
    return line;
}

// The comparison is exact, so the caller must lower the name first.
bool isInlineTag(const QString &lowerName)
{
    static const QStringList names = {
        QStringLiteral("span"), QStringLiteral("a"),    QStringLiteral("b"),      QStringLiteral("strong"),
        QStringLiteral("i"),    QStringLiteral("em"),   QStringLiteral("u"),      QStringLiteral("s"),
        QStringLiteral("strike"), QStringLiteral("code"), QStringLiteral("abbr"), QStringLiteral("mark"),
        QStringLiteral("sub"),  QStringLiteral("sup"),  QStringLiteral("small"),  QStringLiteral("big"),
        QStringLiteral("font"), QStringLiteral("cite"), QStringLiteral("q"),      QStringLiteral("samp"),
        QStringLiteral("kbd"),  QStringLiteral("var"),  QStringLiteral("time"),   QStringLiteral("label")};
    return names.contains(lowerName);
}

BxBorderLine readBorderAttribute(const QXmlStreamReader &reader, const QString &name)
{
    const QString value = reader.attributes().value(name).toString();
    if (value.isEmpty())
        return BxBorderLine();
    return parseCssBorder(value);
}

// A table's border attribute draws a one-pixel line round every cell unless
// its value is zero; a value that is not a number counts as one, as browsers
// read it. Lines a cell's own style gives override this one.
BxBorderLine tableBorderAttributeCellLine(const QXmlStreamReader &reader)
{
    if (!reader.attributes().hasAttribute(QStringLiteral("border")))
        return BxBorderLine();
    const QString value = reader.attributes().value(QStringLiteral("border")).toString().trimmed();
    // The leading digits alone decide: "0" and "0px" give no line, while "10", "yes" and an empty
    // value give one. The later test for digits above 0 is needed because zero starts out true.
    qsizetype digits = 0;
    bool zero = true;
    while (digits < value.size() && value.at(digits).isDigit()) {
        zero = zero && value.at(digits) == QLatin1Char('0');
        ++digits;
    }
    if (digits > 0 && zero)
        return BxBorderLine();
    BxBorderLine line;
    line.style = BorderSolid;
    // One pixel in points, whatever number the attribute holds.
    line.width = 0.75;
    return line;
}

} // namespace brixo::Html
