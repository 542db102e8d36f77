#pragma once

// State and operations of one HWPX package write. Every generator of the
// package (head part, sections, tables, objects, notes) reads and fills the
// members here; they live for one call of BxHwpxWriter::write.

#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparaformat.h"
#include "doc/bxrun.h"
#include "doc/bxsourcespan.h"
#include "package/bxrawxml.h"
#include "package/bxxmlwrite.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <initializer_list>

#include <functional>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QFile;
class QXmlStreamWriter;
QT_END_NAMESPACE

namespace brixo::Doc {
class BxBlock;
class BxConnector;
class BxDocument;
class BxImage;
class BxParagraph;
class BxShape;
class BxShapeGroup;
class BxTable;
class BxTableCell;
struct BxComment;
struct BxDocumentMetadata;
struct BxPageMargins;
struct BxPageSetup;
struct BxSection;
}

namespace brixo::Hwpx {

using brixo::Doc::xmlSafeText;

// Limits of the writer, so that a hostile model (read from a hostile file)
// cannot exhaust the stack.
constexpr int MaxWriteNestingDepth = 64;       // tables in cells, text boxes
constexpr int PreviewTextLimit = 2000;         // UTF-16 code units of PrvText.txt

// One numbered border/fill definition of the head part.
struct BxBorderFillDefinition
{
    brixo::Doc::BxBorderLine top;
    brixo::Doc::BxBorderLine bottom;
    brixo::Doc::BxBorderLine left;
    brixo::Doc::BxBorderLine right;
    QColor fillColor;
    QByteArray elementXml;  // a whole kept hh:borderFill (cell zones)
    QByteArray fillXml;     // kept fill brush
    QByteArray diagonalXml; // kept slash, back-slash and diagonal lines
};

// A paragraph's list definition: a bullet ('B') or numbering fragment.
struct BxListDefinition
{
    QChar kind;
    int level = 0;
    QString fragment;
};

// One level of a list whose numbering the writer makes: its numbering
// type, first number and number text (model form, "%1" for level 1).
struct BxListLevelSpec
{
    int numberingType = 1;
    int start = 1;
    QString text;
};
// The levels of one list, by level from 0.
using BxListLevelSpecs = QMap<int, BxListLevelSpec>;

// A name=value list kept from a source element.
using brixo::Doc::BxKeptAttributes;
using brixo::Doc::keptAttributeMap;
using brixo::Doc::splitKeptAttributes;
// Where a picture or drawing object stands in a text box: the box's number
// (0 for none), the index of the box's paragraph and the place among that
// paragraph's characters (-1 when not known).
struct BxTextBoxPlace
{
    int box = 0;
    int paragraph = 0;
    int offset = -1;
};
BxTextBoxPlace placeInTextBox(const brixo::Doc::BxBlock *object);
// An object written among a paragraph's runs: before run `run`, or inside it
// `offset` characters into its text.
struct BxRunPlace
{
    int run = 0;
    int offset = 0;
    const brixo::Doc::BxBlock *object = nullptr;
    // At offset 0: inside the run, before its words, rather than in a run
    // of its own before it.
    bool opensRun = false;
};
// How a run is written into its run element: into one already open (what
// stood before it in the element of the file is written), and whether the
// element stays open for the next run to go on in it.
struct BxRunElement
{
    bool opened = false;
    bool staysOpen = false;
};
bool goesOnInElement(const brixo::Doc::BxRun &run, const brixo::Doc::BxCharFormat &open);
// The controls of the written section's lead run (and the control-only runs
// of its format after it) put back into the control elements the source
// section's lead run held them in, while they are the same controls in the
// same order.
void regroupLeadControls(QByteArray &section, const QByteArray &source);
// The run elements of the written section's paragraphs cut again where the
// source section's were, each with its format, while the paragraph holds
// the objects and controls read, in their order, and no word changes its
// format or run.
void restoreRunBounds(QByteArray &section, const QByteArray &source);
// The written section given the source section's layout: its paragraphs
// that hold what the source's held take the source's bytes, the others are
// laid out as the source's are (on one line, or each element on a line of
// its own with the source's indent and line ends).
void keepSectionLayout(QByteArray &section, const QByteArray &source);

// A paragraph's markup without the vertical places of its own lines (not
// those of the paragraphs of its objects).
QString withoutOwnVerticalPlaces(const QString &markup);

// Small conversions shared by the writer's parts.
int hwpUnit(double points);                     // points to HWPUNIT, halves away from zero
int roundHalfAway(double value);
QString colorText(const QColor &color);         // #rrggbb, empty when invalid
// What makes two formats one definition of the head part: formats with equal
// keys are written alike. A border fill's key is empty when it draws nothing.
QString definitionKey(const brixo::Doc::BxCharFormat &format);
QString definitionKey(const brixo::Doc::BxParaFormat &format);
QString borderFillKey(const brixo::Doc::BxTableCell &spec);
QString tabStopsKey(const QList<brixo::Doc::BxTabStop> &stops);
// A section part of the package: Contents/section<n>.xml.
bool isSectionPartName(const QString &name);
QString gText(double value);                    // printf %g, six significant digits
// An insert or delete mark around the text of one run: its begin mark opens
// the first text element, its end mark closes the last.
struct BxHwpxChangeMark
{
    QString name;       // "insert" or "delete"
    int id = 0;         // pairs the begin and end marks
    int changeId = -1;  // the head part's entry
    bool begin = false;
    bool end = false;
};

// Character data as Hancom writes it: only '&', '<' and '>' escaped, quotes
// bare. With `crLf`, every line ends in a carriage return and a line feed,
// as Hancom ends the lines of an object's comment (an XML reader takes
// either as one line feed). Control characters XML forbids are left out.
enum class BxHwpxLineEnds { AsGiven, CrLf };
void writeHancomText(QXmlStreamWriter &writer, const QString &text,
                     BxHwpxLineEnds lineEnds = BxHwpxLineEnds::AsGiven);
// An element holding only `text`, written so.
void writeHancomTextElement(QXmlStreamWriter &writer, const QString &name, const QString &text,
                            BxHwpxLineEnds lineEnds = BxHwpxLineEnds::AsGiven);
void writeTextElement(QXmlStreamWriter &writer, const QString &text,
                      const brixo::Doc::BxParaFormat *tabFormat = nullptr, int *tabIndex = nullptr,
                      const BxHwpxChangeMark *mark = nullptr);
// `frameAsRead`: the paragraph's format is the one its segments were read
// with, so that an edited paragraph keeps its first line's place and width.
// `linesMoved`, for a paragraph of the section body: whether the lines of a
// paragraph above may no longer stand where they were read (then the
// segments go without their vertical places); set when this paragraph's
// lines may no longer be those read.
void writeLineSegArray(QXmlStreamWriter &writer, const brixo::Doc::BxParaFormat &format,
                       int textLength, bool *risky = nullptr, bool frameAsRead = false,
                       bool *linesMoved = nullptr);
int repairLineSegments(QByteArray &text);
// The paragraph's list definition: the kept one, else one made from its
// bullet or numbering. A made numbering takes the levels of the paragraph's
// list from `levels` where given, so that every paragraph of a list refers to
// one definition.
BxListDefinition listDefinition(const brixo::Doc::BxParaFormat &format,
                                const BxListLevelSpecs *levels = nullptr);
// The levels of every list whose numbering the writer makes, by list id.
QHash<QString, BxListLevelSpecs> madeListLevels(const QList<brixo::Doc::BxParaFormat> &formats);
QString borderLineTypeName(int style);
QString borderLineWidthText(double points);
// The media type of a picture file name by its suffix, without regard to case.
QString mediaTypeForPath(const QString &path);
// The file extension of a binary item for a MIME hint (or the bytes' own
// signature when the hint names none).
QString binaryExtension(const QString &mimeHint, const QByteArray &bytes);

class BxHwpxWriterPrivate
{
public:
    const brixo::Doc::BxDocument *document = nullptr;
    QString lastError;
    QString packageRoot;
    QString pictureError; // a picture file that could not be stored fails the write
    QByteArray previewImage; // the caller's thumbnail of the first page (PNG)
    QDateTime saveTime; // the time of this write, the modified date of an edited document

    // Numbered definitions of the head part.
    QMap<QString, int> fontFaceIds;
    QStringList fontFaceNames;
    QHash<QString, int> charPrIds;
    QList<brixo::Doc::BxCharFormat> charPrs;
    QHash<QString, int> paraPrIds;
    QList<brixo::Doc::BxParaFormat> paraPrs;
    QHash<QString, int> styleIds;
    QStringList styleNames;
    QMap<int, QPair<int, int>> styleRefs;
    QMap<int, QString> styleDisplayNames;
    QSet<QString> documentStyleNames;
    QList<BxBorderFillDefinition> borderFills;
    QHash<QString, int> borderFillIds;
    QHash<QString, int> bulletIds;
    QHash<QString, int> numberingIds;
    QHash<QString, BxListLevelSpecs> listLevels;
    const BxListLevelSpecs *levelsOfList(const brixo::Doc::BxParaFormat &f) const
    {
        const auto it = listLevels.constFind(f.listId);
        return f.listId.isEmpty() || it == listLevels.constEnd() ? nullptr : &it.value();
    }
    QStringList bullets;
    QStringList numberings;
    QHash<QString, int> tabIds; // tab-list key to tabPr id
    // Tracked changes: one entry per kind, author, time and previous format,
    // numbered from 1; authors likewise.
    struct TrackChangeDefinition
    {
        int type = 0;
        int authorId = 0;
        QDateTime date;
        int charShapeId = -1;
        int id = 0;
    };
    QHash<QString, int> trackChangeIds;
    QList<TrackChangeDefinition> trackChanges;
    QStringList trackChangeAuthors;
    QList<int> trackChangeAuthorIds; // the id of each of trackChangeAuthors
    int trackMarkCounter = 0;
    QSet<int> trackMarkIdsUsed;
    // The source head's tracked changes and their authors, by their ids as
    // read: they keep those ids, and a change the user makes gets one after.
    struct SourceTrackChange
    {
        TrackChangeDefinition definition;
        QString author;
    };
    QList<SourceTrackChange> sourceTrackChanges;
    QMap<int, QString> sourceTrackAuthors;
    void seedSourceTrackChanges();
    int nextTrackChangeId() const;

    // Section state.
    const brixo::Doc::BxSection *pendingSection = nullptr;
    // The paragraph's new number went into the section's run, before the
    // page hiding it was read before.
    bool newNumberWrittenWithSection = false;
    // The section being written (its margins place page-relative pictures).
    const brixo::Doc::BxSection *currentSection = nullptr;
    int pendingColumnCount = 0;
    double pendingColumnGap = 0.0;
    QByteArray pendingColumnsRaw;
    bool inSubList = false;
    // A break the model holds as a block of its own, waiting for the
    // paragraph that starts the new page (1) or column (2): the format
    // states it on that paragraph.
    int pendingBreak = 0;
    std::function<void()> pendingHeaderFooterWriter;
    QString footNoteAutoNumFormat;
    QString endNoteAutoNumFormat;
    int nestingDepth = 0;
    bool segmentsNeedRepair = false;
    // The paragraph of the section body being written, and whether a body
    // paragraph written before it may now stand on another number of lines
    // than read, so that the vertical places read for the lines after it no
    // longer hold.
    const brixo::Doc::BxParagraph *bodyParagraph = nullptr;
    bool bodyLinesMoved = false;
    // Whether a body paragraph written before came with the lines read.
    bool bodyLinesRead = false;
    // Where the run carrying the section's properties ends in the section
    // part being written, and its character format: the next run of the
    // same format goes on in it, as Hancom writes the two.
    qint64 sectionRunEnd = -1;
    int sectionRunFormatId = -1;

    // Package-wide counters.
    int paragraphIdCounter = 0;
    // Paragraphs opened so far, whatever their ids.
    int paragraphsWritten = 0;
    // How often each paragraph id stands in the source's sections, and the
    // ids this package has given so far: a paragraph keeps the id it was
    // read with unless a paragraph written before took it and the source
    // never repeated it (a copy of a paragraph).
    QHash<QString, int> sourceParagraphIds;
    // The document was read from a package with sections: runs are written
    // as Hancom writes them (the section's run goes on into the first
    // text, an object's run ends with an empty text).
    bool sourceHasSections = false;
    QSet<QString> writtenParagraphIds;
    int hyperlinkFieldCounter = 0;
    int noteCounter = 0;
    int pictureCounter = 0;
    int shapeCounter = 0;
    int keptObjectCounter = 0;
    // The object ids and instance ids written so far ("id=…", "instid=…"):
    // an object keeps the ids it was read with unless one is taken.
    QSet<QString> writtenObjectIds;

    // Notes found by the pre-pass.
    QHash<int, const brixo::Doc::BxParagraph *> footnoteBodies;
    QHash<int, const brixo::Doc::BxParagraph *> endnoteBodies;
    QSet<const brixo::Doc::BxBlock *> skippedBlocks;
    // The source section being written again, and the body elements taken
    // from it as they stand because the user left their blocks unchanged.
    brixo::Doc::BxSourceText sectionSource;
    brixo::Doc::BxSourceSplices sectionSplices;
    // What of the document goes into every block's fingerprint, taken once
    // for the section.
    brixo::Doc::BxDocumentSourceContext sectionSourceContext;
    // Whether body elements the user left unchanged are written from the
    // source sections: for an edited document whose head part is kept with
    // its ids, which the elements name.
    bool splicesSourceSections() const;
    bool splicedIdsAreFree(const QString &markup) const;
    // Whether the section's body is, block for block, every element of the
    // source section (`text`, the part sectionSource reads) as read, in its
    // order: the part is then written as the source held it.
    bool sectionStandsAsRead(const brixo::Doc::BxSection &section, const QString &text) const;
    // The section's first paragraph, carrying its controls, when the user
    // left it as read but changed a header or footer it carries: it is
    // written between marks, each story's paragraphs between marks of their
    // own (markStories), and then is its source markup with the changed
    // stories' paragraphs as written (patchStoryHost).
    bool storyHostAt(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, int index);
    bool patchStoryHost(QByteArray &bytes) const;
    // The splice of the paragraph at `index` of a header or footer of
    // `section`, when it is written as the source held it; -1 otherwise.
    int storySpliceAt(const brixo::Doc::BxSection &section,
                      const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, size_t index);
    int sectionIndex = -1;
    bool markStories = false;
    QString storyHostMarkup;
    QSet<QString> changedStories;
    // The splice (BxSourceSplices::add) of the element whose blocks start
    // at `index` of the body, when they are written as the source held
    // them; -1 when they are written anew.
    int unchangedElementAt(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, int index,
                           const QHash<int, QList<int>> &anchored, bool body = true);
    // Whether the blocks from `index` to `last` are written on their own:
    // none of them goes with a block outside them (an anchored object, a
    // caption, a text box's content, a note).
    bool elementStandsAlone(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, int index, int last,
                            const QHash<int, QList<int>> &anchored) const;
    // Cell lists being written: their paragraphs the user left as read are
    // written as the source held them.
    int cellListDepth = 0;

    // An element holding tables or notes that the user typed into the cells
    // or notes of alone, the tables' own records and cells and its other
    // content as read: it is written between marks, each cell's paragraphs
    // and each note's between marks of their own, and then is its source
    // markup with the paragraphs of the cells and notes that changed as
    // written (patchGrains). An element in a cell holding a table goes the
    // same way, inside its cell.
    struct Grain
    {
        QString spaceBefore; // null: the writer's own
        QString markup;      // the source markup, its references mapped; empty: written as is
        // The content of each cell's list of its tables, in `markup` and in
        // the source section's text, and of each note's list in `markup`.
        QList<std::pair<qsizetype, qsizetype>> cells;
        QList<std::pair<qsizetype, qsizetype>> sourceCells;
        QList<std::pair<qsizetype, qsizetype>> notes;
        QSet<const brixo::Doc::BxTable *> tables;
        QSet<int> written; // the cells given their paragraphs as written
        int notesWritten = 0;
        QSet<int> changedNotes;
        // Its text box, the content of its list in `markup`, and whether its
        // paragraphs changed.
        const brixo::Doc::BxShape *box = nullptr;
        QList<std::pair<qsizetype, qsizetype>> boxes;
        bool boxWritten = false;
        bool boxChanged = false;
        // Where its own notes are written: not in its cells or boxes.
        int cellListDepth = 0;
        bool inSubList = false;
    };
    QList<Grain> grains;
    QList<int> openGrains;
    int grainAt(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, int index,
                const QHash<int, QList<int>> &anchored, bool body);
    // The number of the source cell `cell` of `table` was read from when the
    // table is one of the open grain's; -1 otherwise.
    int grainCellOf(const brixo::Doc::BxTable &table, const brixo::Doc::BxTableCell &cell);
    // Whether the paragraphs of `box` go between marks, as those of the open
    // grain's text box.
    bool grainBoxOf(const brixo::Doc::BxShape &box);
    // The number of the note of the open grain the note run `run` writes;
    // -1 when no grain is open or the note is not its own.
    int grainNoteOf(const brixo::Doc::BxRun &run, const brixo::Doc::BxParagraph &body);
    void patchGrains(QByteArray &bytes);

    // Placement of pictures in text boxes and kept groups.
    QSet<int> textBoxIds;
    // Pictures and drawing objects by the number of the text box they stand in.
    QHash<int, QList<const brixo::Doc::BxBlock *>> boxPictures;
    QSet<int> writtenTextBoxIds;
    QHash<int, QList<const brixo::Doc::BxImage *>> groupPictures;
    QHash<int, QList<int>> groupShapeIndices; // group -> the places of its drawing objects
    // A group of drawing objects alone -> its first member, which keeps the
    // group's markup.
    QHash<int, const brixo::Doc::BxShape *> groupLeadShapes;
    QSet<int> completeGroupIds;
    // A kept group -> the places of the members the model still holds.
    QHash<int, QList<int>> groupMembersLeft;
    QHash<int, QList<const brixo::Doc::BxShape *>> groupShapes; // group -> its drawing objects
    // A kept group whose first member is gone -> the container's markup.
    QHash<int, QByteArray> groupMarkup;
    QHash<const brixo::Doc::BxBlock *, QList<const brixo::Doc::BxParagraph *>> tableCaptions;

    // Binary items of this write.
    QList<QPair<QString, QString>> binaryItems; // id, href
    QHash<QByteArray, QString> binaryIdsByDigest;
    QSet<QString> usedBinaryIds;
    QHash<QByteArray, QString> sourceBinaryNames; // SHA-1 of a source picture -> its part name
    int binaryItemCounter = 0;
    // Binary items of the source package, by their id (from its content.hpf).
    QHash<QString, QString> sourceBinaryHrefs;
    QHash<QString, QString> sourceBinaryIdMap; // source id -> id in this package
    QSet<QString> reservedBinaryIds;           // source ids kept parts name as they stand
    QHash<QString, QPair<QString, QString>> sourceExternalItems; // id -> (href, media type), not embedded
    QStringList usedExternalItems;             // of those, the ones kept markup names
    // Every manifest item of the source package as (id, href, media type),
    // and the ones this write lists again for parts it carries over whole.
    QList<std::array<QString, 3>> sourceManifestItems;
    QList<std::array<QString, 3>> carriedManifestItems;
    QHash<QString, QString> sourceBinaryTypes;  // source id -> its media type
    QHash<QString, QString> binaryItemTypes;    // id in this package -> the source's media type
    // Head-part definitions of the source package, by their source id, that
    // kept markup may name; and the ids this package gives the ones it names.
    QHash<int, brixo::Doc::BxParaFormat> sourceParaPrs;
    QHash<int, QString> sourceStyleNames;
    QHash<int, QByteArray> sourceBorderFillXml;
    QHash<int, int> sourceParaPrIds;
    QHash<int, int> sourceStyleIds;
    QHash<int, int> sourceBorderFillIds;
    QStringList copiedXmlParts; // source parts copied whole whose references are mapped

    // The source head part's definitions as read, each kind in the source's
    // order (bxhwpxwriterreuse.cpp). An edited save writes them back with
    // their ids, and a format of the model that the reader made of one of
    // them refers to it; what the user made is numbered after the source's
    // highest id. Empty for a document of our own making, or when one of
    // them could not be written back as it stands.
    enum DefinitionKind {
        CharPrKind,
        ParaPrKind,
        BorderFillKind,
        TabPrKind,
        NumberingKind,
        BulletKind,
        StyleKind,
        DefinitionKindCount
    };
    struct KeptDefinition
    {
        int id = 0;
        QByteArray xml;
    };
    bool keepsSourceHead = false;
    std::array<QList<KeptDefinition>, DefinitionKindCount> keptDefinitions;
    // The first id of the writer's own definitions of each kind: after the
    // source's highest, else after the fixed ones a new package starts with.
    std::array<int, DefinitionKindCount> firstNewId{};
    QList<QPair<QString, QString>> sourceHeadNamespaces; // prefix, URI of the source's root
    QString sourceHeadVersion;   // the head part's version as read
    QByteArray sourceBeginNum;   // hh:beginNum as read
    QByteArray sourceDocOption;  // hh:docOption as read
    QSet<int> sourceListKinds;   // the lists of definitions the source had
    bool omitsList(DefinitionKind kind, qsizetype ownCount) const;
    QList<QList<QPair<int, QString>>> sourceLangFonts;   // id and face by language, as listed
    QHash<int, brixo::Doc::BxCharFormat> sourceCharFormats;
    QHash<int, QString> sourceBorderFillSpecs;   // border fill id -> the key of what the reader made of it
    QHash<int, QString> sourceBorderFillLines;   // the same, of its lines alone
    QHash<int, QString> sourcePageFillKeys;      // the same, as a page's picture fill (pagePictureFillKey)
    QHash<int, QPair<int, int>> sourceStyleRefs; // style id -> its paraPr and charPr ids
    QHash<int, QString> sourceStyleDisplayNames;
    QSet<int> rewrittenStyles;                   // source styles the user changed
    QSet<int> characterStyles;                   // source styles of type CHAR
    QHash<QString, int> sourceTabIds, sourceBulletIds, sourceNumberingIds;
    QList<QPair<QString, int>> sourceParaPrAliases; // paragraph formats as the section reader completes them
    QMultiHash<int, QString> sourceParaPrAliasKeys;  // the same by id
    QHash<int, QString> sourceCharPrKeys;
    // The definitions the paragraphs of the source named, by their id: of
    // definitions that say the same, a paragraph and its runs name the ones
    // they named.
    struct SourceParagraphRefs
    {
        QList<int> paraPrs;         // in the source's order
        QList<QList<int>> charPrs;  // of each of those paragraphs' runs
        QList<int> styles;          // the style each of them named
        QList<quint8> breaks;       // 1: pageBreak="1", 2: columnBreak="1", else 0
        qsizetype next = 0;         // the next a paragraph of the id takes
    };
    QHash<QString, SourceParagraphRefs> sourceParagraphRefs;
    QList<int> currentSourceCharPrs; // of the paragraph being written
    void loadSourceParagraphRefs();
    int paraPrAsRead(int paraPrId, const QString &keptId);
    const SourceParagraphRefs *nextSourceParagraph(const QString &keptId, qsizetype *index) const;
    brixo::Doc::BxParaFormat formatToWrite(const brixo::Doc::BxParaFormat &format, bool *breakOnParagraph);
    // The paragraph's format, with stops for the tabs that stand at the
    // margin or the indent, which HWPX knows as ordinary tabs only.
    brixo::Doc::BxParaFormat paragraphFormatToWrite(const brixo::Doc::BxParagraph &paragraph) const;
    int sourceParaPrNamed(int paraPrId, const QString &keptId);
    QPair<int, int> previousParaPr = {-1, -1}; // the last paragraph's own id and the id written
    bool paragraphFormatAsRead = false; // the last paragraph begun names its format as read
    int emptyBorderFillId = 1; // what draws nothing
    int emptyTabPrId = 0;      // no tab stops
    bool ownEmptyTabPr = true; // the writer defines it
    void repairKeptReferences();
    bool captureSourceHead(const QByteArray &header);
    void seedSourceDefinitions();
    void writeRewrittenStyle(QXmlStreamWriter &writer, const KeptDefinition &style);
    static QString fontLanguage(int lang);
    void writeKeptDefinitions(QXmlStreamWriter &writer, DefinitionKind kind);
    int keptDefinitionCount(DefinitionKind kind) const;
    void writeSourceNamespaces(QXmlStreamWriter &writer);
    // The prefixed namespace declarations on the root of a part, in order.
    static QList<QPair<QString, QString>> rootNamespaces(const QByteArray &part);
    // The source's declarations in its order (each of `ours` bound as ours),
    // then those of `ours` the source lacks.
    static void writeRootNamespaces(QXmlStreamWriter &writer, const QList<QPair<QString, QString>> &source,
                                    const QList<QPair<QString, QString>> &ours);
    QList<QPair<QString, QString>> sectionRootNamespaces; // the source section's, for the section written
    // The border fill a cell (or, by its lines alone, a table) was read
    // with while it still draws what the reader made of it, else the one its
    // lines and fill intern.
    int borderFillAsRead(const BxKeptAttributes &read, const brixo::Doc::BxTableCell &spec,
                         bool linesOnly = false);
    // Font ids by language ("HANGUL" … "USER" as 0 … 6): the source's faces
    // with their ids, then the faces the writer added.
    QList<QHash<QString, int>> langFontIds;
    QList<QList<QPair<int, QString>>> langFonts;
    void layOutFonts();
    int fontIdIn(int lang, const QString &face) const;

    // Package assembly (bxhwpxwriter.cpp).
    bool writeToDir(const brixo::Doc::BxDocument &doc, const QString &dir);
    bool writeKeptOrGenerated(const QString &name, const std::function<bool()> &generator);
    bool writePart(const QString &name, const QByteArray &bytes);
    bool writeFileBytes(const QString &path, const QByteArray &bytes);
    bool writePreviewImage();
    void notePrePass();
    bool pageBorderSpec(const brixo::Doc::BxPageSetup &page, brixo::Doc::BxTableCell &spec);
    int pageBorderFillId(const brixo::Doc::BxPageSetup &page, const brixo::Doc::BxTableCell &spec);
    QString pageImageFill(const brixo::Doc::BxPageSetup &page);
    // The page's margins as the package states them: the top margin reaching
    // to the header area and the header distance that area's height.
    brixo::Doc::BxPageMargins pageMargins(const brixo::Doc::BxPageSetup &page) const;
    // The preview text, from the section parts written (bxhwpxwriterpreview.cpp).
    QByteArray previewText();
    QByteArray fullManifest() const;
    bool keptManifestHolds() const;
    QString addBinaryItem(const QByteArray &bytes, const QString &mimeHint,
                          const QString &extension = QString());
    QString mapSourceBinaryItem(const QString &sourceId);
    QString pictureItem(const brixo::Doc::BxImage &image);
    bool writeContentHpf(const QString &contentsDir);
    bool writeDocInfo(const brixo::Doc::BxDocumentMetadata &metadata, const QString &contentsDir);
    bool writeComments(const QString &contentsDir);
    // The source's comments part, while the document's comments and their
    // ranges are those it gave, anchors and all; empty otherwise.
    QByteArray commentsAsRead() const;
    void loadSourceBinaryItems();
    void loadSourceDefinitions();
    bool finishXmlFile(QXmlStreamWriter &writer, QFile &file, const QString &what);

    // What an edited save carries over from the source's parts as read
    // (bxhwpxwriterkept.cpp).
    struct KeptFont
    {
        QList<QPair<QString, QString>> attributes; // all but id and face, in order
        QByteArray children;
    };
    QHash<QString, KeptFont> sourceFonts; // "LANG/face" and "/face" (the first of any language)
    QStringList sourceFontFaces;          // every face of the source, in the order first listed
    void loadSourceFonts();
    void writeFont(QXmlStreamWriter &writer, const QString &lang, int id, const QString &face);
    void writeKeptMetadata(QXmlStreamWriter &writer, const QByteArray &sourceHpf);

    // Definitions (bxhwpxwriterdefs.cpp).
    // The face a format that names none is written with, where the head is
    // built anew: the document's default family, which the window draws such
    // text in. Empty (the head's first face) when the source head is kept.
    QString unnamedFace;
    brixo::Doc::BxCharFormat withUnnamedFace(const brixo::Doc::BxCharFormat &format) const;
    int internCharPr(const brixo::Doc::BxCharFormat &format);
    int internTrackChange(const brixo::Doc::BxRun &run);
    int trackChangeId(const brixo::Doc::BxRun &run) const;
    // The tracked change of an object set among the words, as a run without
    // text would carry it.
    static brixo::Doc::BxRun objectChange(const brixo::Doc::BxBlock &object);
    int internParaPr(const brixo::Doc::BxParaFormat &format);
    int internBorderFill(const brixo::Doc::BxTableCell &spec);
    int internCellZoneFill(const QByteArray &fill, const QByteArray &image, const QString &mime);
    int internStyleName(const QString &name);
    int nextStyleId(const QString &name, int id) const;
    int paragraphStyleId(const brixo::Doc::BxParagraph &paragraph);
    int objectParagraphStyleId(const brixo::Doc::BxBlock &block);
    int styleIdOf(const QString &name, int outlineLevel);
    int registerFont(const QString &face);
    void collectPropertyDefinitions();
    void collectBlocks(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks);
    void collectParagraph(const brixo::Doc::BxParagraph &paragraph);
    void collectTableBorders(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                             int depth);
    void collectPlacement(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                          int depth);
    void internAnchorFormat(const brixo::Doc::BxBlock &block, bool heldByParagraph);
    QString rewriteCharPrRefs(const QString &fragment);
    QByteArray rewriteKeptXml(const QByteArray &fragment, bool mapBinaryItems = true);
    // `mapDefinitions` false leaves the head part's ids alone, for markup
    // of a source whose head part is written back with its ids.
    QString mapKeptReferences(const QString &text, bool mapBinaryItems, bool mapDefinitions = true);
    void internKeptDefinitions(const QString &fragment);
    void writeGroupXml(QXmlStreamWriter &writer, const brixo::Doc::BxImage &first);
    void writeShapeGroupXml(QXmlStreamWriter &writer, const brixo::Doc::BxShape &first);
    // Kept containers (bxhwpxwritergroups.cpp).
    void collectKeptGroups();
    void recoverGroupWithoutLead(int group);
    bool isGroupLeadImage(const brixo::Doc::BxImage &image) const;
    QString keptContainerMarkup(int group, const QByteArray &raw) const;

    // Head part (bxhwpxwriterhead.cpp).
    bool writeHeader(const QString &contentsDir);

    // Sections (bxhwpxwritersection.cpp).
    bool writeSectionFile(const brixo::Doc::BxSection &section, int index,
                          const QString &contentsDir);
    void writeSection(QXmlStreamWriter &writer, const brixo::Doc::BxSection &section);
    void writeBlockList(QXmlStreamWriter &writer,
                        const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                        bool body);
    QSet<int> collectTableCaptions(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks);
    QHash<int, QList<int>> collectAnchoredObjects(
        const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, const QSet<int> &captions);
    bool isGroupLeadShape(const brixo::Doc::BxBlock *block) const;
    bool isCompleteGroupImage(const brixo::Doc::BxBlock *block) const;
    bool isCompleteGroupShape(const brixo::Doc::BxBlock *block) const;
    void writeParagraphStart(QXmlStreamWriter &writer, int paraPrId, int styleId, bool pageBreak,
                             bool columnBreak, const QMap<QString, QString> &extraAttributes,
                             int sectionRunCharPrId, const QString &keptId = QString(),
                             const brixo::Doc::BxParaFormat *startingFormat = nullptr);
    QString nextParagraphId(const QString &keptId);
    void loadSourceParagraphIds();
    // The column control: as read (`asRead`, with the count and gap the
    // reader took from it) while they stand, else what the model holds.
    void writeColumnDefinition(QXmlStreamWriter &writer, int columnCount, double gap,
                               const QByteArray &asRead = QByteArray(), int countAsRead = 0,
                               double gapAsRead = 0.0);
    void writeSectionProperties(QXmlStreamWriter &writer, const brixo::Doc::BxSection &section);
    void writeParagraphBlock(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                             const QList<const brixo::Doc::BxBlock *> &objectsBefore,
                             const QList<const brixo::Doc::BxBlock *> &objectsAfter,
                             const QList<BxRunPlace> &objectsAmongRuns = {});
    void writeParagraphWithPlacedObjects(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                                         const QList<const brixo::Doc::BxBlock *> &objectsBefore,
                                         QList<QPair<int, const brixo::Doc::BxBlock *>> placed,
                                         const QList<const brixo::Doc::BxBlock *> &objectsAfter);
    QString shapePictureFill(const brixo::Doc::BxShape &shape);
    void writeTextBoxParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                               const QList<const brixo::Doc::BxBlock *> &objects);
    void writeOrdinaryRun(QXmlStreamWriter &writer, const brixo::Doc::BxRun &run,
                          const brixo::Doc::BxParaFormat *tabFormat, int *tabIndex,
                          const QList<BxRunPlace> &objectsInside = {}, BxRunElement element = {});
    BxHwpxChangeMark writeRunChange(QXmlStreamWriter &writer, const brixo::Doc::BxRun &run);
    // The marks of a tracked insertion or deletion in the text: their name,
    // their own id and the head part's entry.
    BxHwpxChangeMark textChangeMark(const brixo::Doc::BxRun &run);
    // Whether the object carries the change the text marks stand for.
    bool sameChangeAs(const brixo::Doc::BxBlock &object, const BxHwpxChangeMark &mark) const;
    // A run's text with the objects that stand between its characters (at
    // their offsets into it), a change's marks opening before the first
    // text and closing after the last.
    void writeTextWithObjects(QXmlStreamWriter &writer, const QString &text, const QList<BxRunPlace> &objects,
                              const brixo::Doc::BxParaFormat *tabFormat, int *tabIndex,
                              const BxHwpxChangeMark *mark);
    // A piece of a run's text, its page fields as page-number controls: of
    // the numbering of the header or footer being written with its objects
    // (pageFieldNumberType set), else of the section's.
    void writeRunText(QXmlStreamWriter &writer, const QString &text, const brixo::Doc::BxParaFormat *tabFormat,
                      int *tabIndex, const BxHwpxChangeMark *mark);
    QString pageFieldNumberType;
    QString sectionPageNumberType;
    void writeObjectParagraph(QXmlStreamWriter &writer, const QList<const brixo::Doc::BxBlock *> &objects,
                              bool pageBreak, bool inCell);
    void writeBxParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    void writeAnchorRuns(QXmlStreamWriter &writer, const QList<brixo::Doc::BxRun> &runs);
    void writeObjectInRun(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    void writeObjectElement(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    void writeObjectsInRun(QXmlStreamWriter &writer, const QList<BxRunPlace> &places);
    void writeBlockLineSegArray(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    // Closes a drawing object, its run and the paragraph it stands in.
    void finishObjectParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    void writeParagraphControls(QXmlStreamWriter &writer, const brixo::Doc::BxParaFormat &format,
                                int charPrId);
    void writeEmptyParagraph(QXmlStreamWriter &writer);

    // Objects (bxhwpxwriterobjects.cpp).
    void writeTable(QXmlStreamWriter &writer, const brixo::Doc::BxTable &table);
    void writePicture(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image,
                      const QString &itemId);
    void writeDrawingObject(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    void writeShapeElement(QXmlStreamWriter &writer, const brixo::Doc::BxShape &shape);
    void writeShapeGroupElement(QXmlStreamWriter &writer, const brixo::Doc::BxShapeGroup &group);
    void writeConnectorElement(QXmlStreamWriter &writer, const brixo::Doc::BxConnector &connector);
    QList<const brixo::Doc::BxBlock *> takeBoxPictures(const brixo::Doc::BxShape &shape);
    void writeTextBoxParagraphs(QXmlStreamWriter &writer, const brixo::Doc::BxShape &shape,
                                const QList<const brixo::Doc::BxBlock *> &boxObjects);
    void writeTextBoxParagraphList(QXmlStreamWriter &writer, const brixo::Doc::BxShape &shape,
                                   const QList<const brixo::Doc::BxBlock *> &boxObjects);
    // Objects read from a file, written with the children they were read
    // with and the model's changes put in (bxhwpxwriterreadobjects.cpp).
    // False, writing nothing, when the object holds a change that only the
    // writer's own markup can say.
    // The caption of a table, picture or drawing object: its paragraphs
    // from the block list, with the caption element's attributes as read.
    void writeObjectCaption(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &object,
                            const QString &subListRaw = QString());
    void writeCaptionParagraphs(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &object);
    bool writeReadPicture(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image,
                          const QString &itemId);
    bool writeReadShapeChildren(QXmlStreamWriter &writer, const brixo::Doc::BxShape &shape);
    bool writeReadConnector(QXmlStreamWriter &writer, const brixo::Doc::BxConnector &connector);
    void writePicturePosition(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image);
    void pictureClip(const brixo::Doc::BxImage &image, int width, int height, int clip[4],
                     int &sourceWidth, int &sourceHeight) const;
    void writeShapeObjectAttributes(QXmlStreamWriter &writer, int zOrder, const QString &placementRaw,
                                    const QString &objectRaw = {});
    void writeShapeTransform(QXmlStreamWriter &writer, int w, int h, const QString &translationRaw = {});
    void writeShapeCornerPoints(QXmlStreamWriter &writer, int kind, int w, int h);
    void writeShapePlacement(QXmlStreamWriter &writer, int w, int h, const QString &posRaw,
                             const QString &outMarginRaw, const QString &placementRaw = {},
                             const QString &sizeRaw = {});
    bool writeNoteRun(QXmlStreamWriter &writer, const brixo::Doc::BxRun &run);
    void writeHeaderFooter(QXmlStreamWriter &writer, const brixo::Doc::BxSection &section,
                           const QString &element,
                           const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                           bool asControl, const QString &applyPageType, int *counter,
                           const QString &pageNumberType);
    void writeAutoNumControl(QXmlStreamWriter &writer, bool totalPages,
                             const QString &pageNumberType);
};

} // namespace brixo::Hwpx
