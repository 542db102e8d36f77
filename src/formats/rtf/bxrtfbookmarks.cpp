#include "formats/rtf/bxrtfbookmarks.h"
#include "formats/rtf/bxrtfwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QRegularExpression>

#include <algorithm>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// A noncharacter opens the reader's boundary names, which no bookmark name
// of a file keeps once the story is resolved.
constexpr QChar kBoundary(0xFDD0);

void appendStory(QList<BxParagraph *> &out, const std::vector<std::unique_ptr<BxBlock>> &blocks,
                 const QList<int> &order, int depth)
{
    // Tables nest no deeper than the reader keeps them; the bound is for
    // documents built elsewhere.
    if (depth > 64)
        return;
    const qsizetype count = order.isEmpty() ? qsizetype(blocks.size()) : order.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int at = order.isEmpty() ? int(i) : order.at(i);
        if (at < 0 || size_t(at) >= blocks.size() || !blocks.at(size_t(at)))
            continue;
        BxBlock *block = blocks.at(size_t(at)).get();
        if (block->type() == BxBlockType::Paragraph) {
            out.append(static_cast<BxParagraph *>(block));
        } else if (block->type() == BxBlockType::Table) {
            for (auto &row : static_cast<BxTable &>(*block).cells) {
                for (BxTableCell &cell : row)
                    appendStory(out, cell.blocks, {}, depth + 1);
            }
        }
    }
}

struct Boundary
{
    BxParagraph *paragraph = nullptr;
    int run = 0;
    bool start = false;
    QString name;
    int partner = -1; // the boundary it pairs with; -1 none, -2 dropped
    bool keep = false;
};

const QString &nameOf(const BxRun &run)
{
    return run.extras->bookmarkName;
}

// The bookmark names a paragraph's text as the file wrote it starts and
// ends, as written there.
void keptBookmarkWords(const QString &text, QSet<QString> *starts, QSet<QString> *ends)
{
    static const QRegularExpression word(QStringLiteral("\\\\bkmk(start|end)(?![a-z])\\s?([^{}]*)\\}"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        (m.captured(1) == QLatin1String("start") ? starts : ends)->insert(m.captured(2).trimmed());
    }
}

QString startWord(const QString &name)
{
    return QStringLiteral("{\\*\\bkmkstart ") + escapeRtf(name) + QLatin1Char('}');
}

QString endWord(const QString &name)
{
    return QStringLiteral("{\\*\\bkmkend ") + escapeRtf(name) + QLatin1Char('}');
}

thread_local BxRtfBookmarkScope *t_scope = nullptr;

} // namespace

QList<BxParagraph *> rtfStoryParagraphs(const std::vector<std::unique_ptr<BxBlock>> &blocks, const QList<int> &order)
{
    QList<BxParagraph *> out;
    appendStory(out, blocks, order, 0);
    return out;
}

QString bookmarkBoundary(bool start, const QString &name)
{
    return QString(kBoundary) + (start ? QLatin1Char('s') : QLatin1Char('e')) + name;
}

void resolveBookmarkBoundaries(const QList<BxParagraph *> &story)
{
    std::vector<Boundary> marks;
    for (BxParagraph *paragraph : story) {
        for (int i = 0; i < paragraph->runs.size(); ++i) {
            const QString &name = nameOf(paragraph->runs.at(i));
            if (name.size() >= 2 && name.at(0) == kBoundary && paragraph->runs.at(i).text.isEmpty())
                marks.push_back({paragraph, i, name.at(1) == QLatin1Char('s'), name.mid(2)});
        }
    }
    if (marks.empty())
        return;

    // Each end closes the bookmark of its name that is open; an end with
    // none open, an empty name or a second start of an open one marks
    // nothing.
    QHash<QString, int> open;
    for (int k = 0; k < int(marks.size()); ++k) {
        Boundary &mark = marks[size_t(k)];
        if (mark.name.isEmpty()) {
            mark.partner = -2;
        } else if (mark.start) {
            if (open.contains(mark.name))
                mark.partner = -2;
            else
                open.insert(mark.name, k);
        } else if (const auto it = open.constFind(mark.name); it != open.cend()) {
            mark.partner = *it;
            marks[size_t(*it)].partner = k;
            open.erase(it);
        } else {
            mark.partner = -2;
        }
    }

    // The words carry the innermost bookmark they stand in: the last begun
    // of those not yet ended (ended ones leave the stack once on top).
    QList<QString> active;
    QSet<QString> ended;
    size_t next = 0;
    for (BxParagraph *paragraph : story) {
        for (int i = 0; i < paragraph->runs.size(); ++i) {
            if (next < marks.size() && marks[next].paragraph == paragraph && marks[next].run == i) {
                const Boundary &mark = marks[next++];
                if (mark.partner >= 0) {
                    if (mark.start) {
                        ended.remove(mark.name);
                        active.append(mark.name);
                    } else {
                        ended.insert(mark.name);
                    }
                    while (!active.isEmpty() && ended.contains(active.constLast()))
                        ended.remove(active.takeLast());
                }
                continue;
            }
            BxRun &run = paragraph->runs[i];
            if (!run.text.isEmpty() && nameOf(run).isEmpty() && !active.isEmpty())
                run.extras.ref().bookmarkName = active.constLast();
        }
    }

    // A name two bookmarks share keeps every boundary as an empty run: its
    // words alone would join the two into one.
    QHash<QString, int> pairs;
    for (const Boundary &mark : marks) {
        if (mark.start && mark.partner >= 0)
            ++pairs[mark.name];
    }
    // A boundary stays as an empty run where its words do not tell it: a
    // start not followed in its paragraph by words carrying its name, an end
    // not preceded there by a run carrying it.
    for (size_t k = 0; k < marks.size(); ++k) {
        Boundary &mark = marks[k];
        const QList<BxRun> &runs = mark.paragraph->runs;
        if (mark.partner == -2) {
            mark.keep = false;
        } else if (mark.partner >= 0 && pairs.value(mark.name) > 1) {
            mark.keep = true;
        } else if (mark.partner == -1) {
            mark.keep = true; // never ended: a point
        } else if (mark.start) {
            const bool told = mark.run + 1 < runs.size() && !runs.at(mark.run + 1).text.isEmpty()
                              && nameOf(runs.at(mark.run + 1)) == mark.name;
            mark.keep = !told;
        } else {
            bool told = false;
            if (mark.run > 0) {
                const BxRun &before = runs.at(mark.run - 1);
                if (!before.text.isEmpty()) {
                    told = nameOf(before) == mark.name;
                } else if (k > 0 && marks[k - 1].paragraph == mark.paragraph && marks[k - 1].run == mark.run - 1) {
                    told = marks[k - 1].keep && marks[k - 1].name == mark.name;
                } else {
                    told = nameOf(before) == mark.name;
                }
            }
            mark.keep = !told;
        }
    }
    // Each paragraph's runs are written out once, without the boundaries
    // the words tell.
    for (size_t k = 0; k < marks.size();) {
        BxParagraph *paragraph = marks[k].paragraph;
        QList<BxRun> runs;
        runs.reserve(paragraph->runs.size());
        for (int i = 0; i < paragraph->runs.size(); ++i) {
            if (k < marks.size() && marks[k].paragraph == paragraph && marks[k].run == i) {
                const Boundary &mark = marks[k++];
                if (!mark.keep)
                    continue;
                BxRun boundary = paragraph->runs.at(i);
                boundary.extras.ref().bookmarkName = mark.name;
                runs.append(boundary);
            } else {
                runs.append(paragraph->runs.at(i));
            }
        }
        paragraph->runs = runs;
    }
}

BxRtfBookmarkScope::BxRtfBookmarkScope(const BxDocument &document) : m_previous(t_scope)
{
    for (const BxSection &section : document.sections())
        note(rtfStoryParagraphs(section.blocks, section.blockFlowOrder()));
    t_scope = this;
}

BxRtfBookmarkScope::BxRtfBookmarkScope(const std::vector<std::unique_ptr<BxBlock>> &story) : m_previous(t_scope)
{
    note(rtfStoryParagraphs(story));
    t_scope = this;
}

void BxRtfBookmarkScope::note(const QList<BxParagraph *> &story)
{
    QHash<QString, int> boundaries;
    for (const BxParagraph *paragraph : story) {
        for (int i = 0; i < paragraph->runs.size(); ++i) {
            const QString &name = nameOf(paragraph->runs.at(i));
            if (name.isEmpty())
                continue;
            m_last.insert(name, {paragraph, i});
            if (paragraph->runs.at(i).text.isEmpty())
                ++boundaries[name];
        }
    }
    // A name whose bookmarks the reader kept boundary by boundary (two
    // bookmarks of one name, a start and an end each): each empty run
    // carrying it starts one and the next ends it. One bookmark has two at
    // most.
    for (auto it = boundaries.cbegin(); it != boundaries.cend(); ++it) {
        if (it.value() >= 4 && it.value() % 2 == 0)
            m_shared.insert(it.key());
    }
}

BxRtfBookmarkScope::~BxRtfBookmarkScope()
{
    t_scope = m_previous;
}

BxRtfBookmarkScope *BxRtfBookmarkScope::current()
{
    return t_scope;
}

QString BxRtfBookmarkScope::before(const BxParagraph &paragraph, int index)
{
    const QString &name = nameOf(paragraph.runs.at(index));
    if (name.isEmpty())
        return {};
    if (m_shared.contains(name)) {
        if (!paragraph.runs.at(index).text.isEmpty())
            return {};
        if (m_open.remove(name))
            return endWord(name);
        m_open.insert(name);
        m_openOrder.append(name);
        return startWord(name);
    }
    if (!m_last.contains(name))
        return paragraphBookmarkWord(paragraph, index, true);
    if (m_started.contains(name))
        return {};
    m_started.insert(name);
    m_open.insert(name);
    m_openOrder.append(name);
    return startWord(name);
}

QString BxRtfBookmarkScope::after(const BxParagraph &paragraph, int index)
{
    const QString &name = nameOf(paragraph.runs.at(index));
    if (name.isEmpty())
        return {};
    if (m_shared.contains(name))
        return {};
    const auto last = m_last.constFind(name);
    if (last == m_last.cend())
        return paragraphBookmarkWord(paragraph, index, false);
    if (last->paragraph != &paragraph || last->run != index || !m_open.contains(name))
        return {};
    m_open.remove(name);
    return endWord(name);
}

bool BxRtfBookmarkScope::takeKept(const BxParagraph &paragraph, const QString &text)
{
    QSet<QString> writtenStarts, writtenEnds;
    keptBookmarkWords(text, &writtenStarts, &writtenEnds);
    QList<QString> starts, ends;
    QSet<QString> startSet, endSet;
    for (const BxRun &run : paragraph.runs) {
        const QString &name = nameOf(run);
        // Bookmarks sharing a name are written from the model.
        if (m_shared.contains(name))
            return false;
        const auto last = m_last.constFind(name);
        if (name.isEmpty() || last == m_last.cend())
            continue;
        if (!m_started.contains(name) && !startSet.contains(name)) {
            startSet.insert(name);
            starts.append(name);
        }
        if (last->paragraph == &paragraph && !endSet.contains(name)) {
            endSet.insert(name);
            ends.append(name);
        }
    }
    QSet<QString> askedStarts, askedEnds;
    for (const QString &name : std::as_const(starts))
        askedStarts.insert(escapeRtf(name));
    for (const QString &name : std::as_const(ends)) {
        // An end needs its start, here or written before.
        if (!m_open.contains(name) && !startSet.contains(name))
            return false;
        askedEnds.insert(escapeRtf(name));
    }
    // Bookmarks the model does not hold stand as written where they begin
    // and end in this paragraph.
    QList<QString> unheld;
    for (const QString &written : std::as_const(writtenStarts)) {
        if (!askedStarts.contains(written) && writtenEnds.contains(written) && !askedEnds.contains(written))
            unheld.append(written);
    }
    for (const QString &written : std::as_const(unheld)) {
        writtenStarts.remove(written);
        writtenEnds.remove(written);
    }
    if (writtenStarts != askedStarts || writtenEnds != askedEnds)
        return false;
    for (const QString &name : std::as_const(starts)) {
        m_started.insert(name);
        m_open.insert(name);
        m_openOrder.append(name);
    }
    for (const QString &name : std::as_const(ends))
        m_open.remove(name);
    return true;
}

QString BxRtfBookmarkScope::closeOpen()
{
    QString out;
    for (const QString &name : std::as_const(m_openOrder)) {
        if (m_open.contains(name))
            out += endWord(name);
    }
    m_open.clear();
    return out;
}

QString paragraphBookmarkWord(const BxParagraph &paragraph, int index, bool start)
{
    const QString &name = nameOf(paragraph.runs.at(index));
    if (name.isEmpty())
        return {};
    const auto carries = [&name](const BxRun &run) { return nameOf(run) == name; };
    if (start) {
        const auto end = paragraph.runs.cbegin() + index;
        return std::none_of(paragraph.runs.cbegin(), end, carries) ? startWord(name) : QString();
    }
    return std::none_of(paragraph.runs.cbegin() + index + 1, paragraph.runs.cend(), carries) ? endWord(name)
                                                                                              : QString();
}

} // namespace brixo::Rtf
