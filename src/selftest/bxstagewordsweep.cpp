// The eleventh stage: everything the user reads. One sweep shows, in Korean,
// English, the light and the high-contrast theme, every ribbon tab, every
// dialog and the main parts of the window, and the item audit judges cut
// texts, faint texts, lists the keyboard cannot reach and unnamed controls.
// Then the Hanja picker's list follows the keys and the settings dialog's
// shortcut list previews the ticked preset.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestqueries.h"
#include "selftest/bxselftestrun.h"
#include "selftest/bxselftestsupport.h"
#include "selftest/bxselftestvisualaudit.h"

#include "app/theme/bxcolors.h"
#include "ui/bxeditorviewmodel.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QUrl>

namespace brixo::Pennix::SelfTest {

namespace {

// Two entries are the least that checkPickerKeys can work with, since the Down key has to move
// from row 0 to row 1. The sweep uses them too, so that the picker is shown with rows in it.
const QStringList kHanja = { QString(QChar(0x5BB6)), QString(QChar(0x53EF)) };

// One object goes through all the looks, so its counters add up over the whole sweep. reportSweep
// holds them against lower limits, which keeps a sweep that showed nothing from passing.
struct Sweep
{
    VisualAuditContext audit;
    int tabs = 0;
    int dialogs = 0;
    int parts = 0;
    int hoveredButtons = 0;
    // Hovered buttons judged so far in each look, by their place in the
    // answer row.
    QHash<QString, int> hoverSamples;
};

QString shotsFolder()
{
    // Empty when the variable is not set, and then no picture is written. The folder is not
    // created here.
    return qEnvironmentVariable("BX_SELFTEST_SHOTS");
}

// Draws the window twice with events handled in between, so changes set off by the first drawing
// are in the second. kept is overwritten in each round and ends up with the later picture.
void grabTwice(QQuickWindow *window, QImage *kept = nullptr)
{
    for (int round = 0; round < 2; ++round) {
        const QImage image = window->grabWindow();
        if (kept)
            *kept = image;
        pump5();
    }
}

void sweepRibbon(Sweep &sweep, QQuickWindow *window, QQuickItem *ribbon, const QString &variant)
{
    // Indices 0 to 11 without 6 make 11 tabs in a look, and 44 over the four looks.
    for (int index = 0; index <= 11; ++index) {
        if (index == 6)
            continue;
        // Sets the tab directly and not through a click, so tab 11 is shown too, though it is
        // hidden from the user while no picture is selected.
        ribbon->setProperty("currentTab", index);
        settleFor(400, 20);
        QImage image;
        grabTwice(window, &image);
        // Keeps the top 200 rows of the picture, which is where the ribbon lies.
        if (!shotsFolder().isEmpty())
            image.copy(0, 0, image.width(), 200)
                .save(QStringLiteral("%1/text-%2-ribbon%3.png").arg(shotsFolder(), variant).arg(index));
        ++sweep.tabs;
        // The audit judges the items against this picture, so it has to be the one just taken. An
        // older one would show another tab's texts in the same places.
        sweep.audit.windowImage = image;
        auditItemTree(sweep.audit, ribbon, nullptr, QStringLiteral("%1:ribbon%2").arg(variant).arg(index));
    }
}

// The answer buttons of a shown dialog (those of its answer rows, and the
// print preview's print button) in their hover colours: the pointer rests on
// each in turn, and the audit judges the button as drawn then. Every dialog
// draws a slot of its answer row in the same colours, so each slot is
// judged in the first three dialogs that show it, in each look: hovering
// every button of every dialog costs minutes. The pointer leaves the window
// again afterwards.
void auditHoveredButtons(Sweep &sweep, QQuickWindow *window, QQuickItem *popupItem, const QString &look,
                         const QString &label)
{
    QList<QQuickItem *> rows;
    collectItemsByClassPrefix(popupItem, QStringLiteral("BxDialogButtonRow"), rows);
    QList<QQuickItem *> buttons;
    for (QQuickItem *row : std::as_const(rows))
        collectItemsInheriting(row, "QQuickAbstractButton", buttons);
    if (QQuickItem *print = findItemByName(popupItem, QStringLiteral("previewPrintButton")))
        buttons.append(print);
    bool moved = false;
    for (QQuickItem *button : std::as_const(buttons)) {
        // A button that is hidden, disabled or without size cannot show its hover colours.
        // Skipping it here also keeps it from using up one of its slot's samples.
        if (!button->isVisible() || !button->isEnabled() || button->width() < 1 || button->height() < 1)
            continue;
        QQuickItem *row = button->parentItem();
        // The slot is the button's place among its row's children, so the second child gets "1".
        // The print button stands outside the answer rows and gets a name of its own.
        const QString slot = button->objectName() == QLatin1String("previewPrintButton")
            ? QStringLiteral("print")
            : QString::number(row ? row->childItems().indexOf(button) : -1);
        // A reference into the hash, created as 0 for a new key, so the increment below is stored
        // without a second lookup.
        int &samples = sweep.hoverSamples[look + QLatin1Char(':') + slot];
        if (samples >= 3)
            continue;
        // Counted before the hover is confirmed. Where the platform draws no hover, a slot is
        // therefore tried three times in a look and not in each dialog.
        ++samples;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // A real mouse move to the middle of the button, so the button comes to its hover state by
        // the same way as under a user's pointer.
        sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        moved = true;
        // The colour change is animated (120 ms).
        settleFor(250, 20);
        // Without the hover state the picture would show the resting colours, which were judged
        // already. The button is then not added to hoveredButtons.
        if (!button->property("hovered").toBool())
            continue;
        QImage image;
        grabTwice(window, &image);
        sweep.audit.windowImage = image;
        ++sweep.hoveredButtons;
        auditItemTree(sweep.audit, button, popupItem, label + QStringLiteral("(hovered)"));
    }
    // A pointer left on the button would bring hover colours into the next pictures, which are
    // meant to show the window at rest.
    if (moved)
        movePointerOffWindow(window);
}

void sweepDialogs(Sweep &sweep, SelfTestRun &run, QQuickWindow *window, const QString &variant)
{
    // Opening and closing dialogs lets events run, and an object may be destroyed meanwhile.
    // QPointer turns null in that case, so the list can be walked without a dangling pointer.
    QList<QPointer<QObject>> dialogs;
    const QList<QObject *> all = run.root()->findChildren<QObject *>();
    for (QObject *object : all) {
        // The class is asked for by name because it belongs to Qt's private part and has no public
        // header.
        if (object->inherits("QQuickDialog"))
            dialogs.append(object);
    }
    for (const QPointer<QObject> &dialog : std::as_const(dialogs)) {
        if (!dialog)
            continue;
        QMetaObject::invokeMethod(dialog, "open", Qt::AutoConnection);
        waitUntilPopupOpened(dialog, 10000);
        settleFor(300, 20);
        QImage image;
        grabTwice(window, &image);
        // Tested again, because the waits and the drawing above ran events.
        if (!dialog)
            continue;
        const QString name = objectLabel(dialog);
        if (!shotsFolder().isEmpty())
            image.save(QStringLiteral("%1/text-%2-%3.png").arg(shotsFolder(), variant, name));
        QQuickItem *background = backgroundItemOf(dialog);
        // The background's parent is the item that holds the whole popup, frame and content. A
        // dialog without a background gives no such item, so it is neither audited nor counted.
        if (QQuickItem *popupItem = background ? background->parentItem() : nullptr) {
            ++sweep.dialogs;
            sweep.audit.windowImage = image;
            auditItemTree(sweep.audit, popupItem, popupItem, QStringLiteral("%1:%2").arg(variant, name));
            // The hover colours follow the theme, not the language.
            if (variant != QLatin1String("en"))
                auditHoveredButtons(sweep, window, popupItem, variant, QStringLiteral("%1:%2").arg(variant, name));
        }
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
        // The next dialog may open only when this one is gone, or both would be in the same
        // picture.
        waitUntilPopupHidden(dialog, 10000);
    }
}

void showPart(Sweep &sweep, QQuickWindow *window, QQuickItem *item, const QString &variant, const QString &name)
{
    // Nothing in this sweep raises sweep.parts directly. The counter is handed over for the helper
    // to keep.
    captureAndAuditView(sweep.audit, sweep.parts, window, variant, item, name);
}

// Brings the parts up in groups, audits them and hides them again, so each look starts from the
// same window. A full pass covers nine parts: four bars, three side panels, the format panel and
// the Markdown view.
void sweepParts(Sweep &sweep, SelfTestRun &run, QQuickWindow *window, Ui::BxEditorViewModel *viewModel,
                const QString &variant)
{
    if (QObject *bar = run.object(QStringLiteral("findReplaceBar"))) {
        bar->setProperty("barVisible", true);
        bar->setProperty("replaceVisible", true);
        settleWindow(window);
        for (const char *name : { "titleBar", "documentTabBar", "statusBar", "findReplaceBar" })
            showPart(sweep, window, run.item(QString::fromLatin1(name)), variant, QString::fromLatin1(name));
        bar->setProperty("replaceVisible", false);
        bar->setProperty("barVisible", false);
    }
    if (QObject *view = run.object(QStringLiteral("editorView"))) {
        const std::pair<const char *, const char *> panels[] = { { "showOutline", "BxOutlinePanel" },
                                                                  { "showReviewPanel", "BxReviewPanel" },
                                                                  { "showCommentPanel", "BxCommentPanel" } };
        // One panel at a time is switched on and off again, so they do not take room from each
        // other and each is judged at its own width.
        for (const auto &[property, className] : panels) {
            view->setProperty(property, true);
            settleWindow(window);
            // Searched for after the panel is switched on and the window has settled, since a
            // panel may not exist as an item before that.
            showPart(sweep, window, findFirstItemByClass(window, className), variant, QString::fromLatin1(className));
            view->setProperty(property, false);
        }
    }
    // This panel is switched on the view model and not on the editor view like the three above.
    viewModel->setProperty("formatPanelVisible", true);
    settleWindow(window);
    showPart(sweep, window, findFirstItemByClass(window, "BxFormatPanel"), variant, QStringLiteral("BxFormatPanel"));
    viewModel->setProperty("formatPanelVisible", false);
    pump();

    if (QObject *tabBar = run.object(QStringLiteral("documentTabBar"))) {
        // Taken before the file is opened, so that the close below can tell whether a tab was
        // really added.
        const int count = modelCountOf(tabBar);
        const QString path = run.scratchFolder() + QStringLiteral("/bx-words-selftest.md");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("# Heading\n\nBody text.\n");
        file.close();
        QMetaObject::invokeMethod(run.root(), "_openFileInNewTab", Qt::DirectConnection,
                                  Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(path))),
                                  Q_ARG(QVariant, QStringLiteral("bx-words-selftest.md")));
        settleWindow(window);
        QList<QQuickItem *> views;
        collectItemsByClassPrefix(window->contentItem(), QStringLiteral("BxMdEditorView"), views);
        // Other tabs may hold Markdown views that are not in front. Only a visible one is in the
        // picture and can be judged.
        for (QQuickItem *view : std::as_const(views)) {
            if (view->isVisible())
                showPart(sweep, window, view, variant, QStringLiteral("BxMdEditorView"));
        }
        const int grown = modelCountOf(tabBar);
        // Closes the last tab, and only if the count grew: from 1 to 2 it is index 1. If the file
        // did not open, nothing is closed and the document already there stays.
        if (grown > count)
            QMetaObject::invokeMethod(run.root(), "_closeTab", Qt::DirectConnection, Q_ARG(QVariant, grown - 1));
        pump();
        // Comes after the tab is closed, so the file is not taken away from under an open view.
        // The next look writes it again.
        QFile::remove(path);
    }
}

void runSweep(Sweep &sweep, SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    Ui::BxEditorViewModel *viewModel = run.firstViewModel();
    QQuickItem *ribbon = run.item(QStringLiteral("ribbonBar"));
    // Leaves the counters at zero, and reportSweep then fails on its lower limits.
    if (!window || !viewModel || !ribbon)
        return;
    Theme::BxColors *colors = Theme::BxColors::instance();
    // The accessibility state, theme, language and ribbon tab are noted before the loop changes
    // them, so that they can be put back.
    const bool accessibilityWasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    const QString theme = colors->themeMode();
    const QString language = viewModel->language();
    const QVariant tab = ribbon->property("currentTab");
    QObject *hanja = run.object(QStringLiteral("hanjaDialog"));
    // The texts are judged as they are drawn at rest, wherever the pointer
    // happened to be; the hover colours are judged on purpose, below.
    movePointerOffWindow(window);

    for (const QString &variant :
         { QStringLiteral("ko"), QStringLiteral("en"), QStringLiteral("ko-light"), QStringLiteral("ko-highContrast") }) {
        // The variant's first two letters are the language and the part after the dash is the
        // theme: "ko-light" gives "ko" and "light". "ko" and "en" have no dash and use the theme
        // the run started with.
        viewModel->setLanguage(variant.left(2));
        const qsizetype dash = variant.indexOf(QLatin1Char('-'));
        colors->setTheme(dash < 0 ? theme : variant.mid(dash + 1));
        pump();
        sweepRibbon(sweep, window, ribbon, variant);
        // sweepRibbon leaves the last tab showing. The original one goes back before the dialogs
        // and parts are pictured.
        ribbon->setProperty("currentTab", tab);
        if (hanja)
            hanja->setProperty("candidates", kHanja);
        sweepDialogs(sweep, run, window, variant);
        sweepParts(sweep, run, window, viewModel, variant);
    }

    viewModel->setLanguage(language);
    colors->setTheme(theme);
    if (hanja)
        hanja->setProperty("candidates", QStringList());
    pump();
    QAccessible::setActive(accessibilityWasActive);
}

void reportSweep(SelfTestRun &run, const Sweep &sweep)
{
    const VisualAuditContext &audit = sweep.audit;
    // No cut text alone would also be true of an empty sweep, so the amounts are tested too. Three
    // full looks give 33 tabs and 27 parts, while the four looks of the loop give up to 44 and 36,
    // which leaves some room for parts that did not appear.
    const bool uncut = sweep.tabs >= 33 && sweep.dialogs >= 60 && sweep.parts >= 27 && audit.textCount >= 600
        && audit.cutCount == 0;
    run.report(formatLine("SELFTEST: %-26s %-4s (tabs=%d dialogs=%d parts=%d texts=%d cut=%d %s)", "i18n:wordsNotCut",
                          verdictWord(uncut).constData(), sweep.tabs, sweep.dialogs, sweep.parts, audit.textCount,
                          audit.cutCount, audit.cutTexts.join(QLatin1String(" | ")).toLocal8Bit().constData()),
               uncut);
    // The hover colours are judged where the platform draws them: without
    // hover effects (the offscreen platform) no button is ever hovered.
    const bool hoverDrawn = QGuiApplication::styleHints()->useHoverEffects();
    // Hover is judged in three looks, three times for each slot, so two slots give the 18 asked
    // for here.
    const bool readable =
        audit.judgedCount >= 600 && audit.faintCount == 0 && (!hoverDrawn || sweep.hoveredButtons >= 18);
    run.report(formatLine("SELFTEST: %-26s %-4s (judged=%d hovered=%d faint=%d %s)", "ui:drawnTextContrast",
                          verdictWord(readable).constData(), audit.judgedCount, sweep.hoveredButtons, audit.faintCount,
                          audit.faintTexts.join(QLatin1String(" | ")).toLocal8Bit().constData()),
               readable);
    // At least two lists must have been seen, otherwise an empty list of offenders would prove
    // nothing.
    const bool reachable = audit.listCount >= 2 && audit.mouseOnlyLists.isEmpty();
    run.report(formatLine("SELFTEST: %-26s %-4s (lists=%d mouse-only=[%s])", "a11y:listsTakeTheKeyboard",
                          verdictWord(reachable).constData(), audit.listCount,
                          audit.mouseOnlyLists.join(QLatin1String(", ")).toLocal8Bit().constData()),
               reachable);
    const bool named = audit.controlCount >= 300 && audit.unnamedCount == 0;
    run.report(formatLine("SELFTEST: %-26s %-4s (controls=%d unnamed=%d %s)", "a11y:controlsNamed",
                          verdictWord(named).constData(), audit.controlCount, audit.unnamedCount,
                          audit.unnamedControls.join(QLatin1String(" | ")).toLocal8Bit().constData()),
               named);
}

// Searches depth first in the order of the children, so a list nested in the first child is found
// before one in the second. Null in gives null out.
QQuickItem *firstListView(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (item->inherits("QQuickListView"))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = firstListView(child))
            return found;
    }
    return nullptr;
}

// sendEvent delivers before it returns, so the event can live on the stack. The window passes the
// key on to the item that has the focus.
void sendKeyToWindow(QQuickWindow *window, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// Fills the picker itself, because runSweep empties the candidates at its end. The list must be
// reached with the Tab key, as a user without a mouse would do it.
void checkPickerKeys(SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    QPointer<QObject> dialog = run.object(QStringLiteral("hanjaDialog"));
    // -2 is a value outside what the list reports, as -1 stands for no current row. In the report
    // line it means that the list was not reached.
    int onFocus = -2, afterDown = -2;
    if (window && dialog) {
        dialog->setProperty("candidates", kHanja);
        QMetaObject::invokeMethod(dialog, "open", Qt::AutoConnection);
        waitUntilPopupOpened(dialog, 10000);
        QQuickItem *list = firstListView(dialog->property("contentItem").value<QQuickItem *>());
        // Stops as soon as the list has the focus and gives up after 12 presses, so a list outside
        // the tab order cannot hold up the run.
        for (int tries = 0; list && !list->hasActiveFocus() && tries < 12; ++tries) {
            sendKeyToWindow(window, QEvent::KeyPress, Qt::Key_Tab);
            pump();
        }
        if (list && list->hasActiveFocus()) {
            onFocus = list->property("currentIndex").toInt();
            sendKeyToWindow(window, QEvent::KeyPress, Qt::Key_Down);
            sendKeyToWindow(window, QEvent::KeyRelease, Qt::Key_Down);
            pump();
            afterDown = list->property("currentIndex").toInt();
        }
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
        waitUntilPopupHidden(dialog, 10000);
        // The dialog may have gone during the wait, so the pointer is tested again before the
        // candidates are emptied.
        if (dialog)
            dialog->setProperty("candidates", QStringList());
    }
    const bool passed = onFocus == 0 && afterDown == 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (on focus=%d after Down=%d)", "a11y:pickerFollowsKeys",
                          verdictWord(passed).constData(), onFocus, afterDown),
               passed);
}

// Ticks the two presets in turn and compares the key that the list shows for one command. The
// dialog itself is not opened.
void checkShortcutList(SelfTestRun &run)
{
    QObject *settings = run.object(QStringLiteral("settingsDialog"));
    QObject *list = run.object(QStringLiteral("shortcutListView"));
    QObject *hancom = run.object(QStringLiteral("hancomRadio"));
    QObject *brixo = run.object(QStringLiteral("brixoRadio"));
    int rows = 0;
    QString before, after;
    const bool found = settings && list && hancom && brixo;
    if (found) {
        rows = list->property("count").toInt();
        // Ticked explicitly, so that before belongs to a known preset whichever one was ticked at
        // the start.
        brixo->setProperty("checked", true);
        before = queryPreviewSaveAsKey(list);
        hancom->setProperty("checked", true);
        after = queryPreviewSaveAsKey(list);
        brixo->setProperty("checked", true);
    }
    // Both keys must be present as well as different: one empty and one filled answer would differ
    // too, but would show no preview.
    const bool passed = found && rows >= 40 && !before.isEmpty() && !after.isEmpty() && before != after;
    run.report(formatLine("SELFTEST: %-26s %-4s (rows=%d %s->%s)", "settings:shortcutList",
                          verdictWord(passed).constData(), rows, before.toLocal8Bit().constData(),
                          after.toLocal8Bit().constData()),
               passed);
}

} // namespace

void runWordSweepChecks(SelfTestRun &run)
{
    if (!run.activeViewModel())
        return;
    Sweep sweep;
    runSweep(sweep, run);
    reportSweep(run, sweep);
    // Runs after the sweep has restored the language and theme and emptied the picker.
    checkPickerKeys(run);
    checkShortcutList(run);
}

} // namespace brixo::Pennix::SelfTest
