/*
 * Opens each dialog that shows an answer row in the live window, measures the row against the
 * dialog's background and closes the dialog before the next one. auditDialogs first gathers the
 * dialogs below the root, then handles them one by one, adding counts and complaints to the
 * caller's tally, so several passes can share one tally under different labels. Opening, picturing
 * and closing run the event loop, which may destroy objects, so what is used after such a step is
 * held in guarded pointers and tested again.
 */
#include "selftest/bxselftestdialogaudit.h"

#include "selftest/bxselftestsupport.h"
#include "selftest/bxselftestprobes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

namespace brixo::Pennix {

namespace {

const QLatin1String rowClassPrefix("BxDialogButtonRow");
constexpr int transitionLimitMs = 3000;

// Pre-order: a parent before its children, children in their order.
void collectPreOrder(QObject *parent, const char *className, QList<QObject *> &found)
{
    for (QObject *child : parent->children()) {
        if (child->inherits(className))
            found.append(child);
        collectPreOrder(child, className, found);
    }
}

// The nearest dialog among the object's QObject ancestors.
QObject *owningDialog(QObject *object)
{
    QObject *parent = object->parent();
    while (parent && !parent->inherits("QQuickDialog"))
        parent = parent->parent();
    return parent;
}

QQuickItem *itemProperty(QObject *object, const char *name)
{
    // Null when the property is missing or holds no item.
    return qobject_cast<QQuickItem *>(object->property(name).value<QObject *>());
}

QString dialogLabel(const QObject *dialog)
{
    return dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                          : dialog->objectName();
}

// Processes events (20 ms per call at most) until `done` holds, the dialog
// is gone or the limit has passed.
template<typename Done>
void waitForDialog(const QPointer<QObject> &dialog, Done done)
{
    // Running out of time is not reported: the caller goes on with whatever state the dialog has
    // reached. Testing the dialog first in the loop matters, because done() dereferences it.
    QElapsedTimer timer;
    timer.start();
    while (dialog && !done() && timer.elapsed() <= transitionLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void measureRows(const QList<QPointer<QQuickItem>> &rows, QQuickItem *background, DialogAuditTally &tally,
                 const QString &passLabel, const QString &label)
{
    const qreal boxBottom = background->height();
    for (const QPointer<QQuickItem> &row : rows) {
        if (!row || !row->isVisible())
            continue;
        ++tally.rowCount;
        const QRectF r = row->mapRectToItem(background, QRectF(0, 0, row->width(), row->height()));
        // Half a unit of slack absorbs fractional layout: in a box 200 high a row ending at 200.4
        // passes, while one ending at 212 needs the scrolling test below.
        if (r.bottom() <= boxBottom + 0.5 && r.top() >= -0.5)
            continue;
        QQuickItem *area = row->parentItem();
        while (area && area->objectName() != QLatin1String("dialogContentFlick"))
            area = area->parentItem();
        // A row past the box still counts as reachable if the scrolling area around it is
        // interactive and itself ends inside the box, since the user can then scroll the row into
        // view.
        if (area && area->property("interactive").toBool()
            && area->mapRectToItem(background, QRectF(0, 0, area->width(), area->height())).bottom()
                <= boxBottom + 0.5) {
            ++tally.scrolledCount;
            continue;
        }
        tally.outside.append(QStringLiteral("%1:%2(%3>%4)")
                                 .arg(passLabel, label, QString::number(r.bottom(), 'f', 0),
                                      QString::number(boxBottom, 'f', 0)));
    }
}

} // namespace

void auditDialogs(QObject *root, QQuickWindow *window, DialogAuditTally &tally, const QString &passLabel)
{
    QList<QObject *> found;
    collectPreOrder(root, "QQuickDialog", found);
    QList<QPointer<QObject>> dialogs;
    for (QObject *dialog : std::as_const(found))
        dialogs.append(dialog);

    for (const QPointer<QObject> &dialog : std::as_const(dialogs)) {
        if (!dialog)
            continue;
        const QString label = dialogLabel(dialog);
        QQuickItem *backgroundItem = itemProperty(dialog, "background");
        const QPointer<QQuickItem> background(backgroundItem);
        QList<QQuickItem *> shownRows;
        collectItemsByClassPrefix(itemProperty(dialog, "contentItem"), rowClassPrefix, shownRows);

        // A row that hangs off the dialog but not off its content is never
        // shown. The row of a dialog declared inside this one is that
        // dialog's own, measured when its turn comes.
        const QList<QQuickItem *> allItems = dialog->findChildren<QQuickItem *>();
        for (QQuickItem *item : allItems) {
            if (QString::fromLatin1(classNameOf(item)).startsWith(rowClassPrefix) && !shownRows.contains(item)
                && owningDialog(item) == dialog)
                tally.outside.append(QStringLiteral("%1:%2(not shown)").arg(passLabel, label));
        }
        // Such a dialog is not opened at all; a row of its own outside its content has already
        // been noted above.
        if (!background || shownRows.isEmpty())
            continue;

        QList<QPointer<QQuickItem>> rows;
        for (QQuickItem *row : std::as_const(shownRows))
            rows.append(row);
        ++tally.dialogCount;

        QMetaObject::invokeMethod(dialog, "open");
        waitForDialog(dialog, [&dialog] { return dialog->property("opened").toBool(); });
        QImage picture;
        // The second grab replaces the first, so the saved picture shows the dialog after five
        // more event passes.
        for (int i = 0; i < 2 && window; ++i) {
            picture = window->grabWindow();
            runEventPasses(5);
        }
        if (!dialog || !background)
            continue;

        const QString folder = qEnvironmentVariable("BX_SELFTEST_SHOTS");
        if (!folder.isEmpty())
            picture.save(QStringLiteral("%1/%2-%3.png").arg(folder, passLabel, label));
        measureRows(rows, background, tally, passLabel, label);

        QMetaObject::invokeMethod(dialog, "close");
        // A popup stays visible until its exit transition has ended, so waiting for this keeps a
        // closing dialog out of the next one's picture.
        waitForDialog(dialog, [&dialog] { return !dialog->property("visible").toBool(); });
    }
}

} // namespace brixo::Pennix
