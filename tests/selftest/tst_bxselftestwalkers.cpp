// The item-tree walkers: order of the visits, once-only entry and the
// neutral handling of null items.

#include "selftest/bxselftestwalkers.h"

#include <QQuickItem>
#include <QTest>

#include <memory>
#include <type_traits>
#include <utility>

using namespace brixo::Pennix;

namespace {

// Whether walkItemTree / walkItemsOnce / walkSelf accept a visitor of type
// `Visitor` (a reference type for an lvalue, a plain type for a temporary)
// and a walker of type `Walker`.
template <typename Visitor, typename Walker, typename = void>
struct TreeWalkAccepts : std::false_type {};
template <typename Visitor, typename Walker>
struct TreeWalkAccepts<Visitor, Walker,
                       std::void_t<decltype(walkItemTree(std::declval<Visitor>(), std::declval<Walker>()))>>
    : std::true_type {};

template <typename Visitor, typename Walker, typename = void>
struct OnceWalkAccepts : std::false_type {};
template <typename Visitor, typename Walker>
struct OnceWalkAccepts<Visitor, Walker,
                       std::void_t<decltype(walkItemsOnce(std::declval<QSet<QQuickItem *> &>(),
                                                          std::declval<Visitor>(), std::declval<Walker>()))>>
    : std::true_type {};

template <typename Visitor, typename = void>
struct SelfWalkAccepts : std::false_type {};
template <typename Visitor>
struct SelfWalkAccepts<Visitor, std::void_t<decltype(walkSelf(std::declval<Visitor>()))>> : std::true_type {};

// Stand-ins for a lambda written into the call, as a check once did.
struct InlineItemLambda
{
    void operator()(QQuickItem *) const {}
};
struct InlineObjectLambda
{
    void operator()(QObject *) const {}
};

// The walkers keep references: visitors and walkers that the caller keeps
// are taken, temporaries that would die before the walk are refused.
static_assert(TreeWalkAccepts<ItemVisitor &, ItemWalker &>::value);
static_assert(TreeWalkAccepts<const ItemVisitor &, const ItemWalker &>::value);
static_assert(!TreeWalkAccepts<ItemVisitor, ItemWalker &>::value);
static_assert(!TreeWalkAccepts<InlineItemLambda, ItemWalker &>::value);
static_assert(!TreeWalkAccepts<ItemVisitor &, ItemWalker>::value);
static_assert(OnceWalkAccepts<ObjectVisitor &, ItemWalker &>::value);
static_assert(!OnceWalkAccepts<ObjectVisitor, ItemWalker &>::value);
static_assert(!OnceWalkAccepts<InlineObjectLambda, ItemWalker &>::value);
static_assert(!OnceWalkAccepts<ObjectVisitor &, ItemWalker>::value);
static_assert(SelfWalkAccepts<const ItemVisitor &>::value);
static_assert(!SelfWalkAccepts<ItemVisitor>::value);
static_assert(!SelfWalkAccepts<InlineItemLambda>::value);

} // namespace

class tst_BxSelftestWalkers : public QObject
{
    Q_OBJECT

private:
    // root { a { a1, a2 }, b }
    std::unique_ptr<QQuickItem> root;
    QQuickItem *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;
    QObject *aNote = nullptr;

    QQuickItem *item(const QString &name, QQuickItem *parent)
    {
        auto *i = new QQuickItem(parent);
        i->setObjectName(name);
        return i;
    }

private slots:
    void init()
    {
        root = std::make_unique<QQuickItem>();
        root->setObjectName(QStringLiteral("root"));
        a = item(QStringLiteral("a"), root.get());
        a1 = item(QStringLiteral("a1"), a);
        a2 = item(QStringLiteral("a2"), a);
        b = item(QStringLiteral("b"), root.get());
        // An object child that is no item, like the object behind an item's
        // accessible name.
        aNote = new QObject(a);
        aNote->setObjectName(QStringLiteral("aNote"));
    }

    void treeWalkIsDepthFirstPreOrder()
    {
        QStringList seen;
        ItemVisitor visitor = [&](QQuickItem *i) { seen << i->objectName(); };
        ItemWalker walk;
        walk = walkItemTree(visitor, walk);
        walk(root.get());
        QCOMPARE(seen, QStringList({ "root", "a", "a1", "a2", "b" }));

        // Nothing is remembered: a second walk visits everything again.
        walk(a);
        QCOMPARE(seen.mid(5), QStringList({ "a", "a1", "a2" }));
    }

    void treeWalkIgnoresNull()
    {
        int calls = 0;
        ItemVisitor visitor = [&](QQuickItem *) { ++calls; };
        ItemWalker walk;
        walk = walkItemTree(visitor, walk);
        walk(nullptr);
        QCOMPARE(calls, 0);
        walk(b);
        QCOMPARE(calls, 1);
    }

    void onceWalkSeesObjectChildrenAndEntersEachItemOnce()
    {
        QStringList seen;
        QSet<QQuickItem *> walked;
        ObjectVisitor visitor = [&](QObject *o) { seen << o->objectName(); };
        ItemWalker walk;
        walk = walkItemsOnce(walked, visitor, walk);

        // A descendant entered first is not entered again from above.
        walk(a1);
        QCOMPARE(seen, QStringList({ "a1" }));
        seen.clear();
        walk(root.get());
        // Object children reach the visitor right after their parent (child
        // items among them: they are object children too), then the walk
        // enters the child items that were not entered yet.
        QCOMPARE(seen, QStringList({ "root", "a", "b", "a", "a1", "a2", "aNote", "a2", "b" }));
        QCOMPARE(walked.size(), 5);

        seen.clear();
        walk(root.get());
        walk(nullptr);
        QVERIFY(seen.isEmpty());
    }

    void selfWalkingVisitorChoosesItsChildren()
    {
        QStringList seen;
        ItemWalker walk;
        // Enters only the first child, as a visitor with rules of its own may.
        ItemVisitor visitor = [&](QQuickItem *i) {
            seen << i->objectName();
            if (!i->childItems().isEmpty())
                walk(i->childItems().first());
        };
        walk = walkSelf(visitor);
        walk(root.get());
        QCOMPARE(seen, QStringList({ "root", "a", "a1" }));
    }
};

QTEST_MAIN(tst_BxSelftestWalkers)
#include "tst_bxselftestwalkers.moc"
