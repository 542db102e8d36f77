// The third stage: the style manager opens, the ribbon's Open and Save As
// buttons and the Save As shortcut reach the start screen's file dialogs
// (counted, not opened: nobody would close a native dialog), the Save As
// dialog offers every writable format, and two ribbon labels read as designed.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include <QMetaObject>
#include <QSet>

namespace brixo::Pennix::SelfTest {

namespace {

// Each pattern is looked up exactly as written here, case included. A newly writable format is
// checked only once its pattern is in this list.
constexpr const char *kWritablePatterns[] = { "*.hwpx", "*.docx", "*.odt",  "*.rtf", "*.md",
                                              "*.txt",  "*.html", "*.epub", "*.pdf" };

void reportPlain(SelfTestRun &run, const char *check, bool passed)
{
    run.report(verdictLine(check, verdictWord(passed)), passed);
}

// Invokes `signal` on the object named `name` and answers by how much the
// start screen's counter `counter` rose.
int counterRise(SelfTestRun &run, QObject *browser, const char *counter, const QString &name, const char *signal)
{
    // Only the difference between two readings counts, so clicks made by earlier checks do no harm
    // and the counter needs no reset.
    const int before = browser->property(counter).toInt();
    // A missing target leaves the counter untouched. The rise is then 0 and the caller's
    // comparison with 1 fails.
    if (QObject *target = run.object(name))
        QMetaObject::invokeMethod(target, signal, Qt::AutoConnection);
    // Read straight after the signal with no event processing between, so a request counts only if
    // the handler raises the counter synchronously.
    return browser->property(counter).toInt() - before;
}

} // namespace

// The patterns of a file dialog's name filters ("Word (*.docx *.doc)").
static QSet<QString> filterPatterns(const QStringList &filters)
{
    QSet<QString> patterns;
    for (const QString &filter : filters) {
        // Searching from the end skips brackets in the description: "Text (plain) (*.txt)" still
        // yields "*.txt".
        const int open = filter.lastIndexOf(QLatin1Char('('));
        const int close = filter.lastIndexOf(QLatin1Char(')'));
        // A filter without a bracketed group adds nothing. A missing closing bracket gives -1,
        // which is below any valid opening position.
        if (open < 0 || close < open)
            continue;
        // For "Word (*.docx *.doc)" the brackets sit at 5 and 18, so 12 characters from position 6
        // are split into "*.docx" and "*.doc".
        const QStringList parts = filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &part : parts)
            patterns.insert(part);
    }
    return patterns;
}

// The result keeps the order of kWritablePatterns. An empty filter list returns all nine patterns,
// and patterns offered beyond the nine are ignored.
QStringList missingWritablePatterns(const QStringList &filters)
{
    const QSet<QString> offered = filterPatterns(filters);
    QStringList missing;
    for (const char *pattern : kWritablePatterns) {
        if (!offered.contains(QLatin1String(pattern)))
            missing.append(QLatin1String(pattern));
    }
    return missing;
}

void runFileDialogChecks(SelfTestRun &run)
{
    QObject *styleManager = run.object(QStringLiteral("styleManagerDialog"));
    QMetaObject::invokeMethod(styleManager, "open", Qt::AutoConnection);
    reportPlain(run, "dialog:styleManagerOpens", styleManager->property("visible").toBool());

    QObject *browser = run.object(QStringLiteral("documentBrowser"));
    if (!browser) {
        // One failure stands in for all the checks that need the browser's counters. The label
        // check at the end still runs.
        run.report(verdictLine("documentBrowserFound", "FAIL"), false);
    } else {
        // Must be on before the first click, and stays on until the shortcut has been tried as
        // well.
        browser->setProperty("suppressFileDialogs", true);
        // Exactly one request is wanted: a button wired twice would give 2 and fail, just as a
        // dead one giving 0 does.
        reportPlain(run, "ribbonOpenReachesDialog",
                    counterRise(run, browser, "openDialogRequests", QStringLiteral("ribbonOpenButton"), "clicked") == 1);
        reportPlain(run, "ribbonSaveAsReachesDialog",
                    counterRise(run, browser, "saveDialogRequests", QStringLiteral("ribbonSaveAsButton"), "clicked")
                        == 1);

        QObject *shortcut = run.object(QStringLiteral("saveAsShortcut"));
        const QString keymap = keymapEntryOrEmpty(run.object(QStringLiteral("shortcutManager")), QStringLiteral("file.saveAs"));
        // With no shortcut object or no key assigned, the signal is not sent and the rise counts
        // as 0, so the check fails.
        const bool bound = shortcut && !keymap.isEmpty();
        // The signal is emitted directly, without a key press, so the key itself is judged here by
        // comparing the two spellings as text.
        const bool sameKey = bound && keymap == shortcut->property("sequence").toString();
        const int rise = bound ? counterRise(run, browser, "saveDialogRequests", QStringLiteral("saveAsShortcut"), "activated")
                               : 0;
        reportPlain(run, "saveAsShortcutReaches", sameKey && rise == 1);

        // Searched below the browser, so a dialog of the same name elsewhere in the program does
        // not count.
        QObject *saveDialog = browser->findChild<QObject *>(QStringLiteral("saveDialog"));
        const QStringList filters = saveDialog ? saveDialog->property("nameFilters").toStringList() : QStringList();
        const QStringList missing = missingWritablePatterns(filters);
        const bool offersAll = !filters.isEmpty() && missing.isEmpty();
        // A failure names what is absent, for example "*.rtf,*.epub". The list of filters is empty
        // both for a missing dialog and for one without filters.
        run.report(verdictLine("saveDialogOffersEveryFormat", verdictWord(offersAll),
                               filters.isEmpty() ? QByteArrayLiteral("no saveDialog")
                                                 : missing.join(QLatin1Char(',')).toLocal8Bit()),
                   offersAll);
        browser->setProperty("suppressFileDialogs", false);
    }

    const QString caption = childStringProperty(run.root(), QStringLiteral("ribbonRefInsertCaptionButton"), "text");
    const QString highlighter = childStringProperty(run.root(), QStringLiteral("highlightColorBtn"), "toolTipText");
    // Both labels must match to the letter, so this holds only while the interface shows its
    // Korean texts. The detail is written as UTF-8, which can hold them whatever the local code
    // page is.
    const bool spelled = caption == QStringLiteral("캡션 삽입") && highlighter == QStringLiteral("형광펜");
    run.report(verdictLine("ribbonLabelsSpelledRight", verdictWord(spelled),
                           caption.toUtf8() + " | " + highlighter.toUtf8()),
               spelled);
}

} // namespace brixo::Pennix::SelfTest
