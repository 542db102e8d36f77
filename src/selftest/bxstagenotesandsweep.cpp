// The last checks before the hand-over: the section alternation dialog's
// first-page header and alternate texts, the AI commands without a key, the
// note buttons, the watermark image wire, a failed save reported once,
// every ribbon button pressed in turn, and a document from a template.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QJSValue>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>

namespace brixo::Pennix::SelfTest {

namespace {

// Stands for text the user wants translated. The toast must not repeat it, since that would pass
// the source off as a result.
const QString kTranslateSample = QStringLiteral("회의 결과를 정리합니다");
// The summary toast is recognised by the first four characters of this text.
const QString kSummarySample = QStringLiteral("오늘 회의는 세 시에 연다.");
// Only the string matters: it is set on the view model and read back from the canvas, and nothing
// here creates such an image.
const QString kWatermarkProbe = QStringLiteral("Z:/bx_selftest_watermark_probe.png");
// AiKeysRemoved counts to two in its loops and in its array, so a name added here needs those
// changed as well.
constexpr const char *kAiKeyNames[] = { "BRIXO_GEMINI_KEY", "GEMINI_API_KEY" };

// One alternate text of a section: the object names of its field and check box in the dialog, the
// document model's method that reads it back, and a sample stored as UTF-8.
struct AlternateRow
{
    const char *field;
    const char *checkBox;
    const char *getter;
    const char *sample;
};
// The four samples differ, so a text that ends up in the wrong slot does not match when it is read
// back.
const AlternateRow kAlternateRows[] = {
    { "firstPageHeaderTextField", "firstPageHeaderCheck", "getFirstPageHeaderText", "첫 장 머리" },
    { "firstPageFooterTextField", "firstPageFooterCheck", "getFirstPageFooterText", "첫 장 바닥" },
    { "evenPageHeaderTextField", "evenPageHeaderCheck", "getEvenPageHeaderText", "짝수 머리" },
    { "evenPageFooterTextField", "evenPageFooterCheck", "getEvenPageFooterText", "짝수 바닥" },
};

// These are pressed in this order, before any button the sweep finds by itself. Each must exist: a
// name that cannot be found fails the check, so a renamed button has to be renamed here too.
const char *const kPressedFirst[] = {
    "ribbonPagePaperSizeButton", "ribbonPageMarginsButton", "ribbonPageOrientationButton",
    "ribbonPagePageColourButton", "ribbonPageWatermarkButton", "ribbonPageHeaderButton", "ribbonPageFooterButton",
    "ribbonPagePageNumberButton", "ribbonPageSectionAlternationButton", "ribbonPagePageSetupButton",
    "ribbonPageCharFormatButton", "ribbonPageParaFormatButton", "ribbonPageGoToButton", "ribbonDesignThemeDarkButton",
    "ribbonDesignThemeLightButton", "ribbonDesignThemeHighContrastButton", "ribbonDesignPageColourButton",
    "ribbonDesignWatermarkButton", "ribbonToolsWatermarkButton", "ribbonPictureInsertPictureButton",
    "ribbonPictureCaptionButton", "ribbonPictureAddCaptionButton", "ribbonInsertInsertTableButton",
    "ribbonInsertInsertLinkButton", "ribbonInsertInsertBookmarkButton", "ribbonInsertInsertMathButton",
    "ribbonInsertInsertCodeBlockButton", "ribbonInsertInsertHorizontalRuleButton", "ribbonInsertInsertPageBreakButton",
    "ribbonInsertInsertSpecialCharButton", "ribbonInsertInsertTOCButton", "ribbonInsertInsertFootnoteButton",
    "ribbonReferencesInsertTOCButton", "ribbonTableRowAboveButton", "ribbonTableRowBelowButton",
    "ribbonTableColLeftButton", "ribbonTableColRightButton", "ribbonTableRowDeleteButton",
    "ribbonTableColDeleteButton", "ribbonTableEqualiseColsButton", "ribbonTableSplitTableButton",
    "ribbonTableMergeNextTableButton", "ribbonTableTextToTableButton", "ribbonFileNewDocButton",
    "ribbonHomePasteButton", "ribbonHomeCutButton", "ribbonHomeCopyButton", "ribbonHomeStyleManagerButton",
    "ribbonHomeFindButton", "ribbonHomeReplaceButton", "ribbonViewOutlineViewButton", "ribbonViewTrackChangesButton",
    "ribbonViewCommentsButton", "ribbonToolsSpellingButton", "ribbonToolsWordCountButton",
    "ribbonToolsAcceptAllButton", "ribbonToolsRejectAllButton", "ribbonToolsAddBookmarkButton",
    "ribbonToolsGoToBookmarkButton", "ribbonReviewSpellingButton", "ribbonReviewWordCountButton",
};
// Keeps buttons out of the search for further names only. The list above is not filtered by it, so
// a name put in both would still be pressed. Translate and summarise have checks of their own.
const char *const kNeverPressed[] = { "ribbonToolsReadOnlyButton", "ribbonAiTranslateButton",
                                      "ribbonAiSummariseButton",   "ribbonMultiPageButton",
                                      "ribbonFilePrintButton",     "ribbonFilePrintPreviewButton" };
// The sweep presses each of these it finds once, and a second press brings the setting back. A
// name with no object is passed over without failing the check.
const char *const kTogglesBack[] = { "ribbonShowImagesButton", "ribbonStatusBarButton",   "ribbonDocTabsButton",
                                     "ribbonViewFocusButton",  "ribbonViewFullScreenButton", "ribbonViewOutlineViewButton",
                                     "ribbonViewTrackChangesButton", "ribbonViewCommentsButton" };

// A null object is let through, so callers can hand over the result of a lookup as it is. With a
// direct connection the handlers have run when the call returns. Naming a signal, such as clicked,
// emits it.
void invokeByName(QObject *object, const char *member)
{
    if (object)
        QMetaObject::invokeMethod(object, member, Qt::DirectConnection);
}

// Takes five numbers whatever the format uses; spare ones are ignored, and callers fill them with
// 0. The format may hold only %d, five at most, and text beyond 199 characters is cut off.
QByteArray formatted(const char *format, int a, int b, int c, int d, int e)
{
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

// Removes the AI service's key variables while a check runs and puts back
// what they held when it ends.
class AiKeysRemoved
{
public:
    // Each value is read before its variable is removed, as it could not be recovered afterwards.
    AiKeysRemoved()
    {
        for (int i = 0; i < 2; ++i) {
            m_values[i] = qgetenv(kAiKeyNames[i]);
            qunsetenv(kAiKeyNames[i]);
        }
    }
    ~AiKeysRemoved()
    {
        for (int i = 0; i < 2; ++i) {
            // qgetenv gives an empty array both for a variable that was not set and for one set to
            // nothing, so in either case the variable ends up unset.
            if (m_values[i].isEmpty())
                qunsetenv(kAiKeyNames[i]);
            else
                qputenv(kAiKeyNames[i], m_values[i]);
        }
    }
    // A copy would put the keys back when it ended, while the first object was still meant to keep
    // them away.
    AiKeysRemoved(const AiKeysRemoved &) = delete;
    AiKeysRemoved &operator=(const AiKeysRemoved &) = delete;

private:
    // In the order of kAiKeyNames: the same index belongs to the same variable.
    QByteArray m_values[2];
};

// Accepts the English word in any case, also inside a longer word, or its Korean counterpart, so
// the check does not hang on the language of the message.
bool mentionsKey(const QString &message)
{
    return message.contains(QLatin1String("key"), Qt::CaseInsensitive) || message.contains(QStringLiteral("키"));
}

// The menu itself is not a visual item, so a search for its entries has to begin at its content
// item. Gives null when there is no menu or no such item.
QQuickItem *menuContent(QObject *menu)
{
    return menu ? qobject_cast<QQuickItem *>(menu->property("contentItem").value<QObject *>()) : nullptr;
}

// The lock is lifted after the new document is in place, so it is this document that can be typed
// in, whatever an earlier check left behind.
void newEditableDocument(Ui::BxEditorViewModel *viewModel)
{
    viewModel->newDocument();
    pump();
    viewModel->setReadOnly(false);
}

// Opens the dialog, ticks the first-page header box and calls the dialog's own apply function,
// then asks the document whether its first section took the flag.
void checkSectionAltButtons(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    QObject *dialog = run.object(QStringLiteral("sectionAlternationDialog"));
    QObject *row = run.object(QStringLiteral("sectionAlternationButtonRow"));
    QObject *checkBox = run.object(QStringLiteral("firstPageHeaderCheck"));
    bool invoked = false;
    bool flag = false;
    if (dialog && row && checkBox && startViewModel) {
        // The dialog's own view model is asked, as that is the one the dialog writes to; it need
        // not be startViewModel, which only has to exist here.
        QObject *documentModel = dialog->property("viewModel").value<QObject *>();
        invokeByName(dialog, "open");
        checkBox->setProperty("checked", true);
        QVariant ignored;
        // A QML function hands back a QVariant, so one is declared for the result although it is
        // not used.
        invoked = QMetaObject::invokeMethod(dialog, "_apply", Qt::DirectConnection, Q_RETURN_ARG(QVariant, ignored));
        if (documentModel) {
            // The flag is read first and then cleared, so the document does not keep a first-page
            // header into the next checks. The setter takes the value before the section index.
            QMetaObject::invokeMethod(documentModel, "isFirstPageHeaderDifferent", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, flag), Q_ARG(int, 0));
            QMetaObject::invokeMethod(documentModel, "setFirstPageHeaderDifferent", Qt::DirectConnection,
                                      Q_ARG(bool, false), Q_ARG(int, 0));
        }
    }
    const bool passed = flag && invoked && row;
    run.report(verdictLine("sectionAltButtons", verdictWord(passed),
                           formatted("(dlg=%d row=%d chk=%d inv=%d flag=%d)", dialog ? 1 : 0, row ? 1 : 0,
                                     checkBox ? 1 : 0, int(invoked), int(flag))),
               passed);
}

// Runs the round trip three times: off, on, off. The last one comes straight after an on, which is
// where a box that kept its earlier state would give itself away. wasOpen is shown in the verdict
// but does not decide it.
void checkSectionAltReloads(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("sectionAlternationDialog"));
    QObject *checkBox = run.object(QStringLiteral("firstPageHeaderCheck"));
    QObject *documentModel = dialog ? dialog->property("viewModel").value<QObject *>() : nullptr;
    bool off = false;
    bool on = false;
    bool wasOpen = false;
    if (dialog && checkBox && documentModel) {
        wasOpen = dialog->property("visible").toBool();
        const bool firstOff = firstPageHeaderRoundTrip(documentModel, dialog, checkBox, false);
        on = firstPageHeaderRoundTrip(documentModel, dialog, checkBox, true);
        // The call stands on the left of the && so that the second off run takes place even when
        // the first one failed.
        off = firstPageHeaderRoundTrip(documentModel, dialog, checkBox, false) && firstOff;
    }
    const bool passed = off && on;
    run.report(verdictLine("dialog:sectionAltReloads", verdictWord(passed),
                           formatted("(off=%d on=%d wasOpen=%d)", int(off), int(on), int(wasOpen), 0, 0)),
               passed);
}

// Takes each alternate text through the dialog and back: open, tick, type, apply, close, then read
// it from the document rather than from the field. Stops at the first row that fails.
void checkSectionAltText(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("sectionAlternationDialog"));
    QObject *checkBox = run.object(QStringLiteral("firstPageHeaderCheck"));
    QObject *documentModel = dialog ? dialog->property("viewModel").value<QObject *>() : nullptr;
    QString problems;
    bool passed = dialog && checkBox && documentModel;
    if (passed) {
        for (const AlternateRow &row : kAlternateRows) {
            reopenPopup(dialog);
            QObject *field = run.object(QString::fromLatin1(row.field));
            // The box is looked up only once its field is there, so the message below can name the
            // one that is absent.
            QObject *box = field ? run.object(QString::fromLatin1(row.checkBox)) : nullptr;
            if (!field || !box) {
                problems += QString::fromLatin1(field ? row.checkBox : row.field) + QLatin1Char(' ');
                passed = false;
                // The dialog was opened for this row, so it is closed before the loop is left.
                invokeByName(dialog, "close");
                pump();
                break;
            }
            box->setProperty("checked", true);
            pump();
            const QString sample = QString::fromUtf8(row.sample);
            field->setProperty("text", sample);
            QVariant ignored;
            QMetaObject::invokeMethod(dialog, "_apply", Qt::DirectConnection, Q_RETURN_ARG(QVariant, ignored));
            pump();
            invokeByName(dialog, "close");
            pump();
            // Starts out empty, so a getter that cannot be invoked leaves a text unlike the sample
            // and the row fails.
            QString read;
            QMetaObject::invokeMethod(documentModel, row.getter, Qt::DirectConnection, Q_RETURN_ARG(QString, read),
                                      Q_ARG(int, 0));
            if (read != sample) {
                problems += QStringLiteral("%1=[%2] ").arg(QString::fromLatin1(row.getter), read);
                passed = false;
                break;
            }
        }
    }
    const QString detail = problems.isEmpty() ? QStringLiteral("all four round-trip") : problems;
    char head[40];
    // Only the short, bounded part goes through the fixed buffer. The detail holds text read from
    // the document and is appended as a byte array, which grows as needed.
    std::snprintf(head, sizeof head, "(dlg=%d ", dialog ? 1 : 0);
    run.report(verdictLine("dialog:sectionAltText", verdictWord(passed), head + detail.toLocal8Bit() + ')'), passed);
}

// Types and selects a sample while no key is set, picks English from the translate menu and judges
// the toast that comes up: it has to speak of the missing key instead of showing something that
// looks like a translation.
void checkTranslateSaysNoKey(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    QObject *button = run.object(QStringLiteral("ribbonAiTranslateButton"));
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    bool selected = false;
    QString message;
    {
        // Lives until the inner block ends, so the keys are back in the environment before the
        // verdict is worked out.
        const AiKeysRemoved noKeys;
        if (button && toast && startViewModel) {
            newEditableDocument(startViewModel);
            QObject *canvas = run.object(QStringLiteral("editorCanvas"));
            // The selection is read from the view model the canvas is showing, which may differ
            // from the one passed in; that one serves only if the canvas has none.
            auto *target = canvas ? qobject_cast<Ui::BxEditorViewModel *>(canvas->property("viewModel").value<QObject *>())
                                  : nullptr;
            if (!target)
                target = startViewModel;
            insertTextAndPump(canvas, kTranslateSample);
            if (qobject_cast<QQuickItem *>(canvas))
                pressKey(canvas, Qt::Key_A, Qt::ControlModifier);
            selected = !target->selectedText().isEmpty();
            // Cleared first, so that a message left by an earlier check is not taken for the
            // answer to this click.
            toast->setProperty("lastMessage", QString());
            invokeByName(button, "clicked");
            pump5();
            QObject *menu = run.object(QStringLiteral("aiTranslateMenu"));
            invokeByName(findItemByName(menuContent(menu), QStringLiteral("aiLangItem_en")), "triggered");
            pump5();
            invokeByName(menu, "close");
            pump();
            message = toast->property("lastMessage").toString();
            startViewModel->newDocument();
            pump();
        }
    }
    // An empty message fails, and so does the prompt to select something first, which would mean
    // the selection did not reach the command. A message with the translation marker or with the
    // sample itself would be a made-up result.
    const bool passed = button && toast && selected && !message.isEmpty() && !message.contains(QStringLiteral("[번역"))
                        && !message.contains(kTranslateSample) && !message.contains(QStringLiteral("먼저 선택"))
                        && mentionsKey(message);
    // The message is cut to 60 characters to keep the verdict line short; the test above uses the
    // whole text.
    const QByteArray detail = "(sel=" + QByteArray::number(int(selected)) + " msg=[" + message.left(60).toLocal8Bit()
                              + "])";
    run.report(verdictLine("ai:translateSaysNoKey", verdictWord(passed), detail), passed);
}

// Compares the languages the view model lists with the entries found in the menu, one aiLangItem_
// entry for each code, then picks Korean and expects the ribbon to remember it as the target.
void checkTranslatePicksLanguage(SelfTestRun &run)
{
    QObject *ribbon = run.object(QStringLiteral("ribbonBar"));
    QObject *button = run.object(QStringLiteral("ribbonAiTranslateButton"));
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    // A -1 in the verdict means the step was not reached, while 0 means it was reached and nothing
    // was found.
    int listed = -1;
    int offered = -1;
    QString target;
    if (ribbon && button && toast) {
        auto *viewModel = qobject_cast<Ui::BxEditorViewModel *>(ribbon->property("editorViewModel").value<QObject *>());
        const QStringList codes = viewModel ? viewModel->supportedTranslationLanguages() : QStringList();
        listed = int(codes.size());
        invokeByName(button, "clicked");
        pump5();
        QObject *menu = run.object(QStringLiteral("aiTranslateMenu"));
        if (QQuickItem *content = menuContent(menu)) {
            offered = 0;
            for (const QString &code : codes) {
                if (findItemByName(content, QStringLiteral("aiLangItem_") + code))
                    ++offered;
            }
            invokeByName(findItemByName(content, QStringLiteral("aiLangItem_ko")), "triggered");
            pump5();
        }
        target = ribbon->property("aiTranslateTarget").toString();
        invokeByName(menu, "close");
        pump();
    }
    // Asks for at least two languages, so a pair of equal but empty counts cannot pass. Five
    // languages listed with four entries in the menu, for example, fail as well.
    const bool passed = listed >= 2 && offered == listed && target == QLatin1String("ko");
    char head[80];
    std::snprintf(head, sizeof head, "(listed=%d offered=%d target=[", listed, offered);
    run.report(verdictLine("ai:translatePicksLanguage", verdictWord(passed), head + target.toLocal8Bit() + "])"),
               passed);
}

// With no key set, the summary has to come from the text itself, and the toast has to say that a
// key is missing.
void checkSummariseSaysLocal(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    QObject *button = run.object(QStringLiteral("ribbonAiSummariseButton"));
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    // Starts as true, the failing value: if the client is absent or the call does not go through,
    // the check cannot pass by accident.
    bool key = true;
    QString message;
    {
        const AiKeysRemoved noKeys;
        if (button && toast && startViewModel) {
            newEditableDocument(startViewModel);
            insertTextAndPump(run.object(QStringLiteral("editorCanvas")), kSummarySample);
            if (QObject *client = run.object(QStringLiteral("aiClient")))
                QMetaObject::invokeMethod(client, "hasApiKey", Qt::DirectConnection, Q_RETURN_ARG(bool, key));
            toast->setProperty("lastMessage", QString());
            invokeByName(button, "clicked");
            pump5();
            message = toast->property("lastMessage").toString();
            startViewModel->newDocument();
            pump();
        }
    }
    // Both parts are needed in one message: the start of the sample, "오늘 회", shows that a summary
    // was made from the text, and the mention of a key tells the user why it is a local one.
    const bool passed = button && toast && !key && message.contains(kSummarySample.left(4)) && mentionsKey(message);
    const QByteArray detail =
        "(key=" + QByteArray::number(int(key)) + " msg=[" + message.left(60).toLocal8Bit() + "])";
    run.report(verdictLine("ai:summariseSaysLocal", verdictWord(passed), detail), passed);
}

// Both buttons open the same dialog, so being visible is not enough: isFootnote has to be true
// after the first button and false after the second.
void checkRefNotesButtons(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("footnoteDialog"));
    bool passed = dialog;
    const std::pair<const char *, bool> rows[] = { { "ribbonRefFootnoteButton", true },
                                                   { "ribbonRefEndnoteButton", false } };
    for (const auto &[name, footnote] : rows) {
        QObject *button = run.object(QString::fromLatin1(name));
        bool held = false;
        if (button && dialog) {
            invokeByName(button, "clicked");
            held = dialog->property("visible").toBool() && dialog->property("isFootnote").toBool() == footnote;
            if (held)
                invokeByName(dialog, "close");
        }
        // A failed row fails the whole check, but the loop goes on, so the other button is pressed
        // too.
        passed = passed && held;
    }
    run.report(verdictLine("refNotesButtons", verdictWord(passed)), passed);
}

// Sets a path on the window's current view model and reads it from the canvas at once, with no
// event pass between, because a QML binding follows the change directly. The path is cleared
// afterwards.
void checkWatermarkImageWire(SelfTestRun &run)
{
    QQuickItem *canvas = run.item(QStringLiteral("editorCanvas"));
    QObject *viewModel = run.root()->property("editorViewModel").value<QObject *>();
    bool passed = false;
    if (canvas && viewModel) {
        viewModel->setProperty("watermarkImagePath", kWatermarkProbe);
        passed = canvas->property("watermarkImagePath").toString() == kWatermarkProbe;
        viewModel->setProperty("watermarkImagePath", QString());
    }
    run.report(verdictLine("watermarkImageWire", verdictWord(passed)), passed);
}

// Saves to a place that cannot be written and counts the signals. The failure has to be signalled
// exactly once, with no success beside it, and the toast has to be of the error type.
void checkSaveFailureSurfaced(SelfTestRun &run)
{
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    auto *viewModel =
        qobject_cast<Ui::BxEditorViewModel *>(run.root()->property("editorViewModel").value<QObject *>());
    bool invoked = false;
    int failures = 0;
    int successes = 0;
    QString type;
    if (toast && viewModel) {
        // Both connections are kept so they can be cut below: the lambdas refer to local counters,
        // and the view model lives on after this function returns.
        const QMetaObject::Connection failed =
            QObject::connect(viewModel, &Ui::BxEditorViewModel::saveFailed, viewModel, [&failures]() { ++failures; });
        const QMetaObject::Connection succeeded = QObject::connect(
            viewModel, &Ui::BxEditorViewModel::saveSucceeded, viewModel, [&successes]() { ++successes; });
        // A folder that does not exist, inside the run's own scratch folder.
        const QString target = run.scratchFolder() + QStringLiteral("/bx_selftest_noexist_dir/save_target.docx");
        // The call is direct and the toast is read right after it without an event pass, so the
        // save has to report its failure before it returns.
        invoked = QMetaObject::invokeMethod(viewModel, "saveDocumentAs", Qt::DirectConnection,
                                            Q_ARG(QUrl, QUrl::fromLocalFile(target)));
        type = toast->property("lastType").toString();
        QObject::disconnect(failed);
        QObject::disconnect(succeeded);
    }
    // invoked is not tested on its own: if the call did not go through, the failure count stays at
    // 0 and the check fails by that.
    const bool passed = failures == 1 && successes == 0 && type == QLatin1String("error");
    char head[80];
    std::snprintf(head, sizeof head, "(inv=%d fail=%d ok=%d type=", int(invoked), failures, successes);
    run.report(verdictLine("saveFailureSurfaced", verdictWord(passed),
                           head + (type.isEmpty() ? QByteArray("<none>") : type.toLocal8Bit()) + ')'),
               passed);
}

// Presses the listed buttons and then every further ribbon button found by its name, clearing away
// what each one opened. It passes when no name was missing and the window still answers at the
// end.
void checkPressAll(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    QObject *root = run.root();
    // Gives the sweep some text and a table to work on, as many of the buttons act on one or the
    // other.
    if (QObject *canvas = run.object(QStringLiteral("editorCanvas"))) {
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("cell")));
        if (startViewModel)
            startViewModel->insertTable(3, 3);
        pump();
    }
    QStringList names;
    for (const char *name : kPressedFirst)
        names.append(QString::fromLatin1(name));
    QStringList never;
    for (const char *name : kNeverPressed)
        never.append(QString::fromLatin1(name));
    // Further buttons are recognised by their object name alone, so one that does not begin with
    // "ribbon" and end in "Button" goes unpressed. Names already listed are left out to avoid a
    // second press.
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *object : all) {
        const QString name = object->objectName();
        if (name.startsWith(QLatin1String("ribbon")) && name.endsWith(QLatin1String("Button")) && !never.contains(name)
            && !names.contains(name))
            names.append(name);
    }

    int pressed = 0;
    QStringList missing;
    for (const QString &name : std::as_const(names)) {
        // Looked up by name at its turn instead of kept as a pointer, since an earlier press may
        // have destroyed the object. One that has gone by then counts as missing.
        QObject *button = run.object(name);
        if (!button) {
            missing.append(name);
            continue;
        }
        ++pressed;
        invokeByName(button, "clicked");
        pump();
        // Closes what the press opened before the next one, so no dialog or menu stands in the
        // way. The events are run both before and after, to let it open and then go.
        invokeByName(root, "_closeTransients");
        pump();
    }
    for (const char *name : kTogglesBack) {
        if (QObject *toggle = run.object(QString::fromLatin1(name))) {
            invokeByName(toggle, "clicked");
            pump();
        }
    }
    // Drops whatever the presses wrote into this document, so the template check does not start
    // from it.
    if (startViewModel) {
        startViewModel->newDocument();
        pump();
    }
    const bool alive = root->property("visible").isValid();
    const bool passed = missing.isEmpty() && pressed >= 16 && alive;
    char head[80];
    std::snprintf(head, sizeof head, "(pressed=%d missing=%d", pressed, int(missing.size()));
    // Names the missing buttons, parted by commas; with none missing nothing is added to the
    // counts.
    const QByteArray names_ = missing.isEmpty() ? QByteArray() : ' ' + missing.join(QLatin1Char(',')).toLocal8Bit();
    run.report(verdictLine("ribbon:pressAll", verdictWord(passed), head + names_ + ')'), passed);
}

// Lets the dialog make a document from its selected template. The result must be a new view model
// that has no file path and counts as unmodified, so that a save cannot fall on the template.
void checkTemplate(SelfTestRun &run, Ui::BxEditorViewModel *startViewModel)
{
    QObject *root = run.root();
    QObject *dialog = run.object(QStringLiteral("templateDialog"));
    bool passed = false;
    if (dialog && startViewModel) {
        const QStringList names = startViewModel->templateNames();
        callQmlFunction(dialog, "showUse");
        QVariant shown = dialog->property("names");
        // The list may arrive as a wrapped JavaScript array; unwrapped, its length can be compared
        // with the number of templates the view model knows.
        if (shown.metaType() == QMetaType::fromType<QJSValue>())
            shown = shown.value<QJSValue>().toVariant();
        // Read before the template is used. A higher number afterwards shows that a new view model
        // was made and that the current document was not simply filled.
        const int before = root->property("_nextVmId").toInt();
        const bool used = callQmlFunction(dialog, "_useSelected").toBool();
        auto *made = qobject_cast<Ui::BxEditorViewModel *>(root->property("editorViewModel").value<QObject *>());
        // True only when there is a view model, which is why the last condition below can call
        // isModified without a null test of its own.
        const bool pathless = made && made->filePath().isEmpty();
        const int after = root->property("_nextVmId").toInt();
        passed = !names.isEmpty() && shown.toList().size() == names.size() && used && pathless && before < after
                 && !made->isModified();
    }
    run.report(verdictLine("dialog:template", verdictWord(passed)), passed);
}

} // namespace

// Runs the checks one after another on the same window, so their order counts. The sweep comes
// late because it presses nearly everything, and the template check is last because it leaves the
// window on a newly made document.
void runNotesAndSweepChecks(SelfTestRun &run)
{
    // Tab 0's view model, the one the run began with.
    Ui::BxEditorViewModel *startViewModel = run.firstViewModel();
    checkSectionAltButtons(run, startViewModel);
    checkSectionAltReloads(run);
    checkSectionAltText(run);
    checkTranslateSaysNoKey(run, startViewModel);
    checkTranslatePicksLanguage(run);
    checkSummariseSaysLocal(run, startViewModel);
    checkRefNotesButtons(run);
    checkWatermarkImageWire(run);
    checkSaveFailureSurfaced(run);
    checkPressAll(run, startViewModel);
    checkTemplate(run, startViewModel);
}

} // namespace brixo::Pennix::SelfTest
