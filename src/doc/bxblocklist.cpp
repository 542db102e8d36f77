/*
 * Writes a list of owned blocks as a JSON array and reads it back in the same order, leaving the
 * content of each block to the block itself.
 */
#include "doc/bxblocklist.h"

#include "doc/bxdocumentbudget.h"

namespace brixo::Doc {

QJsonArray blockListToJson(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    QJsonArray array;
    for (const std::unique_ptr<BxBlock> &block : blocks) {
        if (block)
            array.append(block->toJson());
    }
    return array;
}

std::vector<std::unique_ptr<BxBlock>> blockListFromJson(const QJsonArray &array)
{
    // No later line names the budget, so it counts only through its lifetime: it is created before
    // the first block is read and lasts until the list is complete.
    BxDocumentBudget budget;
    std::vector<std::unique_ptr<BxBlock>> blocks;
    blocks.reserve(size_t(array.size()));
    for (const QJsonValue &value : array) {
        std::unique_ptr<BxBlock> block = BxBlock::fromJson(value.toObject());
        if (block)
            blocks.push_back(std::move(block));
    }
    return blocks;
}

} // namespace brixo::Doc
