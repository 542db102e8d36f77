#pragma once

// A drawing group's own space, shared by the readers of DrawingML groups
// and of VML groups.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace brixo::Docx {

// The units and corner a group's members measure in (DrawingML's chOff and
// chExt, VML's coordorigin and coordsize), onto the box the group has in
// its parent's space.
struct BxDocxGroupSpace
{
    QRectF box;
    QPointF origin;
    QSizeF size;

    double scaleX() const { return size.width() != 0 ? box.width() / size.width() : 1.0; }
    double scaleY() const { return size.height() != 0 ? box.height() / size.height() : 1.0; }
    QPointF map(const QPointF &p) const
    {
        return QPointF(box.x() + (p.x() - origin.x()) * scaleX(), box.y() + (p.y() - origin.y()) * scaleY());
    }
    QRectF map(const QRectF &r) const
    {
        return QRectF(map(r.topLeft()), QSizeF(r.width() * scaleX(), r.height() * scaleY()));
    }
};

} // namespace brixo::Docx
