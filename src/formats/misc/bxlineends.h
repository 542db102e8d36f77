#pragma once

#include <QByteArray>
#include <QString>

namespace brixo::Misc {

// The line ends of a text, one code a line end in order: 'n' for a line
// feed, 'c' for a carriage return and a line feed, 'r' for a carriage
// return alone.

// The code of the line end "\n", "\r\n" or "\r", and the end a code names.
char lineEndCode(QStringView end);
QString lineEndOf(char code);

// `text` with every line end made one line feed; `ends`, when given,
// receives the code of each.
QString unifyLineEnds(const QString &text, QByteArray *ends = nullptr);

// `text`, whose lines are ended by line feeds, with the k-th line feed
// written as the end `ends`[k] names, or as `fallback` past their end.
QString applyLineEnds(const QString &text, const QByteArray &ends, QStringView fallback);

// The ends of the lines of `now`, carried over from those of `was` (both
// ended by line feeds, `was` with `wasEnds`): a line that stayed keeps its
// own end, a line changed or added takes the end of the line it replaces
// or was split from, and `fallback`'s where nothing stands before it.
QByteArray carryLineEnds(const QString &was, const QByteArray &wasEnds, const QString &now, char fallback);

} // namespace brixo::Misc
