// Format-filtered replace, the next-tab and page-setup keys, the palette's
// keys, the grid settings, the settings dialog's preset, AI key and editor
// rows, the document properties, the version and the bundled fonts.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include "bxversion.h"

#include <QDir>
#include <QFontDatabase>
#include <QJSValue>
#include <QMetaObject>
#include <QSettings>
#include <QThread>

#include <cstdio>
#include <functional>

namespace brixo::Pennix::SelfTest {

namespace {

// Fixed words that no AI service takes for a key (34 characters).
const QString kDummyAiKey = QStringLiteral("not-a-real-key-just-selftest-words");

// Reads the root's current model on each call. The answer changes with the active tab, so a
// pointer kept from before a switch still means the former tab. A null root or an object of
// another type gives null.
Ui::BxEditorViewModel *activeTabModel(QObject *root)
{
    return root ? qobject_cast<Ui::BxEditorViewModel *>(root->property("editorViewModel").value<QObject *>())
                : nullptr;
}

int tabCount(QObject *root)
{
    return root ? root->property("openDocCount").toInt() : 0;
}

// Puts the detail in brackets behind the verdict, converted to the local 8-bit encoding for the
// console.
void reportDetailed(SelfTestRun &run, const char *name, bool passed, const QString &detail)
{
    run.report(verdictLine(name, verdictWord(passed), '(' + detail.toLocal8Bit() + ')'), passed);
}

// "SELFTEST: <fixed text with the name> <word>" lines of this stage.
void reportFixed(SelfTestRun &run, const char *format, bool passed)
{
    // snprintf cuts the line at 199 characters and always ends it. The format must hold exactly
    // one %s, which takes the verdict word.
    char line[200];
    std::snprintf(line, sizeof line, format, verdictWord(passed).constData());
    run.report(line, passed);
}

// A fresh QSettings object with a sync reads what has really been stored, including writes made
// through other instances. A key that is missing gives an empty string.
QString storedValue(const QString &key)
{
    QSettings settings;
    settings.sync();
    return settings.value(key).toString();
}

// Makes one of two equal words bold and replaces with the bold filter on. The work is done in a
// tab of its own, which is closed again, so the first document is not touched.
void checkFormatFilterReplaceAll(SelfTestRun &run)
{
    QObject *root = run.root();
    QObject *bar = run.object(QStringLiteral("findReplaceBar"));
    // The detail starts with the earliest possible failure and is replaced as the check gets
    // further, so the report tells where it stopped.
    QString detail = QStringLiteral("find bar not found");
    bool passed = false;
    if (bar) {
        detail = QStringLiteral("tab or canvas missing");
        auto *viewModel =
            qobject_cast<Ui::BxEditorViewModel *>(callQmlFunction(root, "_newDocumentTab").value<QObject *>());
        pump();
        // The canvas is looked up after the new tab was opened, so the text goes into that tab.
        QObject *canvas = run.object(QStringLiteral("editorCanvas"));
        if (viewModel && canvas) {
            insertTextAndPump(canvas, QStringLiteral("cat cat"));
            bool found = false;
            QMetaObject::invokeMethod(canvas, "canvasFindNext", Qt::DirectConnection, Q_RETURN_ARG(bool, found),
                                      Q_ARG(QString, QStringLiteral("cat")), Q_ARG(bool, false), Q_ARG(bool, false),
                                      Q_ARG(bool, false), Q_ARG(bool, false));
            // The search has selected the first "cat", so the toggle makes that word bold and
            // leaves the second one plain.
            toggleBoldAndPump(viewModel);
            const int matches = viewModel->findFormattedText(QStringLiteral("cat"), true, false);
            bar->setProperty("boldOnly", true);
            // Emits the bar's own signal, so the replacement runs through the same handler as a
            // click on the bar.
            QMetaObject::invokeMethod(bar, "replaceAllRequested", Qt::DirectConnection,
                                      Q_ARG(QString, QStringLiteral("cat")), Q_ARG(QString, QStringLiteral("dog")));
            pump();
            // The filter stays on the shared bar, so it is cleared before the check ends; later
            // searches would otherwise find bold text only.
            bar->setProperty("boldOnly", false);
            const QString text = readPlainText(canvas);
            // "dog cat" is the one right result: "dog dog" means the filter was ignored, and "cat
            // cat" that nothing was replaced.
            passed = matches == 1 && text == QLatin1String("dog cat");
            detail = QStringLiteral("bold matches %1, after [%2]").arg(matches).arg(text);
        }
        // A new tab is appended, so it is the last one: with two tabs open this closes index 1.
        // The switch to tab 0 then brings back the document the run began with.
        callQmlFunction(root, "_forceCloseTab", { tabCount(root) - 1 });
        callQmlFunction(root, "_switchToTab", { 0 });
        pump();
    }
    reportDetailed(run, "find:formatFilterReplaceAll", passed, detail);
}

void checkNextTabSwitchesDocument(SelfTestRun &run)
{
    QObject *root = run.root();
    // Opens tabs until there are two. The counter stops this after nine attempts, so a failing
    // call cannot keep the loop going for ever.
    for (int added = 0; tabCount(root) < 2 && added <= 8; ++added)
        callQmlFunction(root, "_newDocumentTab");
    QString detail = QStringLiteral("needs 2 tabs");
    bool passed = false;
    if (tabCount(root) > 1) {
        callQmlFunction(root, "_switchToTab", { 0 });
        QObject *before = activeTabModel(root);
        callQmlFunction(root, "_nextTab");
        QObject *after = activeTabModel(root);
        // Two distinct models prove that the document changed and not just the tab highlight. The
        // null tests keep a lost model from counting as a change.
        passed = before && after && before != after;
        detail = QStringLiteral("vm %1 -> %2")
                     .arg(before ? QStringLiteral("set") : QStringLiteral("null"),
                          after == before ? QStringLiteral("unchanged") : QStringLiteral("changed"));
    }
    callQmlFunction(root, "_switchToTab", { 0 });
    reportDetailed(run, "nextTabSwitchesDocument", passed, detail);
}

// Runs the function behind the page-setup key and expects the page setup dialog and not the print
// preview.
void checkPageSetupKey(SelfTestRun &run)
{
    QObject *pageSetup = run.object(QStringLiteral("pageSetupDialog"));
    QObject *preview = run.object(QStringLiteral("printPreviewDialog"));
    if (!pageSetup || !preview) {
        reportDetailed(run, "pageSetupKeyOpensPageSetup", false, QStringLiteral("dialog not found"));
        return;
    }
    // The preview is compared with its own earlier state, so the check also holds if it was
    // already open.
    const bool previewBefore = preview->property("visible").toBool();
    callQmlFunction(run.root(), "_openPageSetup");
    const bool shown = pageSetup->property("visible").toBool();
    const bool previewAfter = preview->property("visible").toBool();
    QMetaObject::invokeMethod(pageSetup, "close", Qt::DirectConnection);
    reportDetailed(run, "pageSetupKeyOpensPageSetup", shown && previewAfter == previewBefore,
                   QStringLiteral("pageSetup=%1 preview %2->%3").arg(int(shown)).arg(int(previewBefore)).arg(int(previewAfter)));
}

// Checks that palette entries name an action and leave the key to the shortcut manager. A key
// written into an entry would stay the same when the preset changes.
void checkPaletteKeysFollowPreset(SelfTestRun &run)
{
    QObject *palette = run.object(QStringLiteral("commandPalette"));
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    if (!palette || !manager) {
        reportDetailed(run, "paletteKeysFollowPreset", false, QStringLiteral("palette not found"));
        return;
    }
    const QVariantMap keymap = manager->property("keymap").toMap();
    QVariant commands = palette->property("allCommands");
    // A JavaScript array held in a QML property can arrive wrapped in a QJSValue, which toList
    // would turn into an empty list. It has to be unwrapped first.
    if (commands.metaType() == QMetaType::fromType<QJSValue>())
        commands = commands.value<QJSValue>().toVariant();
    const QVariantList entries = commands.toList();
    int withAction = 0;
    QStringList problems;
    for (const QVariant &entry : entries) {
        const QVariantMap fields = entry.toMap();
        const QString actionId = fields.value(QStringLiteral("actionId")).toString();
        if (!actionId.isEmpty()) {
            ++withAction;
            // An action the keymap does not know could never show a key, so it is listed as a
            // problem.
            if (!keymap.contains(actionId))
                problems.append(actionId + QStringLiteral("(no such action)"));
        }
        // Applies to entries without an action as well: no entry may bring its own key text.
        if (!fields.value(QStringLiteral("shortcut")).toString().isEmpty())
            problems.append(actionId + QStringLiteral("(hard-coded)"));
    }
    // At least 20 entries must carry an action. Without this floor an empty or unreadable list
    // would pass, having no problems to show.
    reportDetailed(run, "paletteKeysFollowPreset", withAction > 19 && problems.isEmpty(),
                   QStringLiteral("entries=%1 withAction=%2 bad=%3")
                       .arg(entries.size())
                       .arg(withAction)
                       .arg(problems.isEmpty() ? QStringLiteral("0") : problems.join(QLatin1Char(','))));
}

void checkGridSettings(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    QObject *dialog = run.object(QStringLiteral("gridSettingsDialog"));
    QObject *toggle = run.object(QStringLiteral("ribbonGridToggle"));
    if (!dialog || !toggle || !startViewModel) {
        reportDetailed(run, "dialog:gridSettings", false, QStringLiteral("dialog/button not found"));
        return;
    }
    // Sets a known state before and after the signals. The start must differ from the values
    // tested, or a signal that reaches nothing would go unnoticed: the pitch begins at 20 and is
    // then set to 45.
    auto reset = [startViewModel]() {
        startViewModel->setGridVisible(false);
        startViewModel->setLineNumbersVisible(false);
        startViewModel->setGridSpacingPt(20);
    };
    reset();
    // The dialog stays closed; its signals are emitted directly, and the view model must show the
    // effect at once.
    QMetaObject::invokeMethod(dialog, "gridToggled", Qt::DirectConnection, Q_ARG(bool, true));
    const bool grid = startViewModel->gridVisible();
    QMetaObject::invokeMethod(dialog, "gridSpacingChosen", Qt::DirectConnection, Q_ARG(int, 45));
    const bool pitch = startViewModel->gridSpacingPt() == 45;
    QMetaObject::invokeMethod(dialog, "lineNumbersToggled", Qt::DirectConnection, Q_ARG(bool, true));
    const bool numbers = startViewModel->lineNumbersVisible();
    // Emitting clicked does not flip checked as a real click would, so the new state is set first.
    // The grid is still on from the step above, which makes switching it off a visible change.
    toggle->setProperty("checked", false);
    QMetaObject::invokeMethod(toggle, "clicked", Qt::DirectConnection);
    const bool ribbon = !startViewModel->gridVisible();
    reset();
    reportDetailed(run, "dialog:gridSettings", grid && pitch && numbers && ribbon,
                   QStringLiteral("grid=%1 pitch=%2 nums=%3 ribbon=%4")
                       .arg(int(grid))
                       .arg(int(pitch))
                       .arg(int(numbers))
                       .arg(int(ribbon)));
}

// Saves the ms preset and then the hancom preset. Whichever was in force before, at least one of
// the saves is a real change. The hancom preset remains set afterwards.
void checkSettingsPreset(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("settingsDialog"));
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    QObject *ms = run.object(QStringLiteral("msRadio"));
    QObject *hancom = run.object(QStringLiteral("hancomRadio"));
    bool passed = false;
    if (dialog && manager && ms && hancom) {
        ms->setProperty("checked", true);
        callQmlFunction(dialog, "_saveSettings");
        const bool toMs = manager->property("preset").toString() == QLatin1String("ms");
        hancom->setProperty("checked", true);
        callQmlFunction(dialog, "_saveSettings");
        const bool toHancom = manager->property("preset").toString() == QLatin1String("hancom");
        passed = toMs && toHancom;
    }
    reportFixed(run, "SELFTEST: settings:preset        %s", passed);
}

// Types a dummy key into the settings, saves it and asks the AI client whether it has one. The
// former text of the field is put back and saved again.
void checkAiSettingsKeyReaches(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("settingsDialog"));
    QObject *client = run.object(QStringLiteral("aiClient"));
    QObject *field = nullptr;
    if (dialog) {
        QMetaObject::invokeMethod(dialog, "open", Qt::DirectConnection);
        pump();
        // The field is looked up after the dialog was opened, since its content need not exist
        // before that.
        field = run.object(QStringLiteral("geminiKeyField"));
    }
    bool has = false;
    if (dialog && field && client) {
        const QString key = QStringLiteral("AI/geminiApiKey");
        // The save may reach the store later than the call returns, so this reads up to 1000 times
        // with 10 ms between reads, at least ten seconds in all. Pumping in between lets queued
        // work finish.
        auto waitForStore = [&](const std::function<bool(const QString &)> &done) {
            for (int read = 0; read < 1000; ++read) {
                pump();
                QThread::msleep(10);
                if (done(storedValue(key)))
                    return true;
            }
            return false;
        };
        const QVariant kept = field->property("text");
        field->setProperty("text", kDummyAiKey);
        callQmlFunction(dialog, "_saveSettings");
        const bool reached = waitForStore([](const QString &value) { return value == kDummyAiKey; });
        // The verdict is the client's answer alone. It is asked before the old key goes back; a
        // value that never reached the store adds a note to the report.
        QMetaObject::invokeMethod(client, "hasApiKey", Qt::DirectConnection, Q_RETURN_ARG(bool, has));
        field->setProperty("text", kept);
        callQmlFunction(dialog, "_saveSettings");
        // Waits until the dummy is gone from the store, so that later checks do not start with it
        // still in place.
        waitForStore([](const QString &value) { return value != kDummyAiKey; });
        QMetaObject::invokeMethod(dialog, "close", Qt::DirectConnection);
        pump();
        if (!reached)
            run.note("         (the 설정 save never reached the store)");
    } else if (dialog) {
        // The dialog was opened above even when the field or the client is missing, and must not
        // stay open over the checks that follow.
        QMetaObject::invokeMethod(dialog, "close", Qt::DirectConnection);
        pump();
    }
    reportFixed(run, "SELFTEST: ai:settingsKeyReaches   %s", has);
}

void checkProperties(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("statsDialog"));
    bool passed = false;
    if (dialog) {
        callQmlFunction(dialog, "wordCountAndShow");
        QVariant stats = dialog->property("stats");
        // The same unwrapping as for the palette: a JavaScript object can arrive as a QJSValue,
        // and toMap needs a plain variant.
        if (stats.metaType() == QMetaType::fromType<QJSValue>())
            stats = stats.value<QJSValue>().toVariant();
        const QVariantMap map = stats.toMap();
        // The file name need only be present, as a document that was never saved may have none to
        // show. The page count must be at least 1.
        passed = dialog->property("visible").toBool() && map.value(QStringLiteral("pages")).toInt() >= 1
                 && map.contains(QStringLiteral("fileName"));
        QMetaObject::invokeMethod(dialog, "close", Qt::DirectConnection);
    }
    reportFixed(run, "SELFTEST: dialog:properties      %s", passed);
}

// Saves three editor settings and looks for each where it takes effect: the rulers on the root,
// the font size in the stored settings and the marks in a new document.
void checkSettingsEditor(SelfTestRun &run)
{
    QObject *root = run.root();
    QObject *dialog = run.object(QStringLiteral("settingsDialog"));
    QObject *rulers = run.object(QStringLiteral("showRulersSwitch"));
    QObject *marks = run.object(QStringLiteral("showMarksSwitch"));
    QObject *size = run.object(QStringLiteral("fontSizeSpin"));
    QObject *settings = run.object(QStringLiteral("editorSettings"));
    bool passed = false;
    if (dialog && rulers && marks && size && settings) {
        rulers->setProperty("checked", false);
        marks->setProperty("checked", true);
        size->setProperty("value", 20);
        callQmlFunction(dialog, "_saveSettings");
        const bool rulersHidden = !root->property("rulersVisible").toBool();
        // An exact comparison is fine here, because a whole number such as 20 has an exact double
        // value.
        const bool sizeStored = settings->property("defaultFontSize").toDouble() == 20;
        // The tab is opened after the save, so its marks can only come from the stored setting. It
        // remains open when the check ends.
        auto *tab = qobject_cast<Ui::BxEditorViewModel *>(callQmlFunction(root, "_newDocumentTab").value<QObject *>());
        const bool marksShown = tab && tab->showFormattingMarks();
        passed = rulersHidden && sizeStored && marksShown;
        // A second save replaces the test values with rulers on, marks off and size 12.
        rulers->setProperty("checked", true);
        marks->setProperty("checked", false);
        size->setProperty("value", 12);
        callQmlFunction(dialog, "_saveSettings");
    }
    reportFixed(run, "SELFTEST: settings:editor        %s", passed);
}

// Compares the version the running program shows with the macro compiled into this check, and
// prints the shown one either way.
void checkVersion(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    const QString version = startViewModel ? startViewModel->appVersion() : QString();
    const bool passed = version == QLatin1String(BX_VERSION);
    char line[200];
    std::snprintf(line, sizeof line, "SELFTEST: version              %s (%s)", verdictWord(passed).constData(),
                  version.toLocal8Bit().constData());
    run.report(line, passed);
}

void checkBundledFonts(SelfTestRun &run)
{
    const QDir fonts(QStringLiteral(":/fonts"), QString(), QDir::Unsorted, QDir::Files);
    // Counts the font files built into the program's resources; subfolders are not entered.
    const int files = int(fonts.entryList({ QStringLiteral("*.ttf"), QStringLiteral("*.otf") }, QDir::Files,
                                          QDir::Unsorted)
                              .size());
    const QStringList families = QFontDatabase::families();
    // Both tests are needed. A file in the resources is not usable until it is registered, and a
    // family in the database could also come from fonts installed on the system.
    const bool passed = files >= 1 && families.contains(QStringLiteral("Noto Sans KR"))
                        && families.contains(QStringLiteral("Noto Serif KR"));
    char line[200];
    std::snprintf(line, sizeof line, "SELFTEST: fonts:bundled          %s (%d files)", verdictWord(passed).constData(),
                  files);
    run.report(line, passed);
}

} // namespace

// The checks share one window and one settings store, so their order matters: tabs opened and
// settings saved by one are met by the next. The grid and version checks therefore use the model
// fetched here and not the active tab's.
void runSettingsAndFontChecks(SelfTestRun &run)
{
    // Tab 0's view model, the one the run began with.
    Ui::BxEditorViewModel *startViewModel = run.firstViewModel();
    checkFormatFilterReplaceAll(run);
    checkNextTabSwitchesDocument(run);
    checkPageSetupKey(run);
    checkPaletteKeysFollowPreset(run);
    checkGridSettings(run, startViewModel);
    checkSettingsPreset(run);
    checkAiSettingsKeyReaches(run);
    checkProperties(run);
    checkSettingsEditor(run);
    checkVersion(run, startViewModel);
    checkBundledFonts(run);
}

} // namespace brixo::Pennix::SelfTest
