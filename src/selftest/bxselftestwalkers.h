#pragma once

// Walkers that carry a per-item visitor over the visual item tree of the
// main window. A walker is a function object that recurses through itself:
// the check owns it, assigns the walker's closure to it before the first
// call and keeps it alive for the whole walk.
//
//     ItemWalker walk;
//     walk = walkItemTree(visitor, walk);
//     walk(window->contentItem());
//
// The closures hold references to the visitor, the walker and the walked
// set, never copies, so all three must outlive the walk: a temporary (a
// lambda written into the call, which becomes a std::function that dies at
// the end of the statement) is refused at compile time. Walkers process no
// events.

#include <QSet>

#include <functional>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickItem;
QT_END_NAMESPACE

namespace brixo::Pennix {

using ItemWalker = std::function<void(QQuickItem *)>;
using ItemVisitor = std::function<void(QQuickItem *)>;
using ObjectVisitor = std::function<void(QObject *)>;

// Depth-first, pre-order walk of the whole subtree: the visitor sees every
// item as often as the walk reaches it. A null item is ignored.
ItemWalker walkItemTree(const ItemVisitor &visitor, const ItemWalker &self);
ItemWalker walkItemTree(ItemVisitor &&visitor, const ItemWalker &self) = delete;
ItemWalker walkItemTree(const ItemVisitor &visitor, ItemWalker &&self) = delete;
ItemWalker walkItemTree(ItemVisitor &&visitor, ItemWalker &&self) = delete;

// Enters each item at most once per `walkedItems`: the visitor sees the item,
// then each of its object children (which may be other objects than items),
// then the walk enters the child items. A walk started on an item already
// entered does nothing.
ItemWalker walkItemsOnce(QSet<QQuickItem *> &walkedItems, const ObjectVisitor &visitor,
                         const ItemWalker &self);
ItemWalker walkItemsOnce(QSet<QQuickItem *> &walkedItems, ObjectVisitor &&visitor, const ItemWalker &self) = delete;
ItemWalker walkItemsOnce(QSet<QQuickItem *> &walkedItems, const ObjectVisitor &visitor, ItemWalker &&self) = delete;
ItemWalker walkItemsOnce(QSet<QQuickItem *> &walkedItems, ObjectVisitor &&visitor, ItemWalker &&self) = delete;

// The self-walking form: hands the item to the visitor, which enters the
// children it chooses through its own walker.
ItemWalker walkSelf(const ItemVisitor &visitor);
ItemWalker walkSelf(ItemVisitor &&visitor) = delete;

} // namespace brixo::Pennix
