#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QXmlStreamWriter;

namespace brixo::Epub {

// Markup written by `write` inside a holder element, without the holder.
QString fragment(const std::function<void(QXmlStreamWriter &)> &write);

// The chapter as text, when it can be written back as text: UTF-8, as the
// declaration says or as XML has it without one, and an html root of the
// default namespace.
bool chapterText(const QByteArray &bytes, QString *text, bool *byteOrderMark);

// Whether the markup between `start` and `end` of `text` is whole elements
// and text.
bool balanced(const QString &text, qsizetype start, qsizetype end);

// Where the characters from `offset` on, `count` of them, of a paragraph's
// text (of `length` characters) stand in the inline content between `start`
// and `end` of the source: a run of white space counts as one character, as
// the reader folds it. False when that cannot be told, as beside an entity
// or across a tag.
bool sourceRangeOf(const QString &text, qsizetype start, qsizetype end, qsizetype offset, qsizetype count,
                   qsizetype length, qsizetype *from, qsizetype *to);

// The text of `now` is that of `was` with one piece replaced: where, how
// many characters, and by what; false when nothing changed or a line break
// came in.
bool changedText(const QString &was, const QString &now, qsizetype *offset, qsizetype *removed, QString *inserted);

// The attributes of a paragraph's start tag that do not give its format
// (all but style and the program's own), as written; nothing when the tag
// cannot be read.
std::optional<QList<QPair<QString, QString>>> keptAttributesOf(const QString &tag);

} // namespace brixo::Epub
