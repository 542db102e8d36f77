#include "selftest/bxselftestwalkers.h"

#include <QQuickItem>

namespace brixo::Pennix {

ItemWalker walkItemTree(const ItemVisitor &visitor, const ItemWalker &self)
{
    return [&visitor, &self](QQuickItem *item) {
        if (!item)
            return;
        visitor(item);
        // Copied before the first recursive call: the visitor may not change
        // the children, but the list must not move under the loop either way.
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            self(child);
    };
}

ItemWalker walkItemsOnce(QSet<QQuickItem *> &walkedItems, const ObjectVisitor &visitor,
                         const ItemWalker &self)
{
    return [&walkedItems, &visitor, &self](QQuickItem *item) {
        if (!item || walkedItems.contains(item))
            return;
        walkedItems.insert(item);
        visitor(item);
        const QObjectList objectChildren = item->children();
        for (QObject *child : objectChildren)
            visitor(child);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            self(child);
    };
}

ItemWalker walkSelf(const ItemVisitor &visitor)
{
    return [&visitor](QQuickItem *item) { visitor(item); };
}

} // namespace brixo::Pennix
