// The picture tools tab follows a selected picture, the recovery and
// unsaved-changes questions are one dialog with Korean buttons, the window
// keeps the size the user gave it, full screen and focus mode switch on and
// off (focus mode gives the ribbon's room to the page and never hides its own
// exit), the display toggles work both ways without changing the page count,
// and the ribbon's character and paragraph buttons change the selected text.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestqueries.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QImage>
#include <QLocale>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace ViewModes {
namespace {

// The time limit, in milliseconds, handed to the wait helpers after a click on a view toggle. The
// interface settles at its own pace after such a click, so the checks wait for the expected state
// up to this limit instead of reading it at once.
constexpr int kToggleWaitMs = 2000;

// A probe picture of one opaque colour in a folder of its own, removed with
// the object.
class ProbeImage
{
public:
    // QTemporaryDir replaces the XXXXXX with random characters, so two probes alive together get
    // separate folders even under the same file name. It creates just the last folder of the path,
    // so the run's scratch folder has to exist already.
    ProbeImage(SelfTestRun &run, const QString &name, int width, int height)
        : m_folder(run.scratchFolder() + QStringLiteral("/picture-XXXXXX"))
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(30, 160, 90));
        m_path = m_folder.filePath(name);
        // The folder must be valid before the PNG is written, and m_saved keeps the joint result.
        // url() relies on this flag instead of looking at the disk again.
        m_saved = m_folder.isValid() && image.save(m_path, "PNG");
    }

    // Gives an empty URL when the picture could not be written. The callers pass it on unchecked
    // and notice the failure by its effect: no image gets selected, or the document's image count
    // stays at zero.
    QUrl url() const { return m_saved ? QUrl::fromLocalFile(m_path) : QUrl(); }

private:
    // Owns the file behind url(), so the probe has to live as long as something may still read the
    // picture. The checks hold it in a local scope around their steps for that reason.
    QTemporaryDir m_folder;
    QString m_path;
    bool m_saved = false;
};

// Calls the view model's method by name and directly, so the new document exists on return. The
// pump afterwards lets the interface catch up before the caller goes on. Text and pictures left by
// an earlier check are dropped this way.
void newDocument(Ui::BxEditorViewModel *viewModel)
{
    QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
    pump();
}

// Does not pump, unlike newDocument. checkPictureTab selects the picture straight after the
// insertion, and checkDisplayToggles pumps for itself before it counts images.
void insertImage(Ui::BxEditorViewModel *viewModel, const QUrl &url)
{
    QMetaObject::invokeMethod(viewModel, "insertImage", Qt::DirectConnection, Q_ARG(QUrl, url));
}

// A function written in QML takes and returns QVariant when called by name, so the index and the
// answer are both wrapped. If the call does not go through, the answer stays an invalid QVariant
// and reads as false, the same as a hidden tab.
bool tabVisible(QObject *ribbon, int index)
{
    QVariant answer;
    QMetaObject::invokeMethod(ribbon, "tabVisible", Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer),
                              Q_ARG(QVariant, index));
    return answer.toBool();
}

// A null object and a property the object does not have both read as false, so callers need no
// test of their own.
bool boolOf(QObject *object, const char *property)
{
    return object && object->property(property).toBool();
}

// Returns without pumping or waiting. The caller picks what follows: a pump where the effect is
// immediate, or one of the wait helpers where it may take time.
void click(QObject *control)
{
    invokeClicked(control);
}

// Compares the ribbon's answer for one tab before and after a picture is selected. The check
// passes just for the change from hidden to shown, so a tab that is permanently visible fails as
// surely as one that stays away.
void checkPictureTab(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *ribbon = run.object(QStringLiteral("ribbonBar"));
    // The starting values are the failing ones: should the canvas or the ribbon be missing, the
    // report line shows 1->0 and not a result that looks right.
    bool before = true, after = false, selected = false;
    {
        ProbeImage probe(run, QStringLiteral("probe.png"), 8, 8);
        if (canvas && ribbon) {
            // Tab 11 is the one expected to follow the picture. It has to be asked before the
            // insertion, because inserting and selecting are the steps that should bring it up.
            before = tabVisible(ribbon, 11);
            insertImage(viewModel, probe.url());
            // Depends on the cursor still being at the picture just inserted, so nothing that
            // moves the cursor may come between the two calls. The canvas answers through
            // selected, which is part of the verdict.
            QMetaObject::invokeMethod(canvas, "selectImageAtCursor", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, selected));
            pump();
            after = tabVisible(ribbon, 11);
        }
        // Runs inside the probe's scope, so the document lets go of the picture while its file
        // still exists. The closing brace then removes the folder.
        newDocument(viewModel);
    }
    const bool passed = canvas && ribbon && selected && !before && after;
    run.report(formatLine("SELFTEST: %-26s %-4s (sel=%d %d->%d)", "ribbon:pictureTab",
                          verdictWord(passed).constData(), int(selected), int(before), int(after)),
               passed);
}

// Reads properties of both dialogs without opening either of them, so nothing appears on the
// screen and nothing has to be closed afterwards.
void checkConfirmShared(SelfTestRun &run)
{
    QObject *recovery = run.object(QStringLiteral("recoveryDialog"));
    QObject *unsaved = run.object(QStringLiteral("saveConfirmDialog"));
    bool shared = false, korean = false;
    if (recovery && unsaved) {
        // property() returns an invalid QVariant for a name the object lacks. Finding the same
        // family of properties on both dialogs is the evidence that they are built on one
        // component.
        shared = recovery->property("primaryText").isValid() && unsaved->property("secondaryText").isValid()
                 && recovery->property("message").isValid();
        // The labels are compared letter by letter, so the interface has to be in Korean at this
        // point, and a new wording of either button has to be entered here too.
        korean = recovery->property("primaryText").toString() == QStringLiteral("불러오기")
                 && unsaved->property("secondaryText").toString() == QStringLiteral("저장 안 함");
    }
    const bool passed = recovery && unsaved && shared && korean;
    run.report(formatLine("SELFTEST: %-26s %-4s (shared=%d ko=%d)", "dialogs:confirmShared",
                          verdictWord(passed).constData(), int(shared), int(korean)),
               passed);
}

// 1000 by 700, or less where the screen's free area is smaller, never below
// the window's minimum.
QSize wantedWindowSize(QQuickWindow *window)
{
    // With a free area of 1920 by 1040 the result stays 1000 by 700. With 800 by 600 it becomes
    // 760 by 560, and a minimum width of 900 would raise the 760 to 900 again. The minimum is
    // applied last, so it wins over the screen. Without a window or a screen the plain 1000 by 700
    // is returned.
    int width = 1000, height = 700;
    if (window && window->screen()) {
        // The available geometry leaves out space taken by the likes of a taskbar. The 40 pixels
        // taken off below keep the wanted size a little under that area.
        const QRect free = window->screen()->availableGeometry();
        width = std::max(std::min(width, free.width() - 40), window->minimumWidth());
        height = std::max(std::min(height, free.height() - 40), window->minimumHeight());
    }
    return { width, height };
}

// Plays the life of a window size in one go: the user picks a size, it is saved, the window takes
// another size, and the restore has to bring the first one back. Saving and restoring go through
// the root's own functions, called by name.
void checkGeometryRemembered(SelfTestRun &run)
{
    QObject *root = run.root();
    QObject *stored = run.object(QStringLiteral("windowGeometry"));
    // Has to be read before this check calls the restore function itself. Taken here, the count
    // can come only from earlier calls, so a value above zero shows that a restore has already
    // run.
    const int startup = root->property("geometryRestoreCalls").toInt();
    int userWidth = 0, userHeight = 0, savedWidth = 0, savedHeight = 0, builtIn = 0, restored = 0;
    if (stored) {
        const QSize wanted = wantedWindowSize(run.window());
        root->setProperty("width", wanted.width());
        root->setProperty("height", wanted.height());
        // The sizes are read back from the window because it may not take exactly what was asked
        // for. What was saved is then compared with what the window really had.
        userWidth = root->property("width").toInt();
        userHeight = root->property("height").toInt();
        QMetaObject::invokeMethod(root, "_saveWindowGeometry", Qt::DirectConnection);
        savedWidth = stored->property("winWidth").toInt();
        savedHeight = stored->property("winHeight").toInt();
        // A different size has to come between saving and restoring. Without it a restore that
        // does nothing would still find the user's width in place and pass.
        root->setProperty("width", 1280);
        root->setProperty("height", 800);
        builtIn = root->property("width").toInt();
        QMetaObject::invokeMethod(root, "_restoreWindowGeometry", Qt::DirectConnection);
        restored = root->property("width").toInt();
    }
    // With a user width of 1000 the good sequence is saved 1000, builtIn 1280, restored 1000. If
    // the restore had no effect, restored would read 1280 and fail. The test of builtIn against
    // userWidth makes sure the window really left the user's size in between.
    const bool passed = stored && startup > 0 && savedWidth == userWidth && savedHeight == userHeight
                        && builtIn != userWidth && restored == userWidth;
    run.report(formatLine("SELFTEST: %-26s %-4s (startup=%d user=%dx%d saved=%dx%d builtIn=%d restored=%d)",
                          "window:geometryRemembered", verdictWord(passed).constData(), startup, userWidth,
                          userHeight, savedWidth, savedHeight, builtIn, restored),
               passed);
}

void checkFullScreen(SelfTestRun &run)
{
    QObject *button = run.object(QStringLiteral("statusFullScreenButton"));
    // The ribbon's button just has to exist. The clicks go to the status bar's button.
    QObject *ribbonButton = run.object(QStringLiteral("ribbonViewFullScreenButton"));
    bool passed = false;
    if (button && ribbonButton) {
        QObject *root = run.root();
        // The window's visibility is read as a number, so it can be compared with the QWindow
        // value below. It is taken before the first click to prove that the click made the change.
        const int start = root->property("visibility").toInt();
        click(button);
        pump();
        const int during = root->property("visibility").toInt();
        click(button);
        pump();
        const int end = root->property("visibility").toInt();
        // The end state must differ from full screen but need not equal the start: a window that
        // was maximised and comes back at normal size still passes.
        passed = during == QWindow::FullScreen && start != during && end != during;
    }
    reportVerdict(run, "view:fullScreen", passed);
}

// Enters and leaves focus mode with the same button and takes three readings of the ribbon's
// visibility, before, during and after, plus two of the editor view's height, before and during.
void checkFocusMode(SelfTestRun &run)
{
    QObject *button = run.object(QStringLiteral("statusFocusButton"));
    QObject *ribbon = run.object(QStringLiteral("ribbonBar"));
    QObject *view = run.object(QStringLiteral("editorView"));
    bool passed = false;
    QString detail;
    if (button && ribbon && view) {
        const bool r0 = boolOf(ribbon, "visible");
        const double h0 = view->property("height").toDouble();
        click(button);
        // The layout follows the click with a delay, so h1 may be read only after this wait. The
        // wait's own result is not needed, because the height is compared again below.
        waitUntilTaller(view, h0, kToggleWaitMs);
        const bool r1 = boolOf(ribbon, "visible");
        const double h1 = view->property("height").toDouble();
        click(button);
        waitUntilVisible(ribbon, kToggleWaitMs);
        const bool r2 = boolOf(ribbon, "visible");
        // Read after the ribbon is back, since the height of a hidden ribbon says nothing about
        // the room it takes.
        const double ribbonHeight = ribbon->property("height").toDouble();
        // A ribbon lower than one pixel means that no layout took place, so the view cannot be
        // expected to gain room. The height comparison is then dropped, and the detail text says
        // so.
        const bool laidOut = ribbonHeight >= 1;
        // Ribbon 1->0->1 with the view going from 600 to 760 passes. If the view stays at 600, the
        // check fails with a ribbon 120 high and passes with one of height 0.
        passed = r0 && !r1 && r2 && (!laidOut || h1 > h0);
        detail = QStringLiteral("ribbon %1->%2->%3 view %4->%5 %6")
                     .arg(int(r0))
                     .arg(int(r1))
                     .arg(int(r2))
                     .arg(qint64(std::round(h0)))
                     .arg(qint64(std::round(h1)))
                     .arg(laidOut ? QStringLiteral("(space checked)")
                                  : QStringLiteral("(no layout - space not checked)"));
    }
    run.report(formatLine("SELFTEST: %-26s %-4s %s", "view:focusMode", verdictWord(passed).constData(),
                          detail.toLocal8Bit().constData()),
               passed);
}

// The count stays 0 when the call cannot be made by that name.
int previewPageCount(Ui::BxEditorViewModel *viewModel)
{
    int count = 0;
    QMetaObject::invokeMethod(viewModel, "printPreviewPageCount", Qt::DirectConnection,
                              Q_RETURN_ARG(int, count));
    return count;
}

// Clicks each toggle twice and demands both the change and the way back, so the window ends up
// looking as it did before. The page count is taken with the pictures shown and again with them
// hidden.
void checkDisplayToggles(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *root = run.root();
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *images = run.object(QStringLiteral("ribbonShowImagesButton"));
    QObject *status = run.object(QStringLiteral("ribbonStatusBarButton"));
    QObject *tabs = run.object(QStringLiteral("ribbonDocTabsButton"));
    QObject *statusBar = run.object(QStringLiteral("statusBar"));
    bool passed = false;
    if (canvas && images && status && tabs) {
        ProbeImage probe(run, QStringLiteral("hide.png"), 240, 180);
        insertImage(viewModel, probe.url());
        pump();
        // Without the picture the page count proves nothing.
        const bool placed = queryDocumentStats(canvas).value(QStringLiteral("images")).toInt() > 0;
        // Taken after the picture is in the document and before the first click. p1 is taken while
        // the pictures are hidden, so equal numbers mean that hiding them did not shorten the
        // document.
        const int p0 = previewPageCount(viewModel);
        // The toggle is judged against the state found here and not against a fixed value, so the
        // check works whichever way the switch stood.
        const bool s0 = boolOf(canvas, "showImages");
        click(images);
        const bool imagesOff = waitForShowImagesChange(canvas, s0, kToggleWaitMs);
        const int p1 = previewPageCount(viewModel);
        click(images);
        const bool imagesBack = waitForShowImagesEqual(canvas, s0, kToggleWaitMs);
        // Both stay false when there is no status bar, and that fails the check.
        bool statusOff = false, statusOn = false;
        if (statusBar) {
            click(status);
            statusOff = waitUntilHidden(statusBar, kToggleWaitMs);
            click(status);
            statusOn = waitUntilVisible(statusBar, kToggleWaitMs);
        }
        click(tabs);
        // The tab strip's state is asked of the root, not of an item of its own as with the status
        // bar.
        const bool tabsOff = waitUntilDocTabsHidden(root, kToggleWaitMs);
        click(tabs);
        const bool tabsOn = waitUntilDocTabsShown(root, kToggleWaitMs);
        passed = placed && imagesOff && imagesBack && statusOff && statusOn && tabsOff && tabsOn && p0 == p1;
        if (!placed)
            run.note(QByteArrayLiteral("         toggles: the probe picture was not inserted"));
        if (!passed)
            run.note(formatLine("         toggles: img %d/%d pages %d->%d status %d/%d tabs %d/%d", int(imagesOff),
                                int(imagesBack), p0, p1, int(statusOff), int(statusOn), int(tabsOff),
                                int(tabsOn)));
    }
    QMetaObject::invokeMethod(viewModel, "undo", Qt::DirectConnection);
    pump();
    reportVerdict(run, "view:displayToggles", passed);
}

// Hides the status bar first and then turns on focus mode, whose button sits in that bar. The bar
// has to reappear, or the user would have no button left there to leave the mode with.
void checkFocusKeepsAnExit(SelfTestRun &run)
{
    QObject *statusBar = run.object(QStringLiteral("statusBar"));
    QObject *toggle = run.object(QStringLiteral("ribbonStatusBarButton"));
    QObject *focus = run.object(QStringLiteral("statusFocusButton"));
    bool passed = false;
    if (statusBar && toggle && focus) {
        click(toggle);
        const bool hidden = waitUntilHidden(statusBar, kToggleWaitMs);
        // The click goes to the control itself and not through a pointer position, so it can be
        // sent while the bar is hidden.
        click(focus);
        const bool shown = waitUntilVisible(statusBar, kToggleWaitMs);
        click(focus);
        pump();
        // Focus mode must be off before this click, so that the bar's own switch decides again. If
        // focus mode had changed that switch, this click would hide the bar and back would be
        // false.
        click(toggle);
        const bool back = waitUntilVisible(statusBar, kToggleWaitMs);
        passed = hidden && shown && back;
    }
    reportVerdict(run, "view:focusKeepsAnExit", passed);
}

// Selects the whole document and not just the inserted text. A caller that needs the selection to
// equal its text has to begin with an empty document, as checkFormatEffects does. The empty
// QVariant fills the command's value argument, as selecting takes no value.
void selectAllProbeText(QObject *canvas, const QString &text)
{
    QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, text));
    QMetaObject::invokeMethod(canvas, "applyVmEdit", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("selectAll")),
                              Q_ARG(QVariant, QVariant()));
    pump();
}

// Pairs each button with the key under which the canvas reports that character format. A click
// must flip the reported value of the selected text, in whichever direction.
void checkFormatEffects(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    static constexpr struct
    {
        const char *button;
        const char *key;
    } kPairs[] = { { "ribbonBoldButton", "bold" },
                   { "ribbonItalicButton", "italic" },
                   { "ribbonUnderlineButton", "underline" },
                   { "ribbonStrikeButton", "strikethrough" } };
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QString notes;
    int changed = 0;
    bool selected = false;
    if (canvas) {
        // Starts from an empty document, because the test below wants the selection to be exactly
        // the probe text. Older text would be selected along with it.
        newDocument(viewModel);
        selectAllProbeText(canvas, QStringLiteral("format probe"));
        // A button that only changes the caret's format must not count.
        selected = viewModel->selectedText() == QStringLiteral("format probe");
        if (!selected)
            notes += QStringLiteral("probe text not selected;");
        for (const auto &pair : kPairs) {
            QObject *button = run.object(QLatin1String(pair.button));
            if (!button) {
                notes += QStringLiteral("no %1;").arg(QLatin1String(pair.button));
                continue;
            }
            const QLatin1String key(pair.key);
            // A key missing from the answer reads as false both times, so it ends up as
            // "unchanged" in the notes.
            const bool before = queryCharFormat(canvas).value(key).toBool();
            click(button);
            pump();
            const bool now = queryCharFormat(canvas).value(key).toBool();
            if (now == before)
                notes += QStringLiteral("%1 unchanged(%2);").arg(key).arg(int(before));
            else
                ++changed;
            // The second click takes the format off again, so the next button meets plain text.
            // Its effect is not judged.
            click(button);
            pump();
        }
        newDocument(viewModel);
    }
    // The 4 is the number of entries in kPairs and has to change with the table.
    const bool passed = canvas && selected && changed == 4;
    run.report(formatLine("SELFTEST: %-26s %-4s %s", "ribbon:formatEffects", verdictWord(passed).constData(),
                          notes.toLocal8Bit().constData()),
               passed);
}

// Clicks the button named so and runs one event pass; a missing one is
// named in the notes.
bool press(SelfTestRun &run, QString &notes, const char *name)
{
    // On false the callers skip their judgement and add no note of their own, since the missing
    // button is already named.
    return clickRibbonButton(run.root(), notes, name);
}

// The shortest text that reads back as the same number.
QString shortest(double value)
{
    // For example 37.5 gives "37.5" and 0.1 gives "0.1", without the digits of its binary value.
    // The notes stay short and still tell two close indents apart.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double leftIndentOf(QObject *canvas)
{
    return queryBlockFormat(canvas).value(QStringLiteral("leftIndent")).toDouble();
}

// Counts eight effects in moved: four alignments, indent, outdent, undo and redo. A missing button
// leaves its effects uncounted, so the total falls short and the check fails.
void checkParagraphEffects(SelfTestRun &run)
{
    static constexpr struct
    {
        const char *button;
        // The values are those of Qt's alignment flags: 1 left, 2 right, 4 centre, 8 justify. Left
        // comes last, so its button has to change a justified paragraph and cannot pass on a
        // default.
        int flag;
    } kAlignments[] = { { "ribbonAlignCenterButton", 4 },
                        { "ribbonAlignRightButton", 2 },
                        { "ribbonAlignJustifyButton", 8 },
                        { "ribbonAlignLeftButton", 1 } };
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QString notes;
    int moved = 0;
    bool written = false;
    if (canvas) {
        selectAllProbeText(canvas, QStringLiteral("para probe"));
        // The paragraph buttons act on a paragraph that holds the probe text.
        written = queryPlainText(canvas).contains(QStringLiteral("para probe"));
        if (!written)
            notes += QStringLiteral("probe text missing;");
        for (const auto &alignment : kAlignments) {
            if (!press(run, notes, alignment.button))
                continue;
            const int got = queryBlockFormat(canvas).value(QStringLiteral("alignment")).toInt();
            // Tests a bit and not equality, because the value may carry a vertical flag as well:
            // 132 is 128 for vertical centring plus 4, and 132 & 4 still counts as centred.
            if (got & alignment.flag)
                ++moved;
            else
                notes += QStringLiteral("%1 got %2 want %3;")
                             .arg(QLatin1String(alignment.button))
                             .arg(got)
                             .arg(alignment.flag);
        }
        // The indents are compared with each other and not with a fixed step, so the check holds
        // whatever width one step has.
        const double i0 = leftIndentOf(canvas);
        if (press(run, notes, "ribbonIndentButton")) {
            const double i1 = leftIndentOf(canvas);
            if (i1 > i0)
                ++moved;
            else
                notes += QStringLiteral("indent %1->%2;").arg(shortest(i0), shortest(i1));
            // Lies inside the indent branch because it needs i1 as its starting point: an outdent
            // can show an effect only after an indent.
            if (press(run, notes, "ribbonOutdentButton")) {
                const double i2 = leftIndentOf(canvas);
                if (i1 > i2)
                    ++moved;
                else
                    notes += QStringLiteral("outdent %1->%2;").arg(shortest(i1), shortest(i2));
            }
        }
        insertTextAndPump(canvas, QStringLiteral("UNDOME"));
        // Undo is proved by the marker being there before and gone after. Its absence alone would
        // also be found if it had never been typed.
        const bool typed = queryPlainText(canvas).contains(QStringLiteral("UNDOME"));
        if (press(run, notes, "ribbonHomeUndoButton")) {
            const bool gone = !queryPlainText(canvas).contains(QStringLiteral("UNDOME"));
            if (typed && gone)
                ++moved;
            else
                notes += QStringLiteral("undo typed=%1 gone=%2;").arg(int(typed)).arg(int(gone));
            // Follows a pressed undo, because redo has nothing to bring back otherwise.
            if (press(run, notes, "ribbonHomeRedoButton")) {
                if (queryPlainText(canvas).contains(QStringLiteral("UNDOME")))
                    ++moved;
                else
                    notes += QStringLiteral("redo lost text;");
            }
        }
    }
    const bool passed = canvas && written && moved == 8;
    if (!passed)
        notes += QStringLiteral("moved=%1/8;").arg(moved);
    run.report(formatLine("SELFTEST: %-26s %-4s %s", "ribbon:paragraphEffects", verdictWord(passed).constData(),
                          notes.toLocal8Bit().constData()),
               passed);
}

} // namespace
} // namespace ViewModes

void runPictureAndViewChecks(SelfTestRun &run)
{
    using namespace ViewModes;
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    // Returns without a report line, since the checks for pictures, toggles and formats act
    // through the view model.
    if (!viewModel)
        return;
    checkPictureTab(run, viewModel);
    checkConfirmShared(run);
    checkGeometryRemembered(run);
    checkFullScreen(run);
    checkFocusMode(run);
    checkDisplayToggles(run, viewModel);
    checkFocusKeepsAnExit(run);
    // Ends with a new document, so checkParagraphEffects, which does not make one itself, inserts
    // its text into an empty page.
    checkFormatEffects(run, viewModel);
    checkParagraphEffects(run);
}

} // namespace brixo::Pennix::SelfTest
