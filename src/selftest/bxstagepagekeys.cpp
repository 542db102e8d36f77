// Page keys and pointer shapes: PageDown and PageUp turn one screen (one page
// in fit-page view) and keep the caret in view, the page and document keys
// follow the active key preset, and the pointer takes the right shape over
// text, workspace, table gridlines and links while Ctrl with the wheel zooms
// and the plain wheel scrolls.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace {

// Drives the editor with synthetic keys, hovers and wheel turns, then compares caret position,
// scroll offset, zoom and cursor shape with expected values. The three checks run one after
// another on the same view model, canvas and scroll view. A check that finds its objects builds
// its own document, acts on it, and ends with an empty document before it prints its verdict. The
// first check combines boolean results, while the other two collect notes on mismatches, so one
// failure does not stop the later steps. Key presses depend on the caret and scroll state left by
// the steps before them, so their order matters.
const QString kSeparator = QStringLiteral(" | ");
const QString kSampleLinkAddress = QStringLiteral("https://www.example.org/pennix");

// Calls a method by name and does nothing on a null target. The direct connection runs the method
// before this returns, so the next statement already sees its effect. The result of the lookup is
// dropped, so a misspelt method name does not stop the check.
void invokeDirect(QObject *target, const char *method)
{
    if (target)
        QMetaObject::invokeMethod(target, method, Qt::DirectConnection);
}

// A new, editable Letter page at the given zoom.
void startLetterDocument(QObject *viewModel)
{
    // The new document comes first because the editable state and the paper size are meant for it,
    // not for the document it replaces. The callers have already ruled out a null view model.
    invokeDirect(viewModel, "newDocument");
    pump();
    viewModel->setProperty("readOnly", false);
    QMetaObject::invokeMethod(viewModel, "setPaperSize", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("Letter")));
}

// Grabbing the window renders a frame, which brings pending layout up to date. The pumps before
// and after handle events queued ahead of the frame and those it raises. The grabbed image is not
// used.
void settle(QQuickWindow *window)
{
    pump5();
    if (window)
        window->grabWindow();
    pump5();
}

// An empty list gives "all", otherwise the notes are joined into one line. The text is detail and
// does not decide the verdict, which callers pass to printVerdict separately.
QByteArray reportOf(const QStringList &notes)
{
    return (notes.isEmpty() ? QStringLiteral("all") : notes.join(kSeparator)).toLocal8Bit();
}

void printVerdict(SelfTestRun &run, const char *name, bool passed, const QByteArray &detail)
{
    run.report(verdictLine(name, verdictWord(passed), '(' + detail + ')'), passed);
}

// Tests two page-turn sizes: a view height at zoom 1, and a page plus its gap of 20, scaled by the
// zoom, after fit-page is applied. Both halves must pass, as must the way back up.
void checkPageDownTurnsAScreen(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "view:pageDownTurnsAScreen";
    QObject *scrollView = run.object(QStringLiteral("editorScrollView"));
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QObject *editorView = run.object(QStringLiteral("editorView"));
    if (!viewModel || !scrollView || !canvas || !editorView) {
        printVerdict(run, name, false, QByteArray());
        return;
    }

    startLetterDocument(viewModel);
    viewModel->setProperty("zoom", 1.0);
    // Eighty lines give the view enough content to scroll by a whole screen. With a short document
    // the end of the content would cut the turn short and y could not reach the view height.
    for (int n = 1; n <= 80; ++n) {
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("line %1").arg(n)));
        pressKey(canvas, Qt::Key_Return);
    }
    settle(run.window());

    // The caret is placed first and the scroll offset zeroed after it, because moving the caret
    // can itself scroll the view. Starting from offset 0 lets the later offset be read directly as
    // the distance turned.
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKeyRepeatedly(canvas, Qt::Key_Down, 2);
    scrollView->setProperty("contentY", 0.0);
    pump();
    const double viewHeight = scrollView->property("height").toDouble();
    const double pageHeight = canvas->property("pageHeightPt").toDouble();
    const double caretBefore = readCaretRect(canvas).top();

    pressKey(canvas, Qt::Key_PageDown);
    const double y = contentYOf(scrollView);
    const double caretAfter = readCaretRect(canvas).top();
    // With a view 700 high, the offset must land between 699 and 701 while the caret's top shifts
    // by less than 24, so the caret keeps its place on the screen. The view must also be shorter
    // than a page plus gap, or the result does not count as a turn by screen.
    const bool oneScreen = viewHeight < pageHeight + 20 && std::abs(y - viewHeight) <= 1
                           && caretInsideView(canvas, scrollView) && std::abs(caretAfter - caretBefore) < 24;

    startLetterDocument(viewModel);
    // Nine breaks leave pages beyond the third, so the end of the document does not limit two
    // turns down.
    for (int i = 0; i < 9; ++i)
        invokeDirect(viewModel, "insertPageBreak");
    settle(run.window());
    invokeDirect(editorView, "applyFitPage");
    pump5();
    const double zoom = viewModel->property("zoom").toDouble();

    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    scrollView->setProperty("contentY", 0.0);
    pump();
    pressKey(canvas, Qt::Key_PageDown);
    pressKey(canvas, Qt::Key_PageDown);
    const double downY = contentYOf(scrollView);
    // Each turn covers one page and the gap of 20, both scaled by the zoom. For a page height of
    // 792 at zoom 0.5, two turns give 2 * 812 * 0.5 = 812. The height read for the first document
    // still applies because both use Letter.
    const double wantedY = 2 * (pageHeight + 20) * zoom;
    const bool twoPagesDown = std::abs(downY - wantedY) <= 1 && caretInsideView(canvas, scrollView);

    // Starts from where the two downward turns ended, so this also shows that up and down cover
    // equal distances.
    pressKey(canvas, Qt::Key_PageUp);
    pressKey(canvas, Qt::Key_PageUp);
    const double upY = contentYOf(scrollView);
    const bool backToTop = upY < 1 && caretInsideView(canvas, scrollView);

    // Each arg() fills the lowest-numbered marker still left, so values go in by number and not by
    // place in the text. The caret values come last because they belong to %8 and %9, though these
    // stand in the middle.
    const QString report = QStringLiteral("vh=%1 H=%2 | zoom 1: y=%3 caret %8 -> %9 | fit z=%4: 2xPgDn y=%5 want=%6 | 2xPgUp y=%7")
                               .arg(viewHeight, 0, 'f', 0)
                               .arg(pageHeight, 0, 'f', 0)
                               .arg(y, 0, 'f', 0)
                               .arg(zoom, 0, 'f', 3)
                               .arg(downY, 0, 'f', 0)
                               .arg(wantedY, 0, 'f', 0)
                               .arg(upY, 0, 'f', 0)
                               .arg(caretBefore, 0, 'f', 0)
                               .arg(caretAfter, 0, 'f', 0);

    viewModel->setProperty("zoom", 1.0);
    invokeDirect(viewModel, "newDocument");
    pump();
    printVerdict(run, name, oneScreen && twoPagesDown && backToTop, report.toLocal8Bit());
}

// Measures where the three pages start, then switches presets and requires each shortcut to land
// on one of those starts, on offset 0 or on the end offset. The preset found at the beginning is
// put back before the verdict.
void checkPageKeysFollowPreset(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "view:pageKeysFollowPreset";
    QObject *scrollView = run.object(QStringLiteral("editorScrollView"));
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QObject *shortcutManager = run.object(QStringLiteral("shortcutManager"));
    QStringList notes;
    if (!viewModel || !scrollView || !canvas || !shortcutManager) {
        printVerdict(run, name, false, reportOf(notes));
        return;
    }

    const QString keptPreset = shortcutManager->property("preset").toString();
    startLetterDocument(viewModel);
    viewModel->setProperty("zoom", 1.0);
    // Twenty short lines per page leave room to move five lines down and stay on the page. No
    // break follows the third page, so page 3 remains the last one, as the last-page test needs.
    for (int page = 1; page <= 3; ++page) {
        for (int line = 1; line <= 20; ++line) {
            QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                      Q_ARG(QString, QStringLiteral("p%1 l%2 abcdef").arg(page).arg(line)));
            pressKey(canvas, Qt::Key_Return);
        }
        if (page < 3)
            invokeDirect(viewModel, "insertPageBreak");
    }
    pump5();
    if (run.window())
        run.window()->grabWindow();
    pump();

    const double pageHeight = canvas->property("pageHeightPt").toDouble();
    // Indexed by page number, so slot 0 stays unused. The starts are measured at zoom 1, before
    // any preset is switched.
    double pageStart[4] = { 0, 0, 0, 0 };
    for (int page = 1; page <= 3; ++page) {
        goToPageAndPump(viewModel, page);
        pageStart[page] = caretDocumentY(canvas, scrollView);
    }

    ScrollFollow follow;
    follow.viewModel = viewModel;
    follow.canvas = canvas;
    follow.scrollView = scrollView;
    // Starts away from the page start, so a key that does nothing, or goes to the wrong page's
    // start, gives a different caret position from the wanted one.
    auto fromMiddleOfPage = [&](int page, int rights) {
        goToPageAndPump(viewModel, page);
        pressKeyRepeatedly(canvas, Qt::Key_Down, 5);
        pressKeyRepeatedly(canvas, Qt::Key_Right, rights);
    };

    // The "ms" preset.
    setPresetAndPump(shortcutManager, QStringLiteral("ms"));
    pressKey(canvas, Qt::Key_End, Qt::ControlModifier);
    // Kept as the reference for Ctrl+PageDown under "hancom", which must reach the same offset.
    const int endOffset = readCursorOffset(canvas);
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    expectCursorOffset(notes, canvas, QStringLiteral("ms Ctrl+Home"), 0);
    fromMiddleOfPage(2, 3);
    // Under "ms" the key goes from the middle of page 2 straight to the start of page 1, without
    // stopping at the start of page 2.
    pressKey(canvas, Qt::Key_PageUp, Qt::ControlModifier);
    expectCaretY(notes, follow, QStringLiteral("ms Ctrl+PgUp mid p2"), pageStart[1]);
    fromMiddleOfPage(1, 0);
    pressKey(canvas, Qt::Key_PageDown, Qt::ControlModifier);
    expectCaretY(notes, follow, QStringLiteral("ms Ctrl+PgDn mid p1"), pageStart[2]);
    // With no next page, the caret is expected at the start of page 3, not left in the middle or
    // sent to the end.
    fromMiddleOfPage(3, 0);
    pressKey(canvas, Qt::Key_PageDown, Qt::ControlModifier);
    expectCaretY(notes, follow, QStringLiteral("ms Ctrl+PgDn last page"), pageStart[3]);

    prepareScrollFollow(follow);
    // Column and scroll offset are read once, after the preparation, and serve both key presses.
    // The boolean tells the helper the direction: false for up, true for down.
    double x0 = readCaretRect(canvas).center().x();
    double scroll0 = contentYOf(scrollView);
    pressKey(canvas, Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier);
    expectCaretOnScreen(notes, follow, QStringLiteral("ms Ctrl+Alt+PgUp"), false, x0, scroll0);
    pressKey(canvas, Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier);
    expectCaretOnScreen(notes, follow, QStringLiteral("ms Ctrl+Alt+PgDn"), true, x0, scroll0);
    // Returns to the zoom at which the page starts were measured, before the next preset's
    // positions are compared with them.
    viewModel->setProperty("zoom", 1.0);
    pump();

    // The "hancom" preset.
    setPresetAndPump(shortcutManager, QStringLiteral("hancom"));
    fromMiddleOfPage(2, 3);
    // Here the first press stops at the start of the current page, and a second press from there
    // reaches page 1. The two expectations together tell this preset apart from "ms".
    pressKey(canvas, Qt::Key_PageUp, Qt::AltModifier);
    expectCaretY(notes, follow, QStringLiteral("hancom Alt+PgUp mid p2"), pageStart[2]);
    pressKey(canvas, Qt::Key_PageUp, Qt::AltModifier);
    expectCaretY(notes, follow, QStringLiteral("hancom Alt+PgUp at p2 start"), pageStart[1]);
    fromMiddleOfPage(1, 0);
    pressKey(canvas, Qt::Key_PageDown, Qt::AltModifier);
    expectCaretY(notes, follow, QStringLiteral("hancom Alt+PgDn mid p1"), pageStart[2]);
    pressKey(canvas, Qt::Key_PageDown, Qt::ControlModifier);
    expectCursorOffset(notes, canvas, QStringLiteral("hancom Ctrl+PgDn"), endOffset);
    pressKey(canvas, Qt::Key_PageUp, Qt::ControlModifier);
    expectCursorOffset(notes, canvas, QStringLiteral("hancom Ctrl+PgUp"), 0);

    prepareScrollFollow(follow);
    x0 = readCaretRect(canvas).center().x();
    scroll0 = contentYOf(scrollView);
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    expectCaretOnScreen(notes, follow, QStringLiteral("hancom Ctrl+Home"), false, x0, scroll0);
    pressKey(canvas, Qt::Key_End, Qt::ControlModifier);
    expectCaretOnScreen(notes, follow, QStringLiteral("hancom Ctrl+End"), true, x0, scroll0);
    viewModel->setProperty("zoom", 1.0);
    pump();

    // The product preset.
    setPresetAndPump(shortcutManager, QStringLiteral("brixo"));
    fromMiddleOfPage(2, 0);
    pressKey(canvas, Qt::Key_PageDown, Qt::ControlModifier);
    expectCaretY(notes, follow, QStringLiteral("brixo Ctrl+PgDn"), pageStart[3]);
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    expectCursorOffset(notes, canvas, QStringLiteral("brixo Ctrl+Home"), 0);

    setPresetAndPump(shortcutManager, keptPreset);
    invokeDirect(viewModel, "newDocument");
    pump();

    // Guards the comparisons above: if the three starts were equal, a key landing on the wrong
    // page would still match. They must grow strictly from page to page.
    const bool increasing = pageStart[2] > pageStart[1] && pageStart[3] > pageStart[2];
    if (!increasing) {
        notes.append(QStringLiteral("page starts %1/%2/%3")
                         .arg(pageStart[1], 0, 'f', 0)
                         .arg(pageStart[2], 0, 'f', 0)
                         .arg(pageStart[3], 0, 'f', 0));
    }
    const bool passed = pageHeight > 0 && increasing && endOffset > 0 && notes.isEmpty();
    printVerdict(run, name, passed, reportOf(notes));
}

// Hovers at a canvas point and notes a shape other than the wanted one.
void expectShape(QStringList &notes, QQuickWindow *window, QQuickItem *canvas, const QPointF &point,
                 Qt::KeyboardModifiers modifiers, Qt::CursorShape wanted, const QString &label)
{
    const Qt::CursorShape shape = hoverCursorShape(window, canvas->mapToScene(point), modifiers);
    if (shape != wanted)
        notes.append(QStringLiteral("%1 %2!=%3").arg(label).arg(int(shape)).arg(int(wanted)));
}

// Hovers over text, workspace, a table gridline and a link in turn, then turns the wheel with and
// without Ctrl. Mismatches are gathered as notes, and the check passes when there are none.
void checkPointerShapeInWindow(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "view:pointerShapeInWindow";
    QQuickWindow *window = run.window();
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QObject *linkHint = run.object(QStringLiteral("linkHint"));
    QStringList notes;
    if (!viewModel || !window || !canvas || !linkHint) {
        printVerdict(run, name, false, reportOf(notes));
        return;
    }

    // An open popup could lie over the canvas and take the hovers, so this waits up to ten seconds
    // for popups to close. If some remain, they are noted and the check goes on.
    QElapsedTimer clock;
    clock.start();
    QStringList open = visiblePopupNames(run.root());
    while (!open.isEmpty() && clock.elapsed() <= 10000) {
        pollStep();
        open = visiblePopupNames(run.root());
    }
    if (!open.isEmpty())
        notes.append(QStringLiteral("left open: %1").arg(open.join(QLatin1Char(','))));

    const double keptZoom = viewModel->zoom();
    // At half size the page is narrow enough for the hover at x = 3 to be expected on the
    // workspace beside it.
    viewModel->setZoom(0.5);
    viewModel->newDocument();
    pump();

    typeKeys(canvas, QStringLiteral("pointer words here"));
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    // Two steps right put the caret inside the first word, so a point 1 to its right lies over
    // text and not at the edge of the line.
    pressKeyRepeatedly(canvas, Qt::Key_Right, 2);
    QRectF caret = readCaretRect(canvas);
    expectShape(notes, window, canvas, QPointF(caret.x() + 1, caret.center().y()), Qt::NoModifier, Qt::IBeamCursor,
                QStringLiteral("text"));
    expectShape(notes, window, canvas, QPointF(3, caret.center().y()), Qt::NoModifier, Qt::ArrowCursor,
                QStringLiteral("workspace"));

    pressKey(canvas, Qt::Key_End, Qt::ControlModifier);
    viewModel->insertTable(2, 3);
    pump();
    caret = readCaretRect(canvas);
    // The gridline position is not known beforehand, so the row at caret height is scanned in
    // steps of 1 until the horizontal resize shape appears. With the caret at x = 100 and a canvas
    // 300 wide, the scan runs from 104 and stops before 280.
    const double limit = std::min(caret.x() + 250, canvas->width() - 20);
    double gridlineX = -1;
    for (double x = caret.x() + 4; x < limit; x += 1) {
        const QPointF scene = canvas->mapToScene(QPointF(x, caret.center().y()));
        if (hoverCursorShape(window, scene, Qt::NoModifier) == Qt::SizeHorCursor) {
            gridlineX = x;
            break;
        }
    }
    if (gridlineX < 0) {
        notes.append(QStringLiteral("no gridline through the window"));
    } else {
        const QPointF gridline(gridlineX, caret.center().y());
        // The scan's last hover was at this same point and showed the resize shape. Read-only mode
        // must therefore change the shape there, and switching back must restore it, without the
        // pointer moving elsewhere.
        viewModel->setReadOnly(true);
        expectShape(notes, window, canvas, gridline, Qt::NoModifier, Qt::IBeamCursor,
                    QStringLiteral("gridline, read-only"));
        viewModel->setReadOnly(false);
        expectShape(notes, window, canvas, gridline, Qt::NoModifier, Qt::SizeHorCursor, QStringLiteral("gridline"));
    }

    viewModel->newDocument();
    pump();
    viewModel->insertLink(QStringLiteral("brixo link"), kSampleLinkAddress);
    pump();
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    pressKeyRepeatedly(canvas, Qt::Key_Right, 3);
    caret = readCaretRect(canvas);
    const QPointF onLink(caret.x() + 1, caret.center().y());
    expectShape(notes, window, canvas, onLink, Qt::NoModifier, Qt::IBeamCursor, QStringLiteral("link"));
    // Read while the pointer still rests on the link. The hint needs to contain just the host of
    // the address, so it may shorten or decorate the rest.
    const QString hint = linkHint->property("text").toString();
    if (!hint.contains(QUrl(kSampleLinkAddress).host()))
        notes.append(QStringLiteral("hint [%1]").arg(hint));
    expectShape(notes, window, canvas, onLink, Qt::ControlModifier, Qt::PointingHandCursor,
                QStringLiteral("link with Ctrl"));
    // Moves the pointer off the link, without Ctrl, before the document is replaced. The returned
    // shape is not needed.
    hoverCursorShape(window, canvas->mapToScene(QPointF(3, caret.center().y())), Qt::NoModifier);

    QObject *scrollView = run.object(QStringLiteral("editorScrollView"));
    viewModel->newDocument();
    pump();
    viewModel->insertPageBreak();
    viewModel->insertPageBreak();
    pump();
    // Taken once and used for both wheel turns, as a point in the middle of the canvas.
    const QPointF centre = canvas->mapToScene(QPointF(canvas->width() / 2, canvas->height() / 2));
    const double zoomBefore = canvas->property("zoom").toDouble();
    sendWheel(window, centre, 120, Qt::ControlModifier);
    const double zoomAfter = canvas->property("zoom").toDouble();
    // The zoom must rise by more than 0.05, so 0.5 to 0.6 passes and 0.5 to 0.52 is noted.
    if (!(zoomAfter > zoomBefore + 0.05))
        notes.append(QStringLiteral("Ctrl+wheel zoom %1 -> %2").arg(zoomBefore).arg(zoomAfter));

    viewModel->setZoom(0.5);
    pump();
    // The scroll view is not part of the opening test. If it is absent, both offsets become -1 and
    // the comparison below adds a note.
    const double scrollBefore = scrollView ? contentYOf(scrollView) : -1;
    sendWheel(window, centre, 120, Qt::NoModifier);
    // The scroll may take several frames to arrive, so the offset is polled for up to ten seconds
    // until it has moved.
    clock.restart();
    while (scrollView && contentYOf(scrollView) > scrollBefore - 1 && clock.elapsed() <= 10000)
        pollStep();
    const double scrollAfter = scrollView ? contentYOf(scrollView) : -1;
    // A positive wheel turn scrolls up, so the view must start below the top. From an offset of
    // 40, reaching 38 passes; starting at 0 fails because there is nowhere to go.
    if (!(scrollBefore > 1 && scrollAfter < scrollBefore - 1))
        notes.append(QStringLiteral("plain wheel scroll %1 -> %2").arg(scrollBefore).arg(scrollAfter));

    viewModel->setZoom(keptZoom > 0 ? keptZoom : 1.0);
    viewModel->newDocument();
    pump();
    printVerdict(run, name, notes.isEmpty(), reportOf(notes));
}

} // namespace

// The view model is fetched once and may be null; each check then prints a failed verdict and
// returns before touching the document.
void runPageKeyChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    checkPageDownTurnsAScreen(run, viewModel);
    checkPageKeysFollowPreset(run, viewModel);
    checkPointerShapeInWindow(run, viewModel);
}

} // namespace brixo::Pennix::SelfTest
