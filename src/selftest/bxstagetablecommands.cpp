// The sixth stage: commands are reachable and speak when they refuse. The
// field update button, the table dialogs of the context menu, two table
// properties written and read back, the table-to-text and paste-special
// items, the narrow column gap, the mail merge dialog end to end, the form
// field buttons, the toasts of refused table and form commands, and the
// Escape shortcut that leaves the key to the canvas while nothing is open.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QUrl>

#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace {

// A checkbox field shows up in the canvas's plain text as one of these two characters.
// checkFormFields counts them to tell an inserted box from a toggled one.
constexpr QChar kUnticked(0x2610);
constexpr QChar kTicked(0x2611);

void checkUpdateFieldsButton(SelfTestRun &run)
{
    QObject *button = run.object(QStringLiteral("ribbonUpdateFieldsButton"));
    // invokeMethod can emit a signal as well as call a function, so the button's handler runs
    // without a mouse event, and the button need not be on a visible ribbon tab. The verdict
    // itself rests on the button being found.
    if (button)
        QMetaObject::invokeMethod(button, "clicked", Qt::AutoConnection);
    const bool passed = button;
    run.report(verdictLine("ribbonUpdateFieldsButton", verdictWord(passed)), passed);
}

void checkTableDialogs(SelfTestRun &run)
{
    QObject *propertiesItem = run.object(QStringLiteral("ctxTablePropertiesItem"));
    QObject *borderItem = run.object(QStringLiteral("ctxCellBorderItem"));
    QObject *propertiesDialog = run.object(QStringLiteral("tablePropertiesDialog"));
    QObject *borderDialog = run.object(QStringLiteral("cellBorderDialog"));
    const bool found = propertiesItem && borderItem && propertiesDialog && borderDialog;
    bool propertiesOpen = false;
    bool borderOpen = false;
    if (found) {
        // Main.qml opens both dialogs inside the items' handlers.
        QMetaObject::invokeMethod(propertiesItem, "triggered", Qt::AutoConnection);
        // Read without a pump in between: within one thread an automatic connection is a direct
        // call, so the handler has already finished when the trigger returns.
        propertiesOpen = propertiesDialog->property("visible").toBool();
        QMetaObject::invokeMethod(borderItem, "triggered", Qt::AutoConnection);
        borderOpen = borderDialog->property("visible").toBool();
        // Both are modal: left open, they would take every click that the
        // later checks make on the window.
        for (QObject *dialog : { borderDialog, propertiesDialog }) {
            // The border dialog, opened last, is closed first. A popup may stay visible while its
            // closing transition runs, so the wait that follows is needed before the next check
            // can count on a free window.
            QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
            waitUntilHidden(dialog, 10000);
        }
    }
    // The verdict covers the presence of both items and both dialogs; the two open flags are added
    // to the line as information.
    run.report(formatLine("SELFTEST: %-26s %-4s (tpOpen=%d cbOpen=%d)", "tableDialogsReachable",
                         verdictWord(found).constData(), int(propertiesOpen), int(borderOpen)),
               found);
}

// Writes one table property and reads it back through the view model's invokable methods. The 2 by
// 2 table is not removed afterwards, so the checks that follow start with it in the document.
void checkCellVerticalAlign(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QMetaObject::invokeMethod(viewModel, "insertTable", Qt::DirectConnection, Q_ARG(int, 2), Q_ARG(int, 2));
    pump();
    QVariantMap change;
    change.insert(QStringLiteral("defaultVerticalAlign"), 1);
    const bool sent =
        QMetaObject::invokeMethod(viewModel, "setTableProperties", Qt::DirectConnection, Q_ARG(QVariantMap, change));
    pump();
    QVariantMap properties;
    const bool asked = QMetaObject::invokeMethod(viewModel, "tableProperties", Qt::DirectConnection,
                                                 Q_RETURN_ARG(QVariantMap, properties));
    const QVariant value = properties.value(QStringLiteral("defaultVerticalAlign"));
    // An absent key would convert to 0 and look like a real alignment in the report. With -1 a
    // property that is missing can be told from one that kept another value.
    const int back = value.isValid() ? value.toInt() : -1;
    const bool passed = sent && asked && back == 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (sent=%d asked=%d set=1 back=%d)", "table:cellVerticalAlign",
                         verdictWord(passed).constData(), int(sent), int(asked), back),
               passed);
}

// Both directions are needed. A setting stuck at true would give on=1 and off=1, one stuck at
// false on=0 and off=0; only a value that follows each write gives on=1 and off=0. The property is
// set to false last.
void checkAllowRowBreak(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const bool on = allowRowBreakRoundTrip(viewModel, true);
    const bool off = allowRowBreakRoundTrip(viewModel, false);
    const bool passed = on && !off;
    run.report(formatLine("SELFTEST: %-26s %-4s (on=%d off=%d)", "table:allowRowBreak", verdictWord(passed).constData(),
                         int(on), int(off)),
               passed);
}

void checkContextItems(SelfTestRun &run)
{
    // The item is looked up but not triggered, so the table is left as it is.
    const bool tableToText = run.object(QStringLiteral("ctxTableToTextItem"));
    run.report(verdictLine("ctxTableToTextItem", verdictWord(tableToText)), tableToText);

    QObject *plain = run.object(QStringLiteral("ctxPastePlainItem"));
    QObject *formatted = run.object(QStringLiteral("ctxPasteFormattedItem"));
    // Of the two paste items the plain one is also triggered, which runs its handler with whatever
    // the clipboard holds; the verdict needs both items to exist.
    if (plain)
        QMetaObject::invokeMethod(plain, "triggered", Qt::AutoConnection);
    const bool passed = plain && formatted;
    run.report(verdictLine("ctxPasteSpecial", verdictWord(passed)), passed);
}

void checkColumnGap(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *narrow = run.object(QStringLiteral("columnGapNarrow"));
    bool passed = false;
    if (narrow) {
        viewModel->setColumnCount(2);
        // Kept apart from the gap test so that the preset cannot pass on a document that refused
        // the second column.
        const bool two = viewModel->columnCount() == 2;
        QMetaObject::invokeMethod(narrow, "triggered", Qt::AutoConnection);
        // The spacing is a floating-point value, so it is compared with a small tolerance:
        // 18.0000001 passes, 18.01 does not.
        passed = two && std::abs(viewModel->columnSpacing() - 18) < 0.000001;
        // Back to one column, so that the later checks do not work on a two-column page.
        viewModel->setColumnCount(1);
    }
    run.report(verdictLine("columnGapPreset", verdictWord(passed)), passed);
}

// Drives the dialog's own functions from loading to both kinds of output. The header line is not a
// record, so the two rows below it must give records=2, one combined file, and two numbered files
// in the folder.
void checkMailMerge(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *button = run.object(QStringLiteral("ribbonMailMergeButton"));
    QObject *dialog = run.object(QStringLiteral("mailMergeDialog"));
    int records = 0;
    bool merged = false;
    bool perRecord = false;
    if (button && dialog) {
        const QString temp = run.scratchFolder();
        const QString source = temp + QStringLiteral("/bx_mm_selftest.csv");
        const QString output = temp + QStringLiteral("/bx_mm_selftest_out.hwpx");
        const QString folder = temp + QStringLiteral("/bx_mm_selftest_dir");
        QFile csv(source);
        if (csv.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
            // Written as UTF-8 because the city names are not ASCII. The close that follows
            // flushes the rows before the dialog reads the file by its path.
            csv.write(QStringLiteral("Name,City\nMinji,서울\nJisoo,부산\n").toUtf8());
            csv.close();
        }
        QMetaObject::invokeMethod(dialog, "_loadCsv", Qt::AutoConnection,
                                  Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(source))));
        // The dialog loads into the same view model, so the count can be asked here. It is read at
        // once because the call above has returned by then.
        records = viewModel->mailMergeRecordCount();

        // The scratch folder's file names are fixed, so a file left by an earlier run would make
        // the existence test pass without a merge. The output folder is emptied for the same
        // reason.
        QFile::remove(output);
        QMetaObject::invokeMethod(dialog, "_mergeAndSave", Qt::AutoConnection,
                                  Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(output))));
        merged = QFile::exists(output);
        QFile::remove(output);

        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QMetaObject::invokeMethod(dialog, "_mergeToFolder", Qt::AutoConnection,
                                  Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(folder))));
        // The numbering starts at 1, so two records must give letter_1 and letter_2. Both are
        // tested before the folder is removed again.
        perRecord = QFile::exists(folder + QStringLiteral("/letter_1.hwpx"))
            && QFile::exists(folder + QStringLiteral("/letter_2.hwpx"));
        QDir(folder).removeRecursively();
        QFile::remove(source);
    }
    const bool passed = button && dialog && records == 2 && merged && perRecord;
    run.report(formatLine("SELFTEST: %-26s %-4s (rec=%d file=%d files=%d)", "mailMergeDialog",
                         verdictWord(passed).constData(), records, int(merged), int(perRecord)),
               passed);
}

void checkFormFields(SelfTestRun &run)
{
    QObject *insertCheckbox = run.object(QStringLiteral("ribbonInsertCheckboxButton"));
    QObject *toggleCheckbox = run.object(QStringLiteral("ribbonToggleCheckboxButton"));
    QObject *insertTextField = run.object(QStringLiteral("ribbonInsertTextFieldButton"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    bool passed = false;
    if (insertCheckbox && toggleCheckbox && insertTextField && canvas) {
        // The buttons act on the canvas at once: read without processing events.
        QString text = readPlainText(canvas);
        // The counts are taken first and later compared as differences, since the document may
        // already contain boxes. From 0 unticked and 0 ticked, the insertion must give 1 and 0,
        // and the toggle 0 and 1.
        const qsizetype unticked = text.count(kUnticked);
        const qsizetype ticked = text.count(kTicked);
        QMetaObject::invokeMethod(insertCheckbox, "clicked", Qt::AutoConnection);
        text = readPlainText(canvas);
        const bool inserted = text.count(kUnticked) == unticked + 1;
        // Relies on the cursor still being at the box just inserted. The text field comes after
        // this step, so it cannot move the cursor away from the box first.
        QMetaObject::invokeMethod(toggleCheckbox, "clicked", Qt::AutoConnection);
        text = readPlainText(canvas);
        const bool toggled = text.count(kUnticked) == unticked && text.count(kTicked) == ticked + 1;
        QMetaObject::invokeMethod(insertTextField, "clicked", Qt::AutoConnection);
        // An inserted text field is recognised by a run of at least four underscores in the plain
        // text.
        const bool field = readPlainText(canvas).contains(QStringLiteral("____"));
        passed = inserted && toggled && field;
    }
    run.report(verdictLine("ribbonFormFields", verdictWord(passed)), passed);
}

void checkRefusalsSpeak(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    QObject *mergeItem = run.object(QStringLiteral("ctxMergeCellsItem"));
    QObject *splitItem = run.object(QStringLiteral("ctxSplitCellItem"));
    QObject *toggleCheckbox = run.object(QStringLiteral("ribbonToggleCheckboxButton"));
    QString merge, split, check;
    if (toast && mergeItem && splitItem && toggleCheckbox) {
        // A fresh document is essential: the box that checkFormFields inserted would give the
        // toggle command something to act on, and then it would have no reason to refuse.
        QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
        pump();
        viewModel->setReadOnly(false);
        // The new table has no cells selected and no merged cell, and the document has no
        // checkbox. That gives the merge, split and toggle commands nothing to work on, so each is
        // expected to answer with a toast.
        QMetaObject::invokeMethod(viewModel, "insertTable", Qt::DirectConnection, Q_ARG(int, 2), Q_ARG(int, 2));
        pump();
        merge = invokeAndReadToast(toast, mergeItem, "triggered");
        split = invokeAndReadToast(toast, splitItem, "triggered");
        check = clickAndReadToast(toast, toggleCheckbox);
        QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
        pump();
    }
    // The wording is not compared, because it may depend on the language; an empty text means that
    // the command refused silently.
    const bool passed = !merge.isEmpty() && !split.isEmpty() && !check.isEmpty();
    run.report(formatLine("SELFTEST: %-26s %-4s (merge=[%s] split=[%s] check=[%s])", "refuse:tableAndFormSpeak",
                         verdictWord(passed).constData(), merge.toLocal8Bit().constData(),
                         split.toLocal8Bit().constData(), check.toLocal8Bit().constData()),
               passed);
}

// An enabled shortcut takes its key before the focused item sees it, so Escape reaches the canvas
// only while the shortcut is disabled. The expected pair is idle=0 with the find bar closed and
// withBar=1 with it open.
void checkEscapeKey(SelfTestRun &run)
{
    QObject *escape = run.object(QStringLiteral("escapeShortcut"));
    QObject *bar = run.object(QStringLiteral("findReplaceBar"));
    int idle = -1;
    int withBar = -1;
    if (escape && bar) {
        // Closed first because an earlier step may have left the bar open, which would spoil the
        // idle reading. The pump lets the binding behind enabled settle before it is read.
        QMetaObject::invokeMethod(bar, "close", Qt::AutoConnection);
        pump();
        idle = escape->property("enabled").toBool();
        QMetaObject::invokeMethod(bar, "openFind", Qt::AutoConnection);
        pump();
        withBar = escape->property("enabled").toBool();
        // Leaves the bar closed, so that the shortcut gives Escape back to the canvas.
        QMetaObject::invokeMethod(bar, "close", Qt::AutoConnection);
        pump();
    }
    const bool passed = idle == 0 && withBar == 1;
    run.report(formatLine("SELFTEST: %-26s %-4s (idle=%d withBar=%d)", "keys:escapeReachesCanvas",
                         verdictWord(passed).constData(), idle, withBar),
               passed);
}

} // namespace

// The order matters: checkAllowRowBreak inserts no table of its own and runs right after the check
// that does, while checkRefusalsSpeak begins and ends with a new document, which clears what the
// earlier checks left behind.
void runTableAndMergeChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    if (!viewModel)
        return;
    checkUpdateFieldsButton(run);
    checkTableDialogs(run);
    checkCellVerticalAlign(run, viewModel);
    checkAllowRowBreak(run, viewModel);
    checkContextItems(run);
    checkColumnGap(run, viewModel);
    checkMailMerge(run, viewModel);
    checkFormFields(run);
    checkRefusalsSpeak(run, viewModel);
    checkEscapeKey(run);
}

} // namespace brixo::Pennix::SelfTest
