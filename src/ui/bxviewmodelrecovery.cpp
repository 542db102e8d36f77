// Recovery copies and autosave: autoSaveToRecoveryFile, discardRecoveryFile,
// restoreFromRecovery, the autosave switch and interval.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "ui/bxbusycursor.h"
#include "ui/bxrecoverycopy.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace brixo::Ui {

using namespace brixo::Doc;

QString BxEditorViewModelPrivate::recoveryFilePath(const QString &path) const
{
    return Ui::recoveryFilePath(path);
}

void BxEditorViewModelPrivate::onAutoSaveTimeout()
{
    if (autoSaveEnabled && document && document->isModified() && !document->filePath().isEmpty())
        q->autoSaveToRecoveryFile();
}

bool BxEditorViewModel::autoSaveToRecoveryFile()
{
    if (!d->document || d->document->filePath().isEmpty())
        return false;
    const QString recovery = recoveryFilePath(d->document->filePath());
    if (recovery.isEmpty())
        return false;
    Q_EMIT aboutToSave();
    QString error;
    if (d->writeCurrentDocument([&](const BxDocument &document) {
            return writeRecoveryCopy(document, recovery, &error);
        }))
        return true;
    qWarning("autosave: could not write recovery copy %s: %s", qPrintable(recovery), qPrintable(error));
    Q_EMIT saveFailed(recovery, error);
    return false;
}

void BxEditorViewModel::discardRecoveryFile()
{
    if (!d->document)
        return;
    const QString recovery = recoveryFilePath(d->document->filePath());
    if (!recovery.isEmpty() && QFileInfo::exists(recovery))
        QFile::remove(recovery);
}

bool BxEditorViewModel::restoreFromRecovery()
{
    if (!d->document)
        return false;
    const QString path = d->document->filePath();
    const QString recovery = recoveryFilePath(path);
    if (recovery.isEmpty() || !QFileInfo::exists(recovery))
        return false;

    BxBusyCursor busy;
    // Read into a document of its own first: a copy that cannot be read
    // leaves the tab, its path and its flag exactly as they were.
    std::optional<BxDocument> copy = readRecoveryCopy(recovery);
    if (!copy)
        return false;
    const int sourceFormat = d->document->sourceFormat();

    d->setLoading(true);
    BxOpenedFile opened;
    opened.document = std::move(copy);
    opened.format = openFormatForPath(recovery);
    d->installOpenedFile(std::move(opened), recovery);
    d->setLoading(false);

    // The copy of a document without a writer is HWPX; Save must still
    // treat the document as what its file is, its margins too.
    d->document->setFilePath(path);
    d->document->convertMarginsForFormat(sourceFormat);
    d->document->setSourceFormat(sourceFormat);
    d->document->setModified(true);
    d->fileName = QFileInfo(path).fileName();
    Q_EMIT fileNameChanged();
    Q_EMIT modifiedChanged();
    return true;
}

void BxEditorViewModel::setAutoSaveEnabled(bool enabled)
{
    if (d->autoSaveEnabled == enabled)
        return;
    d->autoSaveEnabled = enabled;
    if (enabled)
        d->autosaveTimer->start();
    else
        d->autosaveTimer->stop();
    Q_EMIT autoSaveEnabledChanged();
}

void BxEditorViewModel::setAutoSaveIntervalMs(int ms)
{
    ms = qMax(1000, ms);
    if (d->autoSaveIntervalMs == ms)
        return;
    d->autoSaveIntervalMs = ms;
    d->autosaveTimer->setInterval(ms);
    if (d->autoSaveEnabled)
        d->autosaveTimer->start();
    Q_EMIT autoSaveIntervalChanged();
}

} // namespace brixo::Ui
