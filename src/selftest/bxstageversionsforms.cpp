// Versions, forms and chrome: a named version is saved, compared and deleted
// through the versions dialog, form field values are exported, form mode is
// switched from the ribbon, no binding loop was reported, the frameless
// window's chrome is in order, a phone number is masked, and the ribbon's
// column break and the shape dialog add what they name.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestrun.h"

#include "app/bxlogging.h"
#include "app/theme/bxcolors.h"
#include "ui/bxeditorviewmodel.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QUrl>

namespace brixo::Pennix::SelfTest {

namespace VersionsAndForms {
namespace {

// Serves as the inserted text, the finding to look for and the string that must be gone after
// masking. Its 3-4-4 digit grouping has to agree with the asterisk pattern checkMaskPrivacy
// expects.
const QString kPrivacySample = QStringLiteral("010-1234-5678");

// Derives the folder that sits beside a document: "/tmp/a.hwpx" gives "/tmp/~$a.hwpx.versions". An
// empty path gives an empty result, which the caller must test before deleting anything
// recursively.
QString versionsFolderOf(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/~$") + info.fileName() + QStringLiteral(".versions");
}

// Drives the dialog's own functions instead of the model, then reads the model to see the effect.
// The document is first saved to a scratch file, so the versions belong to that file and not to
// one of the user's.
void checkVersions(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("versionsDialog"));
    QObject *button = run.object(QStringLiteral("ribbonVersionsButton"));
    bool passed = false;
    if (dialog && button) {
        model->setReadOnly(false);
        const QString path = run.scratchFolder() + QStringLiteral("/bx_selftest_versions.hwpx");
        QFile::remove(path);
        model->saveDocumentAs(QUrl::fromLocalFile(path));
        // Cleared so that a message left from an earlier use of the dialog cannot count as the
        // result of the comparison.
        dialog->setProperty("_status", QString());
        callFunction(dialog, "_save");
        const bool stored = model->documentVersions().size() == 1;
        // Index 0 is the version just saved, because stored demands that the list hold exactly
        // one.
        dialog->setProperty("_selected", 0);
        callFunction(dialog, "_compare");
        const bool compared = stored && !dialog->property("_status").toString().isEmpty();
        callFunction(dialog, "_delete");
        // Each flag includes the one before it, so an empty list counts as a successful deletion
        // only if a version had been there and was compared.
        const bool deleted = compared && model->documentVersions().isEmpty();
        QFile::remove(path);
        const QString versions = versionsFolderOf(path);
        // Removing the document does not remove the folder next to it, so this is deleted
        // separately, with everything in it.
        if (!versions.isEmpty())
            QDir(versions).removeRecursively();
        passed = stored && compared && deleted;
    }
    reportVerdict(run, "documentVersions", passed);
}

// Returns the first field with this name, or an empty map. Looking up a key in the empty map
// yields an empty string, so a missing field simply fails the caller's comparison.
QVariantMap fieldNamed(const QVariantList &fields, const QString &name)
{
    for (const QVariant &field : fields) {
        const QVariantMap map = field.toMap();
        if (map.value(QStringLiteral("name")).toString() == name)
            return map;
    }
    return {};
}

// Checks the form fields twice, first as the model lists them and then in the exported file. The
// button and dialog only have to exist; the export itself is called on the model.
void checkFormData(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    const bool found = run.object(QStringLiteral("ribbonExportFormDataButton"))
        && run.object(QStringLiteral("formDataDialog"));
    bool passed = false;
    if (found) {
        model->setReadOnly(false);
        // Starting from a new document keeps fields from earlier content out of the list, and it
        // leaves this document in place for the checks that follow.
        model->newDocument();
        model->insertTextFormField(QStringLiteral("이름"), QStringLiteral("applicant"));
        model->insertCheckbox(true, QStringLiteral("agreed"));
        const QVariantList fields = model->formFieldValues();
        // The text field is judged by its kind and the checkbox by its value, which must read
        // "true" because it was inserted checked.
        const bool valuesRight =
            fieldNamed(fields, QStringLiteral("applicant")).value(QStringLiteral("kind")).toString() == QLatin1String("text")
            && fieldNamed(fields, QStringLiteral("agreed")).value(QStringLiteral("value")).toString()
                == QLatin1String("true");
        const QString path = run.scratchFolder() + QStringLiteral("/bx_selftest_formdata.json");
        QFile::remove(path);
        // An old export is deleted first, so the file read below can only come from this call. The
        // export is not attempted when the field values are already wrong.
        const bool exported = valuesRight && model->exportFormData(QUrl::fromLocalFile(path));
        bool contentRight = false;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && exported) {
            const QString text = QString::fromUtf8(file.readAll());
            file.close();
            // Looks only for the two names and the value somewhere in the text, so changes in JSON
            // layout or key order do not break the check.
            contentRight = text.contains(QLatin1String("applicant")) && text.contains(QLatin1String("agreed"))
                && text.contains(QLatin1String("true"));
        }
        // Covers the case where the file opened but the branch was not taken. Closing again is
        // harmless, and some platforms refuse to delete an open file.
        file.close();
        QFile::remove(path);
        passed = valuesRight && exported && contentRight;
    }
    run.report(verdictLine("formData", verdictWord(passed),
                           QStringLiteral("(fields=%1)").arg(model->formFieldValues().size()).toLocal8Bit()),
               passed);
}

// Turns the mode off directly for a known start, then clicks twice. The second reading must be
// false, so a button that only switches the mode on fails.
void checkFormMode(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *button = run.object(QStringLiteral("ribbonFormModeButton"));
    bool passed = false;
    if (button) {
        model->setReadOnly(false);
        model->setFormModeEnabled(false);
        invokeClicked(button);
        const bool on = model->formModeEnabled();
        invokeClicked(button);
        const bool off = model->formModeEnabled();
        passed = on && !off;
    }
    reportVerdict(run, "formMode", passed);
}

// Reads the count as it stands at this moment, so loops reported during the later checks of this
// stage are not included.
void checkBindingLoops(SelfTestRun &run)
{
    const int loops = bindingLoopCount();
    run.report(verdictLine("noBindingLoops", verdictWord(loops == 0), QStringLiteral("(loops=%1)").arg(loops).toLocal8Bit()),
               loops == 0);
}

// Gathers four results about the frameless window and reports them together, so a failed line
// shows which part went wrong. If any of the three items is missing, the results keep their
// failing defaults.
void checkWindowChrome(SelfTestRun &run)
{
    QQuickItem *dragArea = run.item(QStringLiteral("titleBarDragArea"));
    QQuickItem *maximize = run.item(QStringLiteral("windowMaximizeButton"));
    QQuickItem *resizer = run.item(QStringLiteral("windowResizer"));
    const bool found = dragArea && maximize && resizer;
    bool underButtons = false;
    bool handles = false;
    bool followsTheme = false;
    int edges = 0;
    QColor before;
    QColor after;
    if (found) {
        if (QQuickItem *parent = dragArea->parentItem()) {
            // childAt expects coordinates of the item it is called on, so the button's centre is
            // first mapped into the drag area's parent. The topmost child there must not be the
            // drag area, or it would cover the button.
            const QPointF centre = maximize->mapToItem(parent, QPointF(maximize->width() / 2, maximize->height() / 2));
            underButtons = dragArea->z() < 0 && parent->childAt(centre.x(), centre.y()) != dragArea;
        }
        const QList<QQuickItem *> children = resizer->childItems();
        for (QQuickItem *child : children) {
            // Children without an area cannot be grabbed and are not counted. Eight are needed,
            // enough for four sides and four corners.
            if (child->width() > 0 && child->height() > 0)
                ++edges;
        }
        handles = edges >= 8 && resizer->property("hitSize").toInt() == 6;

        Theme::BxColors *colors = Theme::BxColors::instance();
        before = maximize->property("_glyphColor").value<QColor>();
        const QString kept = colors->themeMode();
        // Switches to the opposite brightness, so the theme really changes whichever one was
        // active. The event loop then runs before the colour is read, giving bindings time to
        // update.
        colors->setTheme(colors->isDark() ? QStringLiteral("light") : QStringLiteral("dark"));
        pump();
        after = maximize->property("_glyphColor").value<QColor>();
        colors->setTheme(kept);
        pump();
        // A missing _glyphColor property gives an invalid colour, so both validity tests are
        // needed before a difference counts as following the theme.
        followsTheme = before.isValid() && after.isValid() && before != after;
    }
    const bool passed = found && underButtons && handles && followsTheme;
    run.report(verdictLine("windowChrome", verdictWord(passed),
                           QString::asprintf("(N10=%d z=%.0f N11=%d edges=%d N7=%d %s->%s)", int(underButtons),
                                             dragArea ? dragArea->z() : 0.0, int(handles), edges, int(followsTheme),
                                             qPrintable(before.name()), qPrintable(after.name()))
                               .toLocal8Bit()),
               passed);
}

// Types the number through the canvas, scans the document for it and masks that one finding, then
// reads the plain text back.
void checkMaskPrivacy(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    bool passed = false;
    if (canvas) {
        model->setReadOnly(false);
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::AutoConnection, Q_ARG(QString, kPrivacySample));
        const QVariantList findings = model->scanPrivacyInfo();
        int index = -1;
        // The document may hold other findings, so the sample is looked up by its text. The index
        // is a position in this scan's list, so nothing may edit the document between the scan and
        // the masking.
        for (int i = 0; i < findings.size() && index < 0; ++i) {
            if (findings.at(i).toMap().value(QStringLiteral("text")).toString() == kPrivacySample)
                index = i;
        }
        if (index >= 0) {
            model->maskPrivacyInfo(index);
            const QString text = readPlainText(canvas);
            // Both halves matter: the number must be gone and the masked form present, so merely
            // deleting the text would fail. A second copy of the number in the document would fail
            // it too.
            passed = !text.contains(kPrivacySample) && text.contains(QLatin1String("***-****-****"));
        }
    }
    reportVerdict(run, "maskPrivacyCanvas", passed);
}

// Compares the number of breaks before and after one click and expects exactly one more, so breaks
// already in the document do not matter.
void checkColumnBreak(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *button = run.object(QStringLiteral("ribbonColumnBreakButton"));
    bool passed = false;
    if (button) {
        model->setReadOnly(false);
        QObject *canvas = run.object(QStringLiteral("editorCanvas"));
        const int before = columnBreakCount(canvas);
        invokeClicked(button);
        pump();
        passed = canvas && columnBreakCount(canvas) == before + 1;
    }
    reportVerdict(run, "ribbonColumnBreak", passed);
}

void checkShapeDialog(SelfTestRun &run)
{
    QObject *dialog = run.object(QStringLiteral("shapeDialog"));
    bool passed = false;
    if (dialog && run.object(QStringLiteral("ribbonInsertShapeButton"))) {
        dialog->setProperty("_shapeTypeIndex", 0);
        const int before = documentStat(run.root(), QStringLiteral("shapes"));
        callFunction(dialog, "_apply");
        pump();
        // The test on before guards against a failed count: if it were reported as -1, a later 0
        // would equal before + 1 and pass wrongly.
        passed = before >= 0 && documentStat(run.root(), QStringLiteral("shapes")) == before + 1;
    }
    reportVerdict(run, "dialog:shape", passed);
}

} // namespace
} // namespace VersionsAndForms

// The active view model is fetched once and shared, and the checks build on each other's state.
// The form data check leaves its new document for the later ones to edit, and checkShapeDialog
// does not clear read-only itself but runs after checks that do.
void runVersionAndFormChecks(SelfTestRun &run)
{
    using namespace VersionsAndForms;
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkVersions(run, model);
    checkFormData(run, model);
    checkFormMode(run, model);
    checkBindingLoops(run);
    checkWindowChrome(run);
    checkMaskPrivacy(run, model);
    checkColumnBreak(run, model);
    checkShapeDialog(run);
}

} // namespace brixo::Pennix::SelfTest
