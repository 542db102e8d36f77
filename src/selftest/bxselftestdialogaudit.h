#pragma once

// The dialog audit: opens every dialog of the interface in turn, pictures it
// and checks that its answer row belongs to its content and can be seen or
// reached, in the live application.

#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Pennix {

// What the audits of one check add up to, over all its passes.
struct DialogAuditTally
{
    QStringList outside;    // "<pass>:<dialog>(not shown)" or "<pass>:<dialog>(<row bottom>><box bottom>)"
    int dialogCount = 0;    // dialogs opened
    int rowCount = 0;       // visible answer rows measured
    int scrolledCount = 0;  // rows below the box but inside a scrolling content area that fits it
};

// One pass over every dialog (QQuickDialog) below `root`: each dialog whose
// content shows an answer row is opened, pictured (saved as
// "<BX_SELFTEST_SHOTS>/<pass>-<dialog>.png" when that variable is set),
// measured and closed again. `window` may be null: then nothing is pictured.
// Every object is held through a guarded pointer across event processing.
void auditDialogs(QObject *root, QQuickWindow *window, DialogAuditTally &tally, const QString &passLabel);

} // namespace brixo::Pennix
