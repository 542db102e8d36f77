#pragma once

#include "doc/bxblockextras.h"
#include "doc/bxrare.h"
#include "doc/bxsourcespan.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brixo::Doc {

// The kind of a block. The numbers are stable: they travel wherever a block
// kind is passed around as a number.
enum class BxBlockType : int {
    Paragraph = 0,
    Table = 1,
    Image = 2,
    CodeBlock = 3,
    MathBlock = 4,
    HorizontalRule = 5,
    PageBreak = 6,
    Shape = 7,
    ShapeGroup = 8,
    Connector = 9
};

// Maps a JSON "type" value to its kind; anything unknown is a paragraph.
BxBlockType blockTypeFromName(const QString &name);

// One piece of body content. Blocks live on the heap and are owned through
// std::unique_ptr<BxBlock> by the list that holds them.
class BxBlock
{
public:
    virtual ~BxBlock();

    virtual BxBlockType type() const = 0;
    virtual std::unique_ptr<BxBlock> clone() const = 0;
    virtual QJsonObject toJson() const = 0;

    // Copies the fields every block kind shares; the first step of clone()
    // for kinds that own other blocks. Kinds made only of values clone
    // through their copy constructor, so a new field cannot be forgotten.
    void copyBlockFieldsTo(BxBlock &target) const;
    // Adds the shared keys to a block's JSON object.
    void writeCommonJson(QJsonObject &json) const;
    // Reads the shared keys into a block.
    static void readCommonJson(const QJsonObject &json, BxBlock &block);

    // Builds a block of the kind named by "type"; never returns null.
    static std::unique_ptr<BxBlock> fromJson(const QJsonObject &json);

    QString styleName;
    // Kept markup, the anchor's own paragraph and column changes: few
    // blocks have them. Read with extras->, change with extras.ref().
    BxRare<BxBlockExtras> extras;
    // Where the block was read from, for writing it back as read while it
    // stays unchanged; null for a block no reader gave one.
    BxSourceSpan sourceSpan;

protected:
    BxBlock();
    BxBlock(const BxBlock &) = default;
    BxBlock &operator=(const BxBlock &) = default;
};

} // namespace brixo::Doc
