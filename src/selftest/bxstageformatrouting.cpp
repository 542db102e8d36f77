// The second stage: the end of the operating-system session is refused while
// a document has unsaved changes, the editor view has a view model, and every
// ribbon format button and format dialog reaches the canvas with the named
// format it stands for.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QColor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSet>
#include <QWindow>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace brixo::Pennix::SelfTest {

namespace {

// Pairs a button's object name with the op name that canvasFormatRequested must carry after a
// click.
struct ButtonOp
{
    const char *button;
    const char *op;
};

// Only op names are compared, not the values sent with them. That is why the four alignment
// buttons share "align" and the two indent buttons share "indentDelta".
constexpr ButtonOp kRibbonFormatButtons[] = {
    { "ribbonBoldButton", "bold" },
    { "ribbonItalicButton", "italic" },
    { "ribbonUnderlineButton", "underline" },
    { "ribbonStrikeButton", "strikethrough" },
    { "ribbonSubscriptButton", "subscript" },
    { "ribbonSuperscriptButton", "superscript" },
    { "ribbonAlignLeftButton", "align" },
    { "ribbonAlignCenterButton", "align" },
    { "ribbonAlignRightButton", "align" },
    { "ribbonAlignJustifyButton", "align" },
    { "ribbonIndentButton", "indentDelta" },
    { "ribbonOutdentButton", "indentDelta" },
};

#ifdef Q_OS_WIN
// The answer to a simulated end of session: 1 when it may end, 0 when refused.
int simulateEndOfSession(QWindow *window)
{
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    // SendMessageW returns only after the window procedure has answered, so the answer can be used
    // at once.
    const LRESULT answer = SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP);
    // A zero wParam tells the window that the session is not ending after all, which closes the
    // simulated query whatever the answer was.
    SendMessageW(handle, WM_ENDSESSION, 0, ENDSESSION_CLOSEAPP);
    return int(answer);
}
#endif

// Connects to the view model's format requests for the life of the recorder.
class FormatRecorder
{
public:
    // The connected lambda holds the address of this object, so the recorder must stay where it is
    // and disconnect before it dies.
    FormatRecorder(Ui::BxEditorViewModel *viewModel)
    {
        // Without a context object the lambda runs directly inside the emission, so both fields
        // are up to date as soon as a synchronous request returns. It also means nothing but the
        // destructor or the view model's end breaks the connection.
        m_connection = QObject::connect(viewModel, &Ui::BxEditorViewModel::canvasFormatRequested,
                                        [this](const QString &op, const QVariant &) {
                                            last = op;
                                            seen.insert(op);
                                        });
    }
    // Otherwise the next format request would write into a destroyed recorder.
    ~FormatRecorder() { QObject::disconnect(m_connection); }
    // A copy would hold the same connection handle, and destroying it would cut off the original.
    FormatRecorder(const FormatRecorder &) = delete;
    FormatRecorder &operator=(const FormatRecorder &) = delete;

    // Holds the newest op only. The ribbon check clears it before each click, while the dialog
    // checks use the accumulated set because one apply sends several ops.
    QString last;
    QSet<QString> seen;

private:
    QMetaObject::Connection m_connection;
};

// "(%d/N ops)" with ", missing a,b" when ops are missing; true when none is.
bool reportDialogOps(SelfTestRun &run, const char *check, const QSet<QString> &seen, const QStringList &expected)
{
    // Ops that were seen but not expected are ignored; only absent ones fail the check.
    QStringList missing;
    for (const QString &op : expected) {
        if (!seen.contains(op))
            missing.append(op);
    }
    // With seven expected ops and only lineSpacing unseen, the text becomes "(6/7 ops, missing
    // lineSpacing)".
    QString detail = QStringLiteral("(%1/%2 ops").arg(expected.size() - missing.size()).arg(expected.size());
    if (!missing.isEmpty())
        detail += QLatin1String(", missing ") + missing.join(QLatin1Char(','));
    detail += QLatin1Char(')');
    run.report(verdictLine(check, verdictWord(missing.isEmpty()), detail.toLocal8Bit()), missing.isEmpty());
    return missing.isEmpty();
}

void checkRibbonFormatButtons(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    FormatRecorder recorder(viewModel);
    for (const ButtonOp &row : kRibbonFormatButtons) {
        QObject *button = run.object(QString::fromLatin1(row.button));
        // Neighbouring rows share an op, so without this a dead centre button would pass on the
        // "align" left behind by the left button.
        recorder.last.clear();
        if (button)
            QMetaObject::invokeMethod(button, "clicked", Qt::AutoConnection);
        // If a click sends several requests, the last one decides.
        const bool passed = button && recorder.last == QLatin1String(row.op);
        const QByteArray op = recorder.last.isEmpty() ? QByteArrayLiteral("<none>") : recorder.last.toLocal8Bit();
        run.report(verdictLine(row.button, verdictWord(passed), "(op=" + op + ')'), passed);
    }
}

void checkParagraphDialog(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("paraFormatDialog"));
    if (!dialog) {
        run.report(verdictLine("dialog:paraFormat", "FAIL", "(not found)"), false);
        return;
    }
    FormatRecorder recorder(viewModel);
    QMetaObject::invokeMethod(dialog, "_applyChanges", Qt::AutoConnection);
    // No value is changed in the dialog beforehand, so it passes only if applying sends all seven
    // settings and not just the altered ones.
    reportDialogOps(run, "dialog:paraFormat", recorder.seen,
                    { QStringLiteral("align"), QStringLiteral("leftIndent"), QStringLiteral("rightIndent"),
                      QStringLiteral("firstLineIndent"), QStringLiteral("spaceBefore"), QStringLiteral("spaceAfter"),
                      QStringLiteral("lineSpacing") });
}

void checkCharacterDialog(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("charFormatDialog"));
    if (!dialog) {
        run.report(verdictLine("dialog:charFormat", "FAIL", "(not found)"), false);
        return;
    }
    // The family is one the dialog passes on as it is; whether it is
    // installed plays no part in routing it to the canvas.
    dialog->setProperty("_fontFamily", QStringLiteral("Arial"));
    // Together with the family above, each of the six ops expected below has a value set for it.
    // The values themselves are not compared, only the arrival of the ops.
    dialog->setProperty("_fontSize", 14);
    dialog->setProperty("_fontColor", QColor(QStringLiteral("#FF0000")));
    dialog->setProperty("_highlightColor", QColor(QStringLiteral("#00FF00")));
    dialog->setProperty("_letterSpacing", 120);
    dialog->setProperty("_charWidth", 90);
    // Created after the properties are set, so a request sent while setting them cannot pass for
    // one sent by applying.
    FormatRecorder recorder(viewModel);
    QMetaObject::invokeMethod(dialog, "_applyFormat", Qt::AutoConnection);
    reportDialogOps(run, "dialog:charFormat", recorder.seen,
                    { QStringLiteral("fontFamily"), QStringLiteral("fontSize"), QStringLiteral("color"),
                      QStringLiteral("highlight"), QStringLiteral("letterSpacing"), QStringLiteral("charWidth") });
}

void checkPageSetupDialog(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *dialog = run.object(QStringLiteral("pageSetupDialog"));
    if (!dialog) {
        run.report(verdictLine("dialog:pageSetup", "FAIL", "(not found)"), false);
        return;
    }
    // Four different margins expose swapped sides: with left and right exchanged, left would read
    // 80 instead of 70 and fail.
    dialog->setProperty("marginTopPt", 50);
    dialog->setProperty("marginBottomPt", 60);
    dialog->setProperty("marginLeftPt", 70);
    dialog->setProperty("marginRightPt", 80);
    dialog->setProperty("selectedLandscape", true);
    QMetaObject::invokeMethod(dialog, "_applySettings", Qt::AutoConnection);
    // The outcome is read from the view model and not from recorded requests. No events are
    // processed in between, so applying must take effect before it returns.
    const double top = viewModel->marginTop();
    const double bottom = viewModel->marginBottom();
    const double left = viewModel->marginLeft();
    const double right = viewModel->marginRight();
    const bool landscape = viewModel->landscapeOrientation();
    // Leaves room for rounding: 50.4 passes for 50, while 50.6 does not.
    const auto near = [](double got, double want) { return std::abs(got - want) <= 0.5; };
    const bool passed = near(top, 50) && near(bottom, 60) && near(left, 70) && near(right, 80) && landscape;
    char detail[160];
    std::snprintf(detail, sizeof detail, "(T%g B%g L%g R%g land=%d)", top, bottom, left, right, landscape ? 1 : 0);
    run.report(verdictLine("dialog:pageSetup", verdictWord(passed), detail), passed);
}

} // namespace

void runSessionEndCheck(SelfTestRun &run)
{
    const QString platform = QGuiApplication::platformName();
#ifdef Q_OS_WIN
    Ui::BxEditorViewModel *viewModel = run.firstViewModel();
    // The messages need a real native window, so other platform plugins on Windows, such as
    // offscreen, take the skip below.
    if (viewModel && run.window() && platform == QLatin1String("windows")) {
        // -1 means the question was never put because the document was already modified. It stays
        // distinct from 0, a refusal, and fails the check.
        const int clean = viewModel->isModified() ? -1 : simulateEndOfSession(run.window());
        if (QObject *canvas = run.object(QStringLiteral("editorCanvas")))
            QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::AutoConnection, Q_ARG(QString, QStringLiteral("x")));
        // Lets the insertion take effect before the modified flag is read.
        pump();
        // Here -1 means the insertion did not mark the document as modified, so there was no
        // unsaved work to protect.
        const int withEdit = viewModel->isModified() ? simulateEndOfSession(run.window()) : -1;
        // Drops the inserted text, so the checks that follow do not start from a modified
        // document. The flag is read again to confirm it.
        viewModel->newDocument();
        pump();
        const int restored = viewModel->isModified() ? 0 : 1;
        // A full pass reads "clean=1 withEdit=0 restored=1": the end is allowed, then refused,
        // then the document is unmodified again.
        const bool passed = clean == 1 && withEdit == 0 && restored == 1;
        char detail[120];
        std::snprintf(detail, sizeof detail, "(clean=%d withEdit=%d restored=%d)", clean, withEdit, restored);
        run.report(verdictLine("endSessionKeepsUnsaved", verdictWord(passed), detail), passed);
        return;
    }
#endif
    // The session-end messages exist on Windows only.
    run.note(verdictLine("endSessionKeepsUnsaved", "skip", "(platform " + platform.toLocal8Bit() + ')'));
}

bool runViewModelCheck(SelfTestRun &run)
{
    const bool found = run.activeViewModel() != nullptr;
    char line[80];
    std::snprintf(line, sizeof line, "SELFTEST: %-12s %-4s", "viewModel", verdictWord(found).constData());
    run.report(line, found);
    // Handed back so that the caller can tell whether the checks that need a view model may run.
    return found;
}

// Needs an active view model, since the checks connect to it and read from it directly. The page
// setup check comes last and leaves its margins and landscape setting in place.
void runFormatRoutingChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.activeViewModel();
    checkRibbonFormatButtons(run, viewModel);
    checkParagraphDialog(run, viewModel);
    checkCharacterDialog(run, viewModel);
    checkPageSetupDialog(run, viewModel);
}

} // namespace brixo::Pennix::SelfTest
