#pragma once

// Probes through which the self-test reaches and drives controls of the live
// interface by name, and the two lookups of the visual item tree that the
// probes and audits share. Names are 8-bit texts read as Latin-1. The probes
// print nothing and decide nothing: they return what they found.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Pennix {

// The Qt Quick item that is the first object named `name` below `root` in
// the object tree (any class, recursive, `root` itself excluded); null when
// there is none or when that first object is no item.
QQuickItem *findQuickItemByName(QObject *root, const char *name);

// Breadth-first from `start` (itself first): the first item whose class name
// contains "TextField" (case-sensitive); null when none or for a null start.
QQuickItem *findTextField(QQuickItem *start);

// Clears the toast's `lastMessage`, clicks the object named `name` below
// `root`, runs one event pass and returns the toast's `lastMessage`; an empty
// text, with the toast untouched, when no object carries the name.
QString clickAndReadToast(QObject *toast, QObject *root, const char *name);

// The first item, in pre-order from the window's content item, whose class
// name begins with `classPrefix`, shown or hidden; null when none.
QQuickItem *findFirstItemByClass(QQuickWindow *window, const char *classPrefix);

// Clicks the object named `name` below `root` and runs one event pass; when
// none carries the name, appends "no <name>;" to `detail` and returns false.
bool clickRibbonButton(QObject *root, QString &detail, const char *name);

// Appends to `items`, in pre-order, every item of the visual tree from
// `start` (included) whose class name begins with `prefix`.
void collectItemsByClassPrefix(QQuickItem *start, const QString &prefix, QList<QQuickItem *> &items);

// Appends to `items`, in pre-order, every item of the visual tree from
// `start` (included) that inherits the class `className` (QObject::inherits:
// a QML type, an inline component among them, inherits its base's class).
void collectItemsInheriting(QQuickItem *start, const char *className, QList<QQuickItem *> &items);

// What the spin box measures found, over any number of measures: the spin
// boxes met shown (each measured once) and met hidden, how many were
// measured, and one record for each whose number does not fit its field.
struct SpinBoxTally
{
    QSet<QQuickItem *> shown;
    QSet<QQuickItem *> hidden;
    int measured = 0;
    QStringList records;

    // Spin boxes that no measure found shown.
    int neverShown() const { return int((hidden - shown).size()); }
};

// Measures every spin box (QQuickSpinBox, whatever QML type declares it)
// under `start` that no earlier measure of the tally found shown: a shown one
// with a field is measured, and when the field's contentWidth exceeds its width by more than
// 0.5 the record `<label>#<index> "<displayText>" <contentWidth> in <width>`
// is kept (index among the spin boxes found under `start`).
void measureSpinBoxes(QQuickItem *start, const QString &label, SpinBoxTally &tally);

// The first item of the visual tree from `start` (included, depth first)
// whose objectName is `name`; null when none.
QQuickItem *findItemByName(QQuickItem *start, const QString &name);

// Emits the control's `clicked` signal by name: only the handlers connected
// to it run (no press, so neither disabled state nor checking plays a part).
void invokeClicked(QObject *control);

// Clicks the control through its own click handling, as a user's click
// would, without a press (so the keyboard focus stays where it is): a
// disabled control refuses, a checkable one toggles, then `clicked` is
// emitted. Uses the control's own click() where the toolkit offers it.
void clickControl(QObject *control);

} // namespace brixo::Pennix
