/*
 * Finds controls in the running interface, emits their clicks and measures their spin boxes.
 * Lookups go through two different trees: findObjectByName follows QObject ownership, while the
 * item searches and collectors follow childItems(), the visual tree. The click helpers combine a
 * name lookup, invokeClicked and one event pass, so what they return reflects the state after the
 * handlers ran. The collectors append to a list of the caller's, and SpinBoxTally carries results
 * from one measureSpinBoxes call to the next.
 */
#include "selftest/bxselftestprobes.h"

#include "selftest/bxselftestsupport.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQueue>
#include <QVariant>

namespace brixo::Pennix {

namespace {

QObject *findObjectByName(QObject *root, const char *name)
{
    return root ? root->findChild<QObject *>(QString::fromLatin1(name), Qt::FindChildrenRecursively) : nullptr;
}

} // namespace

void invokeClicked(QObject *control)
{
    // For a control living in the calling thread this runs the connected handlers before it
    // returns; work they post waits for the next event pass.
    QMetaObject::invokeMethod(control, "clicked", Qt::AutoConnection);
}

void clickControl(QObject *control)
{
    if (!control)
        return;
    // indexOfMethod needs the normalized signature with parentheses, while invokeMethod takes the
    // bare name.
    if (control->metaObject()->indexOfMethod("click()") >= 0) {
        QMetaObject::invokeMethod(control, "click");
        return;
    }
    // Qt 6.4's buttons have no invokable click(): do what it does.
    if (!control->property("enabled").toBool())
        return;
    // Toggled before `clicked` is emitted, so that its handlers read the new checked state.
    if (control->property("checkable").toBool())
        QMetaObject::invokeMethod(control, "toggle");
    invokeClicked(control);
}

QQuickItem *findQuickItemByName(QObject *root, const char *name)
{
    QObject *found = findObjectByName(root, name);
    return found && found->isQuickItemType() ? static_cast<QQuickItem *>(found) : nullptr;
}

QQuickItem *findTextField(QQuickItem *start)
{
    QQueue<QQuickItem *> work;
    work.enqueue(start);
    while (!work.isEmpty()) {
        // A null start is queued like any item and dropped here. The queue makes a field nearer to
        // the start win over a deeper one.
        QQuickItem *item = work.dequeue();
        if (!item)
            continue;
        // A substring test is used because the engine adds a suffix to the class names of QML
        // types, as in "MyTextField_QMLTYPE_7".
        if (classNameOf(item).contains("TextField"))
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            work.enqueue(child);
    }
    return nullptr;
}

QString clickAndReadToast(QObject *toast, QObject *root, const char *name)
{
    QObject *control = findObjectByName(root, name);
    if (!control)
        return QString();
    // Without this a message left by an earlier click could pass for the answer to this one. An
    // empty result may thus mean a missing control or a click that raised no message.
    toast->setProperty("lastMessage", QString());
    invokeClicked(control);
    runEventPasses(1);
    return toast->property("lastMessage").toString();
}

QQuickItem *findFirstItemByClass(QQuickWindow *window, const char *classPrefix)
{
    QList<QQuickItem *> items;
    // The whole tree is walked before the first match is taken, so the cost does not shrink when
    // the match comes early.
    collectItemsByClassPrefix(window ? window->contentItem() : nullptr, QString::fromLatin1(classPrefix), items);
    return items.isEmpty() ? nullptr : items.first();
}

bool clickRibbonButton(QObject *root, QString &detail, const char *name)
{
    QObject *control = findObjectByName(root, name);
    if (!control) {
        detail += QStringLiteral("no %1;").arg(QString::fromLatin1(name));
        return false;
    }
    invokeClicked(control);
    runEventPasses(1);
    return true;
}

void collectItemsByClassPrefix(QQuickItem *start, const QString &prefix, QList<QQuickItem *> &items)
{
    if (!start)
        return;
    // Compares the item's own class name only; a type derived from the wanted class under another
    // name is found by collectItemsInheriting instead.
    if (QString::fromLatin1(classNameOf(start)).startsWith(prefix))
        items.append(start);
    const QList<QQuickItem *> children = start->childItems();
    for (QQuickItem *child : children)
        collectItemsByClassPrefix(child, prefix, items);
}

void collectItemsInheriting(QQuickItem *start, const char *className, QList<QQuickItem *> &items)
{
    if (!start)
        return;
    if (start->inherits(className))
        items.append(start);
    const QList<QQuickItem *> children = start->childItems();
    for (QQuickItem *child : children)
        collectItemsInheriting(child, className, items);
}

void measureSpinBoxes(QQuickItem *start, const QString &label, SpinBoxTally &tally)
{
    QList<QQuickItem *> spinBoxes;
    collectItemsInheriting(start, "QQuickSpinBox", spinBoxes);
    for (int index = 0; index < spinBoxes.size(); ++index) {
        QQuickItem *spinBox = spinBoxes.at(index);
        // Skipped boxes still use up their index, so "#2" means the same box in a later measure as
        // long as the tree is unchanged.
        if (tally.shown.contains(spinBox))
            continue;
        // A hidden box is not entered in `shown`, so a later measure looks at it again; once met
        // shown, it drops out of neverShown().
        if (!spinBox->isVisible()) {
            tally.hidden.insert(spinBox);
            continue;
        }
        // Entered before the field is looked up: a box without a field counts as shown but not as
        // measured.
        tally.shown.insert(spinBox);
        QQuickItem *field = qobject_cast<QQuickItem *>(spinBox->property("contentItem").value<QObject *>());
        if (!field)
            continue;
        ++tally.measured;
        const double contentWidth = field->property("contentWidth").toDouble();
        // The half unit absorbs rounding: 40.4 in a field 40 wide passes, while 41 in 40 is
        // recorded, for example as `page#2 "100" 41 in 40`.
        if (contentWidth > field->width() + 0.5) {
            tally.records.append(QStringLiteral("%1#%2 \"%3\" %4 in %5")
                                     .arg(label)
                                     .arg(index)
                                     .arg(spinBox->property("displayText").toString())
                                     .arg(contentWidth, 0, 'g')
                                     .arg(field->width(), 0, 'g'));
        }
    }
}

QQuickItem *findItemByName(QQuickItem *start, const QString &name)
{
    if (!start)
        return nullptr;
    // Depth first: a match deep under the first child wins over a direct second child of the same
    // name, unlike the level order of findTextField.
    if (start->objectName() == name)
        return start;
    const QList<QQuickItem *> children = start->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItemByName(child, name))
            return found;
    }
    return nullptr;
}

} // namespace brixo::Pennix
