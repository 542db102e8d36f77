// The fifth stage, inside the style manager's block: three rules of the
// visual design on the live item tree (corner radii, shadows only in the
// light theme, the automatic font colour reads as ink on the white page),
// the go-to, find and replace keys follow the active preset, and the style
// manager applies a style and says so when it deletes one.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"
#include "selftest/bxselftestwalkers.h"

#include "app/theme/bxcolors.h"
#include "doc/bxdocument.h"
#include "doc/bxstyle.h"
#include "ui/bxeditorviewmodel.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>


namespace brixo::Pennix::SelfTest {

namespace {

// Opens the settings dialog so that its content is part of what gets measured, walks the items
// twice from different starting points, and judges the tally the visitor has collected. A missing
// dialog does not stop the walk, but it does fail the check.
void checkCorners(SelfTestRun &run)
{
    QObject *settings = run.object(QStringLiteral("settingsDialog"));
    if (settings) {
        QMetaObject::invokeMethod(settings, "open", Qt::AutoConnection);
        // The walk sees only items that exist by then, so the dialog gets time to open and build
        // its content first.
        pumpEventsFor(400);
    }
    CornerRadiusAudit audit;
    // The walker keeps a reference to its visitor: both live until the end
    // of the check.
    const ItemVisitor visitor = [&audit](QQuickItem *item) { cornerRadiusVisitor(audit, item); };
    // The walker is declared empty before the next line because it is itself an argument of the
    // call that fills it.
    ItemWalker walk;
    walk = walkItemTree(visitor, walk);
    if (QQuickWindow *window = run.window())
        walk(window->contentItem());
    if (run.root()) {
        // This search follows QObject ownership rather than the visual tree, so it can reach items
        // that do not hang below the window's content item, such as the content of a popup.
        const QList<QQuickItem *> items = run.root()->findChildren<QQuickItem *>();
        for (QQuickItem *item : items)
            walk(item);
    }
    if (settings) {
        QMetaObject::invokeMethod(settings, "close", Qt::AutoConnection);
        // Closing may take a while, so the check waits for the dialog to be hidden before it goes
        // on; the checks that follow should not start with it still in front.
        waitUntilHidden(settings, 10000);
    }
    // Zero violations prove nothing if hardly anything was visited, hence the floor of 50
    // rectangles: 49 rectangles with over=0 still fail, and so does a walk made without the
    // settings dialog.
    const bool passed = audit.rectangles >= 50 && audit.over == 0 && settings;
    // The text depends on the violations alone. A check that fails for too few rectangles still
    // prints "none rounder than 8px", so read the rects count beside it.
    const QString detail = audit.over == 0 ? QStringLiteral("none rounder than 8px") : audit.notes.join(QLatin1String(" | "));
    run.report(formatLine("SELFTEST: %-26s %-4s (rects=%d over=%d %s)", "ui:cornersFollowDesign",
                         verdictWord(passed).constData(), audit.rectangles, audit.over,
                         detail.toLocal8Bit().constData()),
               passed);
}

// The table popup's halo: the last child of its background drawn below it
// in translucent black.
QQuickItem *popupHalo(QObject *popup)
{
    QQuickItem *background = backgroundItemOf(popup);
    if (!background)
        return nullptr;
    QQuickItem *halo = nullptr;
    const QList<QQuickItem *> children = background->childItems();
    for (QQuickItem *child : children) {
        // An item without a color property yields an invalid colour here, which the test below
        // rejects, so children of other types are passed over.
        const QColor colour = child->property("color").value<QColor>();
        // All conditions must hold together: below its siblings' plane, pure black, and
        // see-through but not fully transparent. An alpha of 0.25 qualifies, while 0 and 0.5 do
        // not. The loop runs on after a match, so a later one replaces an earlier one.
        if (child->z() < 0 && colour.isValid() && colour.red() == 0 && colour.green() == 0 && colour.blue() == 0
            && colour.alphaF() > 0 && colour.alphaF() < 0.5)
            halo = child;
    }
    return halo;
}

// Tests two ways of drawing a shadow: the table popup's halo item and the language popup's layer.
// Both popups stay open while the theme is switched to light and then dark, and both shadows must
// follow it each time.
void checkShadows(SelfTestRun &run)
{
    Theme::BxColors *colors = Theme::BxColors::instance();
    // Kept so that the theme in use before the check can be put back at the end, whatever the loop
    // sets.
    const QString mode = colors->themeMode();
    QObject *tablePopup = run.object(QStringLiteral("tableInsertPopup"));
    QObject *languagePopup = run.object(QStringLiteral("languagePopup"));
    QQuickItem *halo = popupHalo(tablePopup);
    QQuickItem *languageBackground = backgroundItemOf(languagePopup);
    // The layer is a grouped property, so it is fetched as an object of its own, and its enabled
    // flag is read from that object later.
    QObject *layer = languageBackground ? languageBackground->property("layer").value<QObject *>() : nullptr;
    bool passed = halo && layer;
    QString detail;
    if (halo && layer) {
        // isVisible() on an item also depends on its parents, so the halo would read as hidden in
        // both themes if its popup stayed closed.
        QMetaObject::invokeMethod(tablePopup, "open", Qt::AutoConnection);
        QMetaObject::invokeMethod(languagePopup, "open", Qt::AutoConnection);
        pump4();
        for (const QString &theme : { QStringLiteral("light"), QStringLiteral("dark") }) {
            colors->setTheme(theme);
            // The theme change reaches the items through bindings and events; reading before these
            // have run could still show the previous theme's state.
            pump4();
            const bool haloShown = halo->isVisible();
            const bool layered = layer->property("enabled").toBool();
            detail += QStringLiteral("%1:halo=%2,layer=%3 ").arg(theme).arg(int(haloShown)).arg(int(layered));
            const bool wanted = theme == QLatin1String("light");
            // The result accumulates, so one wrong reading in either theme fails the check. A full
            // pass prints "light:halo=1,layer=1 dark:halo=0,layer=0".
            passed = passed && haloShown == wanted && layered == wanted;
        }
        QMetaObject::invokeMethod(tablePopup, "close", Qt::AutoConnection);
        QMetaObject::invokeMethod(languagePopup, "close", Qt::AutoConnection);
        pump4();
    }
    // Runs outside the block above, so the mode is restored on both paths, also when the halo or
    // the layer was not found.
    colors->setTheme(mode);
    detail = detail.trimmed();
    // The loop adds text in each round, so an empty detail means it was skipped; the line then
    // tells which of the two parts was missing.
    if (detail.isEmpty())
        detail = QStringLiteral("halo=%1 layer=%2 not found").arg(int(halo != nullptr)).arg(int(layer != nullptr));
    run.report(formatLine("SELFTEST: %-26s %-4s (%s)", "ui:noShadowInDark", verdictWord(passed).constData(),
                         detail.toLocal8Bit().constData()),
               passed);
}

// Reads the button's colour as it starts out, then makes the automatic choice under the dark
// theme, where a colour taken from the theme's text would come out light, and measures both
// against white.
void checkFontColourIsInk(SelfTestRun &run)
{
    Theme::BxColors *colors = Theme::BxColors::instance();
    const QString mode = colors->themeMode();
    QObject *button = run.object(QStringLiteral("fontColorBtn"));
    QObject *automatic = button ? button->findChild<QObject *>(QStringLiteral("autoColorButton")) : nullptr;
    QColor start, ink;
    if (button && automatic) {
        // Taken before the theme changes, because it serves twice: as the first measured colour
        // and as the value to put back afterwards.
        start = button->property("currentColor").value<QColor>();
        colors->setTheme(QStringLiteral("dark"));
        pump();
        // Invoking the signal by name emits it, so the button's own handler runs as it would for a
        // real click.
        QMetaObject::invokeMethod(automatic, "clicked", Qt::AutoConnection);
        pump();
        ink = button->property("currentColor").value<QColor>();
        button->setProperty("currentColor", start);
        colors->setTheme(mode);
        // The automatic choice also coloured the document.
        if (Ui::BxEditorViewModel *viewModel = run.activeViewModel())
            QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
        pump();
    }
    // An invalid colour counts as ratio 0, which is below both limits, so the report line can
    // still be formatted when the button was not found.
    const double startRatio = start.isValid() ? contrastAgainstWhite(start) : 0;
    const double inkRatio = ink.isValid() ? contrastAgainstWhite(ink) : 0;
    // The two limits differ: the starting colour needs 3:1, the automatic one 4.5:1. An automatic
    // colour at 4.0:1 would fail although the same ratio is enough for the start.
    const bool passed = start.isValid() && ink.isValid() && startRatio >= 3 && inkRatio >= 4.5;
    run.report(formatLine("SELFTEST: %-26s %-4s (start=%s %.2f:1, auto=%s %.2f:1)", "ribbon:fontColorIsInk",
                         verdictWord(passed).constData(), start.name().toLocal8Bit().constData(), startRatio,
                         ink.name().toLocal8Bit().constData(), inkRatio),
               passed);
}

// Compares the shortcut's live key sequence with the entry in the manager's current keymap, so the
// check holds for whichever preset is active and names no key itself.
void checkGoToKey(SelfTestRun &run)
{
    QObject *shortcut = run.object(QStringLiteral("goToShortcut"));
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    bool passed = false;
    if (shortcut && manager) {
        const QVariantMap keymap = manager->property("keymap").toMap();
        const QString expect = keymap.value(QStringLiteral("navigate.goTo")).toString();
        const QString have = shortcut->property("sequence").toString();
        // contains() is needed because value() gives an empty string for a missing entry too, and
        // two empty strings would match. An entry that is present but empty is accepted only if
        // the shortcut is disabled.
        passed = keymap.contains(QStringLiteral("navigate.goTo")) && have == expect
            && (!expect.isEmpty() || !shortcut->property("enabled").toBool());
        if (!passed)
            run.note(formatLine("SELFTEST:   goTo have=%s expect=%s", have.toLocal8Bit().constData(),
                               expect.toLocal8Bit().constData()));
    }
    run.report(verdictLine("goToKeyFollowsPreset", verdictWord(passed)), passed);
}

// Fires the find shortcut and then the replace shortcut, each only if its sequence matches the
// keymap entry, and reads the bar after each. The second half starts from the state the first one
// left.
void checkFindKeys(SelfTestRun &run)
{
    QObject *bar = run.object(QStringLiteral("findReplaceBar"));
    if (!bar) {
        // Without the bar neither key can be judged, so one failure under its own name stands in
        // for both verdicts.
        run.report(verdictLine("findReplaceBarFound", "FAIL"), false);
        return;
    }
    QQuickItem *field = run.item(QStringLiteral("findField"));
    // Hidden first, so that a bar left open earlier cannot pass for one opened by the shortcut.
    bar->setProperty("barVisible", false);
    QObject *manager = run.object(QStringLiteral("shortcutManager"));

    // The bar's functions run inside the shortcut's handler: it is read
    // without processing events in between.
    const bool findFired = activateShortcutIfSequence(run.root(), QStringLiteral("findShortcut"),
                                                      keymapEntryOrEmpty(manager, QStringLiteral("edit.find")));
    // Find must open the bar with the replace row still folded and the cursor in the field; a
    // visible bar without keyboard focus fails.
    const bool findPassed = findFired && bar->property("barVisible").toBool() && !bar->property("replaceVisible").toBool()
        && field && field->hasActiveFocus();
    run.report(verdictLine("ctrlFOpensFindBar", verdictWord(findPassed)), findPassed);

    const bool replaceFired = activateShortcutIfSequence(run.root(), QStringLiteral("findReplaceShortcut"),
                                                         keymapEntryOrEmpty(manager, QStringLiteral("edit.replace")));
    const bool replacePassed = replaceFired && bar->property("barVisible").toBool()
        && bar->property("replaceVisible").toBool();
    run.report(verdictLine("ctrlHExpandsReplaceRow", verdictWord(replacePassed)), replacePassed);

    QMetaObject::invokeMethod(bar, "close", Qt::AutoConnection);
}

// Listens to the view model's format signal while the dialog applies its first row. It proves that
// a style request goes out, not which style was named or how the text looks afterwards.
void checkStyleApply(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("styleManagerDialog"));
    QMetaObject::invokeMethod(dialog, "_reload", Qt::AutoConnection);
    if (QObject *list = run.object(QStringLiteral("styleManagerList")))
        list->setProperty("currentIndex", 0);
    QString recorded;
    // The slot writes into a local variable, so the connection must be cut before this function
    // returns. It also means that only requests made during the apply call are recorded.
    const QMetaObject::Connection connection =
        QObject::connect(viewModel, &Ui::BxEditorViewModel::canvasFormatRequested,
                         [&recorded](const QString &op, const QVariant &) {
                             if (op == QLatin1String("style"))
                                 recorded = op;
                         });
    QMetaObject::invokeMethod(dialog, "_applySelected", Qt::AutoConnection);
    QObject::disconnect(connection);
    const bool passed = recorded == QLatin1String("style");
    run.report(formatLine("SELFTEST: %-26s %-4s (op=%s)", "dialog:styleManager", verdictWord(passed).constData(),
                         recorded.isEmpty() ? "<none>" : recorded.toLocal8Bit().constData()),
               passed);
}

// Adds a style of its own to a new document, has the dialog delete it, and asks for two results:
// the style is gone from the document and the dialog's status text is not empty.
void checkStyleDelete(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("styleManagerDialog"));
    QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
    pump();
    viewModel->setReadOnly(false);

    Doc::BxStyle style;
    style.name = QStringLiteral("zz1");
    style.displayName = QStringLiteral("셀프테스트 스타일");
    style.basedOn = QStringLiteral("Normal");
    if (Doc::BxDocument *document = viewModel->document())
        document->addStyle(style);
    // The style went straight into the document, so the dialog has to rebuild its list before the
    // new row can be selected.
    QMetaObject::invokeMethod(dialog, "_reload", Qt::AutoConnection);
    pump();

    QObject *list = run.object(QStringLiteral("styleManagerList"));
    const int rows = list ? list->property("count").toInt() : 0;
    if (list)
        list->setProperty("currentIndex", rows - 1);
    QMetaObject::invokeMethod(dialog, "_deleteSelected", Qt::AutoConnection);
    pump();

    const QString said = dialog->property("_status").toString();
    const Doc::BxDocument *document = viewModel->document();
    // Looked up by name in the document itself and not in the dialog's list, so a row that merely
    // vanished from view does not count as deleted.
    const bool gone = document && !document->findStyle(QStringLiteral("zz1"));
    const bool passed = gone && !said.isEmpty();
    run.report(formatLine("SELFTEST: %-26s %-4s (rows=%d gone=%d said=[%s])", "dialog:styleDeleteSpeaks",
                         verdictWord(passed).constData(), rows, int(gone), said.toLocal8Bit().constData()),
               passed);

    // Leaves an empty document behind, so that the checks after this one do not meet the test
    // style.
    QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
    pump();
}

} // namespace

// The first five checks look up their objects through the run and are called in any case; the two
// style checks need an active view model and are left out without one.
void runDesignAndFindChecks(SelfTestRun &run)
{
    checkCorners(run);
    checkShadows(run);
    checkFontColourIsInk(run);
    checkGoToKey(run);
    checkFindKeys(run);
    if (Ui::BxEditorViewModel *viewModel = run.activeViewModel()) {
        checkStyleApply(run, viewModel);
        checkStyleDelete(run, viewModel);
    }
}

} // namespace brixo::Pennix::SelfTest
