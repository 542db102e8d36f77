/*
 * Keeps a per-thread pointer to the name set of the innermost open scope, which takeBookmarkId
 * checks and fills; scopes must end in reverse order of opening, because each restores the pointer
 * it replaced.
 */
#include "formats/html/bxbookmarkids.h"

#include <utility>

namespace brixo::Html {

namespace {

thread_local QSet<QString> *t_writtenBookmarks = nullptr;

} // namespace

BxBookmarkIdScope::BxBookmarkIdScope() : m_previous(std::exchange(t_writtenBookmarks, &m_written)) {}

BxBookmarkIdScope::~BxBookmarkIdScope()
{
    t_writtenBookmarks = m_previous;
}

bool takeBookmarkId(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (!t_writtenBookmarks)
        return true;
    if (t_writtenBookmarks->contains(name))
        return false;
    t_writtenBookmarks->insert(name);
    return true;
}

} // namespace brixo::Html
