#pragma once

// The state and the part readers of the DOCX reader. One object serves one
// read; every part reader is a member that works on the state declared here.

#include "formats/docx/bxdocxnamespaces.h"
#include "formats/docx/bxdocxparts_p.h"

#include "doc/bxblock.h"
#include "doc/bxcharformat.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparaformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxsharedpool.h"
#include "doc/bxtable.h"
#include "doc/bxtableproperties.h"
#include "doc/bxtablerowfloor.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brixo::Docx {

using brixo::Doc::BxBlock;
using brixo::Doc::BxBorderLine;
using brixo::Doc::BxCharFormat;
using brixo::Doc::BxConnector;
using brixo::Doc::BxDocument;
using brixo::Doc::BxDocumentBudget;
using brixo::Doc::BxImage;
using brixo::Doc::BxPageSetup;
using brixo::Doc::BxParaFormat;
using brixo::Doc::BxParagraph;
using brixo::Doc::BxRun;
using brixo::Doc::BxSection;
using brixo::Doc::BxShared;
using brixo::Doc::BxShape;
using brixo::Doc::BxTable;
using brixo::Doc::BxTableCell;
using brixo::Doc::BxTableProperties;
using brixo::Doc::BxTableRowFloor;

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

// Limits on what a hostile package can make the reader do.
inline constexpr int MaxTableDepth = 32;          // tables open one inside the other
inline constexpr int MaxTableColumns = 4096;
inline constexpr int MaxTableCells = 2000000;
inline constexpr int MaxMathDepth = 64;           // Office Math elements one inside the other
inline constexpr int MaxRunPropertiesDepth = 8;   // w:rPr nested in w:rPr
inline constexpr int MaxInlineDepth = 16;         // hyperlinks, changes, controls around runs
inline constexpr int MaxFieldDepth = 32;          // complex fields inside fields
inline constexpr int MaxTextBoxDepth = 4;         // text boxes inside text boxes
inline constexpr int MaxStyleChain = 16;          // styles of one basedOn chain
inline constexpr int MaxBodies = 4096;            // w:body elements of one w:document, read one after another
inline constexpr int MaxBookmarksBetweenBlocks = 4096; // begun one after another before one block
inline constexpr qint64 MaxPartBytes = 256LL * 1048576; // one part read whole

// One list level of the numbering part.
struct BxDocxListLevel
{
    int bulletType = 0;
    int numberingType = 0;
    QString levelText;
    int pictureBulletId = -1;
    int start = 0;
    QString customChar;
    QString checkedChar;
    bool checked = false;
    bool bulletTypeStated = false;
    QString suffix;
};

// One comment of the comments part, waiting for the body's range marks.
struct BxDocxPendingComment
{
    QString author;
    QString text;
    QDateTime date;
    bool done = false;
    QByteArray markup; // the w:comment element as read
};

// A comment's author, date, resolved mark and text from its element.
BxDocxPendingComment docxCommentOf(const QByteArray &markup);

// What surrounds the runs being read inside a paragraph.
struct BxDocxInlineContext
{
    int depth = 0;
    bool hasLink = false;
    QString linkUrl;
    QString linkTooltip;
    QString linkTarget;
    QString linkBookmarkName;
    int linkTargetType = 0;
    int changeType = 0;
    QString changeAuthor;
    QDateTime changeDate;
    QString crossRefTarget;
    // Runs of an inline content control that show nothing are left out.
    bool dropEmptyRuns = false;
};

// One w:tr as read, before the grid is built.
struct BxDocxTableRow
{
    std::vector<BxTableCell> cells;
    QList<double> widths;
    QList<bool> plain;
    double height = 0.0;
    bool exactHeight = false; // w:hRule="exact": the row keeps its height whatever its text
    bool isHeader = false;
    bool cantSplit = false;
    int gridBefore = 0; // grid columns the row leaves empty before its first cell
};

// The parts of a table a table style formats on their own (its w:tblStylePr
// types), in the order Word applies them: a later part's formatting wins
// over an earlier one's where a cell lies in both, so columns' bands over
// rows' and the first and last rows over the first and last columns.
enum BxDocxTablePart : int {
    WholeTablePart,
    Band1HorzPart,
    Band2HorzPart,
    Band1VertPart,
    Band2VertPart,
    FirstColPart,
    LastColPart,
    FirstRowPart,
    LastRowPart,
    NwCellPart,
    NeCellPart,
    SwCellPart,
    SeCellPart,
    TablePartCount
};

// The part a w:tblStylePr type names; -1 for an unknown one.
int docxTablePartFromName(QStringView type);

// The rows of each table of a part (nested ones included) by the offset
// just past its w:tbl start tag, where a reader of the part meets it;
// tables nested deeper than a reader takes are left out.
QHash<qint64, int> docxTableRowCounts(QXmlStreamReader &reader);

// What a table style's conditional formatting gives the cells of one part:
// their shading and the lines it draws (only the sides it states, the
// inner ones between the part's cells).
struct BxDocxPartCells
{
    QColor shading;
    BxBorderLine top;
    BxBorderLine bottom;
    BxBorderLine left;
    BxBorderLine right;
    BxBorderLine insideH;
    BxBorderLine insideV;
};

// A table style's formatting of its parts, and how many rows and columns
// make one band (0: not stated, the style it is based on says).
struct BxDocxStyleParts
{
    BxDocxPartCells parts[TablePartCount];
    int rowBandSize = 0;
    int columnBandSize = 0;
};

// Which parts of its style a table asks for (w:tblLook); a table that
// does not say asks for Word's choice for a new table: its first row and
// column and its rows' bands.
struct BxDocxTableLook
{
    bool firstRow = true;
    bool lastRow = false;
    bool firstColumn = true;
    bool lastColumn = false;
    bool rowBands = true;
    bool columnBands = false;
};

// Where the cell being read stands, to find the parts of its table's style
// it lies in: its row and grid column, the table's grid columns (-1 when
// the table has no grid) and the bands' sizes.
struct BxDocxCellPlace
{
    BxDocxTableLook look;
    int row = 0;
    int column = 0;
    int columns = -1;
    int rows = -1; // the table's rows, -1 when not known
    int rowBandSize = 1;
    int columnBandSize = 1;

    // The parts (bits of BxDocxTablePart) of a cell spanning `span`
    // columns, in a table of `rows` rows (-1 when not known yet).
    int parts(int span, int rows) const;
};

struct BxDocxTableWalk
{
    BxTableProperties properties;
    QString styleId;
    BxDocxTableLook look;
    QList<double> grid;
    std::vector<BxDocxTableRow> rows;
    QList<BxTableRowFloor> floors;
    int maxColumnSum = 0;
    qint64 cellsRead = 0; // charged to the document budget
    int phantomSpan = 0;
    double phantomPaddingLeft = -1.0;
    double phantomPaddingRight = -1.0;
    // A floating table placed across by its offset (w:tblpX), which is
    // measured to its first cell's words.
    bool placedByOffset = false;
};

// Values read through a w:rPr, with the slots a tracked change fills.
struct BxDocxRunChange
{
    std::optional<BxCharFormat> previous;
    QString author;
    QDateTime date;
    bool seen = false;
};

// The note drawings that a note paragraph held, placed after the note.
struct BxDocxNoteDrawings
{
    BlockList blocks;
};

// The fill and outline of a DrawingML shape: what its properties state
// (an invalid colour is "none"), and what its style's references give.
struct DrawingShapeLook
{
    static constexpr double DefaultLineWidth = 0.75; // points, for a line of no stated width

    std::optional<QColor> fill;
    std::optional<QColor> line;
    double lineWidth = -1.0;
    std::optional<QColor> styleFill;
    std::optional<QColor> styleLine;
    // An ellipse's preset outline; any other is taken as the box.
    bool ellipse = false;
    // The preset outline's name ("custom" for a custom one) and the box
    // the properties' transform gives (points, in its parent's space).
    QString preset;
    QPointF offset;
    QSizeF extent;
    std::optional<double> adjustment; // the preset's first adjustment (adj), as stated

    void readProperties(QXmlStreamReader &reader, const QMap<QString, QColor> &theme);
    void readStyle(QXmlStreamReader &reader, const QMap<QString, QColor> &theme);
    void applyTo(brixo::Doc::BxShape &shape) const;
};

class BxDocxParserPrivate
{
public:
    // Frame
    // Reads the package whose parts `parts` holds; `source` names it in
    // error texts. `documentStylesLead` is paragraphStylesLeadIn for
    // word/document.xml when already known.
    std::optional<BxDocument> parse(const BxDocxParts &parts, const QString &source,
                                    std::optional<bool> documentStylesLead = std::nullopt);
    bool parseDocumentRels(const QString &part);
    QMap<QString, QString> parsePartRels(const QString &partPath) const;
    QMap<QString, QString> parseRootRelationships(const QString &typeSuffix) const;
    void parseSettings(const QString &part, BxDocument &doc);
    void keepParts(BxDocument &doc);
    void handOverComments(BxDocument &doc);
    // The part a relationship target of the part being read names; empty
    // when the target leaves the package.
    QString targetPartName(const QString &target) const;

    // Body
    bool parseDocument(QXmlStreamReader &reader, BxDocument &doc);
    bool parseBody(QXmlStreamReader &reader, BxDocument &doc);
    void skipElement(QXmlStreamReader &reader);
    std::vector<std::unique_ptr<BxParagraph>> splitParagraphAtBreaks(std::unique_ptr<BxParagraph> paragraph);
    void convertColumnBreaks(BxSection &section);
    void mergeContinuousSections(BxDocument &doc, const QList<bool> &continuous,
                                 const QList<bool> &hasReferences);
    // `joinsShapes`: shapes beside the pictures are held with them (a body
    // paragraph, which gives way to them).
    void applyAnchorRule(const BxParagraph &paragraph, bool joinsShapes = false);
    // Places the pictures that stood before the text in `list`.
    void tiePendingPictures(BxParagraph &paragraph, BlockList &list);
    // Notes the words before the shapes read from `from` on in the run.
    void noteShapesTextBefore(size_t from, const BxRun &run);
    // Drawing shapes floating from a paragraph of words: tied to it at
    // their places among the words, as pictures are.
    void takeShapeRuns(BxParagraph &paragraph, QList<std::pair<qsizetype, BxShape *>> hosted);
    void tiePendingShapes(BxParagraph &paragraph, int &anchor);
    // The pictures and the members of a Word group read among the words of
    // a header's or footer's paragraph: tied to it between the words they
    // stood between.
    void tiePendingGroupMembers(BxParagraph &paragraph, int &anchor);
    void readBodyContentControl(QXmlStreamReader &reader, BxSection *&section, int depth);
    // The paragraph just read closed its section: the section takes the
    // properties read and a new one begins.
    void closeSectionAtParagraph(BxSection *&section);
    void readBodyWrapper(QXmlStreamReader &reader, BxSection *&section, QStringView endName, int depth);
    void keepMarkBetweenBlocks(BxDocument &doc, const QByteArray &mark);
    void keepMarkBetweenBlocks(BlockList &blocks);
    // Where a body element began: the section and block its blocks start
    // at, and the end of its start tag in the main part.
    struct SourceElementStart
    {
        int section = -1;
        int first = -1;
        qint64 openEnd = -1;
    };
    void markSourceElement(BxDocument &doc, const SourceElementStart &start, const QXmlStreamReader &reader,
                           bool paragraph);
    void extendSourceElement(BxDocument &doc, qint64 end);
    // The blocks marked last, while nothing but marks followed them.
    struct SourceElementRange
    {
        int section = -1;
        int first = -1;
        int count = 0;
    };
    SourceElementRange lastSourceElement;
    // Where the first of the bookmark and comment marks that stand before
    // the next element ends its start tag; -1 when none does.
    qint64 marksBeforeElement = -1;
    // A range mark between blocks right after the element marked last, and
    // kept by its last block: it goes with the element.
    bool markFollowsElement = false;
    bool markKeptWithElement = false;
    void keepLeadingMarks(BxBlock *block);
    void placeAllPending(BlockList &list);

    // Paragraphs and runs
    bool parseParagraph(QXmlStreamReader &reader, BxParagraph &paragraph);
    void readInlineContent(QXmlStreamReader &reader, BxParagraph &paragraph, QStringView endName,
                           const BxDocxInlineContext &context);
    bool readInlineChild(QXmlStreamReader &reader, BxParagraph &paragraph,
                         const BxDocxInlineContext &context);
    void readHyperlink(QXmlStreamReader &reader, BxParagraph &paragraph,
                       const BxDocxInlineContext &outer);
    // `outer` inside the w:hyperlink the reader stands on.
    BxDocxInlineContext linkContext(QXmlStreamReader &reader, const BxDocxInlineContext &outer) const;
    // A link that held pictures and no words of its own (a linked image):
    // the pictures read in it from `images` on carry the link, and the empty
    // runs it left from `runs` on go; a link inside an insertion makes them
    // the insertion's.
    void keepLinkAroundPictures(BxParagraph &paragraph, qsizetype runs, size_t images,
                                const BxDocxInlineContext &link);
    // A picture or shape of a deleted run, its objects in the deletion.
    void readDeletedDrawing(QXmlStreamReader &reader, BxRun &run, const BxDocxInlineContext &deletion);
    // The deleted runs of a w:del or w:moveFrom, in `deletion`'s change and
    // link.
    void readDeletedText(QXmlStreamReader &reader, BxParagraph &paragraph, QStringView endName,
                         const BxDocxInlineContext &deletion);
    void readSimpleField(QXmlStreamReader &reader, BxParagraph &paragraph,
                         const BxDocxInlineContext &context);
    void appendRun(BxParagraph &paragraph, BxRun run, const BxDocxInlineContext &context);
    void flushPendingBookmarks(BxParagraph &paragraph);
    // Whether a picture read alone in `run`, in line among the words of
    // `paragraph`, takes the run's place: it then keeps the words before it
    // and the run's properties, and the run is not kept apart.
    bool placePictureAmongWords(const BxParagraph &paragraph, const BxRun &run, BxImage &image);
    void inheritParagraphRunFormat(BxCharFormat &format) const;
    bool parseRun(QXmlStreamReader &reader, BxRun &run);
    // w:ruby inside a run: the base's words join the run's text, in the
    // base's format, and the reading becomes the format's ruby.
    void readRuby(QXmlStreamReader &reader, BxRun &run, BxCharFormat &format, QString &keptProperties);
    void readFieldChar(QXmlStreamReader &reader, BxRun &run);
    void readDrawing(QXmlStreamReader &reader, BxRun &run);
    // A floating Word group of shapes and pictures (wpg:wgp, ECMA-376 Part 1,
    // 20.5) in the drawing `captured`: its members as shapes and pictures of
    // one group, each where it stands. False, and nothing read, for a group
    // holding what the model does not draw as one (text, another graphic).
    bool readWordGroup(const QByteArray &captured);
    // A floating group of older drawings (VML v:group) in the drawing
    // `captured`: its members, in its coordinate space, as shapes and
    // pictures standing where it puts them, the shapes of one group. False,
    // and nothing read, when it holds nothing drawn or more than is read.
    bool readVmlGroup(const QByteArray &captured);
    int wordGroupCounter = 0;
    // Reading a kept group again to see whether it still holds: its
    // pictures are named by their relationship ids and not loaded.
    bool rereadingKeptGroup = false;
    void readAlternateContent(QXmlStreamReader &reader, BxRun &run);
    void readPict(QXmlStreamReader &reader, BxRun &run);
    void keepShapeDrawing(const QByteArray &captured, size_t images, size_t shapes, size_t connectors);
    double styleFontSize(const QString &name);

    // Properties
    // Reads w:rPr as parseRunProperties does and gives its markup, when it
    // may be written back as it stands.
    QString readKeptRunProperties(QXmlStreamReader &reader, BxCharFormat &format, BxDocxRunChange *change);
    bool parseRunProperties(QXmlStreamReader &reader, BxCharFormat &format,
                            BxDocxRunChange *change, int depth = 0);
    // Reads up to the end of the w:pPr the reader stands on, or, with
    // `atFirstChild`, the one whose first child it stands on.
    bool parseParagraphProperties(QXmlStreamReader &reader, BxParaFormat &format, QString &styleId,
                                  bool atFirstChild = false);
    QString resolveThemeFont(const QString &reference) const;
    QColor resolveColor(const QString &value, const QString &themeColor, const QString &tint = QString(),
                        const QString &shade = QString()) const;
    QColor shadingFill(QXmlStreamReader &reader) const;
    static BxBorderLine parseBorder(const QString &val, double size, const QString &color);

    // Styles, theme, fonts, numbering
    bool parseStyles(QXmlStreamReader &reader, BxDocument &doc);
    void collectRawStyles(const QString &part);
    QStringList styleChain(const QString &id) const;
    BxCharFormat resolveStyleCharFormat(const QString &id);
    // Whether a paragraph of style `id` has a style chain (its own or the
    // default paragraph style's): styleChain(id) is not empty.
    bool hasStyleChain(const QString &id) const;
    // Shared, so that paragraphs of one style hold one format until their own
    // properties change it.
    BxShared<BxParaFormat> resolveStyleParaFormat(const QString &id);
    void applyRawRunProperties(BxCharFormat &format, const QString &xml);
    void applyRawParagraphProperties(BxParaFormat &format, const QString &xml);
    void finishStyles(BxDocument &doc);
    bool parseTheme(const QString &part);
    bool readTheme(QIODevice *file);
    QHash<QString, QStringList> parseFontTable(const QString &part);
    bool parseNumbering(const QString &part);
    void resolveListFormat(BxParaFormat &format, int numId) const;

    // Tables
    bool parseTable(QXmlStreamReader &reader, BxTable &table);
    bool parseTableProperties(QXmlStreamReader &reader, BxTableProperties &properties,
                              BxDocxTableWalk *walk = nullptr);
    // A table style's formatting of one of its parts, read up to the end
    // of its w:tblStylePr.
    BxDocxPartCells parseConditionalCells(QXmlStreamReader &reader);
    // The parts of the style of the table being read, looked up through
    // the styles it is based on: the bands' sizes, and the shading and
    // lines of each cell by the parts it lies in, where the cell states
    // none of its own.
    void applyTableStyleParts(BxTable &table, const BxDocxTableWalk &walk);
    // The parts of table style `styleId` with those of the styles it is
    // based on; false when none of them is a table style.
    bool resolveStyleParts(const QString &styleId, BxDocxStyleParts &style) const;
    void readTableRow(QXmlStreamReader &reader, BxDocxTableWalk &walk, BxDocxTableRow &row,
                      QList<BxTableRowFloor> &rowFloors, bool &rowHasPlainCell, int rowIndex,
                      int depth);
    bool parseTableCell(QXmlStreamReader &reader, BxTableCell &cell, double *width);
    void readCellContent(QXmlStreamReader &reader, BxTableCell &cell, QStringView endName, int depth,
                         double *width, int *merge);
    bool parseTableCellProperties(QXmlStreamReader &reader, BxTableCell &cell, double *width);
    void parseTableBorders(QXmlStreamReader &reader, BxTableProperties &properties);
    // A tblpPr element: the floating table's place; whether it is placed
    // across by its offset rather than aligned.
    bool readFloatingTablePlace(QXmlStreamReader &reader, BxTableProperties &properties);
    // A tblCellMar element: the default cell margins it states.
    void parseTableCellMargins(QXmlStreamReader &reader, BxTableProperties &properties);
    // The cell margins a table of table style `styleId` takes when it
    // states none: its style's, or those of the style it is based on, or
    // the default table style's; null when none states them.
    const BxTableProperties *styleCellMargins(const QString &styleId) const;
    BxTableRowFloor rowFloorFromParagraph(const BxParagraph &paragraph, const BxTableCell &cell,
                                          int row) const;

    // Sections, headers and footers, notes, comments, core properties
    bool parseSectionProperties(QXmlStreamReader &reader, BxPageSetup &setup, QStringList &headerDefault,
                                QStringList &footerDefault, QStringList &headerFirst,
                                QStringList &footerFirst, QStringList &headerEven,
                                QStringList &footerEven);
    void parseHeadersFooters(const QStringList &headerDefault, const QStringList &footerDefault,
                             const QStringList &headerFirst, const QStringList &footerFirst,
                             const QStringList &headerEven, const QStringList &footerEven,
                             BxSection &section);
    void readHeaderFooterPart(const QString &id, BlockList &list, bool defaultHeader,
                              BxSection &section);
    void placePendingDrawings(BlockList &list);
    bool parseNotes(const QString &part, QMap<int, QString> &texts,
                    QMap<int, std::shared_ptr<BxParagraph>> &paragraphs,
                    QMap<int, std::shared_ptr<BxDocxNoteDrawings>> &drawings,
                    QMap<int, QList<int>> &comments);
    bool parseComments(const QString &part);
    static bool parseCoreProperties(QXmlStreamReader &reader, brixo::Doc::BxDocumentMetadata &metadata);

    // Passes after the body
    void numberNoteReferences(BxBlock &block, int &footnoteCounter, int &endnoteCounter);
    std::unique_ptr<BxParagraph> buildNoteParagraph(const BxParagraph *stored, const QString &mark,
                                                    const QString &styleName) const;
    // Appends the notes to `section`, the document's `sectionIndex`th.
    void appendNotes(BxSection &section, int sectionIndex, bool endnotes);
    void completeParagraphFormat(BxParagraph &paragraph, const BxCharFormat &defaults);
    void completeTableFormats(BxTable &table, const BxCharFormat &defaults, int depth = 0);
    // Completed run formats by the format they were made from (held, so
    // that its address names it) and the paragraph's style: runs that
    // shared a format share the completed one.
    struct CompletedRunFormat
    {
        BxShared<BxCharFormat> source;
        BxShared<BxCharFormat> completed;
    };
    QHash<QPair<const BxCharFormat *, QString>, CompletedRunFormat> completedRunFormats;
    // The character format of each paragraph style, as the document resolves it.
    QHash<QString, BxCharFormat> completionStyles;

    // Drawings
    bool parseDrawing(QXmlStreamReader &reader, BxImage &image);
    void parsePict(QXmlStreamReader &reader);
    // The bytes of the part a relationship target names, for a picture;
    // `partName` is set to the part's name when the target stays inside the
    // package.
    QByteArray loadTargetBytes(const QString &target, QString *partName = nullptr) const;
    static void keepTextBox(std::unique_ptr<BxShape> &kept, std::unique_ptr<BxShape> box);
    std::unique_ptr<BxShape> readTextBox(QXmlStreamReader &reader, QStringView endName);

    // Office Math
    QString readOfficeMath(QXmlStreamReader &reader, QStringView endName, int depth = 0);
    QString mathElementToLatex(QXmlStreamReader &reader, int depth);
    QString mathPlainText(QXmlStreamReader &reader, QStringView endName);

    // Package, result and errors
    // The parts of the package being read; null outside a read.
    const BxDocxParts *parts = nullptr;
    // Reading a VML picture again from markup kept as read: its picture
    // counts though its bytes are not read.
    bool rereadingKeptPicture = false;
    // Header and footer parts already read, by part name: a part referenced
    // by many sections is read once and its blocks copied.
    struct ReadHeaderPart
    {
        BlockList blocks;
        bool watermark = false;
        QString watermarkText;
        // A picture watermark, as a "data:" text.
        QString watermarkImage;
    };
    std::map<QString, ReadHeaderPart> headerPartCache;
    ReadHeaderPart readHeaderPartBlocks(const QString &part, bool defaultHeader);
    void readPictureWatermark(const QString &text, ReadHeaderPart &read) const;
    // Whether a watermark shape was met (and left to the header reader)
    // since the flag was last cleared.
    bool metWatermarkShape = false;
    // Bytes of pictures already read by loadTargetBytes, by part name.
    mutable QHash<QString, QByteArray> targetBytesCache;
    BxDocument *document = nullptr;
    QString lastError;
    // Package path of the part whose relationships `relationships` holds.
    QString relationshipsSource;

    QMap<QString, QString> relationships;
    QString fontTableTarget;
    // The faces of ours a file of ours names by their installed names, as
    // its font table gives them (installed name -> carried face).
    QHash<QString, QString> carriedFaceNames;
    QString settingsTarget;

    // Style store and caches
    QHash<QString, QString> styleParaPropsXml;
    QHash<QString, QString> styleRunPropsXml;
    QHash<QString, QString> styleBasedOn;
    QHash<QString, bool> styleIsParagraph;
    // A table style's own w:pPr and w:rPr, which its tables' cell
    // paragraphs take below their paragraph style's.
    QHash<QString, QString> tableStyleParaPropsXml;
    QHash<QString, QString> tableStyleRunPropsXml;
    // The w:pPr and w:rPr of a table style's parts, by the style's id and
    // the part's number joined by U+001F.
    QHash<QString, QString> tablePartParaPropsXml;
    QHash<QString, QString> tablePartRunPropsXml;
    QString cellTableStyle; // the table style of the cell being read
    // The parts of that style the cell lies in (bits of BxDocxTablePart)
    // and where it stands.
    int cellTableParts = 0;
    BxDocxCellPlace cellPlace;
    // The rows of the tables of each part being read, by its reader,
    // counted before the read where a table style's last row sets its
    // words: a cell's paragraphs take them before the table's end is read
    // (docxTableRowCounts, BxDocxTableRows).
    QHash<const QXmlStreamReader *, QHash<qint64, int>> tableRowsByReader;
    bool tableStylesSetLastRows() const;
    // The key of a style's resolved formats in the cell being read.
    QString cellStyleKey(const QString &id) const;
    QStringList cellTableStyleChain() const;
    QString defaultParaPropsXml;
    QString defaultRunPropsXml;
    bool docDefaultsSeen = false;
    QString defaultParagraphStyleId;
    QHash<QString, BxShared<BxParaFormat>> paraFormatCache;
    QHash<QString, BxCharFormat> charFormatCache;
    QMap<QString, BxTableProperties> tableStyles;
    QHash<QString, QString> tableStyleBases; // table style id -> the style it is based on
    QString defaultTableStyle;
    QHash<QString, BxDocxStyleParts> tableStyleParts;

    // Paragraph and block reading
    bool readingOwnParagraphProperties = false;
    bool styleAppliedFirst = false; // the paragraph's style is applied already
    void readOwnParagraphProperties(QXmlStreamReader &reader, BxParagraph &paragraph);
    // Set while reading a part in which every w:pStyle is known to be the
    // first child of its w:pPr: then no w:pPr needs to be read twice.
    bool paragraphStylesLead = false;
    int statedWordWrap = -1;
    int statedAutoSpaceDE = -1;
    int statedAutoSpaceDN = -1;
    std::optional<BxCharFormat> pendingMarkFormat;
    BxCharFormat inheritedRunFormat;
    // Runs and paragraphs with equal formats share one.
    brixo::Doc::BxSharedPool<BxCharFormat> runFormats;
    brixo::Doc::BxSharedPool<BxParaFormat> paragraphFormats;
    double paragraphStyleFontSize = 0.0;
    QHash<QString, double> styleFontSizeCache;
    bool inBodyParagraph = false;
    // A paragraph of a table cell that stands in its cell (not one a cell
    // spanning down from above covers).
    bool inCellParagraph = false;
    // The equations of a body or table cell paragraph of our equation style:
    // they become equation blocks in its place.
    bool collectsDisplayMath = false;
    QStringList pendingDisplayMath;
    int anchorGroupCounter = 0;
    // The last id given to a paragraph and the pictures that stood in it
    // beside its text.
    int textAnchorCounter = 0;
    // The pictures of the paragraph being read that stood before its text.
    QSet<const brixo::Doc::BxImage *> picturesBeforeText;
    // The run each picture of the paragraph being read stood in: its
    // properties and the bookmark that began before it.
    QHash<const brixo::Doc::BxImage *, BxRun> pictureRuns;
    QHash<const brixo::Doc::BxImage *, int> pictureOffsetsInRun; // where among its run's words
    // The words of its paragraph before each drawing shape read in it.
    QHash<const brixo::Doc::BxShape *, QString> shapeTextBefore;
    // The run a shape stood in alone, by its place among its paragraph's
    // runs: the shape's own, which goes back as the shape's run.
    QHash<const brixo::Doc::BxShape *, qsizetype> shapeHostRuns;
    // And before each connector line read in it.
    QHash<const brixo::Doc::BxConnector *, QString> connectorTextBefore;
    // The wrap of the last floating DrawingML drawing read, in the model's
    // words: a shape its fallback gives floats with it.
    QString drawingTextWrap;
    // Set while reading the DrawingML choice of a drawing that has an
    // older (VML) fallback, which gives a shape without words.
    bool drawingHasFallback = false;
    // The order the drawings being read stood in, and whether they are
    // placed in it: so they are when they share their paragraph again.
    QHash<const BxBlock *, int> pendingReadOrder;
    int pendingReadCounter = 0;
    bool placesPendingInReadOrder = false;
    // The pictures read in a text box's paragraphs. The model holds them
    // beside their box, whose kept drawing holds them as read.
    QSet<const BxImage *> picturesInTextBoxes;
    int currentBlockIndex = 0;
    int currentSectionIndex = 0;
    // Per section of the model: the index of the first w:sectPr that closes
    // it and how many do (continuous sections folded into it).
    QList<QPair<int, int>> sectionSources;
    bool paragraphEndsSection = false;
    bool breakPendingAfterSplit = false;
    QString pendingBreakMarkup; // the pending break as read (see BxParaFormat::keptBreakBefore)
    QSet<const BxBlock *> splitScratch;
    int dropCapStyle = 0;
    int dropCapLines = 3;
    int pendingDropCapStyle = 0;
    int pendingDropCapLines = 3;
    BxRun pendingDropCapRun;
    QString pendingBookmarkName;
    // Bookmarks begun between blocks after pendingBookmarkName, in their
    // order: the next paragraph holds each at its start.
    QStringList laterBookmarksBetweenBlocks;
    QByteArray pendingMarksBetweenBlocks; // permission marks read between blocks, not yet kept
    std::vector<std::unique_ptr<BxImage>> pendingImages;
    std::vector<std::unique_ptr<BxShape>> pendingShapes;
    std::vector<std::unique_ptr<BxConnector>> pendingConnectors;
    QMap<int, QPair<int, int>> commentStartBlocks; // id -> (section, block)
    QMap<int, QPair<int, int>> commentEndBlocks;
    // Where among the words of its body paragraph each range mark stood
    // (id -> offset); a mark between blocks or in a cell has none.
    QMap<int, int> commentStartOffsets;
    QMap<int, int> commentEndOffsets;
    // While a note is read: the comments marked in it, which are anchored
    // where the note's paragraph stands once the notes are appended.
    QList<int> *noteCommentSink = nullptr;
    int textBoxDepth = 0;
    int textBoxCounter = 0;

    // Runs and complex fields. A field open at the end of a part ends there:
    // each part (body, header, footer, notes, comments) starts without one.
    // One complex field open at the runs being read. A kept field keeps its
    // structure (begin, instruction, separator, end) on runs without text, in
    // order among the runs of its result, and a save writes it back so.
    struct FieldFrame
    {
        int state = 1;              // 1 instruction, 2 result
        QString instruction;
        bool kept = true;
        bool resultReplaced = false; // a page placeholder stands for the result
        quint64 paragraph = 0;       // serial of the paragraph it began in
        qsizetype firstRun = 0;      // its first run there
        bool deleted = false;        // begun in a tracked deletion: kept as read
    };
    bool readingDeletion = false;
    struct FieldState
    {
        QList<FieldFrame> frames;
        int overflow = 0;
    };
    FieldState takeFieldState();
    void restoreFieldState(const FieldState &saved);
    bool fieldShowsText() const;
    bool inKeptFieldInstruction() const;
    void keepFieldMarkup(BxRun &run, const QByteArray &markup);
    void beginField(BxRun &run, const QByteArray &markup);
    void separateField(BxRun &run, const QByteArray &markup);
    void endField(BxRun &run, const QByteArray &markup);
    void dropKeptField(FieldFrame &frame, BxRun &run);
    void readInstructionText(QXmlStreamReader &reader, BxRun &run);
    QList<FieldFrame> fieldFrames;     // outermost first
    int fieldOverflow = 0;             // fields opened beyond the depth kept
    QByteArray trailingFieldMarkup;    // field structure a run held after its text
    BxParagraph *inlineParagraph = nullptr; // the paragraph runs are being read into
    quint64 paragraphSerial = 0;
    bool runHeldReferenceMark = false; // the last run read held field structure or a note or comment mark
    QString pendingFormFieldName;
    int pendingFormFieldKind = 0;
    bool pendingFormFieldChecked = false;

    // Sections
    BxPageSetup sectionPageSetup;
    bool sectionContinuous = false;
    bool closingSectionContinuous = false;
    // Per section closed: whether it was continuous and named headers or footers.
    QList<bool> sectionContinuity;
    // The sections (by the order of their properties) that hold nothing but
    // the empty paragraph closing them: each stays a section of its own.
    QSet<int> sectionsOfTheirMarkAlone;
    QList<bool> sectionReferences;
    QStringList headerIdsDefault, headerIdsFirst, headerIdsEven;
    QStringList footerIdsDefault, footerIdsFirst, footerIdsEven;

    // Tables
    int tableDepth = 0;
    bool tableCellMarginsStated = false;
    // The reader of the main part: the tables it reads are marked with where
    // they stood.
    const QXmlStreamReader *mainPartReader = nullptr;
    // The CRC-32 of the main part as the package states it; 0 when not
    // known or when the part is read in other bytes than it holds, and
    // then its blocks keep no source place.
    quint32 mainPartCrc = 0;
    int cellVerticalMerge = 0;
    std::unique_ptr<BxParagraph> pendingMarkParagraph;

    // Theme and numbering
    QMap<QString, QColor> themeColors;
    QHash<QString, QString> themeFonts;
    QMap<int, QByteArray> numPicBulletImages;
    QMap<int, int> numToAbstractNum;
    QMap<int, QMap<int, BxDocxListLevel>> abstractNumDefinitions;
    QMap<int, QMap<int, int>> numLevelOverrides;

    // Notes
    QMap<int, QString> footnoteTexts, endnoteTexts;
    QMap<int, std::shared_ptr<BxParagraph>> footnoteParagraphs, endnoteParagraphs;
    QMap<int, std::shared_ptr<BxDocxNoteDrawings>> footnoteDrawings, endnoteDrawings;
    QMap<int, QList<int>> footnoteComments, endnoteComments; // note id -> comments marked in it
    QString footnoteNumberFormat, endnoteNumberFormat;
    int footnoteNumberStart = 1;
    int endnoteNumberStart = 1;
    QHash<int, QString> footnoteMarks, endnoteMarks;
    // The note paragraphs appended to the body, each with the key under
    // which the document keeps a digest of it as read (part#id).
    struct NoteAsRead
    {
        const BxParagraph *paragraph = nullptr;
        QString key;
        QList<const brixo::Doc::BxBlock *> drawings; // standing after it in the body
    };
    QList<NoteAsRead> notesAsRead;

    // Comments
    QMap<int, BxDocxPendingComment> pendingComments;

    // Settings
    double settingsTabStop = 0.0;
    bool settingsEvenAndOdd = false;
    bool settingsMirrorMargins = false;
    bool settingsTrackRevisions = false;
    // The layout rules of the Word version the file names (w:compatSetting
    // "compatibilityMode"), 0 when it names none.
    int settingsCompatibilityMode = 0;
};

// While it lives, the rows of the tables of the part `reader` reads, counted
// from `source` (the same text the reader reads), stand for the reader's
// tables; nothing is counted where no table style sets the words of its
// last row.
class BxDocxTableRows
{
public:
    template<typename Source>
    BxDocxTableRows(BxDocxParserPrivate &parser, const QXmlStreamReader &reader, Source &&source)
        : m_parser(parser), m_reader(&reader)
    {
        if (!parser.tableStylesSetLastRows())
            return;
        QXmlStreamReader scan(std::forward<Source>(source));
        parser.tableRowsByReader.insert(m_reader, docxTableRowCounts(scan));
    }
    ~BxDocxTableRows() { m_parser.tableRowsByReader.remove(m_reader); }
    Q_DISABLE_COPY_MOVE(BxDocxTableRows)

private:
    BxDocxParserPrivate &m_parser;
    const QXmlStreamReader *m_reader;
};

// Small readers shared by the part readers.
bool docxOnOff(QStringView value);
// Whether an attribute of the on/off type that is present says "on": "1",
// "true" or "on".
bool docxOnOffStated(QStringView value);
// A border's width in eighths of a point and its distance from the text in
// points; either may be written with a unit instead ("1.5pt").
double docxBorderEighths(QStringView value);
double docxBorderGap(QStringView value);
QString wAttr(const QXmlStreamReader &reader, const char *name);
bool hasWAttr(const QXmlStreamReader &reader, const char *name);
QString rAttr(const QXmlStreamReader &reader, const char *name);
// A DrawingML length in points: EMU, or a length with a unit ("1in").
double emuToPoints(QStringView text);
// The media type a picture part's name gives ("image/png"); empty if none.
QString mimeTypeFromSuffix(const QString &path);
QString attributeByLocalName(const QXmlStreamReader &reader, QStringView name);
QString serializeCurrentElement(QXmlStreamReader &reader);
// The namespaces a kept subtree may use, declared on a wrapper so that it can
// be read again on its own; `ownPrefix` stands for `ownUri` where given.
QByteArray wrapWithNamespaces(const QByteArray &xml, const QString &ownPrefix = QString(),
                              const QString &ownUri = QString());
// Reads the element the reader stands on from a copy of its markup: `read`
// gets a reader standing on the copy's element. The markup is given back to
// be kept, or nothing when the element is in a default namespace, as such
// markup would be written in none.
QByteArray readKeptCopy(QXmlStreamReader &reader, const std::function<void(QXmlStreamReader &)> &read);
// The LaTeX text of an m:oMath element kept as XML text (or of the first
// equation of a kept m:oMathPara), as the reader converts it; empty when the
// bytes are not such an element. `error`, when
// given, receives the conversion's error text (empty when it had none).
QString officeMathLatex(const QByteArray &markup, QString *error = nullptr);
// The values of a picture that a Word drawing gives and the user can change
// (size, crop, stacking, description, placement, place), as one text.
QString drawingSignature(const brixo::Doc::BxImage &image);
std::optional<brixo::Doc::BxImage> pictureOfDrawing(const QByteArray &markup);
// The values a kept VML picture (w:pict) gives a picture, read again from it.
std::optional<brixo::Doc::BxImage> pictureOfPict(const QByteArray &markup);
// The model's name for what a floating object's axis is measured from, of
// Word's name for it (wp:positionH relativeFrom, w:tblpPr horzAnchor and
// their vertical twins).
QString hancomRelation(const QString &from, bool horizontal);
// The model's kept position (BxShape::posRaw) of a drawing floating at
// offsets measured from `fromH` and `fromV` (wp:positionH and wp:positionV
// relativeFrom): not set as a character, against the paper, the page body,
// or its paragraph and column.
QString floatingShapePos(const QString &fromH, const QString &fromV);
// The values of a shape that a Word drawing gives and the user can change
// (kind, place, size, stacking, fill and line, description), as one text.
QString shapeSignature(const brixo::Doc::BxShape &shape);
// The shape a kept drawing (a w:drawing, an mc:AlternateContent with its
// fallback, or a VML w:pict) gives, its text boxes read empty; null when it
// gives no single shape.
std::unique_ptr<brixo::Doc::BxShape> shapeOfDrawing(const QByteArray &markup,
                                                    const QMap<QString, QColor> &themeColors = {});
// A shape read from the fallback of a markup-compatibility wrapper takes
// the arc (an arc, pie or chord preset, with its angles, or a custom path
// of one arc) or the curve (a custom path with curved pieces) of the
// wrapper's first choice.
void takeDrawingOutline(const QByteArray &captured, brixo::Doc::BxShape &shape);
// A shape whose properties (a wps:spPr, kept as markup) hold a custom path
// of one arc takes that arc; false, leaving the shape as it was, when they
// hold another outline. The shape's size is the box the path stretches over.
bool takeArcOutline(const QByteArray &properties, brixo::Doc::BxShape &shape);
// Where the text boxes of a kept shape drawing hold their paragraphs: for
// each w:txbxContent in order, the offsets in `markup` between its start
// tag and its end tag (equal for an empty element, whose start tag then
// ends with "/>"). None when the boxes nest, do not close, or are more than
// one to each branch of the drawing, and when the markup holds a comment,
// a character-data section or a processing instruction.
// A theme colour of WordprocessingML with its tint or shade applied
// (w:themeTint, w:themeShade, w:themeFillTint…: two hexadecimal digits).
QColor tintedThemeColor(const QColor &color, const QString &tint, const QString &shade);
// A DrawingML colour changed by one of its transforms (a:lumMod, a:lumOff,
// a:tint, a:shade); other transforms leave it as it is.
QColor transformedDrawingColor(const QColor &color, QStringView transform, QStringView value);

struct BxTextBoxSpan
{
    qsizetype start = 0; // just after the start tag
    qsizetype end = 0;   // at the end tag
    bool empty = false;  // written as <w:txbxContent .../>
    QString qualifiedName;
};
std::optional<QList<BxTextBoxSpan>> textBoxesOfDrawing(const QString &markup);
// A digest of a shape's text-box paragraphs (BxShape::textBlocksDigest).
QString textBlocksDigest(const brixo::Doc::BxShape &shape);
// A digest of the blocks of a header or footer with the watermark it
// carries (BxDocument::storyAsRead).
QByteArray storyBlocksDigest(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                             const QString &watermarkText, const QString &watermarkImage);
// A digest of a footnote's or endnote's paragraph as the body holds it
// (BxDocument::storyAsRead under the notes part's name and "#id").
// With its drawings, the blocks that follow it in the body, when it has any.
QByteArray noteParagraphDigest(const brixo::Doc::BxParagraph &paragraph,
                               const QList<const brixo::Doc::BxBlock *> &drawings = {});
QString noteStoryKey(bool endnote, int id);
// A digest of one style of the document as it stands, the default style's
// by an empty name; empty when it has none of that name. The reader keeps
// each as read (BxDocument::storyAsRead under styleStoryKey), so that a
// writer tells which of the file's styles the user changed or removed.
QByteArray styleDigest(const brixo::Doc::BxDocument &doc, const QString &name);
QString styleStoryKey(const QString &name);
// A digest of the drawings read with a note alone, kept under the note's key
// with "/drawings": a note the user changed still knows its drawings.
QByteArray noteDrawingsDigest(const QList<const brixo::Doc::BxBlock *> &drawings);
QString noteDrawingsKey(const QString &noteKey);
// Whether the markup of a text box may be written back as read: it holds
// nothing numbered across the document (notes, comments, bookmarks,
// tracked changes), whose numbers a save gives anew.
bool textBoxMarkupStandsAlone(QStringView content);
bool paragraphIsEmpty(const BxParagraph &paragraph);
bool hasVisibleText(const BxParagraph &paragraph);
bool hasVisibleText(QStringView text);
// Whether every w:pStyle in the UTF-8 XML that `device` reads is plainly the
// first child of a w:pPr. False whenever that cannot be told from the bytes
// alone. Reads the device a block at a time to its end.
bool paragraphStylesLeadIn(QIODevice &device);
bool paragraphStylesLeadIn(QByteArrayView xml);

} // namespace brixo::Docx
