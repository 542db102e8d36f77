#pragma once

#include "doc/bxblock.h"

#include <QJsonObject>

namespace brixo::Doc {

// Private keys of the bridge, in numbers of the property range that carry no
// public key. They hold whole model records (without their content) so that
// attributes the text formats have no place for come back unchanged.
constexpr int TableModelJson = 0x100021;  // table format: the table without cell content
constexpr int BlockModelJson = 0x100022;  // block format: the block's common fields
constexpr int ImageModelJson = 0x100025;  // image format: the picture record without bytes
constexpr int ImageSourceBytes = 0x100026; // image format: the picture bytes as read

// Tables nested deeper than this inside cells are not built.
constexpr int MaxBuildNesting = 32;

inline QJsonObject blockCommonJson(const BxBlock &block)
{
    QJsonObject json;
    block.writeCommonJson(json);
    return json;
}

} // namespace brixo::Doc
