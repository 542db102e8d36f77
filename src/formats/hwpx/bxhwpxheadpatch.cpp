// The head part of an edited save, patched into its source: the source's
// bytes stand, and only what the writer's head part adds or now says
// otherwise is put in among them.

#include "formats/hwpx/bxhwpxheadpatch.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <algorithm>

namespace brixo::Hwpx {

namespace {

// The elements of a head part down to the faces of the font tables: the
// root, its settings and reference list, the lists and their definitions,
// the font tables' faces. Deeper markup is only passed over.
constexpr int TreeDepth = 5;

struct Element
{
    QString qualifiedName;
    QString localName;
    QString key;              // what names it among its siblings
    qsizetype start = 0;      // the '<' of its start tag
    qsizetype openEnd = 0;    // past its start tag
    qsizetype closeStart = -1; // the '<' of its end tag; -1 for an empty element ("<a/>")
    qsizetype end = 0;        // past the element
    QList<Element> children;
};

// The lists whose definitions the writer writes from the model: one that
// now says otherwise takes the writer's markup.
bool isModelDefinitionList(QStringView name)
{
    static const QSet<QString> lists = {QStringLiteral("charProperties"), QStringLiteral("paraProperties"),
                                        QStringLiteral("borderFills"),    QStringLiteral("tabProperties"),
                                        QStringLiteral("numberings"),     QStringLiteral("bullets"),
                                        QStringLiteral("styles")};
    return lists.contains(name.toString());
}

// Reads the children of the element the reader stands on into `parent`.
void readChildren(QXmlStreamReader &reader, const QString &text, Element &parent, int depth)
{
    QHash<QString, int> ordinals;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            parent.end = reader.characterOffset();
            if (parent.end != parent.openEnd)
                parent.closeStart = text.lastIndexOf(u'<', parent.end - 1);
            return;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth >= TreeDepth) {
            reader.skipCurrentElement();
            continue;
        }
        Element child;
        child.qualifiedName = reader.qualifiedName().toString();
        child.localName = reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QLatin1String("id")))
            child.key = child.qualifiedName + QStringLiteral("\x1fid=") + attributes.value(QLatin1String("id")).toString();
        else if (attributes.hasAttribute(QLatin1String("lang")))
            child.key = child.qualifiedName + QStringLiteral("\x1flang=") + attributes.value(QLatin1String("lang")).toString();
        else
            child.key = child.qualifiedName + QStringLiteral("\x1f#") + QString::number(ordinals[child.qualifiedName]++);
        child.openEnd = reader.characterOffset();
        child.start = text.lastIndexOf(u'<', child.openEnd - 1);
        readChildren(reader, text, child, depth + 1);
        parent.children.append(child);
    }
}

// The root of a head part and the namespace declarations it makes; false
// when the part cannot be read.
bool readHead(const QString &text, Element &root, QList<QPair<QString, QString>> &declarations)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) { }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return false;
    root.qualifiedName = reader.qualifiedName().toString();
    root.localName = reader.name().toString();
    root.openEnd = reader.characterOffset();
    root.start = text.lastIndexOf(u'<', root.openEnd - 1);
    for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
        declarations.append({ns.prefix().toString(), ns.namespaceUri().toString()});
    readChildren(reader, text, root, 1);
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    return !reader.hasError() && root.end > root.openEnd;
}

QString declarationText(const QList<QPair<QString, QString>> &declarations)
{
    QString out;
    for (const auto &ns : declarations) {
        out += ns.first.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:") + ns.first + QStringLiteral("=\"");
        out += ns.second.toHtmlEscaped() + u'"';
    }
    return out;
}

// What an element says, its attributes in any order and the white space
// between its elements aside.
QString canonicalForm(QStringView fragment, const QString &declarations)
{
    QXmlStreamReader reader(QStringLiteral("<r") + declarations + u'>' + fragment.toString() + QStringLiteral("</r>"));
    QString out;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth++ == 0)
                break;
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes.append(a.namespaceUri().toString() + u'|' + a.name().toString() + u'=' + a.value().toString());
            attributes.sort();
            out += u'<' + reader.namespaceUri().toString() + u'|' + reader.name().toString() + u' '
                   + attributes.join(u'\x1f') + u'>';
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            out += QStringLiteral("</>");
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                out += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return QStringLiteral("\x1 unreadable ") + fragment.toString();
    return out;
}

struct Edit
{
    qsizetype from;
    qsizetype to;
    QString text;
};

// A start tag with one attribute's value replaced; as it was when the tag
// does not have the attribute.
QString withAttributeValue(const QString &tag, const QString &name, const QString &value)
{
    const QRegularExpression pattern(QStringLiteral("(\\s") + QRegularExpression::escape(name)
                                     + QStringLiteral("\\s*=\\s*)(\"[^\"]*\"|'[^']*')"));
    const QRegularExpressionMatch m = pattern.match(tag);
    if (!m.hasMatch() || m.capturedView(2).mid(1, m.capturedLength(2) - 2) == value.toHtmlEscaped())
        return tag;
    return tag.left(m.capturedStart(2)) + u'"' + value.toHtmlEscaped() + u'"' + tag.mid(m.capturedEnd(2));
}

// The value of a start tag's attribute, as it stands; null when the tag
// does not have it.
QString attributeValue(const QString &tag, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("\\s") + QRegularExpression::escape(name)
                                     + QStringLiteral("\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    const QRegularExpressionMatch m = pattern.match(tag);
    if (!m.hasMatch())
        return {};
    return QString(m.captured(1).mid(1, m.capturedLength(1) - 2));
}

class HeadPatch
{
public:
    HeadPatch(const QString &source, const QString &written, const QString &sourceDeclarations,
              const QString &writtenDeclarations)
        : m_source(source), m_written(written), m_sourceDeclarations(sourceDeclarations),
          m_writtenDeclarations(writtenDeclarations)
    {
    }

    // Patches the children of `source` with those of `written`; `level` 0
    // is the root, 1 the reference list, 2 a list, 3 a font table. The new
    // start tag of `source`, when its count or form changes, is returned
    // through `startTag` (empty when it stays).
    void patchChildren(const Element &source, const Element &written, int level, QString *startTag)
    {
        QHash<QString, qsizetype> sourceIndex;
        for (qsizetype i = 0; i < source.children.size(); ++i)
            sourceIndex.insert(source.children.at(i).key, i);
        const bool replaceChanged = level == 2 && isModelDefinitionList(source.localName);
        qsizetype previousKept = -1;
        int added = 0;
        QString closing;
        for (const Element &child : written.children) {
            const auto found = sourceIndex.constFind(child.key);
            if (found != sourceIndex.constEnd()) {
                const Element &kept = source.children.at(*found);
                previousKept = *found;
                const int childLevel = level == 0 && child.localName == u"refList" ? 1
                                       : level == 1                                 ? 2
                                       : level == 2 && source.localName == u"fontfaces" ? 3
                                                                                        : -1;
                if (childLevel > 0) {
                    QString tag;
                    patchChildren(kept, child, childLevel, &tag);
                    if (!tag.isEmpty())
                        m_edits.append({kept.start, kept.openEnd, tag});
                } else if (replaceChanged && canonicalForm(sourceText(kept), m_sourceDeclarations)
                                                 != canonicalForm(writtenText(child), m_writtenDeclarations)) {
                    m_edits.append({kept.start, kept.end, writtenText(child)});
                } else if (level == 0 && child.localName == u"trackchageConfig") {
                    // The tracking state is the user's to switch: the
                    // settings keep their bytes with the flags written.
                    const QString flags = attributeValue(writtenTag(child), QStringLiteral("flags"));
                    const QString tag = withAttributeValue(sourceTag(kept), QStringLiteral("flags"), flags);
                    if (!flags.isNull() && tag != sourceTag(kept))
                        m_edits.append({kept.start, kept.openEnd, tag});
                }
                continue;
            }
            // A definition, list or setting the source lacks: after the
            // one the writer put before it, with the white space the
            // source puts before that one.
            ++added;
            if (previousKept >= 0) {
                const Element &before = source.children.at(previousKept);
                const qsizetype gapStart = previousKept > 0 ? source.children.at(previousKept - 1).end : source.openEnd;
                const QString gap = m_source.mid(gapStart, before.start - gapStart);
                m_edits.append({before.end, before.end, (gap.trimmed().isEmpty() ? gap : QString()) + writtenText(child)});
            } else if (!source.children.isEmpty()) {
                const qsizetype at = source.children.constFirst().start;
                m_edits.append({at, at, writtenText(child)});
            } else if (source.closeStart >= 0) {
                m_edits.append({source.closeStart, source.closeStart, writtenText(child)});
            } else {
                m_edits.append({source.openEnd, source.openEnd, writtenText(child)});
                closing = QStringLiteral("</") + source.qualifiedName + u'>';
            }
        }
        if (!closing.isEmpty())
            m_edits.append({source.openEnd, source.openEnd, closing});
        if (level < 2)
            return;
        // A list states how many it holds (a count the file had wrong is
        // put right).
        const QString before = sourceTag(source);
        QString tag = withAttributeValue(before, level == 3 ? QStringLiteral("fontCnt") : QStringLiteral("itemCnt"),
                                         QString::number(source.children.size() + added));
        if (added > 0 && source.closeStart < 0)
            tag = tag.left(tag.lastIndexOf(u'/')) + u'>';
        if (tag != before)
            *startTag = tag;
    }

    QString sourceTag(const Element &e) const { return m_source.mid(e.start, e.openEnd - e.start); }
    QString writtenTag(const Element &e) const { return m_written.mid(e.start, e.openEnd - e.start); }

    void addEdit(const Edit &edit) { m_edits.append(edit); }

    QString result() const
    {
        QList<Edit> edits = m_edits;
        std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.from < b.from; });
        QString out;
        out.reserve(m_source.size() + 1024);
        qsizetype at = 0;
        for (const Edit &edit : std::as_const(edits)) {
            if (edit.from < at)
                continue; // never overlaps: each element is edited once
            out += QStringView(m_source).mid(at, edit.from - at);
            out += edit.text;
            at = edit.to;
        }
        out += QStringView(m_source).mid(at);
        return out;
    }

private:
    QStringView sourceText(const Element &e) const { return QStringView(m_source).mid(e.start, e.end - e.start); }
    QString writtenText(const Element &e) const { return m_written.mid(e.start, e.end - e.start); }

    const QString &m_source;
    const QString &m_written;
    const QString m_sourceDeclarations;
    const QString m_writtenDeclarations;
    QList<Edit> m_edits;
};

} // namespace

QByteArray patchedSourceHead(const QByteArray &source, const QByteArray &written)
{
    const QString sourceText = QString::fromUtf8(source);
    if (sourceText.toUtf8() != source)
        return {};
    const QString writtenText = QString::fromUtf8(written);
    Element sourceRoot;
    Element writtenRoot;
    QList<QPair<QString, QString>> sourceDeclarations;
    QList<QPair<QString, QString>> writtenDeclarations;
    if (!readHead(sourceText, sourceRoot, sourceDeclarations) || !readHead(writtenText, writtenRoot, writtenDeclarations)
        || sourceRoot.qualifiedName != writtenRoot.qualifiedName)
        return {};
    // What the writer's markup names by a prefix the source's root does not
    // declare is declared there too; a prefix the two bind otherwise cannot
    // be patched in.
    QList<QPair<QString, QString>> missing;
    for (const auto &ns : std::as_const(writtenDeclarations)) {
        const auto same = std::find_if(sourceDeclarations.cbegin(), sourceDeclarations.cend(),
                                       [&ns](const auto &s) { return s.first == ns.first; });
        if (same == sourceDeclarations.cend())
            missing.append(ns);
        else if (same->second != ns.second)
            return {};
    }
    HeadPatch patch(sourceText, writtenText, declarationText(sourceDeclarations), declarationText(writtenDeclarations));
    QString ignored;
    patch.patchChildren(sourceRoot, writtenRoot, 0, &ignored);
    QString rootTag = patch.sourceTag(sourceRoot);
    const QString rootBefore = rootTag;
    static const QRegularExpression sectionCount(QStringLiteral("\\ssecCnt\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QString writtenCount =
        sectionCount.match(QStringView(writtenText).mid(writtenRoot.start, writtenRoot.openEnd - writtenRoot.start)).captured(1);
    if (!writtenCount.isEmpty())
        rootTag = withAttributeValue(rootTag, QStringLiteral("secCnt"), writtenCount);
    if (!missing.isEmpty()) {
        const qsizetype close = rootTag.endsWith(QLatin1String("/>")) ? rootTag.size() - 2 : rootTag.size() - 1;
        rootTag.insert(close, declarationText(missing));
    }
    if (rootTag != rootBefore)
        patch.addEdit({sourceRoot.start, sourceRoot.openEnd, rootTag});
    return patch.result().toUtf8();
}

} // namespace brixo::Hwpx
