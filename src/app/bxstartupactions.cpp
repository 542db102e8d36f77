#include "app/bxstartupactions.h"

#include "app/bxactionoutcome_p.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMetaObject>
#include <QUrl>
#include <QVariant>

#include <cstdio>

namespace brixo::Pennix {

BxActionOutcome::BxActionOutcome(QObject *viewModel)
{
    watch(viewModel, "saveSucceeded(QString)", "onSucceeded()");
    watch(viewModel, "exportFinished(QString)", "onSucceeded()");
    watch(viewModel, "saveFailed(QString,QString)", "onFailed()");
    watch(viewModel, "exportFailed(QString,QString)", "onFailed()");
}

void BxActionOutcome::watch(QObject *viewModel, const char *signature, const char *slot)
{
    const QMetaObject *meta = viewModel->metaObject();
    const int signalIndex = meta->indexOfSignal(signature);
    if (signalIndex < 0)
        return;
    const int slotIndex = metaObject()->indexOfSlot(slot);
    QObject::connect(viewModel, meta->method(signalIndex), this, metaObject()->method(slotIndex),
                     Qt::DirectConnection);
}

namespace {

BxActionResult runDocumentAction(QObject *root, const QString &target, const char *method, const char *prefix)
{
    BxActionResult result;
    QObject *viewModel = root ? root->property("editorViewModel").value<QObject *>() : nullptr;
    if (!viewModel) {
        result.exitCode = 5;
        result.line = QString::fromLatin1(prefix) + QStringLiteral(" FAILED no document");
        return result;
    }

    // A file left at the target by an earlier run must not pass for the
    // result of this one.
    const QFileInfo before(target);
    const bool existedBefore = before.exists();
    const qint64 sizeBefore = existedBefore ? before.size() : -1;
    const QDateTime modifiedBefore = existedBefore ? before.lastModified() : QDateTime();

    BxActionOutcome outcome(viewModel);
    const bool invoked = QMetaObject::invokeMethod(viewModel, method, Qt::DirectConnection,
                                                   Q_ARG(QUrl, QUrl::fromLocalFile(target)));

    const QFileInfo after(target);
    const bool onDisk = after.exists() && after.isFile() && after.size() > 0;
    const bool changed = !existedBefore || after.size() != sizeBefore || after.lastModified() != modifiedBefore;
    const bool written = invoked && onDisk && !outcome.failed && (outcome.succeeded || changed);
    const qint64 bytes = written ? after.size() : 0;

    if (!invoked)
        qWarning("%s: the view model has no %s(QUrl)", prefix, method);
    result.exitCode = written ? 0 : 5;
    result.line = QStringLiteral("%1 %2 %3 (%4 bytes)")
                      .arg(QString::fromLatin1(prefix), written ? QStringLiteral("wrote") : QStringLiteral("FAILED"),
                           target)
                      .arg(bytes);
    return result;
}

void report(const BxActionResult &result)
{
    std::fprintf(stderr, "%s\n", result.line.toLocal8Bit().constData());
    std::fflush(stderr);
    QCoreApplication::exit(result.exitCode);
}

} // namespace

BxActionResult saveAsAction(QObject *root, const QString &target)
{
    return runDocumentAction(root, target, "saveDocumentAs", "SAVEAS:");
}

BxActionResult exportPdfAction(QObject *root, const QString &target)
{
    return runDocumentAction(root, target, "exportPdf", "EXPORT:");
}

void runSaveAsAction(QObject *root, const QString &target)
{
    report(saveAsAction(root, target));
}

void runExportPdfAction(QObject *root, const QString &target)
{
    report(exportPdfAction(root, target));
}

bool rootHasUnsavedTab(QObject *root)
{
    if (!root)
        return false;
    QVariant index;
    if (!QMetaObject::invokeMethod(root, "_firstUnsavedTabIndex", Q_RETURN_ARG(QVariant, index))) {
        qWarning("hasUnsavedTab: Main.qml has no _firstUnsavedTabIndex()");
        return false;
    }
    return index.isValid() && index.toInt() >= 0;
}

} // namespace brixo::Pennix
