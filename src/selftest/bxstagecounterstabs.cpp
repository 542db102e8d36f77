// What the user sees counted and carried over: the page count after a page
// break, the live word and character counts through typing and undo, the
// paper as the print preview gets it, the preview's fit and its scrolling to
// a page, the recent documents after two saves and a reopen, and document
// tabs whose switching neither marks a document modified nor mixes texts.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestqueries.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace brixo::Pennix::SelfTest {

namespace CountersAndTabs {
namespace {

// A relative path, looked up from the working directory of the process.
const QString kSampleFile = QStringLiteral("tests/corpus/hwpx/01_attachment_small.hwpx");

template<typename... Values>
QByteArray formatted(const char *format, Values... values)
{
    // The values go through C variable arguments, so their types must match the format exactly.
    // That is why callers cast a bool or a size to int for %d and pass doubles for %f.
    return QString::asprintf(format, values...).toLocal8Bit();
}

void checkPageCount(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    if (!canvas) {
        reportWithDetail(run, "status:pageCountLive", false, QString());
        return;
    }
    model->setReadOnly(false);
    // Puts text in front of the break, so that the page before it is not empty.
    insertTextAndPump(canvas, QStringLiteral(" page count probe "));
    const int before = model->printPreviewPageCount();
    model->insertPageBreak();
    pump();
    const int canvasCount = canvas->property("pageCount").toInt();
    const int modelCount = model->printPreviewPageCount();
    // The verdict compares canvas and view model after the break, and a count of zero on both
    // sides does not pass as agreement. The earlier count appears in the detail for the reader.
    const bool passed = canvasCount > 0 && canvasCount == modelCount;
    reportWithDetail(run, "status:pageCountLive", passed,
                     QStringLiteral("(%1 -> vm %2, canvas %3)").arg(before).arg(modelCount).arg(canvasCount));
}

void checkCounters(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    // Index 0 is the state at entry, 1 after typing and 2 after undo. Without a canvas they stay
    // zero and the check fails.
    int w[3] = {};
    int c[3] = {};
    bool passed = false;
    if (canvas) {
        model->setReadOnly(false);
        pump();
        w[0] = model->wordCount();
        c[0] = model->charCount();
        // The blanks at both ends keep the four words from joining their neighbours, so the word
        // count must rise by exactly 4, for example 10 -> 14 -> 10.
        insertTextAndPump(canvas, QStringLiteral(" one two three four "));
        w[1] = model->wordCount();
        c[1] = model->charCount();
        // One undo step has to take back the whole insertion: words and characters must both
        // return to their values at entry.
        model->undo();
        pump();
        w[2] = model->wordCount();
        c[2] = model->charCount();
        passed = w[1] == w[0] + 4 && c[1] > c[0] && w[2] == w[0] && c[2] == c[0];
    }
    run.report(verdictLine("status:countersLive", verdictWord(passed),
                           formatted("(words %d->%d->%d, chars %d->%d->%d)", w[0], w[1], w[2], c[0], c[1], c[2])),
               passed);
}

void checkPreviewPaper(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("printPreviewDialog"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QSizeF portrait;
    QSizeF landscape;
    QString pageUrl;
    // The dialog has to exist but is not opened here; the paper size and the page image are asked
    // from the canvas.
    if (dialog && canvas) {
        model->setReadOnly(false);
        // Sets the orientation explicitly rather than relying on the document, so the first size
        // is known to be the portrait one.
        model->setProperty("landscapeOrientation", false);
        pump();
        portrait = readLayoutPageSize(canvas);
        // A direct call, so pageUrl is filled when invokeMethod returns. It is made while the
        // paper is still portrait.
        QMetaObject::invokeMethod(canvas, "canvasPageImageDataUrl", Qt::DirectConnection, Q_RETURN_ARG(QString, pageUrl),
                                  Q_ARG(int, 0), Q_ARG(int, 320));
        model->setProperty("landscapeOrientation", true);
        pump();
        landscape = readLayoutPageSize(canvas);
        // Leaves the document in portrait for the checks that follow.
        model->setProperty("landscapeOrientation", false);
        pump();
    }
    // A default QSizeF is -1 by -1, so sizes that were never read fail both comparisons. The
    // length test refuses an address that has the right prefix but hardly any image data behind
    // it.
    const bool passed = portrait.height() > portrait.width() && landscape.width() > landscape.height()
        && pageUrl.size() > 1000 && pageUrl.startsWith(QLatin1String("data:image/png"));
    run.report(verdictLine("print:previewPaper", verdictWord(passed),
                           formatted("(portrait %.0fx%.0f, landscape %.0fx%.0f, page url %d bytes)", portrait.width(),
                                     portrait.height(), landscape.width(), landscape.height(), int(pageUrl.size()))),
               passed);
}

void checkPreviewFits(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("printPreviewDialog"));
    QObject *pages = run.object(QStringLiteral("printPreviewFlickable"));
    double paperWidth = 0;
    double paperHeight = 0;
    double zoom = 0;
    double wantedZoom = 0;
    double y = 0;
    double wantedY = 0;
    if (dialog && pages) {
        model->newDocument();
        pump();
        model->setReadOnly(false);
        // A wide sheet is chosen so that it does not fit the dialog at full size and the preview
        // has to shrink it. The page breaks then give the preview several sheets to scroll
        // through.
        model->setProperty("landscapeOrientation", true);
        model->setPaperSize(QStringLiteral("A3"));
        pump();
        for (int i = 0; i < 4; ++i) {
            model->insertPageBreak();
            pump();
        }
        // Closed before it is opened, so that opening takes place after the paper has changed even
        // if the dialog was already showing.
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
        pump();
        QMetaObject::invokeMethod(dialog, "open", Qt::AutoConnection);
        pumpTimes(8);
        paperWidth = dialog->property("paperWidthPt").toDouble();
        paperHeight = dialog->property("paperHeightPt").toDouble();
        zoom = dialog->property("previewZoom").toDouble();
        // The zoom fills the dialog's width less 80 and never enlarges. A dialog 1000 wide and A3
        // landscape paper of about 1191 pt give 920 / 1191 = 0.772. The lower bound of 1 avoids a
        // division by zero when no paper width was read.
        wantedZoom = std::min(1.0, (dialog->property("width").toDouble() - 80) / std::max(1.0, paperWidth));
        callFunction(dialog, "_scrollToPage", { 2 });
        pump();
        y = pages->property("contentY").toDouble();
        // Page 2 starts one scaled sheet plus 20 below the top: a height of 842 at zoom 0.772
        // rounds to 650, so 670 is expected.
        wantedY = std::round(paperHeight * zoom) + 20;
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
        pump();
        // Puts back A4 portrait and an empty document, so that the next checks do not run on the
        // wide sheet.
        model->setPaperSize(QStringLiteral("A4"));
        model->setProperty("landscapeOrientation", false);
        model->newDocument();
        pump();
    }
    // The upper limit on the zoom demands a real reduction; a preview left at 1.0 fails. The
    // position may be off by 2, which leaves room for rounding in the layout.
    const bool passed = paperWidth > paperHeight && zoom > 0 && zoom < 0.999 && std::abs(zoom - wantedZoom) <= 0.01
        && std::abs(y - wantedY) <= 2;
    run.report(verdictLine("print:previewFitsTheSheet", verdictWord(passed),
                           formatted("(paper %.0fx%.0f zoom %.3f want %.3f, page2 y=%.0f want %.0f)", paperWidth,
                                     paperHeight, zoom, wantedZoom, y, wantedY)),
               passed);
}

bool namesFirstDoc(const QString &path)
{
    // The entry may be a plain path or a percent-encoded address, and both spellings count as the
    // same document.
    return path.contains(QLatin1String("first doc")) || path.contains(QLatin1String("first%20doc"));
}

void checkRecentDocuments(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *browser = run.object(QStringLiteral("documentBrowser"));
    bool wrote = false;
    // Stays at -1 when the document browser is missing, which tells that case apart from an empty
    // list in the detail.
    int rows = -1;
    int spacedRows = 0;
    QString spacedList;
    QString newest;
    if (browser) {
        // The folder removes itself and both files at the end of this block, so everything that
        // reads them has to happen inside it.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/bx-recent-XXXXXX"));
        // The blank in the name is deliberate: a list that stored the file once as "first doc" and
        // once as "first%20doc" would show two rows, and the check demands exactly one.
        const QString first = folder.filePath(QStringLiteral("first doc.hwpx"));
        const QString second = folder.filePath(QStringLiteral("second.hwpx"));
        model->newDocument();
        pump();
        model->setReadOnly(false);
        QMetaObject::invokeMethod(browser, "saveFileSelected", Qt::AutoConnection, Q_ARG(QUrl, QUrl::fromLocalFile(first)));
        pump5();
        QMetaObject::invokeMethod(browser, "saveFileSelected", Qt::AutoConnection,
                                  Q_ARG(QUrl, QUrl::fromLocalFile(second)));
        pump5();
        wrote = folder.isValid() && QFile::exists(first) && QFile::exists(second);
        // Reopening the older file must move it to the top without adding a row, so row 0 is
        // expected to name "first doc" although "second" was saved last.
        QMetaObject::invokeMethod(browser, "openFileSelected", Qt::AutoConnection, Q_ARG(QUrl, QUrl::fromLocalFile(first)));
        pump5();
        rows = callFunction(browser, "recentCount").toInt();
        for (int row = 0; row < rows; ++row) {
            const QString path = callFunction(browser, "recentPathAt", { row }).toString();
            if (row == 0)
                newest = path;
            if (namesFirstDoc(path)) {
                ++spacedRows;
                spacedList += QLatin1Char('[') + path + QLatin1Char(']');
            }
        }
        const int open = run.root()->property("openDocCount").toInt();
        // Closes the last tab when more than one is open, so the tab checks further down can
        // address tabs by number.
        if (open > 1) {
            callFunction(run.root(), "_forceCloseTab", { open - 1 });
            pump5();
        }
        model->newDocument();
        pump();
    }
    const bool passed = wrote && rows >= 2 && spacedRows == 1 && namesFirstDoc(newest);
    const QString newestName = newest.isEmpty() ? QStringLiteral("-") : newest.section(QLatin1Char('/'), -1);
    run.report(verdictLine("file:recentIncludesSaved", verdictWord(passed),
                           QStringLiteral("(wrote=%1 rows=%2 spacedRows=%3 %4 newest [%5])")
                               .arg(int(wrote))
                               .arg(rows)
                               .arg(spacedRows)
                               .arg(spacedList, newestName)
                               .toLocal8Bit()),
               passed);
}

void checkSwitchIsNotAnEdit(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    // Looked up before anything is opened, so a run without the sample leaves the current document
    // alone.
    const QFileInfo sample(kSampleFile);
    if (!sample.exists()) {
        // Outside CI a machine without the sample passes over the check; in
        // CI the sample is part of the run, and its absence proves nothing.
        const bool inCi = qEnvironmentVariableIsSet("CI");
        run.report(verdictLine("tabs:switchIsNotAnEdit", inCi ? "FAIL" : "ok", "(fixture absent)"), !inCi);
        return;
    }
    model->setReadOnly(false);
    model->openDocument(QUrl::fromLocalFile(sample.absoluteFilePath()));
    pump();
    // Read before any tab is touched, so the detail shows whether the opening or the tab round
    // trip marked the document as modified.
    const bool cleanOnOpen = !model->isModified();
    callFunction(run.root(), "_newDocumentTab");
    pump5();
    // Goes by number: the sample is expected in tab 0 and the new document in tab 1, which is
    // closed again below.
    callFunction(run.root(), "_switchToTab", { 0 });
    pump5();
    const bool cleanAfterSwitch = !model->isModified();
    callFunction(run.root(), "_forceCloseTab", { 1 });
    pump5();
    const bool passed = cleanOnOpen && cleanAfterSwitch;
    run.report(verdictLine("tabs:switchIsNotAnEdit", verdictWord(passed),
                           formatted("(clean on open %d, after a tab round trip %d)", int(cleanOnOpen),
                                     int(cleanAfterSwitch))),
               passed);
}

double caretFontSize(QObject *canvas)
{
    // Gives 0 when the format has no font size; restoreFontSize takes that as "no size known".
    return queryCharFormat(canvas).value(QStringLiteral("fontSize")).toDouble();
}

QString markerIn(const QString &text, const QString &marker)
{
    // Reduces a whole document text to the marker or a dash, which keeps the detail short. The
    // verdicts then search these short strings instead of the texts.
    return text.contains(marker) ? marker : QStringLiteral("-");
}

void removeMarker(QObject *canvas, const QString &typed)
{
    // Takes the marker out by replacing it with nothing. The text has to be the one that was
    // typed, blanks included, or stray blanks would stay in the document.
    QMetaObject::invokeMethod(canvas, "canvasReplaceAll", Qt::DirectConnection, Q_ARG(QString, typed),
                              Q_ARG(QString, QString()), Q_ARG(bool, false), Q_ARG(bool, false), Q_ARG(bool, false));
}

void restoreFontSize(QObject *canvas, double sizeAtEntry, bool putSizeBack)
{
    // With no size known at entry the character format is cleared instead. A known size is written
    // back only on request, so checkCloseGivesItBack, which passes false, just pumps in that case.
    if (sizeAtEntry <= 0)
        QMetaObject::invokeMethod(canvas, "applyVmCharFormat", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("clearFormat")), Q_ARG(QVariant, QVariant(QString())));
    else if (putSizeBack)
        QMetaObject::invokeMethod(canvas, "applyVmCharFormat", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("fontSize")), Q_ARG(QVariant, QVariant(sizeAtEntry)));
    pump();
}

void checkCloseGivesItBack(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QString before;
    QString inModel;
    QString closed;
    if (canvas) {
        model->setReadOnly(false);
        // Read before the marker is typed, since typing and switching tabs can change the format
        // at the caret.
        const double sizeAtEntry = caretFontSize(canvas);
        insertTextAndPump(canvas, QStringLiteral(" KEEPME "));
        before = markerIn(readPlainText(canvas), QStringLiteral("KEEPME"));
        callFunction(run.root(), "_newDocumentTab");
        pump5();
        // Asks the view model and not the canvas, which has moved on to the new tab: the typed
        // text must have reached the model when its tab was left.
        inModel = markerIn(firstSectionPlainText(model), QStringLiteral("KEEPME"));
        insertTextAndPump(canvas, QStringLiteral("CLOSEME"));
        callFunction(run.root(), "_forceCloseTab", { 1 });
        pump5();
        const QString text = readPlainText(canvas);
        // Shows a mix of texts openly: "KEEPME" is the good result, "-" means that the text was
        // lost, and "KEEPME+CLOSEME" that the closed tab's text leaked into this one.
        closed = markerIn(text, QStringLiteral("KEEPME"))
            + (text.contains(QLatin1String("CLOSEME")) ? QStringLiteral("+CLOSEME") : QString());
        removeMarker(canvas, QStringLiteral(" KEEPME "));
        restoreFontSize(canvas, sizeAtEntry, false);
    }
    const QString keep = QStringLiteral("KEEPME");
    const bool passed = before.contains(keep) && inModel.contains(keep) && closed.contains(keep)
        && !closed.contains(QLatin1String("CLOSEME"));
    run.report(verdictLine("tabs:closeGivesItBack", verdictWord(passed),
                           QStringLiteral("(before [%1] -> other tab, model [%2] -> closed [%3])")
                               .arg(before, inModel, closed)
                               .toLocal8Bit()),
               passed);
}

void checkSwitchKeepsItsOwn(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QString tab1;
    QString tab2;
    QString back;
    QString fileText;
    if (canvas) {
        model->setReadOnly(false);
        const double sizeAtEntry = caretFontSize(canvas);
        insertTextAndPump(canvas, QStringLiteral(" TABONE "));
        tab1 = markerIn(readPlainText(canvas), QStringLiteral("TABONE"));
        callFunction(run.root(), "_newDocumentTab");
        pump5();
        insertTextAndPump(canvas, QStringLiteral("TABTWO"));
        tab2 = markerIn(readPlainText(canvas), QStringLiteral("TABTWO"));
        callFunction(run.root(), "_switchToTab", { 0 });
        pump5();
        const QString text = readPlainText(canvas);
        back = markerIn(text, QStringLiteral("TABONE"))
            + (text.contains(QLatin1String("TABTWO")) ? QStringLiteral("+TABTWO") : QString());

        const QString path = run.scratchFolder() + QStringLiteral("/bx-tab-selftest.hwpx");
        // A file left by an earlier run is removed first, so it cannot pass for the result of a
        // save that failed.
        QFile::remove(path);
        model->saveDocumentAs(QUrl::fromLocalFile(path));
        pump();
        {
            // A separate view model reads the file back, so the text comes from what was written
            // and not from the state of the open tabs. The inner block destroys it before the file
            // is removed.
            auto reader = std::make_unique<Ui::BxEditorViewModel>();
            reader->openDocument(QUrl::fromLocalFile(path));
            fileText = firstSectionPlainText(reader.get());
        }
        QFile::remove(path);
        removeMarker(canvas, QStringLiteral(" TABONE "));
        restoreFontSize(canvas, sizeAtEntry, true);
    }
    // The second tab's text must have been seen in its own tab; otherwise its absence from the
    // first tab and from the file would prove nothing.
    const bool passed = back.contains(QLatin1String("TABONE")) && !back.contains(QLatin1String("TABTWO"))
        && fileText.contains(QLatin1String("TABONE")) && !fileText.contains(QLatin1String("TABTWO"))
        && tab2.contains(QLatin1String("TABTWO"));
    run.report(verdictLine("tabs:switchKeepsItsOwn", verdictWord(passed),
                           QStringLiteral("(tab1 [%1] -> tab2 [%2] -> back [%3], file [%4])")
                               .arg(tab1, tab2, back, fileText.simplified().right(12))
                               .toLocal8Bit()),
               passed);
}

} // namespace
} // namespace CountersAndTabs

void runCounterAndTabChecks(SelfTestRun &run)
{
    using namespace CountersAndTabs;
    // One view model serves the whole stage, and the checks hand its document on to each other.
    // The order matters for the tabs: checkCloseGivesItBack closes tab 1 again, so the new tab of
    // checkSwitchKeepsItsOwn is opened beside tab 0 alone.
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkPageCount(run, model);
    checkCounters(run, model);
    checkPreviewPaper(run, model);
    checkPreviewFits(run, model);
    checkRecentDocuments(run, model);
    checkSwitchIsNotAnEdit(run, model);
    checkCloseGivesItBack(run, model);
    checkSwitchKeepsItsOwn(run, model);
}

} // namespace brixo::Pennix::SelfTest
