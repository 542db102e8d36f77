/*
 * Splits the text of a code block into comments, strings, numbers and words in one left-to-right
 * scan and turns them into coloured format ranges for its text layout. The language name selects a
 * keyword set, and a name without one turns off all colouring, not just that of keywords. Each
 * range carries a marker property, by which a later pass tells the ranges made here from those
 * others put on the same layout and replaces only its own.
 */
#include "text/bxcodehighlighter.h"

#include "text/bxextendeddocument.h"

#include <QColor>
#include <QHash>
#include <QTextFormat>

namespace brixo::Doc {

namespace {

// Splits a space-separated list into a set. Skipping empty parts keeps a doubled or trailing space
// from adding an empty word.
QSet<QString> words(const char *list)
{
    QSet<QString> set;
    for (const QString &w : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(w);
    return set;
}

QTextLayout::FormatRange colourRange(int start, int length, const QColor &colour)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setForeground(colour);
    // The property serves here as a marker: applyCodeHighlighting drops the ranges that carry it
    // before it adds new ones. Without it, colours would pile up with each pass.
    range.format.setProperty(BxExtendedDocument::BxLinkTarget, true);
    return range;
}

} // namespace

// The sets are function statics, built once at the first call, so the returned pointer stays valid
// and the caller must not delete it. The lookup ignores the case of the language name: "CPP" and
// "cpp" give the same set.
const QSet<QString> *codeKeywordSet(const QString &language)
{
    static const QSet<QString> cpp = words(
        "if else for while return class struct const auto void int double bool true false "
        "nullptr namespace using template typename new delete static switch case break continue");
    static const QSet<QString> python = words(
        "def class if elif else for while return import from as with try except finally lambda "
        "True False None and or not in is pass yield raise");
    static const QSet<QString> js = words(
        "function var let const if else for while return class new this true false null "
        "undefined import export async await typeof");
    static const QSet<QString> json = words("true false null");
    static const QSet<QString> go = words(
        "func package import var const type struct interface map chan go defer if else for "
        "range return switch case select break continue nil true false");
    static const QSet<QString> rust = words(
        "fn let mut struct enum impl trait pub use mod match if else for while loop return self "
        "Self const static ref move true false None Some");
    static const QSet<QString> java = words(
        "class interface public private protected static final void int long double boolean new "
        "return if else for while switch case break import package extends implements try catch "
        "true false null");
    static const QSet<QString> csharp = words(
        "class struct public private protected internal static void int string bool var new "
        "return if else for foreach while switch case using namespace async await true false "
        "null");
    static const QSet<QString> sql = words(
        "select from where insert into values update set delete create table drop alter join "
        "inner left right on group order by having and or not null as distinct limit");
    static const QSet<QString> shell = words(
        "if then else elif fi for while do done case esac function return export local echo cd "
        "in");
    static const QSet<QString> kotlin = words(
        "fun val var class object interface public private override if else when for while "
        "return import package true false null");
    // Several names share one set by its address, so the sets must be static as well and declared
    // before this table.
    static const QHash<QString, const QSet<QString> *> byName = {
        {QStringLiteral("cpp"), &cpp},       {QStringLiteral("c++"), &cpp},
        {QStringLiteral("c"), &cpp},         {QStringLiteral("h"), &cpp},
        {QStringLiteral("hpp"), &cpp},       {QStringLiteral("cxx"), &cpp},
        {QStringLiteral("python"), &python}, {QStringLiteral("py"), &python},
        {QStringLiteral("js"), &js},         {QStringLiteral("javascript"), &js},
        {QStringLiteral("ts"), &js},         {QStringLiteral("typescript"), &js},
        {QStringLiteral("json"), &json},     {QStringLiteral("go"), &go},
        {QStringLiteral("golang"), &go},     {QStringLiteral("rust"), &rust},
        {QStringLiteral("rs"), &rust},       {QStringLiteral("java"), &java},
        {QStringLiteral("csharp"), &csharp}, {QStringLiteral("c#"), &csharp},
        {QStringLiteral("cs"), &csharp},     {QStringLiteral("sql"), &sql},
        {QStringLiteral("bash"), &shell},    {QStringLiteral("sh"), &shell},
        {QStringLiteral("shell"), &shell},   {QStringLiteral("kotlin"), &kotlin},
        {QStringLiteral("kt"), &kotlin},
    };
    return byName.value(language.toLower(), nullptr);
}

// Returns ranges in text order that never overlap, since each branch moves i past what it has
// coloured. A comment sign inside a string therefore stays part of the string, and a quote inside
// a comment part of the comment.
QList<QTextLayout::FormatRange> codeHighlightRanges(const QString &text, const QString &language)
{
    QList<QTextLayout::FormatRange> ranges;
    const QSet<QString> *keywords = codeKeywordSet(language);
    if (!keywords || text.isEmpty())
        return ranges;
    const QString lower = language.toLower();
    const bool hashComments = lower == QLatin1String("python") || lower == QLatin1String("py");
    // JSON gets neither kind of comment: a slash or hash outside its strings stays uncoloured.
    const bool slashComments = !hashComments && lower != QLatin1String("json");
    static const QColor keywordColour(0, 0, 204);
    static const QColor commentColour(0, 128, 0);
    static const QColor stringColour(163, 21, 21);
    static const QColor numberColour(176, 90, 0);
    const int n = text.size();
    // Code blocks are built as one text block with line separators (0x2028) in place of line
    // feeds, so both count as line ends.
    auto isLineEnd = [](QChar c) { return c == QChar(0x0A) || c == QChar(0x2028); };
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if ((slashComments && c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/'))
            || (hashComments && c == QLatin1Char('#'))) {
            int e = i;
            while (e < n && !isLineEnd(text.at(e)))
                ++e;
            ranges.append(colourRange(i, e - i, commentColour));
            i = e;
        } else if (slashComments && c == QLatin1Char('/') && i + 1 < n
                   && text.at(i + 1) == QLatin1Char('*')) {
            const int close = text.indexOf(QLatin1String("*/"), i + 2);
            const int e = close < 0 ? n : close + 2;
            ranges.append(colourRange(i, e - i, commentColour));
            i = e;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int e = i + 1;
            while (e < n) {
                const QChar d = text.at(e);
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                if (d == QLatin1Char('\\')) {
                    e += 2;
                    continue;
                }
                // A string left open ends at its line, so one stray quote does not colour the
                // lines below.
                if (isLineEnd(d))
                    break;
                ++e;
                if (d == c)
                    break;
            }
            // A backslash as the last character moves e past the end: for a quote, two letters and
            // a backslash, e goes from 3 to 5 and is cut back to 4.
            e = qMin(e, n);
            ranges.append(colourRange(i, e - i, stringColour));
            i = e;
        } else if (c.isDigit()) {
            int e = i + 1;
            // Letters and dots belong to the number, so 0x1F and 3.14f are one range each.
            while (e < n && (text.at(e).isLetterOrNumber() || text.at(e) == QLatin1Char('.')))
                ++e;
            ranges.append(colourRange(i, e - i, numberColour));
            i = e;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int e = i + 1;
            while (e < n && (text.at(e).isLetterOrNumber() || text.at(e) == QLatin1Char('_')))
                ++e;
            // The whole word is compared: "format" is not coloured for its "for", and the digit in
            // "x2" is not taken for a number.
            if (keywords->contains(text.mid(i, e - i)))
                ranges.append(colourRange(i, e - i, keywordColour));
            i = e;
        } else {
            ++i;
        }
    }
    return ranges;
}

void applyCodeHighlighting(const QTextFormat &blockFormat, const QString &text,
                           QTextLayout *layout)
{
    if (!layout)
        return;
    // Kind 3 is the value the document builder sets on code blocks.
    const bool code = blockFormat.intProperty(BxExtendedDocument::BxBlockKind) == 3;
    QList<QTextLayout::FormatRange> others;
    const QList<QTextLayout::FormatRange> current = layout->formats();
    for (const QTextLayout::FormatRange &range : current) {
        // Ranges without the marker are kept in their order, ahead of the new colours.
        if (!range.format.boolProperty(BxExtendedDocument::BxLinkTarget))
            others.append(range);
    }
    if (!code) {
        // A paragraph that stopped being code loses the colours it had.
        if (others.size() != current.size())
            layout->setFormats(others);
        return;
    }
    const QString language = blockFormat.stringProperty(BxExtendedDocument::BxCodeLanguage);
    // For an empty text or a language without keywords this adds nothing, and setting the formats
    // still removes the old colours.
    others.append(codeHighlightRanges(text, language));
    layout->setFormats(others);
}

} // namespace brixo::Doc
