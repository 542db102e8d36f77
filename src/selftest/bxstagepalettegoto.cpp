// The command palette's route into the main window opens the right dialog
// for each command, the go-to key follows the preset, the go-to dialog's
// bookmark list is rebuilt on every opening, and going to a page puts its
// top edge at the top of the view at more than one zoom factor.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <cstdio>

namespace brixo::Pennix::SelfTest {

namespace PaletteAndGoTo {
namespace {

// Pads the command name to 15 characters so that the verdicts line up in a column. The buffer
// holds 159 characters and the terminator, and snprintf cuts a longer line instead of writing past
// it.
void paletteLine(SelfTestRun &run, const char *command, bool passed)
{
    char line[160];
    std::snprintf(line, sizeof line, "SELFTEST: palette:%-15s %s", command, verdictWord(passed).constData());
    run.report(line, passed);
}

// Calls the root object's handler by name. The command travels inside a QVariant because that is
// how QML functions take untyped arguments. With an automatic connection the call finishes before
// this returns when the root lives in the calling thread, and the checks count on that: they read
// visible straight after it.
void handleCommand(SelfTestRun &run, const char *command)
{
    QMetaObject::invokeMethod(run.root(), "handleCommand", Qt::AutoConnection,
                              Q_ARG(QVariant, QVariant(QLatin1String(command))));
}

void invokeOn(QObject *object, const char *method)
{
    QMetaObject::invokeMethod(object, method, Qt::AutoConnection);
}

void checkPaletteDialogs(SelfTestRun &run)
{
    struct Route
    {
        const char *command;
        const char *dialog;
    };
    constexpr Route routes[] = { { "insertLink", "linkDialog" },           { "insertMath", "mathDialog" },
                                 { "newComment", "commentDialog" },        { "showComments", "commentListDialog" },
                                 { "watermark", "watermarkDialog" },       { "insertChart", "chartDialog" },
                                 { "manageBibliography", "bibliographyDialog" } };
    // Commands that each have a dialog of their own. A dialog that is not found leaves visible
    // false, so the route still gets its own failing line and the loop goes on.
    for (const Route &route : routes) {
        QObject *dialog = run.object(QLatin1String(route.dialog));
        bool visible = false;
        if (dialog) {
            handleCommand(run, route.command);
            visible = dialog->property("visible").toBool();
            // Closed again so that the next command does not meet an open dialog.
            if (visible)
                invokeOn(dialog, "close");
        }
        paletteLine(run, route.command, visible);
    }

    QObject *notes = run.object(QStringLiteral("footnoteDialog"));
    if (!notes) {
        run.report(verdictLine("footnoteDialogFound", "FAIL"), false);
        return;
    }
    // Both note commands share one dialog, so visibility alone cannot tell them apart. The
    // dialog's isFootnote must also match: true after insertFootnote, false after insertEndnote.
    struct NoteRoute
    {
        const char *command;
        bool footnote;
    };
    constexpr NoteRoute noteRoutes[] = { { "insertFootnote", true }, { "insertEndnote", false } };
    for (const NoteRoute &route : noteRoutes) {
        // Closed before the command is sent, so that the dialog left open by the previous route
        // does not count as opened by this one. The call after the loop closes it for the last
        // route.
        invokeOn(notes, "close");
        handleCommand(run, route.command);
        const bool passed =
            notes->property("visible").toBool() && notes->property("isFootnote").toBool() == route.footnote;
        paletteLine(run, route.command, passed);
    }
    invokeOn(notes, "close");
}

// The verdict depends on the active preset. With a key sequence, the shortcut must open the
// dialog; with an empty one, the shortcut must be disabled and the dialog must stay closed. A
// missing shortcut or dialog fails.
void checkGoToShortcut(SelfTestRun &run)
{
    QObject *shortcut = run.object(QStringLiteral("goToShortcut"));
    QObject *dialog = run.object(QStringLiteral("goToDialog"));
    const QString sequence = shortcut ? shortcut->property("sequence").toString() : QString();
    bool passed = false;
    if (shortcut && dialog) {
        invokeOn(dialog, "close");
        if (sequence.isEmpty()) {
            passed = !dialog->property("visible").toBool() && !shortcut->property("enabled").toBool();
        } else {
            // Invoking a signal by name emits it, so the shortcut's handler runs without a key
            // event. This proves the handler, not the delivery of the key.
            invokeOn(shortcut, "activated");
            passed = dialog->property("visible").toBool();
            invokeOn(dialog, "close");
        }
    }
    reportVerdict(run, "ctrlGOpensGoToDialog", passed);
}

// Searches below the dialog's contentItem. A null dialog gives null, so a caller that gets an item
// back also knows that the dialog exists.
QQuickItem *dialogControl(QObject *dialog, const QString &name)
{
    return dialog ? findItemByName(dialog->property("contentItem").value<QQuickItem *>(), name) : nullptr;
}

// Opens the dialog twice, once before the bookmark exists and once after. A list filled on the
// first opening and then kept would lack GOTOMARK on the second.
void checkBookmarkList(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("goToDialog"));
    QQuickItem *combo = dialogControl(dialog, QStringLiteral("goToBookmarkCombo"));
    bool inserted = false;
    QStringList listed;
    if (combo && model) {
        model->newDocument();
        pump();
        model->setReadOnly(false);
        invokeOn(dialog, "open");
        pump();
        invokeOn(dialog, "close");
        pump();
        inserted = model->insertBookmark(QStringLiteral("GOTOMARK"));
        pump();
        dialog->setProperty("targetType", 3);
        invokeOn(dialog, "open");
        pump();
        // Read while the dialog is still open, because the list shown on this opening is the one
        // being judged.
        listed = combo->property("model").toStringList();
        invokeOn(dialog, "close");
        // Puts back the target type changed above, and the new document then drops the bookmark,
        // so later checks start without either.
        dialog->setProperty("targetType", 0);
        model->newDocument();
        pump();
    }
    const bool passed = inserted && listed.contains(QStringLiteral("GOTOMARK"));
    run.report(verdictLine("goto:bookmarkListIsCurrent", verdictWord(passed),
                           QStringLiteral("(combo=%1 inserted=%2 listed=[%3])")
                               .arg(int(combo != nullptr))
                               .arg(int(inserted))
                               .arg(listed.join(QLatin1Char(',')))
                               .toLocal8Bit()),
               passed);
}

void checkPageLandsAtItsTop(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("goToDialog"));
    QObject *scrollView = run.object(QStringLiteral("editorScrollView"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QQuickItem *spin = dialogControl(dialog, QStringLiteral("goToNumberSpin"));
    // The dialog needs no test of its own here: spin is null when the dialog is. After this point
    // all four pointers and the dialog can be used freely.
    if (!scrollView || !canvas || !spin || !model) {
        reportWithDetail(run, "goto:pageLandsAtItsTop", false, QString());
        return;
    }
    model->newDocument();
    pump();
    model->setReadOnly(false);
    model->setPaperSize(QStringLiteral("Letter"));
    // Nine breaks in a new document should make ten pages, the count tested below.
    for (int i = 0; i < 9; ++i)
        model->insertPageBreak();
    pump5();
    // Grabbing makes the window render its contents, and the pump after it lets pending updates
    // run before the page count and height are read.
    if (QQuickWindow *window = run.window()) {
        window->grabWindow();
        pump5();
    }
    const int pages = canvas->property("pageCount").toInt();
    const double pageHeight = canvas->property("pageHeightPt").toDouble();
    // Letter paper is 11 inches high, and 11 * 72 = 792 points. One point of difference is
    // allowed.
    bool passed = pages == 10 && std::abs(pageHeight - 792) <= 1;
    QString report = QStringLiteral("pages=%1 H=%2").arg(pages).arg(pageHeight);
    // The steps are repeated at two zoom factors because an offset that forgets to scale could
    // still look right at 1.0.
    for (const double zoom : { 1.0, 3.0 }) {
        model->setZoom(zoom);
        pump5();
        dialog->setProperty("targetType", 0);
        invokeOn(dialog, "open");
        pump();
        spin->setProperty("value", 3);
        callFunction(dialog, "_navigate");
        pump5();
        const double y = scrollView->property("contentY").toDouble();
        const double viewHeight = scrollView->property("height").toDouble();
        const QRectF caret = readCaretRect(canvas);
        const double reach = scrollView->property("contentHeight").toDouble();
        // Page 3 has two pages above it, each followed by a gap of 20. For a height of 792 that is
        // 2 * 812 = 1624 at zoom 1 and 4872 at zoom 3.
        const double wanted = 2 * (pageHeight + 20) * zoom;
        // The last page has no gap after it, so one gap is taken off: 10 * 812 - 20 = 8100 at zoom
        // 1 and 24300 at zoom 3.
        const double end = (pages * (pageHeight + 20) - 20) * zoom;
        const bool landed = std::abs(y - wanted) <= 1;
        // The caret is compared with 0 and the view's height, so its rectangle is read as relative
        // to the view. An empty rectangle at the origin would pass those two bounds, hence the
        // null test.
        const bool caretShown = !caret.isNull() && caret.top() >= 0 && caret.bottom() <= viewHeight;
        // The scrollable content must extend to the end of the last page, give or take half a unit
        // for rounding.
        const bool reached = reach + 0.5 >= end;
        // A failure at one zoom is kept but does not end the loop, so the report has figures for
        // both factors.
        passed = passed && landed && caretShown && reached;
        report += QStringLiteral(" | z=%1 y=%2 want=%3 caretY=%4 end=%5 reach=%6")
                      .arg(zoom)
                      .arg(y, 0, 'f', 0)
                      .arg(wanted, 0, 'f', 0)
                      .arg(caret.top(), 0, 'f', 0)
                      .arg(end, 0, 'f', 0)
                      .arg(reach, 0, 'f', 0);
    }
    invokeOn(dialog, "close");
    model->setZoom(1);
    model->newDocument();
    pump();
    reportWithDetail(run, "goto:pageLandsAtItsTop", passed, report);
}

} // namespace
} // namespace PaletteAndGoTo

// The model is fetched once and may be null: the two checks that take it test it and then report a
// failure.
void runPaletteAndGoToChecks(SelfTestRun &run)
{
    using namespace PaletteAndGoTo;
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkPaletteDialogs(run);
    checkGoToShortcut(run);
    checkBookmarkList(run, model);
    checkPageLandsAtItsTop(run, model);
}

} // namespace brixo::Pennix::SelfTest
