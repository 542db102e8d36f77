// The seventh stage: settings are restored and stored (the start-up
// language, the formatting marks), the settings dialog lists the
// high-contrast theme and reaches its AI tab, every way of opening or saving
// a document lands in the recent list, a mail merge that writes only some of
// its files says so, the spelling checker sees what was typed and honours
// the add-to-dictionary item, and the outline follows typing by itself.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "ui/bxeditorviewmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>


namespace brixo::Pennix::SelfTest {

namespace {

// One key press per character straight to the canvas, no release and no
// event processing in between, as a fast typist's keys arrive.
void typeInto(QObject *canvas, const QString &text)
{
    // A cast of null yields null, so this one test covers both a missing canvas and an object that
    // is not a QQuickItem. Nothing is typed then, and the caller notices because the text it reads
    // back lacks the typed letters.
    if (!qobject_cast<QQuickItem *>(canvas))
        return;
    for (const QChar c : text) {
        // The character itself travels in the event's text. The key code is just its UTF-16 value,
        // which equals the Qt key constant for an upper-case letter ('A' is 0x41) but not for a
        // lower-case one.
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c), false, 1);
        // sendEvent delivers before it returns, so the event can live on the stack and one key is
        // handled before the next is built. Work that the canvas posts for later waits for the
        // caller's pump.
        QCoreApplication::sendEvent(canvas, &press);
    }
}

// Calls a QML function that takes no arguments. The result is received as QVariant because that is
// how an untyped QML function returns; -1 stands for a null object or a failed call, while an
// answer that does not convert to a number becomes 0.
int invokeInt(QObject *object, const char *method)
{
    QVariant answer;
    if (!object || !QMetaObject::invokeMethod(object, method, Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer)))
        return -1;
    return answer.toInt();
}

// Changes nothing: it compares the language that the root object recorded at start-up with the one
// the view model reports now. An empty record fails even if the current language is empty too, so
// two blanks cannot pass as a match.
void checkLanguageRestore(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const QString applied = run.root()->property("startupLanguageApplied").toString();
    const QString now = viewModel->language();
    const bool passed = !applied.isEmpty() && applied == now;
    // The byte arrays made by toLocal8Bit and verdictWord are temporaries that live until this
    // whole statement ends. Storing one of their constData pointers in a variable beforehand would
    // leave it dangling.
    run.report(formatLine("SELFTEST: %-26s %-4s (applied=[%s] now=[%s])", "settings:languageRestoreRuns",
                         verdictWord(passed).constData(), applied.toLocal8Bit().constData(), now.toLocal8Bit().constData()),
               passed);
}

void checkThemeRows(SelfTestRun &run)
{
    QObject *settings = run.object(QStringLiteral("settingsDialog"));
    QVariant row;
    if (settings)
        QMetaObject::invokeMethod(settings, "_themeRowForMode", Qt::DirectConnection, Q_RETURN_ARG(QVariant, row),
                                  Q_ARG(QVariant, QStringLiteral("highContrast")));
    const bool passed = row.isValid() && row.toInt() == 2;
    run.report(formatLine("SELFTEST: %-26s %-4s (고대비 row=%s)", "settings:themeListHasModes",
                         verdictWord(passed).constData(),
                         row.isValid() ? row.toString().toLocal8Bit().constData() : "<none>"),
               passed);
}

void checkAiTab(SelfTestRun &run)
{
    QObject *settings = run.object(QStringLiteral("settingsDialog"));
    QQuickItem *tab = nullptr;
    if (settings) {
        // The dialog has to be open before the tab is measured: isVisible on a QQuickItem tells
        // the effective visibility, which is false for an item inside a closed dialog even if its
        // own flag is set.
        QMetaObject::invokeMethod(settings, "open", Qt::AutoConnection);
        waitUntilOpened(settings, 10000);
        tab = findItemByName(settings->property("contentItem").value<QQuickItem *>(), QStringLiteral("settingsTab_AI"));
    }
    const bool field = run.object(QStringLiteral("geminiKeyField"));
    // Three states reach the report: -1 for a tab that was not found, 0 for one that exists but is
    // hidden, 1 for one that shows. The width must also exceed 1, so a tab squeezed to nothing
    // fails although it counts as visible.
    const int shown = tab ? int(tab->isVisible()) : -1;
    const double width = tab ? tab->width() : -1;
    const bool passed = tab && shown == 1 && width > 1 && field;
    run.report(formatLine("SELFTEST: %-26s %-4s (tab=%d visible=%d w=%.0f field=%d)", "settings:aiTabReachable",
                         verdictWord(passed).constData(), int(tab != nullptr), shown, width, int(field)),
               passed);
    // The dialog is closed whatever the verdict, so that the checks after this one do not run with
    // it still open.
    if (settings) {
        QMetaObject::invokeMethod(settings, "close", Qt::AutoConnection);
        pump();
    }
}

void checkOpenCounts(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *browser = run.object(QStringLiteral("documentBrowser"));
    int before = -1;
    int after = -1;
    if (browser) {
        // The new folder gives a path that the recent list should not know yet, which is why one
        // more entry is expected. The folder and its file are deleted at the end of this block, so
        // the opening and both counts must happen inside it.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("recent-probe.hwpx"));
        const QUrl url = QUrl::fromLocalFile(path);
        startEditableDocument(viewModel);
        viewModel->saveDocumentAs(url);
        pump();
        // Read after the save, so that an entry the save might add is already counted and the
        // difference belongs to the opening alone.
        before = invokeInt(browser, "recentCount");
        QMetaObject::invokeMethod(run.root(), "_openFileInNewTab", Qt::DirectConnection,
                                  Q_ARG(QVariant, QVariant(url)), Q_ARG(QVariant, QStringLiteral("recent-probe.hwpx")));
        pump5();
        after = invokeInt(browser, "recentCount");
        // The opened file may have added a tab. With two documents open the last one has index 1,
        // hence open - 1; with a single document nothing is closed, so the window keeps at least
        // one tab.
        const int open = run.root()->property("openDocCount").toInt();
        if (open > 1) {
            QMetaObject::invokeMethod(run.root(), "_forceCloseTab", Qt::DirectConnection, Q_ARG(QVariant, open - 1));
            pump5();
        }
        viewModel->newDocument();
        pump();
    }
    // The test on before is needed: if the first call failed with -1 and the second answered 0,
    // the sum alone would hold. A real pass looks like before=4, after=5.
    const bool passed = before >= 0 && after == before + 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (before=%d after=%d)", "recent:everyOpenCounts",
                         verdictWord(passed).constData(), before, after),
               passed);
}

// Invokes saveFileSelected on the browser instead of calling saveDocumentAs as checkOpenCounts
// does, so the code connected to the browser must both write the file and record it. The first
// count is therefore taken before the save.
void checkSaveAsCounts(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *browser = run.object(QStringLiteral("documentBrowser"));
    int before = -1;
    int after = -1;
    bool fired = false;
    bool wrote = false;
    if (browser) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saveas-probe.hwpx"));
        startEditableDocument(viewModel);
        before = invokeInt(browser, "recentCount");
        // True when a method of this name taking a QUrl was found and called. Reported apart from
        // wrote, it separates a renamed or changed method from a handler that ran but produced no
        // file.
        fired = QMetaObject::invokeMethod(browser, "saveFileSelected", Qt::AutoConnection,
                                          Q_ARG(QUrl, QUrl::fromLocalFile(path)));
        pump5();
        after = invokeInt(browser, "recentCount");
        // Must be asked before the block ends, because the temporary folder then removes the file.
        wrote = QFile::exists(path);
        viewModel->newDocument();
        pump();
    }
    const bool passed = fired && wrote && before >= 0 && after == before + 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (fired=%d wrote=%d before=%d after=%d)", "recent:saveAsCounts",
                         verdictWord(passed).constData(), int(fired), int(wrote), before, after),
               passed);
}

// Builds a merge that can succeed only in part: three records, with the place of the second file
// blocked. A pass needs want=3, a returned count of 1 or 2, and a status text that contains the
// total, 3.
void checkPartialMerge(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("mailMergeDialog"));
    int want = -1;
    int wrote = -1;
    QString status;
    if (dialog) {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("who.csv"));
        QFile csv(source);
        if (csv.open(QIODevice::WriteOnly | QIODevice::Text))
            csv.write("name\nMinji\nJisoo\nHana\n");
        // Closing flushes the buffered rows to disk; the view model opens the same path by name
        // further down and would otherwise find the file empty or cut short.
        csv.close();
        viewModel->newDocument();
        viewModel->setReadOnly(false);
        pump();
        viewModel->loadMailMergeData(source);
        want = viewModel->mailMergeRecordCount();
        // A folder where the second letter should go: that file cannot be written.
        const QString out = folder.filePath(QStringLiteral("out"));
        // mkpath creates the missing parents as well, so this one call makes both the output
        // folder and the directory that occupies the second file's name.
        QDir().mkpath(out + QStringLiteral("/letter_2.hwpx"));
        // The records were loaded straight into the view model, not through the dialog, so the
        // dialog is told to refresh before its merge function runs.
        QMetaObject::invokeMethod(dialog, "_refresh", Qt::AutoConnection);
        pump();
        QVariant answer;
        // A direct call is required because a return value cannot come back from a queued one. If
        // the call fails, answer stays invalid and converts to 0, which fails the wrote > 0 test.
        QMetaObject::invokeMethod(dialog, "_mergeToFolder", Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer),
                                  Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(out))));
        pump5();
        wrote = answer.toInt();
        status = dialog->property("_status").toString();
        viewModel->newDocument();
        pump();
    }
    const bool said = want >= 1 && status.contains(QString::number(want));
    const bool passed = want == 3 && wrote > 0 && wrote < want && said;
    run.report(formatLine("SELFTEST: %-26s %-4s (want=%d wrote=%d [%s])", "merge:partialSaysSo",
                         verdictWord(passed).constData(), want, wrote, status.left(40).toLocal8Bit().constData()),
               passed);
}

// Triggers the menu item without opening the menu, so the item's handler has to work from the
// cursor position. The verdict compares two spelling counts: the first must be above 0 and the
// second lower, for example 1 and then 0.
void checkAddToDictionary(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *item = run.object(QStringLiteral("spellAddToDictionaryItem"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    int before = -1;
    int after = -1;
    QString word;
    if (item && canvas) {
        startEditableDocument(viewModel);
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::AutoConnection,
                                  Q_ARG(QString, QStringLiteral("zzyxqvv and")));
        pump();
        // After the insertion the cursor stands behind "and". Home brings it back to the start of
        // the line, onto the invented word, which is the one to be added.
        if (qobject_cast<QQuickItem *>(canvas))
            pressKey(canvas, Qt::Key_Home);
        QMetaObject::invokeMethod(canvas, "canvasWordAtCursor", Qt::DirectConnection, Q_RETURN_ARG(QString, word));
        before = viewModel->checkSpelling();
        QMetaObject::invokeMethod(item, "triggered", Qt::AutoConnection);
        pump();
        after = viewModel->checkSpelling();
        viewModel->newDocument();
        pump();
    }
    const bool passed = item && !word.isEmpty() && before > 0 && after < before;
    run.report(formatLine("SELFTEST: %-26s %-4s (item=%d word=[%s] %d -> %d)", "spell:addToDictionary",
                         verdictWord(passed).constData(), int(item != nullptr), word.toLocal8Bit().constData(), before, after),
               passed);
}

// Sums UTF-16 units over the paragraphs that stand directly in a section's blocks. Blocks of other
// types, such as tables, add nothing, paragraph breaks are not counted, and a null document gives
// 0.
int paragraphTextLength(const Doc::BxDocument *document)
{
    int length = 0;
    if (!document)
        return 0;
    for (const Doc::BxSection &section : document->sections()) {
        for (const auto &block : section.blocks) {
            // The type test is what makes the static_cast valid; a block of another type must not
            // reach it.
            if (block && block->type() == Doc::BxBlockType::Paragraph)
                length += static_cast<const Doc::BxParagraph *>(block.get())->plainText().size();
        }
    }
    return length;
}

// Follows the typed text through three places: the canvas, the document model and the spelling
// checker. The figures in the report show where it got lost, for example canvas=1 with model=0
// when the letters never reached the document.
void checkSpellingSeesTyping(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    int sameViewModel = -1, model = -1, bad = -1, saved = -1;
    QString text;
    if (canvas) {
        startEditableDocument(viewModel);
        typeInto(canvas, QStringLiteral("teh wrongg and"));
        pump();
        text = readPlainText(canvas);
        // If the canvas is bound to another view model, the letters go to a different document and
        // the later figures say nothing about this one, so that case is told apart.
        sameViewModel = canvas->property("viewModel").value<QObject *>() == viewModel ? 1 : 0;
        bad = viewModel->checkSpelling();
        model = paragraphTextLength(viewModel->document());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("s.hwpx"));
        viewModel->saveDocumentAs(QUrl::fromLocalFile(path));
        pump();
        QFile file(path);
        // The file size is information for the report and takes no part in the verdict; -1 means
        // that the saved file could not be opened.
        saved = file.open(QIODevice::ReadOnly) ? int(file.size()) : -1;
        viewModel->newDocument();
        pump();
    }
    const bool typed = text.contains(QStringLiteral("teh"));
    // "teh wrongg and" has 3 + 1 + 6 + 1 + 3 = 14 characters, hence the lower bound on the model's
    // length. One reported mistake is enough, so the check does not depend on how the checker
    // judges both words.
    const bool passed = sameViewModel == 1 && typed && model >= 14 && bad >= 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (sameVm=%d canvas=%d model=%d bad=%d saved=%d)",
                         "spell:seesWhatWasTyped", verdictWord(passed).constData(), sameViewModel, int(typed), model,
                         bad, saved),
               passed);
}

// The panel must not be null. An empty outline and a first entry without a title both give an
// empty string, which callers treat as "no match yet".
QString firstOutlineTitle(QObject *panel)
{
    const QVariantList outline = panel->property("outlineModel").toList();
    return outline.isEmpty() ? QString() : outline.first().toMap().value(QStringLiteral("title")).toString();
}

void checkOutlineFollows(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *view = run.object(QStringLiteral("editorView"));
    QObject *panel = run.object(QStringLiteral("outlinePanel"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QString before, after;
    if (view && panel && canvas) {
        startEditableDocument(viewModel);
        // The outline is switched on before typing starts and off again at the end, so that the
        // panel is showing while its refresh is tested.
        view->setProperty("showOutline", true);
        pump5();
        typeInto(canvas, QStringLiteral("AAA"));
        QMetaObject::invokeMethod(viewModel, "applyStyle", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Heading 1")));
        pump();
        // This explicit refresh sets the starting point, the title with AAA. It must not be
        // repeated after BBB is typed, because the check is about the panel catching up without
        // being asked.
        QMetaObject::invokeMethod(panel, "refreshOutline", Qt::AutoConnection);
        pump();
        before = firstOutlineTitle(panel);
        typeInto(canvas, QStringLiteral("BBB"));
        // The panel refreshes itself 400 ms after the last change; a busy
        // machine may take longer to get there.
        waitFor(10000, [&]() { return firstOutlineTitle(panel).contains(QStringLiteral("BBB")); });
        // Read again after the wait, so that a timeout still reports the title the panel was stuck
        // on.
        after = firstOutlineTitle(panel);
        view->setProperty("showOutline", false);
        viewModel->newDocument();
        pump();
    }
    const bool passed = before.contains(QStringLiteral("AAA")) && after.contains(QStringLiteral("BBB"));
    run.report(formatLine("SELFTEST: %-26s %-4s (before=[%s] after=[%s])", "outline:followsTyping",
                         verdictWord(passed).constData(), before.toLocal8Bit().constData(), after.toLocal8Bit().constData()),
               passed);
}

void checkMarksRemembered(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const QString key = QStringLiteral("Editor/showMarks");
    // A value left from an earlier run would end the loop below at once and could pass without
    // anything being written.
    QSettings().remove(key);
    const bool was = viewModel->property("showFormattingMarks").toBool();
    viewModel->setProperty("showFormattingMarks", !was);
    QVariant stored;
    // Up to 200 rounds of at least 50 ms give the store about ten seconds to appear, and the loop
    // ends as soon as the key exists. The save may come some time after the property change, so a
    // single read could be too early.
    for (int round = 0; round < 200 && !stored.isValid(); ++round) {
        pump();
        pumpEventsFor(50);
        stored = QSettings().value(key);
    }
    // The stored value must be the flipped one: with was=0 it has to read back as true. toBool
    // also understands the text "true" or "false", which a file-based settings store returns.
    const bool passed = stored.isValid() && stored.toBool() == !was;
    run.report(formatLine("SELFTEST: %-26s %-4s (was=%d stored=[%s])", "settings:marksAreRemembered",
                         verdictWord(passed).constData(), int(was),
                         stored.isValid() ? stored.toString().toLocal8Bit().constData() : "<none>"),
               passed);
    // Puts the view model back as it was found, so the flipped marks do not carry over into later
    // work.
    viewModel->setProperty("showFormattingMarks", was);
    pump();
}

} // namespace

// One view model is fetched here and shared by the checks, which use it without a null test;
// without an active one nothing is run or reported. Several checks replace its document, so a new
// check should prepare its own document rather than count on the previous one's text.
void runSettingsAndRecentChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    if (!viewModel)
        return;
    checkLanguageRestore(run, viewModel);
    checkThemeRows(run);
    checkAiTab(run);
    checkOpenCounts(run, viewModel);
    checkSaveAsCounts(run, viewModel);
    checkPartialMerge(run, viewModel);
    checkAddToDictionary(run, viewModel);
    checkSpellingSeesTyping(run, viewModel);
    checkOutlineFollows(run, viewModel);
    checkMarksRemembered(run, viewModel);
}

} // namespace brixo::Pennix::SelfTest
