#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Ui {
class BxEditorViewModel;
}

// What every check of one self-test run shares: the handles it looks things
// up from, the running verdict and the verdict lines.
namespace brixo::Pennix::SelfTest {

// "SELFTEST: <name padded to 26> <word padded to 4>", then, in the second
// form, one blank and the detail (also when the detail is empty). A longer
// name is never cut.
QByteArray verdictLine(const QByteArray &name, const QByteArray &word);
QByteArray verdictLine(const QByteArray &name, const QByteArray &word, const QByteArray &detail);
inline QByteArray verdictWord(bool passed)
{
    return passed ? QByteArrayLiteral("ok") : QByteArrayLiteral("FAIL");
}
// Writes one line (a line feed is added) to the standard error stream.
void printLine(const QByteArray &line);
// A verdict line written printf-style ("SELFTEST: %-26s %-4s (...)"); texts
// passed for %s are 8-bit texts in the local encoding.
QByteArray formatLine(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

class SelfTestRunPrivate;

class SelfTestRun
{
public:
    explicit SelfTestRun(QObject *root);
    ~SelfTestRun();
    SelfTestRun(const SelfTestRun &) = delete;
    SelfTestRun &operator=(const SelfTestRun &) = delete;

    QObject *root() const;
    QQuickWindow *window() const; // the root as a window, or null

    // The first descendant with that object name (any object / an item).
    QObject *object(const QString &name) const;
    QQuickItem *item(const QString &name) const;

    // The first view model among the root's descendants, and the one the
    // editor view (so the canvas) is bound to.
    Ui::BxEditorViewModel *firstViewModel() const;
    Ui::BxEditorViewModel *activeViewModel() const;

    // A fresh folder of this run for scratch files; removed when the run ends.
    QString scratchFolder();

    bool verdict() const;
    // Prints the check's line and ANDs its pass into the running verdict.
    void report(const QByteArray &line, bool passed);
    // Prints a line that carries no verdict.
    void note(const QByteArray &line);
    void fail();

    // Puts back what the run borrowed from the user's world (environment,
    // clipboard, open popups) and removes its scratch files.
    void restoreUserWorld();

private:
    std::unique_ptr<SelfTestRunPrivate> d;
};

// One line "SELFTEST: %-12s %-4s (%gx%g)" for an item that must exist with
// both sides greater than 1; answers whether it does.
bool checkItemHasSize(SelfTestRun &run, const QString &name);

// The file patterns ("*.docx") that the Save As dialog's name filters
// ("Word (*.docx)") do not offer, of those the program writes, in order.
QStringList missingWritablePatterns(const QStringList &filters);

// A new empty document in the view model, after one event pass, that can
// be edited.
void startEditableDocument(Ui::BxEditorViewModel *viewModel);

// The check stages, in run order. Each starts from the state the one before
// it leaves behind.
void runCleanStartChecks(SelfTestRun &run);
void runSessionEndCheck(SelfTestRun &run);
bool runViewModelCheck(SelfTestRun &run);
void runFormatRoutingChecks(SelfTestRun &run);
void runFileDialogChecks(SelfTestRun &run);
void runTypefaceAndFitChecks(SelfTestRun &run);
void runDesignAndFindChecks(SelfTestRun &run);
void runTableAndMergeChecks(SelfTestRun &run);
void runSettingsAndRecentChecks(SelfTestRun &run);
void runKeyHintAndTabChecks(SelfTestRun &run);
void runRibbonAndDialogKeyChecks(SelfTestRun &run);
void runDialogChecks(SelfTestRun &run);
void runWordSweepChecks(SelfTestRun &run);
void runPictureAndViewChecks(SelfTestRun &run);
void runRibbonEffectChecks(SelfTestRun &run);
void runCounterAndTabChecks(SelfTestRun &run);
void runEditingFeatureChecks(SelfTestRun &run);
void runVersionAndFormChecks(SelfTestRun &run);
void runPictureChecks(SelfTestRun &run);
void runPrivacyAndBibliographyChecks(SelfTestRun &run);
void runWiringChecks(SelfTestRun &run); // the last that needs the view model
void runPaletteAndGoToChecks(SelfTestRun &run);

// Page keys and pointer shapes, the ribbon's controls, presets and window,
// tabs and format dialogs, after the checks that need the view model's block.
void runPageKeyChecks(SelfTestRun &run);
void runMiniToolbarChecks(SelfTestRun &run);
void runRibbonControlChecks(SelfTestRun &run);
void runPresetAndWindowChecks(SelfTestRun &run);
void runTabAndFormatChecks(SelfTestRun &run);
void runTabsAndFilesChecks(SelfTestRun &run);
void runSettingsAndFontChecks(SelfTestRun &run);
void runNotesAndSweepChecks(SelfTestRun &run); // the last before the hand-over

// The tail of the run: prepares the last check and schedules it.
void scheduleLastCheck(std::shared_ptr<SelfTestRun> run);

} // namespace brixo::Pennix::SelfTest
