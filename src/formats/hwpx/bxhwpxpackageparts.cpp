// Package parts, binary items, kept attribute texts, run text and the
// placement context of objects anchored in a paragraph.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxpackagepath.h"
#include "package/bxpackedpartdevice.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// A drive-letter path ("C:/images/a.png") names a place outside any package
// even where the platform would take it for a relative path.
bool looksLikeDrivePath(const QString &path)
{
    return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')
        && (path.at(2) == QLatin1Char('/') || path.at(2) == QLatin1Char('\\'));
}

// A file that cannot be opened gives the same empty array as a file without content, so callers
// cannot tell the two apart.
QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The run cut to its text before (keepHead) or from `offset`.
BxRun cutRun(const BxRun &run, int offset, bool keepHead)
{
    // The copy carries the format and extras to either half. "abcdef" cut at 2 gives "ab" for the
    // head and "cdef" for the tail, both looking like the source run.
    BxRun piece = run;
    piece.text = keepHead ? run.text.left(offset) : run.text.mid(offset);
    return piece;
}

} // namespace

// Looks among the parts held in memory first and on disk second. A path outside the package, an
// absent part and an empty part all return an empty array.
QByteArray BxHwpxParserPrivate::readPart(const QString &path) const
{
    // Containment is decided on the cleaned absolute path before anything is
    // looked up, so that ".." or a symbolic link cannot reach outside.
    const QString root = cleanAbsolutePath(packageDir);
    const QString cleaned = cleanAbsolutePath(path);
    const std::optional<QString> entry = relativePathInside(root, cleaned);
    if (!entry)
        return QByteArray();

    // The entry is the path relative to the package root, which is also the key of both part maps.
    // A held part is returned even if it is empty, without falling back to the disk.
    if (const std::optional<QByteArray> held = heldPart(*entry))
        return *held;

    const QFileInfo info(cleaned);
    if (!info.isFile())
        return QByteArray();
    // The first check compared names; this one compares the places they resolve to, which is what
    // stops a link inside the folder from leading out. The canonical path of a root that does not
    // exist is empty, and then nothing is read.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty() || !relativePathInside(canonicalRoot, info.canonicalFilePath()))
        return QByteArray();
    return readWholeFile(cleaned);
}

// nullopt means that the part is not held, whereas an engaged but empty array means that it is
// held and has no content. Callers rely on this difference to decide whether to look further.
// Unpacked bytes take precedence over a packed part of the same name.
std::optional<QByteArray> BxHwpxParserPrivate::heldPart(const QString &entry) const
{
    const auto unpacked = packageParts.constFind(entry);
    if (unpacked != packageParts.constEnd())
        return *unpacked;
    const auto packed = packedParts.constFind(entry);
    if (packed != packedParts.constEnd())
        return packed->bytes();
    return std::nullopt;
}

// Gives the caller ownership of a device already open for reading, or null if the part is missing,
// empty or cannot be opened. A packed part is read through its own device instead of being fetched
// as one byte array first.
std::unique_ptr<QIODevice> BxHwpxParserPrivate::openPart(const QString &path) const
{
    std::unique_ptr<QIODevice> device;
    const std::optional<QString> entry
        = relativePathInside(cleanAbsolutePath(packageDir), cleanAbsolutePath(path));
    // The packed map is consulted only if no unpacked bytes exist under the same name, which keeps
    // the precedence of heldPart. A path outside the package yields the end iterator and goes on
    // to readPart, which refuses it.
    const auto packed = entry && !packageParts.contains(*entry) ? packedParts.constFind(*entry)
                                                                : packedParts.constEnd();
    if (packed != packedParts.constEnd() && packed->size() > 0) {
        device = std::make_unique<BxPackedPartDevice>(*packed);
    } else {
        const QByteArray bytes = readPart(path);
        if (bytes.isEmpty())
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        // The buffer holds its own reference to the implicitly shared bytes, so the device stays
        // valid after the local array is gone.
        buffer->setData(bytes);
        device = std::move(buffer);
    }
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return device;
}

// Every part of the package goes to the document for writing it back: as the
// archive held it when read from one, else as read from the folder. After
// this only the packed parts remain.
void BxHwpxParserPrivate::keepPackageParts(BxDocument &document)
{
    // Without a held package the parts come from the folder, keyed by relative path with forward
    // slashes as in an archive. Files that cannot be opened are left out, and no part order is
    // passed on in this branch.
    if (!holdsPackage()) {
        const QDir root(packageDir);
        QDirIterator files(packageDir, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString filePath = files.next();
            QFile file(filePath);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            document.setOriginalPart(QDir::fromNativeSeparators(root.relativeFilePath(filePath)),
                                     file.readAll(), BxFileFormat::Hwpx);
        }
        return;
    }
    for (auto it = packedParts.constBegin(); it != packedParts.constEnd(); ++it)
        document.setOriginalPart(it.key(), it.value(), BxFileFormat::Hwpx);
    // Bytes held unpacked win, as they do for the readers.
    for (auto it = packageParts.constBegin(); it != packageParts.constEnd(); ++it)
        document.setOriginalPart(it.key(), it.value(), BxFileFormat::Hwpx);
    document.setOriginalPartOrder(packedOrder);
    // From here on heldPart finds nothing and readPart can only turn to the disk, so this has to
    // run after the last part has been read from memory.
    packageParts.clear();
    packedParts.clear();
    packedOrder.clear();
}

// The answer depends on the file system, not on the held parts: if there is no Contents folder on
// disk, the given directory itself comes back.
QString BxHwpxParserPrivate::contentsDir(const QString &dir) const
{
    const QDir contents(QDir(dir).filePath(QStringLiteral("Contents")));
    if (contents.exists())
        return contents.absolutePath();
    return dir;
}

// Looks up a binary item by id and remembers the outcome, failures included, so a missing picture
// is searched for once per key. The key changes when the manifest supplies a path: "image1" with
// no entry and "image1" with "BinData/image1.png" are two keys, so an early miss does not hide the
// later hit.
QByteArray BxHwpxParserPrivate::loadBinData(const QString &id) const
{
    if (id.isEmpty() || packageDir.isEmpty())
        return QByteArray();
    // The manifest may be read after the first look-ups (bullet pictures of
    // header.xml), so its answer is part of the key.
    const QString cacheKey
        = packageDir + QLatin1Char('\n') + id + QLatin1Char('\n') + binDataManifest.value(id);
    // A hit returns before the budget is asked, so a picture used many times is charged once per
    // key.
    if (const auto cached = binDataCache.constFind(cacheKey); cached != binDataCache.constEnd())
        return cached.value();
    QByteArray bytes = findBinData(id);
    // The size is known only after reading, so the budget is asked afterwards. If it declines, the
    // emptied result is cached too and later requests for this key also get nothing.
    if (!BxDocumentBudget::takePictureBytes(bytes.size()))
        bytes.clear();
    binDataCache.insert(cacheKey, bytes);
    return bytes;
}

// Builds a list of possible paths, the manifest's own first and guesses from the id after it, and
// returns the first that can be read. The list is tried against the held parts and then against
// the disk, so a held guess wins over a manifest path that exists only on disk.
QByteArray BxHwpxParserPrivate::findBinData(const QString &id) const
{
    const QDir root(packageDir);
    QStringList candidates;
    const QString href = binDataManifest.value(id);
    // A drive path is left unjoined, because behind the root it would no longer start with its
    // drive letter and the disk loop could not recognise it.
    if (!href.isEmpty())
        candidates << (looksLikeDrivePath(href) ? href : root.filePath(href));
    candidates << root.filePath(QStringLiteral("BinData/") + id);
    for (const char *suffix : { ".png", ".jpg", ".jpeg", ".bmp", ".gif" })
        candidates << root.filePath(QStringLiteral("BinData/") + id + QLatin1String(suffix));
    candidates << QDir(contentsDir(packageDir)).filePath(QStringLiteral("../BinData/") + id);
    candidates << root.filePath(id);

    if (holdsPackage()) {
        // Held parts are matched by cleaned names alone, without asking the file system, since the
        // package folder need not exist on disk. Candidates that clean to a place outside the root
        // are passed over.
        const QString memoryRoot = QDir::cleanPath(packageDir);
        for (const QString &candidate : candidates) {
            const std::optional<QString> entry
                = relativePathInside(memoryRoot, QDir::cleanPath(candidate));
            if (!entry)
                continue;
            if (const std::optional<QByteArray> held = heldPart(*entry))
                return *held;
        }
    }

    // Empty if the package folder does not exist on disk; every candidate below is then refused.
    const QString container = QFileInfo(packageDir).canonicalFilePath();
    for (const QString &candidate : candidates) {
        const QString cleaned = cleanAbsolutePath(candidate);
        bool allowed = false;
        if (!container.isEmpty() && !looksLikeDrivePath(candidate)) {
            const std::optional<QString> entry = relativePathInside(container, cleaned);
            // The file itself must stay inside too, wherever a link points.
            if (entry) {
                // A file that does not exist has an empty canonical path. It counts as allowed so
                // that a mere miss raises no warning; opening it fails and the next candidate is
                // tried.
                const QString target = QFileInfo(cleaned).canonicalFilePath();
                allowed = target.isEmpty() || relativePathInside(container, target).has_value();
            }
        }
        if (!allowed) {
            qWarning("BxHwpxParser: refused BinData path outside container: %s",
                candidate.toLocal8Bit().constData());
            continue;
        }
        QFile file(cleaned);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return QByteArray();
}

// A missing attribute and an empty one both come back as an empty string; use hasAttribute where
// the difference matters.
QString attributeText(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toString();
}

namespace {

// Whether every part this package writes declares `prefix` on its root
// (for the namespace Hancom binds it to), so that a kept attribute with that
// prefix needs no declaration of its own.
bool prefixDeclaredByWriter(QStringView prefix)
{
    return prefix == u"xml" || prefix == u"hp" || prefix == u"hc";
}

} // namespace

// The attributes by their qualified names (a prefix stays), picked by
// their local names. A prefix the written part would not declare is kept
// with its declaration, so the element it is written on stays well formed;
// where the declaration is not known (read without namespace processing,
// declared on an ancestor) the attribute keeps its local name alone.
QString attributesToText(const QXmlStreamAttributes &attributes, const QStringList &names)
{
    QString text;
    QStringList declaredHere;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView qualified = attribute.qualifiedName();
        // Without a colon the index is -1, so mid(0) below makes the local name equal to the whole
        // name.
        const qsizetype colon = qualified.indexOf(u':');
        const QStringView local = qualified.mid(colon + 1);
        // An empty list of names means no filter: all attributes are kept.
        if (!names.isEmpty() && !names.contains(local))
            continue;
        if (colon < 0) {
            appendKeptAttribute(text, qualified, attribute.value());
            continue;
        }
        const QStringView prefix = qualified.left(colon);
        if (prefix == u"xmlns") {
            // Kept only where namespaces were not processed; the element
            // is written with the declarations it was read with.
            appendKeptAttribute(text, qualified, attribute.value());
            continue;
        }
        const QStringView uri = attribute.namespaceUri();
        if (prefixDeclaredByWriter(prefix)
            || attributes.hasAttribute(QStringLiteral("xmlns:") + prefix.toString())) {
            appendKeptAttribute(text, qualified, attribute.value());
        } else if (!uri.isEmpty()) {
            // The declaration goes in front of the first attribute that needs it and is not
            // repeated, as a duplicate attribute would make the element ill-formed. Two attributes
            // x:a and x:b with one URI give xmlns:x, x:a, x:b.
            if (!declaredHere.contains(prefix)) {
                declaredHere.append(prefix.toString());
                appendKeptAttribute(text, QString(QStringLiteral("xmlns:") + prefix.toString()), uri);
            }
            appendKeptAttribute(text, qualified, attribute.value());
        } else {
            appendKeptAttribute(text, local, attribute.value());
        }
    }
    return text;
}

// The items follow the order of `names`, not that of the element, so the same attributes written
// in another order give the same list. An attribute that is present but empty is kept; an absent
// one is skipped.
QStringList presentAttributes(const QXmlStreamAttributes &attributes,
                              std::initializer_list<const char *> names)
{
    QStringList items;
    for (const char *name : names) {
        const QLatin1String key(name);
        if (attributes.hasAttribute(key))
            items << keptAttributeItem(key, attributes.value(key).toString());
    }
    return items;
}

// Absent attributes leave no gap between the bars, so the place of an item in the text does not
// tell which attribute it is. If none is present the text is empty.
QString objectPositionText(const QXmlStreamAttributes &attributes)
{
    return presentAttributes(attributes,
                             { "affectLSpacing", "flowWithText", "allowOverlap",
                               "holdAnchorAndSO", "vertRelTo", "horzRelTo", "vertAlign",
                               "horzAlign" })
        .join(QLatin1Char('|'));
}

bool isTrackChangeMark(QStringView name)
{
    return name == u"insertBegin" || name == u"insertEnd" || name == u"deleteBegin"
           || name == u"deleteEnd";
}

// Expects the reader on the start of a `t` element, appends its content to `text` and stops at its
// end tag. The tab lists may be null; each one given gains one entry for each tab added to `text`,
// so the nth entry describes the nth tab. "a", a literal tab, "b" and a tab element of width 4000
// add the widths TabAsCharacterWidth and 40.0.
void readRunText(QXmlStreamReader &reader, QString &text, QList<double> *tabWidths,
    QList<int> *tabTypes, QList<int> *tabLeaders, const BxHwpxMarkHandler &onMark)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Child elements are skipped whole at the bottom of the loop, end tags included, so an end
        // tag named `t` seen here belongs to the element being read.
        if (token == QXmlStreamReader::EndElement && reader.name() == u"t")
            return;
        if (token == QXmlStreamReader::Characters) {
            const QStringView characters = reader.text();
            text += characters;
            // Tab characters of the text itself take their place in the tab
            // list, so that the tab elements keep theirs.
            const qsizetype tabCount = characters.count(u'\t');
            for (qsizetype k = 0; k < tabCount; ++k) {
                if (tabWidths)
                    tabWidths->append(TabAsCharacterWidth);
                if (tabTypes)
                    tabTypes->append(0);
                if (tabLeaders)
                    tabLeaders->append(0);
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"lineBreak") {
            text += QChar(0x2028);
        } else if (name == u"tab") {
            text += QChar(u'\t');
            const QXmlStreamAttributes attributes = reader.attributes();
            if (tabWidths) {
                bool ok = false;
                const double width = attributes.value(QLatin1String("width")).toDouble(&ok);
                // The width is stored divided by 100. A missing, unreadable or non-finite width
                // becomes -1.0, so the entry still holds its place in the list.
                tabWidths->append(ok && std::isfinite(width) ? width / 100.0 : -1.0);
            }
            if (tabTypes)
                tabTypes->append(hwpxInt(attributes.value(QLatin1String("type"))));
            if (tabLeaders)
                tabLeaders->append(hwpxInt(attributes.value(QLatin1String("leader"))));
        } else if (name == u"nbSpace") {
            text += QChar(0x00A0);
        } else if (name == u"fwSpace") {
            text += QChar(0x2005);
        } else if (name == u"hypen") {
            text += QChar(0x00AD);
        } else if (onMark && isTrackChangeMark(name)) {
            // Called before the element is skipped, while its attributes are still at hand and
            // `text` ends exactly where the mark stands.
            onMark(name, reader.attributes());
        }
        reader.skipCurrentElement();
    }
}

// Gives the paragraph's pending tables, pictures, shapes, groups and connectors a common record of
// where they were anchored: the paragraph's format, the runs before and after them and a group
// number. It must run while the pending lists still hold the objects, since those lists keep the
// ownership and only raw pointers are collected here.
void BxHwpxParserPrivate::attachAnchorContext(BxParagraph &paragraph)
{
    std::vector<BxBlock *> objects;
    for (const auto &t : pendingTables)
        objects.push_back(t.get());
    for (const auto &p : pendingPictures)
        objects.push_back(p.get());
    for (const auto &s : pendingShapes)
        objects.push_back(s.get());
    for (const auto &g : pendingShapeGroups)
        objects.push_back(g.get());
    for (const auto &c : pendingConnectors)
        objects.push_back(c.get());

    // What a text box holds goes with its box: it does not make a group of
    // the paragraph's one object.
    const auto inBox = [](const BxBlock *object) {
        if (object->type() == BxBlockType::Shape)
            return static_cast<const BxShape *>(object)->inBoxOf != 0;
        if (object->type() == BxBlockType::Image)
            return static_cast<const BxImage *>(object)->inBoxOf != 0;
        return false;
    };
    // Zero means no group. A text box with a picture inside counts as one object and stays at 0,
    // while two free pictures take the next number, which anything inside a box then shares.
    int groupId = 0;
    if (std::count_if(objects.cbegin(), objects.cend(), [&](const BxBlock *o) { return !inBox(o); }) >= 2)
        groupId = ++floatGroupCounter;

    AnchorSpan span;
    for (const BxBlock *object : objects)
        accumulateAnchorSpan(object, span);
    const std::optional<QPair<int, int>> &first = span.first;
    const std::optional<QPair<int, int>> &last = span.last;

    const QString plain = paragraph.plainText();
    std::optional<BxCharFormat> markFormat;
    if (plain.isEmpty() && paragraph.markFormat)
        markFormat = paragraph.markFormat;

    QList<BxRun> runsBefore;
    QList<BxRun> runsAfter;
    // Splits the text at the first and last anchor, each a pair of run index and offset. With the
    // runs "Hello" and "World", a first anchor at (0, 5) and a last one at (1, 2), "Hello" goes
    // before and "rld" after; text between the anchors enters neither list. The bounds tests allow
    // for indexes outside the run list and avoid empty pieces.
    if (first && last && !paragraph.runs.isEmpty() && !plain.isEmpty()) {
        const int runCount = paragraph.runs.size();
        const int firstRun = first->first;
        const int lastRun = last->first;
        for (int i = 0; i < std::min(firstRun, runCount); ++i)
            runsBefore.append(paragraph.runs.at(i));
        if (firstRun >= 0 && firstRun < runCount && first->second > 0)
            runsBefore.append(cutRun(paragraph.runs.at(firstRun), first->second, true));
        if (lastRun >= 0 && lastRun < runCount
            && last->second < paragraph.runs.at(lastRun).text.size())
            runsAfter.append(cutRun(paragraph.runs.at(lastRun), std::max(0, last->second), false));
        for (int i = std::max(0, lastRun + 1); i < runCount; ++i)
            runsAfter.append(paragraph.runs.at(i));
        if (!markFormat)
            markFormat = span.firstFormat;
        BxCharFormat trailing;
        if (!runsAfter.isEmpty())
            trailing = runsAfter.constLast().charFormat;
        else if (markFormat)
            trailing = *markFormat;
        // An empty run is added when the paragraph mark is formatted unlike what precedes it, so
        // the mark's format is not lost. The comparison takes the last run after the objects, else
        // markFormat, else a default format.
        if (lastParagraphMarkFormat && *lastParagraphMarkFormat != trailing) {
            BxRun markRun;
            markRun.charFormat = *lastParagraphMarkFormat;
            runsAfter.append(markRun);
        }
    }

    std::optional<BxCharFormat> leadFormat;
    // The lead format is recorded only if it differs from the mark format, so an unset value also
    // covers the case where both are equal.
    if (leadControlFormat && !(markFormat && *markFormat == *leadControlFormat))
        leadFormat = leadControlFormat;

    // The paragraph's style goes with its objects, but for the document's
    // default style, which a paragraph naming none is written in.
    const QString styleName = paragraph.styleName == styleNamesById.value(0) ? QString() : paragraph.styleName;
    for (BxBlock *object : objects) {
        object->styleName = styleName;
        BxBlockExtras &extras = object->extras.ref();
        extras.anchorParaFormat = paragraph.format();
        extras.anchorMarkFormat = markFormat;
        extras.anchorLeadFormat = leadFormat;
        extras.anchorGroup = groupId;
        extras.anchorRunsBefore = runsBefore;
        extras.anchorRunsAfter = runsAfter;
    }
    const int alignment = paragraph.paraFormat.constRef().alignment;
    // Only these two alignments pass from the paragraph to its tables, and only to tables treated
    // as characters; otherwise a table keeps the alignment it has.
    if (alignment == 1 || alignment == 2) {
        for (const auto &table : pendingTables) {
            if (table->properties.treatAsChar)
                table->properties.alignment = alignment;
        }
    }
}

// Guards recursion into nested content: it counts one level on entry and the destructor takes it
// back on whichever path the caller returns. With a limit of 3, entries at counts 0, 1 and 2
// succeed and the next is refused.
BxHwpxParserPrivate::NestingScope::NestingScope(BxHwpxParserPrivate &parser,
                                                QXmlStreamReader &reader, int &counter,
                                                int limit, const char *what)
    : count(counter)
{
    if (count >= limit) {
        parser.lastError = QStringLiteral("%1 nesting exceeded depth limit %2")
                               .arg(QLatin1String(what))
                               .arg(limit);
        // A refused element is consumed here, so the caller can return at once on !entered() with
        // the reader standing at the end of that element.
        reader.skipCurrentElement();
        return;
    }
    ++count;
    counted = true;
}

BxHwpxParserPrivate::NestingScope::~NestingScope()
{
    // A refused scope did not raise the count, so lowering it here regardless would let later
    // content nest deeper than the limit.
    if (counted)
        --count;
}

} // namespace brixo::Hwpx
