// Comments: adding, editing, resolving, deleting and listing.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcursor.h"
#include "doc/bxtrackchangesmanager.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxmodelfromtext.h"

#include <QTextBlock>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// The canvas numbers every text block of its document (table cells and all
// sections included); a comment anchor is a model position. The text the
// canvas shows is rebuilt from the model here to find, for a canvas block and
// offset, the model block it belongs to and the offset inside it.
bool canvasRangeToModel(const BxDocument &doc, const QVariantList &range, BxPosition *start,
                        BxPosition *end)
{
    const std::unique_ptr<BxExtendedDocument> text = buildExtendedDocument(doc);
    if (!text)
        return false;
    QList<QList<int>> blockStarts;
    (void)modelFromExtendedDocument(*text, &blockStarts);
    auto map = [&](int blockNumber, int offset, BxPosition *out) {
        const QTextBlock block = text->findBlockByNumber(blockNumber);
        if (!block.isValid() || offset < 0)
            return false;
        const int position = block.position() + qMin(offset, block.length() - 1);
        int best = -1;
        for (int s = 0; s < blockStarts.size(); ++s) {
            for (int b = 0; b < blockStarts.at(s).size(); ++b) {
                const int blockStart = blockStarts.at(s).at(b);
                if (blockStart <= position && blockStart >= best) {
                    best = blockStart;
                    *out = BxPosition{s, b, 0, 0};
                }
            }
        }
        if (best < 0)
            return false;
        out->offset = position - best;
        return true;
    };
    return map(range.at(0).toInt(), range.at(1).toInt(), start)
        && map(range.at(2).toInt(), range.at(3).toInt(), end);
}

// `id` is the comment's own identity, which stays the same when comments
// before it come or go; lists that act later address the comment by it.
QVariantMap commentEntry(int index, const QString &id, const QString &text, const QString &author,
                         bool resolved, const QString &created)
{
    return {
        {QStringLiteral("index"), index},
        {QStringLiteral("id"), id},
        {QStringLiteral("text"), text},
        {QStringLiteral("author"), author},
        {QStringLiteral("resolved"), resolved},
        {QStringLiteral("created"), created},
    };
}

// Who makes a comment in the window: the name the document's tracked
// changes are stamped with, else the name the user logged in with, as
// other programs put their user's name on what the user writes.
QString commentAuthor(const BxDocument &doc)
{
    const QString current = doc.trackChangesManager() ? doc.trackChangesManager()->currentAuthor() : QString();
    if (!current.trimmed().isEmpty())
        return current;
    for (const char *variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

int BxEditorViewModel::commentCount() const
{
    if (d->document)
        return int(d->document->commentManager()->comments().size());
    return int(d->commentTexts.size());
}

QVariantList BxEditorViewModel::comments()
{
    QVariantList list;
    if (d->document) {
        const QList<BxComment> &all = d->document->commentManager()->comments();
        for (int i = 0; i < all.size(); ++i) {
            const BxComment &c = all.at(i);
            list.append(commentEntry(i, c.id, c.text, c.author.isEmpty() ? tr("User") : c.author,
                                     c.resolved,
                                     c.created.isValid() ? c.created.toString(Qt::ISODate)
                                                         : QString()));
        }
        return list;
    }
    for (int i = 0; i < d->commentTexts.size(); ++i)
        list.append(commentEntry(i, QString(), d->commentTexts.at(i), tr("User"), false, QString()));
    return list;
}

void BxEditorViewModel::addComment(const QString &text)
{
    if (d->readOnly)
        return;
    d->commentTexts.append(text);
    if (d->document) {
        BxComment comment;
        comment.text = text;
        comment.author = commentAuthor(*d->document);
        bool anchored = false;
        if (d->hasCanvas()) {
            const QVariantList range = d->callCanvas("selectionBlockRange", QVariantList());
            if (range.size() == 4) {
                // The canvas writes its text back first, so the model it is
                // mapped against is the text the selection was made in.
                Q_EMIT aboutToSave();
                anchored = canvasRangeToModel(*d->document, range, &comment.start, &comment.end);
            }
        }
        if (!anchored) {
            comment.start = d->cursor ? d->cursor->position() : BxPosition{};
            comment.end = comment.start;
        }
        d->document->commentManager()->addComment(comment);
    }
    d->markModified();
    Q_EMIT commentsChanged();
    Q_EMIT modifiedChanged();
}

void BxEditorViewModel::editComment(int index, const QString &text)
{
    if (d->readOnly)
        return;
    if (index < 0) {
        Q_EMIT commentsChanged();
        return;
    }
    if (d->document) {
        BxCommentManager *manager = d->document->commentManager();
        if (index < manager->comments().size()) {
            manager->editComment(manager->comments().at(index).id, text);
            d->markModified();
            Q_EMIT modifiedChanged();
        }
    }
    if (index < d->commentTexts.size())
        d->commentTexts[index] = text;
    Q_EMIT commentsChanged();
}

void BxEditorViewModel::deleteComment(int index)
{
    if (d->readOnly)
        return;
    if (d->document) {
        BxCommentManager *manager = d->document->commentManager();
        if (index >= 0 && index < manager->comments().size())
            manager->deleteComment(manager->comments().at(index).id);
    }
    if (index >= 0 && index < d->commentTexts.size())
        d->commentTexts.removeAt(index);
    d->markModified();
    Q_EMIT commentsChanged();
    Q_EMIT modifiedChanged();
}

void BxEditorViewModel::resolveComment(int index)
{
    if (d->readOnly)
        return;
    if (d->document) {
        BxCommentManager *manager = d->document->commentManager();
        if (index >= 0 && index < manager->comments().size()) {
            manager->resolveComment(manager->comments().at(index).id);
            d->markModified();
            Q_EMIT modifiedChanged();
        }
    }
    Q_EMIT commentsChanged();
}

void BxEditorViewModel::unresolveComment(int index)
{
    if (d->readOnly)
        return;
    if (d->document) {
        BxCommentManager *manager = d->document->commentManager();
        if (index >= 0 && index < manager->comments().size()) {
            manager->unresolveComment(manager->comments().at(index).id);
            d->markModified();
            Q_EMIT modifiedChanged();
        }
    }
    Q_EMIT commentsChanged();
}

} // namespace brixo::Ui
