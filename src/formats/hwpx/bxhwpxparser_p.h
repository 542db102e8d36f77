#pragma once

// Parse state and reader functions of BxHwpxParser. Every part reader of the
// HWPX package is a member of BxHwpxParserPrivate; each reader keeps its
// functions in its own source file and its own members in its marked section
// below.

#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparaformat.h"
#include "doc/bxshared.h"
#include "doc/bxtabstop.h"
#include "doc/bxpackedpart.h"
#include "doc/bxpagesetup.h"
#include "formats/hwpx/bxhwpxhelpers.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QXmlStreamAttributes;
class QXmlStreamReader;
QT_END_NAMESPACE

namespace brixo::Doc {
class BxBlock;
struct BxCellZone;
class BxConnector;
class BxDocument;
class BxImage;
struct BxPageMargins;
struct BxPageSetup;
class BxParagraph;
class BxRun;
struct BxSection;
class BxShape;
class BxShapeGroup;
class BxTable;
class BxTableCell;
}

namespace brixo::Hwpx {

// One border-fill definition of header.xml.
struct BxBorderFill
{
    brixo::Doc::BxBorderLine top;
    brixo::Doc::BxBorderLine bottom;
    brixo::Doc::BxBorderLine left;
    brixo::Doc::BxBorderLine right;
    brixo::Doc::BxBorderLine diagonal;
    QColor fillColor;         // invalid: no solid fill
    QByteArray gradationXml;  // the whole fillBrush markup of a gradation fill
    QByteArray diagonalXml;   // slash, backSlash and diagonal markup
};

// What of a section a body paragraph may change besides its own content:
// its page setup and the length of its stories.
struct BxHwpxSectionState
{
    explicit BxHwpxSectionState(const brixo::Doc::BxSection &section);
    bool operator==(const BxHwpxSectionState &other) const
    {
        return setup == other.setup && storyBlocks == other.storyBlocks;
    }
    brixo::Doc::BxPageSetup setup;
    size_t storyBlocks = 0;
};

// A cell's borders and fill as the border fill gives them.
void applyBorderFill(const BxBorderFill &fill, brixo::Doc::BxTableCell &cell);

// One level of a numbering definition.
struct BxHwpxNumberingLevel
{
    int numberingType = 1;
    int start = 1;
    QString text;
};

// A paragraph shape's membership in a numbering or bullet list.
struct BxHwpxListRef
{
    int id = -1;
    int level = 0;
};

// One style of header.xml as read, converted after the whole header is known.
struct BxHwpxStyleEntry
{
    QString name;
    QString displayName;
    int paraPrIDRef = 0;
    int charPrIDRef = 0;
    int nextStyleIDRef = -1;
};

// A footnote or endnote collected while the paragraphs are read.
// One entry of the head part's list of tracked changes.
struct BxHwpxTrackChange
{
    int type = 0;          // as a run's changeType: 1 inserted, 2 deleted, 3 format changed
    int authorId = -1;
    QDateTime date;
    int charShapeId = -1;  // for a format change: the character shape before it
};

// The tracked change whose begin mark was read and whose end mark was not.
struct BxHwpxOpenChange
{
    int type = 0;
    QString author;
    QDateTime date;
};

struct BxHwpxNote
{
    int number = 0;
    QString label;
    QString text;
    std::shared_ptr<brixo::Doc::BxParagraph> paragraph;
};

struct BxHwpxRunCut;

class BxHwpxParserPrivate
{
public:
    BxHwpxParserPrivate();
    ~BxHwpxParserPrivate();
    BxHwpxParserPrivate(const BxHwpxParserPrivate &) = delete;
    BxHwpxParserPrivate &operator=(const BxHwpxParserPrivate &) = delete;

    // Highest id accepted where an id indexes a list that grows to reach it.
    static constexpr int MaxTableId = 65535;
    // Highest paraHead level the format defines (levels 1 to 10); a higher
    // one would only make the level list grow.
    static constexpr int MaxNumberingLevel = 10;

    // ---- Parse state (declaration order of the reader) ----
    bool owpmlMode = false;
    QMap<int, brixo::Doc::BxShared<brixo::Doc::BxCharFormat>> charFormatsById;
    QMap<int, brixo::Doc::BxShared<brixo::Doc::BxParaFormat>> paraFormatsById;
    // Paragraph formats a paragraph made its own (its authored line layout,
    // a page break), by a hash of the fields that differ between paragraphs:
    // paragraphs with equal formats share one.
    QMultiHash<size_t, brixo::Doc::BxShared<brixo::Doc::BxParaFormat>> ownParaFormats;
    static constexpr qsizetype MaxOwnParaFormats = 1 << 16;
    static constexpr int MaxComparedParaFormats = 8;
    void shareEqualParaFormat(brixo::Doc::BxParagraph &paragraph, int paraId);
    // A paragraph's number as text, one string for each of the last few
    // numbers met: a writer gives most paragraphs one and the same number.
    BxRecentTexts paragraphIds;
    // A cell's kept texts likewise, of each kind: most cells of a file have
    // the same attributes, and the cells of a column the same size.
    BxRecentTexts cellAttributeTexts;
    BxRecentTexts cellListTexts;
    BxRecentTexts cellWrapTexts;
    BxRecentTexts cellSizeTexts;
    QMap<int, BxBorderFill> borderFillsById;
    QHash<int, QByteArray> borderFillXmlById;
    std::vector<std::unique_ptr<brixo::Doc::BxTable>> pendingTables;
    // Caption paragraphs with the table, picture or drawing object they
    // belong to (null once that is gone).
    std::vector<std::pair<const brixo::Doc::BxBlock *, std::unique_ptr<brixo::Doc::BxParagraph>>>
        pendingTableCaptions;
    std::vector<std::unique_ptr<brixo::Doc::BxImage>> pendingPictures;
    std::vector<std::unique_ptr<brixo::Doc::BxShape>> pendingShapes;
    std::vector<std::unique_ptr<brixo::Doc::BxShapeGroup>> pendingShapeGroups;
    std::vector<std::unique_ptr<brixo::Doc::BxConnector>> pendingConnectors;
    // Every object that joined one of the pending lists above, in the order
    // the paragraph had them (see notePending).
    std::vector<const brixo::Doc::BxBlock *> pendingReadOrder;
    void notePending(const brixo::Doc::BxBlock *object) { pendingReadOrder.push_back(object); }
    int tableDepth = 0;
    int commentDepth = 0;
    brixo::Doc::BxSection *currentSection = nullptr;
    bool firstColumnsApplied = false;
    QString pendingFieldPath;
    // The run element being read, so that a piece cut from it takes the
    // tracked changes in force over its own text.
    BxHwpxRunCut *runCut = nullptr;
    brixo::Doc::BxSection *bodySection = nullptr;
    // The body section as it stood before the body paragraph being read
    // first met section properties or a control, the only elements of a
    // paragraph that change its section (noteSectionChange takes it there);
    // none while the paragraph has met neither.
    std::optional<BxHwpxSectionState> sectionBefore;
    void noteSectionChange();
    // The CRC-32 of the section part being read, as its archive states it;
    // 0 when not known, and then its blocks keep no source place.
    quint32 sectionPartCrc = 0;
    QMap<int, QString> styleNamesById;
    QList<BxHwpxStyleEntry> styleEntries;
    QString packageDir;                       // the unpacked package folder
    QHash<QString, QByteArray> packageParts;  // package entries by entry name, unpacked
    // Every entry of a package read from its archive, packed as the archive
    // holds it; unpacked when read, and what the document keeps.
    QHash<QString, brixo::Doc::BxPackedPart> packedParts;
    QStringList packedOrder; // the entries of packedParts as the archive holds them
    // The unpacked bytes of the entry held in memory under `entry`; nothing
    // when the package does not hold it in memory.
    std::optional<QByteArray> heldPart(const QString &entry) const;
    bool holdsPackage() const { return !packageParts.isEmpty() || !packedParts.isEmpty(); }
    // The part at `path` (found as readPart finds it) opened for reading; a
    // part held packed is unpacked as it is read. Null for a missing or
    // empty part.
    std::unique_ptr<QIODevice> openPart(const QString &path) const;
    void keepPackageParts(brixo::Doc::BxDocument &document);
    QMap<QString, QString> binDataManifest;   // manifest item id -> href
    QMap<QString, QString> linkedItems;       // item id -> href of a file outside the package
    QMap<int, QList<BxHwpxNumberingLevel>> numberingsById;
    // The numbering of the section's outline headings (its secPr's
    // outlineShapeIDRef); -1 when the section names none.
    int outlineNumberingId = -1;
    int floatGroupCounter = 0;    // last value given to the block field anchorGroup
    int textBoxCounter = 0;       // last text-box number of a box holding a picture
    int anchorGroupCounter = 0;   // last value given to the block field textAnchor
    int pictureGroupCounter = 0;  // last group number of a picture container
    QHash<const brixo::Doc::BxBlock *, QPair<int, int>> anchorPositions;  // run, offset
    QHash<const brixo::Doc::BxBlock *, brixo::Doc::BxCharFormat> anchorFormats;
    std::optional<brixo::Doc::BxShared<brixo::Doc::BxCharFormat>> lastParagraphMarkFormat;
    std::optional<brixo::Doc::BxCharFormat> leadControlFormat;
    QMap<int, BxHwpxListRef> paraNumberingRefs;
    QMap<int, QString> bulletCharsById;
    QMap<int, QString> bulletCheckedCharsById;
    QMap<int, QByteArray> bulletXmlById;
    QMap<int, QByteArray> numberingXmlById;
    QMap<int, BxHwpxListRef> paraBulletRefs;
    QMap<int, QList<brixo::Doc::BxTabStop>> tabStopsById;
    bool legacyHalving = false;
    bool ignoreAuthoredLineSegments = false;
    // Tracked changes of the head part, by id, and their authors.
    static constexpr int MaxTrackChanges = 65536;
    QHash<int, BxHwpxTrackChange> trackChangesById;
    QHash<int, QString> trackAuthorsById;
    QStringList trackAuthorsInOrder;
    BxHwpxOpenChange openChange;
    QList<BxHwpxNote> footnotes;
    int footnoteCounter = 0;
    QList<BxHwpxNote> endnotes;
    int endnoteCounter = 0;
    QString footnoteNumberFormat;
    QString endnoteNumberFormat;
    int footnoteStartNumber = 1;
    int endnoteStartNumber = 1;
    QString lastError;
    int failedSectionCount = 0;

    // ---- Package frame, manifest, comments and document information ----
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    std::optional<brixo::Doc::BxDocument> parseFromDir(const QString &dir);
    QList<QString> readManifest(const QString &folder);
    // Whether META-INF/manifest.xml gives any part encryption data.
    bool manifestEncryptsParts(const QString &folder) const;
    // What content.hpf says of the document; docInfo.xml, where it states a
    // field, says it instead.
    void readManifestMetadata(QXmlStreamReader &reader);
    brixo::Doc::BxDocumentMetadata manifestMetadata;
    void takeManifestMetadata(brixo::Doc::BxDocument &document) const;
    bool parseComments(const QString &path, brixo::Doc::BxDocument &document);
    bool parseDocInfo(QXmlStreamReader &reader, brixo::Doc::BxDocument &document);
    std::unique_ptr<brixo::Doc::BxParagraph> makeNoteParagraph(const BxHwpxNote &note,
                                                              const QString &styleName) const;
    // Appends the collected footnotes, then the endnotes, to the last section.
    void placeNotes(brixo::Doc::BxDocument &document) const;
    void injectCharPrAttributes(QByteArray &bytes) const;

    // ---- header.xml definitions ----
    bool parseHeader(const QString &path, brixo::Doc::BxDocument &document);
    void readCharPr(QXmlStreamReader &reader, const QMap<QString, QStringList> &fontFacesByLang);
    void readBorderFill(QXmlStreamReader &reader);
    void readParaPr(QXmlStreamReader &reader);
    void readTabPr(QXmlStreamReader &reader);
    void readBullet(QXmlStreamReader &reader);
    void readNumbering(QXmlStreamReader &reader, bool inNumberingList);
    void readStyle(QXmlStreamReader &reader);
    void completeListMemberships();
    void numberOutlineHeading(brixo::Doc::BxParagraph &paragraph) const;
    void convertStyles(brixo::Doc::BxDocument &document);

    // ---- Package parts and section files ----
    QByteArray readPart(const QString &path) const;
    QString contentsDir(const QString &dir) const;
    bool parseSectionFile(const QString &path, brixo::Doc::BxDocument &document);
    QByteArray loadBinData(const QString &id) const;
    void readFillImage(const QByteArray &brushMarkup, brixo::Doc::BxShape &shape) const;
    void readPageImage(brixo::Doc::BxPageSetup &setup, const QByteArray &fillXml) const;

    // ---- Section bodies, simple dialect, section properties and tables ----
    // Nested tables (through cell paragraphs) stop here.
    static constexpr int MaxTableDepth = 32;
    // Paragraphs kept per header or footer list; further ones are dropped.
    static constexpr int MaxHeaderFooterParagraphs = 4096;
    // Takes the cells of a rows x columns grid from the document budget; false
    // (with the last-error text set) when they do not fit.
    bool reserveTableCells(int rows, int columns);
    // Bytes already found by loadBinData, by package folder and item id, so
    // that an item used many times is read (and held) once.
    mutable QHash<QString, QByteArray> binDataCache;
    // The candidate search behind loadBinData.
    QByteArray findBinData(const QString &id) const;

    bool parseSectionBody(QXmlStreamReader &reader, brixo::Doc::BxSection &section);
    bool readBodyParagraph(QXmlStreamReader &reader, brixo::Doc::BxSection &section);
    void readHeaderFooterList(QXmlStreamReader &reader,
                              std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &list,
                              bool replacePageFields);
    // Appends a header or footer paragraph just read, then the objects it left
    // pending, while the list holds fewer than MaxHeaderFooterParagraphs
    // blocks; in the simple form, the page fields "{{page}}" and "{{pages}}"
    // become "{page}" and "{pages}" on request. When the paragraph could not be `read`, it and its
    // pending objects are dropped.
    void keepHeaderFooterParagraph(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &list,
                                   std::unique_ptr<brixo::Doc::BxParagraph> paragraph, bool read,
                                   bool replacePageFields);
    bool parseSimpleParagraph(QXmlStreamReader &reader, brixo::Doc::BxParagraph &paragraph);
    bool parseSimpleParaPr(QXmlStreamReader &reader, brixo::Doc::BxParaFormat &format);
    void attachAnchorContext(brixo::Doc::BxParagraph &paragraph);
    // Marks the pending tables of a body paragraph that float beside it
    // from before its words (floatsBesideItsParagraph) as placed against
    // the paragraph after them, where the model keeps them.
    void markTablesFloatingBesideParagraph();
    // Moves the pending objects set as characters that stand before the
    // paragraph's words, and the tables placed against it, to `out`, in the
    // order read.
    void takeObjectsBeforeText(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &out);
    // Moves the captions whose object is gone or not kept (as plain
    // paragraphs), then every pending object `keep` accepts (all where it is
    // empty), in the order read and each followed by its captions, to `out`,
    // and clears every pending object.
    void takeAllPendingObjects(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &out,
                               const std::function<bool(const brixo::Doc::BxBlock &)> &keep = {});
    // Moves the pending objects `take` accepts (all where it is empty) to
    // `out` in the order they were read, each followed by its captions.
    void takePendingInReadOrder(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &out,
                                const std::function<bool(const brixo::Doc::BxBlock &)> &take);
    // Erases the pending objects and captions that were moved out.
    void dropTakenPendingEntries();
    void clearPendingObjects();
    // Sets the pending objects and their anchors aside while it lives.
    class PendingObjectsAside;
    // Counts a nested reader against its depth limit while it lives.
    class NestingScope;
    bool parseSectionProperties(QXmlStreamReader &reader, brixo::Doc::BxPageSetup &setup,
                                brixo::Doc::BxSection *section);
    bool parseTable(QXmlStreamReader &reader, brixo::Doc::BxTable &table);
    // Reads a paragraph of a cell's subList into `blocks`, keeping the pending
    // objects of the enclosing paragraph apart.
    void readCellParagraph(QXmlStreamReader &reader,
                           std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks);
    bool parseSimpleTable(QXmlStreamReader &reader, brixo::Doc::BxTable &table);
    brixo::Doc::BxCellZone parseCellZone(const QXmlStreamAttributes &attributes) const;

    // Paragraph-reader members that the section and table readers call; they
    // are defined with the paragraph reader.
    bool parseOwpmlParagraph(QXmlStreamReader &reader, brixo::Doc::BxParagraph &paragraph);
    bool parseSimpleRunProperties(QXmlStreamReader &reader, brixo::Doc::BxCharFormat &format);
    void assignTextAnchor(brixo::Doc::BxParagraph &paragraph);
    // Whether the objects met in a paragraph are one container's members
    // (with shapes and pictures set as characters beside them at most).
    bool pendingObjectsAreOneGroup() const;
    // Whether the objects met in a paragraph are pictures, drawing objects
    // and connector lines of its own, set as characters or floating from it.
    bool pendingObjectsStandAmongWords() const;
    void keepPlacesAmongWords(const brixo::Doc::BxParagraph &paragraph);

    // ---- Paragraph content: runs, controls, fields, notes, pictures, shapes ----
    // Notes, text boxes and headers or footers (controls, and the lists of
    // section properties that reach back into them) hold paragraphs that may
    // hold further notes, boxes and headers; nesting deeper than this is
    // dropped. Every nested paragraph, tables included, stops at the second limit.
    static constexpr int MaxNestedContentDepth = 32;
    static constexpr int MaxParagraphDepth = 96;
    int nestedContentDepth = 0;  // notes, text boxes and headers or footers now open
    int paragraphDepth = 0;      // paragraph readers now running

    // What the note reader needs of the run being read.
    struct ControlContext
    {
        QXmlStreamReader *reader = nullptr;
        brixo::Doc::BxRun *run = nullptr;
        brixo::Doc::BxParagraph *paragraph = nullptr;
    };

    // Reads a child of a run that is no inline text (objects, controls,
    // fields, section properties); false when the child is not one of them.
    void readTrackChangeEntry(const QXmlStreamAttributes &attributes);
    QString trackChangeAuthor(int authorId) const;
    // Applies a run-level insert or delete mark; its kind comes from the
    // element's name, its author and time from the head part's entry.
    void applyTrackMark(QStringView name, const QXmlStreamAttributes &attributes);
    void applyTrackChangeId(int trackChangeId, brixo::Doc::BxRun &run);
    // Appends the run read so far to the paragraph, as the piece before a
    // field or note, and leaves the run empty of text and of the raw markup
    // that piece now carries, to go on after it.
    void appendRunPiece(brixo::Doc::BxParagraph &paragraph, brixo::Doc::BxRun &run);
    void readCountedNumber(brixo::Doc::BxParagraph &paragraph, brixo::Doc::BxRun &run,
                           QXmlStreamReader &reader);
    // Keeps control markup the model does not hold at its place in the run.
    void keepControlInRun(brixo::Doc::BxParagraph &paragraph, brixo::Doc::BxRun &run, const QByteArray &markup);
    bool readRunObject(QXmlStreamReader &reader, brixo::Doc::BxParagraph &paragraph,
                       brixo::Doc::BxRun &run);
    void readControl(QXmlStreamReader &reader, brixo::Doc::BxParagraph &paragraph,
                     brixo::Doc::BxRun &run);
    void readControlHeaderFooter(QXmlStreamReader &reader);
    void readRunField(QXmlStreamReader &reader, brixo::Doc::BxRun &run);
    void readObjectContainer(QXmlStreamReader &reader);
    void readNote(ControlContext &context, bool footnote);
    bool parsePicture(QXmlStreamReader &reader);
    // Reads the drawing object, shape group or connector line the reader stands
    // on; false, reading nothing, for any other element.
    bool readShapeElement(QXmlStreamReader &reader);
    bool parseDrawingObject(QXmlStreamReader &reader, int kind);
    bool parseShapeComponent(QXmlStreamReader &reader);
    bool parseConnectLine(QXmlStreamReader &reader);
    void readDrawText(QXmlStreamReader &reader, brixo::Doc::BxShape &shape);
    void readObjectCaption(QXmlStreamReader &reader, const brixo::Doc::BxBlock *owner);
    // Moves the object to out, followed by its caption paragraphs.
    void takeObjectWithCaptions(std::unique_ptr<brixo::Doc::BxBlock> object,
                                QHash<const brixo::Doc::BxBlock *, QList<size_t>> &captions,
                                std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &out);
    QHash<const brixo::Doc::BxBlock *, QList<size_t>> captionsByObject() const;
    void markObjectsInTextBox(brixo::Doc::BxShape &shape, size_t firstPicture, size_t firstShape,
                              int paragraphIndex);

    // First and last anchor of a paragraph's objects, with the format at the first.
    struct AnchorSpan
    {
        std::optional<QPair<int, int>> first;
        brixo::Doc::BxCharFormat firstFormat;
        std::optional<QPair<int, int>> last;
    };
    void accumulateAnchorSpan(const brixo::Doc::BxBlock *block, AnchorSpan &span) const;

    // What is known of the runs already stored in the paragraph being read,
    // so that objects and line layouts need not look at every run again.
    struct ParagraphScan
    {
        const brixo::Doc::BxParagraph *paragraph = nullptr;
        qsizetype runsScanned = 0;
        bool visibleText = false;
        qsizetype textLength = 0;
    };
    ParagraphScan *paragraphScan = nullptr;  // of the innermost paragraph being read
    // Brings the scan of `paragraph` up to date; null when it is not being read.
    const ParagraphScan *scanParagraph(const brixo::Doc::BxParagraph &paragraph);
    // Whether the run text or a run already in the paragraph shows a visible character.
    bool hasVisibleTextBefore(const brixo::Doc::BxParagraph &paragraph, const QString &runText);
};

// A list of paragraphs inside a paragraph (a header or footer control, a table
// cell) collects its own objects: the enclosing paragraph's pending objects
// and anchors are set aside for the scope's life and come back at its end,
// when whatever the inner list left pending is dropped.
class BxHwpxParserPrivate::PendingObjectsAside
{
public:
    explicit PendingObjectsAside(BxHwpxParserPrivate &parser);
    ~PendingObjectsAside();
    PendingObjectsAside(const PendingObjectsAside &) = delete;
    PendingObjectsAside &operator=(const PendingObjectsAside &) = delete;

private:
    void swapWithParser();

    BxHwpxParserPrivate &d;
    decltype(BxHwpxParserPrivate::pendingTables) tables;
    decltype(BxHwpxParserPrivate::pendingTableCaptions) captions;
    decltype(BxHwpxParserPrivate::pendingPictures) pictures;
    decltype(BxHwpxParserPrivate::pendingShapes) shapes;
    decltype(BxHwpxParserPrivate::pendingShapeGroups) groups;
    decltype(BxHwpxParserPrivate::pendingConnectors) connectors;
    decltype(BxHwpxParserPrivate::pendingReadOrder) order;
    decltype(BxHwpxParserPrivate::anchorPositions) positions;
    decltype(BxHwpxParserPrivate::anchorFormats) formats;
};

// Counts one more running reader of a kind in `counter` for the scope's life.
// When `limit` of them already run it counts nothing and refuses: the last
// error says "<what> nesting exceeded depth limit <limit>" and the reader
// passes over the element it stands on, to its end tag.
class BxHwpxParserPrivate::NestingScope
{
public:
    NestingScope(BxHwpxParserPrivate &parser, QXmlStreamReader &reader, int &counter, int limit,
                 const char *what);
    ~NestingScope();
    NestingScope(const NestingScope &) = delete;
    NestingScope &operator=(const NestingScope &) = delete;

    bool entered() const { return counted; }

private:
    int &count;
    bool counted = false;
};

// The double-quoted value of `name` in kept markup, or an empty text.
QString rawAttributeValue(const QString &markup, const QByteArray &name);
// HWP units limited to +-1000 inches; not-finite values give 0.
double clampHwpUnit(double value);
void applyDefaultCellMargins(brixo::Doc::BxTable &table, double left, double right, double top,
                             double bottom);

// The value of the attribute `name` as text; empty when it is absent.
QString attributeText(const QXmlStreamAttributes &attributes, const char *name);
// Kept attribute text (brixo::Doc::keptAttributesText): the attributes, all
// of them or those whose local name is in `names`, by qualified name.
QString attributesToText(const QXmlStreamAttributes &attributes,
                         const QStringList &names = QStringList());
// Kept attribute items of those `names` that are present, in the order given.
QStringList presentAttributes(const QXmlStreamAttributes &attributes,
                              std::initializer_list<const char *> names);
// The eight positioning attributes of a floating object in a fixed order.
QString objectPositionText(const QXmlStreamAttributes &attributes);
// Reads the content of a run's "t" element (the reader stands just after its
// start tag) with its inline special characters; tab metrics on request.
// A tracked-change mark met in a run's text: its element name and attributes.
using BxHwpxMarkHandler = std::function<void(QStringView, const QXmlStreamAttributes &)>;
bool isTrackChangeMark(QStringView name);

void readRunText(QXmlStreamReader &reader, QString &text, QList<double> *tabWidths = nullptr,
                 QList<int> *tabTypes = nullptr, QList<int> *tabLeaders = nullptr,
                 const BxHwpxMarkHandler &onMark = {});

// The width and height of an object's size element, in points; each stays as
// it was unless its attribute is above 0. Defined with the drawing-object reader.
void readObjectSize(const QXmlStreamAttributes &attributes, double &width, double &height);
// The shape kind (a BxShapeKind value) of a drawing-object element name, -1
// for any other name. Defined with the drawing-object reader.
int drawingKind(QStringView name);
// Places the members the reader took from a container's markup (its
// pictures and its drawing objects, each in the markup's order) where the
// container puts them: at the container's place, each at its own offset and
// size inside it. Members of a container set in the flow of the text, or of
// one the reader cannot follow, are left as they are.
void placeContainerMembers(const QByteArray &markup, const std::vector<brixo::Doc::BxImage *> &pictures,
                           const std::vector<brixo::Doc::BxShape *> &shapes,
                           const brixo::Doc::BxPageMargins *margins);
// The child elements of an object element's markup (as captured, the
// element itself included) that the writer keeps: all of them but a
// caption, with a text box's sub-list emptied of its paragraphs.
QString keptObjectChildren(const QByteArray &markup);

// The list a "firstPageHeader", "firstPageFooter", "evenPageHeader" or
// "evenPageFooter" element fills, its page setup now marked as having that
// different header or footer; null, marking nothing, for any other name.
// Defined with the section reader.
std::vector<std::unique_ptr<brixo::Doc::BxBlock>> *differentPageList(QStringView name,
                                                                     brixo::Doc::BxSection &section);

// The blocks of `blocks` from `first` on came from the element of the part
// (of CRC `crc`) whose start tag ends at `openEnd` and which ends at `end`
// (in characters of the part): each gets the span of it, bound to the
// section when the element holds the section's controls. Defined with the
// section reader.
void markSourceElement(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, size_t first, qint64 openEnd,
                       qint64 end, quint32 crc, bool sectionBound);

// Defined with the paragraph reader's shared conversions.
bool isBlockLikeFloatingTable(const brixo::Doc::BxTable &table);
// A floating table the text goes round, placed against the paragraph that
// holds it before its words: it stands before the paragraph in the model
// and floats from it, as a Word floating table does from the paragraph
// after it.
bool floatsBesideItsParagraph(const brixo::Doc::BxTable &table);
void parseBorderLineSpec(const QString &text, brixo::Doc::BxBorderLine &line);

} // namespace brixo::Hwpx
