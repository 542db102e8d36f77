#pragma once

// The state of the RTF reader: the group stack, the captures of the header
// tables, the program's own destinations and the table state. One object
// serves one parse; the font and colour tables outlive a parse.

#include "doc/bxblock.h"
#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bximage.h"
#include "doc/bxparaformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtable.h"
#include "formats/rtf/bxrtfasread.h"
#include "formats/rtf/bxrtfkeptheader.h"
#include "formats/rtf/bxrtfkeptparagraphs.h"
#include "formats/rtf/bxrtflists.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace brixo::Rtf {

// Limits that keep hostile files cheap.
struct BxRtfLimits
{
    // Open groups kept on the stack; deeper groups are still matched, but
    // share the state of the deepest kept one.
    int maxGroupDepth = 1024;
    int maxNestingLevels = 16;
    int maxCellDefinitions = 10000;
    // The whole file is held as text while it is read.
    qint64 maxFileBytes = 512LL * 1048576;
};

struct RtfGroupState
{
    brixo::Doc::BxCharFormat charFormat;
    brixo::Doc::BxParaFormat paraFormat;
    bool inTable = false;
    QString linkTarget;
    QString linkBookmark; // the bookmark of this document a link goes to
    // The link's field instruction as read, and whether the link's
    // underline and its colour are the reader's, not the file's.
    QString linkInstruction;
    bool linkUnderlineLook = false;
    bool linkColourLook = false;
    int pendingLineSpacing = 0;
    int pendingTabAlignment = 0;
    QChar pendingTabLeader;
    int listOverride = -1; // \ls
    int unicodeSkip = 1;   // \uc, which ends with its group
    // The file stated the size (\fs) or the face (\f) since the last
    // \plain; a run without them has them from the plain format.
    bool sizeStated = false;
    bool faceStated = false;
};

struct RtfControlWord
{
    QString name;
    int param = 0;
    bool hasParam = false;
    bool spaceConsumed = false;
};

// Reads a control word of a kept group at `at` (just after its backslash):
// its letters and an optional signed parameter, as text. Returns the position
// after them; a delimiting blank is left for the caller.
qsizetype scanControlWord(QStringView text, qsizetype at, QString *name, QString *param);

// The program's own destinations that collect text or parameters. Header
// and footer destinations are tracked apart, since a bullet image may open
// inside one of them.
enum class RtfOwnDest {
    None,
    CodeBlock,
    MathBlock,
    Rule,
    Image,
    Shape,
    Connector,
    Insert,
    Delete,
    ParaStyle,
    DocStyles,
    Bookmark,
    BookmarkStart, // \bkmkstart
    BookmarkEnd,   // \bkmkend
    BulletImage,
    Comment,
    Watermark
};

struct RtfCellDef
{
    bool mergeFirst = false;
    bool merged = false;
    bool vMergeFirst = false;
    bool vMerged = false;
    brixo::Doc::BxBorderLine top, bottom, left, right;
    double padTop = 2.0, padBottom = 2.0, padLeft = 5.0, padRight = 5.0;
    QColor background;
    int verticalAlign = 0;
    bool header = false;
};

struct RtfNestLevel
{
    std::unique_ptr<brixo::Doc::BxTable> table;
    std::vector<std::unique_ptr<brixo::Doc::BxBlock>> blocks;
    int row = 0;
    int column = 0;
};

// Gathered values of the open object destination.
struct RtfObjectValues
{
    QString language;
    bool showLineNumbers = false;
    bool isInline = false;
    double thickness = 0.5;
    int colour[3] = {-1, -1, -1};       // rule colour
    int kind = 0;
    double x = 0, y = 0, w = 0, h = 0, ex = 0, ey = 0;
    double strokeWidth = 1.0;
    int fill[3] = {-1, -1, -1};
    int stroke[3] = {-1, -1, -1};
    QString source, alt, mime, hexData, author, text;
    int placement = 0;
    bool hasPosition = false;
    double ax = 0, ay = 0;
    bool inLine = false;
    bool pictureFollows = false; // the data stands in the \pict right after
};

class BxRtfParserPrivate
{
public:
    std::optional<brixo::Doc::BxDocument> parse(const QString &text);

    QString lastError;
    QList<QString> fontTable;
    QList<QColor> colorTable;

private:
    // The character format of text that sets nothing (the start of the
    // document and `\plain`): 12 pt, as RTF defines it when no `\fs` is
    // given, in the `\deff` font once the font table names it.
    brixo::Doc::BxCharFormat plainCharFormat() const;

    friend class BxRtfParser;

    void reset();
    RtfGroupState &top() { return groups.back(); }

    // Frame (bxrtfparser.cpp).
    RtfControlWord readControlWord();
    void handleOpenBrace();
    void handleCloseBrace();
    void handleBackslash();
    void handleHex();
    void handleDestinationMarker();
    void handleWord(const RtfControlWord &word);
    bool handleStandardWord(const RtfControlWord &word);
    bool handleCharacterWord(const RtfControlWord &word);
    bool handleParagraphWord(const RtfControlWord &word);
    bool handleSectionWord(const RtfControlWord &word);
    void route(QChar c, bool escaped = false);
    void routeText(const QString &text);
    void skipUnicodeReplacement();
    void flushRun();
    void finishParagraph(bool force);
    // The text up to the next group or control word; trimmed unless asked
    // to keep its blanks (a run's text, where a leading blank is a word gap).
    enum class InlineBlanks { Trim, Keep };
    QString readInlineText(InlineBlanks blanks = InlineBlanks::Trim);
    void endFieldInstruction();
    // The shown text of a page-number field in a header or footer becomes
    // the field the model has: one run of "{page}" or "{pages}".
    void closePageFieldResult();
    void endOfInput();

    // Header tables (bxrtfheadertables.cpp).
    void parseFontTable(const QString &tableText);
    void parseColorTable(const QString &tableText);
    void parseInfoGroup(const QString &infoText, brixo::Doc::BxDocumentMetadata &metadata);
    // The source text of the header group that closes at `pos`.
    QString keptGroupText() const;
    void keepStylesheet();
    void keepInfo();
    // Whether `name` opens a destination of the whole document (revision
    // ids, theme, data store, defaults...) standing in the root group, which
    // the file keeps whatever the model holds.
    bool isKeptDocumentDestination(const QString &name) const;
    void keepDestination();
    bool bodyBegun() const;
    // Keeps a word the reader does not know that stands in the root group
    // before the first section, paragraph or text: the document's
    // formatting (\widowctrl, \viewkind...). Widow control and hyphenation
    // are kept after the first text too, before any paragraph word.
    void keepDocumentWord(const RtfControlWord &word);
    // Notes `entry` in the order of what the file wrote before its body
    // (the kept header's headOrder); a group's while it closes in the root
    // group, a word's while it stands there.
    void noteHead(const QString &entry);
    QColor colour(int index, int from = 0) const;

    // Own destinations and pictures (bxrtfobjects.cpp).
    bool handleOwnWord(const RtfControlWord &word);
    bool handleObjectParameter(const RtfControlWord &word);
    bool ownDestCollectsText() const;
    bool ownDestCountsBraces() const;
    void openOwnDest(RtfOwnDest dest);
    void closeOwnDest();
    // Pairs the bookmark boundaries of every story once the file is read.
    void resolveBookmarks();
    void closeHeaderFooter();
    // Opens Word's \header, \footer and their first, left and right kinds
    // into the section's header and footer lists; false for other words.
    bool openWordHeaderFooter(const RtfControlWord &word);
    bool handlePictureWord(const RtfControlWord &word);
    void closePicture();
    void placePicturesAfterWords(std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                                 const QList<std::pair<brixo::Doc::BxImage *, bool>> &pictures);
    // Files a picture in the section, or in the header or footer being read.
    void addPicture(std::unique_ptr<brixo::Doc::BxImage> image);
    // Notes a picture met in the line of the body paragraph being read.
    void noteLinePicture(brixo::Doc::BxImage *image);
    void applyEndOfInputObjects();

    // Body paragraphs kept as the file wrote them (bxrtfkeptparagraphs.cpp):
    // a \pard at the document's level may open one, its \par and the return
    // to that level close it.
    void openParagraphSpan(const RtfControlWord &word);
    // Opens one at `start`, right after the kept paragraph `after`, or at a
    // \pard (-1); false where the reader is inside something else.
    bool openParagraphSpanAt(qsizetype start, int after, size_t level = 2);
    void paragraphSpanReachedPar();
    void closeParagraphSpan();
    void keepParagraphs();
    size_t openStoryBlocks() const;

    // Tables kept as the file wrote them (bxrtfkepttables.cpp): a first row
    // alone in its group opens one, each \row and the close of its group
    // end it so far, and finishing the table keeps its text.
    void noteTableRowOpening();
    void noteTableRowEnd();
    void noteTableGroupClosing();
    void keepTableText(const brixo::Doc::BxTable *done);
    void keepTables();

    // Tables (bxrtftables.cpp).
    bool handleTableWord(const RtfControlWord &word);
    brixo::Doc::BxBorderLine *currentBorder();
    void finishCell();
    void finishRow();
    void finishTable();
    void popNestingLevels(int itap);
    void nestCell();
    void nestRow();
    void resetCellDef();
    void resetTableState();

    // Source and position.
    QString src;
    qsizetype pos = 0;

    std::vector<RtfGroupState> groups;
    int unkeptGroups = 0;
    int skipDepth = 0;
    bool destinationMarker = false;

    std::optional<brixo::Doc::BxDocument> doc;
    brixo::Doc::BxSection *section = nullptr;
    QString runText;
    QList<brixo::Doc::BxRun> runs;
    QString pendingBookmark, pendingStyleName, pendingBulletImage;

    // Captures.
    QString tableText;
    bool inFontTable = false;
    int fontTableDepth = 0;
    bool inColorTable = false;
    int stylesheetDepth = 0;
    QString infoText;
    bool inInfo = false;
    int infoDepth = 0;
    QString fieldInstruction;
    bool inFieldInstruction = false;
    // The header groups as the file wrote them, and where the group being
    // captured opened; the heading level of each paragraph style.
    BxRtfKeptHeader kept;
    qsizetype lastOpenBrace = -1;
    qsizetype keptGroupStart = -1;
    // Where the last list label group at the document's level opened.
    qsizetype listTextStart = -1;
    QHash<int, int> styleHeadingLevels;
    bool haveStylesheet = false;
    // The destination being passed over while its text is kept, and the
    // lists read from the list tables.
    enum class KeptDestination { None, ListTable, ListOverrides, Document };
    KeptDestination keptDestination = KeptDestination::None;
    bool documentWordsOpen = true;
    // The first section's \sectd before the body: its words are kept.
    bool sectionWordsOpen = false;
    BxRtfLists lists;
    // The page of the document's own words, which each \sectd goes back to.
    std::optional<brixo::Doc::BxPageSetup> documentPageSetup;
    QString fieldLink;
    QString fieldBookmark;
    QString fieldLinkInstruction;
    // A header's or footer's page-number field: its instruction as read, the
    // depth of its result group and the first run of its result.
    QString pageFieldInstruction;
    QString pageFieldText;
    int pageFieldDepth = 0;
    qsizetype pageFieldFrom = 0;

    int parSwallow = 0;
    int unicodeSkip = 1;
    int codePage = 1252;
    int defaultFontNumber = 0;
    double defaultTab = 0.0;
    bool charBorderPending = false;
    brixo::Doc::BxDocumentMetadata metadata;

    // Own destinations.
    RtfOwnDest ownDest = RtfOwnDest::None;
    int ownDepth = 0;
    QString destText;
    RtfObjectValues obj;
    int headerFooter = -1;     // index of the open header/footer destination
    int headerFooterDepth = 0;
    bool facingPages = false; // \facingp: left pages have headers of their own
    QStringList statedMargins; // the margin words the file states anywhere
    std::array<std::vector<std::unique_ptr<brixo::Doc::BxBlock>>, 6> collectors;
    QString watermark;
    QStringList commentTexts;
    bool pictureDrop = false;
    // Our record of a picture whose data the \pict right after it holds.
    brixo::Doc::BxImage *pictureOfRecord = nullptr;
    // The pictures met in the line of the body paragraph being read, and
    // whether visible text stood before each; the last id given to a
    // paragraph and its pictures.
    QList<std::pair<brixo::Doc::BxImage *, bool>> linePictures;
    int textAnchorCounter = 0;
    // The words pictures keep of their paragraphs, within bounds for a
    // hostile file's.
    static constexpr qsizetype kRtfMaxAnchorCharacters = 8LL * 1048576;
    qsizetype anchorCharacters = 0;

    // The body paragraph being kept: where its text opened, what the reader
    // had made so far, and the paragraph its \par finished.
    struct ParagraphSpan
    {
        qsizetype start = -1;
        const brixo::Doc::BxSection *section = nullptr;
        size_t blocks = 0;
        size_t stories = 0;
        int anchors = 0;
        qsizetype comments = 0;
        qsizetype destinations = 0;
        int unicodeSkip = 1;
        int codePage = 0;
        bool plainAtStart = false;
        // Opened after a table's last row, before the table was done: the
        // paragraph's \par finishes the table, which stands before it.
        bool afterTable = false;
        // The kept paragraph this one opened right after, at the document's
        // level; -1 for one opened by \pard.
        int after = -1;
        const brixo::Doc::BxParagraph *paragraph = nullptr;
        // The pictures of the paragraph's line, which hold blocks of their
        // own before it while it has no words; and those set among its words
        // or after them, which stand after it.
        QList<const brixo::Doc::BxBlock *> pictures;
        QList<const brixo::Doc::BxBlock *> picturesAfter;
        // The paragraphs that began inside the group the one before them
        // ended in (Word's "\par \loch x}"): kept with it, as one text.
        QList<const brixo::Doc::BxParagraph *> following;
        // Where the words of each paragraph stand in the text.
        QList<BxRtfParagraphWords> words;
    };
    struct KeptParagraphText
    {
        const brixo::Doc::BxParagraph *paragraph = nullptr;
        QList<const brixo::Doc::BxBlock *> pictures;
        QList<const brixo::Doc::BxBlock *> picturesAfter;
        QList<const brixo::Doc::BxParagraph *> following;
        BxRtfKeptParagraph kept;
        QString levelWords; // the words its text leaves at the document's level
    };
    std::optional<ParagraphSpan> paragraphSpan;
    // Where the words of the body paragraph being read stand in the file:
    // before its first character, after its last, and how many it has.
    void noteTextRead(qsizetype from, qsizetype had);
    // Where the body begins: its first paragraph or words.
    qsizetype headEnd = -1;
    qsizetype textFrom = -1;
    qsizetype textTo = -1;
    qsizetype textCharacters = 0;
    // The pieces of the text the paragraph's words came from, as kept in
    // BxRtfParagraphWords; cleared where there are too many to keep.
    QList<qsizetype> textPieces;
    bool textPiecesKept = true;
    void noteTextPiece(qsizetype from, qsizetype characters);
    BxRtfParagraphWords lastParagraphWords;
    QList<KeptParagraphText> keptParagraphs;
    qsizetype keptParagraphCharacters = 0;

    // Pictures.
    bool inPicture = false;
    int pictureDepth = 0;
    QString pictureHex;
    QString pictureMime;
    // The words of the picture's group before its data, as read.
    qsizetype pictureWordsFrom = -1;
    QString pictureWords;
    BxRtfKeptPictures keptPictures;
    double pictureWidth = 0, pictureHeight = 0;

    // Top-level table.
    std::unique_ptr<brixo::Doc::BxTable> table;
    int rowIndex = 0;
    int cellIndex = 0;
    QList<int> cellx;
    std::vector<RtfCellDef> cellDefs;
    RtfCellDef pendingCell;
    QList<int> vMergeStarts;
    double pendingRowHeight = 0;
    bool pendingRowHeightExact = false; // \trrh with a negative value
    int tableAlignment = 0;
    double tableSpacing = 0;
    double tableWidth = 0;
    bool tableWidthPercent = false;
    bool tableHeaderRow = false;
    std::array<brixo::Doc::BxBorderLine, 6> tableBorders;
    int cellBorderTarget = 0;
    int tableBorderTarget = 0;
    std::vector<std::unique_ptr<brixo::Doc::BxBlock>> cellBlocks;

    // The top-level table being kept: where its text opens and, so far,
    // ends; a \row waits for its group's close.
    struct KeptTableSpan
    {
        qsizetype start = -1;
        qsizetype end = -1;
        bool keepable = false;
        bool rowClosing = false;
        qsizetype rowStart = -1;
        QStringList rows;
    };
    KeptTableSpan keptTable;
    QList<std::pair<const brixo::Doc::BxTable *, QStringList>> keptTables;

    // Nested tables.
    std::vector<RtfNestLevel> nesting;
    bool nestedProps = false;
    QList<int> nestedCellx;
    std::vector<RtfCellDef> nestedDefs;
};

} // namespace brixo::Rtf
