/*
 * Holds the document model behind one private object: sections, styles, metadata, comments,
 * tracked changes and the stored parts of a source file, and converts the model to and from JSON.
 * Style lookups go through a name index that is rebuilt on demand after the style list was handed
 * out or changed, and resolvedStyle builds on them to flatten a basedOn chain onto the default
 * style. Stored parts are kept by name together with the format they belong to, so callers can ask
 * for those of one format. Pointers and references handed out point into this storage and last
 * only while the list or vector behind them is unchanged.
 */
#include "doc/bxdocument.h"

#include "doc/bxdocument_p.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxmarginconvention.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace brixo::Doc {

namespace {

// Longest basedOn chain that resolution follows; cycles repeat their members
// until this bound stops them.
constexpr int kMaxStyleChain = 16;

// Unknown yields false, so a document without a format counts as outside the family.
bool isHwpFamily(int format)
{
    return format == Hwpx || format == Hwp;
}

} // namespace

// Gives every new document a usable base style and both managers. toJson and fromJson dereference
// the managers without a null check, so they have to be created here. The default style is filled
// in directly, not through setDefaultStyle, and so is not marked as set.
BxDocumentPrivate::BxDocumentPrivate()
{
    defaultStyle.name = QStringLiteral("Normal");
    defaultStyle.charFormat.fontFamily = QStringLiteral("Malgun Gothic");
    defaultStyle.charFormat.fontSize = 10.0;
    commentManager = std::make_unique<BxCommentManager>();
    trackChangesManager = std::make_unique<BxTrackChangesManager>();
}

BxDocument::BxDocument()
    : d(std::make_unique<BxDocumentPrivate>())
{
}

BxDocument::~BxDocument() = default;

// The private object moves as a whole, so pointers to sections and styles stay valid and now
// belong to the new document. The source is left without one and may only be destroyed or assigned
// to.
BxDocument::BxDocument(BxDocument &&other) noexcept = default;

// unique_ptr's move already installs the new part before destroying the old.
BxDocument &BxDocument::operator=(BxDocument &&other) noexcept = default;

BxFileFormat BxDocument::sourceFormat() const { return BxFileFormat(d->sourceFormat); }
// Parts already stored keep the format they were recorded with; only later calls of the
// two-argument setOriginalPart pick up the new value.
void BxDocument::setSourceFormat(int format) { d->sourceFormat = format; }

bool BxDocument::isModified() const { return d->modified; }
void BxDocument::setModified(bool modified) { d->modified = modified; }

QString BxDocument::filePath() const { return d->filePath; }
void BxDocument::setFilePath(const QString &path) { d->filePath = path; }

const BxDocumentMetadata &BxDocument::metadata() const { return d->metadata; }
void BxDocument::setMetadata(const BxDocumentMetadata &metadata) { d->metadata = metadata; }
QString BxDocument::title() const { return d->metadata.title; }
void BxDocument::setTitle(const QString &title) { d->metadata.title = title; }

QHash<QString, QStringList> &BxDocument::fontSubstitutes() { return d->fontSubstitutes; }
const QHash<QString, QStringList> &BxDocument::fontSubstitutes() const { return d->fontSubstitutes; }
void BxDocument::setFontSubstitutes(const QHash<QString, QStringList> &substitutes)
{
    d->fontSubstitutes = substitutes;
}

bool BxDocument::balanceSingleByteDoubleByteWidth() const { return d->balanceSingleByteDoubleByteWidth; }
void BxDocument::setBalanceSingleByteDoubleByteWidth(bool on) { d->balanceSingleByteDoubleByteWidth = on; }
bool BxDocument::wordDefaultFacesUnstated() const { return d->wordDefaultFacesUnstated; }
void BxDocument::setWordDefaultFacesUnstated(bool on) { d->wordDefaultFacesUnstated = on; }
QByteArray BxDocument::stylesAsRead() const { return d->stylesAsRead; }
void BxDocument::setStylesAsRead(const QByteArray &digest) { d->stylesAsRead = digest; }
QByteArray BxDocument::storyAsRead(const QString &part) const { return d->storiesAsRead.value(part); }
void BxDocument::setStoryAsRead(const QString &part, const QByteArray &digest)
{
    // An empty digest means no record, which is also what storyAsRead returns for a part it does
    // not know.
    if (digest.isEmpty())
        d->storiesAsRead.remove(part);
    else
        d->storiesAsRead.insert(part, digest);
}
QHash<QString, QByteArray> BxDocument::storiesAsRead() const { return d->storiesAsRead; }
void BxDocument::setStoriesAsRead(const QHash<QString, QByteArray> &digests) { d->storiesAsRead = digests; }

// Fingerprint of the default style, its set flag and the style list, for comparing one state with
// another. The order of the list counts, so moving a style changes the result even if no style was
// edited. QJsonObject keeps its keys sorted, which makes the compact text the same for equal
// content.
QByteArray BxDocument::stylesDigest() const
{
    QJsonArray styles;
    for (const BxStyle &style : d->styles)
        styles.append(style.toJson());
    const QJsonObject all{{QStringLiteral("defaultStyle"), d->defaultStyle.toJson()},
                          {QStringLiteral("defaultStyleSet"), d->defaultStyleSet},
                          {QStringLiteral("styles"), styles}};
    return QCryptographicHash::hash(QJsonDocument(all).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
        .toHex();
}

BxStyle &BxDocument::defaultStyle() { return d->defaultStyle; }
const BxStyle &BxDocument::defaultStyle() const { return d->defaultStyle; }
// Replacing the default style here marks it as set; editing it through the reference from
// defaultStyle() does not.
void BxDocument::setDefaultStyle(const BxStyle &style)
{
    d->defaultStyle = style;
    d->defaultStyleSet = true;
}
bool BxDocument::hasDefaultStyle() const { return d->defaultStyleSet; }

// Fetch the reference anew for each round of edits. A lookup by name rebuilds the index and clears
// the stale flag, so names changed later through an older reference would not be noticed.
QList<BxStyle> &BxDocument::styles()
{
    // The caller may rename, add or remove styles through the reference.
    d->styleIndexStale = true;
    return d->styles;
}

const QList<BxStyle> &BxDocument::styles() const { return d->styles; }

void BxDocument::setStyles(const QList<BxStyle> &styles)
{
    d->styles = styles;
    d->styleIndexStale = true;
}

// Returns the position of the first style with this name, or -1. The index is rebuilt only when
// stale, so a run of lookups walks the list once. For the names A, B, A it holds A at 0 and B at
// 1.
qsizetype BxDocumentPrivate::indexOfStyle(const QString &name) const
{
    if (styleIndexStale) {
        styleIndex.clear();
        styleIndex.reserve(styles.size());
        for (qsizetype i = 0; i < styles.size(); ++i) {
            if (!styleIndex.contains(styles.at(i).name)) // the first of a name is the one found
                styleIndex.insert(styles.at(i).name, i);
        }
        styleIndexStale = false;
    }
    return styleIndex.value(name, -1);
}

// The pointer leads into the style list and is good until the list changes. Formatting may be
// edited through it, but a rename would not mark the index stale; use styles() for that.
BxStyle *BxDocument::findStyle(const QString &name)
{
    const qsizetype i = d->indexOfStyle(name);
    return i >= 0 ? &d->styles[i] : nullptr;
}

const BxStyle *BxDocument::findStyle(const QString &name) const
{
    const qsizetype i = d->indexOfStyle(name);
    return i >= 0 ? &d->styles.at(i) : nullptr;
}

// A style of the same name is replaced at its old position, so the order of the list is kept.
void BxDocument::addStyle(const BxStyle &style)
{
    const qsizetype i = d->indexOfStyle(style.name);
    if (i >= 0) {
        d->styles[i] = style;
        return;
    }
    d->styles.append(style);
    // The lookup above has just brought the index up to date, so adding the one new entry is
    // enough. Marking it stale instead would cost a full rebuild for each style while a long list
    // is being added.
    d->styleIndex.insert(style.name, d->styles.size() - 1);
}

// Removes the first style of that name; if the list holds a second one, later lookups find that.
bool BxDocument::removeStyle(const QString &name)
{
    const qsizetype i = d->indexOfStyle(name);
    if (i < 0)
        return false;
    d->styles.removeAt(i);
    // Each style behind the removed one moved down by one, so the stored positions no longer fit.
    d->styleIndexStale = true;
    return true;
}

// Built anew on each call and never added to a document here; resolvedStyle falls back on these
// when a document does not define the name itself.
QList<BxStyle> BxDocument::defaultStyles()
{
    QList<BxStyle> list;

    BxStyle normal;
    normal.name = QStringLiteral("Normal");
    list.append(normal);

    struct Heading { double size; double before; double after; };
    // Size, space before and space after for levels 1 to 3; "Heading 2" takes the second row and
    // gets 16, 10 and 5.
    const Heading headings[] = {{20, 12, 6}, {16, 10, 5}, {13, 8, 4}};
    for (int level = 1; level <= 3; ++level) {
        const Heading &h = headings[level - 1];
        BxStyle s;
        s.name = QStringLiteral("Heading %1").arg(level);
        s.charFormat.bold = true;
        s.charFormat.fontSize = h.size;
        s.paraFormat.spaceBefore = h.before;
        s.paraFormat.spaceAfter = h.after;
        s.paraFormat.outlineLevel = level;
        s.paraFormat.keepWithNext = true;
        list.append(s);
    }

    BxStyle quote;
    quote.name = QStringLiteral("Quote");
    quote.charFormat.italic = true;
    quote.paraFormat.leftIndent = 20;
    quote.paraFormat.rightIndent = 20;
    list.append(quote);

    BxStyle code;
    code.name = QStringLiteral("Code");
    code.charFormat.fontFamily = QStringLiteral("JetBrains Mono");
    code.charFormat.fontSize = 9;
    list.append(code);

    return list;
}

// Returns a copy of the formatting in effect for a name. The search goes from the document's own
// styles to the default style's name and then the built-ins; an empty or unknown name ends at the
// default style. For instance, "Quote" in a document that does not define it gives the built-in
// italic style.
BxStyle BxDocument::resolvedStyle(const QString &name) const
{
    if (name.isEmpty())
        return d->defaultStyle;

    // Looked up before the default style's name is compared, so a listed style that shares the
    // default's name wins and is resolved through its chain.
    const BxStyle *named = findStyle(name);
    // The default style under its own name is that style, not a built-in
    // one of the same name: a file's "Normal" keeps the file's look.
    if (!named && name == d->defaultStyle.name)
        return d->defaultStyle;
    if (!named) {
        // Built-ins stand in as they are: neither overlaid nor followed.
        const QList<BxStyle> builtIns = defaultStyles();
        for (const BxStyle &style : builtIns) {
            if (style.name == name)
                return style;
        }
        return d->defaultStyle;
    }

    QList<const BxStyle *> chain;
    chain.append(named);
    // A missing parent ends the chain and the styles found so far still apply. If A is based on B
    // and B on A, the chain reads A, B, A, B until it holds 16 entries.
    while (chain.size() < kMaxStyleChain && !chain.last()->basedOn.isEmpty()) {
        const BxStyle *parent = findStyle(chain.last()->basedOn);
        if (!parent)
            break;
        chain.append(parent);
    }

    BxStyle result = d->defaultStyle;
    // Works from the farthest ancestor back to the named style, so the style nearest to the
    // request is merged last. For a chain of Child and Base, Base goes onto the default first and
    // Child on top of that.
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        result.charFormat = result.charFormat.mergedWith(chain.at(i)->charFormat);
        result.paraFormat = result.paraFormat.mergedWith(chain.at(i)->paraFormat);
    }
    // The result began as a copy of the default style, so the identity fields have to be taken
    // from the named style.
    result.name = named->name;
    result.basedOn = named->basedOn;
    result.nextStyle = named->nextStyle;
    return result;
}

std::vector<BxSection> &BxDocument::sections() { return d->sections; }
const std::vector<BxSection> &BxDocument::sections() const { return d->sections; }

// Returns null for an index out of range. Adding or removing a section can move the others in
// memory, so the pointer must not be kept across such a call.
BxSection *BxDocument::section(int index)
{
    if (index < 0 || index >= sectionCount())
        return nullptr;
    return &d->sections[size_t(index)];
}

const BxSection *BxDocument::section(int index) const
{
    if (index < 0 || index >= sectionCount())
        return nullptr;
    return &d->sections[size_t(index)];
}

int BxDocument::sectionCount() const { return int(d->sections.size()); }

// The returned pointer is good until the next change to the section vector; fill the new section
// before adding another.
BxSection *BxDocument::addSection()
{
    d->sections.emplace_back();
    return &d->sections.back();
}

void BxDocument::addSection(BxSection &&section)
{
    d->sections.push_back(std::move(section));
}

// Later sections move down by one, so a BxPosition that names one of them by number no longer
// points to the same section.
bool BxDocument::removeSection(int index)
{
    if (index < 0 || index >= sectionCount())
        return false;
    d->sections.erase(d->sections.begin() + index);
    return true;
}

// Rewrites the margins of each section but leaves sourceFormat as it is. The direction is worked
// out from that format, so a second call with the same target would convert the margins again; the
// caller has to record the new format.
void BxDocument::convertMarginsForFormat(int targetFormat)
{
    for (BxSection &section : d->sections) {
        BxPageMargins &m = section.pageSetup.margins;
        m = marginsForFormat(*this, m, targetFormat);
    }
}

BxPageMargins marginsForFormat(const BxDocument &document, const BxPageMargins &margins, int targetFormat)
{
    // A new document (no format yet) is laid out with the body at its top
    // margin, as every format outside the HWP family is: saved into that
    // family, its margins are converted like theirs, so the body stays
    // where the user saw it.
    if (targetFormat == Unknown)
        return margins;
    const bool fromHwp = isHwpFamily(document.sourceFormat());
    const bool toHwp = isHwpFamily(targetFormat);
    // Only crossing the family border changes anything: Hwp to Hwpx returns the margins as they
    // are, while Unknown to Hwpx converts them.
    if (fromHwp == toHwp)
        return margins;
    return toHwp ? margins.convertedToHwpFamily() : margins.convertedFromHwpFamily();
}

QByteArray BxDocument::originalPart(const QString &name) const
{
    return d->originalParts.value(name).bytes();
}

// Gives an empty array when the part was recorded for another format, so a caller never gets the
// bytes of a foreign package that uses the same part name.
QByteArray BxDocument::originalPart(const QString &name, int format) const
{
    return originalPartFormat(name) == format ? originalPart(name) : QByteArray();
}

BxPackedPart BxDocument::originalPackedPart(const QString &name) const
{
    return d->originalParts.value(name);
}

QStringList BxDocument::originalPartNames() const
{
    return d->originalParts.keys();
}

QStringList BxDocument::originalPartNames(int format) const
{
    QStringList names;
    for (auto it = d->originalParts.cbegin(); it != d->originalParts.cend(); ++it) {
        // A part without a recorded format counts as Unknown, the same fallback that
        // originalPartFormat uses.
        if (d->originalPartFormats.value(it.key(), BxFileFormat::Unknown) == format)
            names.append(it.key());
    }
    return names;
}

int BxDocument::originalPartFormat(const QString &name) const
{
    return d->originalPartFormats.value(name, BxFileFormat::Unknown);
}

// Files the part under the source format current at the time of the call, so setSourceFormat has
// to come first when a document is being read.
void BxDocument::setOriginalPart(const QString &name, const QByteArray &bytes)
{
    setOriginalPart(name, bytes, d->sourceFormat);
}

void BxDocument::setOriginalPart(const QString &name, const QByteArray &bytes, int format)
{
    setOriginalPart(name, BxPackedPart::fromBytes(bytes), format);
}

// The other overloads end here, which keeps the two tables in step. There is one entry per name:
// storing a name again under another format replaces both the part and its format.
void BxDocument::setOriginalPart(const QString &name, const BxPackedPart &part, int format)
{
    d->originalParts.insert(name, part);
    d->originalPartFormats.insert(name, format);
}

QStringList BxDocument::originalPartOrder() const
{
    return d->originalPartOrder;
}

QStringList BxDocument::originalPartOrder(int format) const
{
    QStringList names;
    // Names ending in a slash stay in whatever the format, the rest need a match. With the order
    // "a/", "a/x", "b" and only "a/x" recorded for the format, the result is "a/", "a/x". The
    // const view keeps the loop from detaching the shared list, since d gives non-const access
    // even in a const method.
    for (const QString &name : std::as_const(d->originalPartOrder)) {
        if (name.endsWith(QLatin1Char('/')) || originalPartFormat(name) == format)
            names.append(name);
    }
    return names;
}

void BxDocument::setOriginalPartOrder(const QStringList &names)
{
    d->originalPartOrder = names;
}

// The document keeps ownership. The method is const, yet the manager it hands out can be modified.
BxCommentManager *BxDocument::commentManager() const { return d->commentManager.get(); }
QList<BxCommentRange> &BxDocument::commentRanges() { return d->commentRanges; }
const QList<BxCommentRange> &BxDocument::commentRanges() const { return d->commentRanges; }
void BxDocument::addCommentRange(const BxCommentRange &range) { d->commentRanges.append(range); }
BxTrackChangesManager *BxDocument::trackChangesManager() const { return d->trackChangesManager.get(); }

// Writes the content of the model, not its ties to a file: the path, the modified flag, the stored
// parts with their order and the as-read digests are left out. Code that restores a document from
// this form has to carry those over itself if it needs them.
QJsonObject BxDocument::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), fileFormatName(d->sourceFormat));
    o.insert(QStringLiteral("metadata"), d->metadata.toJson());
    if (!d->fontSubstitutes.isEmpty()) {
        QJsonObject subs;
        for (auto it = d->fontSubstitutes.cbegin(); it != d->fontSubstitutes.cend(); ++it)
            subs.insert(it.key(), QJsonArray::fromStringList(it.value()));
        o.insert(QStringLiteral("fontSubstitutes"), subs);
    }
    // Written only when true; fromJson reads a missing key as false.
    if (d->balanceSingleByteDoubleByteWidth)
        o.insert(QStringLiteral("balanceSingleByteDoubleByteWidth"), true);
    if (d->wordDefaultFacesUnstated)
        o.insert(QStringLiteral("wordDefaultFacesUnstated"), true);
    o.insert(QStringLiteral("defaultStyle"), d->defaultStyle.toJson());
    if (!d->styles.isEmpty()) {
        QJsonArray styles;
        for (const BxStyle &style : d->styles)
            styles.append(style.toJson());
        o.insert(QStringLiteral("styles"), styles);
    }
    QJsonArray sections;
    for (const BxSection &section : d->sections)
        sections.append(section.toJson());
    o.insert(QStringLiteral("sections"), sections);

    // Snapshots and named versions restore documents from this form, so the
    // review data travels with it; each key appears only when there is
    // something to carry, leaving a new document's envelope unchanged.
    const QList<BxComment> &comments = d->commentManager->comments();
    if (!comments.isEmpty()) {
        QJsonArray array;
        for (const BxComment &comment : comments)
            array.append(comment.toJson());
        o.insert(QStringLiteral("comments"), array);
    }
    if (!d->commentRanges.isEmpty()) {
        QJsonArray array;
        for (const BxCommentRange &range : d->commentRanges)
            array.append(range.toJson());
        o.insert(QStringLiteral("commentRanges"), array);
    }
    const QList<BxTrackedChange> &changes = d->trackChangesManager->changes();
    if (!changes.isEmpty()) {
        QJsonArray array;
        for (const BxTrackedChange &change : changes)
            array.append(change.toJson());
        o.insert(QStringLiteral("trackedChanges"), array);
    }
    return o;
}

// Reads leniently and reports no errors: a missing key or a value of the wrong type gives an empty
// or default value. A number under "styles", for instance, turns into an empty array and so into
// no styles.
BxDocument BxDocument::fromJson(const QJsonObject &object)
{
    // Set up before any content is read so that it is alive for the whole read. The result is not
    // checked here; fromJsonBytes does that with a budget of its own.
    BxDocumentBudget budget;
    BxDocument doc;
    BxDocumentPrivate *p = doc.d.get();

    const QJsonValue format = object.value(QStringLiteral("format"));
    p->sourceFormat = format.isString() ? fileFormatFromName(format.toString()) : Unknown;

    const auto metadata = object.constFind(QStringLiteral("metadata"));
    if (metadata != object.constEnd())
        p->metadata = BxDocumentMetadata::fromJson(metadata->toObject());

    const QJsonObject subs = object.value(QStringLiteral("fontSubstitutes")).toObject();
    for (auto it = subs.constBegin(); it != subs.constEnd(); ++it) {
        QStringList names;
        const QJsonArray array = it.value().toArray();
        names.reserve(array.size());
        for (const QJsonValue &v : array)
            names.append(v.toString());
        p->fontSubstitutes.insert(it.key(), names);
    }

    p->balanceSingleByteDoubleByteWidth =
        object.value(QStringLiteral("balanceSingleByteDoubleByteWidth")).toBool(false);
    p->wordDefaultFacesUnstated =
        object.value(QStringLiteral("wordDefaultFacesUnstated")).toBool(false);

    const auto defaultStyle = object.constFind(QStringLiteral("defaultStyle"));
    // Without this key the style set by the constructor remains, whereas converting a missing
    // value would replace it with one read from an empty object.
    if (defaultStyle != object.constEnd())
        p->defaultStyle = BxStyle::fromJson(defaultStyle->toObject());

    const QJsonArray styles = object.value(QStringLiteral("styles")).toArray();
    p->styles.reserve(styles.size());
    for (const QJsonValue &v : styles)
        p->styles.append(BxStyle::fromJson(v.toObject()));

    const QJsonArray sections = object.value(QStringLiteral("sections")).toArray();
    p->sections.reserve(size_t(sections.size()));
    for (const QJsonValue &v : sections)
        p->sections.push_back(BxSection::fromJson(v.toObject()));

    // Added through the managers, which keep the ids, times and decision
    // flags that the records carry.
    const QJsonArray comments = object.value(QStringLiteral("comments")).toArray();
    for (const QJsonValue &v : comments)
        p->commentManager->addComment(BxComment::fromJson(v.toObject()));
    const QJsonArray ranges = object.value(QStringLiteral("commentRanges")).toArray();
    for (const QJsonValue &v : ranges)
        p->commentRanges.append(BxCommentRange::fromJson(v.toObject()));
    const QJsonArray changes = object.value(QStringLiteral("trackedChanges")).toArray();
    for (const QJsonValue &v : changes)
        p->trackChangesManager->addChange(BxTrackedChange::fromJson(v.toObject()));

    return doc;
}

QByteArray BxDocument::toJsonBytes(QJsonDocument::JsonFormat format) const
{
    return QJsonDocument(toJson()).toJson(format);
}

// Returns nothing if the bytes do not parse, if the root is not an object or if the budget is
// exceeded. errorText may be null and is written only on failure.
std::optional<BxDocument> BxDocument::fromJsonBytes(const QByteArray &bytes, QString *errorText)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (errorText) {
            *errorText = QStringLiteral("JSON parse error at offset %1: %2")
                             .arg(error.offset)
                             .arg(error.errorString());
        }
        return std::nullopt;
    }
    if (!json.isObject()) {
        if (errorText)
            *errorText = QStringLiteral("JSON root is not an object");
        return std::nullopt;
    }
    // Has to exist before fromJson runs, because it is asked afterwards whether the limit was
    // passed. A document that went over it is dropped as a whole instead of being returned in
    // part.
    BxDocumentBudget budget;
    BxDocument document = fromJson(json.object());
    if (budget.exceeded()) {
        if (errorText)
            *errorText = BxDocumentBudget::errorText();
        return std::nullopt;
    }
    return document;
}

} // namespace brixo::Doc
