// The ninth stage: what a user meets first with the ribbon and the first
// dialogs. Every ribbon label fits its button in both languages, ribbon
// clicks and the font boxes leave the keyboard with the page, the font box
// and the toggle buttons follow the caret, a dialog takes the keys while it
// is open, the settings and grid dialogs open on the state in force, the
// rulers follow the page, and reference commands with nothing to work on say
// so.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestpanelprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQueue>

#include <algorithm>
#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace {

// grabWindow renders the scene on the spot, so pending layout and polish are done even when the
// window would not repaint by itself. The event passes then deliver what that frame queued.
// Without a window the passes still run.
void grabAndPump(SelfTestRun &run, int passes)
{
    if (QQuickWindow *window = run.window())
        window->grabWindow();
    pumpTimes(passes);
}

// Gives the class name of the item with active focus, or "none" without a window or a focused
// item. Types written in QML carry a generated suffix in this name, so callers look for a part of
// it and do not compare the whole.
QString focusHolder(SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    QQuickItem *item = window ? window->activeFocusItem() : nullptr;
    return item ? QString::fromLatin1(item->metaObject()->className()) : QStringLiteral("none");
}

// The font list of the font box: the popup among its descendants.
QObject *fontList(QObject *fontCombo)
{
    if (!fontCombo)
        return nullptr;
    // findChildren walks the QObject tree, which also holds objects that are not visual items,
    // such as a popup.
    const QList<QObject *> all = fontCombo->findChildren<QObject *>();
    for (QObject *object : all) {
        // A Qt Quick popup is not an item itself but has a contentItem and an opened property.
        // isValid asks whether the property exists, not whether it is true, so a closed popup is
        // found as well.
        if (!qobject_cast<QQuickItem *>(object) && object->property("contentItem").isValid()
            && object->property("opened").isValid())
            return object;
    }
    return nullptr;
}

// A popup's controls hang below its contentItem in the item tree, so the search for the text field
// starts there. A null list gives null, which lets callers pass the result of fontList straight
// in.
QQuickItem *listSearchField(QObject *list)
{
    return list ? findTextField(list->property("contentItem").value<QQuickItem *>()) : nullptr;
}

// Walks the item tree and measures the ribbon buttons on show. One instance serves both languages:
// buttons, over and notes add up over the whole run, while counted is emptied between languages.
struct LabelFit
{
    // Buttons already measured in the current language. Something visible under several tabs is
    // met on each pass, and this keeps it from being counted or reported again.
    QSet<QQuickItem *> counted;
    int buttons = 0;
    int over = 0;
    // The next two flags show that the walk really reached a known button on two different ribbon
    // pages. Without them a walk that found nothing would look like a perfect fit.
    bool find = false;
    bool image = false;
    QStringList notes;
    QString language;

    void visit(QQuickItem *item)
    {
        // isVisible is the effective state, so an item under a hidden parent is hidden too and the
        // whole branch can be skipped. This is what limits a pass to the tab on show.
        if (!item || !item->isVisible())
            return;
        // The name is compared by its start because of the suffix that QML adds to class names. A
        // button of zero width has not been laid out and would count as too narrow.
        if (QByteArray(item->metaObject()->className()).startsWith("BxRibbonButton") && item->width() > 0
            && !counted.contains(item)) {
            counted.insert(item);
            ++buttons;
            if (item->objectName() == QLatin1String("ribbonHomeFindButton"))
                find = true;
            if (item->objectName() == QLatin1String("ribbonInsertInsertImageButton"))
                image = true;
            // The width the label asks for: both paddings plus the content's natural width,
            // independent of the width the button was given. A property that does not exist reads
            // as 0.
            const double need = item->property("leftPadding").toDouble()
                + item->property("implicitContentWidth").toDouble() + item->property("rightPadding").toDouble();
            // Half a pixel of rounding is allowed: a need of 52 passes at width 51.6, since 52 is
            // below 52.1, and fails at width 51. The negated form also counts a need that is not a
            // number as too wide.
            if (!(need <= item->width() + 0.5)) {
                ++over;
                // Twelve notes keep the report line readable. The over counter goes on past them,
                // so the verdict does not depend on this limit.
                if (notes.size() < 12)
                    notes.append(QStringLiteral("%1 %2[%3] %4>%5")
                                     .arg(language,
                                          item->objectName().isEmpty() ? QStringLiteral("?") : item->objectName(),
                                          item->property("displayMode").toString(), QString::number(need),
                                          QString::number(item->width())));
            }
        }
        // The walk goes on below a button as well, so a button nested in another one is measured
        // too.
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            visit(child);
    }
};

// Shows the ribbon pages one after another in Korean and in English and lets LabelFit measure what
// is visible. The user's language and tab are read first and put back at the end.
void checkLabelsFit(SelfTestRun &run)
{
    QQuickItem *ribbon = run.item(QStringLiteral("ribbonBar"));
    Ui::BxEditorViewModel *viewModel = run.firstViewModel();
    LabelFit fit;
    if (ribbon && viewModel) {
        const QVariant tab = ribbon->property("currentTab");
        const QString language = viewModel->language();
        for (const QString &code : { QStringLiteral("ko"), QStringLiteral("en") }) {
            viewModel->setLanguage(code);
            fit.language = code;
            // The same button objects come back with other labels after the language change, so
            // they must be measured again. The buttons figure in the report is therefore the sum
            // over both languages.
            fit.counted.clear();
            // Eleven pages per language: indices 0 to 11 without 6.
            for (int index = 0; index <= 11; ++index) {
                if (index == 6)
                    continue;
                ribbon->setProperty("currentTab", index);
                pump5();
                // The new page needs a rendered frame before its widths are final; measuring
                // sooner would read the old layout or zero widths.
                grabAndPump(run, 10);
                fit.visit(ribbon);
            }
        }
        viewModel->setLanguage(language);
        ribbon->setProperty("currentTab", tab);
        pump();
    }
    // No overflow is not enough for a pass, because that also holds when nothing was measured.
    // Both landmark buttons must have been seen, in at least one of the languages.
    const bool passed = fit.find && fit.image && fit.over == 0;
    run.report(formatLine("SELFTEST: %-26s %-4s (buttons=%d over=%d find=%d image=%d%s%s)", "ribbon:labelsFitButtons",
                         verdictWord(passed).constData(), fit.buttons, fit.over, int(fit.find), int(fit.image),
                         fit.notes.isEmpty() ? "" : " ", fit.notes.join(QLatin1String(", ")).toLocal8Bit().constData()),
               passed);
}

// The topmost shown item under a point of the scene, for the report of a
// click that did not arrive.
QQuickItem *topItemAt(QQuickItem *item, const QPointF &scenePoint)
{
    // A hidden item hides its children too, so the branch is left at once.
    if (!item || !item->isVisible())
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    // Children are painted by rising z, and in list order where z is equal, which is why the sort
    // must be stable. For A, B, C with z 0, 1, 0 the sorted order is A, C, B, and the walk from
    // the back tries B, then C, then A.
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *found = topItemAt(*it, scenePoint))
            return found;
    }
    // Reached when no child claimed the point. Children are asked before the item's own bounds are
    // tested, since a child may reach outside its parent.
    return item->contains(item->mapFromScene(scenePoint)) && item->width() > 0 ? item : nullptr;
}

// The modal popups shown, by name: each takes every click outside it.
QStringList modalPopupsOpen(QObject *root)
{
    QStringList names;
    const QList<QObject *> all = root ? root->findChildren<QObject *>() : QList<QObject *>();
    for (QObject *object : all) {
        // The class is matched by name through inherits, which also accepts derived types such as
        // dialogs and needs no private Qt header. A popup without an object name adds an empty
        // entry, so the list is still not empty.
        if (object->inherits("QQuickPopup") && object->property("visible").toBool()
            && object->property("modal").toBool())
            names.append(object->objectName());
    }
    return names;
}

// Describes the spot a click was aimed at: the scene coordinates, the item found on top as class
// and name, and the open modal popups. It changes nothing and serves the text of a failure.
QString whatIsUnder(SelfTestRun &run, QQuickItem *control)
{
    QQuickWindow *window = run.window();
    if (!window || !control)
        return QStringLiteral("?");
    // The centre is taken in the control's own coordinates and mapped to the scene, the system in
    // which topItemAt works.
    const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
    QQuickItem *top = topItemAt(window->contentItem(), centre);
    const QStringList popups = modalPopupsOpen(run.root());
    return QStringLiteral("at %1,%2 %3:%4 popups=[%5]")
        .arg(centre.x())
        .arg(centre.y())
        .arg(top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("none"),
             top ? top->objectName() : QString(), popups.join(QLatin1Char(',')));
}

// Gives the page the focus, clicks two tabs and two buttons, one of them twice, and collects in
// state what took the focus away. The current tab is put back afterwards.
void checkClicksKeepPage(SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    QQuickItem *ribbon = run.item(QStringLiteral("ribbonBar"));
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    FocusProbeState state;
    bool canFocus = false;
    bool delivered = false;
    if (window && ribbon && canvas) {
        const QVariant tab = ribbon->property("currentTab");
        ribbon->setProperty("currentTab", 1);
        // An item has active focus only in an active window, so without this the forceActiveFocus
        // below could have no effect.
        window->requestActivate();
        // The clicks are real: the pointer starts off the window, and a
        // dialog still open over the page would take them.
        movePointerOffWindow(window);
        grabAndPump(run, 10);
        canvas->forceActiveFocus();
        pump();
        // The precondition for the clicks: if the page cannot take the focus at all, nothing can
        // be learnt about losing it. The clicks are then skipped and the check fails with
        // canFocus=0.
        canFocus = canvas->hasActiveFocus();
        const QStringList popups = modalPopupsOpen(run.root());
        // An open modal popup is entered among the losses, so the check fails and the report names
        // the popup.
        if (!popups.isEmpty())
            state.lostFocus.append(QStringLiteral("open over the page: ") + popups.join(QLatin1Char(',')));
        if (canFocus) {
            checkFocusKept(state, canvas, window, findTabDelegate(ribbon, 2), QStringLiteral("tab-insert"));
            // Focus also stays on the page when a click never arrives. The changed tab index is
            // the proof that the click reached its target, and without it the report says what lay
            // there.
            delivered = ribbon->property("currentTab").toInt() == 2;
            if (!delivered)
                state.lostFocus.append(QStringLiteral("tab-insert not reached: ") + whatIsUnder(run, findTabDelegate(ribbon, 2)));
            checkFocusKept(state, canvas, window, findTabDelegate(ribbon, 1), QStringLiteral("tab-home"));
            delivered = delivered && ribbon->property("currentTab").toInt() == 1;
            // The tab has just changed back to Home; its buttons need a few event passes before
            // they can be clicked.
            pump5();
            checkFocusKept(state, canvas, window, run.item(QStringLiteral("ribbonHomeCopyButton")),
                           QStringLiteral("copy"));
            // Bold is clicked twice in a row, so the focus is watched while the toggle goes one
            // way and then back.
            checkFocusKept(state, canvas, window, run.item(QStringLiteral("ribbonBoldButton")), QStringLiteral("bold"));
            checkFocusKept(state, canvas, window, run.item(QStringLiteral("ribbonBoldButton")),
                           QStringLiteral("bold-2"));
        }
        ribbon->setProperty("currentTab", tab);
        pump();
    }
    // Five is the number of checkFocusKept calls above: two tabs, copy and bold twice. A smaller
    // count means a click was not carried out, even if no loss was noted.
    const bool passed = canFocus && delivered && state.clickCount == 5 && state.lostFocus.isEmpty();
    run.report(formatLine("SELFTEST: %-26s %-4s (canFocus=%d delivered=%d clicked=%d%s%s)", "ribbon:clicksKeepThePage",
                         verdictWord(passed).constData(), int(canFocus), int(delivered), state.clickCount,
                         state.lostFocus.isEmpty() ? "" : " lost: ",
                         state.lostFocus.join(QLatin1String(", ")).toLocal8Bit().constData()),
               passed);
}

// Tests two ways back to the page: accepting a value in the size box, and closing the font list
// while its search field has the keys. Tab 1 stays current afterwards.
void checkFieldsGivePageBack(SelfTestRun &run)
{
    QQuickItem *ribbon = run.item(QStringLiteral("ribbonBar"));
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QQuickItem *sizeBox = run.item(QStringLiteral("sizeCombo"));
    QObject *fontBox = run.object(QStringLiteral("fontCombo"));
    QQuickItem *field = findTextField(sizeBox);
    bool size = false, searchFocus = false, font = false;
    if (ribbon && canvas && sizeBox && fontBox && field) {
        ribbon->setProperty("currentTab", 1);
        pump5();
        field->forceActiveFocus();
        pump();
        // The text is written back unchanged, so accepting it tests the focus without asking for
        // another size. Emitting accepted runs the handlers that the Enter key would run.
        field->setProperty("text", field->property("text"));
        QMetaObject::invokeMethod(field, "accepted", Qt::AutoConnection);
        pump5();
        size = canvas->hasActiveFocus();

        // Starts the second half from the page again, whatever the size box did, so its result
        // does not depend on the first half.
        canvas->forceActiveFocus();
        QMetaObject::invokeMethod(fontBox, "togglePopup", Qt::AutoConnection);
        pumpTimes(10);
        if (QQuickItem *search = listSearchField(fontList(fontBox))) {
            search->forceActiveFocus();
            pump();
            // Shows that the search field really held the keys. Without this, finding the focus on
            // the page after closing would prove nothing, since it might never have left.
            searchFocus = search->hasActiveFocus();
        }
        // The second toggle closes the list that the first one opened.
        QMetaObject::invokeMethod(fontBox, "togglePopup", Qt::AutoConnection);
        grabAndPump(run, 10);
        QElapsedTimer clock;
        clock.start();
        // Closing may take several frames and the focus returns at its own time, so this polls for
        // up to ten seconds and stops as soon as the page has the focus.
        while (!canvas->hasActiveFocus() && clock.elapsed() <= 10000)
            pollStep();
        font = canvas->hasActiveFocus();
    }
    const bool passed = size && searchFocus && font;
    run.report(formatLine("SELFTEST: %-26s %-4s (size=%d searchFocus=%d font=%d field=%d)",
                         "ribbon:fieldsGiveThePageBack", verdictWord(passed).constData(), int(size), int(searchFocus),
                         int(font), int(field != nullptr)),
               passed);
}

// The row of the font list that shows `family`: breadth first through the
// list, rows are item delegates and are not entered further.
QQuickItem *fontRow(QQuickItem *content, const QString &family)
{
    // Finds only rows that exist as items. A list view creates rows for the part in view, so the
    // caller first narrows the list through the search field; otherwise a font further down could
    // be missed.
    QQueue<QQuickItem *> queue;
    if (content)
        queue.enqueue(content);
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.dequeue();
        if (QByteArray(item->metaObject()->className()).contains("ItemDelegate")) {
            QQueue<QQuickItem *> inner;
            inner.enqueue(item);
            while (!inner.isEmpty()) {
                QQuickItem *part = inner.dequeue();
                // The name may sit on the row itself or on a label inside it, so the whole row is
                // searched. The text must match exactly; a longer name that merely contains the
                // family does not count.
                if (part->property("text").toString() == family)
                    return item;
                for (QQuickItem *child : part->childItems())
                    inner.enqueue(child);
            }
            // Leaves the row's children out of the outer queue, as they have just been searched.
            continue;
        }
        for (QQuickItem *child : item->childItems())
            queue.enqueue(child);
    }
    return nullptr;
}

// Formats one line of a two-line document and moves the caret between the lines. The font box and
// the buttons must show the state at the caret, not the last value chosen.
void checkFollowsCaret(SelfTestRun &run)
{
    const QString family = QStringLiteral("JetBrains Mono");
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QObject *ribbon = run.object(QStringLiteral("ribbonBar"));
    QObject *fontBox = run.object(QStringLiteral("fontCombo"));
    QObject *centre = run.object(QStringLiteral("ribbonAlignCenterButton"));
    QObject *left = run.object(QStringLiteral("ribbonAlignLeftButton"));
    QObject *border = run.object(QStringLiteral("ribbonCharBorderButton"));
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    QString picked, box, vm;
    bool row = false, centreOn = false, centreOff = false, leftOn = false, borderOn = false, borderOff = false;
    if (canvas && ribbon && fontBox && centre && left && border && viewModel) {
        ribbon->setProperty("currentTab", 1);
        QMetaObject::invokeMethod(viewModel, "newDocument", Qt::AutoConnection);
        pumpTimes(10);
        // Two paragraphs are needed: "abc" gets the font and the border, "def" the centring, and
        // each serves as the unformatted counterpart of the other.
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("abc\ndef")));
        pumpTimes(10);
        canvas->forceActiveFocus();
        // Ctrl+Home followed by Shift+End selects "abc" alone, so the font chosen next does not
        // touch "def".
        pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
        pressKey(canvas, Qt::Key_End, Qt::ShiftModifier);
        pumpTimes(10);

        QMetaObject::invokeMethod(fontBox, "togglePopup", Qt::AutoConnection);
        pumpTimes(10);
        QObject *list = fontList(fontBox);
        // Narrows the list so that the wanted row is created and can be clicked.
        if (QQuickItem *search = listSearchField(list))
            search->setProperty("text", family);
        pumpTimes(10);
        if (QQuickItem *wanted = fontRow(list ? list->property("contentItem").value<QQuickItem *>() : nullptr, family)) {
            row = true;
            clickControl(wanted);
        }
        pumpTimes(10);
        // Read while "abc" is still selected: the box must show the family just picked.
        picked = fontBox->property("currentFamily").toString();

        // Moves the caret to the end of "def", which kept its former font. The box must now agree
        // with the view model and differ from the picked family; a box stuck on the last choice
        // fails here.
        pressKey(canvas, Qt::Key_End, Qt::ControlModifier);
        pumpTimes(10);
        box = fontBox->property("currentFamily").toString();
        vm = viewModel->property("currentFontFamily").toString();

        // The caret is in "def", so only that paragraph is centred.
        clickControl(centre);
        pumpTimes(10);
        centreOn = centre->property("checked").toBool();
        // Back in "abc", which was never centred: the centre button must go off and the left
        // button on.
        pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
        pumpTimes(10);
        centreOff = !centre->property("checked").toBool();
        leftOn = left->property("checked").toBool();

        // Selects "abc" again for the border. The jump to the end of "def" then has to switch the
        // border button off.
        pressKey(canvas, Qt::Key_End, Qt::ShiftModifier);
        clickControl(border);
        pumpTimes(10);
        borderOn = border->property("checked").toBool();
        pressKey(canvas, Qt::Key_End, Qt::ControlModifier);
        pumpTimes(10);
        borderOff = !border->property("checked").toBool();

        QMetaObject::invokeMethod(viewModel, "newDocument", Qt::AutoConnection);
        pumpTimes(10);
    }
    const bool passed = row && picked == family && box == vm && box != family && centreOn && centreOff && leftOn
        && borderOn && borderOff;
    run.report(formatLine("SELFTEST: %-26s %-4s (row=%d picked=%s box=%s vm=%s centre=%d/%d left=%d border=%d/%d)",
                         "ribbon:followsTheCaret", verdictWord(passed).constData(), int(row), picked.toLocal8Bit().constData(),
                         box.toLocal8Bit().constData(), vm.toLocal8Bit().constData(), int(centreOn), int(centreOff), int(leftOn),
                         int(borderOn), int(borderOff)),
               passed);
}

// Opens the comment dialog from a focused page and cancels it. The keys must go to the dialog's
// text area while it is open and return to the page afterwards.
void checkDialogTakesKeys(SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QObject *dialog = run.object(QStringLiteral("commentDialog"));
    bool opened = false, pageLetGo = false, field = false, back = false;
    QString holder;
    if (window && canvas && dialog) {
        canvas->forceActiveFocus();
        pump();
        QMetaObject::invokeMethod(dialog, "openForNew", Qt::AutoConnection);
        QElapsedTimer clock;
        clock.start();
        // opened turns true when the popup has finished opening, later than visible. The grabs
        // render frames so that a transition can proceed; after ten seconds the check goes on and
        // reports opened=0.
        while (!dialog->property("opened").toBool() && clock.elapsed() <= 10000) {
            window->grabWindow();
            pollStep();
        }
        opened = dialog->property("opened").toBool();
        pageLetGo = !canvas->hasActiveFocus();
        holder = focusHolder(run);
        // A text area must hold the focus. That the page merely lost it is not enough, as the keys
        // could then go nowhere.
        field = holder.contains(QStringLiteral("TextArea"));

        QMetaObject::invokeMethod(dialog, "reject", Qt::AutoConnection);
        clock.restart();
        // Waits for both the hidden dialog and the focused page, since the two need not happen in
        // the same pass.
        while (!(!dialog->property("visible").toBool() && canvas->hasActiveFocus()) && clock.elapsed() <= 10000) {
            window->grabWindow();
            pollStep();
        }
        back = canvas->hasActiveFocus();
        // From here on holder only gathers text for the report; field was decided above and is not
        // affected.
        holder += QStringLiteral(" visible=%1 opened=%2")
                      .arg(int(dialog->property("visible").toBool()))
                      .arg(int(dialog->property("opened").toBool()));
        holder += QStringLiteral(" after=") + focusHolder(run);
    }
    const bool passed = opened && pageLetGo && field && back;
    run.report(formatLine("SELFTEST: %-26s %-4s (opened=%d pageLetGo=%d field=%d back=%d holder=%s)",
                         "dialog:takesTheKeys", verdictWord(passed).constData(), int(opened), int(pageLetGo),
                         int(field), int(back), holder.toLocal8Bit().constData()),
               passed);
}

// Changes the theme and the rulers from outside and then opens the dialogs. A dialog that still
// shows an older state would be caught, and saving from it would undo the change.
void checkSettingsOpenOnState(SelfTestRun &run)
{
    QObject *settings = run.object(QStringLiteral("settingsDialog"));
    QObject *grid = run.object(QStringLiteral("gridSettingsDialog"));
    QString afterOk;
    int row = -1;
    bool themeKept = false, rowMatches = false, ruler = false;
    if (settings && grid) {
        const QString mode = themeModeOf(run.root());
        applyThemeMode(run.root(), QStringLiteral("highContrast"));
        reopenPopup(settings);
        // Saves without touching a control. The theme stays highContrast only if the dialog had
        // taken over the current mode on opening; a stale row would be written back here.
        saveSettingsNow(settings);
        afterOk = themeModeOf(run.root());
        themeKept = afterOk == QLatin1String("highContrast");
        QMetaObject::invokeMethod(settings, "close", Qt::AutoConnection);
        pump();

        applyThemeMode(run.root(), QStringLiteral("light"));
        reopenPopup(settings);
        row = settings->property("_themeRowAtOpen").toInt();
        // Light is row 1 of the theme list. The initial -1 in the report means that the row was
        // never read.
        rowMatches = row == 1;
        QMetaObject::invokeMethod(settings, "close", Qt::AutoConnection);
        pump();
        applyThemeMode(run.root(), mode);

        // Rulers are switched off on the root, and the grid dialog must then open with its own
        // rulersVisible false. The former value is put back after closing.
        const QVariant rulers = run.root()->property("rulersVisible");
        run.root()->setProperty("rulersVisible", false);
        pump();
        reopenPopup(grid);
        ruler = !grid->property("rulersVisible").toBool();
        QMetaObject::invokeMethod(grid, "close", Qt::AutoConnection);
        pump();
        run.root()->setProperty("rulersVisible", rulers);
        pump();
    }
    const bool passed = themeKept && rowMatches && ruler;
    run.report(formatLine("SELFTEST: %-26s %-4s (afterOk=%s row=%d ruler=%d)", "settings:opensOnTodaysState",
                         verdictWord(passed).constData(), afterOk.toLocal8Bit().constData(), row, int(ruler)),
               passed);
}

// Changes the left margin and the orientation and compares what the rulers show with the layout.
// Both values are then restored and the rulers checked once more, so following in one direction
// only is not enough.
void checkRulerFollowsPage(SelfTestRun &run)
{
    QObject *horizontal = run.object(QStringLiteral("horizontalRuler"));
    QObject *vertical = run.object(QStringLiteral("verticalRuler"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    double margin = 0, width = 0;
    bool marginShown = false, sizeShown = false, back = false;
    if (horizontal && vertical && canvas && viewModel) {
        const QVariant m0 = viewModel->property("marginLeft");
        const bool l0 = viewModel->property("landscapeOrientation").toBool();
        viewModel->setReadOnly(false);
        viewModel->setProperty("marginLeft", 40.0);
        pump();
        margin = horizontal->property("leftMargin").toDouble();
        marginShown = std::abs(margin - 40) < 0.01;

        // Flips whatever orientation is in force, so width and height really change from a
        // portrait or a landscape start.
        viewModel->setProperty("landscapeOrientation", !l0);
        pump();
        width = horizontal->property("pageWidth").toDouble();
        // The expected size is read from the canvas layout and not written here as a number, so
        // the check holds for any paper size. The tolerance of 0.01 absorbs rounding.
        QSizeF page = readLayoutPageSize(canvas);
        sizeShown = std::abs(width - page.width()) < 0.01
            && std::abs(vertical->property("pageHeight").toDouble() - page.height()) < 0.01;

        viewModel->setProperty("landscapeOrientation", l0);
        viewModel->setProperty("marginLeft", m0);
        pump();
        // The layout has changed again, so the page size must be read anew; the earlier one
        // belongs to the flipped page.
        page = readLayoutPageSize(canvas);
        back = std::abs(horizontal->property("pageWidth").toDouble() - page.width()) < 0.01
            && std::abs(horizontal->property("leftMargin").toDouble() - m0.toDouble()) < 0.01;
    }
    const bool passed = marginShown && sizeShown && back;
    run.report(formatLine("SELFTEST: %-26s %-4s (margin=%.1f width=%.1f back=%d)", "view:rulerFollowsThePage",
                         verdictWord(passed).constData(), margin, width, int(back)),
               passed);
}

// Clicks five reference commands in a document without headings, figures, index entries or fields
// and counts the messages. A second document with a heading then checks that a command with work
// to do stays quiet.
void checkReferenceRefusals(SelfTestRun &run)
{
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    int spoke = 0;
    bool quiet = false;
    QString first;
    if (toast && canvas && viewModel) {
        viewModel->newDocument();
        pump();
        viewModel->setReadOnly(false);
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("plain words")));
        pump();
        for (const char *name : { "ribbonReferencesInsertTOCButton", "ribbonRefTableOfFiguresButton",
                                  "ribbonInsertIndexButton", "ribbonUpdateFieldsButton",
                                  "ribbonPictureTableOfFiguresButton" }) {
            const QString message = clickAndReadToast(toast, run.object(QString::fromLatin1(name)));
            if (message.isEmpty())
                continue;
            ++spoke;
            // Only the first message goes into the report, as a sample; the verdict rests on the
            // count.
            if (first.isEmpty())
                first = message;
        }
        viewModel->newDocument();
        pump();
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("A title")));
        pump();
        // Turns the one line into a heading, which gives the table of contents something to list.
        QMetaObject::invokeMethod(viewModel, "applyStyle", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Heading 1")));
        pump();
        QObject *contents = run.object(QStringLiteral("ribbonReferencesInsertTOCButton"));
        // A missing button must not pass as a quiet one, so its presence is tested before the
        // toast is read.
        quiet = contents && clickAndReadToast(toast, contents).isEmpty();
        viewModel->newDocument();
        pump();
    }
    const bool passed = spoke == 5 && quiet;
    run.report(formatLine("SELFTEST: %-26s %-4s (spoke=%d/5 quiet=%d first=[%s])", "refs:refusalsSpeak",
                         verdictWord(passed).constData(), spoke, int(quiet), first.toLocal8Bit().constData()),
               passed);
}

} // namespace

// Runs the checks of this stage in turn on the same live window. Without an active view model it
// returns at once and reports no line. A dialog or popup left open by one check would stand in the
// way of the next, so each dialog is closed where it was opened.
void runRibbonAndDialogKeyChecks(SelfTestRun &run)
{
    if (!run.activeViewModel())
        return;
    checkLabelsFit(run);
    checkClicksKeepPage(run);
    checkFieldsGivePageBack(run);
    checkFollowsCaret(run);
    checkDialogTakesKeys(run);
    checkSettingsOpenOnState(run);
    checkRulerFollowsPage(run);
    checkReferenceRefusals(run);
}

} // namespace brixo::Pennix::SelfTest
