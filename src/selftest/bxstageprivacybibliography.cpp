// The privacy scan finds what was just typed and distribution mode locks and
// unlocks; refused commands never announce success and sharing copies
// nothing under distribution mode; the bibliography dialog applies a style,
// imports BibTeX and deletes; the watermark picture changes only when the
// dialog is accepted; and a language switch retranslates at once.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QGuiApplication>

namespace brixo::Pennix::SelfTest {

namespace PrivacyAndBibliography {
namespace {

const QString kTelephone = QStringLiteral("010-9876-5432");

// Types the number before starting the scan, since the scan can only list what the document
// already holds. One result is enough and more are accepted, because the document may contain
// other finds. The distribution button is then clicked twice: after the first click both
// distributionMode and readOnly must be true, after the second both must be false. If a control is
// missing, the steps are skipped and the check fails.
void checkPrivacyAndDistribution(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *scanButton = run.object(QStringLiteral("ribbonPrivacyScanButton"));
    QObject *distribution = run.object(QStringLiteral("ribbonDistributionButton"));
    QObject *dialog = run.object(QStringLiteral("privacyScanDialog"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    int found = 0;
    bool locked = false;
    bool passed = false;
    if (scanButton && distribution && dialog && canvas) {
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::AutoConnection, Q_ARG(QString, kTelephone));
        invokeClicked(scanButton);
        found = dialog->property("results").toList().size();
        invokeClicked(distribution);
        locked = model->distributionMode() && model->readOnly();
        invokeClicked(distribution);
        pump();
        const bool unlocked = !model->distributionMode() && !model->readOnly();
        passed = found >= 1 && locked && unlocked;
        if (passed)
            QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
    }
    run.report(verdictLine("privacyAndDistribution", verdictWord(passed),
                           QStringLiteral("(pii=%1 distReadOnly=%2)").arg(found).arg(int(locked)).toLocal8Bit()),
               passed);
}

// A refused command may stay silent or show some other message; only the exact success text counts
// against it. Failures are collected in one string, so a single run names all of them, and the
// check passes when that string stays empty.
void checkRefusedActions(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    QObject *share = run.object(QStringLiteral("ribbonFileShareButton"));
    if (!toast || !share) {
        run.report(verdictLine("refusedActionsNotAnnounced", "FAIL"), false);
        return;
    }
    // Pairs a button with the exact toast text that must not appear while the document is
    // read-only.
    struct Refusal
    {
        const char *button;
        QString success;
    };
    const Refusal refusals[] = { { "ribbonPageHeaderButton", QStringLiteral("머리글이 추가되었습니다") },
                                 { "ribbonPageFooterButton", QStringLiteral("바닥글이 추가되었습니다") },
                                 { "ribbonToolsAcceptAllButton", QStringLiteral("모든 변경이 수락되었습니다") },
                                 { "ribbonToolsRejectAllButton", QStringLiteral("모든 변경이 거부되었습니다") } };
    QString failures;
    model->setReadOnly(true);
    for (const Refusal &refusal : refusals) {
        QObject *button = run.object(QLatin1String(refusal.button));
        if (!button) {
            // A button that cannot be found is a failure too; skipping it quietly would let the
            // check pass without trying the command.
            failures += QStringLiteral(" missing:%1").arg(QLatin1String(refusal.button));
            continue;
        }
        const QString said = clickAndReadToast(toast, button);
        if (said == refusal.success)
            failures += QStringLiteral(" %1 said [%2]").arg(QLatin1String(refusal.button), said);
    }
    model->setReadOnly(false);

    QClipboard *clipboard = QGuiApplication::clipboard();
    // The marker makes a copy visible: if the clipboard still reads STALE after the click, nothing
    // was written to it.
    clipboard->setText(QStringLiteral("STALE"));
    model->setDistributionMode(true);
    const QString shareToast = clickAndReadToast(toast, share);
    // Read before the mode is lifted. Clipboard and toast are judged separately, because a share
    // could copy without saying so or announce a copy it did not make.
    const QString copied = clipboard->text();
    model->setDistributionMode(false);
    pump();
    if (copied != QLatin1String("STALE"))
        failures += QStringLiteral(" share copied under distribution mode");
    if (shareToast == QStringLiteral("클립보드에 복사됨"))
        failures += QStringLiteral(" share claimed a copy under distribution mode");
    // The counterpart to the refusal: with the mode off the same button has to replace the marker.
    // Without this step a share button that does nothing would pass.
    invokeClicked(share);
    pump();
    if (clipboard->text() == QLatin1String("STALE"))
        failures += QStringLiteral(" unlocked share did not copy");

    model->setReadOnly(true);
    // Clears the last message first, so that the toast from the share step is not mistaken for the
    // answer to insertBookmark.
    toast->setProperty("lastMessage", QString());
    QMetaObject::invokeMethod(run.root(), "handleCommand", Qt::AutoConnection,
                              Q_ARG(QVariant, QVariant(QStringLiteral("insertBookmark"))));
    pump();
    const QString bookmarkToast = toast->property("lastMessage").toString();
    model->setReadOnly(false);
    if (bookmarkToast == QStringLiteral("책갈피가 추가되었습니다"))
        failures += QStringLiteral(" palette bookmark said [%1]").arg(bookmarkToast);

    const bool passed = failures.isEmpty();
    run.report(verdictLine("refusedActionsNotAnnounced", verdictWord(passed)) + failures.toLocal8Bit(), passed);
}

// Applies style and BibTeX text through one call of _apply, then checks each effect in the model.
// With an empty bibliography the entry count goes 0 to 1 on import and back to 0 on removal. The
// style must read MLA after index 1 was set.
void checkBibliography(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("bibliographyDialog"));
    bool passed = false;
    if (dialog) {
        dialog->setProperty("_styleIndex", 1);
        dialog->setProperty("_bibtexText",
                            QStringLiteral("@article{kim2020,\n  author = {Kim},\n  title = {A},\n  year = {2020}\n}\n"));
        const int before = model->bibliographyEntries().size();
        callFunction(dialog, "_apply");
        const bool styled = model->citationStyle() == QLatin1String("MLA");
        const int entries = model->bibliographyEntries().size();
        const bool imported = entries > before;
        bool deleted = false;
        // Removal is tried whenever there is an entry, even if the import added none, and it takes
        // the first entry rather than looking for the imported one. The count must drop by exactly
        // one.
        if (entries > 0) {
            callFunction(dialog, "_removeAt", { 0 });
            deleted = model->bibliographyEntries().size() == entries - 1;
        }
        passed = styled && imported && deleted;
    }
    reportVerdict(run, "dialog:bibliography", passed);
}

// The watermark dialog embeds the picked picture in the document, never a
// path to it, so the staged picture is a real file and the stored value its
// embedded form.
void checkWatermarkPath(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("watermarkDialog"));
    // Uses the model the dialog itself refers to. If the dialog is missing or the property holds
    // another type, the pointer is null, the steps are skipped and all four flags stay false.
    auto *model = dialog ? qobject_cast<Ui::BxEditorViewModel *>(dialog->property("editorViewModel").value<QObject *>())
                         : nullptr;
    bool waited = false;
    bool cancelled = false;
    bool accepted = false;
    bool cleared = false;
    const QString picture = run.scratchFolder() + QStringLiteral("/bx-wm-test.png");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    if (model && image.save(picture, "PNG")) {
        const QString kWatermarkPath = QUrl::fromLocalFile(picture).toString();
        const QString before = model->watermarkImagePath();
        // Opens the dialog and lets its events run before setting the path, so that anything done
        // on opening cannot overwrite the staged picture.
        auto stage = [&](const QString &path) {
            QMetaObject::invokeMethod(dialog, "open", Qt::AutoConnection);
            pump();
            callFunction(dialog, "_setImagePath", { path });
        };
        auto finish = [&](const char *how) {
            QMetaObject::invokeMethod(dialog, how, Qt::AutoConnection);
            pump();
        };
        stage(kWatermarkPath);
        // The path is staged but the dialog is still open, so the model must hold its old value.
        // The same comparison is repeated after the reject.
        waited = model->watermarkImagePath() == before;
        finish("reject");
        cancelled = model->watermarkImagePath() == before;
        stage(kWatermarkPath);
        finish("accept");
        // Two conditions: the value has changed, and it is a PNG data URL. A stored file path
        // would meet the first but not the second.
        accepted = model->watermarkImagePath() != before
            && model->watermarkImagePath().startsWith(QLatin1String("data:image/png"));
        // Accepting an empty path must clear the watermark, which also keeps the test picture out
        // of the steps that follow.
        stage(QString());
        finish("accept");
        cleared = model->watermarkImagePath().isEmpty();
    }
    // Removed only after the last stage, because the file has to exist while it is being picked.
    QFile::remove(picture);
    const bool passed = waited && cancelled && accepted && cleared;
    run.report(verdictLine("watermarkImagePath", verdictWord(passed),
                           QStringLiteral("(waited=%1 cancel=%2 ok=%3 clear=%4)")
                               .arg(int(waited))
                               .arg(int(cancelled))
                               .arg(int(accepted))
                               .arg(int(cleared))
                               .toLocal8Bit()),
               passed);
}

// Counts the items reading "File" before and after switching to English; the number must rise, for
// instance from 0 to 1. The second count follows the switch without a pump, so the texts have to
// change at once. Korean is set at the end whatever language was active before.
void checkRetranslate(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    const int before = countItemsWithText(run.root(), QStringLiteral("File"));
    model->setLanguage(QStringLiteral("en"));
    const int after = countItemsWithText(run.root(), QStringLiteral("File"));
    model->setLanguage(QStringLiteral("ko"));
    const bool passed = after > before;
    run.report(verdictLine("retranslate", verdictWord(passed),
                           QStringLiteral("(File labels %1->%2)").arg(before).arg(after).toLocal8Bit()),
               passed);
}

} // namespace
} // namespace PrivacyAndBibliography

void runPrivacyAndBibliographyChecks(SelfTestRun &run)
{
    using namespace PrivacyAndBibliography;
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkPrivacyAndDistribution(run, model);
    checkRefusedActions(run, model);
    checkBibliography(run, model);
    checkWatermarkPath(run);
    checkRetranslate(run, model);
}

} // namespace brixo::Pennix::SelfTest
