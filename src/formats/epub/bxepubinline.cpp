/*
 * Turns the inline markup of a chapter into the runs of a paragraph. parseInline walks the tokens
 * of one element, gives characters to appendText and sends elements that carry a meaning to
 * readInlineElement, which changes a copy of the format state and calls parseInline again for the
 * content. Since each level works on its own copy, a format ends with its element. Span effects, a
 * bookmark waiting for its run and the pictures met on the way are shared through the parser
 * object instead, so a span has to push its effects before its content is read and pop them
 * afterwards.
 */
#include "formats/epub/bxepubparser_p.h"

#include "formats/html/bxhtmlcss.h"
#include "formats/html/bxhtmlpagefields.h"
#include "formats/html/bxhtmlsafety.h"
#include "package/bxvaluetext.h"

#include <cmath>

using namespace brixo::Doc;

namespace brixo::Epub {

namespace {

double leadingNumber(const QString &text)
{
    return decimalNumber(QStringView(text).trimmed());
}

// True for an empty string too, and a no-break space counts as white space here, unlike in
// foldLayoutWhiteSpace.
bool isWhiteSpaceOnly(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

// Names are matched in lower case only. The list also holds elements without a format of their own
// (code, small, ruby), which parseInline reads straight through; img is missing because
// readInlineElement handles it before asking here.
bool isEpubInlineName(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("strong"), QStringLiteral("b"),    QStringLiteral("em"),    QStringLiteral("i"),
        QStringLiteral("u"),      QStringLiteral("ins"),  QStringLiteral("del"),   QStringLiteral("s"),
        QStringLiteral("strike"), QStringLiteral("span"), QStringLiteral("sup"),   QStringLiteral("sub"),
        QStringLiteral("a"),      QStringLiteral("br"),   QStringLiteral("code"),  QStringLiteral("small"),
        QStringLiteral("big"),    QStringLiteral("font"), QStringLiteral("abbr"),  QStringLiteral("cite"),
        QStringLiteral("q"),      QStringLiteral("mark"), QStringLiteral("kbd"),   QStringLiteral("var"),
        QStringLiteral("time"),   QStringLiteral("label"), QStringLiteral("samp"), QStringLiteral("dfn"),
        QStringLiteral("tt"),     QStringLiteral("ruby"), QStringLiteral("rb"),    QStringLiteral("rt")};
    return names.contains(name);
}

// Changes only the values the style names and can be read, so the arguments come in holding the
// enclosing format and keep it otherwise. Declarations are taken in order: when two set the same
// value, the later one wins.
void applyRunCss(const QString &css, QColor &color, QColor &bgColor, QString &fontFamily, double &fontSize,
                 double &letterSpacing, double &charWidth, double &baselineOffset, QString &latinFontFamily,
                 int &underline)
{
    for (const auto &[name, value] : brixo::Html::cssDeclarations(css)) {
        if (name == QLatin1String("color")) {
            const QColor c(value);
            if (c.isValid())
                color = c;
        } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
            // The colour "transparent" is valid but has alpha 0; it must not replace a background
            // that an outer span has set.
            const QColor c(value);
            if (c.isValid() && c.alpha() > 0)
                bgColor = c;
        } else if (name == QLatin1String("font-family")) {
            // Only the first family of the list is kept: "'Noto Serif', serif" gives Noto Serif.
            QString bare = value;
            bare.remove(QLatin1Char('\''));
            bare.remove(QLatin1Char('"'));
            const QStringList parts = bare.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!bare.isEmpty() && !parts.isEmpty())
                fontFamily = parts.first().trimmed();
        } else if (name == QLatin1String("font-size")) {
            const double size = brixo::Html::cssLengthToPt(value);
            if (size > 0)
                fontSize = size;
        } else if (name == QLatin1String("letter-spacing")) {
            // The two units are scaled differently: 0.05em gives 5, being hundredths of an em, and
            // 0.5pt also gives 5, being tenths of a point. Other units leave the spacing as it
            // was.
            if (value.endsWith(QLatin1String("em")))
                letterSpacing = leadingNumber(value.chopped(2)) * 100.0;
            else if (value.endsWith(QLatin1String("pt")))
                letterSpacing = leadingNumber(value.chopped(2)) * 10.0;
        } else if (name == QLatin1String("transform")) {
            if (!value.startsWith(QLatin1String("scaleX(")))
                continue;
            // The number starts at index 7, right after "scaleX(". With "scaleX(0.9)" the bracket
            // is found at 10, the three characters between give 0.9, and the width becomes 90
            // percent. Zero or less is ignored.
            const int close = value.indexOf(QLatin1Char(')'), 7);
            const double scale = leadingNumber(close < 0 ? value.mid(7, value.size() - 8) : value.mid(7, close - 7));
            if (scale > 0)
                charWidth = scale * 100.0;
        } else if (name == QLatin1String("vertical-align")) {
            // The offset is held in points, and a pixel is three quarters of one: 4px gives 3.
            // Keywords such as "super" have neither ending and change nothing.
            if (value.endsWith(QLatin1String("pt")))
                baselineOffset = leadingNumber(value.chopped(2));
            else if (value.endsWith(QLatin1String("px")))
                baselineOffset = leadingNumber(value.chopped(2)) * 0.75;
        } else if (name == QLatin1String("-bx-latin-font")) {
            QString bare = value;
            bare.remove(QLatin1Char('\''));
            bare.remove(QLatin1Char('"'));
            if (!bare.isEmpty())
                latinFontFamily = bare.trimmed();
        } else if (name == QLatin1String("-bx-underline")) {
            // The order of the names is the numbering of the underline kinds, counted from 1
            // because 0 means no underline: "dotted" is at index 2 and gives 3. A name that is not
            // listed leaves the underline alone.
            static const char *const kinds[] = {"single", "double", "dotted", "dashed", "wavy", "thick"};
            for (int k = 0; k < 6; ++k) {
                if (value == QLatin1String(kinds[k]))
                    underline = k + 1;
            }
        }
    }
}

// Line breaks and tabs in chapter text are the source's layout, not content
// (a line break in the text is written as a br element): each stretch of white
// space holding one becomes a single space. Plain runs of spaces stay.
QString foldLayoutWhiteSpace(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\t')))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // A no-break space is content, so it is copied as it is and also ends a stretch of white
        // space, although isSpace() accepts it.
        if (!text.at(i).isSpace() || text.at(i) == QChar(0x00A0)) {
            out += text.at(i++);
            continue;
        }
        int end = i;
        bool layout = false;
        while (end < text.size() && text.at(end).isSpace() && text.at(end) != QChar(0x00A0)) {
            const QChar c = text.at(end);
            layout = layout || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
            ++end;
        }
        // The whole stretch is judged at once: "a \n  b" becomes "a b", while the two spaces in "a
        // b" hold no line end or tab and are both kept.
        out += layout ? QString(QLatin1Char(' ')) : text.mid(i, end - i);
        i = end;
    }
    return out;
}

// Adds one run in the format of `st`, or nothing when the text is only source layout. The run also
// takes the effects of the innermost open span and the bookmark that is waiting, so callers must
// have set those up before the text arrives.
void BxEpubParser::Impl::appendText(const QString &rawText, BxParagraph *paragraph, const BxEpubInlineState &st)
{
    // White space with a line feed between two elements is indentation and makes no run. A plain
    // space between two words in separate spans is content, but only once the paragraph has a run
    // before it.
    if (isWhiteSpaceOnly(rawText)) {
        if (rawText.contains(QLatin1Char('\n')) || paragraph->runs.isEmpty())
            return;
    }
    QString text = foldLayoutWhiteSpace(rawText);
    if (paragraph->runs.isEmpty()) {
        // At the start of a paragraph, a space that came from folding is dropped, and one written
        // as a space stays: "\n  Hello" gives "Hello", but "  Hello" keeps both spaces. The raw
        // text is asked because the two look alike after folding.
        while (!text.isEmpty() && text.at(0) == QLatin1Char(' ') && rawText.at(0) != QLatin1Char(' '))
            text.remove(0, 1);
        if (text.isEmpty())
            return;
    }
    BxRun run;
    run.text = text;
    BxCharFormat &f = *run.charFormat;
    f.bold = st.bold;
    f.italic = st.italic;
    f.underline = st.underline;
    f.strikethrough = st.strikethrough;
    f.verticalAlign = st.verticalAlign;
    // From here on an invalid colour, an empty name or a zero means "not set", and the run keeps
    // its default value instead of being overwritten.
    if (st.color.isValid())
        f.color = st.color;
    if (st.bgColor.isValid())
        f.bgColor = st.bgColor;
    if (!st.fontFamily.isEmpty())
        f.fontFamily = st.fontFamily;
    if (!st.latinFontFamily.isEmpty())
        f.latinFontFamily = st.latinFontFamily;
    if (st.fontSize > 0)
        f.fontSize = st.fontSize;
    if (st.letterSpacing != 0)
        f.letterSpacing = st.letterSpacing;
    // 100 percent is the normal width. The test asks for a difference above 1e-10, so that a
    // rounding error from scale * 100 does not count as a width of its own.
    if (st.charWidth > 0 && std::abs(st.charWidth - 100.0) * 1e12 > 100.0)
        f.charWidth = st.charWidth;
    if (st.baselineOffset != 0)
        f.baselineOffset = st.baselineOffset;
    // The last entry is enough: each span starts from the effects of the one around it, so the top
    // already holds them all.
    if (!inlineStack.isEmpty()) {
        const BxEpubSpanEffects &top = inlineStack.last();
        f.allCaps = top.allCaps;
        f.smallCaps = top.smallCaps;
        f.hidden = top.hidden;
        if (top.charBorder) {
            f.charBorder = true;
            f.charBorderColor = top.charBorderColor;
        }
    }
    // Most runs have none of these: edit() keeps no record for them.
    run.extras.edit([&](BxRunExtras &x) {
        x.linkUrl = st.linkTarget;
        x.changeType = st.changeType;
        x.changeAuthor = st.changeAuthor;
        if (!pendingBookmark.isEmpty())
            x.bookmarkName = pendingBookmark;
    });
    // The first run after the anchor takes the bookmark. Clearing it keeps later runs from
    // repeating the name and tells readInlineElement that it has been placed.
    pendingBookmark.clear();
    paragraph->runs.append(run);
}

// Reads the element whose start tag the reader stands on. False means the name is not inline and
// nothing was consumed, so the caller has to deal with it. After true the reader stands on the
// element's end tag, except for img, where it is still on the start tag.
bool BxEpubParser::Impl::readInlineElement(QXmlStreamReader &reader, BxParagraph *paragraph,
                                          const BxEpubInlineState &state, int depth)
{
    const QString name = reader.name().toString();
    // Taken before the reader moves on: the id of an anchor is asked for again after its content
    // has been read.
    const QXmlStreamAttributes a = reader.attributes();
    const auto attr = [&](const char *n) { return a.value(QLatin1String(n)).toString(); };
    if (name == QLatin1String("br")) {
        // The break is added directly, since appendText would discard a text made of a line feed
        // alone. It carries the change mark, so an inserted or deleted break is still known as
        // one, but no character format, and it leaves a waiting bookmark for the next text.
        BxRun run;
        run.text = QStringLiteral("\n");
        run.extras.edit([&state](BxRunExtras &x) {
            x.changeType = state.changeType;
            x.changeAuthor = state.changeAuthor;
        });
        paragraph->runs.append(run);
        reader.skipCurrentElement();
        return true;
    }
    if (name == QLatin1String("span")) {
        const QString field = brixo::Html::pageFieldPlaceholder(attr(brixo::Html::kPageFieldAttribute));
        if (!field.isEmpty()) {
            // The placeholder stands for the page field, so what the span shows in the chapter is
            // skipped; reading it as well would put the value in the text twice.
            appendText(field, paragraph, state);
            reader.skipCurrentElement();
            return true;
        }
    }
    if (name == QLatin1String("img")) {
        pendingImages.push_back(readImageAt(reader));
        // Tells whether the picture came before the words of its paragraph. It has to be decided
        // now, while the runs hold only what precedes the picture.
        pendingImages.back()->extras.set(&BxBlockExtras::beforeText, !hasVisibleText(*paragraph));
        return true; // its content, if any, is read by the caller's loop
    }
    if (!isEpubInlineName(name))
        return false;
    if (depth >= MaxInlineDepth) {
        // Past the bound the element's text is read in the current format,
        // without going deeper.
        int open = 1;
        // `open` counts the elements still open, starting with this one: a nested start tag makes
        // it 2, its end tag 1 again, and this element's end tag 0. Only characters are taken, so a
        // br or img in here adds nothing.
        while (open > 0 && !reader.atEnd() && !reader.hasError()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement)
                ++open;
            else if (token == QXmlStreamReader::EndElement)
                --open;
            else if (token == QXmlStreamReader::Characters)
                appendText(reader.text().toString(), paragraph, state);
        }
        return true;
    }
    BxEpubInlineState st = state;
    bool pushed = false;
    if (name == QLatin1String("strong") || name == QLatin1String("b")) {
        st.bold = true;
    } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
        st.italic = true;
    } else if (name == QLatin1String("u")) {
        // An underline kind set by an outer span, such as wavy, is kept; otherwise the element
        // means a single line.
        st.underline = st.underline != 0 ? st.underline : 1;
    } else if (name == QLatin1String("ins")) {
        st.changeType = 1;
        st.changeAuthor = attr("data-bx-author");
    } else if (name == QLatin1String("del")) {
        const QString author = attr("data-bx-author");
        // Only a del that names an author is a tracked deletion. Without one it is ordinary
        // struck-out text.
        if (author.isEmpty()) {
            st.strikethrough = true;
        } else {
            st.changeType = 2;
            st.changeAuthor = author;
        }
    } else if (name == QLatin1String("s") || name == QLatin1String("strike")) {
        st.strikethrough = true;
    } else if (name == QLatin1String("sup")) {
        st.verticalAlign = 1;
    } else if (name == QLatin1String("sub")) {
        st.verticalAlign = 2;
    } else if (name == QLatin1String("a")) {
        const QString href = brixo::Html::safeLinkTarget(attr("href"));
        // A refused or missing target leaves the link of the enclosing element in force.
        if (!href.isEmpty())
            st.linkTarget = href;
        const QString id = attr("id");
        if (!id.isEmpty())
            pendingBookmark = id;
    } else if (name == QLatin1String("span")) {
        const QString style = attr("style");
        if (!style.isEmpty())
            applyRunCss(style, st.color, st.bgColor, st.fontFamily, st.fontSize, st.letterSpacing, st.charWidth,
                        st.baselineOffset, st.latinFontFamily, st.underline);
        // Starts from the effects of the enclosing span, and the declarations below only switch
        // effects on. An inner "text-transform: none" therefore does not end capitals begun
        // outside.
        BxEpubSpanEffects effects = inlineStack.isEmpty() ? BxEpubSpanEffects() : inlineStack.last();
        for (const auto &[property, rawValue] : brixo::Html::cssDeclarations(style)) {
            const QString value = rawValue.toLower();
            if (property == QLatin1String("text-transform") && value == QLatin1String("uppercase"))
                effects.allCaps = true;
            else if (property == QLatin1String("font-variant") && value.contains(QLatin1String("small-caps")))
                effects.smallCaps = true;
            else if (property == QLatin1String("display") && value == QLatin1String("none"))
                effects.hidden = true;
            else if (property == QLatin1String("border") && value != QLatin1String("none")) {
                effects.charBorder = true;
                // Only a colour written with # is picked out of the border: "1px solid #ff0000"
                // gives red. With a named colour the border is set and its colour stays as
                // inherited.
                for (const QString &token : rawValue.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    if (!token.startsWith(QLatin1Char('#')))
                        continue;
                    const QColor c(token);
                    if (c.isValid())
                        effects.charBorderColor = c;
                }
            }
        }
        // Pushed even for a span without a style, so that every push here has its one removal
        // after the content.
        inlineStack.append(effects);
        pushed = true;
    }
    parseInline(reader, name, paragraph, st, depth + 1);
    if (pushed)
        inlineStack.removeLast();
    // Any text run inside would have taken the bookmark and cleared it, so finding this id still
    // waiting means that none came.
    if (name == QLatin1String("a") && !pendingBookmark.isEmpty() && pendingBookmark == attr("id")) {
        // An anchor that held no words is a bookmark at a point: it stands
        // on an empty run of its own.
        BxRun point;
        point.extras.ref().bookmarkName = pendingBookmark;
        pendingBookmark.clear();
        paragraph->runs.append(point);
    }
    return true;
}

// Reads up to the end tag named `endName` and leaves the reader on it, or stops at the end of the
// input or an error. Elements sent to readInlineElement consume their own end tags, so a span
// inside a span does not end the outer one early. Elements read through here do not count towards
// the depth bound.
void BxEpubParser::Impl::parseInline(QXmlStreamReader &reader, const QString &endName, BxParagraph *paragraph,
                                     const BxEpubInlineState &state, int depth)
{
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == endName)
            return;
        if (token == QXmlStreamReader::Characters) {
            appendText(reader.text().toString(), paragraph, state);
        } else if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            // Transparent elements (code, small, font...) are read by this
            // loop; only the ones with a meaning go one level down.
            static const QStringList meaningful = {
                QStringLiteral("strong"), QStringLiteral("b"),   QStringLiteral("em"),  QStringLiteral("i"),
                QStringLiteral("u"),      QStringLiteral("ins"), QStringLiteral("del"), QStringLiteral("s"),
                QStringLiteral("strike"), QStringLiteral("span"), QStringLiteral("sup"), QStringLiteral("sub"),
                QStringLiteral("a"),      QStringLiteral("br"),  QStringLiteral("img")};
            // The result can be ignored: every name in the list is one that readInlineElement
            // accepts.
            if (meaningful.contains(name))
                readInlineElement(reader, paragraph, state, depth);
        }
    }
}

} // namespace brixo::Epub
