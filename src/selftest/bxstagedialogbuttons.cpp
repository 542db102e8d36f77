// The tenth stage: dialogs. The link dialog offers the selected words and
// keeps the last address, deleting a comment asks first, the comment list's
// count follows the comments, restoring a version leaves a way back that the
// versions dialog shows at once, the licence documents are found and a path
// climbing out of their folder is refused, every face of the program shows
// the version it was built as, and every dialog keeps its buttons on screen,
// also in the smallest window.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestdialogaudit.h"
#include "selftest/bxselftestpanelprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include "bxversion.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

namespace brixo::Pennix::SelfTest {

namespace {

// Calls a method without arguments by name and then lets pending events run, so that the caller
// reads the state after bindings and queued work have caught up.
void invokeAndPump(QObject *object, const char *method)
{
    QMetaObject::invokeMethod(object, method, Qt::AutoConnection);
    pump();
}

// Opens the link dialog twice in one document: first with a word selected, to see it offered and
// kept on confirming, then again to see whether the address typed the first time comes back.
void checkLinkKnowsWords(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const QString word = QStringLiteral("LINKSAMPLE");
    const QString address = QStringLiteral("https://example.org");
    QObject *dialog = run.object(QStringLiteral("linkDialog"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QString shown, addr;
    // All three start as false, so a missing dialog or canvas ends in a reported failure rather
    // than in silence.
    bool offered = false, kept = false, addrKept = false;
    if (dialog && canvas) {
        startEditableDocument(viewModel);
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, word));
        pump();
        // The selection has to exist before the dialog opens, since the offered text is read right
        // after opening.
        QMetaObject::invokeMethod(viewModel, "selectAll", Qt::DirectConnection);
        pump();
        reopenPopup(dialog);
        shown = dialog->property("_displayText").toString();
        offered = shown == word;
        dialog->setProperty("_urlText", address);
        invokeAndPump(dialog, "_confirm");
        // Confirming must not swallow the selected word: the text of the document is read back to
        // see that it is still there.
        kept = readPlainText(canvas).contains(word);
        // Emptied on purpose. If the field kept its old text, the second opening would seem to
        // remember the address without having filled it in.
        dialog->setProperty("_urlText", QString());
        reopenPopup(dialog);
        addr = dialog->property("_urlText").toString();
        addrKept = addr == address;
        invokeAndPump(dialog, "close");
        QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
        pump();
    }
    const bool passed = offered && kept && addrKept;
    run.report(formatLine("SELFTEST: %-26s %-4s (shown=[%s] kept=%d addr=[%s])", "dialog:linkKnowsTheWords",
                          verdictWord(passed).constData(), shown.toLocal8Bit().constData(), int(kept),
                          addr.toLocal8Bit().constData()),
               passed);
}

// Accepts null, so a dialog that was not found simply gives no content and the caller needs just
// one test.
QQuickItem *contentOf(QObject *dialog)
{
    return dialog ? dialog->property("contentItem").value<QQuickItem *>() : nullptr;
}

// Counts the comments at four moments: before, after pressing delete, after refusing and after
// agreeing. With one comment the expected row is n=1 press=1 cancel=1 yes=0.
void checkDeleteAsksFirst(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *list = run.object(QStringLiteral("commentListDialog"));
    QQuickItem *content = contentOf(list);
    int n = 0, press = 0, cancel = 0, yes = 0;
    bool asked = false, keptOnCancel = false, deletedOnYes = false;
    if (list && content) {
        QObject *confirm = run.object(QStringLiteral("commentDeleteConfirm"));
        startEditableDocument(viewModel);
        viewModel->addComment(QStringLiteral("KEEPMEPLEASE"));
        pump();
        // Closed first so that the open call that follows is a real opening, also when the dialog
        // was already showing.
        invokeAndPump(list, "close");
        invokeAndPump(list, "open");
        invokeAndPump(list, "refreshModel");
        if (QQuickWindow *window = run.window()) {
            // Grabbing the window forces a frame to be rendered, so the list's rows are laid out
            // before the delete button inside them is looked for and pressed.
            window->grabWindow();
            pumpTimes(10);
        }
        n = countComments(viewModel);
        const bool pressed = pressCommentDelete(content);
        press = countComments(viewModel);
        // Asking first means two things at once: the count has not moved yet and the confirmation
        // is on screen.
        asked = pressed && press == n && confirm && confirm->property("visible").toBool();
        if (confirm)
            invokeAndPump(confirm, "reject");
        cancel = countComments(viewModel);
        keptOnCancel = cancel == n;
        // The first question was refused, so delete has to be pressed again to bring it up a
        // second time. The return value is not needed, because the count below tells whether it
        // worked.
        pressCommentDelete(content);
        if (QObject *button = run.object(QStringLiteral("commentDeleteConfirmButton")))
            invokeAndPump(button, "clicked");
        yes = countComments(viewModel);
        // Exactly one comment may go: from n=3 a count of 2 passes, while 3 or 1 fails.
        deletedOnYes = n > 0 && n == yes + 1;
        invokeAndPump(list, "close");
        QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
        pump();
    }
    const bool passed = asked && keptOnCancel && deletedOnYes;
    run.report(formatLine("SELFTEST: %-26s %-4s (n=%d press=%d cancel=%d yes=%d)", "comment:deleteAsksFirst",
                          verdictWord(passed).constData(), n, press, cancel, yes),
               passed);
}

// Takes the count label through 0, 2 and 1 comments, so that both growing and shrinking are
// covered, and refreshes the list before each reading.
void checkCountFollowsList(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *list = run.object(QStringLiteral("commentListDialog"));
    QString none, two, one;
    if (list) {
        viewModel->newDocument();
        pump();
        viewModel->setReadOnly(false);
        invokeAndPump(list, "close");
        invokeAndPump(list, "open");
        refreshCommentList(list, run.root());
        none = readCommentCountLabel(list);
        viewModel->addComment(QStringLiteral("MEMOONE"));
        viewModel->addComment(QStringLiteral("MEMOTWO"));
        pump();
        refreshCommentList(list, run.root());
        two = readCommentCountLabel(list);
        // Comments are addressed by position from zero, so this removes the first of the two and
        // leaves one.
        viewModel->deleteComment(0);
        pump();
        refreshCommentList(list, run.root());
        one = readCommentCountLabel(list);
        invokeAndPump(list, "close");
        viewModel->newDocument();
        pump();
    }
    // Only the digit is looked for, which leaves the label's wording free. If the dialog is
    // missing, the three strings stay empty and the check fails.
    const bool passed = none.contains(QLatin1Char('0')) && two.contains(QLatin1Char('2')) && one.contains(QLatin1Char('1'));
    run.report(formatLine("SELFTEST: %-26s %-4s (none=[%s] two=[%s] one=[%s])", "comment:countFollowsTheList",
                          verdictWord(passed).constData(), none.toLocal8Bit().constData(),
                          two.toLocal8Bit().constData(), one.toLocal8Bit().constData()),
               passed);
}

// Saves one version, restores it, and compares the dialog's list with what the view model reports.
// Restoring is expected to add a version, so a pass reads before=1 after=2 disk=2.
void checkVersionsWayBack(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("versionsDialog"));
    int before = 0, after = 0, disk = 0;
    QString status;
    if (dialog) {
        // The folder is deleted when this block ends, so the saved document must be replaced by a
        // new one before that, as the last lines of the block do.
        QTemporaryDir folder;
        viewModel->newDocument();
        pump();
        viewModel->setReadOnly(false);
        // The document gets a file of its own before a version is saved, so the versions belong to
        // this test file alone.
        viewModel->saveDocumentAs(QUrl::fromLocalFile(folder.filePath(QStringLiteral("versions.hwpx"))));
        pump();
        viewModel->saveVersion(QStringLiteral("FIRST"));
        pump();
        invokeAndPump(dialog, "close");
        invokeAndPump(dialog, "open");
        invokeAndPump(dialog, "_refresh");
        before = int(dialog->property("_versions").toList().size());
        dialog->setProperty("_selected", 0);
        invokeAndPump(dialog, "_restore");
        // Read without calling _refresh again: the dialog has to have updated its list as part of
        // restoring. A stale list would show after=1 against disk=2.
        after = int(dialog->property("_versions").toList().size());
        status = dialog->property("_status").toString();
        disk = int(viewModel->documentVersions().size());
        invokeAndPump(dialog, "close");
        viewModel->newDocument();
        pump();
    }
    const bool passed = before == 1 && disk == 2 && after == disk;
    run.report(formatLine("SELFTEST: %-26s %-4s (before=%d after=%d disk=%d st=[%s])", "versions:restoreShowsTheWayBack",
                          verdictWord(passed).constData(), before, after, disk, status.toLocal8Bit().constData()),
               passed);
}

void checkLicences(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const bool buttons =
        run.object(QStringLiteral("aboutLicenseButton")) && run.object(QStringLiteral("aboutNoticesButton"));
    // The path stays empty if the call itself fails, so a method that cannot be reached looks the
    // same as a document that was not found.
    auto bundled = [viewModel](const QString &name) {
        QString path;
        QMetaObject::invokeMethod(viewModel, "bundledDocumentPath", Qt::DirectConnection, Q_RETURN_ARG(QString, path),
                                  Q_ARG(QString, name));
        return path;
    };
    const bool licence = !bundled(QStringLiteral("LICENSE")).isEmpty();
    const bool notices = !bundled(QStringLiteral("THIRD_PARTY_LICENSES.md")).isEmpty();
    const bool climbing = !bundled(QStringLiteral("../LICENSE")).isEmpty();
    // A refused path and a failed call both come back empty. The two documents that must be found
    // rule out the second case, so the refusal of "../LICENSE" carries weight only together with
    // them.
    const bool passed = buttons && licence && notices && !climbing;
    run.report(verdictLine("about:licences", verdictWord(passed)), passed);
}

void checkVersionShown(SelfTestRun &run)
{
    // Two string literals joined at compile time, so BX_VERSION must itself be a quoted string; a
    // version "1.2" would give "v1.2".
    const QString built = QStringLiteral("v" BX_VERSION);
    QObject *splash = run.object(QStringLiteral("splashWindow"));
    QObject *qtLabel = run.object(QStringLiteral("aboutQtVersion"));
    const QString splashText = splash ? splash->property("versionText").toString() : QString();
    const QString qt = qtLabel ? qtLabel->property("text").toString() : QString();
    QString title;
    if (QObject *titleBar = run.object(QStringLiteral("titleBar"))) {
        const QVariant viewModel = titleBar->property("editorViewModel");
        // The title bar is read with no view model attached, so that the label is judged without a
        // document behind it. The previous value is put back right after the reading.
        titleBar->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
        if (QObject *label = titleBar->findChild<QObject *>(QStringLiteral("titleVersionLabel")))
            title = label->property("text").toString();
        titleBar->setProperty("editorViewModel", viewModel);
    }
    // Splash and title must equal the built version including its leading v, while the Qt label is
    // compared with the version of the Qt library actually running.
    const bool passed = splashText == built && title == built && qt == QLatin1String(qVersion());
    run.report(formatLine("SELFTEST: %-26s %-4s (splash=%s title=%s qt=%s)", "versionShownAsBuilt",
                          verdictWord(passed).constData(), splashText.toLocal8Bit().constData(),
                          title.toLocal8Bit().constData(), qt.toLocal8Bit().constData()),
               passed);
}

// Audits the dialogs at the present window size and again at the window's minimum, collecting both
// passes in one tally. The labels passed along tell the two sizes apart.
void checkDialogButtons(SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    // Remembered before resizing, so that the checks that follow find the window as it was.
    const QSize size = window ? window->size() : QSize();
    DialogAuditTally tally;
    auditDialogs(run.root(), window, tally, QStringLiteral("usual"));
    if (window) {
        window->resize(window->minimumSize());
        pump();
        auditDialogs(run.root(), window, tally, QStringLiteral("smallest"));
        window->resize(size);
        pump();
    }
    // The two minimums keep an audit that found hardly any dialogs or button rows from passing
    // merely because its list of misplaced buttons is empty.
    const bool passed = tally.dialogCount >= 20 && tally.rowCount >= 20 && tally.outside.isEmpty();
    run.report(formatLine("SELFTEST: %-26s %-4s (dialogs=%d rows=%d scrolled=%d outside=[%s])",
                          "dialogsHoldTheirButtons", verdictWord(passed).constData(), tally.dialogCount,
                          tally.rowCount, tally.scrolledCount,
                          tally.outside.join(QLatin1Char(',')).toLocal8Bit().constData()),
               passed);
}

} // namespace

// All checks of this stage depend on an active view model being there at the start; without one
// the stage ends here and reports no verdicts.
void runDialogChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    if (!viewModel)
        return;
    checkLinkKnowsWords(run, viewModel);
    checkDeleteAsksFirst(run, viewModel);
    checkCountFollowsList(run, viewModel);
    checkVersionsWayBack(run, viewModel);
    checkLicences(run, viewModel);
    checkVersionShown(run);
    checkDialogButtons(run);
}

} // namespace brixo::Pennix::SelfTest
