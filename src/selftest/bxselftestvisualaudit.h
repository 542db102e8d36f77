#pragma once

// The visual audit of the live item tree and the view capture that feeds
// it. The audit looks at what the window shows under one root item and adds
// counts and finding lines to a context that its caller owns for a whole
// self-test run; it prints nothing, decides nothing and processes no events.

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Pennix {

// A set of items by identity that never mistakes a new item for a deleted
// one that lived at the same address: each entry keeps a guarded pointer,
// and an entry whose item is gone no longer counts.
class BxSeenItems
{
public:
    // True when `item` was not in the set (or only a deleted item at its
    // address was); the item is in the set afterwards.
    bool insert(QQuickItem *item);
    bool contains(const QQuickItem *item) const;
    qsizetype size() const { return m_items.size(); }

private:
    QHash<const QQuickItem *, QPointer<QQuickItem>> m_items;
};

// What the visual audits of one self-test run add up to. Finding lists are
// capped at `findingLimit` lines; their counters go on.
struct VisualAuditContext
{
    static constexpr int findingLimit = 60;

    BxSeenItems seenControls;       // controls already examined for a name
    int controlCount = 0;
    int unnamedCount = 0;
    QStringList unnamedControls;    // "<label>:<control>"
    int textCount = 0;              // indicators, icons and texts measured
    int cutCount = 0;
    QStringList cutTexts;
    int listCount = 0;              // non-empty list views examined
    QStringList mouseOnlyLists;     // "<label>:<name>", no duplicates, no cap
    QImage windowImage;             // grab of the window, stored by the caller
    int judgedCount = 0;            // texts judged for contrast
    int faintCount = 0;
    QStringList faintTexts;
};

// The short name of an object in finding lines: its objectName, else its
// class name cut before the first underscore (the QML type's name).
QString objectLabel(const QObject *object);

// Audits `root` and every visible item below it: accessible names of
// controls, indicators over their labels, icons without room, lists the
// keyboard cannot reach, cut or overflowing texts (and, with `bounds`, texts
// outside it) and text contrast against `context.windowImage`. Qt's
// accessibility must be active.
void auditItemTree(VisualAuditContext &context, QQuickItem *root, QQuickItem *bounds, const QString &label);

// 400 ms of event processing (20 ms per call at most), then twice a grab of
// the window and five event passes.
void settleWindow(QQuickWindow *window);

// Captures one view of a pass for the visual audit: adds 1 to `viewCount`,
// grabs the window into `context.windowImage`, saves a second grab as
// "<BX_SELFTEST_SHOTS>/text-<pass>-<view>.png" when that variable is set, and
// audits the view (as root and bounds) under "<pass>:<view>". A null or
// hidden view is passed over without a trace.
void captureAndAuditView(VisualAuditContext &context, int &viewCount, QQuickWindow *window,
                         const QString &passLabel, QQuickItem *view, const QString &viewLabel);

} // namespace brixo::Pennix
