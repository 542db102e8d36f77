#pragma once

// Internal state of the ODT reader: the style tables gathered from styles.xml
// and the automatic styles of content.xml, the records they hold, the limits
// that keep a hostile file from exhausting the reader, and the readers of the
// package parts. Every reader of a part works on this one object for one call.

#include "doc/bxblock.h"
#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bxcomment.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparaformat.h"

#include "doc/bxrun.h"
#include "doc/bxsharedpool.h"
#include "doc/bxstyle.h"

#include "formats/odt/bxodtstories.h"

#include <QColor>
#include <QMarginsF>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brixo::Doc {
class BxConnector;
class BxDocument;
class BxImage;
class BxParagraph;
class BxShape;
class BxShapeGroup;
class BxTable;
struct BxSection;
}

namespace brixo::Odt {

// Tables nested in table cells, the outermost counted.
inline constexpr int MaxTableDepth = 16;
// Parent links followed when a paragraph style is resolved.
inline constexpr int MaxStyleChain = 16;
// Spaces one text:s may stand for.
inline constexpr int MaxSpaces = 4096;
// table:number-columns-repeated of one column element.
inline constexpr int MaxColumnsRepeated = 4096;
// table:number-rows-repeated of one row element.
inline constexpr int MaxRowsRepeated = 4096;
// The size of words no style of their chain, nor the default style, gives
// one: ODF leaves it to the application, and LibreOffice takes 12 pt.
inline constexpr double UnstatedFontSize = 12.0;
// table:number-columns-spanned and table:number-rows-spanned.
inline constexpr int MaxCellSpan = 1000;
// Nesting of lists, sections, spans, links and other containers in the body.
inline constexpr int MaxContainerDepth = 64;
// Notes (footnotes and endnotes together) read from one document.
inline constexpr int MaxNotes = 100000;
// Changed regions (tracked changes) read from one document.
inline constexpr int MaxChangeRegions = 100000;
// Annotations taken from one document.
inline constexpr int MaxAnnotations = 100000;
// Spaces that text:s elements may stand for in one document, beyond one each.
inline constexpr qint64 MaxExpandedSpacesPerDocument = 16 * 1024 * 1024;

// What one style:text-properties element says.
struct BxOdtTextProperties
{
    bool bold = false;
    bool italic = false;
    int underline = 0;
    bool strikeOut = false;
    QString color;
    QString backgroundColor;
    QString fontFamily;
    double fontSize = 0.0;
    // A size given as a percentage of the size the text has without it
    // (its parent style's, its paragraph's); 0 when not given so.
    double fontSizePercent = 0.0;
    int verticalPosition = 0;
    double letterSpacing = 0.0;
    double textScale = 0.0;
    double baselineShift = 0.0;
    QString latinFontFamily;
    bool upperCase = false;
    bool smallCaps = false;
    bool hidden = false;
    bool hasBorder = false;
    QString borderColor;
    QString parentStyleName;
    // What the record turns off that a style beneath it may turn on
    // (fo:font-weight="normal", style:text-underline-style="none"...).
    enum Off {
        BoldOff = 0x1,
        ItalicOff = 0x2,
        UnderlineOff = 0x4,
        StrikeOutOff = 0x8,
        ColorOff = 0x10,
        BackgroundOff = 0x20,
        PositionOff = 0x40,
        LetterSpacingOff = 0x80,
        BaselineShiftOff = 0x100,
        UpperCaseOff = 0x200,
        SmallCapsOff = 0x400,
        HiddenOff = 0x800,
        BorderOff = 0x1000,
    };
    int turnedOff = 0;

    // Overlays what the record states, what it turns off included.
    void applyTo(brixo::Doc::BxCharFormat &format) const;
};

// One paragraph style; zero lengths and modes mean "not given".
struct BxOdtParagraphStyle
{
    QString parentStyleName;
    QString textAlign;
    double marginLeft = 0.0;
    double marginRight = 0.0;
    double textIndent = 0.0;
    double marginTop = 0.0;
    double marginBottom = 0.0;
    double lineSpacingValue = 0.0;
    int lineSpacingMode = 0;
    int outlineLevel = 0;
    bool keepWithNext = false;
    bool keepTogether = false;
    bool pageBreakBefore = false;
    bool columnBreakBefore = false;
    QString backgroundColor;
    QList<brixo::Doc::BxTabStop> tabStops;
    bool autoSpaceAlpha = false;
    bool autoSpaceNumeric = false;
    int dropCapMode = 0;
    int dropCapLines = 0;
    // The lengths and settings stated as nothing, over a style beneath it
    // that states them (fo:margin-top="0cm", an empty style:tab-stops).
    enum Zero {
        MarginLeftZero = 0x1,
        MarginRightZero = 0x2,
        TextIndentZero = 0x4,
        MarginTopZero = 0x8,
        MarginBottomZero = 0x10,
        BackgroundNone = 0x20,
        AutoSpaceNone = 0x40,
        TabStopsNone = 0x80,
        DropCapNone = 0x100,
        // The keeps and the break stated at all, off too: unstated, the
        // parent's hold.
        KeepWithNextStated = 0x200,
        KeepTogetherStated = 0x400,
        BreakStated = 0x800,
    };
    int statedZero = 0;
};

// The texts of one table-cell style, each as written.
struct BxOdtCellStyle
{
    QString backgroundColor;
    QString borderTop;
    QString borderBottom;
    QString borderLeft;
    QString borderRight;
    QString paddingTop;
    QString paddingBottom;
    QString paddingLeft;
    QString paddingRight;
    QString verticalAlign;
};

// Where a graphic style places a frame across its anchor's area, as
// written; empty where the style leaves it to its parent.
struct BxOdtGraphicStyle
{
    QString parentStyleName;
    QString horizontalPos;
    QString horizontalRel;
    QString verticalPos;
    QString verticalRel;
    QString wrap;        // style:wrap
    QString runThrough;  // style:run-through
    QString wrapContour; // style:wrap-contour
    QString clip;        // fo:clip, as written
    // fo:margin-left, -top, -right and -bottom (ODF 1.3 part 3, 20.183 to
    // 20.186): the gaps between the frame and the text round it.
    QString marginLeft;
    QString marginTop;
    QString marginRight;
    QString marginBottom;
};

// Where a frame of another program's floats: anchored to its paragraph or
// a character and placed by offsets from the left and the top of the
// paragraph's area (or of the page), as its graphic style says, and how
// the text wraps around it.
struct BxOdtFloatingPlace
{
    QPointF offset;         // in points
    int anchorRelation = 1; // 0 page, 1 paragraph
    QString textWrap;       // in the model's words ("SQUARE"); empty when the style does not say
    // The sides of the frame the words may take, in Word's words (see
    // BxImage::wrapSides): "left", "right", "bothSides" (parallel) or
    // "largest" (dynamic, biggest); for the layout only.
    QString wrapSides;
    // The frame's margins in points, when its style states any (see
    // BxImage::wrapGaps); for the layout only.
    QMarginsF wrapGaps;
    bool hasWrapGaps = false;
    // The picture placed so, as the reader places it.
    void applyTo(brixo::Doc::BxImage &image) const;
    bool placed(const brixo::Doc::BxImage &image) const;
};

// What a list style's name says about its items.
struct BxOdtListStyle
{
    bool isBullet = true;
    int bulletType = 1;
    QString bulletChar;
    int numberingType = 1;
    // The number's text in the model's form ("%1.%2."); empty for the plain
    // "%N." of level N.
    QString levelText;
    int start = 1;
};

// Elements of a drawing shape, and a frame that holds one of ours (an
// equation).
bool isDrawingShapeElement(QStringView name);
bool isOwnShapeFrame(const QXmlStreamAttributes &attributes);
// Form controls a document may declare.
inline constexpr int MaxFormControls = 100000;
// Points a polygon may have.
inline constexpr int MaxShapePoints = 100000;
// Bytes of a formula object's content.xml that are read.
inline constexpr qint64 MaxFormulaBytes = 16 * 1024 * 1024;

// An ODF length in points: pt, cm, mm, in and px; anything else gives 0.
double parseOdfLength(QStringView text);
// The time of a change's dc:date; invalid for a time nobody knew.
QDateTime parseChangeTime(const QString &text);
// "12pt" or a bare number in points; anything else gives 0.
double parsePointLength(QStringView text);
// "0.5pt solid #000000" and its variations.
brixo::Doc::BxBorderLine parseBorderString(const QString &text);
// The list kind a list-style name stands for.
BxOdtListStyle classifyListStyle(const QString &name);

using BxBlockList = std::vector<std::unique_ptr<brixo::Doc::BxBlock>>;

// The ids of the lists of a text, given to the list elements that begin at
// the top level in the order they come. text:continue-list names the list
// element whose list the element continues; text:continue-numbering
// continues the last list of the same list style. Any other element begins
// a list of its own, named by its xml:id where it has one of its own, so
// that the writer finds the element again.
class BxOdtListIds
{
public:
    QString topListId(const QXmlStreamAttributes &attributes, const QString &styleName);

private:
    QHash<QString, QString> byXmlId;
    QHash<QString, QString> lastByStyle;
    int count = 0;
};

// One text:changed-region: the kind of change, who made it and when, and a
// deletion's text, one list of runs for each paragraph it held.
struct BxOdtChangeRegion
{
    int type = 0; // 1 insertion, 2 deletion, 3 format change
    QString author;
    QDateTime date;
    std::optional<brixo::Doc::BxCharFormat> previousFormat;
    QList<QList<brixo::Doc::BxRun>> deletedParagraphs;
    // The pictures the deletion holds, in their order.
    QList<std::shared_ptr<const brixo::Doc::BxBlock>> deletedPictures;
    // A deletion's text goes into the document at its first text:change only.
    bool placed = false;
};

class BxOdtParserPrivate
{
public:
    // Style tables, keyed by the names as written.
    QMap<QString, BxOdtTextProperties> textStyles;
    // The span formats made so far, by style and the format around them: a
    // file's spans mostly repeat a few styles in a few paragraph looks.
    struct SpanFormat
    {
        brixo::Doc::BxCharFormat around;
        brixo::Doc::BxCharFormat format;
    };
    QHash<QString, QList<SpanFormat>> spanFormats;
    int spanFormatCount = 0;
    QMap<QString, BxOdtParagraphStyle> paragraphStyles;
    bool tabsRelativeToIndent = true;
    // The formats given so far, so that paragraphs and runs of equal formats
    // share one.
    brixo::Doc::BxSharedPool<brixo::Doc::BxParaFormat> paragraphFormats;
    brixo::Doc::BxSharedPool<brixo::Doc::BxCharFormat> runFormats;
    int tableDepth = 0;
    QMap<QString, BxOdtCellStyle> cellStyles;
    QMap<QString, double> columnWidths;
    QMap<QString, double> rowHeights;
    QSet<QString> exactRowHeights; // row styles whose height is fixed (style:row-height)
    QHash<QString, BxOdtGraphicStyle> graphicStyles;
    BxOdtGraphicStyle defaultGraphicStyle;
    QMap<QString, BxOdtListStyle> listStyles;
    // The level styles (by level from 1) of list styles other than our own,
    // whose names say nothing.
    QMap<QString, QMap<int, BxOdtListStyle>> listLevelStyles;
    // The style of the list that encloses the one being read.
    QString outerListStyleName;
    // The levels of the outline numbering (by level from 1).
    QMap<int, BxOdtListStyle> outlineLevelStyles;
    BxOdtListIds listIds;
    brixo::Doc::BxPageSetup pageSetup;
    QString watermarkText;
    // The page layout's background picture, read as the watermark picture.
    QString watermarkPictureReference;
    QHash<QString, QString> fontFaces;
    bool msWordCompGridMetrics = false;
    QHash<QString, BxOdtTextProperties> paragraphTextProperties;
    BxOdtTextProperties defaultTextProperties;
    // The size of words the default paragraph style gives, stated or not.
    double defaultFontSize() const;
    QString packageDir;
    BxBlockList pendingImages;
    // How many of the pending pictures came before the paragraph's first
    // text, and how deep the reader is in frames' text boxes.
    std::size_t imagesBeforeText = 0;
    // Where each pending picture stood among its paragraph's characters.
    QHash<const brixo::Doc::BxBlock *, qsizetype> pendingImageOffsets;
    // Pictures another program's file floats beside its paragraph's words:
    // they keep their place among the words, as those set in the line do.
    QSet<const brixo::Doc::BxBlock *> floatingAmongWords;
    // The last id given to a paragraph and the pictures set in its line.
    int textAnchorCounter = 0;
    int textBoxDepth = 0;
    QString lastError;
    // What is left of the per-document budgets above.
    qint64 spaceBudget = MaxExpandedSpacesPerDocument;
    // Picture files already read, by path: many frames may show one file.
    QHash<QString, QByteArray> pictureCache;
    // The first XML error of a part that was read only up to it.
    QString partWarning;
    // Whether a table lost rows or columns past the limits above or the
    // model's table size.
    bool tableCut = false;
    // While the text of content.xml is read: its tables keep where they
    // start, so that a writer finds their markup again.
    bool readingContentText = false;
    // The CRC-32 of content.xml as its package stated it (0: not read from
    // a package), for the places body blocks were read from; open() sets
    // it for the read that follows.
    quint32 contentCrc = 0;
    quint32 packageContentCrc = 0;
    // The element read last in the text was a soft page break.
    bool afterSoftPageBreak = false;
    // The blocks from `first` of the body list `blocks` were read from the
    // element whose start tag ends at `openEnd` and which ends at `end`.
    void markSourceElement(BxBlockList &blocks, size_t first, qint64 openEnd, qint64 end) const;
    // The blocks of the body of the note being read in the text, whose
    // elements are marked alike.
    const BxBlockList *noteBodyBlocks = nullptr;
    // styles.xml alike: its CRC-32 as its package stated it, its text and
    // its root's namespaces, for the places the blocks of the master pages'
    // headers and footers were read from.
    quint32 stylesCrc = 0;
    quint32 packageStylesCrc = 0;
    QString stylesText;
    QXmlStreamNamespaceDeclarations stylesNamespaces;
    // While styles.xml is read.
    bool readingStylesPart = false;
    // While a master page's story is read from the page's own markup in
    // styles.xml: where that markup starts in the part (-1 while the blocks
    // keep no place).
    qint64 storyBase = -1;
    // The blocks from `first` of a story's list were read from the element
    // whose start tag ends at `openEnd` and which ends at `end` of the
    // master page's markup.
    void markStoryElement(BxBlockList &blocks, size_t first, qint64 openEnd, qint64 end) const;

    // While the body is read.
    brixo::Doc::BxDocument *document = nullptr;
    int currentSectionIndex = 0;
    int containerDepth = 0;
    struct Note
    {
        bool endnote = false;
        QString label;
        int number = 0;
        BxBlockList blocks;
    };
    std::vector<Note> notes;
    int footnoteCount = 0;
    int endnoteCount = 0;
    // Annotations met in the body, with the place of their anchor; those
    // on a stretch of words whose end is still to come, by name; the ids of
    // the comments our own record lists, which an annotation of ours only
    // places.
    QList<brixo::Doc::BxComment> annotations;
    QHash<QString, qsizetype> openAnnotations;
    QSet<QString> recordedCommentIds;
    // Where each annotation stands in content.xml (from the end of its start
    // tag to the end of its end tag), beside `annotations`; once they are
    // the document's comments, the same by the id of the comment each
    // placed, with the text it gave, so that the comment keeps its element
    // as read.
    struct AnnotationSource
    {
        QString commentId;
        qint64 begin = 0;
        qint64 end = 0;
        QString text;
    };
    QList<AnnotationSource> annotationSources;
    QList<AnnotationSource> commentSources;
    void keepAnnotationMarkup(brixo::Doc::BxDocument &document, QIODevice &content);
    // The comment each annotation of a reply answers, by its place in
    // `annotations`.
    QHash<qsizetype, QString> annotationReplyTo;
    // Annotations met in a note's paragraphs, by their place in
    // `annotations`: the paragraph their start, or their end, stands in,
    // which goes among the body's blocks with its note.
    QHash<qsizetype, const brixo::Doc::BxParagraph *> annotationStartsInNotes;
    QHash<qsizetype, const brixo::Doc::BxParagraph *> annotationEndsInNotes;
    // While a table of the body is read: the words of its cells' paragraphs
    // read so far, each paragraph's end counted as one character, through
    // which a position in the table counts (-1 outside such a table); the
    // cell whose blocks are being read; and whether the paragraph being
    // read is one of them.
    qsizetype tableTextBefore = -1;
    const BxBlockList *cellBlocks = nullptr;
    bool readingCellParagraph = false;
    // Where the paragraph being read will stand: its block index in the
    // current section (for a cell paragraph, that of the outermost table).
    int anchorBlockIndex = 0;

    void reset();
    void noteXmlError(const QXmlStreamReader &reader, const QString &part);

    // Package parts.
    void readSettings(QXmlStreamReader &reader);
    void readMeta(QXmlStreamReader &reader, brixo::Doc::BxDocumentMetadata &metadata);
    void readStyles(QXmlStreamReader &reader);
    void readTextProperties(const QXmlStreamAttributes &attributes, BxOdtTextProperties &record);
    void readPageLayout(QXmlStreamReader &reader, brixo::Doc::BxPageSetup &setup);
    // The page layouts by their names, each over the page as it stood
    // before the first; the layout the standard master page (or the first
    // master page) names. The page is that layout's once the styles are read.
    static constexpr int MaxPageLayouts = 256;
    std::optional<brixo::Doc::BxPageSetup> pageLayoutBase;
    QHash<QString, brixo::Doc::BxPageSetup> pageLayouts;
    QString standardPageLayout;
    bool standardMasterPage = false;
    void takeStandardPageLayout();
    // The master pages of styles.xml by name, as written, and the one the
    // standard page layout came from; the master page each later section
    // of ours names; the paragraph and text styles of styles.xml, which its
    // headers and footers name.
    QHash<QString, QByteArray> masterPages;
    // Where each stands in styles.xml: where its start tag and its end tag end.
    QHash<QString, QPair<qint64, qint64>> masterPagePlaces;
    QString standardMasterPageName;
    QHash<int, QString> sectionMasterPages;
    QMap<QString, BxOdtTextProperties> stylesPartTextStyles;
    QMap<QString, BxOdtParagraphStyle> stylesPartParagraphStyles;
    QHash<QString, BxOdtTextProperties> stylesPartParagraphText;
    void keepStylesPartTables();
    // Reads the headers and footers of the master page into the section's
    // lists that are still empty, and keeps a digest of each as read.
    void readMasterPageStories(int sectionIndex, const QString &masterPage);
    // The headers and footers of a master page, read once for all the
    // sections whose pages it gives, by story: whether the page has it and
    // shows it, and its blocks.
    struct MasterPageStories
    {
        static constexpr int Count = int(std::size(kOdtStories));
        bool present[Count] = {};
        bool shown[Count] = {};
        BxBlockList blocks[Count];
    };
    QHash<QString, std::shared_ptr<MasterPageStories>> readMasterPages;
    const MasterPageStories *masterPageStories(const QString &masterPage);
    void readStyle(QXmlStreamReader &reader);
    void readListLevels(QXmlStreamReader &reader, const QString &name);
    // The level styles of the list or outline style the reader stands on, by
    // level from 1.
    static QMap<int, BxOdtListStyle> readLevelStyles(QXmlStreamReader &reader);

    // Style resolution.
    void applyParagraphStyle(const QString &name, brixo::Doc::BxParaFormat &format,
                             int depth = 0) const;
    void applyParagraphTextProperties(const QString &name, brixo::Doc::BxCharFormat &format,
                                      int depth = 0) const;
    // A text style over the styles it derives from.
    void applyTextStyle(const QString &name, brixo::Doc::BxCharFormat &format, int depth = 0) const;
    // The format of words in a span of the text style `name` within words
    // of the format `around`: the style over it, the span's name kept.
    brixo::Doc::BxCharFormat spanFormat(const QString &name, const brixo::Doc::BxCharFormat &around);
    QString frameAlignment(const QXmlStreamAttributes &frame) const;
    // A frame's graphic style through its parents, then the default.
    BxOdtGraphicStyle frameGraphicStyle(const QXmlStreamAttributes &frame) const;
    std::optional<BxOdtFloatingPlace> floatingPlace(const QXmlStreamAttributes &frame) const;
    // A table alone in a frame's text box floats where the frame stands.
    bool floatTableOfFrame(const QXmlStreamAttributes &frame, brixo::Doc::BxTable &table) const;
    void applyTabsRelativeToIndent(brixo::Doc::BxParaFormat &format) const;

    // Body.
    struct ListContext
    {
        bool inList = false;
        BxOdtListStyle style;
        int level = 0;
        int startValue = 1;
        QString listId;
        // In a list header, or after an item's first paragraph: the
        // paragraphs are in the list, unnumbered.
        bool header = false;
    };
    bool readBody(QXmlStreamReader &reader, brixo::Doc::BxDocument &document,
                  brixo::Doc::BxSection &section);
    // Reads the block content of the element the reader stands on into
    // `blocks`; `body` allows the elements that only the top level carries.
    bool readBlockContent(QXmlStreamReader &reader, BxBlockList &blocks, bool body);
    // Sections of the text that held no block, by where their start tags
    // end and their names, waiting for a block to stand beside; kept in that
    // block's sections as "before:offset" or "after:offset".
    QList<QPair<qint64, QString>> emptySections;
    void keepEmptySections(brixo::Doc::BxBlock &block, QStringView where);
    // One start element of block content; false only when a table was refused
    // at the top level.
    bool readBlockElement(QXmlStreamReader &reader, BxBlockList *&blocks, bool body,
                          const ListContext &list);
    void readList(QXmlStreamReader &reader, BxBlockList &blocks, const ListContext &outer);
    void readParagraphElement(QXmlStreamReader &reader, BxBlockList &blocks,
                              const ListContext &list);
    void readOwnImage(QXmlStreamReader &reader, BxBlockList &blocks);
    void readSectionBreak(QXmlStreamReader &reader);
    void readHeaderFooter(QXmlStreamReader &reader);
    // The blocks of the header or footer element the reader stands on.
    BxBlockList readStoryBlocks(QXmlStreamReader &reader, int depth = 0);
    // While a master page's header or footer is read: its sections by
    // where their start tags end in the master page's markup, each with its
    // place among the story's sections in document order (those in tables
    // and in other sections included), by which its blocks keep it.
    QHash<qint64, qint64> storySections;
    // Its tables alike, by which a writer finds their markup again.
    QHash<qint64, qint64> storyTables;
    // What the blocks of the section the reader stands on keep it by: where
    // its start tag ends in content.xml, or its place in the story being
    // read; -1 for a section no block keeps.
    qint64 sectionKey(const QXmlStreamReader &reader) const;
    // After the content of a section was read into `blocks` from `first`
    // on: its blocks keep it, or, when it held none, it waits in
    // emptySections (in place of those met inside it, from `emptyBefore` on).
    void keepSection(BxBlockList &blocks, size_t first, qsizetype emptyBefore, qint64 key, const QString &name);
    void readJsonArray(QXmlStreamReader &reader, bool styles);
    void appendNotes();

    // Paragraphs.
    bool readParagraph(QXmlStreamReader &reader, const QString &elementName,
                       const QString &styleName, brixo::Doc::BxParagraph &paragraph);
    // A frame's picture; a text box in the frame (a picture with its caption,
    // say) adds its blocks to `textBlocks`, and a frame holding only text
    // gives no picture. A frame holding a formula object gives no picture
    // but the equation, in `equation`.
    std::unique_ptr<brixo::Doc::BxImage> readFrame(QXmlStreamReader &reader, BxBlockList &textBlocks,
                                                   std::unique_ptr<brixo::Doc::BxShape> *equation = nullptr);
    // The equation script of the formula object at `reference` in the
    // package ("./Object 1"); empty when it is no formula or cannot be read.
    QString formulaObjectScript(const QString &reference) const;
    void appendFrame(QXmlStreamReader &reader, BxBlockList &blocks);
    // The bytes of a picture file of the package; nothing for a reference
    // that leads out of the package or past the picture budget.
    QByteArray readPackagePicture(const QString &reference);
    // The crop the frame's graphic style cuts from the picture (fo:clip).
    void applyFrameClip(const QXmlStreamAttributes &frame, brixo::Doc::BxImage &image) const;
    // The MIME type a picture file's name says; empty when it says none.
    static QString pictureMimeType(const QString &reference);

    // Tracked changes: the regions of text:tracked-changes by id, and the
    // region whose text:change-start was met last and not yet ended.
    QHash<QString, BxOdtChangeRegion> changeRegions;
    QString openChangeId;
    // While the text of a deletion is read.
    bool inDeletedText = false;
    void readTrackedChanges(QXmlStreamReader &reader);
    void readChangedRegion(QXmlStreamReader &reader);
    void readDeletedText(QXmlStreamReader &reader, BxOdtChangeRegion &region, int depth);
    // The change of the open region on a run that has none of its own.
    void applyOpenChange(brixo::Doc::BxRun &run) const;
    // A change mark (text:change-start, text:change-end or text:change) the
    // reader stands on; a deletion's paragraphs are returned to be placed.
    QList<QList<brixo::Doc::BxRun>> readChangeMark(QXmlStreamReader &reader);

    // Form controls of office:forms by id: kind (1 text, 2 check box) and name.
    QHash<QString, QPair<int, QString>> formControls;
    void readForms(QXmlStreamReader &reader);

    // Drawing shapes.
    void readDrawing(QXmlStreamReader &reader, BxBlockList &blocks);
    // The shapes of a draw:g, and the pictures of a group we wrote, in order.
    void readGroupMembers(QXmlStreamReader &reader, BxBlockList &members, int depth);
    std::unique_ptr<brixo::Doc::BxImage> readGroupPicture(QXmlStreamReader &reader);
    std::unique_ptr<brixo::Doc::BxShape> readShape(QXmlStreamReader &reader);
    std::unique_ptr<brixo::Doc::BxConnector> readConnector(QXmlStreamReader &reader);

    // Tables.
    bool parseTable(QXmlStreamReader &reader, std::unique_ptr<brixo::Doc::BxBlock> &slot);
};

// The pictures a paragraph has waiting, set aside while the paragraphs of
// one of its elements (a note's body, a frame's text box) are read, and
// given back after them.
class BxOdtPendingPicturesAside
{
public:
    explicit BxOdtPendingPicturesAside(BxOdtParserPrivate &parser)
        : p(parser), beforeText(parser.imagesBeforeText), offsets(std::exchange(parser.pendingImageOffsets, {}))
    {
        images.swap(parser.pendingImages);
    }
    ~BxOdtPendingPicturesAside()
    {
        p.pendingImages.swap(images);
        p.imagesBeforeText = beforeText;
        p.pendingImageOffsets = offsets;
    }
    BxOdtPendingPicturesAside(const BxOdtPendingPicturesAside &) = delete;
    BxOdtPendingPicturesAside &operator=(const BxOdtPendingPicturesAside &) = delete;

private:
    BxOdtParserPrivate &p;
    BxBlockList images;
    std::size_t beforeText;
    QHash<const brixo::Doc::BxBlock *, qsizetype> offsets;
};

// The paragraph styles among the common styles of a text's styles.xml, as
// the model holds them: under their own names and display names, with the
// look a paragraph naming them is read with (the default style's and every
// parent's included). The text's default paragraph style "Standard" is the
// one `defaultStyle` receives, when it is given and the file has one.
QList<brixo::Doc::BxStyle> odtCommonParagraphStyles(const QByteArray &styles, const BxOdtParserPrivate &tables,
                                                   brixo::Doc::BxStyle *defaultStyle = nullptr);

} // namespace brixo::Odt
