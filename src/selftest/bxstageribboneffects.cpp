// The ribbon's controls change the document, not just exist: undo and redo
// follow the stack and the read-only lock, the insert, zoom, track-changes
// and table buttons move what they name, the font size, font, bullet and
// table choices are applied, the table grid and bullet popups work through
// their own functions, a print dialog can be built, and the high-contrast
// button switches the theme.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestqueries.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QQuickItem>

#include <cmath>
#include <memory>

namespace brixo::Pennix::SelfTest {

namespace RibbonEffects {
namespace {

// A key that the statistics lack reads as 0, so a misspelt key shows up as a count that never
// grows, not as an error.
int statOf(QObject *canvas, const char *key)
{
    return queryDocumentStats(canvas).value(QLatin1String(key)).toInt();
}

// Overlapping matches are counted as well: five underscores in a row contain "____" twice. Callers
// should therefore compare for growth and not expect an exact number.
int occurrences(const QString &text, const QString &part)
{
    return text.count(part);
}

// Types text, then undoes, redoes and locks in turn, pumping after each step so the buttons'
// enabled state can follow the model.
void checkUndoButtons(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *undoButton = run.object(QStringLiteral("ribbonHomeUndoButton"));
    QObject *redoButton = run.object(QStringLiteral("ribbonHomeRedoButton"));
    if (!canvas || !undoButton || !redoButton) {
        reportWithDetail(run, "ribbon:undoButtonsEnabled", false, QString());
        return;
    }
    QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("UNDOABLE")));
    pump();
    const bool undoAfterTyping = undoButton->property("enabled").toBool();
    model->undo();
    pump();
    const bool redoAfterUndo = redoButton->property("enabled").toBool();
    // The redo puts the typed text back on the undo stack. Otherwise the undo button might be
    // disabled for want of anything to undo, and the reading under the lock would prove nothing.
    model->redo();
    pump();
    model->setReadOnly(true);
    pump();
    const bool undoWhileLocked = undoButton->property("enabled").toBool();
    model->setReadOnly(false);
    pump();
    const bool passed = undoAfterTyping && redoAfterUndo && !undoWhileLocked;
    reportWithDetail(run, "ribbon:undoButtonsEnabled", passed,
               QStringLiteral("undo after typing=%1 redo after undo=%2 undo while locked=%3")
                   .arg(int(undoAfterTyping))
                   .arg(int(redoAfterUndo))
                   .arg(int(undoWhileLocked)));
}

// Clicks five buttons and looks for each one's result in the document: three through the document
// statistics, two through characters in the plain text. The reasons for a failure gather in note,
// so one run shows every button that had no effect.
void checkInsertEffects(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    if (!canvas) {
        reportWithDetail(run, "ribbon:insertEffects", false, QString());
        return;
    }
    QString note;
    int seen = 0;
    // Pairs a button with the statistics key whose count its click must raise.
    struct BlockButton
    {
        const char *button;
        const char *count;
    };
    constexpr BlockButton blockButtons[] = { { "ribbonInsertInsertCodeBlockButton", "codeBlocks" },
                                             { "ribbonInsertInsertHorizontalRuleButton", "horizontalRules" },
                                             { "ribbonInsertInsertPageBreakButton", "pageBreaks" } };
    for (const BlockButton &entry : blockButtons) {
        const QString name = QLatin1String(entry.button);
        QObject *button = run.object(name);
        if (!button) {
            note += QStringLiteral("no %1;").arg(name);
            continue;
        }
        const int before = statOf(canvas, entry.count);
        invokeClicked(button);
        pump();
        const int after = statOf(canvas, entry.count);
        // Any growth counts, not just a step of one. A button without effect leaves an entry with
        // its name, the key and the counts, such as "codeBlocks 0->0;".
        if (after > before)
            ++seen;
        else
            note += QStringLiteral("%1 %2 %3->%4;").arg(name, QLatin1String(entry.count)).arg(before).arg(after);
    }
    // Pairs a button with the characters its click must add to the plain text.
    struct GlyphButton
    {
        const char *button;
        QString glyph;
    };
    const GlyphButton glyphButtons[] = { { "ribbonInsertCheckboxButton", QStringLiteral("\u2610") },
                                         { "ribbonInsertTextFieldButton", QStringLiteral("____") } };
    for (const GlyphButton &entry : glyphButtons) {
        const QString name = QLatin1String(entry.button);
        QObject *button = run.object(name);
        if (!button) {
            note += QStringLiteral("no %1;").arg(name);
            continue;
        }
        // Counts before the click, since the text may already contain the glyph, and then asks
        // only for an increase.
        const int before = occurrences(queryPlainText(canvas), entry.glyph);
        invokeClicked(button);
        pump();
        if (occurrences(queryPlainText(canvas), entry.glyph) > before)
            ++seen;
        else
            note += QStringLiteral("%1 no glyph;").arg(name);
    }
    if (seen < 5)
        note += QStringLiteral("added=%1/5;").arg(seen);
    // Throws away the blocks and glyphs inserted here, so the following checks start from a blank
    // document.
    model->newDocument();
    reportWithDetail(run, "ribbon:insertEffects", seen == 5, note);
}

// Four changes must show in the model: zoom in, zoom out, zoom reset and the track-changes toggle.
// The zoom steps are nested because each is measured from the one before; if the zoom-in button
// cannot be clicked, the other two are not tried and at most one of four is reached.
void checkStateEffects(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QString note;
    int moved = 0;
    QObject *root = run.root();
    const double z0 = model->zoom();
    if (clickRibbonButton(root, note, "ribbonViewZoomInButton")) {
        const double z1 = model->zoom();
        // The comparison is strict, so the starting zoom must leave room to grow. A run from 1.0
        // to 1.1, back to 1.0 and reset to 1.0 counts three times.
        if (z1 > z0)
            ++moved;
        else
            note += QStringLiteral("zoomIn %1->%2;").arg(z0).arg(z1);
        if (clickRibbonButton(root, note, "ribbonViewZoomOutButton")) {
            const double z2 = model->zoom();
            if (z1 > z2)
                ++moved;
            else
                note += QStringLiteral("zoomOut %1->%2;").arg(z1).arg(z2);
            if (clickRibbonButton(root, note, "ribbonViewZoomResetButton")) {
                const double z3 = model->zoom();
                if (nearlySame(z3, 1.0))
                    ++moved;
                else
                    note += QStringLiteral("zoomReset=%1;").arg(z3);
            }
        }
    }
    const bool t0 = model->trackChangesEnabled();
    if (clickRibbonButton(root, note, "ribbonReviewTrackChangesButton")) {
        const bool t1 = model->trackChangesEnabled();
        if (t1 == t0)
            note += QStringLiteral("track stuck at %1;").arg(int(t0));
        else
            ++moved;
        // The second click turns tracking back to its initial state, so the edits of later checks
        // are made in the mode the run began with. Its result is not counted.
        clickRibbonButton(root, note, "ribbonReviewTrackChangesButton");
    }
    if (moved < 4)
        note += QStringLiteral("moved=%1/4;").arg(moved);
    reportWithDetail(run, "ribbon:stateEffects", moved == 4, note);
}

// Inserts a 2 by 2 table and lets six buttons change it. In order the rows go 2, 3, 4 and the
// columns 2, 3, 4, then one row and one column are deleted, which leaves 3 by 3.
void checkTableEffects(SelfTestRun &run)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    if (!canvas) {
        reportWithDetail(run, "ribbon:tableEffects", false, QString());
        return;
    }
    QString note;
    QMetaObject::invokeMethod(canvas, "canvasInsertTable", Qt::DirectConnection, Q_ARG(int, 2), Q_ARG(int, 2));
    pump();
    const int rows = queryTableRowCount(canvas);
    const int columns = queryTableColumnCount(canvas);
    // Stops here if no table of that size can be read at the cursor, since all six buttons would
    // then fail for the same reason.
    if (rows < 2 || columns < 2) {
        note += QStringLiteral("no table (%1x%2);").arg(rows).arg(columns);
        reportWithDetail(run, "ribbon:tableEffects", false, note);
        return;
    }
    // Says which dimension a button changes and by how much: rows selects the row count, otherwise
    // columns are counted, and step is 1 or -1.
    struct TableButton
    {
        const char *button;
        bool rows;
        int step;
    };
    // Insertions stand before deletions, so the table has rows and columns to spare when the
    // delete buttons are clicked.
    constexpr TableButton buttons[] = { { "ribbonTableRowAboveButton", true, 1 },   { "ribbonTableRowBelowButton", true, 1 },
                                        { "ribbonTableColLeftButton", false, 1 },   { "ribbonTableColRightButton", false, 1 },
                                        { "ribbonTableRowDeleteButton", true, -1 }, { "ribbonTableColDeleteButton", false, -1 } };
    int moved = 0;
    for (const TableButton &entry : buttons) {
        auto count = [&]() { return entry.rows ? queryTableRowCount(canvas) : queryTableColumnCount(canvas); };
        const int before = count();
        if (!clickRibbonButton(run.root(), note, entry.button))
            continue;
        const int after = count();
        // The change must match exactly. A click that adds two rows, or a column instead of a row,
        // fails as much as one that does nothing.
        if (before + entry.step == after)
            ++moved;
        else
            note += QStringLiteral("%1 %2->%3;").arg(QLatin1String(entry.button)).arg(before).arg(after);
    }
    if (moved < 6)
        note += QStringLiteral("moved=%1/6;").arg(moved);
    reportWithDetail(run, "ribbon:tableEffects", moved == 6, note);
}

// Invokes what the controls emit when a choice is made, without opening their popups, and reads
// the outcome from the document. This covers the path from the control to the text;
// checkPopupInternals covers the popups.
void checkChoiceEffects(SelfTestRun &run)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    if (!canvas) {
        reportWithDetail(run, "ribbon:choiceEffects", false, QString());
        return;
    }
    QString note;
    int chosen = 0;
    QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("choice probe")));
    // Selects the typed text, so that the size, font and bullet are applied to existing characters
    // and can be read back from the format.
    QMetaObject::invokeMethod(canvas, "applyVmEdit", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("selectAll")),
                              Q_ARG(QVariant, QVariant(QString())));
    pump();
    if (QObject *sizeBox = findChildNoting(run.root(), QStringLiteral("sizeCombo"), note)) {
        QMetaObject::invokeMethod(sizeBox, "sizeSelected", Qt::AutoConnection, Q_ARG(qreal, 24.0));
        pump();
        const double size = queryCharFormat(canvas).value(QStringLiteral("fontSize")).toDouble();
        if (nearlySame(size, 24.0))
            ++chosen;
        else
            note += QStringLiteral("size=%1;").arg(size);
    }
    if (QObject *fontBox = findChildNoting(run.root(), QStringLiteral("fontCombo"), note)) {
        QMetaObject::invokeMethod(fontBox, "fontSelected", Qt::AutoConnection, Q_ARG(QString, QStringLiteral("Arial")));
        pump();
        const QString family = queryCharFormat(canvas).value(QStringLiteral("fontFamily")).toString();
        if (family == QLatin1String("Arial"))
            ++chosen;
        else
            note += QStringLiteral("family=%1;").arg(family);
    }
    if (QObject *bullets = findChildNoting(run.root(), QStringLiteral("bulletDropdown"), note)) {
        QMetaObject::invokeMethod(bullets, "bulletSelected", Qt::AutoConnection, Q_ARG(QString, QStringLiteral("disc")));
        pump();
        const QVariantMap block = queryBlockFormat(canvas);
        // Either sign is enough: a bullet type other than 0 or the block being in a list.
        if (block.value(QStringLiteral("bulletType")).toInt() != 0 || block.value(QStringLiteral("inList")).toBool())
            ++chosen;
        else
            note += QStringLiteral("bullet none;");
    }
    if (QObject *grid = findChildNoting(run.root(), QStringLiteral("tableInsertPopup"), note)) {
        const int before = statOf(canvas, "tables");
        QMetaObject::invokeMethod(grid, "tableInsertRequested", Qt::AutoConnection, Q_ARG(int, 3), Q_ARG(int, 4));
        pump();
        const bool grew = statOf(canvas, "tables") > before;
        const int rows = queryTableRowCount(canvas);
        const int columns = queryTableColumnCount(canvas);
        // The number of tables must have grown as well, because a 3 by 4 table already in the
        // document would satisfy the dimensions alone.
        if (grew && rows == 3 && columns == 4)
            ++chosen;
        else
            note += QStringLiteral("table grew=%1 %2x%3;").arg(int(grew)).arg(rows).arg(columns);
    }
    if (chosen < 4)
        note += QStringLiteral("chosen=%1/4;").arg(chosen);
    reportWithDetail(run, "ribbon:choiceEffects", chosen == 4, note);
}

// Coordinates are those of the grid's own function, so no real mouse event or window position is
// involved.
void hoverAt(QObject *grid, double x, double y)
{
    callFunction(grid, "_hoverAt", { x, y });
}

void checkPopupInternals(SelfTestRun &run)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *grid = run.object(QStringLiteral("tableInsertPopup"));
    if (!canvas || !grid) {
        reportWithDetail(run, "ribbon:popupInternals", false, QString());
        return;
    }
    QString note;
    int passed = 0;
    const double cellSize = grid->property("cellSize").toDouble();
    const double cellSpacing = grid->property("cellSpacing").toDouble();
    // Negative coordinates lie outside the cells. With nothing hovered _commit must return false,
    // otherwise clicking beside the grid would insert a table.
    hoverAt(grid, -5, -5);
    if (callFunction(grid, "_commit").toBool())
        note += QStringLiteral("off-grid inserted;");
    else
        ++passed;

    const double pitch = cellSize + cellSpacing;
    // Aims at the middle of a cell, which keeps the point clear of the gaps. With cells of 20 and
    // a spacing of 2 the pitch is 22, giving x = 76 and y = 54: the fourth column and the third
    // row. hoverCol and hoverRow count from one, hence 4 and 3.
    hoverAt(grid, 3 * pitch + cellSize / 2, 2 * pitch + cellSize / 2);
    const int hoverCol = grid->property("hoverCol").toInt();
    const int hoverRow = grid->property("hoverRow").toInt();
    if (hoverCol == 4 && hoverRow == 3)
        ++passed;
    else
        note += QStringLiteral("hover %1x%2;").arg(hoverRow).arg(hoverCol);

    // Taken after the off-grid attempt, so that only the second commit can account for an
    // increase.
    const int before = statOf(canvas, "tables");
    const bool committed = callFunction(grid, "_commit").toBool();
    pump();
    if (!committed)
        note += QStringLiteral("on-grid refused;");
    const bool grew = statOf(canvas, "tables") > before;
    const int rows = queryTableRowCount(canvas);
    const int columns = queryTableColumnCount(canvas);
    if (grew && rows == 3 && columns == 4)
        ++passed;
    else
        note += QStringLiteral("commit %1x%2;").arg(rows).arg(columns);

    QObject *bullets = run.object(QStringLiteral("bulletDropdown"));
    QObject *bulletPopup = run.object(QStringLiteral("bulletPopup"));
    QQuickItem *cell = nullptr;
    if (bulletPopup) {
        QMetaObject::invokeMethod(bulletPopup, "open", Qt::AutoConnection);
        // The cell is looked up only once the popup has opened, as its content may not be ready
        // before. If the popup or the cell is missing, the check notes "no bullet cell" and ends
        // at three of four at best.
        waitUntilOpened(bulletPopup, 10000);
        cell = findItemByName(bulletPopup->property("contentItem").value<QQuickItem *>(), QStringLiteral("bulletCell_square"));
    }
    if (bullets && cell) {
        invokeClicked(cell);
        pump();
        // Reads the dropdown's own state, not the document: the question is whether a click inside
        // the popup reaches the control that owns it.
        const QString bullet = bullets->property("currentBullet").toString();
        if (bullet == QLatin1String("square"))
            ++passed;
        else
            note += QStringLiteral("bullet=%1;").arg(bullet);
    } else {
        note += QStringLiteral("no bullet cell;");
    }
    if (passed < 4)
        note += QStringLiteral("passed=%1/4;").arg(passed);
    reportWithDetail(run, "ribbon:popupInternals", passed == 4, note);
}

void checkPrintDialog(SelfTestRun &run)
{
    // QPrintDialog is a widget, and Qt aborts when a widget is created without a QApplication; a
    // QGuiApplication is not enough. Testing the type first turns that abort into an ordinary
    // failure line.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        run.report(verdictLine("app:printDialogSurvives", "FAIL", "(not a QApplication - printing would abort)"), false);
        return;
    }
    // The dialog is built but never shown, so the run does not wait for a user. It must report the
    // very printer it was given.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto dialog = std::make_unique<QPrintDialog>(printer.get());
    const bool same = dialog->printer() == printer.get();
    // The dialog goes first because it keeps a plain pointer to the printer. Resetting both before
    // the report means a crash while they are destroyed leaves no passing line behind.
    dialog.reset();
    printer.reset();
    run.report(verdictLine("app:printDialogSurvives", verdictWord(same), same ? "()" : "(dialog has no printer)"), same);
}

// The theme must be highContrast after the click and must have been something else before, so the
// check needs to start in another theme.
void checkHighContrast(SelfTestRun &run)
{
    const QString before = themeModeOf(run.root());
    QObject *button = run.object(QStringLiteral("ribbonViewThemeHighContrastButton"));
    if (!button) {
        run.report(verdictLine("view:highContrast", "FAIL", "(no button)"), false);
        return;
    }
    invokeClicked(button);
    pump();
    const QString after = themeModeOf(run.root());
    // Leaves high contrast again, after the result has been read. It always goes to the dark
    // theme, not to the one active at the start, and does nothing if that button is missing.
    if (QObject *dark = run.object(QStringLiteral("ribbonDesignThemeDarkButton"))) {
        invokeClicked(dark);
        pump();
    }
    const bool passed = after == QLatin1String("highContrast") && after != before;
    run.report(verdictLine("view:highContrast", verdictWord(passed),
                           passed ? QByteArrayLiteral("()") : inParens(QStringLiteral("%1 -> %2").arg(before, after))),
               passed);
}

} // namespace
} // namespace RibbonEffects

void runRibbonEffectChecks(SelfTestRun &run)
{
    using namespace RibbonEffects;
    // One model serves the whole run, and the checks share one document: what a check types or
    // inserts stays for the next unless it is discarded, as checkInsertEffects does at its end.
    // Counts are therefore compared with a reading taken just before each action.
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkUndoButtons(run, model);
    checkInsertEffects(run, model);
    checkStateEffects(run, model);
    checkTableEffects(run);
    checkChoiceEffects(run);
    checkPopupInternals(run);
    checkPrintDialog(run);
    checkHighContrast(run);
}

} // namespace brixo::Pennix::SelfTest
