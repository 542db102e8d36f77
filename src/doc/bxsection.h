#pragma once

#include "doc/bxblock.h"
#include "doc/bxpagesetup.h"

#include <QJsonObject>
#include <QList>
#include <QSet>

#include <memory>
#include <vector>

namespace brixo::Doc {

// One section: a page setup and seven owned block lists. Move-only; clone()
// is the deep copy.
struct BxSection
{
    BxSection();
    ~BxSection();
    BxSection(BxSection &&other) noexcept;
    BxSection &operator=(BxSection &&other) noexcept;
    BxSection(const BxSection &) = delete;
    BxSection &operator=(const BxSection &) = delete;

    BxPageSetup pageSetup;
    std::vector<std::unique_ptr<BxBlock>> header;
    std::vector<std::unique_ptr<BxBlock>> footer;
    std::vector<std::unique_ptr<BxBlock>> firstPageHeader;
    std::vector<std::unique_ptr<BxBlock>> firstPageFooter;
    std::vector<std::unique_ptr<BxBlock>> evenPageHeader;
    std::vector<std::unique_ptr<BxBlock>> evenPageFooter;
    std::vector<std::unique_ptr<BxBlock>> blocks; // the body

    // Body operations; an index out of range gives null (insertBlock clamps)
    // and a null block is dropped.
    BxBlock *blockAt(int index) const;
    int blockCount() const { return int(blocks.size()); }
    void addBlock(std::unique_ptr<BxBlock> block);
    void insertBlock(int index, std::unique_ptr<BxBlock> block);
    std::unique_ptr<BxBlock> takeBlock(int index);
    // Gives back the room the block lists grew while they were read.
    void squeeze();

    BxSection clone() const;

    // The order in which writers emit the body: a floating table trades
    // places with the one block after it unless that block floats too. The
    // indices of the moved tables go into movedTables when given.
    QList<int> blockFlowOrder(QSet<int> *movedTables = nullptr) const;

    QJsonObject toJson() const;
    static BxSection fromJson(const QJsonObject &object);
};

} // namespace brixo::Doc
