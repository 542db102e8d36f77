#pragma once

#include "doc/bxparaformat.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

namespace brixo::Doc {

class BxBlock;
class BxImage;
class BxSection;

// The pictures set in a paragraph's line beside its text. They are picture
// blocks next to the paragraph that share its anchor; those that stood
// before its text come first.
struct BxLinePictures
{
    QList<const BxImage *> before;
    QList<const BxImage *> after;
};

// The in-line pictures tied to each paragraph of a section, by the
// paragraph's block index. Positioned and floating pictures are set in a
// line only where `floating` takes them (a writer that writes such a
// picture among the words it stood between); `accepts`, when given, narrows
// the pictures further.
QHash<int, BxLinePictures> linePicturesOf(const BxSection &section,
                                          const std::function<bool(const BxImage &)> &accepts = {},
                                          const std::function<bool(const BxImage &)> &floating = {});

// The pictures of every line, for a writer that goes through the section's
// blocks one by one and writes these inside their paragraphs instead.
QSet<const BxBlock *> picturesInLines(const QHash<int, BxLinePictures> &lines);

// A picture that stood alone in a paragraph of its source: it is written in a
// paragraph of that format, so that text typed beside it stays with it.
bool standsAloneInParagraph(const BxImage &image);

// The format of that paragraph, as a plain paragraph: no heading, bullet or
// number.
BxParaFormat loneParagraphFormat(const BxImage &image);

} // namespace brixo::Doc
