#pragma once

// The members of a group of drawings another format kept together (an HWPX
// container of shapes and pictures), as every writer that writes such a
// group as one needs them: which group a block belongs to and where in it,
// and whether a picture of the group is placed as its shapes are.

#include <QHash>
#include <QList>

#include <memory>
#include <vector>

namespace brixo::Doc {

class BxBlock;
class BxDocument;
class BxImage;
class BxShape;

// The group's number (0 for a block in none), the member's place in it and
// the group's member count where the member keeps it (0 elsewhere).
int groupOf(const BxBlock &block);
int indexInGroup(const BxBlock &block);
int sizeOfGroup(const BxBlock &block);

// Adds the members of every group among `blocks` and in their tables'
// cells (nested tables too, a few levels deep) to `groups`, by the group's
// number, in the order they stand.
void collectGroupMembers(const std::vector<std::unique_ptr<BxBlock>> &blocks,
                         QHash<int, QList<const BxBlock *>> &groups, int depth = 0);

// The groups of `document` (its bodies, headers and footers, and their
// tables' cells) that are whole: two or more members, every member there
// once, in the group's order. By the group's number.
QHash<int, QList<const BxBlock *>> wholeGroups(const BxDocument &document);

// Whether `picture` floats at a place measured from what the group's shapes
// (led by `lead`, floating) are measured from: from the paper for a picture
// placed on the page, from the paragraph for one placed from it. A place
// from the page area has no picture counterpart.
bool pictureMeasuredAsShapes(const BxShape &lead, const BxImage &picture);

} // namespace brixo::Doc
