#pragma once

// Drawing-object edits of the model: grouping shapes, line end points and
// keeping connectors on the shapes they join. Shape ids of connectors are
// body block indices of the connector's own section.

#include <QList>

namespace brixo::Doc {
class BxSection;
class BxShape;
} // namespace brixo::Doc

namespace brixo::Ui::DrawingEdit {

// Gathers the shapes at the given body indices into one group placed where
// the first of them stood. Indices are visited from the highest down; those
// outside the body or naming no shape are passed over. False when no shape
// was taken (the body is then unchanged).
bool groupShapes(Doc::BxSection &section, QList<int> indices);
// Puts the members of the group at `block` back into the body in its place;
// false when that block is not a group.
bool ungroup(Doc::BxSection &section, int block);

// Moves one end of a line shape; the other end stays where it was.
void moveLineEnd(Doc::BxShape &line, bool start, double x, double y);

// Puts the attached ends of every connector on the centre of its shape.
// True when any end was assigned.
bool routeConnectors(Doc::BxSection &section);
// Detaches every connector end whose id names no shape of the body. True
// when any id changed.
bool dropStaleConnectorIds(Doc::BxSection &section);

} // namespace brixo::Ui::DrawingEdit
