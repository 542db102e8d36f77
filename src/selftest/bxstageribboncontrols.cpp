// Single ribbon controls and the document's state: the comment step buttons,
// the font-size stepper, the highlight's "none", the font box's popup, the
// style gallery's scrolling, the loading overlay, the modified flag, the
// unsaved-changes prompt, the special-character dialog, the bookmark command
// and the settings dialog's autosave switch.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace brixo::Pennix::SelfTest {

namespace {

// The sample document, relative to the working folder; the test scripts put
// a small HWPX from the corpus there.
const QString kSampleDocument = QStringLiteral("tests/corpus/hwpx/01_attachment_small.hwpx");

// For checks whose verdict needs no measured values beside it.
void reportBare(SelfTestRun &run, const char *name, bool passed)
{
    run.report(verdictLine(name, verdictWord(passed)), passed);
}

// Reports under a name of its own, such as sizeComboFound, so a control that is absent can be told
// from one that misbehaves. The line appears only on failure, and the caller returns without
// reporting its usual check.
void reportMissing(SelfTestRun &run, const char *foundName)
{
    run.report(verdictLine(foundName, "FAIL"), false);
}

// The tolerance is relative to the larger magnitude: near 12 it is about 1.2e-11. Two zeros
// compare equal, but zero never equals a nonzero value, however small.
bool sameDouble(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// Starts from a new document, where neither button may be enabled, and adds one comment, after
// which both must be. The lock is lifted before the first reading, so a button found disabled is
// not disabled by read-only mode. Another new document at the end drops the test comment.
void checkCommentStepButtons(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *previous = run.object(QStringLiteral("ribbonReviewPrevCommentButton"));
    QObject *next = run.object(QStringLiteral("ribbonReviewNextCommentButton"));
    const bool found = previous && next;
    bool off = false;
    bool on = false;
    if (found) {
        viewModel->newDocument();
        pump();
        viewModel->setReadOnly(false);
        off = !previous->property("enabled").toBool() && !next->property("enabled").toBool();
        viewModel->addComment(QStringLiteral("STEPTOME"));
        pump();
        on = previous->property("enabled").toBool() && next->property("enabled").toBool();
        viewModel->newDocument();
        pump();
    }
    const bool passed = off && on;
    char detail[100];
    std::snprintf(detail, sizeof detail, "(found=%d off=%d on=%d)", int(found), int(off), int(on));
    run.report(verdictLine("comment:stepButtonsFollow", verdictWord(passed), detail), passed);
}

// Asks the size box for the next size without changing any text. Inside the list 11 and 12 must be
// neighbours in both directions. At the ends stepping must go on: up from 72 has to give more than
// 72, and down from 8 something from 1 to below 8, so 7 would pass while 8 or 0 would fail.
void checkFontSizeStepperBounds(SelfTestRun &run)
{
    QObject *sizeBox = run.object(QStringLiteral("sizeCombo"));
    if (!sizeBox) {
        reportMissing(run, "sizeComboFound");
        return;
    }
    const double up = askNextFontSize(sizeBox, 11, 1);
    const double down = askNextFontSize(sizeBox, 12, -1);
    const double aboveLargest = askNextFontSize(sizeBox, 72, 1);
    const double belowSmallest = askNextFontSize(sizeBox, 8, -1);
    reportBare(run, "fontSizeStepperBounds",
                sameDouble(up, 12) && sameDouble(down, 11) && aboveLargest > 72 && belowSmallest < 8
                    && belowSmallest >= 1);
}

void checkHighlightNone(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *button = run.object(QStringLiteral("highlightColorBtn"));
    if (!button) {
        reportMissing(run, "highlightBtnFound");
        return;
    }
    // Sets an opaque yellow first, so that transparency can only result from selectNone. Without
    // it a button that was transparent from the start would pass.
    viewModel->setHighlightColor(QColor(QStringLiteral("#FFFF00")));
    callQmlFunction(button, "selectNone");
    reportBare(run, "highlightNoneIsTransparent", button->property("currentColor").value<QColor>().alpha() == 0);
}

// Toggles twice and so should leave the popup closed. It has to be closed at the start, since the
// first toggle would otherwise close it. The first toggle is judged by popupOpen, the second by
// popupCommittedOpen; a pass reads b=0 o=1 c=0.
void checkFontComboPopup(SelfTestRun &run)
{
    QObject *fontBox = run.object(QStringLiteral("fontCombo"));
    if (!fontBox) {
        reportMissing(run, "fontComboFound");
        return;
    }
    const bool before = fontBox->property("popupOpen").toBool();
    callQmlFunction(fontBox, "togglePopup");
    const bool open = fontBox->property("popupOpen").toBool();
    callQmlFunction(fontBox, "togglePopup");
    const bool committed = fontBox->property("popupCommittedOpen").toBool();
    const bool passed = !before && open && !committed;
    char detail[100];
    std::snprintf(detail, sizeof detail, "(b=%d o=%d c=%d)", int(before), int(open), int(committed));
    run.report(verdictLine("fontComboTogglesPopup", verdictWord(passed), detail), passed);
    std::snprintf(detail, sizeof detail, "   [d] b=%d o=%d c=%d", int(before), int(open), int(committed));
    run.note(detail);
}

void checkStyleGalleryScrolls(SelfTestRun &run)
{
    QObject *gallery = run.object(QStringLiteral("styleGallery"));
    if (!gallery) {
        reportMissing(run, "styleGalleryFound");
        return;
    }
    // The gallery may have no scroll range until it is laid out, so this waits for one. If none
    // appears, range stays 0 and the check fails.
    waitForScrollRange(gallery, 10000);
    const double range = gallery->property("scrollRange").toDouble();
    callQmlFunction(gallery, "scrollBy", { 1 });
    const double right = scrollTargetOf(gallery);
    callQmlFunction(gallery, "scrollBy", { -1 });
    const double back = scrollTargetOf(gallery);
    // Scrolling back only has to end left of the first target, not at the start. With right=120,
    // back=0 and back=40 both pass, while back=120 fails.
    const bool passed = range > 0 && right > 0 && back < right;
    char detail[160];
    std::snprintf(detail, sizeof detail, "(range=%.0f right=%.0f back=%.0f)", range, right, back);
    run.report(verdictLine("styleGalleryScrolls", verdictWord(passed), detail), passed);
}

void checkLoadingOverlay(SelfTestRun &run, Ui::BxEditorViewModel *viewModel, const QString &sample)
{
    QObject *overlay = run.object(QStringLiteral("loadingOverlay"));
    if (!overlay) {
        reportMissing(run, "loadingOverlayFound");
        return;
    }
    const bool hiddenBefore = !overlay->property("visible").toBool();
    bool seen = false;
    // The overlay is sampled whenever the loading state changes, because it is already hidden
    // again once the load is over. The lambda writes to the local variable seen through a
    // reference, so the connection must not outlive this function.
    const QMetaObject::Connection watch =
        QObject::connect(viewModel, &Ui::BxEditorViewModel::isLoadingChanged, run.root(), [&seen, overlay]() {
            if (overlay->property("visible").toBool())
                seen = true;
        });
    if (!sample.isEmpty())
        viewModel->openDocument(QUrl::fromLocalFile(sample));
    // Ends the watch right after the load, so only changes signalled while openDocument runs are
    // noticed, and later loads cannot touch the local flag.
    QObject::disconnect(watch);
    const bool hiddenAfter = !overlay->property("visible").toBool();
    // Without the sample nothing was loaded, which proves nothing where the
    // sample must be present.
    const bool loaded = sample.isEmpty() ? !qEnvironmentVariableIsSet("CI") : seen;
    // With a sample the overlay must have been seen. Without one the check passes on a developer's
    // machine but fails where CI is set; only the variable's presence counts, so even an empty
    // value does.
    reportBare(run, "loadingOverlayBound", hiddenBefore && hiddenAfter && loaded);
}

// A document just opened must count as unmodified, and one typed character must change that.
// Without the sample there is nothing to open, so the check returns without reporting a verdict.
void checkModifiedTracksRealEdits(SelfTestRun &run, Ui::BxEditorViewModel *viewModel, const QString &sample)
{
    if (sample.isEmpty())
        return;
    viewModel->openDocument(QUrl::fromLocalFile(sample));
    pump();
    const bool clean = !viewModel->isModified();
    // Without a canvas nothing is typed, so a freshly opened document stays unmodified and the
    // check fails through edited.
    if (QObject *canvas = run.object(QStringLiteral("editorCanvas"))) {
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("x")));
        pump();
    }
    const bool edited = viewModel->isModified();
    const bool passed = clean && edited;
    if (!passed) {
        char line[100];
        std::snprintf(line, sizeof line, "SELFTEST:   afterOpen=%d afterEdit=%d", int(clean), int(edited));
        run.note(line);
    }
    reportBare(run, "modifiedTracksRealEdits", passed);
}

void checkUnsavedPrompt(SelfTestRun &run)
{
    QObject *prompt = run.object(QStringLiteral("saveConfirmDialog"));
    if (!prompt) {
        reportMissing(run, "saveConfirmDialogFound");
        return;
    }
    // In Qt Quick Controls the low four bits of closePolicy are the flags for closing on a press
    // or release outside, and 0x10 is closing on Escape. The prompt must therefore ignore clicks
    // beside it but still close on Escape: 0x10 passes, 0x11 and 0 fail.
    const int policy = prompt->property("closePolicy").toInt();
    reportBare(run, "unsavedPromptNeedsChoice", (policy & 0xF) == 0 && (policy & 0x10) != 0);
}

void checkSpecialCharInserts(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("specialCharDialog"));
    if (!dialog) {
        reportMissing(run, "specialCharDialogFound");
        return;
    }
    const QString section(QChar(0x00A7));
    viewModel->setReadOnly(false);
    // An empty document ensures that a section sign found afterwards came from the dialog and not
    // from text already there.
    viewModel->newDocument();
    QMetaObject::invokeMethod(dialog, "open", Qt::DirectConnection);
    const bool shown = dialog->property("visible").toBool();
    dialog->setProperty("selectedChar", section);
    callQmlFunction(dialog, "_insertChar");
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    // Searches the canvas text rather than trusting the call, and does so before the dialog is
    // closed. A missing canvas counts as not inserted.
    const bool inserted = canvas && readPlainText(canvas).contains(section);
    QMetaObject::invokeMethod(dialog, "close", Qt::DirectConnection);
    reportBare(run, "specialCharInserts", shown && inserted);
}

// The command must add exactly one bookmark name. It relies on the document being editable, which
// the special-character check before it has arranged.
void checkInsertBookmark(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const qsizetype before = viewModel->bookmarkNames().size();
    callQmlFunction(run.root(), "handleCommand", { QStringLiteral("insertBookmark") });
    const bool passed = viewModel->bookmarkNames().size() == before + 1;
    char line[200];
    // The name is padded to 15 columns, so verdicts of palette lines align. The bytes behind
    // constData live until the end of this statement, long enough for snprintf to copy them.
    std::snprintf(line, sizeof line, "SELFTEST: palette:%-15s %s", "insertBookmark", verdictWord(passed).constData());
    run.report(line, passed);
}

void checkAutoSaveSwitch(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("settingsDialog"));
    // Looks inside the dialog first and falls back to a search through the run when the switch is
    // not found there.
    QObject *autoSave = dialog ? findObject(dialog, QStringLiteral("autoSaveSwitch")) : nullptr;
    if (!autoSave)
        autoSave = run.object(QStringLiteral("autoSaveSwitch"));
    bool off = false;
    bool on = false;
    if (dialog && autoSave) {
        // Saves both positions, because testing just one could pass merely by matching the setting
        // already in force. Off comes first, so autosave is on when the check ends.
        autoSave->setProperty("checked", false);
        callQmlFunction(dialog, "_saveSettings");
        off = !viewModel->autoSaveEnabled();
        autoSave->setProperty("checked", true);
        callQmlFunction(dialog, "_saveSettings");
        on = viewModel->autoSaveEnabled();
    }
    const bool passed = dialog && autoSave && off && on;
    char detail[100];
    std::snprintf(detail, sizeof detail, "(off=%d on=%d)", int(off), int(on));
    run.report(verdictLine("dialog:autoSaveSwitch", verdictWord(passed), detail), passed);
}

} // namespace

void runRibbonControlChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    // The path depends on the folder the program was started in. A missing file becomes an empty
    // string, which the loading and modified checks read as "no sample".
    const QFileInfo sampleInfo(QDir::current().absoluteFilePath(kSampleDocument));
    const QString sample = sampleInfo.exists() ? sampleInfo.absoluteFilePath() : QString();

    // The checks that act on the document need its view model; a run
    // without one has already failed and they are left out.
    if (viewModel)
        checkCommentStepButtons(run, viewModel);
    // This check, like those of the font box, the style gallery and the unsaved prompt, asks only
    // the controls and therefore runs without a view model too.
    checkFontSizeStepperBounds(run);
    if (viewModel)
        checkHighlightNone(run, viewModel);
    checkFontComboPopup(run);
    checkStyleGalleryScrolls(run);
    if (viewModel) {
        checkLoadingOverlay(run, viewModel, sample);
        checkModifiedTracksRealEdits(run, viewModel, sample);
    }
    checkUnsavedPrompt(run);
    if (viewModel) {
        checkSpecialCharInserts(run, viewModel);
        checkInsertBookmark(run, viewModel);
        checkAutoSaveSwitch(run, viewModel);
    }
}

} // namespace brixo::Pennix::SelfTest
