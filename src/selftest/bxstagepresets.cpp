// Behaviour that lives in the main window and the platform module: switching
// the key preset, a two-stroke chord, the update command offered only with a
// manifest address, the theme restored at the next start, closing the window
// with unsaved tabs, and the preview command.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestpanelprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMetaObject>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace brixo::Pennix::SelfTest {

namespace {

// A manifest no server answers (a reserved test domain).
const QString kSampleManifest = QStringLiteral("https://updates.example.test/pennix/manifest.json");
// A renderer in a folder that exists on no machine.
const QString kAbsentRenderer = QStringLiteral("/nonexistent-bx-selftest-folder/render_pages_extended");

void reportDetail(SelfTestRun &run, const char *name, bool passed, const QString &detail)
{
    run.report(verdictLine(name, verdictWord(passed), '(' + detail.toLocal8Bit() + ')'), passed);
}

// Reads the key from the manager's map. sequenceOf reads it from a shortcut object instead;
// comparing the two shows whether a shortcut follows the map.
QString keyOf(QObject *shortcutManager, const char *action)
{
    return keymapEntry(shortcutManager, QString::fromLatin1(action));
}

// A missing shortcut gives an empty string, which matches none of the expected keys and so fails
// the check.
QString sequenceOf(SelfTestRun &run, const char *name)
{
    QObject *shortcut = run.object(QString::fromLatin1(name));
    return shortcut ? shortcut->property("sequence").toString() : QString();
}

// Steps through three presets and samples the same actions under each. No events are pumped
// between a switch and the reads, so the map and the live shortcut have to follow at once.
void checkShortcutPresetsSwitch(SelfTestRun &run)
{
    const char *name = "shortcutPresetsSwitch";
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    if (!manager) {
        reportDetail(run, name, false, QStringLiteral("shortcutManager not found"));
        return;
    }
    // The user's preset is kept and put back before the verdict, so the rest of the run does not
    // work with a test preset.
    const QVariant kept = manager->property("preset");
    manager->setProperty("preset", QStringLiteral("brixo"));
    const QString a1 = keyOf(manager, "format.charDialog");
    const QString c1 = keyOf(manager, "para.alignCenter");
    manager->setProperty("preset", QStringLiteral("hancom"));
    const QString a2 = keyOf(manager, "format.charDialog");
    const QString c2 = keyOf(manager, "para.alignCenter");
    manager->setProperty("preset", QStringLiteral("ms"));
    const QString a3 = keyOf(manager, "format.charDialog");
    const QString s3 = keyOf(manager, "file.saveAs");
    const QString live3 = sequenceOf(run, "saveAsShortcut");
    // Returns to hancom after ms, so that the live shortcut has to move from F12 to Alt+V. A
    // shortcut that took its key once and then kept it would fail one of the two reads.
    manager->setProperty("preset", QStringLiteral("hancom"));
    const QString live2 = sequenceOf(run, "saveAsShortcut");
    manager->setProperty("preset", kept);

    // The dialog key is Ctrl+D under brixo and ms but Alt+L under hancom in between, so a map that
    // ignores the switch cannot match all three.
    const bool passed = a1 == QLatin1String("Ctrl+D") && a2 == QLatin1String("Alt+L") && a3 == QLatin1String("Ctrl+D")
                        && c1 == QLatin1String("Ctrl+E") && c2 == QLatin1String("Ctrl+Shift+C")
                        && s3 == QLatin1String("F12") && live3 == QLatin1String("F12")
                        && live2 == QLatin1String("Alt+V");
    reportDetail(run, name, passed,
                 QStringLiteral("charDialog %1/%2/%3 live saveAs %4->%5").arg(a1, a2, a3, live3, live2));
}

void checkTwoStrokeChordsParse(SelfTestRun &run)
{
    const char *name = "twoStrokeChordsParse";
    QObject *manager = run.object(QStringLiteral("shortcutManager"));
    if (!manager) {
        reportDetail(run, name, false, QStringLiteral("shortcutManager not found"));
        return;
    }
    const QVariant kept = manager->property("preset");
    manager->setProperty("preset", QStringLiteral("hancom"));
    const QString keys = keyOf(manager, "insert.footnote");
    // QKeySequence splits its text at the comma, so "Ctrl+N,N" becomes Ctrl+N followed by N and
    // count() gives 2. Text it read as a single key would give 1.
    const QKeySequence parsed = QKeySequence::fromString(keys, QKeySequence::NativeText);
    const QString live = sequenceOf(run, "scInsertFootnote");
    manager->setProperty("preset", kept);

    // The text, the parsed stroke count and the sequence on the live shortcut must all agree,
    // since a correct map entry does not prove that the shortcut received it.
    const bool passed = keys == QLatin1String("Ctrl+N,N") && parsed.count() == 2 && !parsed.isEmpty() && live == keys;
    reportDetail(run, name, passed, QStringLiteral("map=%1 strokes=%2 live=%3").arg(keys).arg(parsed.count()).arg(live));
}

// Asks the palette how many commands match checkUpdate under two settings: none with an empty
// address, exactly one with an address set. The same function answers both times, so the
// difference comes from the preference.
void checkUpdateCommandGated(SelfTestRun &run)
{
    const char *name = "updateCommandGated";
    QObject *palette = run.object(QStringLiteral("commandPalette"));
    QObject *prefs = run.object(QStringLiteral("updatePrefs"));
    if (!palette || !prefs) {
        reportDetail(run, name, false, QStringLiteral("palette/prefs not found"));
        return;
    }
    const QVariant kept = prefs->property("updateManifestUrl");
    prefs->setProperty("updateManifestUrl", QString());
    const int unconfigured = callQmlFunction(palette, "_commandCountFor", { QStringLiteral("checkUpdate") }).toInt();
    prefs->setProperty("updateManifestUrl", kSampleManifest);
    const int configured = callQmlFunction(palette, "_commandCountFor", { QStringLiteral("checkUpdate") }).toInt();
    // Put back before the report, so the sample address does not stay in the preferences.
    prefs->setProperty("updateManifestUrl", kept);
    reportDetail(run, name, unconfigured == 0 && configured == 1,
                 QStringLiteral("unconfigured=%1 configured=%2").arg(unconfigured).arg(configured));
}

// Imitates a restart by changing the stored preferences and calling applyStartupTheme, whose
// answer is compared with the expected mode. It covers a stored mode and also the case where only
// the theme index is there to go by.
void checkThemeSurvivesRestart(SelfTestRun &run)
{
    const char *name = "themeSurvivesRestart";
    QObject *prefs = run.object(QStringLiteral("startupPrefs"));
    if (!prefs) {
        reportDetail(run, name, false, QStringLiteral("startupPrefs not found"));
        return;
    }
    const QVariant keptMode = prefs->property("themeMode");
    const QVariant keptIndex = prefs->property("themeIndex");
    const QString keptTheme = themeModeOf(run.root());

    applyThemeMode(run.root(), QStringLiteral("light"));
    // Shows that changing the theme also updates the stored mode, without which the next start
    // would have nothing to restore.
    const bool noticed = prefs->property("themeMode").toString() == QLatin1String("light");
    applyThemeMode(run.root(), QStringLiteral("highContrast"));
    const bool contrast = applyStartupTheme(run.root()) == QLatin1String("highContrast");
    // With the stored mode empty, the index has to decide: 1 must give light and 0 must give dark.
    // The mode is emptied again before the second case so that a value stored by the first cannot
    // answer for the index.
    prefs->setProperty("themeMode", QString());
    prefs->setProperty("themeIndex", 1);
    const bool legacy1 = applyStartupTheme(run.root()) == QLatin1String("light");
    prefs->setProperty("themeMode", QString());
    prefs->setProperty("themeIndex", 0);
    const bool legacy0 = applyStartupTheme(run.root()) == QLatin1String("dark");

    // The theme goes back first and the stored values after it. Applying a theme writes themeMode,
    // so the other order would overwrite the value that was kept.
    applyThemeMode(run.root(), keptTheme);
    prefs->setProperty("themeIndex", keptIndex);
    prefs->setProperty("themeMode", keptMode);
    pump();
    reportDetail(run, name, noticed && contrast && legacy1 && legacy0,
                 QStringLiteral("noticed=%1 contrast=%2 legacy=%3/%4")
                     .arg(int(noticed))
                     .arg(int(contrast))
                     .arg(int(legacy1))
                     .arg(int(legacy0)));
}

// First asks to close with unsaved text, which must be refused with a prompt, then saves the
// unsaved tabs and asks again, which must be accepted. All four flags start false, so a missing
// prompt or model fails.
void checkCloseAsksOnce(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const char *name = "window:closeAsksOnce";
    QObject *prompt = run.object(QStringLiteral("saveConfirmDialog"));
    QObject *root = run.root();
    bool dirtyPrompt = false;
    bool asWindow = false;
    bool cleanCloses = false;
    bool flagAfterCancel = false;
    if (prompt && viewModel) {
        // Reset so that a true value read later comes from this close request.
        prompt->setProperty("closingWindow", false);
        // Makes the document unsaved, the condition under which the window must not simply close.
        viewModel->insertText(QStringLiteral("X"));
        pump();
        const bool refused = !callQmlFunction(root, "_requestWindowClose").toBool();
        pump();
        dirtyPrompt = refused && prompt->property("visible").toBool();
        asWindow = prompt->property("closingWindow").toBool();
        QMetaObject::invokeMethod(prompt, "reject", Qt::DirectConnection);
        pump();
        // Cancelling has to clear the flag as well; otherwise the prompt would still be marked as
        // belonging to a window close that the user gave up.
        flagAfterCancel = !prompt->property("closingWindow").toBool();

        QStringList written;
        // Saves one unsaved tab per pass until the index is negative. The limit of eight passes
        // ends the loop if a tab still counts as unsaved after saving.
        for (int pass = 0; pass < 8; ++pass) {
            const int index = callQmlFunction(root, "_firstUnsavedTabIndex").toInt();
            if (index < 0)
                break;
            // The tab has to be current before the next lookup, because the root's editorViewModel
            // is read as the model of the tab just switched to. The model passed in may belong to
            // another tab.
            callQmlFunction(root, "_switchToTab", { index });
            pump();
            auto *tabModel = qobject_cast<Ui::BxEditorViewModel *>(root->property("editorViewModel").value<QObject *>());
            if (!tabModel)
                break;
            // The pass number keeps the file names apart, so one tab's file does not overwrite
            // another's.
            const QString path = run.scratchFolder() + QStringLiteral("/bx-close-selftest-%1.hwpx").arg(pass);
            tabModel->saveDocumentAs(QUrl::fromLocalFile(path));
            written.append(path);
            pump();
        }

        cleanCloses = callQmlFunction(root, "_requestWindowClose").toBool();
        pump();
        // The accepted close started the window's fade-out: the run goes on
        // in a window that stays open and opaque.
        const QList<QPropertyAnimation *> animations = root->findChildren<QPropertyAnimation *>();
        for (QPropertyAnimation *animation : animations)
            animation->stop();
        // A stopped animation leaves the opacity wherever it had got to, so it is set back by
        // hand, and after the stop so that no further step changes it.
        if (QQuickWindow *window = run.window())
            window->setOpacity(1.0);
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
    }
    const bool passed = dirtyPrompt && asWindow && flagAfterCancel && cleanCloses;
    char detail[160];
    std::snprintf(detail, sizeof detail, "(dirty prompt=%d asWindow=%d, clean closes=%d, flag after cancel=%d)",
                  int(dirtyPrompt), int(asWindow), int(cleanCloses), int(flagAfterCancel));
    run.report(verdictLine(name, verdictWord(passed), detail), passed);
}

// Passes when either the print preview or the extended preview window shows, and then compares the
// helper's answers about renderers with what the file system says.
void checkPreviewOpensSomething(SelfTestRun &run)
{
    const char *name = "view:previewOpensSomething";
    QObject *preview = run.object(QStringLiteral("printPreviewDialog"));
    QObject *root = run.root();
    if (!preview) {
        run.report(verdictLine(name, "FAIL", "(devRendererHere=0 opened=-)"), false);
        return;
    }
    const QString rendererPath = callQmlFunction(root, "_extendedRendererPath").toString();
    const bool devRendererHere = !rendererPath.isEmpty() && QFileInfo::exists(rendererPath);

    // Starts from a closed preview, because one left open would look as if the command had opened
    // it.
    QMetaObject::invokeMethod(preview, "close", Qt::DirectConnection);
    QElapsedTimer clock;
    clock.start();
    // Closing may take a while, so events are handled in steps with 10 ms pauses for up to about
    // ten seconds. A dialog still visible after that is reported as stale and fails the check.
    while (preview->property("visible").toBool() && clock.elapsed() <= 10000) {
        pollStep();
        QThread::msleep(10);
    }
    const bool closedFirst = !preview->property("visible").toBool();

    QObject *previewWindow = run.object(QStringLiteral("extendedPreviewWindow"));
    callQmlFunction(root, "openPreview");
    pump();
    const bool printShown = preview->property("visible").toBool();
    const bool phaseShown = previewWindow && previewWindow->property("visible").toBool();
    QMetaObject::invokeMethod(preview, "close", Qt::DirectConnection);
    // phaseShown is true only when previewWindow was found, so the pointer is valid here.
    if (phaseShown)
        QMetaObject::invokeMethod(previewWindow, "close", Qt::DirectConnection);
    pump();

    const char *opened = !closedFirst ? "stale" : phaseShown ? "phaseB" : printShown ? "print" : "nothing";
    QObject *renderHelper = run.object(QStringLiteral("renderHelper"));
    bool absentRefused = false;
    bool hereAgrees = false;
    if (renderHelper) {
        // Starts as the wrong answer. If the call does not reach the method, answer stays true and
        // absentRefused becomes false, so a failed call cannot pass as a refusal.
        bool answer = true;
        QMetaObject::invokeMethod(renderHelper, "rendererAvailable", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                  Q_ARG(QString, kAbsentRenderer));
        absentRefused = !answer;
        // Again preset to the opposite of what is expected. With a renderer present it starts
        // false and the helper must turn it to true; without one it starts true and must become
        // false.
        answer = !devRendererHere;
        QMetaObject::invokeMethod(renderHelper, "rendererAvailable", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                  Q_ARG(QString, rendererPath));
        hereAgrees = answer == devRendererHere;
    }
    const bool passed = closedFirst && (phaseShown || printShown) && renderHelper && absentRefused && hereAgrees;
    char detail[120];
    std::snprintf(detail, sizeof detail, "(devRendererHere=%d opened=%s)", int(devRendererHere), opened);
    run.report(verdictLine(name, verdictWord(passed), detail), passed);
}

} // namespace

// The first four checks put back the settings they change. The close check asks for the active
// model just before it runs, and the preview check after it relies on the window having been kept
// open.
void runPresetAndWindowChecks(SelfTestRun &run)
{
    checkShortcutPresetsSwitch(run);
    checkTwoStrokeChordsParse(run);
    checkUpdateCommandGated(run);
    checkThemeSurvivesRestart(run);
    checkCloseAsksOnce(run, run.activeViewModel());
    checkPreviewOpensSomething(run);
}

} // namespace brixo::Pennix::SelfTest
