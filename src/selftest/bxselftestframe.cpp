/*
 * Drives the whole self test: it takes over what belongs to the user, runs the check stages in a
 * fixed order and leaves the ending to a timed last check. Creating a SelfTestRun swaps the
 * credential stores, hides the key variables and copies the clipboard; restoreUserWorld undoes
 * this once. The stages share the one run object, look up items through it and report to it, and a
 * single failed report makes its verdict false for good. The run is held by a shared pointer
 * because the last check outlives runSelfTest.
 */
#include "selftest/bxselftest.h"
#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "app/common/bxaiclient.h"
#include "app/common/bxcredentialstore.h"
#include "ui/bxeditorviewmodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdarg>
#include <cstdio>

namespace brixo::Pennix {

namespace SelfTest {

namespace {

// The AI service's keys never reach a test run: the checks that talk to the
// service must see a machine without one.
constexpr const char *kAiKeyVariables[] = { "BRIXO_GEMINI_KEY", "GEMINI_API_KEY" };

// Stands in for the user's credential store while the run lasts: it starts
// empty and keeps what it is given in memory only.
class RunCredentialStore : public Ai::BxCredentialStore
{
public:
    QString read(const QString &name) override { return m_secrets.value(name); }
    bool write(const QString &name, const QString &secret) override
    {
        m_secrets.insert(name, secret);
        return false;
    }
    void remove(const QString &name) override { m_secrets.remove(name); }

private:
    QHash<QString, QString> m_secrets;
};

QByteArray padded(const QByteArray &text, int width)
{
    // Longer text is kept whole, so a check name over 26 characters shifts the word to the right
    // instead of being cut.
    return text.size() >= width ? text : text + QByteArray(width - text.size(), ' ');
}

} // namespace

QByteArray verdictLine(const QByteArray &name, const QByteArray &word)
{
    return QByteArrayLiteral("SELFTEST: ") + padded(name, 26) + ' ' + padded(word, 4);
}

QByteArray verdictLine(const QByteArray &name, const QByteArray &word, const QByteArray &detail)
{
    return verdictLine(name, word) + ' ' + detail;
}

QByteArray formatLine(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf call uses up its argument list, so the second, which writes the text,
    // needs this copy.
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    QByteArray line(qMax(size, 0), Qt::Uninitialized);
    // The extra byte is for the terminating zero, which QByteArray keeps room for behind its data.
    if (size > 0)
        std::vsnprintf(line.data(), size_t(size) + 1, format, again);
    va_end(again);
    return line;
}

void printLine(const QByteArray &line)
{
    std::fputs(line.constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Holds the run's verdict next to everything borrowed from the user, so that one call can give it
// all back.
class SelfTestRunPrivate
{
public:
    QPointer<QObject> root;
    bool verdict = true;
    std::unique_ptr<QTemporaryDir> scratch;
    QList<QPair<QByteArray, QByteArray>> heldVariables;
    std::unique_ptr<QMimeData> clipboard;
    QList<QPair<QPointer<Ai::BxAiClient>, std::shared_ptr<Ai::BxCredentialStore>>> heldStores;
    bool restored = false;

    void borrowUserWorld()
    {
        if (root) {
            const QList<Ai::BxAiClient *> clients = root->findChildren<Ai::BxAiClient *>();
            for (Ai::BxAiClient *client : clients) {
                // The shared pointer keeps the user's store alive while the client works with the
                // replacement.
                heldStores.append({ client, client->credentialStore() });
                client->setCredentialStore(std::make_shared<RunCredentialStore>());
            }
        }
        for (const char *name : kAiKeyVariables) {
            // Variables that were not set are left out, so restoring does not create them as empty
            // ones.
            if (qEnvironmentVariableIsSet(name)) {
                heldVariables.append({ QByteArray(name), qgetenv(name) });
                qunsetenv(name);
            }
        }
        // The clipboard owns its mime data and may drop it as soon as a check copies something, so
        // each format is copied into an object of the run's own.
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData()) {
            clipboard = std::make_unique<QMimeData>();
            const QStringList formats = data->formats();
            for (const QString &format : formats)
                clipboard->setData(format, data->data(format));
        }
    }
};

SelfTestRun::SelfTestRun(QObject *root)
    : d(std::make_unique<SelfTestRunPrivate>())
{
    d->root = root;
    d->borrowUserWorld();
}

SelfTestRun::~SelfTestRun()
{
    // Does nothing after endRun, which has already restored; it covers a run dropped before that
    // point.
    restoreUserWorld();
}

QObject *SelfTestRun::root() const
{
    return d->root;
}

QQuickWindow *SelfTestRun::window() const
{
    return qobject_cast<QQuickWindow *>(d->root);
}

QObject *SelfTestRun::object(const QString &name) const
{
    return d->root ? d->root->findChild<QObject *>(name) : nullptr;
}

QQuickItem *SelfTestRun::item(const QString &name) const
{
    return d->root ? d->root->findChild<QQuickItem *>(name) : nullptr;
}

Ui::BxEditorViewModel *SelfTestRun::firstViewModel() const
{
    return d->root ? d->root->findChild<Ui::BxEditorViewModel *>() : nullptr;
}

Ui::BxEditorViewModel *SelfTestRun::activeViewModel() const
{
    // Reads the editor view's property, so unlike firstViewModel it gives the model which that
    // view holds at the moment of the call.
    QObject *editorView = object(QStringLiteral("editorView"));
    return editorView ? qobject_cast<Ui::BxEditorViewModel *>(editorView->property("editorViewModel").value<QObject *>())
                      : nullptr;
}

// The folder is made on the first call and shared by the later ones; an empty string means that it
// could not be made. restoreUserWorld deletes it with its contents.
QString SelfTestRun::scratchFolder()
{
    if (!d->scratch)
        d->scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bx-selftest-XXXXXX"));
    return d->scratch->isValid() ? d->scratch->path() : QString();
}

bool SelfTestRun::verdict() const
{
    return d->verdict;
}

void SelfTestRun::report(const QByteArray &line, bool passed)
{
    printLine(line);
    d->verdict = d->verdict && passed;
}

void SelfTestRun::note(const QByteArray &line)
{
    printLine(line);
}

void SelfTestRun::fail()
{
    d->verdict = false;
}

void SelfTestRun::restoreUserWorld()
{
    if (d->restored)
        return;
    // Set before any work, because closing popups below can run QML handlers, and a call coming
    // back from there must not restore a second time.
    d->restored = true;
    // Whatever a check left open is closed, so the window ends as it began.
    if (d->root) {
        const QList<QObject *> all = d->root->findChildren<QObject *>();
        for (QObject *object : all) {
            if (object->inherits("QQuickPopup") && object->property("visible").toBool())
                QMetaObject::invokeMethod(object, "close", Qt::DirectConnection);
        }
    }
    for (const auto &[client, store] : std::as_const(d->heldStores)) {
        if (client)
            client->setCredentialStore(store);
    }
    d->heldStores.clear();
    for (const auto &[name, value] : std::as_const(d->heldVariables))
        qputenv(name.constData(), value);
    d->heldVariables.clear();
    // setMimeData takes ownership, hence the release. With nothing saved the clipboard is cleared,
    // so no test content stays behind.
    if (d->clipboard)
        QGuiApplication::clipboard()->setMimeData(d->clipboard.release());
    else
        QGuiApplication::clipboard()->clear();
    d->scratch.reset();
}

void startEditableDocument(Ui::BxEditorViewModel *viewModel)
{
    QMetaObject::invokeMethod(viewModel, "newDocument", Qt::DirectConnection);
    QCoreApplication::processEvents();
    viewModel->setReadOnly(false);
}

// A missing item gets -1 for both sizes and prints as FAIL (-1x-1). The result is returned and not
// added to the verdict: runSelfTest calls fail() for that.
bool checkItemHasSize(SelfTestRun &run, const QString &name)
{
    QQuickItem *item = run.item(name);
    const double width = item ? item->width() : -1;
    const double height = item ? item->height() : -1;
    const bool passed = item && width > 1 && height > 1;
    char line[200];
    std::snprintf(line, sizeof line, "SELFTEST: %-12s %-4s (%gx%g)", name.toLocal8Bit().constData(),
                  verdictWord(passed).constData(), width, height);
    printLine(line);
    return passed;
}

} // namespace SelfTest

void runSelfTest(QObject *root)
{
    using namespace SelfTest;
    auto run = std::make_shared<SelfTestRun>(root);

    // The application dialogs are made when first opened; the checks look
    // for them by name, so all of them are made now, as first openings do.
    if (QObject *ribbon = run->object(QStringLiteral("ribbonBar"))) {
        if (auto *dialogs = ribbon->property("dialogs").value<QObject *>()) {
            QVariant created;
            QMetaObject::invokeMethod(dialogs, "createAllDialogs", Q_RETURN_ARG(QVariant, created));
        }
    }

    // The check stands before sized in the AND below, so a failed item does not keep the later
    // ones from being measured and printed.
    bool sized = true;
    for (const char *name : { "titleBar", "ribbonBar", "editorView", "editorCanvas" })
        sized = checkItemHasSize(*run, QString::fromLatin1(name)) && sized;
    if (!sized)
        run->fail();

    runCleanStartChecks(*run);
    runSessionEndCheck(*run);
    // When this check fails, the stages inside the block are skipped and the run goes on with the
    // palette checks.
    if (runViewModelCheck(*run)) {
        runFormatRoutingChecks(*run);
        // The style manager's block: without its dialog none of it runs.
        if (!run->object(QStringLiteral("styleManagerDialog"))) {
            run->report(verdictLine("dialog:styleManager", "FAIL", "(not found)"), false);
        } else {
            runFileDialogChecks(*run);
            runTypefaceAndFitChecks(*run);
            runDesignAndFindChecks(*run);
            // The block ends with the style manager closed: a modal dialog
            // left open takes every click the later checks make.
            QObject *styleManager = run->object(QStringLiteral("styleManagerDialog"));
            QMetaObject::invokeMethod(styleManager, "close", Qt::AutoConnection);
            waitUntilHidden(styleManager, 10000);
        }
        runTableAndMergeChecks(*run);
        runSettingsAndRecentChecks(*run);
        runKeyHintAndTabChecks(*run);
        runRibbonAndDialogKeyChecks(*run);
        runDialogChecks(*run);
        runWordSweepChecks(*run);
        runPictureAndViewChecks(*run);
        runRibbonEffectChecks(*run);
        runCounterAndTabChecks(*run);
        runEditingFeatureChecks(*run);
        runVersionAndFormChecks(*run);
        runPictureChecks(*run);
        runPrivacyAndBibliographyChecks(*run);
        runWiringChecks(*run);
    }
    runPaletteAndGoToChecks(*run);

    runPageKeyChecks(*run);
    runMiniToolbarChecks(*run);
    runRibbonControlChecks(*run);
    runPresetAndWindowChecks(*run);
    runTabAndFormatChecks(*run);
    runTabsAndFilesChecks(*run);
    runSettingsAndFontChecks(*run);
    runNotesAndSweepChecks(*run);

    // Hands over the run, so nothing here may use it after this line. When the preview items are
    // found, the final verdict comes from the timer's call, after this function has returned.
    scheduleLastCheck(std::move(run));
}

} // namespace brixo::Pennix
