#include "package/bxsourcebytes.h"

#include "package/bxinordermatch.h"
#include "package/bxopcparts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <vector>

namespace brixo::Doc {

namespace {

// Deeper than this, an element that differs is written as written.
constexpr int kMaxMergeDepth = 256;
// Children compared pairwise to find the ones both parts hold, at most.
constexpr qsizetype kMaxAlignCells = qsizetype(1) << 20;

// One element of a part, by its bytes: [start, tagEnd) is its start tag,
// [contentEnd, end) its end tag (empty for "<a/>").
struct Element
{
    qsizetype start = 0;
    qsizetype tagEnd = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    QByteArray name;         // namespace and local name
    QByteArray declarations; // its own namespace declarations, sorted
    QByteArray tag;          // name, declarations and sorted attributes
    QByteArray key;          // digest of the tag and everything inside
    bool whole = false;      // taken whole, or inside an element that is
    bool plain = true;       // holds elements and white space only
    QList<int> children;
};

// The elements of a part, parsed once, with their places in its bytes.
struct Tree
{
    QByteArray bytes;
    std::vector<Element> elements; // in document order; the root first
};

// Turns the reader's offsets (UTF-16 units of the decoded text) into byte
// offsets of UTF-8 bytes, moving forward only. A byte order mark the part
// opens with is no character of the decoded text.
class ByteCursor
{
public:
    explicit ByteCursor(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_byte(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0)
    {
    }
    qsizetype byteAt(qint64 units)
    {
        while (m_units < units && m_byte < m_bytes.size()) {
            const uchar lead = uchar(m_bytes.at(m_byte));
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_byte += length;
            m_units += length == 4 ? 2 : 1;
        }
        return m_units == units ? m_byte : -1;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_byte = 0;
    qint64 m_units = 0;
};

bool startsWith(const QByteArray &bytes, qsizetype at, const QByteArray &prefix)
{
    return at >= 0 && QByteArrayView(bytes).sliced(at).startsWith(prefix);
}

QByteArray sortedJoin(QList<QByteArray> items)
{
    std::sort(items.begin(), items.end());
    return items.join('\n');
}

bool isUtf8(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return true;
    const qsizetype close = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(close).toLower();
    const qsizetype encoding = declaration.indexOf("encoding");
    return encoding < 0 || declaration.indexOf("utf-8", encoding) > 0;
}

// False when the part cannot be read, or its tags cannot be found where the
// reader says they stand.
bool parse(const QByteArray &bytes, const BxWholeElement &isWhole, const BxWholeElement &isSilent,
           const BxWholeElement &spaceIsText, Tree *tree)
{
    tree->bytes = bytes;
    tree->elements.clear();
    QXmlStreamReader reader(bytes);
    ByteCursor cursor(bytes);
    QList<int> open;
    std::vector<std::unique_ptr<QCryptographicHash>> digests;
    QList<QString> spaces; // white space of each open element, while it holds no element
    QList<bool> spaceCounts; // whether white space alone is the text of each open element
    QList<bool> silent;    // whether each open element says nothing so far
    QHash<QString, QStringList> bindings; // the namespaces each prefix is bound to, innermost last
    QList<QStringList> scopes;            // the prefixes each open element declares
    qsizetype before = 0; // the reader's offsets only move forward
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            return false;
        const qsizetype after = cursor.byteAt(reader.characterOffset());
        if (after < before)
            return false;
        switch (token) {
        case QXmlStreamReader::StartElement: {
            Element element;
            element.start = after > 0 ? bytes.lastIndexOf('<', after - 1) : -1;
            element.tagEnd = after;
            const QByteArray qualified = reader.qualifiedName().toUtf8();
            if (element.start < 0 || !startsWith(bytes, element.start, '<' + qualified)
                || bytes.at(after - 1) != '>')
                return false;
            element.name = (reader.namespaceUri().toString() + u'|' + reader.name().toString()).toUtf8();
            // A declaration binding a prefix to the namespace it is bound to
            // already says nothing.
            QList<QByteArray> declarations;
            QStringList declared;
            for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations()) {
                const QString prefix = d.prefix().toString();
                QStringList &bound = bindings[prefix];
                if (bound.isEmpty() || bound.constLast() != d.namespaceUri())
                    declarations << (prefix + u'=' + d.namespaceUri().toString()).toUtf8();
                bound.append(d.namespaceUri().toString());
                declared.append(prefix);
            }
            scopes.append(declared);
            element.declarations = sortedJoin(declarations);
            QList<QByteArray> attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << (a.namespaceUri().toString() + u'|' + a.name().toString() + u'=' + a.value().toString())
                                  .toUtf8();
            element.tag = element.name + '\n' + element.declarations + '\n' + sortedJoin(attributes);
            element.whole = (!open.isEmpty() && tree->elements[open.last()].whole)
                            || (isWhole && isWhole(reader.namespaceUri(), reader.name()));
            const int index = int(tree->elements.size());
            if (!open.isEmpty())
                tree->elements[open.last()].children.append(index);
            else if (index > 0)
                return false;
            silent.append(isSilent && isSilent(reader.namespaceUri(), reader.name())
                          && reader.attributes().isEmpty() && reader.namespaceDeclarations().isEmpty());
            if (silent.size() > 1)
                silent[silent.size() - 2] = false;
            tree->elements.push_back(std::move(element));
            open.append(index);
            digests.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha1));
            digests.back()->addData(tree->elements.back().tag);
            spaces.append(QString());
            spaceCounts.append(tree->elements.back().whole || !spaceIsText
                               || spaceIsText(reader.namespaceUri(), reader.name()));
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (open.isEmpty())
                return false;
            Element &element = tree->elements[open.takeLast()];
            for (const QString &prefix : scopes.takeLast())
                bindings[prefix].removeLast();
            if (after == element.tagEnd) {
                if (!startsWith(bytes, after - 2, "/>"))
                    return false;
                element.contentEnd = after;
            } else {
                element.contentEnd = bytes.lastIndexOf('<', after - 1);
                if (element.contentEnd < 0
                    || !startsWith(bytes, element.contentEnd, "</" + reader.qualifiedName().toUtf8())
                    || bytes.at(after - 1) != '>')
                    return false;
            }
            element.end = after;
            // White space alone in an element is its text, where the
            // element may hold text.
            QString space = spaces.takeLast();
            if (!spaceCounts.takeLast())
                space.clear();
            if (element.children.isEmpty() && !space.isEmpty()) {
                element.plain = false;
                digests.back()->addData("\x02");
                digests.back()->addData(space.toUtf8());
            }
            element.key = digests.back()->result();
            digests.pop_back();
            const bool saysNothing = silent.takeLast() && space.isEmpty();
            // One that says nothing counts for nothing in its parent's key.
            if (!saysNothing && !digests.empty()) {
                digests.back()->addData("\x01");
                digests.back()->addData(element.key);
            }
            break;
        }
        case QXmlStreamReader::Characters: {
            if (open.isEmpty())
                break;
            Element &parent = tree->elements[open.last()];
            silent.last() = false;
            // White space between elements says nothing; among words it does.
            if (reader.isWhitespace() && !parent.whole) {
                if (parent.children.isEmpty())
                    spaces.last() += reader.text();
                break;
            }
            parent.plain = false;
            digests.back()->addData("\x02");
            digests.back()->addData(reader.text().toUtf8());
            break;
        }
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (!open.isEmpty()) {
                tree->elements[open.last()].plain = false;
                silent.last() = false;
            }
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
        before = after;
    }
    return open.isEmpty() && !tree->elements.empty();
}

// `source` with the namespace declarations of the root of `written` that
// its root lacks added at the end of its root's start tag; empty when the
// roots bind a prefix to different namespaces or `written` cannot be read.
QByteArray withRootDeclarations(const QByteArray &source, const Element &sourceRoot, const QByteArray &written)
{
    QXmlStreamReader reader(written);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return {};
    QHash<QString, QString> bound;
    {
        QXmlStreamReader root(source);
        while (!root.atEnd() && root.readNext() != QXmlStreamReader::StartElement) {
        }
        for (const QXmlStreamNamespaceDeclaration &d : root.namespaceDeclarations())
            bound.insert(d.prefix().toString(), d.namespaceUri().toString());
    }
    QByteArray added;
    for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations()) {
        const QString prefix = d.prefix().toString();
        const auto known = bound.constFind(prefix);
        if (known != bound.constEnd()) {
            if (*known != d.namespaceUri())
                return {};
            continue;
        }
        added += ' ' + (prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.toUtf8()) + "=\""
                 + d.namespaceUri().toString().toHtmlEscaped().toUtf8() + '"';
    }
    const qsizetype close = startsWith(source, sourceRoot.tagEnd - 2, "/>") ? sourceRoot.tagEnd - 2
                                                                           : sourceRoot.tagEnd - 1;
    return QByteArray(source).insert(close, added);
}

// Writes elements of the written part, keeping the source's bytes where
// they hold the same.
class Merger
{
public:
    Merger(const Tree &written, const Tree &source)
        : w(written)
        , s(source)
    {
    }

    void element(int wi, int si, int depth, QByteArray &out) const
    {
        const Element &we = w.elements[size_t(wi)];
        const Element &se = s.elements[size_t(si)];
        if (we.key == se.key) {
            out += bytes(s, se.start, se.end);
            return;
        }
        const bool matchChildren = depth < kMaxMergeDepth && !we.whole && !se.whole && we.plain && se.plain
                                   && we.name == se.name && we.declarations == se.declarations
                                   && we.end > we.tagEnd && se.end > se.tagEnd;
        if (!matchChildren) {
            out += bytes(w, we.start, we.end);
            return;
        }
        // The source's tags when they say the same as the written ones.
        const Tree &tags = we.tag == se.tag ? s : w;
        const Element &tagged = we.tag == se.tag ? se : we;
        out += bytes(tags, tagged.start, tagged.tagEnd);
        children(we, se, depth, out);
        out += bytes(tags, tagged.contentEnd, tagged.end);
    }

private:
    static QByteArrayView bytes(const Tree &tree, qsizetype from, qsizetype to)
    {
        return QByteArrayView(tree.bytes).sliced(from, to - from);
    }

    // The white space before the source's child `k` of `parent`.
    QByteArrayView gapBefore(const Element &parent, qsizetype k) const
    {
        const qsizetype from = k == 0 ? parent.tagEnd : s.elements[size_t(parent.children.at(k - 1))].end;
        return bytes(s, from, s.elements[size_t(parent.children.at(k))].start);
    }

    void children(const Element &we, const Element &se, int depth, QByteArray &out) const
    {
        const QList<int> &wc = we.children;
        const QList<int> &sc = se.children;
        const qsizetype n = wc.size();
        const qsizetype m = sc.size();
        const auto same = [&](qsizetype i, qsizetype j) {
            return w.elements[size_t(wc.at(i))].key == s.elements[size_t(sc.at(j))].key;
        };
        // Pairs of children both hold (written, source), in order.
        const QList<int> match = matchInOrder(n, m, same, kMaxAlignCells);
        QList<QPair<qsizetype, qsizetype>> pairs;
        for (qsizetype k = 0; k < n; ++k) {
            if (match.at(k) >= 0)
                pairs.append({k, match.at(k)});
        }
        pairs.append({n, m});

        // Between two pairs, written and source children stand side by side
        // and are matched in turn; what is left over is added or left out.
        qsizetype i = 0, j = 0;
        for (const auto &[pi, pj] : std::as_const(pairs)) {
            while (i < pi || j < pj) {
                if (i < pi && j < pj) {
                    out += gapBefore(se, j);
                    element(wc.at(i), sc.at(j), depth + 1, out);
                    ++i;
                    ++j;
                } else if (i < pi) {
                    // Added: with the white space the source puts before its
                    // next child, or before its last.
                    if (m > 0)
                        out += gapBefore(se, j < m ? j : m - 1);
                    out += bytes(w, w.elements[size_t(wc.at(i))].start, w.elements[size_t(wc.at(i))].end);
                    ++i;
                } else {
                    ++j; // left out, with the white space before it
                }
            }
            if (pi < n) {
                out += gapBefore(se, pj);
                out += bytes(s, s.elements[size_t(sc.at(pj))].start, s.elements[size_t(sc.at(pj))].end);
                ++i;
                ++j;
            }
        }
        const qsizetype lastEnd = m > 0 ? s.elements[size_t(sc.last())].end : se.tagEnd;
        out += bytes(s, lastEnd, se.contentEnd);
    }

    const Tree &w;
    const Tree &s;
};

} // namespace

QByteArray withSourceBytesKept(const QByteArray &written, const QByteArray &source, const BxWholeElement &isWhole,
                               const BxWholeElement &isSilent, const BxWholeElement &spaceIsText)
{
    if (written.isEmpty() || source.isEmpty() || written == source || !isUtf8(source))
        return written;
    Tree w, s;
    if (!parse(written, isWhole, isSilent, spaceIsText, &w) || !parse(source, isWhole, isSilent, spaceIsText, &s))
        return written;
    if (w.elements.front().name != s.elements.front().name)
        return written;
    if (w.elements.front().declarations != s.elements.front().declarations) {
        // The written root may declare more, for what changed: the source's
        // root declares it too, after its own; and the source's may declare
        // more than the written one needs, which it is taken to declare.
        const QByteArray declared = withRootDeclarations(source, s.elements.front(), written);
        const QByteArray writtenDeclared = withRootDeclarations(written, w.elements.front(), source);
        if (declared.isEmpty() || writtenDeclared.isEmpty() || !parse(declared, isWhole, isSilent, spaceIsText, &s)
            || !parse(writtenDeclared, isWhole, isSilent, spaceIsText, &w)
            || w.elements.front().declarations != s.elements.front().declarations)
            return written;
    }
    const Element &sr = s.elements.front();
    QByteArray out;
    out.reserve(std::max(written.size(), source.size()));
    out += QByteArrayView(s.bytes).first(sr.start);
    Merger(w, s).element(0, 0, 0, out);
    out += QByteArrayView(s.bytes).sliced(sr.end);
    // What is kept says what was written, or the written part stands.
    return (isSilent ? sameElements(out, written, isSilent) : sameElements(out, written)) ? out : written;
}

bool keepSourceBytes(const QString &dir, const QString &name, const QByteArray &sourcePart,
                     const BxWholeElement &isWhole, QString *error, const BxWholeElement &isSilent)
{
    if (sourcePart.isEmpty())
        return true;
    QFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray written = file.readAll();
    file.close();
    const QByteArray kept = withSourceBytesKept(written, sourcePart, isWhole, isSilent);
    if (kept == written)
        return true;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(kept) == kept.size() && file.flush())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(name, file.errorString());
    return false;
}

} // namespace brixo::Doc
