#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace brixo::Doc {

// A part written anew after an edit keeps the file's own bytes wherever the
// edit did not reach: its indentation, the order of its attributes, the
// way it closes empty tags.

// Whether an element is taken whole, as one piece: its content is text
// (a paragraph's words and marks), where white space counts and which is
// not matched child by child.
using BxWholeElement = std::function<bool(QStringView namespaceUri, QStringView name)>;

// `written` with the bytes of `source` in place of every element that holds
// what the source's holds: the same name, namespace declarations and
// attributes (in any order), the same text and the same children, white
// space between elements aside. Children are matched in order; a child that
// differs keeps the source's tags when they say the same and has its own
// children matched in turn, unless it is taken whole (`isWhole`), then it is
// written as written. A child the source does not hold is written as
// written, with the white space the source puts before its neighbour; one
// the written part does not hold is left out with the white space before
// it. The source's prolog and end stay. `written` as it is when either
// cannot be read, the source is not UTF-8, or the roots declare other
// namespaces.
//
// An element `isSilent` names that holds nothing (no attribute, no text, no
// child) says nothing: it counts for nothing in what its parent holds, so
// that a run written without the empty text or properties element the file
// gave it holds what the file's held, and goes back in the file's bytes.
//
// White space alone in an element is its text, unless `spaceIsText` is
// given and says it is not for that element: then it says nothing, as in
// an element whose content is other elements only, so that a paragraph the
// file closed on a line of its own holds what an empty one holds.
QByteArray withSourceBytesKept(const QByteArray &written, const QByteArray &source, const BxWholeElement &isWhole,
                               const BxWholeElement &isSilent = {}, const BxWholeElement &spaceIsText = {});

// Gives the file `name` below `dir` the source's bytes wherever it holds what
// the source's part held (withSourceBytesKept). Nothing happens when there is
// no source part. False, with `error` set, when the file cannot be written
// again.
bool keepSourceBytes(const QString &dir, const QString &name, const QByteArray &sourcePart,
                     const BxWholeElement &isWhole, QString *error, const BxWholeElement &isSilent = {});

} // namespace brixo::Doc
