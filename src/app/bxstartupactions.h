#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace brixo::Pennix {

// Outcome of an unattended command-line action: the line for the error
// stream and the exit code for the event loop.
struct BxActionResult
{
    int exitCode = 0;
    QString line;
};

// Saves the document of the root object's editorViewModel to target. The
// action counts as written only when the view model did not report a failure
// and the target holds a non-empty file that this save produced.
BxActionResult saveAsAction(QObject *root, const QString &target);
BxActionResult exportPdfAction(QObject *root, const QString &target);

// The same, printing the line to the error stream and ending the event loop.
void runSaveAsAction(QObject *root, const QString &target);
void runExportPdfAction(QObject *root, const QString &target);

// Log-off guard: true when the root object reports a tab with unsaved changes.
bool rootHasUnsavedTab(QObject *root);

} // namespace brixo::Pennix
