// The mini toolbar, the ruler markers, the side panel edge and the settings
// font row: the toolbar comes up only after a mouse selection and goes away
// when it should; the ruler's markers sit where the paragraph, the margins
// and the table columns are and move them when dragged; the outline panel's
// edge drags wider and the width is kept; OK in the settings dialog stores
// no document font unless a row was chosen.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontDatabase>
#include <QJSValue>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace {

// Each check gathers its problems in a list and goes on, so one verdict line can name several of
// them, parted by this text.
const QString kProblemSeparator = QStringLiteral(" | ");

// Passes only when found is true and the list is empty. Callers pass found as false when an object
// they need is missing, so an empty list cannot then count as a pass; the detail shown in that
// case is the allClear text.
void reportProblems(SelfTestRun &run, const char *name, const QStringList &problems, bool found,
                  const QString &allClear)
{
    const bool passed = found && problems.isEmpty();
    const QString detail = problems.isEmpty() ? allClear : problems.join(kProblemSeparator);
    run.report(verdictLine(name, verdictWord(passed), '(' + detail.toLocal8Bit() + ')'), passed);
}

QString hexColour(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// Types one line, drags the mouse along it and then takes the steps that should keep the toolbar
// up, put it away or never raise it. The order matters: the button steps need the selection made
// by the first drag, and Ctrl+B comes after them because it has to hide the toolbar.
void checkMiniToolbar(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "view:miniToolbar";
    QQuickWindow *window = run.window();
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QQuickItem *toolbar = run.item(QStringLiteral("selectionToolbar"));
    QStringList problems;
    if (!viewModel || !window || !canvas || !toolbar) {
        reportProblems(run, name, problems, false, QStringLiteral("drag, bold, colour, key, lock"));
        return;
    }
    // Reads the property anew at each call, because nearly every step below may change it.
    auto shown = [toolbar]() { return toolbar->property("shown").toBool(); };

    viewModel->newDocument();
    pump();
    typeKeys(canvas, QStringLiteral("mini toolbar words"));
    // The caret rectangles at the two ends of the line give the drag its span. They are in the
    // canvas's own coordinates, so the steps that need scene points map them first.
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    const QRectF start = readCaretRect(canvas);
    pressKey(canvas, Qt::Key_End);
    const QRectF end = readCaretRect(canvas);
    if (shown())
        problems.append(QStringLiteral("up before any selection"));

    // Starts and ends one unit inside the line and runs at half its height. The locked document
    // step further down repeats the same drag, so the two differ only in the lock.
    auto dragAlongLine = [&]() { dragAcross(window, canvas, start.x() + 1, end.x() - 1, start.center().y()); };
    dragAlongLine();
    // The button and colour steps need a raised toolbar. Without one only the failed drag is
    // noted, and the click and lock steps still run.
    if (shown()) {
        // Canvas and toolbar have separate coordinates, so both rectangles are mapped to the scene
        // before they are compared. Rectangles that merely share an edge do not count as
        // intersecting.
        const QRectF line = canvas->mapRectToScene(QRectF(start.x(), start.top(), end.x() - start.x(), start.height()));
        const QRectF own = toolbar->mapRectToScene(QRectF(0, 0, toolbar->width(), toolbar->height()));
        if (line.intersects(own))
            problems.append(QStringLiteral("covers the line it was raised for"));

        const QString mode = themeModeOf(run.root());
        // High contrast counts as a dark theme here, so it too must come without a shadow.
        const bool dark = mode == QLatin1String("dark") || mode == QLatin1String("highContrast");
        QQuickItem *shadow = findItemByName(toolbar, QStringLiteral("miniToolbarShadow"));
        const bool drawn = shadow && shadow->isVisible();
        // The shadow item has to exist in both kinds of theme, but be visible in the light one
        // only. Equal values of drawn and dark are therefore the failure: drawn in a dark theme,
        // or hidden in a light one.
        if (!shadow || drawn == dark) {
            problems.append(QStringLiteral("shadow %1 in the %2 theme")
                                .arg(drawn ? QStringLiteral("drawn") : QStringLiteral("missing"),
                                     dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }

        QQuickItem *bold = findItemByName(toolbar, QStringLiteral("miniBold"));
        if (!bold)
            problems.append(QStringLiteral("no bold button"));
        invokeClicked(bold);
        pump();
        if (!viewModel->isBold())
            problems.append(QStringLiteral("bold did not reach the selection"));
        // A button press must leave the toolbar up, as the user may want a second change on the
        // same selection; the colour step below relies on it.
        if (!shown())
            problems.append(QStringLiteral("a button put it away"));

        // Read before the click, so the selection is compared with the colour the button was
        // offering at that moment.
        const QColor offered = toolbar->property("fontColor").value<QColor>();
        invokeClicked(findItemByName(toolbar, QStringLiteral("miniFontColor")));
        pump();
        const QColor applied = viewModel->currentFontColor();
        // rgb() leaves the alpha channel out, so only red, green and blue have to agree.
        if (applied.rgb() != offered.rgb())
            problems.append(QStringLiteral("colour %1 not %2").arg(hexColour(applied), hexColour(offered)));

        // Unlike a press on one of its own buttons, a key that goes to the canvas has to put the
        // toolbar away.
        pressKey(canvas, Qt::Key_B, Qt::ControlModifier);
        if (shown())
            problems.append(QStringLiteral("still up after Ctrl+B"));
    } else {
        problems.append(QStringLiteral("not raised by a drag"));
    }

    const QPointF click = canvas->mapToScene(start.center());
    // Press and release at one point, with no move between them, select nothing. The last argument
    // is the set of buttons held after the event, hence NoButton on release.
    sendMouse(window, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
    if (shown())
        problems.append(QStringLiteral("raised by a plain click"));

    // The lock is lifted again before the document is replaced, so it does not carry over into the
    // checks that follow.
    viewModel->setReadOnly(true);
    dragAlongLine();
    if (shown())
        problems.append(QStringLiteral("raised on a locked document"));
    viewModel->setReadOnly(false);

    pressKey(canvas, Qt::Key_Right);
    viewModel->newDocument();
    pump();
    reportProblems(run, name, problems, true, QStringLiteral("drag, bold, colour, key, lock"));
}

// Measures from the middle of the item, so that the width of a marker does not enter into the
// compared position.
double centreXIn(QQuickItem *item, QQuickItem *in)
{
    return item->mapToItem(in, QPointF(item->width() / 2, item->height() / 2)).x();
}

// Tests the ruler both ways: first an indent set on the view model must move its marker, then
// dragged markers must change the view model. It then repeats both for a table column, and tries a
// locked document in between.
void checkRulerMovesWhatItShows(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "view:rulerMovesWhatItShows";
    QQuickWindow *window = run.window();
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QQuickItem *ruler = run.item(QStringLiteral("horizontalRuler"));
    QQuickItem *leftIndent = run.item(QStringLiteral("rulerLeftIndent"));
    QQuickItem *firstLine = run.item(QStringLiteral("rulerFirstLine"));
    QQuickItem *rightIndent = run.item(QStringLiteral("rulerRightIndent"));
    QQuickItem *leftMargin = run.item(QStringLiteral("rulerLeftMargin"));
    QQuickItem *topMargin = run.item(QStringLiteral("rulerTopMargin"));
    QStringList problems;
    if (!viewModel || !window || !canvas || !ruler || !leftIndent || !firstLine || !rightIndent || !leftMargin
        || !topMargin) {
        reportProblems(run, name, problems, false, QStringLiteral("all"));
        return;
    }

    // The user's zoom is kept and set again at the end. At zoom 1 a point is one ruler unit, yet
    // the sums below still multiply by the zoom read back from the view model.
    const double keptZoom = viewModel->zoom();
    viewModel->setZoom(1.0);
    viewModel->setPaperSize(QStringLiteral("Letter"));
    viewModel->newDocument();
    pump();
    expectNear(problems, QStringLiteral("ruler paper after a new document"), ruler->property("pageWidth").toDouble(),
               viewModel->paperWidthPt());

    canvas->forceActiveFocus();
    // The indents need a paragraph to act on. Only key presses are sent, each with its character
    // as the event's text, and the canvas gets the focus beforehand.
    for (const QChar character : QStringLiteral("ruler paragraph")) {
        QKeyEvent press(QEvent::KeyPress, character.unicode(), Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(canvas, &press);
    }
    pump();

    const double scale = viewModel->zoom();
    // Marker positions below are worked out as this offset plus the points from the page's left
    // edge times the scale.
    const double offset = ruler->property("marginOffset").toDouble();
    const double marginLeft = viewModel->marginLeft();

    // From the view model to the marker. With a left margin of 72 and a scale of 1, for example,
    // the marker's middle has to stand at offset + 108.
    viewModel->setLeftIndent(36);
    expectNear(problems, QStringLiteral("indent from the paragraph"),
               settleProperty(viewModel, "currentLeftIndent", 36), 36);
    pump();
    expectNear(problems, QStringLiteral("left indent marker x"),
               leftIndent->mapToItem(ruler, QPointF(leftIndent->width() / 2, 0)).x(),
               offset + (marginLeft + 36) * scale);
    if (cursorShapeOver(window, leftIndent) != Qt::SizeHorCursor)
        problems.append(QStringLiteral("left indent marker pointer"));

    // One marker drag: dx is the way to go in points, and wanted is the value the property must
    // hold afterwards, not the change in it.
    struct Drag
    {
        QQuickItem *marker;
        double dx;
        const char *property;
        double wanted;
        const char *label;
    };
    // The values follow from the state before each drag. The left indent already stands at 36, so
    // 18 more makes 54; the first line goes 36 to the left and becomes a hanging indent; the right
    // marker moved 20 to the left makes the right indent grow to 20.
    const Drag drags[] = {
        { leftIndent, 18, "currentLeftIndent", 54, "left indent dragged" },
        { firstLine, -36, "currentFirstLineIndent", -36, "first line dragged (hanging)" },
        { rightIndent, -20, "currentRightIndent", 20, "right indent dragged" },
        { leftMargin, 10, "marginLeft", marginLeft + 10, "left margin dragged" },
    };
    for (const Drag &drag : drags) {
        // The table holds points, while the mouse moves in screen units, hence the factor.
        dragItemBy(window, drag.marker, QPointF(drag.dx * scale, 0));
        expectNear(problems, QString::fromLatin1(drag.label), settleProperty(viewModel, drag.property, drag.wanted),
                   drag.wanted);
    }

    const double marginTop = viewModel->marginTop();
    if (cursorShapeOver(window, topMargin) != Qt::SizeVerCursor)
        problems.append(QStringLiteral("top margin marker pointer"));
    // The vertical ruler works the same way, with the way to go in y: 12 points down must add 12
    // to the top margin.
    dragItemBy(window, topMargin, QPointF(0, 12 * scale));
    expectNear(problems, QStringLiteral("top margin dragged"), settleProperty(viewModel, "marginTop", marginTop + 12),
               marginTop + 12);

    // On a locked document the marker must neither show the drag pointer nor move. The expected 54
    // is what the first row of the drag table left behind, so changing that row means changing
    // this value too.
    viewModel->setReadOnly(true);
    pump();
    if (cursorShapeOver(window, leftIndent) == Qt::SizeHorCursor)
        problems.append(QStringLiteral("locked marker offers a drag"));
    dragItemBy(window, leftIndent, QPointF(18 * scale, 0));
    pump();
    expectNear(problems, QStringLiteral("locked left indent"), viewModel->currentLeftIndent(), 54);
    viewModel->setReadOnly(false);

    viewModel->insertTable(2, 3);
    pump();
    pressKey(canvas, Qt::Key_End);
    auto cellGeometry = [canvas]() { return canvas->property("caretCellGeometry").toMap(); };
    QElapsedTimer clock;
    clock.start();
    QVariantMap cell = cellGeometry();
    // The cell under the caret may not be known right after the insert, so it is asked for again
    // for up to ten seconds. A map that stays empty is reported below rather than waited for
    // without end.
    while (cell.isEmpty() && clock.elapsed() <= 10000) {
        pollStep();
        cell = cellGeometry();
    }
    const QVariantList dividers = cell.value(QStringLiteral("dividers")).toList();
    QQuickItem *column = findItemByName(ruler, QStringLiteral("rulerColumn0"));
    if (cell.isEmpty() || dividers.isEmpty() || !column) {
        // The three numbers tell which part is absent: entries in the cell's map, column lines
        // found, and 1 or 0 for the marker.
        problems.append(QStringLiteral("no cell on the ruler (box %1, lines %2, marker %3)")
                            .arg(cell.size())
                            .arg(dividers.size())
                            .arg(column ? 1 : 0));
    } else {
        // Read again, because margins were dragged and a table was inserted since the first
        // reading.
        const double rulerOffset = ruler->property("marginOffset").toDouble();
        const double divider = dividers.first().toDouble();
        // No left margin is added here, unlike for the paragraph above: the column lines and the
        // cell's left edge are already measured from the page edge.
        expectNear(problems, QStringLiteral("column line marker x"), centreXIn(column, ruler),
                   rulerOffset + divider * scale);
        expectNear(problems, QStringLiteral("indent from the cell"), centreXIn(leftIndent, ruler),
                   rulerOffset + (cell.value(QStringLiteral("left")).toDouble() + viewModel->currentLeftIndent()) * scale);
        if (cursorShapeOver(window, column) != Qt::SizeHorCursor)
            problems.append(QStringLiteral("column line marker pointer"));
        dragItemBy(window, column, QPointF(20 * scale, 0));
        // Gives 0 while no cell is known, which keeps the wait below going instead of ending it on
        // a gap in the geometry.
        auto firstDivider = [&]() {
            const QVariantList now = cellGeometry().value(QStringLiteral("dividers")).toList();
            return now.isEmpty() ? 0.0 : now.first().toDouble();
        };
        clock.restart();
        double moved = firstDivider();
        // Ends as soon as the line is within one point of its goal. If time runs out, the last
        // value read goes to expectNear, which then reports it.
        while (std::abs(moved - (divider + 20)) > 1 && clock.elapsed() <= 10000) {
            pollStep();
            moved = firstDivider();
        }
        expectNear(problems, QStringLiteral("column line dragged"), moved, divider + 20);
    }

    // Falls back to 1.0 if the kept zoom was not a positive number. The new document drops the
    // table and the indents.
    viewModel->setZoom(keptZoom > 0 ? keptZoom : 1.0);
    viewModel->newDocument();
    pump();
    reportProblems(run, name, problems, true, QStringLiteral("all"));
}

// Only the outline panel is really dragged: its edge is moved 60 to the right, and both the
// panel's width and the stored setting have to follow. For the other panels it is enough that
// their resize handles exist.
void checkSidePanelEdgesDrag(SelfTestRun &run)
{
    const char *name = "view:sidePanelEdgesDrag";
    QQuickWindow *window = run.window();
    QObject *editorView = run.object(QStringLiteral("editorView"));
    QQuickItem *panel = run.item(QStringLiteral("outlinePanel"));
    QQuickItem *handle = run.item(QStringLiteral("outlinePanelResize"));
    QObject *panelSettings = run.object(QStringLiteral("panelSettings"));
    QStringList problems;
    if (!window || !editorView || !panel || !handle || !panelSettings) {
        reportProblems(run, name, problems, false, QStringLiteral("all"));
        return;
    }

    for (const char *other : { "reviewPanelResize", "commentPanelResize", "formatPanelResize" }) {
        if (!run.object(QString::fromLatin1(other)))
            problems.append(QStringLiteral("no %1").arg(QString::fromLatin1(other)));
    }

    // Serves twice: as the width the panel is expected to open with, and as the value put back at
    // the end.
    const QVariant keptWidth = panelSettings->property("outlineWidth");
    editorView->setProperty("showOutline", true);
    // The panel and its edge take their places when the layout is polished
    // for the next frame; on a busy machine one event pass is not enough, and
    // the pointer then lands on the page beside the edge.
    QElapsedTimer shown;
    // Started once and read by both waits below, so ten seconds is the limit for the two together.
    shown.start();
    do {
        window->update();
        pollStep();
    } while (std::abs(panel->width() - keptWidth.toDouble()) > 0.5 && shown.elapsed() <= 10000);
    // The panel may have its width before it is shown, and the page beside
    // it moves out of its way only when the layout is polished for a frame
    // (until then the page's text pointer shows over the edge): wait for the
    // edge's own pointer, within a generous limit.
    while (cursorShapeOver(window, handle) != Qt::SplitHCursor && shown.elapsed() <= 10000) {
        window->update();
        pollStep();
    }
    cursorShapeOver(window, handle);
    const Qt::CursorShape shape = cursorShapeOver(window, handle);
    if (shape != Qt::SplitHCursor)
        problems.append(QStringLiteral("pointer %1 on the edge").arg(int(shape)));

    const double before = panel->width();
    // Taken once, before the press, because the handle travels with the edge. Both moves are
    // offsets from this fixed point, so the drag covers 60 in all, not 90.
    const QPointF centre = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, centre + QPointF(30, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, centre + QPointF(60, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, centre + QPointF(60, 0), Qt::LeftButton, Qt::NoButton);

    QElapsedTimer clock;
    clock.start();
    // Waits until panel and setting agree. If the drag did nothing they agree at once, and the
    // width comparison below then reports it.
    while (std::abs(panel->width() - panelSettings->property("outlineWidth").toDouble()) > 0.5
           && clock.elapsed() <= 10000) {
        window->update();
        pollStep();
    }
    const double after = panel->width();
    if (std::abs(after - (before + 60)) > 1.5)
        problems.append(QStringLiteral("width %1 -> %2 (want +60)").arg(before).arg(after));
    if (std::abs(panelSettings->property("outlineWidth").toDouble() - after) > 0.5)
        problems.append(QStringLiteral("width not kept for the next launch"));

    panelSettings->setProperty("outlineWidth", keptWidth);
    editorView->setProperty("showOutline", false);
    pump();
    reportProblems(run, name, problems, true, QStringLiteral("all"));
}

// Clears the stored font, confirms the dialog untouched and expects the setting to stay empty;
// then picks a row, confirms again and expects that family to be stored.
void checkOkKeepsDocFont(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "settings:okKeepsDocFont";
    QObject *dialog = run.object(QStringLiteral("settingsDialog"));
    QObject *settings = run.object(QStringLiteral("editorSettings"));
    QObject *combo = dialog ? findObject(dialog, QStringLiteral("fontFamilyCombo")) : nullptr;
    QStringList problems;
    if (!viewModel || !dialog || !settings || !combo) {
        reportProblems(run, name, problems, false, QStringLiteral("all"));
        return;
    }

    // An empty family means that none was chosen. Starting from it, whatever is stored after the
    // first OK must have been written by the dialog itself.
    const QVariant keptFamily = settings->property("defaultFontFamily");
    settings->setProperty("defaultFontFamily", QString());
    reopenPopup(dialog);

    QVariant model = combo->property("model");
    // A JavaScript array from QML may arrive wrapped in a QJSValue, which has to be unwrapped
    // before it can be read as a string list.
    if (model.metaType() == QMetaType::fromType<QJSValue>())
        model = model.value<QJSValue>().toVariant();
    const QStringList families = model.toStringList();
    const QStringList known = QFontDatabase::families();
    for (const QString &family : families) {
        if (!known.contains(family))
            problems.append(QStringLiteral("offers %1").arg(family));
    }
    // value(0) gives an empty string for an empty list, where at(0) would assert. The first row
    // has to name the font that new documents get, although none is stored.
    const QString first = families.value(0);
    if (families.isEmpty() || first != viewModel->newDocumentFontFamily())
        problems.append(QStringLiteral("first row [%1]").arg(first));

    saveSettingsNow(dialog);
    const QString stored = settings->property("defaultFontFamily").toString();
    if (!stored.isEmpty())
        problems.append(QStringLiteral("확인 stored [%1] unasked").arg(stored));

    // Index 1 is taken because the first row is the one that stands for the unchosen default. With
    // a single family there is nothing else to choose, and the step is passed over.
    if (families.size() > 1) {
        reopenPopup(dialog);
        combo->setProperty("currentIndex", 1);
        saveSettingsNow(dialog);
        if (settings->property("defaultFontFamily").toString() != families.at(1))
            problems.append(QStringLiteral("a chosen row was not stored"));
    }

    // Puts the user's font back before the dialog closes, so later checks find the setting as it
    // was.
    settings->setProperty("defaultFontFamily", keptFamily);
    QMetaObject::invokeMethod(dialog, "close", Qt::DirectConnection);
    pump();
    reportProblems(run, name, problems, true, QStringLiteral("all"));
}

} // namespace

// The active view model is fetched once and shared by the checks that need one. A null one is
// allowed: each of them then reports a failure and returns.
void runMiniToolbarChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    checkMiniToolbar(run, viewModel);
    checkRulerMovesWhatItShows(run, viewModel);
    checkSidePanelEdgesDrag(run);
    checkOkKeepsDocFont(run, viewModel);
}

} // namespace brixo::Pennix::SelfTest
