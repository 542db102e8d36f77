// The objects a paragraph collects while it is read (tables, pictures,
// drawing objects, groups, connectors and the captions of each), and how
// they leave it for the block list: in the order the paragraph had them,
// whatever their kind, each followed by its captions.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxfloatingtable.h"
#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// Where a pending object is held: which list, and its index there.
enum class PendingList { Tables, Pictures, Shapes, Groups, Connectors };

// The index stays good for a whole pass of takePendingInReadOrder: moving an object out leaves a
// null in its list, and the lists are shortened only after the last move.
struct PendingSlot
{
    PendingList list = PendingList::Tables;
    size_t index = 0;
};

} // namespace

// Maps the address of each object to the positions of its captions in pendingTableCaptions.
// Positions are appended in rising order, so an object with captions at 0 and 3 gets them back as
// 0, then 3. Pairs without an object, and pairs whose caption has already been moved out, are
// skipped.
QHash<const BxBlock *, QList<size_t>> BxHwpxParserPrivate::captionsByObject() const
{
    QHash<const BxBlock *, QList<size_t>> captions;
    for (size_t c = 0; c < pendingTableCaptions.size(); ++c) {
        if (pendingTableCaptions[c].first && pendingTableCaptions[c].second)
            captions[pendingTableCaptions[c].first].append(c);
    }
    return captions;
}

void BxHwpxParserPrivate::takeObjectWithCaptions(std::unique_ptr<BxBlock> object,
                                                 QHash<const BxBlock *, QList<size_t>> &captions,
                                                 std::vector<std::unique_ptr<BxBlock>> &out)
{
    // The lookup has to come before the move below, since object.get() is null afterwards. take()
    // also removes the entry, so the same captions cannot be handed out a second time through this
    // map.
    const QList<size_t> own = captions.take(object.get());
    out.push_back(std::move(object));
    for (size_t c : own)
        out.push_back(std::move(pendingTableCaptions[c].second));
}

// Works in three steps: index what the five lists hold by address, build one order across the
// kinds, then move out the objects that `take` accepts together with their captions. Objects it
// refuses stay pending with their captions and keep their place in pendingReadOrder for a later
// call. An empty `take` accepts everything.
void BxHwpxParserPrivate::takePendingInReadOrder(std::vector<std::unique_ptr<BxBlock>> &out,
                                                 const std::function<bool(const BxBlock &)> &take)
{
    QHash<const BxBlock *, PendingSlot> held;
    const auto index = [&held](const auto &list, PendingList which) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i])
                held.insert(list[i].get(), {which, i});
        }
    };
    index(pendingTables, PendingList::Tables);
    index(pendingPictures, PendingList::Pictures);
    index(pendingShapes, PendingList::Shapes);
    index(pendingShapeGroups, PendingList::Groups);
    index(pendingConnectors, PendingList::Connectors);

    // Every object is noted as it joins its list; one that somehow was not
    // comes after those that were, so that nothing is left behind.
    std::vector<const BxBlock *> order;
    order.reserve(size_t(held.size()));
    QSet<const BxBlock *> seen;
    // pendingReadOrder may still name objects that left in an earlier call. Its pointers are only
    // compared here, and one is used as an object only once `held` shows that a list still owns
    // it. `seen` keeps an address noted twice from being moved twice.
    for (const BxBlock *object : pendingReadOrder) {
        if (held.contains(object) && !seen.contains(object)) {
            seen.insert(object);
            order.push_back(object);
        }
    }
    // Relies on `seen` as filled by the loop above, so it adds just the objects that
    // pendingReadOrder did not name. Among those the order is by kind, in the sequence of the
    // calls below.
    const auto addUnseen = [&](const auto &list) {
        for (const auto &object : list) {
            if (object && !seen.contains(object.get())) {
                seen.insert(object.get());
                order.push_back(object.get());
            }
        }
    };
    addUnseen(pendingTables);
    addUnseen(pendingPictures);
    addUnseen(pendingShapes);
    addUnseen(pendingShapeGroups);
    addUnseen(pendingConnectors);

    QHash<const BxBlock *, QList<size_t>> captions = captionsByObject();
    for (const BxBlock *object : order) {
        // The test runs while the list still owns the object, so `take` can look at it freely.
        if (take && !take(*object))
            continue;
        // Moving from a slot leaves a null behind and shifts nothing, so the indexes of the
        // objects still to come remain right.
        const PendingSlot slot = held.value(object);
        std::unique_ptr<BxBlock> owned;
        switch (slot.list) {
        case PendingList::Tables:
            owned = std::move(pendingTables[slot.index]);
            break;
        case PendingList::Pictures:
            owned = std::move(pendingPictures[slot.index]);
            break;
        case PendingList::Shapes:
            owned = std::move(pendingShapes[slot.index]);
            break;
        case PendingList::Groups:
            owned = std::move(pendingShapeGroups[slot.index]);
            break;
        case PendingList::Connectors:
            owned = std::move(pendingConnectors[slot.index]);
            break;
        }
        takeObjectWithCaptions(std::move(owned), captions, out);
    }
    // Only now may the lists shrink. Erasing inside the loop would move later objects to lower
    // indexes than their slots record.
    dropTakenPendingEntries();
}

// Closes the gaps that moving out has left. A caption pair goes when its caption is gone, not when
// its object is, so the captions of objects still pending survive. pendingReadOrder is not
// shortened here; takePendingInReadOrder passes over addresses that are no longer held.
void BxHwpxParserPrivate::dropTakenPendingEntries()
{
    const auto dropTaken = [](auto &list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto &owned) { return !owned; }), list.end());
    };
    dropTaken(pendingTables);
    dropTaken(pendingPictures);
    dropTaken(pendingShapes);
    dropTaken(pendingShapeGroups);
    dropTaken(pendingConnectors);
    pendingTableCaptions.erase(
        std::remove_if(pendingTableCaptions.begin(), pendingTableCaptions.end(),
            [](const auto &pair) { return !pair.second; }),
        pendingTableCaptions.end());
}

// Moves out the objects marked beforeText whose kind and placement pass the test below; the rest
// stay pending for a later call. The mark is checked first, so an object without it is refused
// whatever its placement.
void BxHwpxParserPrivate::takeObjectsBeforeText(std::vector<std::unique_ptr<BxBlock>> &out)
{
    takePendingInReadOrder(out, [](const BxBlock &object) {
        if (!object.extras->beforeText)
            return false;
        switch (object.type()) {
        case BxBlockType::Table: {
            const auto &table = static_cast<const BxTable &>(object);
            return table.properties.treatAsChar || isBlockLikeFloatingTable(table)
                   || floatsFromParagraphAfter(table.properties);
        }
        case BxBlockType::Image: {
            const auto &picture = static_cast<const BxImage &>(object);
            // applyPicturePlacement gives Inline both to pictures treated as a character and to
            // those with text above and below only, so both kinds can pass here.
            return picture.inBoxOf == 0 && picture.placement == int(BxImagePlacement::Inline);
        }
        case BxBlockType::Shape:
            return standsInText(static_cast<const BxShape &>(object));
        default:
            return false;
        }
    });
}

// Ends the collection of a paragraph: first the captions left without a placed object, then the
// kept objects in reading order, and finally an empty state. An empty `keep` keeps everything.
void BxHwpxParserPrivate::takeAllPendingObjects(std::vector<std::unique_ptr<BxBlock>> &out,
                                                const std::function<bool(const BxBlock &)> &keep)
{
    // The captions of an object that is gone, or that is left out, are
    // ordinary paragraphs; they come first. Every other caption follows
    // its object.
    QSet<const BxBlock *> placed;
    const auto placeable = [&](const auto &list) {
        for (const auto &object : list) {
            if (object && (!keep || keep(*object)))
                placed.insert(object.get());
        }
    };
    placeable(pendingTables);
    placeable(pendingPictures);
    placeable(pendingShapes);
    placeable(pendingConnectors);
    for (auto &caption : pendingTableCaptions) {
        if (!caption.second || placed.contains(caption.first))
            continue;
        // The caption leaves as an ordinary paragraph, so it must not carry the kept caption text
        // along.
        caption.second->captionRaw.clear();
        // The move leaves a null in the pair, which captionsByObject skips, so this caption is not
        // put out again below.
        out.push_back(std::move(caption.second));
    }
    takePendingInReadOrder(out, keep);
    // Objects that `keep` refused are still in their lists at this point and are destroyed here.
    clearPendingObjects();
}

void BxHwpxParserPrivate::clearPendingObjects()
{
    // Captions go first: they point at pending tables.
    pendingTableCaptions.clear();
    pendingTables.clear();
    pendingPictures.clear();
    pendingShapes.clear();
    pendingShapeGroups.clear();
    pendingConnectors.clear();
    // These are bare addresses of objects the lists above owned, so they must not outlive them.
    pendingReadOrder.clear();
    anchorPositions.clear();
    anchorFormats.clear();
}

// Puts the parser's pending state aside for the lifetime of this object, so that nested content
// can collect its own. Nested uses must end in the reverse order of their start, as scopes do, or
// the wrong state comes back.
BxHwpxParserPrivate::PendingObjectsAside::PendingObjectsAside(BxHwpxParserPrivate &parser)
    : d(parser)
{
    swapWithParser();
}

BxHwpxParserPrivate::PendingObjectsAside::~PendingObjectsAside()
{
    // Must come before the swap: what the nested content left is dropped while the outer state is
    // still held in this object. The other way round, the outer paragraph's objects would be
    // cleared.
    d.clearPendingObjects();
    swapWithParser();
}

// The same exchange serves for setting aside and for bringing back. It has to cover everything
// clearPendingObjects empties; a list added there but not here would lose the outer paragraph's
// entries when the destructor runs.
void BxHwpxParserPrivate::PendingObjectsAside::swapWithParser()
{
    std::swap(tables, d.pendingTables);
    std::swap(captions, d.pendingTableCaptions);
    std::swap(pictures, d.pendingPictures);
    std::swap(shapes, d.pendingShapes);
    std::swap(groups, d.pendingShapeGroups);
    std::swap(connectors, d.pendingConnectors);
    std::swap(order, d.pendingReadOrder);
    std::swap(positions, d.anchorPositions);
    std::swap(formats, d.anchorFormats);
}

} // namespace brixo::Hwpx
