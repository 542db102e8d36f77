// Quick wiring checks that close the view model's block: ribbon commands
// present and enabled (with the dialogs some open), shortcuts with a key,
// the format painter, the display switches as the canvas sees them, the
// print preview with a real page, the title bar's report of its maximise
// button, and the zoom controls of the status bar and the editor view.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QQuickItem>
#include <QRect>

#include <cmath>
#include <initializer_list>

namespace brixo::Pennix::SelfTest {

namespace RibbonWiring {
namespace {

// Passes when every button exists and is enabled and the companion, when one
// is named, exists; clicks nothing.
void checkEnabled(SelfTestRun &run, const char *check, std::initializer_list<const char *> buttons,
                  const char *companion = nullptr)
{
    // Starts from the companion alone: true when none is named, otherwise whether the object was
    // found. The loop can turn it to false but not back to true.
    bool passed = !companion || run.object(QLatin1String(companion));
    for (const char *name : buttons) {
        QObject *button = run.object(QLatin1String(name));
        // The null test stands before the property read, so a name that is not found fails the
        // check instead of being dereferenced.
        passed = passed && button && button->property("enabled").toBool();
    }
    reportVerdict(run, check, passed);
}

void checkShortcutsBound(SelfTestRun &run)
{
    bool passed = true;
    for (const char *name : { "scInsertFootnote", "scInsertEndnote", "scToggleTrackChanges", "scNewComment" }) {
        QObject *shortcut = run.object(QLatin1String(name));
        // A shortcut without a key sequence exists but cannot be triggered, so finding the object
        // is not enough. Its sequence must also read as a text that is not empty.
        passed = passed && shortcut && !shortcut->property("sequence").toString().isEmpty();
    }
    reportVerdict(run, "deadShortcutsBound", passed);
}

// Clicks the button on and off again, and after each click asks both the model and the button. A
// button that keeps its own checked state apart from the model is caught by the disagreement.
void checkFormatPainter(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *button = run.object(QStringLiteral("ribbonFormatPainterButton"));
    bool passed = false;
    if (button) {
        invokeClicked(button);
        // Read straight after the click with no wait, so the model and the button's checked
        // property have to follow at once.
        const bool onModel = model->formatPainterActive();
        const bool onButton = button->property("checked").toBool();
        invokeClicked(button);
        const bool offModel = model->formatPainterActive();
        const bool offButton = button->property("checked").toBool();
        // The expected readings are true and true after the first click, false and false after the
        // second.
        passed = onModel && onButton && !offModel && !offButton;
    }
    reportVerdict(run, "formatPainterButton", passed);
}

void checkFormattingMarks(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    bool passed = false;
    if (canvas) {
        // Sets the model and reads the canvas, so what is tested is the connection between the
        // two. Both directions are needed: a canvas stuck on true would pass the first half, one
        // stuck on false the second. The marks are left off.
        model->setProperty("showFormattingMarks", true);
        const bool shown = canvas->property("showFormattingMarks").toBool();
        model->setProperty("showFormattingMarks", false);
        const bool hidden = !canvas->property("showFormattingMarks").toBool();
        passed = shown && hidden;
    }
    reportVerdict(run, "formattingMarksBinding", passed);
}

void checkMarginGuides(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    // The button just has to be there. The switching below goes through the model.
    QObject *button = run.object(QStringLiteral("ribbonMarginGuidesButton"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    bool passed = false;
    if (button && canvas) {
        // The guides have to be off at the start, so a step that turns them on and leaves them on
        // must not run ahead of this check.
        const bool atFirst = canvas->property("marginGuidesVisible").toBool();
        model->setProperty("marginGuidesVisible", true);
        const bool shown = canvas->property("marginGuidesVisible").toBool();
        model->setProperty("marginGuidesVisible", false);
        const bool hidden = !canvas->property("marginGuidesVisible").toBool();
        passed = !atFirst && shown && hidden;
    }
    reportVerdict(run, "marginGuidesWire", passed);
}

// Gives two verdicts from one opening of the dialog: whether it shows, and whether its canvas
// delivers a page as an image. The second is reported even without a dialog, and then fails on the
// empty page text.
void checkPrintPreview(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("printPreviewDialog"));
    if (dialog) {
        QMetaObject::invokeMethod(dialog, "open", Qt::AutoConnection);
        // On the same thread an automatic connection is a direct call, so open has already run
        // when visible is read.
        reportVerdict(run, "printPreviewOpens", dialog->property("visible").toBool());
    }
    QString page;
    // The canvas is taken from the dialog itself, while it is open, so the picture comes from the
    // document the preview uses. With a null canvas the call is skipped and page stays empty.
    if (QObject *canvas = dialog ? dialog->property("documentCanvas").value<QObject *>() : nullptr)
        QMetaObject::invokeMethod(canvas, "canvasPageImageDataUrl", Qt::AutoConnection, Q_RETURN_ARG(QString, page),
                                  Q_ARG(int, 0), Q_ARG(int, 200));
    if (dialog)
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
    // The page must arrive as a PNG inside a data URL. An empty string lacks this beginning and
    // fails.
    reportVerdict(run, "printPreviewRealPage", page.startsWith(QLatin1String("data:image/png;base64,")));
}

void checkMaximizeButtonRect(SelfTestRun &run)
{
    QObject *titleBar = run.object(QStringLiteral("titleBar"));
    QObject *frameless = titleBar ? titleBar->property("frameless").value<QObject *>() : nullptr;
    // The button's place is known only once the title bar has been laid out and has reported it,
    // hence a wait with a limit of ten seconds before the read.
    waitForMaximizeButtonRect(frameless, 10000);
    const QRect rect = frameless ? frameless->property("maximizeButtonRect").toRect() : QRect();
    // A default QRect has width 0 and height 0, so a missing helper object and a report that never
    // came both fail, and the line shows (0x0@0,0).
    const bool passed = rect.width() >= 1 && rect.height() >= 1;
    run.report(verdictLine("maximizeButtonRect", verdictWord(passed),
                           QString::asprintf("(%dx%d@%d,%d)", rect.width(), rect.height(), rect.x(), rect.y()).toLocal8Bit()),
               passed);
}

// Changes the zoom of a scrolled view and looks for a scroll position that moves with it. It also
// checks that the slider covers the zoom range.
void checkZoomSliderAnchor(SelfTestRun &run)
{
    QQuickItem *view = run.item(QStringLiteral("editorView"));
    QObject *scrollView = run.object(QStringLiteral("editorScrollView"));
    QObject *slider = run.object(QStringLiteral("statusZoomSlider"));
    double from = 0;
    double to = 0;
    double y0 = 0;
    double y1 = 0;
    bool passed = false;
    if (view && scrollView && slider) {
        from = slider->property("from").toDouble();
        to = slider->property("to").toDouble();
        view->setProperty("zoomLevel", 1.0);
        scrollView->setProperty("contentY", 120.0);
        // Read back and not assumed to be 120, because the view may hold the position to its own
        // limits.
        y0 = scrollView->property("contentY").toDouble();
        view->setProperty("zoomLevel", 2.0);
        y1 = scrollView->property("contentY").toDouble();
        view->setProperty("zoomLevel", 1.0);
        // A slider from 25 to 400 fits, with half a unit of slack at both ends. If the position
        // stays at 120 while the zoom doubles, the difference is 0 and the check fails. It has to
        // move by more than 1.
        passed = from <= 25.5 && to >= 399.5 && std::abs(y1 - y0) > 1;
    }
    run.report(verdictLine("zoomSliderAnchor", verdictWord(passed),
                           QString::asprintf("(range=%g-%g y0=%g y1=%g)", from, to, y0, y1).toLocal8Bit()),
               passed);
}

void checkFitButtons(SelfTestRun &run)
{
    QQuickItem *view = run.item(QStringLiteral("editorView"));
    double fitWidth = 0;
    double fitPage = 0;
    bool passed = false;
    if (view && run.object(QStringLiteral("statusFitWidthButton")) && run.object(QStringLiteral("statusFitPageButton"))) {
        // Both fit functions start from 0.5, so one that does nothing leaves 0.5 behind, which the
        // test below refuses.
        view->setProperty("zoomLevel", 0.5);
        callFunction(view, "fitWidth");
        fitWidth = view->property("zoomLevel").toDouble();
        view->setProperty("zoomLevel", 0.5);
        callFunction(view, "fitPage");
        fitPage = view->property("zoomLevel").toDouble();
        view->setProperty("zoomLevel", 1.0);
        // A result of 1.37 passes. 0.5 fails as unchanged, and 4.2 fails as outside the range from
        // 0.25 to 4.
        auto fitted = [](double factor) { return factor >= 0.25 && factor <= 4 && std::abs(factor - 0.5) > 0.001; };
        // Fitting the whole page has to respect the height as well as the width, so it cannot give
        // a larger zoom than fitting the width. The 0.001 allows for rounding.
        passed = fitted(fitWidth) && fitted(fitPage) && fitPage <= fitWidth + 0.001;
    }
    run.report(verdictLine("fitWidthPageButtons", verdictWord(passed),
                           QString::asprintf("(fitW=%g fitPage=%g)", fitWidth, fitPage).toLocal8Bit()),
               passed);
}

} // namespace
} // namespace RibbonWiring

void runWiringChecks(SelfTestRun &run)
{
    using namespace RibbonWiring;
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkEnabled(run, "ribbonInsertIndexButton", { "ribbonInsertIndexButton" });
    checkEnabled(run, "ribbonCompareButton", { "ribbonCompareButton" }, "compareFileDialog");
    checkEnabled(run, "ribbonGrammarButton", { "ribbonGrammarButton" });
    checkEnabled(run, "ribbonOutlineLevelButtons", { "ribbonOutlineDemoteButton", "ribbonOutlinePromoteButton" });
    checkEnabled(run, "ribbonEqualizeRowsButton", { "ribbonEqualizeRowsButton" });
    checkEnabled(run, "ribbonHanjaButton", { "ribbonHanjaButton" }, "hanjaDialog");
    checkEnabled(run, "ribbonChangeCaseButton", { "ribbonChangeCaseButton" });
    checkShortcutsBound(run);
    // One verdict covers the three buttons, so a single missing or disabled one fails the line.
    checkEnabled(run, "fitViewButtons", { "ribbonFitWidthButton", "ribbonFitPageButton", "ribbonMultiPageButton" });
    checkFormatPainter(run, model);
    checkFormattingMarks(run, model);
    checkMarginGuides(run, model);
    checkPrintPreview(run);
    checkMaximizeButtonRect(run);
    checkZoomSliderAnchor(run);
    checkFitButtons(run);
}

} // namespace brixo::Pennix::SelfTest
