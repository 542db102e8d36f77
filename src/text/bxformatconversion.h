#pragma once

#include "doc/bxblock.h"
#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bxparaformat.h"
#include "doc/bxrun.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <QVariant>

#include <optional>

class QJsonArray;
class QTextDocument;
class QTextCursor;

namespace brixo::Doc {

// Model records into Qt text formats and back. What Qt can hold goes into
// Qt's own properties so the text edits and draws right; the rest travels in
// the document's own property ids so the way back rebuilds the model.
void charFormatToTextFormat(QTextCharFormat &format, const BxCharFormat &cf);
void paraFormatToBlockFormat(QTextBlockFormat &format, const BxParaFormat &pf);
void runAttributesToTextFormat(QTextFormat &format, const BxRun &run);

BxCharFormat charFormatFromTextFormat(const QTextCharFormat &format);
BxParaFormat paraFormatFromBlockFormat(const QTextBlockFormat &format);
void runAttributesFromTextFormat(const QTextCharFormat &format, BxRun &run);
// The tracked insertion or deletion of an object that stands as a character
// among the words, on its character's format and back; a format with no
// change of its own clears the block's, and the other way round.
void objectChangeToTextFormat(QTextFormat &format, const BxBlock &object);
void objectChangeFromTextFormat(const QTextFormat &format, BxBlock &object);

// A cell paragraph's spacing before and after as the text "before,after";
// no key when both are 0.
void applyCellParaSpacing(QTextFormat &format, const BxParaFormat &pf);
// paraFormatFromBlockFormat for a cell paragraph: the spacing comes back
// from its key, unless the paragraph has margins of its own since.
BxParaFormat cellParaFormatFromBlockFormat(const QTextBlockFormat &format);
// Appends the run, joining it to the last one when the last holds kept XML,
// the run holds none and everything else but the text is equal.
void appendRunMerging(QList<BxRun> &runs, const BxRun &run);
// Whether `run` equals `last` in everything but text and kept XML, so its
// text may join the end of `last`.
bool continuesRun(const BxRun &last, const BxRun &run);

// "style|width|#rrggbb", the text form of a border line.
QString borderLineToString(const BxBorderLine &line);
BxBorderLine borderLineFromString(const QString &text);

// The format text typed at the cursor takes: the format there, less what
// belongs to that one character (markup a run keeps, the runs without text
// it carries, a picture's own properties), over the format of the run an
// object stands in when the format there states no size of its own (typing
// beside a lone picture, equation or video).
QTextCharFormat typedTextFormat(const QTextCursor &cursor);

// The format a paragraph split off the paragraph of `format` takes (Return,
// lines pasted or typed at once): its look (style, alignment, indents,
// spacing, list) and the sections it stands in, without what belongs to
// that one paragraph of the file or to the one object it holds (the
// object's keys and anchor, the kept markup and record fields, the section
// or columns it starts, its authored lines), which would otherwise be saved
// twice.
QTextBlockFormat splitOffBlockFormat(QTextBlockFormat format);
// A page break the file wrote apart from the paragraph it broke before (a
// paragraph of its own, a run ending the paragraph before, a break among
// the words of one paragraph that parts it in two) stays where it stood
// when that paragraph is deleted: the paragraph now at the cursor,
// where the one of format `deleted` began, breaks before it in its place,
// unless it breaks its page itself.
void keepBreakOfDeletedParagraph(QTextCursor &cursor, const QTextBlockFormat &deleted);
// The bookmarks that begin in the cursor's selection and nowhere else, by
// name in the order of the text: the words they mark, or the runs without
// words that carry them, all go with the selection.
QStringList bookmarksOnlyInSelection(const QTextCursor &cursor);
// Sets the bookmarks `names` as points at the cursor, where the words they
// marked were deleted: before the character there, after the last one of
// the paragraph at its end, in the paragraph itself when it is left empty.
void setBookmarkPoints(QTextCursor &cursor, const QStringList &names);
// A run's kept markup (a control of the file among its words, a bookmark
// say) rides on the run's first character. When a selection takes that
// character but the markup's place lies at or after the selection's end,
// among the run's words that stay, the markup stays too:
// keptMarkupBeyondSelection notes it before the selection goes, and
// putKeptMarkup sets it on the first character left after the deletion.
struct BxKeptMarkupCarry
{
    QVariant markup;
    int at = 0; // its place, in characters of the run from the cursor
};
std::optional<BxKeptMarkupCarry> keptMarkupBeyondSelection(const QTextCursor &cursor);
void putKeptMarkup(QTextCursor &cursor, const std::optional<BxKeptMarkupCarry> &carry);
// Of `names`, those no paragraph of the document marks any more, in their
// order: what replaced the words they marked did not take them on.
QStringList bookmarksMissing(const QTextDocument *document, const QStringList &names);
// Gives every paragraph after the cursor's first one up to its current one
// (made by splitting it) the format splitOffBlockFormat gives.
void clearSplitOffBlocks(QTextCursor &cursor, int firstBlockNumber);

// Whether the cursor stands at the start of a paragraph that opens with a
// field going on over its first word (Hancom's click-here fields): the
// caret stands inside that field.
bool fieldOpensParagraphAt(const QTextCursor &cursor);
// Types `text` in `format` there, into the field: its start moves before
// the text, in one undo step.
void typeIntoFieldOpeningParagraph(QTextCursor &cursor, const QString &text, QTextCharFormat format);
// The format for text typed at the cursor in `format`: the format of the
// words before the cursor, which carries the begin of the field they were
// typed into at the start of the paragraph, when it is `format` but for
// that, so that the word is one run and one undo step.
QTextCharFormat typedFormatInFieldOpeningParagraph(const QTextCursor &cursor, const QTextCharFormat &format);

QString compactJson(const QJsonObject &object);
QString compactJson(const QJsonArray &array);

} // namespace brixo::Doc
