// The eighth stage: key hints in tooltips, the title bar and the empty page
// follow the active shortcut preset, the table tools follow the caret, a
// comment edited through its dialog reaches the view model, the chart dialog
// inserts charts and takes values from a table, the citation button explains
// itself when there is nothing to cite, the find bar and the zoom belong to
// the tab on screen, and the View tab's display group fits its row.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QFile>
#include <QDir>
#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace {

// The expression is evaluated on the named object, and its text must contain the key that the
// active keymap gives for the action.
struct KeyHint
{
    const char *object;
    const char *expression;
    const char *action;
};

// Seven rows judged under three presets give the 21 that checkHintsFollowPreset demands, so a row
// added or removed changes that number. The empty page's single text appears three times because
// it must show three keys.
constexpr KeyHint kKeyHints[] = {
    { "ribbonBoldButton", "ToolTip.text", "format.bold" },
    { "ribbonFormattingMarksButton", "ToolTip.text", "view.formattingMarks" },
    { "ribbonFormatPanelButton", "ToolTip.text", "view.formatPanel" },
    { "paletteKeyLabel", "text", "tool.palette" },
    { "emptyStateKeys", "text", "file.open" },
    { "emptyStateKeys", "text", "file.new" },
    { "emptyStateKeys", "text", "tool.palette" },
};

// The number of names must agree with the count of 7 that checkDisplayGroupFits requires.
constexpr const char *kDisplayGroup[] = { "ribbonGridToggle",      "ribbonMarginGuidesButton",
                                          "ribbonShowImagesButton", "ribbonStatusBarButton",
                                          "ribbonDocTabsButton",    "ribbonFitWidthButton",
                                          "ribbonViewThemeHighContrastButton" };

int tabCount(QObject *tabBar)
{
    // A missing bar or model gives -1, not 0. closeTabsBackTo then closes nothing, and its final
    // comparison fails against any real count.
    QObject *model = tabBar ? tabBar->property("model").value<QObject *>() : nullptr;
    return model ? model->property("count").toInt() : -1;
}

void settle5()
{
    pump5();
}

void invokeOnRoot(SelfTestRun &run, const char *method)
{
    // A direct call has finished by the time this returns, so callers only need to wait for what
    // the method leaves to the event loop.
    QMetaObject::invokeMethod(run.root(), method, Qt::DirectConnection);
}

void invokeOnRoot(SelfTestRun &run, const char *method, const QVariant &argument)
{
    // Untyped QML function parameters are seen as QVariant, so the argument has to be passed as
    // one for the method to be found.
    QMetaObject::invokeMethod(run.root(), method, Qt::DirectConnection, Q_ARG(QVariant, argument));
}

// Asked anew after each tab change, because the root's property names the view model of the tab on
// screen. The result may be null, so callers test it.
Ui::BxEditorViewModel *rootViewModel(SelfTestRun &run)
{
    return qobject_cast<Ui::BxEditorViewModel *>(run.root()->property("editorViewModel").value<QObject *>());
}

// Closes the tabs opened after the first `count` (at most 8) and shows `tab`
// again; answers whether the count came back.
bool closeTabsBackTo(SelfTestRun &run, QObject *tabBar, int count, int tab)
{
    // The last tab is closed each time, which leaves the earlier indexes valid: going from 4 tabs
    // back to 2 closes index 3, then 2. The limit on rounds ends the loop if a close is refused.
    for (int round = 0; round < 8 && tabCount(tabBar) > count; ++round) {
        invokeOnRoot(run, "_forceCloseTab", tabCount(tabBar) - 1);
        settle5();
    }
    // The closed tabs all lay beyond the first `count`, so an index among those still points to
    // the same tab.
    invokeOnRoot(run, "_switchToTab", tab);
    settle5();
    return tabCount(tabBar) == count;
}

void checkTooltipsFollowPreset(SelfTestRun &run)
{
    QObject *saveAs = run.object(QStringLiteral("ribbonSaveAsButton"));
    QObject *spelling = run.object(QStringLiteral("ribbonReviewSpellingButton"));
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    QString productTip, hancomTip, spellTip;
    if (saveAs && spelling && manager) {
        // Kept so that the preset in use before the check can be put back after both trials.
        const QVariant preset = manager->property("preset");
        manager->setProperty("preset", QStringLiteral("brixo"));
        // The tooltips are read only after pending events have run, so that they can catch up with
        // the new preset.
        pump();
        productTip = saveAs->property("tooltipText").toString();
        spellTip = spelling->property("tooltipText").toString();
        manager->setProperty("preset", QStringLiteral("hancom"));
        pump();
        hancomTip = saveAs->property("tooltipText").toString();
        manager->setProperty("preset", preset);
        pump();
    }
    // If one of the three objects is missing, the texts stay empty and the check fails with empty
    // brackets in the report. Otherwise the key may stand anywhere in the tooltip.
    const bool passed = productTip.contains(QStringLiteral("Ctrl+Shift+S")) && hancomTip.contains(QStringLiteral("Alt+V"))
        && spellTip.contains(QStringLiteral("F8"));
    run.report(formatLine("SELFTEST: %-26s %-4s (brixo=[%s] hancom=[%s] spell=[%s])", "keys:tooltipsFollowPreset",
                         verdictWord(passed).constData(), productTip.toLocal8Bit().constData(), hancomTip.toLocal8Bit().constData(),
                         spellTip.toLocal8Bit().constData()),
               passed);
}

QString evaluateOn(QObject *object, const QString &expression)
{
    // ToolTip.text is an attached property that a plain property() call does not reach. Evaluating
    // it in the object's own QML context resolves the name as the QML file would.
    QQmlContext *context = QQmlEngine::contextForObject(object);
    // An object without a QML context yields an empty text, which then fails a hint whose action
    // has a key.
    if (!context)
        return QString();
    QQmlExpression evaluated(context, object, expression);
    return evaluated.evaluate().toString();
}

void checkHintsFollowPreset(SelfTestRun &run)
{
    QStringList problems;
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    if (!manager)
        problems.append(QStringLiteral("no shortcutManager"));
    const QVariant remembered = manager ? manager->property("preset") : QVariant(QString());
    // Counts only the hints that were really compared, so objects that were never found cannot
    // lead to a pass.
    int judged = 0;
    for (const QString &preset : { QStringLiteral("brixo"), QStringLiteral("hancom"), QStringLiteral("ms") }) {
        if (!manager)
            break;
        manager->setProperty("preset", preset);
        pump();
        // The expected keys come from the manager under the preset just set, so reassigning a key
        // needs no change here.
        const QVariantMap keymap = manager->property("keymap").toMap();
        for (const KeyHint &hint : kKeyHints) {
            const QString name = QString::fromLatin1(hint.object);
            QObject *object = run.object(name);
            if (!object) {
                problems.append(QStringLiteral("missing %1").arg(name));
                continue;
            }
            const QString shown = evaluateOn(object, QString::fromLatin1(hint.expression));
            const QString key = keymap.value(QString::fromLatin1(hint.action)).toString();
            ++judged;
            // With the key Ctrl+B, "Bold (Ctrl+B)" passes. When the preset assigns no key, the
            // same text fails, because a bracket or F7 would still promise one.
            const bool fine = key.isEmpty()
                ? !shown.contains(QLatin1Char('(')) && !shown.contains(QStringLiteral("F7"))
                : shown.contains(key);
            if (!fine)
                problems.append(QStringLiteral("%1 %2 [%3] key=%4").arg(preset, name, shown, key));
        }
    }
    if (manager) {
        // Put back before the colour test, so that the remaining checks run under the preset found
        // at the start.
        manager->setProperty("preset", remembered);
        pump();
    }
    if (QObject *keys = run.object(QStringLiteral("emptyStateKeys"))) {
        const QColor colour = keys->property("color").value<QColor>();
        const double opacity = keys->property("opacity").toDouble();
        // The ratio is computed from the colour alone. A translucent text would look paler than it
        // says, which is why the opacity must be practically 1 as well.
        const double ratio = contrastAgainstWhite(colour);
        // The empty page is white in every theme.
        if (ratio < 4.5 || opacity < 0.999)
            problems.append(QStringLiteral("hint %1 at %2 = %3:1 on the page")
                                .arg(colour.name())
                                .arg(opacity)
                                .arg(ratio, 0, 'f', 2));
    }
    const bool passed = judged == 21 && problems.isEmpty();
    // At most four problems are listed, which keeps the line readable when a whole preset goes
    // wrong.
    const QString detail = problems.isEmpty() ? QStringLiteral("all") : problems.mid(0, 4).join(QLatin1String(" | "));
    run.report(formatLine("SELFTEST: %-26s %-4s (judged=%d %s)", "keys:hintsFollowPreset",
                         verdictWord(passed).constData(), judged, detail.toLocal8Bit().constData()),
               passed);
}

void checkTableToolsRelay(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *view = run.object(QStringLiteral("editorView"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    // -1 stays in the report when the view or canvas was not found, which sets that case apart
    // from a plain 0 for "not in a table".
    int inTable = -1;
    int relay = -1;
    if (view && canvas) {
        // Inserting must leave the caret inside the new table. Both properties are read without
        // waiting, so the view has to follow the canvas at once.
        QMetaObject::invokeMethod(viewModel, "insertTable", Qt::AutoConnection, Q_ARG(int, 2), Q_ARG(int, 2));
        inTable = canvas->property("isInTable").toBool();
        relay = view->property("canvasInTable").toBool();
    }
    const bool passed = inTable == 1 && relay == 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (canvas=%d relay=%d)", "tableToolsTabRelay",
                         verdictWord(passed).constData(), inTable, relay),
               passed);
}

void checkCommentEdit(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("commentDialog"));
    bool edited = false;
    bool reopened = false;
    if (dialog) {
        // Adding a comment first makes sure that index 0 exists for the dialog to edit.
        viewModel->addComment(QStringLiteral("orig"));
        QMetaObject::invokeMethod(dialog, "openForEdit", Qt::AutoConnection, Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, QStringLiteral("edited")));
        // Accepting the dialog is what should carry the text to the view model; the test itself
        // never writes "edited" there.
        QMetaObject::invokeMethod(dialog, "accept", Qt::AutoConnection);
        QVariantList comments = viewModel->comments();
        edited = !comments.isEmpty()
            && comments.first().toMap().value(QStringLiteral("text")).toString() == QLatin1String("edited");
        viewModel->resolveComment(0);
        viewModel->unresolveComment(0);
        // The list fetched earlier is a copy and does not follow the two calls, so it must be
        // fetched again.
        comments = viewModel->comments();
        reopened = !comments.isEmpty() && !comments.first().toMap().value(QStringLiteral("resolved")).toBool();
    }
    const bool passed = edited && reopened;
    run.report(formatLine("SELFTEST: %-26s %-4s (edit=%d reopen=%d)", "commentEditDialogReachesVM",
                         verdictWord(passed).constData(), int(edited), int(reopened)),
               passed);
}

void checkChart(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("chartDialog"));
    bool passed = false;
    if (dialog) {
        const QString images = QStringLiteral("images");
        // The dialog keeps these values after the check. checkChartFromTable uses the same field
        // and therefore empties it first.
        dialog->setProperty("_valuesText", QStringLiteral("10,20,30"));
        dialog->setProperty("_chartTypeIndex", 0);
        int before = documentStat(run.root(), images);
        QMetaObject::invokeMethod(dialog, "_apply", Qt::AutoConnection);
        pump();
        // An inserted chart counts as one more image in the document's statistics, so exactly one
        // is expected per apply.
        const bool bar = documentStat(run.root(), images) == before + 1;
        dialog->setProperty("_chartTypeIndex", 2);
        QVariant type;
        // The type is asked for before applying, so the check also proves that index 2 stands for
        // "line" and not merely that some chart was inserted.
        QMetaObject::invokeMethod(dialog, "_selectedType", Qt::AutoConnection, Q_RETURN_ARG(QVariant, type));
        // Taken again because the first chart has already raised the count.
        before = documentStat(run.root(), images);
        QMetaObject::invokeMethod(dialog, "_apply", Qt::AutoConnection);
        pump();
        const bool line = documentStat(run.root(), images) == before + 1;
        // Only the presence of the button is required here; taking values from a table has its own
        // check.
        const bool button = run.object(QStringLiteral("chartFromTableButton"));
        passed = bar && line && type.toString() == QLatin1String("line") && button;
    }
    run.report(verdictLine("dialog:chart", verdictWord(passed)), passed);
}

void checkChartFromTable(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("chartDialog"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    bool spoke = false, pulled = false, quiet = false;
    if (dialog && canvas) {
        // The document may still hold the table and charts of earlier checks. A fresh one has no
        // table, so the first pull has to fail.
        viewModel->newDocument();
        pump();
        // Emptied so that any message found afterwards must come from the pull that follows.
        dialog->setProperty("_status", QString());
        // The order matters: the pull runs first, and only after it has failed is the message
        // looked at.
        spoke = !pullFromTable(dialog) && !dialog->property("_status").toString().isEmpty();
        // The two lines, split at their commas, become a table of two rows and two columns with
        // the numbers 10 and 20 in the second.
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("가,10\n나,20")));
        pump();
        viewModel->selectAll();
        QMetaObject::invokeMethod(canvas, "canvasTextToTable", Qt::DirectConnection, Q_ARG(QString, QStringLiteral(",")));
        pump();
        // checkChart left "10,20,30" in this field. Without emptying it, the search for "10" would
        // succeed even if nothing was pulled.
        dialog->setProperty("_valuesText", QString());
        pulled = pullFromTable(dialog) && dialog->property("_valuesText").toString().contains(QStringLiteral("10"));
        // The message from the failed pull must be gone, so a successful pull has to clear it.
        quiet = dialog->property("_status").toString().isEmpty();
        viewModel->newDocument();
        pump();
    }
    const bool passed = spoke && pulled && quiet;
    run.report(formatLine("SELFTEST: %-26s %-4s (spoke=%d pulled=%d quiet=%d)", "dialog:chartFromTable",
                         verdictWord(passed).constData(), int(spoke), int(pulled), int(quiet)),
               passed);
}

void clearBibliography(Ui::BxEditorViewModel *viewModel)
{
    // Going from the last entry to the first keeps the remaining indexes valid while entries
    // disappear.
    for (int index = int(viewModel->bibliographyEntries().size()) - 1; index >= 0; --index)
        viewModel->removeBibliographyEntry(index);
}

void checkCitationSpeaks(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *citation = run.object(QStringLiteral("ribbonRefInsertCitationButton"));
    QObject *bibliography = run.object(QStringLiteral("ribbonRefBibliographyButton"));
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    bool cite = false, list = false, inserted = false, quiet = false;
    if (citation && bibliography && toast && canvas) {
        // The existing entries are set aside here and added again, in the same order, once the
        // test entry has been removed.
        const QVariantList kept = viewModel->bibliographyEntries();
        clearBibliography(viewModel);
        viewModel->newDocument();
        pump();
        // With no entries at all, each of the two buttons has to answer with a message instead of
        // doing nothing.
        cite = !clickAndReadToast(toast, citation).isEmpty();
        list = !clickAndReadToast(toast, bibliography).isEmpty();
        // As the only entry it must be cited as "[1]", which is the text looked for below.
        viewModel->addBibliographyEntry({ { QStringLiteral("author"), QStringLiteral("Kim J.") },
                                          { QStringLiteral("title"), QStringLiteral("Selftest") },
                                          { QStringLiteral("year"), QStringLiteral("2026") } });
        const QString before = readPlainText(canvas);
        const QString message = clickAndReadToast(toast, citation);
        const QString after = readPlainText(canvas);
        // Requiring growth as well rules out a "[1]" that was in the text before the click.
        inserted = after.size() > before.size() && after.contains(QStringLiteral("[1]"));
        // A citation that succeeds must not raise a message.
        quiet = message.isEmpty();
        clearBibliography(viewModel);
        for (const QVariant &entry : kept)
            viewModel->addBibliographyEntry(entry.toMap());
        // Discards the document holding the citation, so the next checks start with an empty one.
        viewModel->newDocument();
        pump();
    }
    const bool passed = cite && list && inserted && quiet;
    run.report(formatLine("SELFTEST: %-26s %-4s (cite=%d list=%d ins=%d quiet=%d)", "ribbon:citationSpeaks",
                         verdictWord(passed).constData(), int(cite), int(list), int(inserted), int(quiet)),
               passed);
}

void checkFindFollowsTab(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *bar = run.object(QStringLiteral("findReplaceBar"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *tabBar = run.object(QStringLiteral("documentTabBar"));
    int hits = 0;
    QString barText, canvasTerm;
    bool found = false, kept = false, cleared = false, unlit = false, tabs = false;
    if (bar && canvas && tabBar) {
        const QString word = QStringLiteral("FINDLEAK");
        // The tab and the count at the start are needed at the end, when closeTabsBackTo removes
        // whatever the check has opened.
        const int startTab = tabBar->property("currentIndex").toInt();
        const int startCount = tabCount(tabBar);
        // The search word has to be inserted into the document, so editing is switched on first.
        viewModel->setReadOnly(false);
        // The surrounding spaces are part of the text that is removed at the end, so the
        // replacement there must use the same string.
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral(" FINDLEAK ")));
        pump();
        invokeOnRoot(run, "_newDocumentTab");
        settle5();
        // The new tab is taken to be the last one. Its index is remembered because it is closed
        // later from a different tab.
        const int newIndex = tabCount(tabBar) - 1;
        invokeOnRoot(run, "_switchToTab", startTab);
        settle5();

        QMetaObject::invokeMethod(bar, "openFind", Qt::AutoConnection);
        // The text is set after the bar has opened and before the search is triggered, which is
        // the order a user's input would follow.
        bar->setProperty("findText", word);
        QMetaObject::invokeMethod(bar, "emitFind", Qt::AutoConnection);
        pump();
        // At least one hit is enough, since the exact number matters only for the comparison after
        // the background tab closes.
        hits = bar->property("matchCount").toInt();
        found = hits >= 1 && canvas->property("searchTerm").toString() == word;

        // This tab is not the one on screen, so closing it must leave the visible tab's search
        // alone, both text and hit count.
        invokeOnRoot(run, "_forceCloseTab", newIndex);
        settle5();
        kept = bar->property("findText").toString() == word && bar->property("matchCount").toInt() == hits;

        // Now the tab on screen does change. The bar must be emptied, and the canvas must drop its
        // term too, or the new page would still be searched for the old word.
        invokeOnRoot(run, "_newDocumentTab");
        settle5();
        barText = bar->property("findText").toString();
        canvasTerm = canvas->property("searchTerm").toString();
        cleared = barText.isEmpty() && bar->property("matchCount").toInt() == 0;
        unlit = canvasTerm.isEmpty();

        QMetaObject::invokeMethod(bar, "close", Qt::AutoConnection);
        // Comes before the clean-up of the text, because the canvas must show the starting tab
        // again for the word to be found there.
        tabs = closeTabsBackTo(run, tabBar, startCount, startTab);
        // Replacing the word with an empty string takes out what was inserted at the beginning.
        QMetaObject::invokeMethod(canvas, "canvasReplaceAll", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral(" FINDLEAK ")), Q_ARG(QString, QString()),
                                  Q_ARG(bool, false), Q_ARG(bool, false), Q_ARG(bool, false));
        pump();
    }
    const bool passed = found && kept && cleared && unlit && tabs;
    run.report(formatLine("SELFTEST: %-26s %-4s (hits=%d kept=%d bar=[%s] canvas=[%s] tabs=%d)", "find:barFollowsTheTab",
                         verdictWord(passed).constData(), hits, int(kept), barText.toLocal8Bit().constData(),
                         canvasTerm.toLocal8Bit().constData(), int(tabs)),
               passed);
}

void checkZoomFollowsTab(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *tabBar = run.object(QStringLiteral("documentTabBar"));
    QObject *settings = run.object(QStringLiteral("editorSettings"));
    // Zero is none of the zoom values used here, so it shows in the report that a view model or
    // canvas was never read.
    double opened = 0, drawn = 0;
    bool a = false, b = false, c = false;
    if (canvas && tabBar && settings) {
        const int startTab = tabBar->property("currentIndex").toInt();
        const int startCount = tabCount(tabBar);
        const QVariant zoomLevel = settings->property("zoomLevel");
        const QString path = run.scratchFolder() + QStringLiteral("/bx-zoom-selftest.hwpx");
        const QUrl url = QUrl::fromLocalFile(path);
        // Clears away a file left by an interrupted run, so the one opened below is the one saved
        // here.
        QFile::remove(path);
        QMetaObject::invokeMethod(viewModel, "saveDocumentAs", Qt::DirectConnection, Q_ARG(QUrl, url));
        settle5();

        // Set before the file is opened, because a new tab is expected to start with the zoom from
        // the settings.
        settings->setProperty("zoomLevel", 1.4);
        QMetaObject::invokeMethod(run.root(), "_openFileInNewTab", Qt::DirectConnection, Q_ARG(QVariant, QVariant(url)),
                                  Q_ARG(QVariant, QStringLiteral("bx-zoom-selftest.hwpx")));
        settle5();
        // After opening, the root's view model is that of the new tab, while the one passed in
        // belongs to the starting tab.
        if (Ui::BxEditorViewModel *active = rootViewModel(run))
            opened = active->zoom();
        a = std::abs(opened - 1.4) < 0.01;

        // The file's tab gets 0.8 and the starting tab 1.6. On return a shared zoom would show
        // 1.6, and one reset from the settings 1.4, so only a zoom kept per tab gives 0.8.
        if (Ui::BxEditorViewModel *active = rootViewModel(run))
            active->setZoom(0.8);
        settle5();
        invokeOnRoot(run, "_switchToTab", startTab);
        settle5();
        if (Ui::BxEditorViewModel *active = rootViewModel(run))
            active->setZoom(1.6);
        settle5();
        // The opened file sits in the last tab.
        invokeOnRoot(run, "_switchToTab", tabCount(tabBar) - 1);
        settle5();
        // Read from the canvas and not from the view model, so it shows the zoom really handed on
        // for drawing.
        drawn = canvas->property("zoom").toDouble();
        b = std::abs(drawn - 0.8) < 0.01;

        c = closeTabsBackTo(run, tabBar, startCount, startTab);
        // Restored only after the extra tab is closed. The starting tab, left at 1.6 above, is
        // then set to 1.0.
        settings->setProperty("zoomLevel", zoomLevel);
        if (Ui::BxEditorViewModel *active = rootViewModel(run))
            active->setZoom(1.0);
        settle5();
        QFile::remove(path);
    }
    const bool passed = a && b && c;
    run.report(formatLine("SELFTEST: %-26s %-4s (opened=%.2f drawn=%.2f tabs=%d)", "view:zoomFollowsTheTab",
                         verdictWord(passed).constData(), opened, drawn, int(c)),
               passed);
}

void checkDisplayGroupFits(SelfTestRun &run)
{
    QQuickItem *ribbon = run.item(QStringLiteral("ribbonBar"));
    int found = 0, off = 0, overlap = 0;
    QString problem;
    if (ribbon) {
        const QVariant tab = ribbon->property("currentTab");
        // The controls are measured with their own tab selected, and the former tab is selected
        // again at the end.
        ribbon->setProperty("currentTab", 4);
        pump5();
        if (QQuickWindow *window = run.window()) {
            // The picture itself is not used: grabbing renders the window, which completes pending
            // layout before the positions are measured.
            window->grabWindow();
            pumpTimes(10);
        }
        QList<QPair<QString, QRectF>> placed;
        for (const char *name : kDisplayGroup) {
            QQuickItem *control = run.item(QString::fromLatin1(name));
            // A control that is not found is left out of the geometry tests, but the final count
            // of 7 still makes the check fail.
            if (!control)
                continue;
            ++found;
            // Position and size are expressed in the ribbon's coordinates, so they can be compared
            // with 0 and with its width and height.
            const QRectF rect(control->mapToItem(ribbon, QPointF(0, 0)), QSizeF(control->width(), control->height()));
            // Touching the edge is allowed. In a ribbon 120 high, a control at 90 with height 30
            // ends at 120 and fits; with height 31 it does not.
            if (rect.top() < 0 || rect.left() < 0 || rect.bottom() > ribbon->height() || rect.right() > ribbon->width()) {
                ++off;
                // Only the first problem is described, while the counters cover them all.
                if (problem.isEmpty())
                    problem = QStringLiteral("%1 at %2,%3 %4x%5 vs ribbon %6x%7")
                                  .arg(QString::fromLatin1(name))
                                  .arg(rect.x())
                                  .arg(rect.y())
                                  .arg(rect.width())
                                  .arg(rect.height())
                                  .arg(ribbon->width())
                                  .arg(ribbon->height());
            }
            placed.append({ QString::fromLatin1(name), rect });
        }
        for (int i = 0; i < placed.size(); ++i) {
            // Starting at i + 1 compares each pair once, which makes 21 pairs for seven controls.
            for (int j = i + 1; j < placed.size(); ++j) {
                // Rectangles that merely share an edge do not intersect, so controls placed side
                // by side without a gap pass.
                if (!placed[i].second.intersects(placed[j].second))
                    continue;
                ++overlap;
                if (problem.isEmpty())
                    problem = placed[i].first + QStringLiteral(" over ") + placed[j].first;
            }
        }
        ribbon->setProperty("currentTab", tab);
        pump();
    }
    const bool passed = found == 7 && off == 0 && overlap == 0;
    run.report(formatLine("SELFTEST: %-26s %-4s (found=%d off=%d overlap=%d%s%s)", "ribbon:displayGroupFits",
                         verdictWord(passed).constData(), found, off, overlap, problem.isEmpty() ? "" : " ",
                         problem.toLocal8Bit().constData()),
               passed);
}

} // namespace

// Without an active view model nothing is run or reported here. The checks share the chart dialog,
// the document and the tabs, so each relies on the earlier ones putting back what they changed or
// on clearing it itself.
void runKeyHintAndTabChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    if (!viewModel)
        return;
    checkTooltipsFollowPreset(run);
    checkHintsFollowPreset(run);
    checkTableToolsRelay(run, viewModel);
    checkCommentEdit(run, viewModel);
    checkChart(run);
    checkChartFromTable(run, viewModel);
    checkCitationSpeaks(run, viewModel);
    checkFindFollowsTab(run, viewModel);
    checkZoomFollowsTab(run, viewModel);
    checkDisplayGroupFits(run);
}

} // namespace brixo::Pennix::SelfTest
