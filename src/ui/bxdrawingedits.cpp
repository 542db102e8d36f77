/*
 * Edits the drawing objects in a section's body: it groups and ungroups shapes, moves line ends
 * and keeps connectors on their shapes. A connector names its shapes by block index, so
 * routeConnectors looks shapes up by index, and dropStaleConnectorIds clears ids that no longer
 * lead to one. The functions change the section in place and leave undo and notification to the
 * caller.
 */
#include "ui/bxdrawingedits_p.h"

#include "doc/bxconnector.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"

#include <QHash>
#include <QPointF>

#include <algorithm>

namespace brixo::Ui::DrawingEdit {

using namespace Doc;

namespace {

// Null counts as no shape, so a result of blockAt can be passed straight in. Callers rely on this
// test before they cast to BxShape.
bool isShape(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Shape;
}

} // namespace

bool groupShapes(BxSection &section, QList<int> indices)
{
    // Highest first, because taking a block shifts those behind it. For 2, 5 and 3 the order is 5,
    // 3, 2, and no removal moves an index still to come.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    auto group = std::make_unique<BxShapeGroup>();
    int first = -1;
    for (int index : indices) {
        if (index < 0 || index >= section.blockCount() || !isShape(section.blockAt(index)))
            continue;
        std::unique_ptr<BxBlock> taken = section.takeBlock(index);
        // Inserting at the front undoes the descending visit, so 5, 3, 2 end up as 2, 3, 5 in the
        // group. The cast holds because isShape has checked the type.
        group->members.insert(group->members.begin(),
                              std::unique_ptr<BxShape>(static_cast<BxShape *>(taken.release())));
        first = first < 0 ? index : std::min(first, index);
    }
    if (group->members.empty())
        return false;
    // The blocks taken stood at first or behind it, so this index still marks the same place.
    section.insertBlock(first, std::move(group));
    return true;
}

bool ungroup(BxSection &section, int block)
{
    BxBlock *found = section.blockAt(block);
    if (!found || found->type() != BxBlockType::ShapeGroup)
        return false;
    // Keeps the group alive while its members are moved out; the emptied group is destroyed on
    // return.
    std::unique_ptr<BxBlock> taken = section.takeBlock(block);
    auto *group = static_cast<BxShapeGroup *>(taken.get());
    int at = block;
    // A group at 4 with three members fills 4, 5 and 6 in the members' order, and the block that
    // stood at 5 moves to 7.
    for (auto &member : group->members)
        section.insertBlock(at++, std::move(member));
    return true;
}

void moveLineEnd(BxShape &line, bool start, double x, double y)
{
    if (start) {
        // The far end has to be worked out before x and y change. A line at (10, 10) sized 100 by
        // 50 ends at (110, 60); moving its start to (30, 20) leaves a size of 80 by 40. Width and
        // height are signed, so a start moved past the end makes them negative.
        const double endX = line.x + line.width;
        const double endY = line.y + line.height;
        line.x = x;
        line.y = y;
        line.width = endX - x;
        line.height = endY - y;
    } else {
        line.width = x - line.x;
        line.height = y - line.y;
    }
}

bool routeConnectors(BxSection &section)
{
    // Gathered in a pass of its own, since a connector may stand before the shape it joins. The
    // key is the block index, which is what connector ids hold.
    QHash<int, QPointF> centres;
    for (int i = 0; i < section.blockCount(); ++i) {
        if (isShape(section.blockAt(i))) {
            const auto *shape = static_cast<const BxShape *>(section.blockAt(i));
            centres.insert(i, QPointF(shape->x + shape->width * 0.5, shape->y + shape->height * 0.5));
        }
    }
    bool changed = false;
    for (int i = 0; i < section.blockCount(); ++i) {
        BxBlock *block = section.blockAt(i);
        if (!block || block->type() != BxBlockType::Connector)
            continue;
        auto *connector = static_cast<BxConnector *>(block);
        // A negative id is a detached end. An id without a centre leaves the end where it was.
        if (connector->startShapeId >= 0 && centres.contains(connector->startShapeId)) {
            const QPointF p = centres.value(connector->startShapeId);
            connector->startX = p.x();
            connector->startY = p.y();
            changed = true;
        }
        if (connector->endShapeId >= 0 && centres.contains(connector->endShapeId)) {
            const QPointF p = centres.value(connector->endShapeId);
            connector->endX = p.x();
            connector->endY = p.y();
            changed = true;
        }
    }
    return changed;
}

bool dropStaleConnectorIds(BxSection &section)
{
    bool changed = false;
    // Takes the id by reference, so the -1 lands in the connector itself.
    auto check = [&](int &id) {
        if (id >= 0 && !isShape(section.blockAt(id))) {
            id = -1;
            changed = true;
        }
    };
    for (int i = 0; i < section.blockCount(); ++i) {
        BxBlock *block = section.blockAt(i);
        if (!block || block->type() != BxBlockType::Connector)
            continue;
        auto *connector = static_cast<BxConnector *>(block);
        check(connector->startShapeId);
        check(connector->endShapeId);
    }
    return changed;
}

} // namespace brixo::Ui::DrawingEdit
