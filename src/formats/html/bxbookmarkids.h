#pragma once

#include <QSet>
#include <QString>

namespace brixo::Html {

// The bookmark ids written so far in the document being written, so that
// each bookmark is written as one anchor, at its first run, however many
// runs carry its name: the ids of a page stay unique. A writer holds one
// scope for the whole document; scopes nest, the inner one hiding the outer.
class BxBookmarkIdScope
{
public:
    BxBookmarkIdScope();
    ~BxBookmarkIdScope();
    BxBookmarkIdScope(const BxBookmarkIdScope &) = delete;
    BxBookmarkIdScope &operator=(const BxBookmarkIdScope &) = delete;

private:
    QSet<QString> m_written;
    QSet<QString> *m_previous;
};

// Whether the bookmark `name` is to be written as an id here: the first
// time the open scope meets it (always, with no scope open); never for an
// empty name.
bool takeBookmarkId(const QString &name);

} // namespace brixo::Html
