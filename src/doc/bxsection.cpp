/*
 * Holds the ownership, copying, JSON form and writing order of a section's block lists. The move
 * assignment, clone(), toJson() and fromJson() all walk the kLists table, so a list entered there
 * is handled by all four, while squeeze() names the lists itself and has to be extended
 * separately. The body operations work on `blocks` alone. blockFlowOrder() leaves the blocks in
 * place and returns indices into them.
 */
#include "doc/bxfloatingtable.h"
#include "doc/bxsection.h"

#include "doc/bxblocklist.h"
#include "doc/bxtable.h"

#include <QJsonArray>

#include <algorithm>

namespace brixo::Doc {

namespace {

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

// The seven lists with their JSON keys, in member (and writing) order.
struct ListSlot
{
    const char *key;
    BlockList BxSection::*list;
};

// The keys are the stored format: fromJson() finds a list only under the exact key that toJson()
// wrote.
constexpr ListSlot kLists[] = {
    {"header", &BxSection::header},
    {"footer", &BxSection::footer},
    {"firstPageHeader", &BxSection::firstPageHeader},
    {"firstPageFooter", &BxSection::firstPageFooter},
    {"evenPageHeader", &BxSection::evenPageHeader},
    {"evenPageFooter", &BxSection::evenPageFooter},
    {"blocks", &BxSection::blocks},
};

// A table that the writers move below the block that follows it.
bool isFloatingTable(const BxBlock *block)
{
    // The type test comes first because the cast below relies on it; a null block counts as not
    // floating.
    if (!block || block->type() != BxBlockType::Table)
        return false;
    const auto *table = static_cast<const BxTable *>(block);
    // One placed before the paragraph it is anchored to stays where it is.
    return !table->properties.treatAsChar && table->properties.floatVertOffset > 15.0
           && !floatsFromParagraphAfter(table->properties);
}

} // namespace

BxSection::BxSection() = default;
BxSection::~BxSection() = default;

BxSection::BxSection(BxSection &&) noexcept = default;

// Written out because a defaulted one would empty the lists of a section
// moved onto itself.
BxSection &BxSection::operator=(BxSection &&other) noexcept
{
    if (this == &other)
        return *this;
    pageSetup = other.pageSetup;
    // The page setup was copied, so `other` keeps its own. The clear() guarantees empty source
    // lists, as the standard leaves a vector unspecified after a move assignment.
    for (const ListSlot &slot : kLists) {
        (this->*slot.list) = std::move(other.*slot.list);
        (other.*slot.list).clear();
    }
    return *this;
}

// The section keeps ownership. An index in range can still give null, since `blocks` is public and
// may hold an empty pointer.
BxBlock *BxSection::blockAt(int index) const
{
    if (index < 0 || index >= blockCount())
        return nullptr;
    return blocks[size_t(index)].get();
}

void BxSection::addBlock(std::unique_ptr<BxBlock> block)
{
    if (block)
        blocks.push_back(std::move(block));
}

void BxSection::insertBlock(int index, std::unique_ptr<BxBlock> block)
{
    if (!block)
        return;
    // With 3 blocks, index -2 inserts at 0 and index 9 appends at 3.
    const int at = std::clamp(index, 0, blockCount());
    blocks.insert(blocks.begin() + at, std::move(block));
}

std::unique_ptr<BxBlock> BxSection::takeBlock(int index)
{
    if (index < 0 || index >= blockCount())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the block.
    std::unique_ptr<BxBlock> block = std::move(blocks[size_t(index)]);
    blocks.erase(blocks.begin() + index);
    return block;
}

void BxSection::squeeze()
{
    for (auto *list : {&header, &footer, &firstPageHeader, &firstPageFooter, &evenPageHeader, &evenPageFooter,
                       &blocks})
        list->shrink_to_fit();
}

BxSection BxSection::clone() const
{
    BxSection copy;
    copy.pageSetup = pageSetup;
    // Null entries are skipped, so later blocks can have lower indices in the copy.
    for (const ListSlot &slot : kLists) {
        const BlockList &from = this->*slot.list;
        BlockList &to = copy.*slot.list;
        to.reserve(from.size());
        for (const std::unique_ptr<BxBlock> &block : from) {
            if (block)
                to.push_back(block->clone());
        }
    }
    return copy;
}

QList<int> BxSection::blockFlowOrder(QSet<int> *movedTables) const
{
    const int n = blockCount();
    QList<int> order;
    order.reserve(n);
    for (int i = 0; i < n; ++i)
        order.append(i);

    // For paragraph, floating table, paragraph, paragraph the result is 0, 2, 1, 3 and movedTables
    // gains 1. Stepping by 2 after a swap keeps the table from being carried further down.
    int i = 0;
    while (i + 1 < order.size()) {
        const BxBlock *a = blockAt(order.at(i));
        const BxBlock *b = blockAt(order.at(i + 1));
        // The null test on b is needed because isFloatingTable() is false for null too.
        if (isFloatingTable(a) && b && !isFloatingTable(b)) {
            if (movedTables)
                movedTables->insert(order.at(i));
            order.swapItemsAt(i, i + 1);
            i += 2;
        } else {
            i += 1;
        }
    }
    return order;
}

QJsonObject BxSection::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("pageSetup"), pageSetup.toJson());
    for (const ListSlot &slot : kLists) {
        const BlockList &list = this->*slot.list;
        if (!list.empty())
            o.insert(QLatin1String(slot.key), blockListToJson(list));
    }
    return o;
}

BxSection BxSection::fromJson(const QJsonObject &object)
{
    BxSection s;
    // A missing key leaves the default setup or an empty list.
    const auto setup = object.constFind(QStringLiteral("pageSetup"));
    if (setup != object.constEnd())
        s.pageSetup = BxPageSetup::fromJson(setup->toObject());
    for (const ListSlot &slot : kLists) {
        const auto it = object.constFind(QLatin1String(slot.key));
        if (it != object.constEnd())
            s.*slot.list = blockListFromJson(it->toArray());
    }
    return s;
}

} // namespace brixo::Doc
