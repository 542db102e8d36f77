#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace brixo::Doc {

// The plumbing of a package: for an Open Packaging Conventions package (a
// Word document) the relationship parts and the content-type table, for an
// OpenDocument package its manifest. A writer that builds
// them anew for an edited save says the same as the file did in its own
// words; these helpers let the file's words stand where nothing changed.

// True when two relationship parts hold the same relationships: the same
// ids, each with the same type, target and target mode (internal when not
// stated), in any order and any formatting. False when either cannot be read.
bool sameRelationships(const QByteArray &a, const QByteArray &b);

// True when two content-type tables give every part of `partNames` (names
// as in the package, "word/document.xml") the same content type, and
// neither names a part by an override that is not in `partNames`. Part
// names and extensions compare without case, as the conventions say.
bool sameContentTypes(const QByteArray &a, const QByteArray &b, const QStringList &partNames);

// True when two XML parts hold the same elements in the same order, each
// with the same attributes in any order, and the same text: what differs is
// white space between elements, the order of attributes and the way a tag
// is closed. False when either cannot be read.
bool sameElements(const QByteArray &a, const QByteArray &b);
// The same, where an element `saysNothing` names (by namespace and local
// name) that holds nothing, no attribute either, counts for nothing.
bool sameElements(const QByteArray &a, const QByteArray &b,
                  const std::function<bool(QStringView namespaceUri, QStringView name)> &saysNothing);

// Gives the file `name` below `dir` the source's bytes (`sourcePart`) when
// it holds the same elements as the source's (sameElements). False, with
// `error` set, when the file cannot be written again.
bool keepEquivalentPart(const QString &dir, const QString &name, const QByteArray &sourcePart, QString *error);

// Gives every relationship part below `dir` and its content-type table the
// source's bytes (as `sourcePart` returns them by their names relative to
// `dir`) where they say the same as the source's; in a relationship part
// that says more or less, each relationship that says what the source's of
// its id said keeps the source's words. False, with `error` set,
// when a file cannot be written again.
bool keepEquivalentPackagePlumbing(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
                                   QString *error);

} // namespace brixo::Doc
