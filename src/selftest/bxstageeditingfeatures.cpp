// Single editing features end to end: a heading style makes the text at the
// caret bigger and bold, a tracked insertion can be rejected, an added and
// deleted comment is gone, the toolkit's button texts are translated on a
// Korean system, a picture serves as a list bullet, and the drop-cap and
// contents-level menus set and clear what they name.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>

namespace brixo::Pennix::SelfTest {

namespace EditingFeatures {
namespace {

// Emits the menu item's signal directly, so its handler runs without the menu being opened.
void trigger(QObject *menuItem)
{
    QMetaObject::invokeMethod(menuItem, "triggered", Qt::AutoConnection);
}

// Compares the character format at one fixed place before and after the style is applied, so that
// size and weight are taken from the canvas and not from the style's definition.
void checkHeadingStyle(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    if (!canvas) {
        reportWithDetail(run, "style:headingLooksLikeOne", false, QString());
        return;
    }
    insertTextAndPump(canvas, QStringLiteral("heading probe"));
    int caret = 0;
    QMetaObject::invokeMethod(canvas, "selectionStart", Qt::DirectConnection, Q_RETURN_ARG(int, caret));
    // Three characters back from the caret lies inside the 13 characters just inserted: with the
    // caret at 13 this reads position 10. The same position is used for both readings.
    const int position = caret - 3;
    const QVariantMap before = readCharFormatSummary(canvas, position);
    model->applyStyle(QStringLiteral("Heading 1"));
    pump();
    const QVariantMap after = readCharFormatSummary(canvas, position);
    const double sizeBefore = before.value(QStringLiteral("fontSize")).toDouble();
    const double sizeAfter = after.value(QStringLiteral("fontSize")).toDouble();
    const bool bold = after.value(QStringLiteral("bold")).toBool();
    // The size must grow strictly and the text must be bold; a heading that is merely bold at the
    // old size fails.
    reportWithDetail(run, "style:headingLooksLikeOne", sizeAfter > sizeBefore && bold,
                     QStringLiteral("%1pt -> %2pt bold=%3").arg(sizeBefore).arg(sizeAfter).arg(int(bold)));
}

// Inserts one text before change tracking is switched on and another while it is on, then rejects
// all changes. The second text must first appear and then be gone.
void checkTrackedInsert(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    if (!canvas) {
        reportWithDetail(run, "track:insertIsTracked", false, QString());
        return;
    }
    QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, QStringLiteral(" base ")));
    model->setProperty("trackChangesEnabled", true);
    model->insertText(QStringLiteral("TRACKME"));
    pump();
    // Checked before rejecting, because a text that never arrived would also be missing afterwards
    // and look like a successful rejection.
    const bool inserted = readPlainText(canvas).contains(QLatin1String("TRACKME"));
    model->rejectAllChanges();
    pump();
    const bool rejected = !readPlainText(canvas).contains(QLatin1String("TRACKME"));
    // The model is shared with the checks that follow, so tracking is switched off again to keep
    // their edits from being recorded.
    model->setProperty("trackChangesEnabled", false);
    reportWithDetail(run, "track:insertIsTracked", inserted && rejected,
                     QStringLiteral("inserted=%1 rejected=%2").arg(int(inserted)).arg(int(rejected)));
}

// Works with differences from the starting count, so comments already present do no harm: 2 -> 3
// -> 2 passes just as 0 -> 1 -> 0 does.
void checkCommentLifecycle(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    const int countBefore = readComments(model).size();
    model->addComment(QStringLiteral("lifecycle probe"));
    const QVariantList afterAdding = readComments(model);
    const int countAdded = afterAdding.size();
    const bool added = countAdded == countBefore + 1;
    const bool mine = !afterAdding.isEmpty()
        && afterAdding.last().toMap().value(QStringLiteral("text")).toString() == QLatin1String("lifecycle probe");
    // The list and the model's own counter are separate answers to the same question and have to
    // agree.
    const bool counted = countAdded == model->commentCount();
    // Positions count from zero and the new comment was found at the end, so the last index
    // removes it and leaves older ones alone.
    model->deleteComment(countAdded - 1);
    const int countDeleted = readComments(model).size();
    reportWithDetail(run, "comment:deleteStaysDeleted", added && mine && counted && countDeleted == countBefore,
                     QStringLiteral("%1 -> %2 -> %3 mine=%4 count=%5")
                         .arg(countBefore)
                         .arg(countAdded)
                         .arg(countDeleted)
                         .arg(int(mine))
                         .arg(int(counted)));
}

void checkToolkitStrings(SelfTestRun &run)
{
    const QString locale = QLocale::system().name();
    if (!locale.startsWith(QLatin1String("ko"))) {
        // On a system in another language this is only noted as skipped, with the locale, so it
        // counts neither as passed nor as failed.
        run.note(verdictLine("i18n:qtStrings", "skip", inParens(QStringLiteral("locale %1").arg(locale))));
        return;
    }
    const QString ok = QCoreApplication::translate("QPlatformTheme", "OK");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // translate() hands back the source text when no translation is loaded, so getting "OK" or
    // "Cancel" unchanged means the toolkit's catalogue is missing.
    const bool passed = ok != QLatin1String("OK") && cancel != QLatin1String("Cancel");
    reportWithDetail(run, "i18n:qtStrings", passed, QStringLiteral("OK=%1 Cancel=%2").arg(ok, cancel));
}

// Writes a small picture to disk, applies it as a bullet through the model and then asks the
// canvas which bullet type the current paragraph has.
void checkPictureBullet(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *dialog = run.object(QStringLiteral("bulletPictureDialog"));
    bool passed = false;
    if (canvas && dialog) {
        model->setReadOnly(false);
        // Must outlive the calls below: the picture's file disappears together with this object at
        // the end of the block.
        QTemporaryDir folder;
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(QColor(0, 128, 255));
        const QString file = folder.filePath(QStringLiteral("b.png"));
        const bool written = folder.isValid() && image.save(file, "PNG");
        // The steps are chained, so a picture that could not be written is never applied and the
        // check fails without touching the document.
        const bool applied = written && model->applyPictureBullet(QUrl::fromLocalFile(file));
        int bulletType = 0;
        QMetaObject::invokeMethod(canvas, "canvasCurrentBulletType", Qt::AutoConnection, Q_RETURN_ARG(int, bulletType));
        passed = applied && bulletType == 6;
    }
    reportVerdict(run, "pictureBullet", passed);
}

// Sets the drop cap before clearing it, so that "none" is reached by a real change and not just
// found as the starting state. The ribbon button only has to exist.
void checkDropCap(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dropped = run.object(QStringLiteral("dropCapDroppedItem"));
    QObject *none = run.object(QStringLiteral("dropCapNoneItem"));
    QObject *button = run.object(QStringLiteral("ribbonDropCapButton"));
    bool passed = false;
    if (dropped && none && button) {
        model->setReadOnly(false);
        trigger(dropped);
        // Read straight after the signal with no events processed in between, so the menu's
        // handler has to change the model at once.
        const QString first = model->currentDropCap();
        trigger(none);
        const QString second = model->currentDropCap();
        passed = first == QLatin1String("dropped") && second == QLatin1String("none");
    }
    reportVerdict(run, "dropCap", passed);
}

// Runs the level 2 entry and then the entry that removes the level, and reads the outline level
// after each; a pass prints "(level 2 -> 2, none -> 0)".
void checkTocLevel(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *button = run.object(QStringLiteral("ribbonTocAddEntryButton"));
    QObject *level2 = run.object(QStringLiteral("tocEntryLevel2Item"));
    QObject *none = run.object(QStringLiteral("tocEntryNoneItem"));
    // Both start at -1, a value neither expectation accepts, so a report showing -1 twice tells
    // that the menu items were not triggered.
    int afterLevel2 = -1;
    int afterNone = -1;
    // A button that gives a reason for being unavailable fails the check here, with the menu items
    // left alone.
    if (button && level2 && none && button->property("unavailableReason").toString().isEmpty()) {
        model->setReadOnly(false);
        trigger(level2);
        afterLevel2 = model->currentOutlineLevel();
        trigger(none);
        afterNone = model->currentOutlineLevel();
    }
    const bool passed = afterLevel2 == 2 && afterNone == 0;
    run.report(verdictLine("refs:tocEntryLevel", verdictWord(passed),
                           QStringLiteral("(level 2 -> %1, none -> %2)").arg(afterLevel2).arg(afterNone).toLocal8Bit()),
               passed);
}

} // namespace
} // namespace EditingFeatures

// The checks run on the same model and none of them starts a new document, so text and formatting
// left by one are still there for the next. Keep this in mind when changing their order.
void runEditingFeatureChecks(SelfTestRun &run)
{
    using namespace EditingFeatures;
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkHeadingStyle(run, model);
    checkTrackedInsert(run, model);
    checkCommentLifecycle(run, model);
    checkToolkitStrings(run);
    checkPictureBullet(run, model);
    checkDropCap(run, model);
    checkTocLevel(run, model);
}

} // namespace brixo::Pennix::SelfTest
