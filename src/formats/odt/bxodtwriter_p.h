#pragma once

// State of one ODT write: the document defaults, the automatic-style maps
// (key -> name) with their counters, the list styles and tab use that the
// style pre-pass finds, and the pictures stored in the package.

#include <QColor>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtsourcetables.h"
#include "formats/odt/bxodtstories.h"
#include "doc/bxborderline.h"
#include "doc/bxsourcespan.h"
#include "package/bxxmlwrite.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace brixo::Doc {
class BxBlock;
class BxConnector;
class BxDocument;
class BxImage;
class BxHorizontalRule;
class BxParagraph;
class BxRun;
class BxShape;
class BxShapeGroup;
class BxTable;
class BxTableCell;
class BxTableProperties;
struct BxBorderLine;
struct BxCharFormat;
struct BxComment;
struct BxParaFormat;
struct BxSection;
}

namespace brixo::Odt {

using brixo::Doc::xmlSafeText;

class BxOdtParserPrivate;

// Whether a table stands off the flow, as the page draws it: written as a
// frame of its own.
bool floatsOffTheFlow(const brixo::Doc::BxTableProperties &properties);

class BxOdtWriterPrivate
{
public:
    QString defaultFontFamily;
    QString defaultLatinFontFamily;
    // A face of ours is named by its installed name first, with our own name
    // after it, except in a file that named our faces by our names alone.
    bool carriedFacesByInstalledName = true;
    // The font-family value that names `family`.
    QString fontFamilyValue(const QString &family) const;
    double defaultFontSize = 10.0;
    int textStyleCount = 0;
    int paragraphStyleCount = 0;
    int cellStyleCount = 0;
    int rowStyleCount = 0;
    int columnStyleCount = 0;
    int tableCount = 0;
    QMap<QString, QString> textStyles;
    QMap<QString, QString> paragraphStyles;
    QMap<QString, QString> cellStyles;
    QMap<QString, QString> tableStyles;
    int tableStyleCount = 0;
    // Horizontal rules: an empty paragraph with a bottom border, one style
    // for each look of border.
    QMap<QString, QString> ruleStyles;
    int ruleStyleCount = 0;
    QMap<QString, QString> rowStyles;
    QMap<QString, QString> columnStyles;
    QMap<QString, QString> graphicStyles;
    // Form fields as ODF form controls, in document order, with their ids.
    QList<const brixo::Doc::BxRun *> formControls;
    QHash<const brixo::Doc::BxRun *, QString> formControlIds;
    // Tracked changes as ODF changed regions (text:changed-region): the
    // consecutive runs of one paragraph that carry one change form a region;
    // regions are numbered in the order the pre-pass meets them.
    // A picture inserted or deleted in the line forms a region of its own.
    struct ChangeRegion
    {
        const brixo::Doc::BxParagraph *paragraph = nullptr;
        int first = 0;
        int last = 0;
        const brixo::Doc::BxImage *picture = nullptr;
    };
    QList<ChangeRegion> changeRegions;
    QHash<const brixo::Doc::BxRun *, int> changeRegionOfRun;
    QHash<const brixo::Doc::BxImage *, int> changeRegionOfPicture;
    void collectPictureChange(const brixo::Doc::BxImage &image);
    // The change of a region, as its (first) run carries it.
    brixo::Doc::BxRun regionChange(const ChangeRegion &region) const;
    // The ranges whose start and end marks the document holds ("bookmark|
    // name", "reference-mark|name"...): a range with one of them lost is
    // not written half.
    QSet<QString> keptRangeStarts;
    QSet<QString> keptRangeEnds;
    void collectKeptMarks(const brixo::Doc::BxRun &run);
    void writeKeptMark(QXmlStreamWriter &writer, const brixo::Doc::BxRun &run);
    QString bookmarkElementName(const brixo::Doc::BxRun &run) const;
    QSet<QString> usedListStyles;
    // Numbered lists the document names (paragraph list ids), each written
    // as a list style of its own, "BX_NL_" and its number from 1 in
    // document order, with the levels its paragraphs use.
    struct NamedListLevel
    {
        int numberingType = 1;
        int start = 1;
        QString text;
    };
    QHash<QString, int> namedLists;
    QHash<int, QMap<int, NamedListLevel>> namedListLevels;
    // Named lists whose first list element has been written.
    QSet<int> openedNamedLists;
    QString listStyleOf(const brixo::Doc::BxParaFormat &format) const;
    void writeNamedListStyle(QXmlStreamWriter &writer, int number) const;
    // Where each level of a list style of ours sets its label and its text
    // (ODF's label alignment): the indents of the first paragraph written
    // at the level, by style and level from 0.
    struct ListLevelPlace
    {
        double marginLeft = 0.0;
        double textIndent = 0.0;
        double labelRoom = 0.0; // from the label's start to the words' where the first line does not hang
    };
    QHash<QString, QHash<int, ListLevelPlace>> listLevelPlaces;
    // `labelRoom`: what the label of the paragraph's level takes before the
    // words on the page.
    void noteListLevelPlace(const QString &listStyle, const brixo::Doc::BxParaFormat &format, double labelRoom);
    // The level's list-level-properties, `level` from 1.
    void writeListLevelPlace(QXmlStreamWriter &writer, const QString &listStyle, int level) const;
    // The lists of the source's text: each list element that begins at the
    // top level, by the id the reader gives its list and in their order,
    // with its attributes as it had them; the levels of the source's list
    // styles; and the names of the automatic list styles the lists written
    // as the file had them use.
    struct SourceList
    {
        QString styleName;
        QXmlStreamAttributes attributes;
        // A soft page break right before the list element in the text.
        bool softPageBreakBefore = false;
    };
    QHash<QString, QList<SourceList>> sourceLists;
    QHash<QString, int> sourceListsWritten;
    // For each paragraph of a source list, in order: its level (1 the top)
    // and the shallowest level at which it stands in an item of its own
    // rather than in the item of the paragraph before (0: in that item at
    // every level). The model's paragraphs of a list whose levels are still
    // these take them, so that an item holding only a deeper list stays an
    // item of its own.
    // Whether LibreOffice recorded a page break (text:soft-page-break)
    // right before the paragraph's item, or in its item right before it.
    struct SourceListParagraph
    {
        int level = 0;
        int ownItemFrom = 0;
        bool softPageBreakBeforeItem = false;
        bool softPageBreakBefore = false;
    };
    QHash<QString, QList<SourceListParagraph>> sourceListParagraphs;
    QHash<QString, QList<const brixo::Doc::BxParagraph *>> modelListParagraphs;
    QHash<const brixo::Doc::BxParagraph *, int> ownItemFrom;
    QSet<const brixo::Doc::BxParagraph *> softPageBreakBeforeItem;
    QSet<const brixo::Doc::BxParagraph *> softPageBreakInItem;
    void matchSourceListParagraphs();
    QHash<QString, QMap<int, BxOdtListStyle>> sourceListLevels;
    QSet<QString> usedSourceListStyles;
    // Numbers of named lists the source's lists already use (their styles
    // and ids), which new named lists pass over.
    QSet<int> reservedNamedLists;
    int lastNamedList = 0;
    void collectSourceLists(const brixo::Doc::BxDocument &document);
    // The source list a paragraph stands in, to be written as the file had
    // it: the paragraph's list is one of the source's and its number or
    // bullet is still the one the list's style gives its level. Null when
    // the paragraph is written in a list of its own kind.
    const SourceList *sourceListOf(const brixo::Doc::BxParaFormat &format) const;
    // The level style (from 1) of a source list style as the reader takes it.
    BxOdtListStyle sourceListLevel(const QString &styleName, int level) const;
    // Picture frames of the source's text, by the picture they show, in
    // their order: the frame's attributes and its children
    // as read (the picture, a title, a description, a contour, an image
    // map, a fallback picture, event listeners), each with its subtree.
    struct SourceFrame
    {
        QXmlStreamAttributes attributes;
        QList<QByteArray> children;
        int imageChild = -1;
        int descriptionChild = -1;
        QString description;
        QString clip; // fo:clip of the frame's graphic style
        bool own = false; // written by an earlier build of ours
    };
    QHash<QString, QList<SourceFrame>> sourceFrames;
    QHash<QString, int> sourceFramesWritten;
    void collectSourceFrames(const brixo::Doc::BxDocument &document);
    // The source frame the picture written next at `path` came from; null
    // when none. Without `take` the frame is only looked at, not written.
    const SourceFrame *sourceFrameOf(const QString &path, bool take = true);
    // Whether the frame keeps the file's anchor, place and style: the
    // picture stands where it was read, uncropped as read.
    bool frameStandsAsRead(const SourceFrame &frame, const brixo::Doc::BxImage &image) const;
    bool placedAndCutAsRead(const SourceFrame &frame, const brixo::Doc::BxImage &image) const;
    bool cutAsRead(const SourceFrame &frame, const brixo::Doc::BxImage &image) const;
    // Whether a frame of the source at `path` could show the picture as read.
    bool mayStandAsRead(const QString &path, const brixo::Doc::BxImage &image) const;
    // Whether the frame floats where its style's offsets put it and the
    // picture, cut as read, was only moved: its style still places it, at
    // the picture's new offsets.
    bool frameMovedOnly(const SourceFrame &frame, const brixo::Doc::BxImage &image) const;
    bool mayStandMoved(const QString &path, const brixo::Doc::BxImage &image) const;
    // A float the user set against the right edge of the column takes a
    // copy of its frame's graphic style that says so, by the name of the
    // style it copies.
    QMap<QString, QString> rightMovedStyles;
    void registerRightMovedStyles(const QString &path, const brixo::Doc::BxImage &image);
    void writeRightMovedStyles(QXmlStreamWriter &writer) const;
    // The source's automatic style of that name, as markup; empty when none.
    QByteArray sourceAutomaticStyle(const QString &name) const;
    void writeSourceFrameAttributes(QXmlStreamWriter &writer, const SourceFrame &frame,
                                    const brixo::Doc::BxImage &image, bool moved = false) const;
    void writeSourceFrameChildren(QXmlStreamWriter &writer, const SourceFrame &frame,
                                  const brixo::Doc::BxImage &image) const;
    QSet<QString> graphicStyleNames() const;
    // A graphic style name of `prefix` and a number above `taken` that none
    // of ours and none of the source's automatic styles has.
    QString freshGraphicStyleName(const QString &prefix, int taken) const;
    // Picture frames we place (bxodtframeplace.cpp): the graphic style that
    // sets a frame off its line or cuts its picture, by what it says.
    QMap<QString, QString> frameStyles;
    static QString frameStyleKey(const brixo::Doc::BxImage &image);
    void registerFrameStyle(const brixo::Doc::BxImage &image);
    void writeFramePlacement(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image) const;
    void writeFrameStyles(QXmlStreamWriter &writer) const;
    // Floating tables (bxodtfloatingtables.cpp): each written in a frame at
    // the start of the paragraph after it, with a graphic style that says
    // where it stands and how the text wraps round it, by what it says.
    QMap<QString, QString> tableFrameStyles;
    QList<const brixo::Doc::BxTable *> pendingFloatingTables;
    static QString tableFrameStyleKey(const brixo::Doc::BxTable &table);
    void registerTableFrameStyle(const brixo::Doc::BxTable &table);
    void writeFloatingTable(QXmlStreamWriter &writer, const brixo::Doc::BxTable &table);
    // The floating tables waiting for a paragraph, in one of their own.
    void writePendingFloatingTables(QXmlStreamWriter &writer, bool ownParagraph);
    void writeTableFrameStyles(QXmlStreamWriter &writer) const;
    // Tables of the source's text (bxodtsourcetables.cpp), by where they
    // start in content.xml, and the names they have.
    QHash<qint64, BxOdtSourceTable> sourceTables;
    QSet<QString> sourceTableNames;
    void collectSourceTables(const brixo::Doc::BxDocument &document);
    // The source table a table was read from, while its grid and
    // properties are as read; null otherwise. A source table goes to the
    // first table read from it (a copy of a table is written as ours).
    const BxOdtSourceTable *sourceTableOf(const brixo::Doc::BxTable &table) const;
    // The tables of the source's headers and footers, by "master\nelement",
    // read as their stories are met; those of the story being visited.
    std::map<QString, QHash<qint64, BxOdtSourceTable>> storyTablesRead;
    const QHash<qint64, BxOdtSourceTable> *storySourceTables = nullptr;
    void takeStoryTables(const brixo::Doc::BxDocument &document, const QString &master, const QString &element);
    QHash<const brixo::Doc::BxTable *, const BxOdtSourceTable *> tablesAsRead;
    QSet<const BxOdtSourceTable *> claimedSourceTables;
    void claimSourceTable(const brixo::Doc::BxTable &table);
    void writeSourceTable(QXmlStreamWriter &writer, const brixo::Doc::BxTable &table,
                          const BxOdtSourceTable &source);
    // One row element of a source table for `repeat` rows of the model
    // from `row` on.
    void writeSourceRow(QXmlStreamWriter &writer, const brixo::Doc::BxTable &table,
                        const BxOdtSourceTable::Row &row, int modelRow, int repeat);
    // Sections of the source's text (bxodtsourcesections.cpp), by where
    // they start in content.xml: the start tag's attributes and the links
    // to a source that stand before the text, as read; the section it
    // stands in (-1: none) and whether a soft page break came right before.
    struct SourceSection
    {
        QString name;
        QXmlStreamAttributes attributes;
        QList<QByteArray> leading;
        qint64 parent = -1;
        bool softPageBreakBefore = false;
        QByteArray markup; // a section that held no block, whole
    };
    QHash<qint64, SourceSection> sourceSections;
    // The sections open in the text being written, outermost first, and
    // those already closed, which are not opened again.
    QList<qint64> openSections;
    QSet<qint64> closedSections;
    void collectSourceSections(const brixo::Doc::BxDocument &document);
    // The sections of the first `element` (a header or footer) of the
    // source's master page `master` in styles.xml, by their place among
    // that story's sections in document order; those that `blocks` keep as
    // empty ones whole.
    static QHash<qint64, SourceSection>
    readStorySections(const QByteArray &styles, QStringView master, QStringView element,
                      const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks);
    // The source's sections the block was read in that are still to be
    // written around it, outermost first.
    QList<qint64> sourceSectionsOf(const brixo::Doc::BxBlock &block) const;
    // The same for the blocks of a text in their order.
    QList<QList<qint64>> sourceSectionsOf(const QList<const brixo::Doc::BxBlock *> &blocks) const;
    // Closes and opens sections so that the block written next stands in
    // `chain`, as far as its sections are not closed already.
    void writeSectionsFor(QXmlStreamWriter &writer, QList<qint64> chain);
    // The innermost section standing around the text being written (a
    // table cell's sections stand in the ones around the table); -1 for
    // none.
    qint64 sectionBase = -1;
    // Writes the sections that held no block and stood `where` ("before",
    // "after") the block, each in the section it stood in.
    void writeEmptySections(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block, QStringView where,
                            const QList<qint64> &chain);
    bool hasEmptySections(const brixo::Doc::BxBlock &block, QStringView where) const;
    QSet<qint64> writtenEmptySections;
    bool usesTabs = false;
    bool wordCompGridMetrics = false;
    QHash<const brixo::Doc::BxImage *, QString> picturePaths;
    // The pictures set in the line of the paragraph written next, before
    // and after its text.
    QList<const brixo::Doc::BxImage *> paragraphPicturesBefore;
    QList<const brixo::Doc::BxImage *> paragraphPicturesAfter;
    // The drawing shapes and connector lines the paragraph being written
    // holds in its line or floating from it, each written at its place
    // among the words.
    QList<const brixo::Doc::BxBlock *> paragraphShapes;
    QList<QPair<QString, QString>> manifestPictures;
    // The pictures the source's content.xml links to, by their links.
    QSet<QString> sourceLinkedPictures;
    // Equations as formula objects ("Object 1", ...), named in the pre-pass.
    QHash<const brixo::Doc::BxShape *, QString> formulaObjects;
    QList<const brixo::Doc::BxShape *> formulaShapes;
    // The package path of the first section's watermark picture.
    QString watermarkPicturePath;
    // Notes. The model holds a note as its reference (a run linking to
    // "#fn-N" or "#en-N") and its paragraphs at the end of the last
    // section, the first led by the note's mark; each reference whose
    // paragraphs are found is written as a note holding them.
    QHash<QString, QList<const brixo::Doc::BxParagraph *>> noteBodies;
    // Each with its place in the last section's blocks.
    QHash<const brixo::Doc::BxBlock *, int> noteParagraphs;
    QSet<QString> writtenNotes;
    // The note paragraph being written whose first run is the note's mark.
    const brixo::Doc::BxParagraph *noteMarkParagraph = nullptr;
    void collectNotes(const brixo::Doc::BxDocument &document);
    // Writes the note `run` refers to; false when it has none to write.
    bool writeNote(QXmlStreamWriter &writer, const brixo::Doc::BxRun &run);
    // The ids the source's notes had (text:id), footnotes and endnotes
    // each in the order the reader numbers them; a note keeps its id, as
    // note references name it, and a new note gets one no note has.
    QStringList sourceFootnoteIds;
    QStringList sourceEndnoteIds;
    QSet<QString> sourceNoteIds;
    QSet<QString> writtenNoteIds;
    void collectSourceNoteIds(const brixo::Doc::BxDocument &document);
    QString noteIdFor(const QString &link);

    // Parts of the source package this writer does not make, copied as
    // they were, with their media types from the source's manifest.
    QList<QPair<QString, QString>> carriedParts;
    QString lastError;

    bool writeToDir(const brixo::Doc::BxDocument &document, const QString &dir);
    // content.xml and styles.xml declare our namespace on their roots only
    // where an element or attribute of theirs is in it, or the file's part
    // declared it.
    bool declareOwnNamespaceWhereUsed(const brixo::Doc::BxDocument &document, const QString &dir);

    // Package parts.
    bool collectPictures(const brixo::Doc::BxDocument &document, const QString &dir);
    bool writeFormulaObjects(const QString &dir);
    bool carrySourceParts(const brixo::Doc::BxDocument &document, const QString &dir);
    bool writeMimetype(const QString &dir);
    bool writeManifest(const QString &dir);
    // After content.xml: the statistics count the text written.
    bool writeMeta(const brixo::Doc::BxDocument &document, const QString &dir);
    bool writeSettings(const QString &dir);
    // The settings the source package held, written back with this
    // writer's items in them.
    QByteArray sourceSettings;
    // Whether the source's tab stops count from the paragraph's indent
    // (its settings say so, or say nothing): the writer then writes its
    // tab stops the same way and leaves that setting as it was.
    bool tabsRelativeToIndent = false;
    // Whether settings.xml is written: for Word's grid metrics, and where
    // tabs are used, to say how their stops count; a file read without
    // settings counts them as the writer then does and gains none.
    bool writesSettings() const
    {
        return wordCompGridMetrics || (usesTabs && (!tabsRelativeToIndent || !sourceSettings.isEmpty()));
    }
    QByteArray sourceManifest;
    // The outline levels of the document's headings.
    QSet<int> usedHeadingLevels;
    QStringList configurationItemNames() const;
    void writeConfigurationItems(QXmlStreamWriter &writer, const QStringList &names) const;
    bool writeSettingsIntoSource(QXmlStreamWriter &writer) const;
    bool writeStyles(const brixo::Doc::BxDocument &document, const QString &dir);
    bool writeContent(const brixo::Doc::BxDocument &document, const QString &dir);
    // The body blocks the user left as read are written as content.xml
    // held them (bxodtsplices.cpp): the writer writes them as always,
    // between two marks, so that all it keeps count of stays as it would be,
    // and their source element takes the place of what stands between.
    const brixo::Doc::BxDocument *splicedDocument = nullptr;
    brixo::Doc::BxSourceText contentSource;
    // What of the document goes into every block's fingerprint, taken once
    // for the part.
    brixo::Doc::BxDocumentSourceContext contentSourceContext;
    brixo::Doc::BxSourceSplices contentSplices;
    QXmlStreamNamespaceDeclarations contentRootNamespaces;
    // The source elements taken so far, by where they start.
    QSet<quint32> splicedElements;
    // The element being written from the source: its splice, the place in
    // the blocks written of its last block, its blocks and those written
    // between its marks so far.
    struct OpenSplice
    {
        int index = -1;
        qsizetype lastAt = -1;
        QSet<const brixo::Doc::BxBlock *> members;
        QSet<const brixo::Doc::BxBlock *> written;
        bool broken = false;
    };
    OpenSplice openSplice;
    void startContentSplices(const brixo::Doc::BxDocument &document, const QByteArray &source);
    // Opens the splice of the element whose blocks start with the block at
    // `at` of `written` (`index` of the section's blocks), when they stand
    // as read and may be written from the source.
    struct OpenList;
    void openSourceSplice(QXmlStreamWriter &writer, const brixo::Doc::BxSection &section,
                          const QList<const brixo::Doc::BxBlock *> &written, qsizetype at, int index,
                          OpenList &openList);
    // Closes it after the block at `at`, when that is its last; `inside`
    // are the blocks written into that block's paragraph.
    void closeSourceSplice(QXmlStreamWriter &writer, qsizetype at, const brixo::Doc::BxBlock *block,
                           const QList<const brixo::Doc::BxBlock *> &inside, OpenList &openList);
    // Whether the element's markup holds nothing whose ids the writer
    // makes anew (notes, tracked changes, form controls; annotations but
    // those among the words of content.xml's body paragraphs that name a
    // comment of the document) and names only namespaces the part's root
    // declares.
    bool mayBeSpliced(const QString &markup, const QXmlStreamNamespaceDeclarations &rootNamespaces,
                      bool content) const;
    // The splice of an element of content.xml or styles.xml; -1 when its
    // markup may not be taken as it stands or was taken already.
    // A note's paragraphs are content.xml's, away from the anchors of the
    // comments among their words.
    enum class SplicedPart { Content, Notes, Styles };
    int addSourceSplice(SplicedPart part, const brixo::Doc::BxSourceSpan &span);
    // The blocks of the master pages' headers and footers alike, in
    // styles.xml: the story being written, of the section given, and the
    // element of it open.
    brixo::Doc::BxSourceText stylesSource;
    brixo::Doc::BxSourceSplices stylesSplices;
    QXmlStreamNamespaceDeclarations stylesRootNamespaces;
    QSet<quint32> storySplicedElements;
    struct StorySplice
    {
        const brixo::Doc::BxDocument *document = nullptr;
        const brixo::Doc::BxSection *section = nullptr;
        const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> *blocks = nullptr;
    };
    StorySplice storySplice;
    OpenSplice openStoryElement;
    // In a list written anew, each paragraph the user left as read keeps
    // the bytes of its element within the list's items: the place of that
    // element, by paragraph, and the splice of the one being written.
    QHash<const brixo::Doc::BxBlock *, brixo::Doc::BxSourceSpan> listParagraphSpans;
    int openListParagraph = -1;
    void collectListParagraphSplices(const brixo::Doc::BxSection &section, size_t index);
    // A paragraph of a list, between the marks of its element when it has one.
    void writeListParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                            const QString &parentStyle);
    // The note paragraphs the user left as read keep the bytes of their
    // elements in the note's body, while the paragraph citing the note is
    // written anew; the element of them open.
    OpenSplice openNoteElement;
    void openNoteSplice(QXmlStreamWriter &writer, const QList<const brixo::Doc::BxParagraph *> &paragraphs,
                        qsizetype at);
    void closeNoteSplice(QXmlStreamWriter &writer, qsizetype at);
    void startStylesSplices(const brixo::Doc::BxDocument &document, const QByteArray &source);
    void openStorySplice(QXmlStreamWriter &writer, const QList<const brixo::Doc::BxBlock *> &written, qsizetype at);
    void closeStorySplice(QXmlStreamWriter &writer, qsizetype at, const brixo::Doc::BxBlock *block,
                          const QList<const brixo::Doc::BxBlock *> &inside);
    // Reports a part whose file opened but whose bytes did not all reach the
    // disk (a full disk, a vanished folder).
    bool finishPart(QFile &file, const QXmlStreamWriter *writer, const QString &part);

    // Style keys and names.
    void prePass(const brixo::Doc::BxDocument &document);
    void visitBlock(const brixo::Doc::BxBlock *block);
    void visitParagraph(const brixo::Doc::BxParagraph &paragraph);
    // The style of ours for a format, by the map's key, registered: with
    // `parent`, one of the file's named styles, the paragraph style derives
    // from it and the text style states what differs from the words it
    // gives (no style where nothing does).
    // With `paragraph`, one of no words, the key holds the format its mark
    // gives words typed into it, so that its style states the face and
    // size its line takes.
    QString paragraphStyleKey(const brixo::Doc::BxParaFormat &format, const QString &parent = {},
                              const brixo::Doc::BxParagraph *paragraph = nullptr);
    QString textStyleKey(const brixo::Doc::BxCharFormat &format, const QString &parent = {});
    // The same map keys, no name registered.
    QString paragraphStyleIdentity(const brixo::Doc::BxParaFormat &format, const QString &parent,
                                   const brixo::Doc::BxParagraph *paragraph = nullptr) const;
    // What a paragraph's key adds for a paragraph of no words: the text key
    // of its mark as one more field, empty where it has words or its mark
    // is what its named style (or the document's defaults) gives.
    QString markKey(const brixo::Doc::BxParagraph &paragraph, const QString &parent) const;
    QString textStyleIdentity(const brixo::Doc::BxCharFormat &format, const QString &parent) const;
    // The keys alone, no name registered.
    QString paragraphKey(const brixo::Doc::BxParaFormat &format) const;
    QString textKey(const brixo::Doc::BxCharFormat &format) const;
    // The pieces of a text key, those of a format with nothing of its own
    // for an empty key.
    QStringList textPieces(const QString &key) const;
    // The format a run's span gives: a note's citation is raised by the
    // notes' configuration, not by a span around the note.
    brixo::Doc::BxCharFormat spanFormat(const brixo::Doc::BxRun &run) const;

    // The source's automatic styles that the paragraphs and spans the user
    // did not change still name (bxodtkeptstyles.cpp). A paragraph keeps
    // its style when the format it holds is the one the source's style
    // gives, and every run in it is its plain text or one of the source's
    // spans; the styles it names are written beside ours, as read.
    std::shared_ptr<BxOdtParserPrivate> sourceStyleTables;
    QByteArray sourceContent;
    QSet<QString> sourceAutomaticNames;
    // The styles a part's text may name again, as the source held them: the
    // body's those of content.xml over styles.xml, the headers' and
    // footers' those of styles.xml alone, whose automatic styles are its
    // own and are copied with it.
    struct SourceStyleSet
    {
        std::shared_ptr<BxOdtParserPrivate> tables;
        QSet<QString> automaticNames; // those of the part the text stands in
        QSet<QString> keepable;
        QSet<QString> listStyles; // those of them that name a list style
        // The source's text holds paragraphs without a style name: one of
        // them, or one the user adds, stays without one while its format
        // is the one no style gives.
        bool hasUnstyledParagraphs = false;
        // Per paragraph style: text key of each of its spans -> span style.
        QHash<QString, QHash<QString, QString>> spanKeys;
        // The common paragraph and text styles of styles.xml the text may name.
        QSet<QString> commonParagraphStyles;
        QSet<QString> commonTextStyles;
    };
    // The file's named style a paragraph written with a style of ours
    // derives from: the common paragraph style it names, or the one the
    // part's automatic style it names derives from; empty where none of
    // the file's stands behind it, and "Normal" is the parent.
    QString fileNamedStyle(const brixo::Doc::BxParagraph &paragraph, const SourceStyleSet &source);
    QHash<const brixo::Doc::BxParagraph *, QString> paragraphParents;
    // The text style a run of a paragraph written with styles of ours
    // takes, by its map key as the pre-pass registered it (with `source`):
    // words read in a span of the file's (readSpanStyle) name that style
    // again while they look as it and the paragraph's named style give
    // them, and else take a style of ours deriving from the file's named
    // text style behind it, which states what differs from the look it
    // gives, a setting taken away as nothing.
    QString runTextStyleKey(const brixo::Doc::BxRun &run, const QString &parent,
                            const SourceStyleSet *source = nullptr);
    QHash<const brixo::Doc::BxRun *, QString> runTextStyleKeys;
    // The name of a text style by its map key: the file's style a key names,
    // or ours.
    QString textStyleName(const QString &key) const;
    // What a named style of the file's gives a paragraph and its words, as
    // the keys' pieces: a style of ours deriving from it states where the
    // paragraph differs.
    struct NamedStyleBase
    {
        QStringList paragraph;
        QString text;
    };
    QHash<QString, NamedStyleBase> namedStyleBases;
    // Whether a paragraph style of ours derives from "Normal".
    bool ownStylesNeedNormal() const;
    // What a named style of the file's gives, into namedStyleBases.
    void takeNamedStyleBase(const QString &name, const BxOdtParserPrivate &tables);
    // A named style of the document's that the file lacks, which a
    // paragraph is given: it is added to styles.xml under the name the
    // format spells it with (returned), deriving from its parent as the
    // document says; empty where the file has the style or the document
    // knows none of that name.
    struct AddedNamedStyle
    {
        QString displayName;
        QString parent;
        QString nextStyle;
        int outlineLevel = 0;
        // The pieces of its keys and those of its parent's.
        QStringList paragraph;
        QString text;
        QStringList parentParagraph;
        QString parentText;
    };
    QMap<QString, AddedNamedStyle> addedNamedStyles;
    const brixo::Doc::BxDocument *styledDocument = nullptr;
    QString addedNamedStyle(const QString &name, const SourceStyleSet &source, int depth = 0);
    void writeAddedNamedStyles(QXmlStreamWriter &writer) const;
    SourceStyleSet bodySourceStyles;
    SourceStyleSet storySourceStyles;
    QHash<const brixo::Doc::BxParagraph *, QString> keptParagraphStyles;
    QHash<const brixo::Doc::BxRun *, QString> keptRunStyles;
    qint64 sourceStyleWork = 0;
    void readSourceStyles(const brixo::Doc::BxDocument &document);
    bool keepSourceStyles(const brixo::Doc::BxParagraph &paragraph, SourceStyleSet &source);
    // The source's spans for a paragraph's runs (its tracked deletions
    // alone with `deletedOnly`) under its style `name`, into `runStyles`;
    // false where some run has none.
    bool keepSourceSpans(const brixo::Doc::BxParagraph &paragraph, const QString &name, SourceStyleSet &source,
                         bool deletedOnly, QHash<const brixo::Doc::BxRun *, QString> &runStyles);
    void writeSourceAutomaticStyles(QXmlStreamWriter &writer) const;
    // The style of the cell at a position of the table's grid. A cell
    // spanning rows or columns is drawn on its far sides (bottom, right)
    // with its own lines, or where it states none there, with the line all
    // the cells it covers along that side state.
    QString cellStyleName(const brixo::Doc::BxTable &table, int row, int column);
    // The lines a cell draws: each line between two cells once.
    struct CellLines
    {
        brixo::Doc::BxBorderLine top;
        brixo::Doc::BxBorderLine bottom;
        brixo::Doc::BxBorderLine left;
        brixo::Doc::BxBorderLine right;
    };
    CellLines drawnLines(const brixo::Doc::BxTable &table, int row, int column);
    // For each position of a table's grid, row by row: where the cell that
    // covers it starts (row * columns + column; -1 where none does) and, at
    // a cell's start, the lines of its far sides (bottom, right). `whole`:
    // the line the table draws around every cell where it states one line
    // for all its edges and no cell states a line of its own.
    struct TableGrid
    {
        std::vector<int> origins;
        std::vector<std::pair<brixo::Doc::BxBorderLine, brixo::Doc::BxBorderLine>> farLines;
        brixo::Doc::BxBorderLine whole;
    };
    const TableGrid &tableGrid(const brixo::Doc::BxTable &table);
    QHash<const brixo::Doc::BxTable *, TableGrid> tableGrids;
    // The table's width and alignment.
    QString tableStyleName(const brixo::Doc::BxTable &table);
    void writeTableStyles(QXmlStreamWriter &writer) const;
    QString ruleStyleName(const brixo::Doc::BxHorizontalRule &rule);
    // The bottom border that draws a horizontal rule.
    static brixo::Doc::BxBorderLine ruleLine(const brixo::Doc::BxHorizontalRule &rule);
    QString rowStyleName(double height, bool exact);
    QString columnStyleName(double width);
    static QString borderSpec(const brixo::Doc::BxBorderLine &border);
    static QString listStyleName(const brixo::Doc::BxParaFormat &format);
    static QString bulletCharFor(const QString &listStyleName);
    static QString numberFormatFor(const QString &listStyleName);
    void writeAutomaticStyles(QXmlStreamWriter &writer) const;
    // The paragraph-properties and text-properties of a style by the pieces
    // of its key `f`, set against those of the style it derives from `b`
    // (none: what the key holds of its own alone).
    void writeParagraphProperties(QXmlStreamWriter &writer, const QStringList &f, const QStringList &b) const;
    void writeTextProperties(QXmlStreamWriter &writer, const QStringList &f, const QStringList &b) const;

    // Body.
    void writeBody(QXmlStreamWriter &writer, const brixo::Doc::BxDocument &document);
    // A section's body; its headers and footers stand on its master page
    // (bxodtmasterpages.cpp).
    void writeSectionContent(QXmlStreamWriter &writer, const brixo::Doc::BxSection &section);
    // `sections`: the source's sections of the story, as readStorySections
    // gives them.
    void writeHeaderFooterList(QXmlStreamWriter &writer,
                               const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                               const QString &ns, const QString &elementName,
                               const QHash<qint64, SourceSection> &sections = {});
    // The headers and footers of a master page: each the source's master
    // page `sourceMaster` held and the user did not change as read, the
    // others from the section; then the source page's other children.
    void writeMasterPageStories(QXmlStreamWriter &writer, const brixo::Doc::BxDocument &document,
                                const brixo::Doc::BxSection &section, const QByteArray &source,
                                const QString &sourceMaster);
    // The line each section's page-number control stands for, written as
    // the footer (or the header) of its pages where the section has none
    // of its own there: the number the pages show by themselves.
    std::map<const brixo::Doc::BxSection *, std::pair<BxOdtStory, brixo::Doc::BxBlockList>> pageNumberStories;
    void collectPageNumberStories(const brixo::Doc::BxDocument &document);
    // A section's header or footer as written: its own blocks, or the line
    // of its page-number control; and whether its pages show it.
    const brixo::Doc::BxBlockList &storyBlocks(const brixo::Doc::BxSection &section, BxOdtStory story) const;
    bool storyShown(const brixo::Doc::BxSection &section, BxOdtStory story) const;
    bool storyAreaShown(const brixo::Doc::BxSection &section, bool header) const;
    // Whether the master page holds the story: the plain header and footer
    // whenever the pages show one of their kind, the others when shown.
    bool storyWritten(const brixo::Doc::BxSection &section, BxOdtStory story) const;
    // Whether a header or footer is written from the document: styles.xml
    // then holds the automatic styles its paragraphs name.
    bool writesStoriesFromDocument(const brixo::Doc::BxDocument &document) const;
    // Whether the section's header or footer is written from the document,
    // on the section's own master page, rather than as the file had it.
    bool storyFromDocument(const brixo::Doc::BxDocument &document, int sectionIndex, BxOdtStory story) const;
    // While the pre-pass visits a header or footer: its paragraphs name
    // the styles of styles.xml, or styles of ours, which styles.xml holds.
    bool visitingStory = false;
    // The master page of each section, by its index: the first section's
    // is the standard one; a later section whose headers and footers are
    // not those of the section before has one of its own, which its first
    // paragraph names through its style (ODF 1.2, 16.2
    // style:master-page-name); the other sections' pages go on (empty).
    QStringList sectionMasterPages;
    QHash<const brixo::Doc::BxParagraph *, QString> masterPageParagraphs;
    // Page breaks of the model's own (blocks of their own) go to other
    // programs as the format's break before the paragraph that follows:
    // those paragraphs, and whether some break has none to go on (it is
    // then an empty paragraph of its own with such a break).
    QSet<const brixo::Doc::BxParagraph *> pageBreakParagraphs;
    // The page whose text area the tabs at the margin are measured in.
    brixo::Doc::BxPageSetup tabPage;
    bool pageBreakAlone = false;
    // The paragraph format written for `paragraph`: its own, with the break
    // before it where a page break block stands before it.
    brixo::Doc::BxParaFormat writtenFormat(const brixo::Doc::BxParagraph &paragraph) const;
    static brixo::Doc::BxParaFormat pageBreakAloneFormat();
    // Notes, for a page break block at `index` of `blocks`, whether the
    // paragraph after it takes the break.
    void collectPageBreaks(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks);
    // Paragraph styles that start a master page: key, a line break and the
    // master page -> name.
    QMap<QString, QString> masterParagraphStyles;
    int masterParagraphStyleCount = 0;
    void collectSectionMasterPages(const brixo::Doc::BxDocument &document);
    // The page layout of a master page of ours.
    void writePageLayout(QXmlStreamWriter &writer, const QString &name, const brixo::Doc::BxDocument &document,
                         const brixo::Doc::BxSection &section, bool pictured) const;
    void writeParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                        const QString &parentStyleName);
    // The list elements the paragraph written last left open.
    struct OpenList
    {
        // The style of the list at the top; empty when none is open.
        QString style;
        // A list of the source's, nested as the file nested it: its id.
        QString sourceListId;
        // For each open list element from the top, whether an item of it
        // is open (the one a deeper list stands in).
        QList<bool> items;
    };
    // A paragraph of a body or a cell, inside the list its numbering or
    // bullet makes: `openList` holds the list elements left open by the
    // paragraph before and is updated.
    void writeListedParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                              OpenList &openList);
    static void closeListElement(QXmlStreamWriter &writer, OpenList &openList);
    // The lists open deeper than `depth` end, with their items.
    static void closeListsBelow(QXmlStreamWriter &writer, OpenList &openList, int depth);
    // The item open at `depth` ends; lists open inside the items above, an
    // item of its own where there is none, until `depth` lists are open.
    static void openListsTo(QXmlStreamWriter &writer, OpenList &openList, int depth);
    void writeSourceListedParagraph(QXmlStreamWriter &writer, const brixo::Doc::BxParagraph &paragraph,
                                    const SourceList &source, OpenList &openList);
    void writeImageFrame(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image);
    // The frame of a picture, in the paragraph being written.
    // A picture's frame; one inserted or deleted with changes tracked with
    // the marks of its region (a deleted one only the mark: the frame
    // stands in the region).
    void writeFrame(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image, const QString &path);
    void writeFrameElement(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image, const QString &path);
    void writeImageElement(QXmlStreamWriter &writer, const brixo::Doc::BxImage &image);
    void writeTable(QXmlStreamWriter &writer, const brixo::Doc::BxTable &table);
    // A cell's blocks; an empty paragraph for a cell with none written.
    void writeCellContent(QXmlStreamWriter &writer, const brixo::Doc::BxTableCell &cell);
    void writeCellBlock(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block, OpenList &openList,
                        bool &wrote);
    // Connector lines (bxodtconnectorwriter.cpp) and the graphic styles
    // that give their line and say where they are placed from.
    QMap<QString, QString> connectorStyles;
    static QString connectorStyleKey(const brixo::Doc::BxConnector &connector);
    void visitConnector(const brixo::Doc::BxConnector &connector);
    void writeConnectorStyles(QXmlStreamWriter &writer) const;
    void writeConnector(QXmlStreamWriter &writer, const brixo::Doc::BxConnector &connector);
    // Drawing shapes.
    static QString graphicStyleKey(const brixo::Doc::BxShape &shape);
    // The style of a group of pictures alone, which places it as its first
    // picture is placed.
    static QString pictureGroupStyleKey(const brixo::Doc::BxImage &lead);
    void registerGraphicStyle(const QString &key);
    void visitShape(const brixo::Doc::BxShape &shape);
    void writeGraphicStyles(QXmlStreamWriter &writer) const;
    // A member of a group stands `shift` (points) from the group's origin.
    void writeShape(QXmlStreamWriter &writer, const brixo::Doc::BxShape &shape, bool inGroup = false,
                    bool inParagraph = false, QPointF shift = QPointF());
    // The groups of drawings written as one draw:g (an HWPX container's
    // shapes floating where it floats, and its pictures placed as they
    // are, or its pictures alone, each placed as the first is), by their
    // number, the members in their order; and those written so far.
    QHash<int, QList<const brixo::Doc::BxBlock *>> drawingGroups;
    QSet<const brixo::Doc::BxBlock *> drawingGroupsWritten;
    void findDrawingGroups(const brixo::Doc::BxDocument &document);
    // The members of the group written as one that `block` belongs to; null
    // for none.
    const QList<const brixo::Doc::BxBlock *> *drawingGroupOf(const brixo::Doc::BxBlock &block) const;
    // The group floating at the group's place, in a paragraph of its own
    // unless `inParagraph`; written once, where its first member stands.
    void writeDrawingGroup(QXmlStreamWriter &writer, const QList<const brixo::Doc::BxBlock *> &members,
                           bool inParagraph);
    void writeGroupPicture(QXmlStreamWriter &writer, const brixo::Doc::BxImage &picture);
    // The groups written as one that stand among the words of a paragraph
    // of `blocks`, by the paragraph: each as the first of its members tied
    // to that paragraph, whose place among the words the group takes. Every
    // member of such a group joins `inParagraph`.
    QHash<const brixo::Doc::BxBlock *, QList<const brixo::Doc::BxBlock *>>
    drawingGroupsAmongWords(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks,
                            QSet<const brixo::Doc::BxBlock *> &inParagraph) const;
    void writeEquation(QXmlStreamWriter &writer, const brixo::Doc::BxShape &shape, bool inGroup);
    void writeShapeGroup(QXmlStreamWriter &writer, const brixo::Doc::BxShapeGroup &group);
    void writeDrawingBlock(QXmlStreamWriter &writer, const brixo::Doc::BxBlock &block);
    void writeFormControls(QXmlStreamWriter &writer) const;
    void collectChangeRegions(const brixo::Doc::BxParagraph &paragraph);
    void writeTrackedChanges(QXmlStreamWriter &writer);
    // The id each region is written with, and for a region read from the
    // file the attributes it had; the file's text:tracked-changes.
    QStringList changeRegionIds;
    QList<QXmlStreamAttributes> changeRegionAttributes;
    // The paragraph style the text of a deletion read from the file names,
    // by region.
    QStringList changeRegionParagraphStyles;
    QXmlStreamAttributes sourceTrackedChanges;
    bool hasSourceTrackedChanges = false;
    // New edits are recorded: the list of changes says so.
    bool recordsChanges = false;
    // The comments set among the words of the paragraphs that hold them
    // (of the body, of table cells, of notes) as ODF's annotations: each
    // paragraph's marks in the order of their places.
    struct AnnotationMark
    {
        qsizetype place = 0;   // among the paragraph's words
        bool end = false;      // where a stretch of words ends
        int comment = -1;      // in the document's list of comments
        const brixo::Doc::BxComment *reply = nullptr;  // the reply to it written here, if one is
        QString replyTo;       // the comment a reply answers
        QString name;          // the stretch's; empty for a point
    };
    QHash<const brixo::Doc::BxParagraph *, QList<AnnotationMark>> annotationMarks;
    const brixo::Doc::BxDocument *annotatedDocument = nullptr;
    void collectAnnotations(const brixo::Doc::BxDocument &document);
    void writeAnnotationMark(QXmlStreamWriter &writer, const AnnotationMark &mark) const;
    // What the element a comment was read from says, by the comment's
    // place in the document's list; the prefixes of the part it was read
    // from.
    struct AnnotationAsRead
    {
        QString name;               // office:name
        QString id;                 // our own bx:id
        bool hasAuthor = false;
        bool hasDate = false;
        QString author;
        QDateTime created;
        QStringList paragraphStyles; // of its text:p, in order
        bool hasResolved = false;    // LibreOffice's loext:resolved
    };
    QHash<int, AnnotationAsRead> annotationsAsRead;
    QXmlStreamNamespaceDeclarations annotationNamespaces;
    // The text read began with our own record of its comments.
    bool sourceHasCommentRecord = false;
    void collectAnnotationsAsRead(const brixo::Doc::BxDocument &document);
    // Whether the comment's annotation, written as read, says all the
    // comment holds: in a text read without our record, the record then
    // leaves it out.
    bool annotationHoldsWholeComment(int comment) const;
    // Writes the comment's element as it was read, with what the comment
    // holds now where that differs (its name, author, time, text, resolved
    // mark); false when it has none.
    bool writeAnnotationAsRead(QXmlStreamWriter &writer, const AnnotationMark &mark,
                               const brixo::Doc::BxComment &comment) const;
    // Whether an annotation or the end of one in an element taken as read
    // keeps its comment: it names a comment of the document.
    bool annotationMayBeKept(const QXmlStreamReader &reader) const;
    void matchSourceChangeRegions();
    QString changeRegionId(int region) const;
};

// "#rrggbb" for a valid colour, empty otherwise.
QString colorText(const QColor &color);

// The automatic style's name of `key` in `map`, a new one (`prefix` and a
// count) for a key not met yet; never one of the names `taken`.
QString registerKey(QMap<QString, QString> &map, int &counter, const QString &key, const char *prefix,
                    const QSet<QString> &taken);

// A frame's draw:image of the package picture `path`, with the picture's
// text alternative as the frame's svg:desc when it has one; then closes
// the frame.
void writeFrameImage(QXmlStreamWriter &writer, const QString &path, const QString &altText);

// For each position of a table's grid (row by row), whether another cell's
// span hides it.
std::vector<char> coveredPositions(const brixo::Doc::BxTable &table);

// A run's text as ODF paragraph content: line breaks, tabs and runs of
// spaces as their elements. `afterText` and `beforeText`: the paragraph's
// content before the run ends, and after it starts, with a character other
// than white space (or a note), so that a single space opening or closing
// the run is a plain space.
void writeRunText(QXmlStreamWriter &writer, const QString &runText, bool afterText = false,
                  bool beforeText = false);

// Writes into `writer`, as they stood, the children of the first element
// `parent` (namespace `ns`; with `parentName`, the first whose style:name
// it is) of a source part for which `keep` holds, each with its subtree;
// returns how many `keep` took. Without a writer it only asks `keep` about
// each child.
int copySourceChildren(const QByteArray &source, const QString &ns, QStringView parent,
                       const std::function<bool(const QXmlStreamReader &)> &keep, QXmlStreamWriter *writer,
                       QStringView parentName = {});
// The attributes of a source's meta:document-statistic with the counts the
// text gives (words, characters, paragraphs, tables) changed by as much as
// the written content.xml's text differs from the source's; the others as
// read.
QXmlStreamAttributes renewedStatistics(const QXmlStreamAttributes &read, const QByteArray &sourceContent,
                                       const QByteArray &writtenContent);
// The font declarations of a source part (office:font-face-decls), as they
// stood; nothing for a part without them.
void copySourceFontFaces(const QByteArray &source, QXmlStreamWriter &writer);

// The namespaces a part's root declares. The source's declarations are
// written as they stood; the writer's own are added beside them where the
// source did not declare them.
class BxOdtRootNamespaces
{
public:
    explicit BxOdtRootNamespaces(QXmlStreamWriter &writer) : m_writer(writer) { }
    void declareSource(const QXmlStreamNamespaceDeclarations &declarations);
    void declare(const QString &uri, const QString &prefix);

private:
    QXmlStreamWriter &m_writer;
    QSet<QString> m_uris;
    QSet<QString> m_prefixes;
};

// The root element of a source part, its attributes and namespaces; false
// when the part holds no element.
// `written` (content.xml or styles.xml) without the automatic styles of
// ours that nothing in it names (the styles of the other part's text): a
// part read from a file (`source`) gains no style it does not use.
QByteArray withoutUnusedOwnStyles(const QByteArray &written, const QByteArray &source);

bool readSourceRoot(const QByteArray &source, QXmlStreamNamespaceDeclarations *namespaces,
                    QXmlStreamAttributes *attributes);

} // namespace brixo::Odt
