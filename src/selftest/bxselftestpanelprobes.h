#pragma once

// Probes that test the keyboard focus after ribbon clicks, switch the theme,
// reopen popups and drive the comment list dialog. They let the interface
// settle by counted event passes, print nothing and decide nothing.

#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Pennix {

// What a focus probe reports to its check: one line per click that went
// wrong ("<label> missing" or "<label> -> <class of the focus item>" or
// "<label> -> none") and the number of controls clicked.
struct FocusProbeState
{
    QStringList lostFocus;
    int clickCount = 0;
};

// Gives `editor` the focus, clicks `control` with the mouse (moved onto its
// centre, pressed and released there, delivered to `window`) and tests that
// the editor kept the active focus. A null or invisible control is noted as
// missing and not clicked.
void checkFocusKept(FocusProbeState &state, QQuickItem *editor, QQuickWindow *window, QQuickItem *control,
                    const QString &label);

// Ten event passes.
void pumpEvents();

// Evaluates BxColors.setTheme("<mode>") in the root object's QML context and
// runs one event pass; does nothing when the root has no context.
void applyThemeMode(QObject *root, const QString &mode);

// "close", one pass, "open", one pass: the popup goes through its showing
// again whether it was open or not.
void reopenPopup(QObject *popup);

// The number of entries of the view model's comments(); 0 for null.
int countComments(QObject *viewModel);

// Clicks the first "commentDeleteButton" under the dialog's content item and
// runs one pass; false, with nothing done, when there is none.
bool pressCommentDelete(QQuickItem *contentItem);

// The text of the dialog's "commentCountLabel"; empty when unreachable.
QString readCommentCountLabel(QObject *dialog);

// refreshModel() on the dialog and one pass, then (when `root` is a window)
// a grab of the window and six passes.
void refreshCommentList(QObject *dialog, QObject *root);

} // namespace brixo::Pennix
