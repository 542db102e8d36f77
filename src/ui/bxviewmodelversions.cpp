// Snapshots and named versions: saveSnapshot, restoreSnapshot, saveVersion,
// restoreVersion, deleteVersion, compareWithVersion.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxversionstore.h"

#include <QHash>

#include <algorithm>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Shared by every tab of the process and kept until it ends.
QHash<QString, QByteArray> &snapshotStore()
{
    // Built on first use. An entry leaves the store only through discardSnapshot, so a snapshot
    // that is never discarded keeps its whole JSON text in memory.
    static QHash<QString, QByteArray> store;
    return store;
}
// Only ever grows, so an id is not given out again after its snapshot is discarded, and two tabs
// cannot get the same one. The first id is "snap_1".
quint64 s_snapshotCounter = 0;

constexpr int KeptVersions = 50;

// Local time in ISO 8601 with its offset from UTC ("2026-12-14T15:02:44+09:00").
QString localTimeWithOffset(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    // Qt writes the offset only for a time that carries a fixed one; a plain local time would come
    // out without it. In a zone nine hours ahead, offsetFromUtc() gives 32400 seconds, which is
    // written as "+09:00".
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

QString BxEditorViewModel::saveSnapshot()
{
    if (!d->document)
        return {};
    // Emitted before the document is turned into JSON, so that what listeners write into it at
    // this signal is part of the snapshot.
    Q_EMIT aboutToSave();
    const QString id = QStringLiteral("snap_%1").arg(++s_snapshotCounter);
    snapshotStore().insert(id, d->document->toJsonBytes(QJsonDocument::Indented));
    return id;
}

bool BxEditorViewModel::restoreSnapshot(const QString &snapshotId)
{
    const auto it = snapshotStore().constFind(snapshotId);
    // An unknown id ends at the first test, before the iterator is read. The snapshot stays in the
    // store and can be restored again.
    return it != snapshotStore().constEnd() && fromBytes(it.value());
}

bool BxEditorViewModel::discardSnapshot(const QString &snapshotId)
{
    return snapshotStore().remove(snapshotId) > 0;
}

// Versions are filed under the document's path, so a document without one has none and gets an
// empty id. An empty id also reports that the store failed to save.
QString BxEditorViewModel::saveVersion(const QString &label)
{
    if (!d->document || d->document->filePath().isEmpty())
        return {};
    Q_EMIT aboutToSave();
    const QString id = saveDocumentVersion(d->document->filePath(),
                                           d->document->toJsonBytes(QJsonDocument::Indented),
                                           label, KeptVersions);
    if (!id.isEmpty())
        Q_EMIT versionsChanged();
    return id;
}

QVariantList BxEditorViewModel::documentVersions()
{
    if (!d->document || d->document->filePath().isEmpty())
        return {};
    QVariantList list;
    for (const BxDocumentVersion &version : listDocumentVersions(d->document->filePath())) {
        list << QVariantMap{{QStringLiteral("id"), version.id},
                            {QStringLiteral("label"), version.label},
                            {QStringLiteral("savedAt"), localTimeWithOffset(version.savedAt)},
                            {QStringLiteral("bytes"), version.size}};
    }
    return list;
}

// Puts a stored version in place of the current content. Reading, parsing and saving the present
// state all come before the replacement, so a failure in one of them leaves the content as it was.
bool BxEditorViewModel::restoreVersion(const QString &id)
{
    if (d->formatLocked() || !d->document || d->document->filePath().isEmpty())
        return false;
    const QByteArray bytes = readDocumentVersion(d->document->filePath(), id);
    if (bytes.isEmpty())
        return false;
    std::optional<BxDocument> parsed = BxDocument::fromJsonBytes(bytes);
    if (!parsed)
        return false;
    // The present state is kept as a version of its own, which makes the restore reversible. This
    // comes after parsing, so an unreadable version adds no needless entry, and the parsed copy in
    // memory no longer depends on what the store keeps.
    if (saveVersion(tr("되돌리기 전")).isEmpty()) {
        Q_EMIT versionActionFailed(tr("되돌리기 전 상태를 저장하지 못해 되돌리지 않았습니다. "
                                      "문서가 있는 폴더에 쓸 수 있는지 확인해 주세요."));
        return false;
    }
    // Path and format belong to the open file, not to the version's content. They are noted before
    // replaceContent and set again after it, so that the document still goes by the same file.
    const QString path = d->document->filePath();
    const int format = d->document->sourceFormat();
    d->replaceContent(std::move(*parsed));
    d->document->setFilePath(path);
    d->document->setSourceFormat(format);
    // The restored content stands only in memory; the file itself has not been written.
    d->document->setModified(true);
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    Q_EMIT pageSetupChanged();
    return true;
}

bool BxEditorViewModel::deleteVersion(const QString &id)
{
    if (!d->document || d->document->filePath().isEmpty())
        return false;
    // The store also answers true for a file that was never there; only a
    // version that exists counts as deleted.
    const QList<BxDocumentVersion> versions = listDocumentVersions(d->document->filePath());
    const bool listed = std::any_of(versions.cbegin(), versions.cend(),
                                    [&](const BxDocumentVersion &v) { return v.id == id; });
    // An id missing from the list never reaches the store.
    const bool deleted = listed && deleteDocumentVersion(d->document->filePath(), id);
    if (deleted)
        Q_EMIT versionsChanged();
    return deleted;
}

// Failures return an empty list too, so a caller tells them apart by versionActionFailed, which is
// emitted on each of those paths.
QVariantList BxEditorViewModel::compareWithVersion(const QString &id)
{
    if (!d->document || d->document->filePath().isEmpty()) {
        Q_EMIT versionActionFailed(tr("저장된 파일이 없어 비교할 수 없습니다."));
        return {};
    }
    const QByteArray bytes = readDocumentVersion(d->document->filePath(), id);
    if (bytes.isEmpty()) {
        Q_EMIT versionActionFailed(tr("그 버전을 읽지 못했습니다. 파일이 지워졌거나 손상됐습니다."));
        return {};
    }
    QString error;
    std::optional<BxDocument> version = BxDocument::fromJsonBytes(bytes, &error);
    if (!version) {
        Q_EMIT versionActionFailed(tr("그 버전을 읽지 못했습니다: %1").arg(error));
        return {};
    }
    // Comes only once the version is parsed, and before the comparison, so that the current side
    // includes what listeners write into the document at this signal.
    Q_EMIT aboutToSave();
    return d->diffParagraphs(*version);
}

} // namespace brixo::Ui
