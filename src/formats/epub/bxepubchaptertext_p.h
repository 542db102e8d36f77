#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QXmlStreamWriter;

namespace brixo::Doc {
struct BxSection;
}

namespace brixo::Epub {

// A piece of a chapter's text, from `start` to `end`, replaced by `text`.
struct BxEpubTextEdit
{
    qsizetype start;
    qsizetype end;
    QString text;
};

// Space that lays out markup (space, tab, line ends), which a reader folds.
bool isLayoutSpace(QChar c);

// Markup written by `write` inside a holder element, without the holder.
QString fragment(const std::function<void(QXmlStreamWriter &)> &write);

// The chapter as text, when it can be written back as text: in the
// encoding its declaration names (set in `encoding` when that is not
// UTF-8), or UTF-8 as XML has it without one, and an html root of the
// default namespace.
bool chapterText(const QByteArray &bytes, QString *text, bool *byteOrderMark, QByteArray *encoding);

// The chapter's text as bytes in `encoding` (UTF-8 when empty); when the
// encoding cannot hold the text, UTF-8 with the declaration saying so.
QByteArray chapterBytes(const QString &text, const QByteArray &encoding);

// Whether the markup between `start` and `end` of `text` is whole elements
// and text.
bool balanced(const QString &text, qsizetype start, qsizetype end);

// Where the characters from `offset` on, `count` of them, of a paragraph's
// text (of `length` characters) stand in the inline content between `start`
// and `end` of the source: a run of white space counts as one character, as
// the reader folds it. False when that cannot be told, as beside an entity
// or across a tag. An empty range stands before the character at `offset`,
// or, with `afterPrevious`, right after the one before it.
bool sourceRangeOf(const QString &text, qsizetype start, qsizetype end, qsizetype offset, qsizetype count,
                   qsizetype length, qsizetype *from, qsizetype *to, bool afterPrevious = false);

// One piece of a paragraph's text replaced: where it begins, how many
// characters went, and what came in their place.
struct BxEpubTextPiece
{
    qsizetype offset = 0;
    qsizetype removed = 0;
    QString inserted;
};

// The pieces of `was` that were replaced to give `now`, in order; nothing
// when the texts are equal or a line break came in.
std::optional<QList<BxEpubTextPiece>> changedPieces(const QString &was, const QString &now);

// A paragraph's element, from its start tag at `tagStart` through its end
// tag ending at `endTagEnd`, with its inline content between `start` and
// `end`, cut in two before the character `at` of its text (of `length`
// characters): two elements of the same name and attributes (the second
// without ids), each with the spans and links that stood around its part,
// the source's words and tags as written. Nothing when the place of the
// cut cannot be told.
std::optional<QString> splitElement(const QString &text, qsizetype tagStart, qsizetype start, qsizetype end,
                                    qsizetype endTagEnd, qsizetype at, qsizetype length);
// The inline content between `start` and `end` of `text` cut in two in the
// same way, each part written between `opening` and `closing` (the second's
// opening without ids).
std::optional<QString> splitContent(const QString &text, qsizetype start, qsizetype end, qsizetype at,
                                    qsizetype length, const QString &opening, const QString &closing);

// Start tags as a copy of their elements takes them: without ids (an id
// names one element only) and, on a list item, without its number.
QString copiedStartTags(QString tags);

// A list item that holds one paragraph and nothing else, its start tag at
// `itemStart`, the paragraph's inline content between `start` and `end` of
// `text`: the markup that opens the content (the item's start tag and, when
// the text stands in an element of its own, that element's), the markup
// that closes it, and where the item's end tag ends.
struct BxEpubItemFrame
{
    QString opening;
    QString closing;
    qsizetype end = -1;
};
std::optional<BxEpubItemFrame> listItemFrame(const QString &text, qsizetype itemStart, qsizetype start,
                                             qsizetype end);

// The attributes of a paragraph's start tag that do not give its format
// (all but style and the program's own), as written; nothing when the tag
// cannot be read.
std::optional<QList<QPair<QString, QString>>> keptAttributesOf(const QString &tag);

// The edits that give a chapter's `text`, read as `read` with the named
// styles `readStyles` in it, the frame `section` and `styles` call for: the
// body's page attributes, its header and footer, the styles the head
// carries; none when the frame is as read. Nothing when a part that changed
// cannot be found in the text.
std::optional<QList<BxEpubTextEdit>> chapterFrameEdits(const QString &text, const brixo::Doc::BxSection &read,
                                                      const brixo::Doc::BxSection &section,
                                                      const QString &readStyles, const QString &styles);

} // namespace brixo::Epub
