// Document comparison and merge: compareWithDocument(Url),
// mergeWithDocument(Url).

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "ui/bxbusycursor.h"
#include "ui/bxdocumentmerge.h"
#include "ui/bxparagraphdiff.h"

#include "doc/bxtrackchangesmanager.h"

#include <QFileInfo>

namespace brixo::Ui {

using namespace brixo::Doc;

// Compares the open document with a second one by the texts of their body paragraphs, and merges
// the differences in under an author's name. The path methods read the other file first, then emit
// aboutToSave so that the canvas's text is in the model before diffParagraphs reads it. The Url
// methods test the file, report a refusal and hand over to the path methods. The private methods
// wrap free functions of the same name and note in stagedCopies the URLs that gave a path.
std::optional<BxDocument> BxEditorViewModelPrivate::readDocumentFile(const QString &path)
{
    // The qualifier is needed: inside the class the member hides the free function, so a bare call
    // would call itself without end.
    return Ui::readDocumentFile(path);
}

QString BxEditorViewModelPrivate::materializeRemoteUrl(const QUrl &url)
{
    const QString path = Ui::materializeRemoteUrl(url);
    // An empty path means that there is no local copy, so such a URL is not recorded.
    if (!path.isEmpty())
        stagedCopies.add(url);
    return path;
}

QString BxEditorViewModelPrivate::copyRemoteUrlToLocal(const QUrl &url, QString *error)
{
    const QString path = Ui::copyRemoteUrlToLocal(url, error);
    if (!path.isEmpty())
        stagedCopies.add(url);
    return path;
}

QVariantList BxEditorViewModelPrivate::diffParagraphs(const BxDocument &other) const
{
    if (!document)
        return {};
    return Ui::diffParagraphs(bodyParagraphTexts(*document), bodyParagraphTexts(other));
}

QVariantList BxEditorViewModel::compareWithDocument(const QString &otherPath)
{
    BxBusyCursor busy;
    if (!d->document || otherPath.isEmpty())
        return {};
    const std::optional<BxDocument> other = Ui::readDocumentFile(otherPath);
    if (!other)
        return {};
    // Emitted only once the other file has been read, so an unreadable one returns without a
    // write-back.
    Q_EMIT aboutToSave();
    return d->diffParagraphs(*other);
}

QVariantMap BxEditorViewModel::compareWithDocumentUrl(const QUrl &other)
{
    const QString local = other.toLocalFile();
    if (local.isEmpty() || !Ui::readDocumentFile(local)) {
        Q_EMIT openFailed(QFileInfo(local).fileName(), local.isEmpty() ? QString() : Ui::openRefusalReason(local));
        // "ok" is separate because an empty list alone could mean either equal texts or a failed
        // read.
        return {{QStringLiteral("ok"), false}, {QStringLiteral("diffs"), QVariantList()}};
    }
    return {{QStringLiteral("ok"), true}, {QStringLiteral("diffs"), compareWithDocument(local)}};
}

int BxEditorViewModel::mergeWithDocument(const QString &otherPath)
{
    BxBusyCursor busy;
    if (d->readOnly || !d->document || otherPath.isEmpty())
        return 0;
    const std::optional<BxDocument> other = Ui::readDocumentFile(otherPath);
    if (!other)
        return 0;
    Q_EMIT aboutToSave();
    const QVariantList differences = d->diffParagraphs(*other);
    if (differences.isEmpty())
        return 0;

    const QString current = d->document->trackChangesManager()->currentAuthor();
    // The merged changes need a name even when no author is set, hence the fixed fallback.
    const QString author = current.isEmpty() ? QStringLiteral("merge") : current;
    const int applied = applyParagraphDifferences(*d->document, differences, author);
    if (applied > 0) {
        // A merge that changed something leaves tracking on. The flag and the manager are set
        // together, and the signal goes out only if tracking was off.
        if (!d->trackChangesEnabled) {
            d->trackChangesEnabled = true;
            d->trackChangesManager->setTrackingEnabled(true);
            Q_EMIT trackChangesEnabledChanged();
        }
        d->markModified();
        Q_EMIT modifiedChanged();
        Q_EMIT modelMutated();
        Q_EMIT contentChanged();
    }
    return applied;
}

QVariantMap BxEditorViewModel::mergeWithDocumentUrl(const QUrl &other)
{
    QVariantMap result{{QStringLiteral("applied"), 0}};
    // Tested before the URL, so a locked document answers "locked" even for an unreadable file and
    // openFailed is not emitted.
    if (d->readOnly) {
        result.insert(QStringLiteral("ok"), false);
        result.insert(QStringLiteral("reason"), QStringLiteral("locked"));
        return result;
    }
    const QString local = other.toLocalFile();
    if (local.isEmpty() || !Ui::readDocumentFile(local)) {
        result.insert(QStringLiteral("ok"), false);
        result.insert(QStringLiteral("reason"), QStringLiteral("unreadable"));
        Q_EMIT openFailed(QFileInfo(local).fileName(), local.isEmpty() ? QString() : Ui::openRefusalReason(local));
        return result;
    }
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("reason"), QString());
    // Zero is a valid result here: two files with equal body texts give ok true, an empty reason
    // and applied 0.
    result.insert(QStringLiteral("applied"), mergeWithDocument(local));
    return result;
}

} // namespace brixo::Ui
