/*
 * Finds pictures and shapes that belong to numbered groups and keeps just the groups whose members
 * are all present. Blocks are gathered from bodies, headers, footers and table cells into one map
 * by group number, then each group is sorted and checked. The map holds plain pointers into the
 * document, so it is usable only while those blocks exist.
 */
#include "doc/bxgroupmembers.h"

#include "doc/bxdocument.h"
#include "doc/bxsection.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <algorithm>

namespace brixo::Doc {

// Image and Shape carry the same group fields without sharing them through BxBlock, hence the
// casts by type. Other blocks give 0, which collectGroupMembers takes as no group.
int groupOf(const BxBlock &block)
{
    if (block.type() == BxBlockType::Image)
        return static_cast<const BxImage &>(block).inGroupOf;
    if (block.type() == BxBlockType::Shape)
        return static_cast<const BxShape &>(block).inGroupOf;
    return 0;
}

int indexInGroup(const BxBlock &block)
{
    if (block.type() == BxBlockType::Image)
        return static_cast<const BxImage &>(block).inGroupIndex;
    if (block.type() == BxBlockType::Shape)
        return static_cast<const BxShape &>(block).inGroupIndex;
    return 0;
}

int sizeOfGroup(const BxBlock &block)
{
    if (block.type() == BxBlockType::Image)
        return static_cast<const BxImage &>(block).groupSize;
    if (block.type() == BxBlockType::Shape)
        return static_cast<const BxShape &>(block).groupSize;
    return 0;
}

void collectGroupMembers(const std::vector<std::unique_ptr<BxBlock>> &blocks,
                         QHash<int, QList<const BxBlock *>> &groups, int depth)
{
    constexpr int MaxTableDepth = 8;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (groupOf(*block) > 0)
            groups[groupOf(*block)] << block.get();
        // Tables are entered recursively until depth reaches the limit, which bounds the
        // recursion; blocks at that depth are still collected, but not the cells of tables there.
        if (block->type() != BxBlockType::Table || depth >= MaxTableDepth)
            continue;
        for (const auto &row : static_cast<const BxTable &>(*block).cells) {
            for (const BxTableCell &cell : row)
                collectGroupMembers(cell.blocks, groups, depth + 1);
        }
    }
}

QHash<int, QList<const BxBlock *>> wholeGroups(const BxDocument &document)
{
    QHash<int, QList<const BxBlock *>> groups;
    for (const BxSection &section : document.sections()) {
        // One map serves all sections, so members with the same number come together wherever they
        // stand.
        for (const auto *blocks : {&section.blocks, &section.header, &section.footer, &section.firstPageHeader,
                                   &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter})
            collectGroupMembers(*blocks, groups);
    }
    for (auto it = groups.begin(); it != groups.end();) {
        QList<const BxBlock *> &members = it.value();
        // Stable, so members with equal indexes keep the order in which they were collected.
        std::stable_sort(members.begin(), members.end(),
                         [](const BxBlock *a, const BxBlock *b) { return indexInGroup(*a) < indexInGroup(*b); });
        int size = 0;
        for (const BxBlock *member : std::as_const(members))
            size = std::max(size, sizeOfGroup(*member));
        // The largest size any member states must equal the number found, and the sorted indexes
        // must run 0, 1, 2 without gap or repeat. Indexes 0, 1, 1 with size 3 fail at the third
        // member; two members of size 3 fail on the count.
        bool whole = members.size() >= 2 && members.size() == size;
        for (qsizetype i = 0; whole && i < members.size(); ++i)
            whole = indexInGroup(*members.at(i)) == i;
        // erase returns the following entry, so the loop must not advance the iterator again.
        it = whole ? std::next(it) : groups.erase(it);
    }
    return groups;
}

bool pictureMeasuredAsShapes(const BxShape &lead, const BxImage &picture)
{
    if (!picture.hasPosition || picture.placement != int(BxImagePlacement::Anchor))
        return false;
    const QHash<QString, QString> pos = keptAttributeMap(lead.posRaw);
    const QString horizontal = pos.value(QStringLiteral("horzRelTo"));
    const QString vertical = pos.value(QStringLiteral("vertRelTo"));
    if (horizontal == QLatin1String("PAGE") || vertical == QLatin1String("PAGE"))
        return false;
    // Both sides must agree: either the shape is vertically relative to PAPER and the picture's
    // anchorRelation is 0, or neither holds.
    return (vertical == QLatin1String("PAPER")) == (picture.anchorRelation == 0);
}

} // namespace brixo::Doc
