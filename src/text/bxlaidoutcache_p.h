#pragma once

// Documents laid out lately, by what was laid out, so that painting lays a
// piece of text out again only when what it depends on changes. Each
// thread has its own, as painting a page may run beside the window's
// painting; the oldest entry goes once `Capacity` are held.

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace brixo::Doc {

template <typename Entry, qsizetype Capacity>
class BxLaidOutCache
{
public:
    // The cache of the calling thread.
    static BxLaidOutCache &forThisThread()
    {
        thread_local BxLaidOutCache cache;
        return cache;
    }

    std::shared_ptr<Entry> find(const QString &key) const { return m_entries.value(key); }

    void insert(const QString &key, std::shared_ptr<Entry> entry)
    {
        // The laid-out documents hold fonts of the application: the main
        // thread's are let go before the application goes.
        if (!m_cleanupAdded && QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            qAddPostRoutine(clearMainThreadCache);
            m_cleanupAdded = true;
        }
        if (m_entries.size() >= Capacity && !m_order.isEmpty())
            m_entries.remove(m_order.takeFirst());
        m_entries.insert(key, std::move(entry));
        m_order.append(key);
    }

    void clear()
    {
        m_entries.clear();
        m_order.clear();
    }

private:
    // Post routines run on the main thread.
    static void clearMainThreadCache() { forThisThread().clear(); }

    bool m_cleanupAdded = false;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    QStringList m_order;
};

} // namespace brixo::Doc
