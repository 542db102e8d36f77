#pragma once

// Headers and footers that hold more than one line's worth of blocks
// (paragraphs, tables, pictures or drawing objects), laid out and drawn as
// the body is.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace brixo::Doc {

class BxBlock;
class BxDocument;
class BxSection;

// Whether a header's or footer's blocks need laying out as the body's are:
// they hold words, a table, a picture or a drawing object. Words are laid
// out as their paragraphs place them, each paragraph on its own line, as
// the story stands while it is written; only empty paragraphs need none.
bool storyNeedsLayout(const std::vector<std::unique_ptr<BxBlock>> &blocks);

// A header's or footer's blocks as a document of their own, to be written
// in: the model's styles, the section's page in one column, and copies of
// the blocks as its body, their page fields left as fields.
BxDocument pageStoryModel(const BxDocument &model, const BxSection &section,
                          const std::vector<std::unique_ptr<BxBlock>> &blocks);

// Where a header or footer stands on its page: the page's rectangle, and
// the top of a header's first line or the bottom of a footer's last.
struct BxPageStoryPlace
{
    QRectF page;
    qreal edge = 0;
    bool header = true;
};

// Draws a header's or footer's blocks of `model` laid out across the text
// width of `section`'s page, as the body's blocks are: words, pictures
// among them, and floating pictures and shapes at their offsets (those
// placed against the page stand where the page puts them). "{page}" and
// "{pages}" in the words read `pageText` and `pagesText`. A story is laid
// out once and drawn again from that layout until it or its place changes.
void paintPageStory(QPainter *painter, const BxDocument &model, const BxSection &section,
                    const std::vector<std::unique_ptr<BxBlock>> &blocks,
                    const BxPageStoryPlace &place, const QString &pageText,
                    const QString &pagesText);

// Whether what a laid-out text document draws covers `point` (in its own
// coordinates): the words of a line, the rectangle of a table, of a text box
// or shape, or of a floating picture. With `wordsOnly`, the words alone.
bool drawnAt(const QTextDocument &document, QPointF point, bool wordsOnly);

// Whether a header's or footer's blocks, drawn by paintPageStory at
// `place` with the same page fields, cover `point` (in the coordinates
// `place.page` is given in).
bool pageStoryDrawnAt(const BxDocument &model, const BxSection &section,
                      const std::vector<std::unique_ptr<BxBlock>> &blocks, const BxPageStoryPlace &place,
                      const QString &pageText, const QString &pagesText, QPointF point);

// How tall a header's or footer's blocks stand, laid out across the text
// width of `section`'s page: from the top of the first line to the bottom
// of the last block.
qreal pageStoryHeight(const BxDocument &model, const BxSection &section,
                      const std::vector<std::unique_ptr<BxBlock>> &blocks);

// How far down a header's blocks reach, laid out so: to the bottom of the
// last block, or of a floating picture among them that the body's words
// wrap round (one in front of the text or behind it takes no room), when
// that stands lower.
qreal pageStoryReach(const BxDocument &model, const BxSection &section,
                     const std::vector<std::unique_ptr<BxBlock>> &blocks);

// How many stories this thread has laid out.
int pageStoryLayoutCount();

} // namespace brixo::Doc
