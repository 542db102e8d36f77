#pragma once

#include "doc/bxblock.h"

#include <QJsonArray>

#include <memory>
#include <vector>

namespace brixo::Doc {

// A list of blocks as a JSON array of block objects, in list order; null
// entries are skipped.
QJsonArray blockListToJson(const std::vector<std::unique_ptr<BxBlock>> &blocks);

// Reads every element, taken as an object, through the block factory and
// appends the blocks in order.
std::vector<std::unique_ptr<BxBlock>> blockListFromJson(const QJsonArray &array);

} // namespace brixo::Doc
