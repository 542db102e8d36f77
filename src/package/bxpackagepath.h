#pragma once

// Containment of paths in a package folder, shared by the ZIP layer and the
// package readers, so that every place that turns an entry name or a href
// into a file path refuses the same spellings.

#include <QString>

#include <optional>

namespace brixo::Doc {

// The cleaned absolute form of `path`; empty for an empty path.
QString cleanAbsolutePath(const QString &path);

// The part of `path` below the folder `root` when `path` lies strictly inside
// it, nothing otherwise (also for `root` itself). Both must already be cleaned
// paths with '/' separators. Names compare like the file system does: without
// case on Windows, with case everywhere else, so that a differently cased
// prefix cannot pass for the folder.
std::optional<QString> relativePathInside(const QString &root, const QString &path);

// Resolves the target of a package relationship the way Open Packaging names
// parts: relative to the folder of the part that refers to it (`sourcePart`,
// a package path such as "word/document.xml"; empty for the package root), or
// from the package root when the target begins with "/". The result is the
// cleaned package path ("word/media/image1.png"), percent-escapes decoded.
// Nothing for an empty target, an absolute URL or drive path, or one that
// climbs out of the package.
std::optional<QString> resolvePartTarget(const QString &sourcePart, const QString &target);

} // namespace brixo::Doc
