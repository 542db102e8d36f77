#pragma once

#include "bxdocxwriter.h"

#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bxparaformat.h"
#include "doc/bxpagesetup.h"
#include "doc/bxfileformat.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxsourcespan.h"
#include "package/bxrawxml.h"
#include "package/bxxmlwrite.h"

#include "bxdocxnamespaces.h"
#include "bxdocxsourcetables.h"

#include <QByteArray>
#include <QFile>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <tuple>
#include <optional>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QXmlStreamWriter;
class QRectF;
QT_END_NAMESPACE

namespace brixo::Doc {
class BxStyleNameMap;
class BxBlock;
struct BxComment;
class BxConnector;
class BxDocument;
class BxImage;
class BxParagraph;
class BxRun;
struct BxSection;
class BxShape;
struct BxStyle;
class BxTable;
class BxTableCell;
class BxTableProperties;
}

namespace brixo::Docx {

struct BxDocxKeptStyle;
struct BxDocxStoryFrame;

using brixo::Doc::BxBlock;
using brixo::Doc::BxComment;
using brixo::Doc::BxBorderLine;
using brixo::Doc::BxCharFormat;
using brixo::Doc::BxDocument;
using brixo::Doc::BxFileFormat;
using brixo::Doc::BxImage;
using brixo::Doc::BxKeptAttributes;
using brixo::Doc::BxPageSetup;
using brixo::Doc::BxParaFormat;
using brixo::Doc::BxParagraph;
using brixo::Doc::BxRun;
using brixo::Doc::BxSection;
using brixo::Doc::BxShape;
using brixo::Doc::BxStyle;
using brixo::Doc::BxTable;
using brixo::Doc::BxTableCell;
using brixo::Doc::BxTableProperties;
using brixo::Doc::isWritableFragment;
using brixo::Doc::writeRawXml;
using brixo::Doc::xmlSafeText;

// The WordprocessingML main namespace, which nearly every element uses.
inline const QString W = QString(kNsW);

// The common start of the relationship types of the parts a document relates.
inline const QString kRelTypeBase = QString(kNsR) + QLatin1Char('/');

// The section index under which the comment marks of a header or footer
// paragraph are looked up while it is written: no body section has it.
inline constexpr int kStoryCommentSection = -2;

// Tables nested deeper than this are not followed: the walks recurse once per level.
inline constexpr int kMaxTableDepth = 64;

// Limits of the numbering ids: each range must stay below the next one.
inline constexpr int kMaxPictureBullets = 400;   // 100 + n stays below 500
inline constexpr int kMaxCustomBullets = 500;    // 500 + i stays below 1000
inline constexpr int kListLevels = 9;            // levels 0..8 of every list definition
inline constexpr int kMaxLevelTextLists = 500;   // 2000 + i: lists of their own level texts
inline constexpr int kMaxNamedLists = 500;       // 3000 + i: the lists the document names
// Comment numbers read from a file are kept up to this; larger ones are renumbered.
inline constexpr int kMaxKeptCommentId = 1 << 30;
// How many of the words as read `read` the words `now` still hold, for
// words typed or deleted at one or two places.
int keptWordCount(const QString &read, const QString &now);
// A bookmark's end offset that says it ends in a later paragraph.
inline constexpr int kEndsLater = -2;

// What the rows of one table say about page breaks: how many rows from the
// top repeat as the header, and which rows stay on one page.
struct BxDocxTableRowRules
{
    enum Keep { KeepNone, KeepByCells, KeepAll };
    int repeatedRows = 0;
    Keep keep = KeepNone;
};

// One picture part of the package.
struct BxDocxMedia
{
    QString relId;
    QString target;     // relative to word/, e.g. media/image3.png
    QByteArray bytes;   // empty where another part's picture stores them
    QString mimeType;
};

// One header or footer part of the package.
struct BxDocxHeaderFooterRef
{
    QString relId;
    QString target;     // relative to word/, e.g. header1.xml
    bool isHeader = true;
};

// One w:sectPr of the source body, in the body's order.
struct BxDocxSourceSection
{
    QByteArray markup; // the element as read
    // Its attributes in the main namespace (w:rsidR and the like).
    QList<QPair<QString, QString>> attributes;
    // The children the model does not hold (its line grid, note numbering,
    // page number start...), by local name, as read.
    QHash<QString, QByteArray> children;
    QSet<QString> names; // the local names of all its children
    // Its header and footer references by kind (the order of the parts of
    // writeSectionHeadersFooters): the relationship id and the part it
    // names, relative to word/ (empty for a part elsewhere).
    QString referenceIds[6];
    QString partNames[6];
    // The element as the part's text holds it, and the white space before
    // it there (null when it follows text), for writing it in its bytes.
    QString asRead;
    QString spaceBefore;
    // The paragraph that holds it, when it holds nothing else, as read.
    QString paragraphAsRead;
    QString paragraphSpaceBefore;
};
void keepSectionParagraph(BxDocxSourceSection &section, const QString &text, qsizetype start, qsizetype end);

// The relationship ids of one relationships part being written: each
// relationship the source part had keeps the id it had there, and a new one
// takes an id the source part does not use.
class BxDocxRelationshipIds
{
public:
    // Forgets the source part; new ids are counted from "rId<firstNew>".
    void clear(int firstNew);
    // A relationship of the source part (`target` a package path unless
    // `external`).
    void addSource(const QString &type, const QString &target, bool external, const QString &id);
    // The id of a relationship of the part being written: the one the source
    // gave the same relationship (`wanted` among several), else `wanted`
    // when the source does not use it, else one the source does not use.
    QString take(const QString &type, const QString &target, bool external, const QString &wanted = QString());
    // The id of a relationship the source part names from several places
    // (one link target for several links) once every id the source gave it
    // is taken: the places named it by one id, and still do. Empty when an
    // id of the source's for it is free, or it had none.
    QString shared(const QString &type, const QString &target, bool external) const;
    bool isSourceId(const QString &id) const { return m_source.contains(id); }
    // The place of `id` among the source part's relationships; -1 for an id
    // the source did not have.
    int sourceIndex(const QString &id) const;

private:
    QHash<QString, QStringList> m_byKey;
    QSet<QString> m_source;
    QSet<QString> m_given;
    QHash<QString, int> m_order;
    int m_next = 1;
};

// One relationship of a relationships part this write makes.
struct BxDocxRelationship
{
    QString id;
    QString type;
    QString target;
    bool external = false;
};

// Writes the relationships of a part: those the source part had in the
// source's order (`ids` knows it), then the new ones in the order given.
void writeRelationshipsInOrder(QXmlStreamWriter &xml, QList<BxDocxRelationship> relationships,
                               const BxDocxRelationshipIds &ids);

// A smart tag around words of a paragraph (w:smartTag, which only labels
// the runs it holds): the words it covers by their offsets, its attributes
// and its properties as read, and how many smart tags hold it.
struct BxDocxSmartTag
{
    int start = 0;
    int end = 0;
    int depth = 0;
    QList<QPair<QString, QString>> attributes; // local names in the main namespace, values
    QByteArray properties;                     // its w:smartTagPr as read
};

// One distinct custom bullet of the numbering part.
struct BxDocxCustomBullet
{
    QString glyph;
    QString customChar;
    QString checkedChar;
    bool checked = false;
    int bulletType = 0;
    QString listSuffix;
};

using BxBlockList = std::vector<std::unique_ptr<BxBlock>>;
using BxBlockKey = QPair<int, int>; // (section index, block index)

// Shared helpers of the part writers.
int roundHalfAway(double value);
int twipsFromPoints(double points);
QString hexColor(const QColor &color);   // six upper-case digits, no '#'
QString numberText(double value);        // general format, six significant digits
QString pictureExtension(const QString &mimeType);
QString pictureContentType(const QString &extension);
bool isStandardPackagePart(const QString &name);
// The package path a relationship target of `sourcePart` names; empty for an
// outside or climbing target.
QString resolveTarget(const QString &sourcePart, const QString &target);
QString relationshipsPartOf(const QString &part); // "word/_rels/document.xml.rels" for "word/document.xml"
QString sourceMainPart(const BxDocument &doc);      // the DOCX source's document part
QString sourceMainRelsPart(const BxDocument &doc);  // and its relationships part
// A part of the DOCX source as a rewritten package carries it: with the
// transitional names where a strict source named its namespaces and
// relationship types otherwise, so that the package speaks one class.
QByteArray keptPartBytes(const BxDocument &doc, const QString &name);
// What an XML part says, for telling whether two writings of it say the
// same: each element by namespace and local name, its attributes by
// namespace, local name and value in any order, and its text. How it is
// written does not count: the prefixes, the namespace declarations, the
// root's list of prefixes a reader may ignore, the XML declaration,
// comments, and white space between elements (but in the elements whose
// text it is). Empty when the part cannot be read.
QString xmlPartContent(const QByteArray &bytes);
// The ids of the styles a styles part defines; empty when it cannot be read.
QSet<QString> styleIdsOf(const QByteArray &part);
// Word's second copy of the styles part (stylesWithEffects) for the styles
// part written as `written`: the copy's own bytes with the styles added to
// the file's styles part added to it; empty when the styles part is not the
// file's with styles added.
QByteArray stylesCopyWithAddedStyles(const QByteArray &stylesAsRead, const QByteArray &written,
                                     const QByteArray &copyAsRead);
// One relationship of a relationships part the source had.
struct KeptRelationship
{
    QString id;
    QString type;
    QString target;
    bool external = false; // TargetMode "External": the target is outside the package
};
QList<KeptRelationship> keptRelationships(const BxDocument &doc, const QString &relsName);
// The parts of a Word source that no relationship of its package names.
QSet<QString> unrelatedPartNames(const BxDocument &document);
QList<QPair<QString, QString>> carriedRelationships(const BxDocument &doc,
                                                     const QStringList &excludedNoteTypes);
// The kept settings part with the on/off setting `name` turned on or off,
// placed where the schema puts it; the bytes as they were when it already is.
QByteArray patchKeptSettings(const QByteArray &bytes, const QString &name, bool wanted);
// The Word version a settings part says its document is laid out for
// (w:compatSetting "compatibilityMode"), 0 when it names none.
int docxCompatibilityMode(const QByteArray &settings);
void writeBorderLine(QXmlStreamWriter &xml, const QString &side, const BxBorderLine &line,
                     double distance);
void writeLatexAsOmml(QXmlStreamWriter &xml, const QString &latex);
// Whether markup a run keeps is an equation's m:oMath or m:oMathPara
// element; the root's local name, or empty.
bool isKeptOfficeMath(const QByteArray &kept);
QString keptOfficeMathRoot(const QByteArray &kept);
// A display equation in a paragraph of its own.
void writeDisplayMath(QXmlStreamWriter &xml, const QString &latex);
// A drawing shape as VML; the paragraphs of its text box, when it has any,
// are written by `writeTextBoxParagraph` inside a v:textbox.
void writeVmlShape(QXmlStreamWriter &xml, const BxShape &shape,
                   const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
// The same VML shape as a run (no equation).
void writeVmlShapeRun(QXmlStreamWriter &xml, const BxShape &shape,
                      const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
// The same shape's w:pict alone; one set in the line has no position, a
// floating one stands at `at` when given, else at the shape's own offset.
void writeVmlPict(QXmlStreamWriter &xml, const BxShape &shape,
                  const std::function<void(const BxParagraph &)> &writeTextBoxParagraph, bool inLine,
                  std::optional<QPointF> at = std::nullopt);
// A rectangle, ellipse, arc, polygon, curve, or a line without a text box,
// outside groups and boxes: it can stand among a paragraph's words as a
// DrawingML shape.
bool drawsAsWordShape(const BxShape &shape);
// A shape of a kind Word draws as its own shape, in a group or alone.
bool hasWordShapeKind(const BxShape &shape);
// The frame of a floating shape: what each axis is measured from in Word's
// terms (20.4.3.4, 20.4.3.5) and the offset or the alignment there, from
// the source's place; the way the text flows around it from its wrap.
struct BxDocxDrawingFrame;
BxDocxDrawingFrame floatingFrameOf(const BxShape &shape);
// A Word shape (wps:wsp) of the shape's kind, look and text in `box`
// (points: its offset in its group, or none for a shape alone); a group's
// member carries its own id.
void writeWordShape(QXmlStreamWriter &xml, const BxShape &shape, const QRectF &box, int memberId,
                    const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
// A picture (pic:pic, 20.2.2.5) of the image stored under `relId`, in `box`.
void writePictureGraphic(QXmlStreamWriter &xml, const BxImage &image, const QString &relId, int id,
                         const QString &name, const QRectF &box);
// A DrawingML transform (a:xfrm, 20.1.7.6) of `box`, in points.
void writeMemberTransform(QXmlStreamWriter &xml, const QRectF &box);
// An arc or a curve keeps its kind only as Word's own drawing (VML has
// neither a preset arc with angles nor curved pieces): it is written so
// wherever it stands, in a paragraph of its own as well.
bool keepsKindOnlyAsWordShape(const BxShape &shape);
// A shape its source set in the line as a character.
bool standsInLineAsCharacter(const BxShape &shape);
QString bulletGlyph(const BxParaFormat &format);
bool isCustomBullet(const BxParaFormat &format);
QString customBulletKey(const BxParaFormat &format);
int numberingKind(int numberingType);
void mergeRunFormat(BxCharFormat &target, const BxCharFormat &source);
// Opens a part for writing and sets up its stream writer.
bool openPart(QFile &file, const QString &path);
const brixo::Doc::BxStyleNameMap &styleNameMap();

// The ids of the comments whose marks (range starts, ends, references)
// stand in `markup`, in their order, each once.
QStringList commentIdsMarkedIn(const QString &markup);

// What a note written as read may name beyond its own bookmarks and tracked
// changes: the notes this save writes (under the ids they were read with),
// the comments, by the id each was read with to the one it is written with,
// and permission ranges, whose ids the body keeps as read too.
struct BxDocxStoryNames
{
    QSet<int> footnotes;
    QSet<int> endnotes;
    QHash<QString, int> comments;
};

// The ids and names a write has given and gives next, as one record: a
// trial write saves it and puts it back whole, so that the trial leaves no
// trace on the ids of the write.
struct BxDocxIdState
{
    int nextAnnotationId = 0;   // tracked changes and new bookmarks
    QSet<int> givenBookmarkIds;
    QHash<QString, int> changeIdsTaken; // of each kind, author and date: how many of the source's ids
    int nextRelId = 100;
    int nextDrawingId = 1;
    QSet<int> usedDrawingIds;
    QSet<QString> usedMediaTargets; // picture part names this write has given
    // The picture parts this write stores, by the SHA-1 of their bytes: a
    // part that shows the same picture relates the same part.
    QHash<QByteArray, QString> storedMedia;
    // The prefixes the root of the part being written declares: kept markup
    // that uses any other would leave the part unreadable.
    QSet<QString> rootPrefixes;
    // The root's declarations (prefix to URI) and the writer of that part:
    // kept markup written there leaves out what the root declares.
    QHash<QString, QString> rootNamespaces;
    const QXmlStreamWriter *rootWriter = nullptr;
    // The ids of the relationships of the header, footer, notes or comments
    // part being written (its source part `partSource`), and the ids its
    // kept pictures and links have been given there by their source ids.
    BxDocxRelationshipIds partRelIds;
    QHash<QString, QString> partRelIdMap;
};

class BxDocxWriterPrivate
{
public:
    BxDocxWriterPrivate();

    bool write(const BxDocument &doc, const QString &path);
    bool writeToDir(const BxDocument &doc, const QString &dirPath);

    // Package parts
    bool writePackageRelationships(const QString &dir, const BxDocument &doc);
    QList<QPair<QString, QString>> carriedPackageRelationships(const BxDocument &doc) const;
    bool writeCoreProperties(const QString &dir, const BxDocument &doc);
    bool writeContentTypes(const QString &dir, const BxDocument &doc);
    bool writeDocumentRelationships(const QString &dir, const BxDocument &doc);
    // Adds the relationships of `sourcePart`, the source of `writtenPart`,
    // that `relationships` does not name and that still lead somewhere in
    // the package written to `dir`.
    void keepUnnamedSourceRelationships(const BxDocument &doc, const QString &sourcePart, const QString &writtenPart,
                                        const QString &dir, QList<BxDocxRelationship> &relationships) const;
    QStringList generatedNoteTypes() const;
    QString keptMediaTarget(const QByteArray &digest);
    void collectSourceSections(const BxDocument &doc);
    bool copyKeptPart(const QString &dir, const QString &name, const QByteArray &bytes,
                      bool overwrite);
    // Flushes and closes a written part; false with lastError set when the
    // stream or the file failed (a full disk among them).
    bool finishPart(QFile &file, const QXmlStreamWriter *xml, const QString &part);
    // Writes `bytes` as the file `path` (named `part` in lastError).
    bool writeBinaryPart(const QString &path, const QByteArray &bytes, const QString &part);

    // Document part and body
    void writeDocumentPart(QXmlStreamWriter &xml, const BxDocument &doc);
    void writeBody(QXmlStreamWriter &xml, const BxDocument &doc);
    // The body elements written as the main part held them: the source's
    // text, taken when the save begins; the splice of the element whose
    // blocks start at flow position `p` of `flow`, when they are unchanged
    // (-1 when they are written anew); and, once the main part and its
    // relationships are written, the part with every element in place
    // whose markup says what its written blocks say of the parts and marks
    // outside it.
    void beginBodySplices(const BxDocument &doc);
    int unchangedBodyElementAt(const brixo::Doc::BxSection &section, const QList<int> &flow, int p,
                               const brixo::Doc::BxBlock *standIn = nullptr);
    // The comments (their w:id) whose ends and references, in a paragraph
    // the user deleted, came on to the start of the section's paragraph
    // `b`, when but for them it is the element read: the comment begun
    // before it ends where the deleted words were. Empty otherwise.
    QList<int> commentEndsComeBefore(const brixo::Doc::BxSection &section, int b) const;
    // Whether `standIn`, written in place of the section's block `b`, is
    // that block as read, an element of its own.
    bool standsInAsRead(const brixo::Doc::BxSection &section, int b, const brixo::Doc::BxBlock &standIn) const;
    // The paragraph or table at flow position `p` without the bookmarks the
    // user's deletion left as points before its (first cell's) words, when
    // without them it is the block read (those bookmarks stood in no place
    // of it), their names in `points`; null otherwise. `from` stands in
    // for that block where given.
    std::unique_ptr<brixo::Doc::BxBlock> withoutPointsLeftBefore(const brixo::Doc::BxSection &section,
                                                                  const QList<int> &flow, int p,
                                                                  QStringList *points,
                                                                  const brixo::Doc::BxBlock *from = nullptr);
    // A copy of the section's paragraph `b` without the page break it
    // begins with, where the file held that break apart from the paragraph
    // (as Word writes one): in a paragraph of its own before it, whose
    // markup goes into `breakMarkup`, or in a run ending the paragraph
    // before, which that paragraph has just written. Null for any other
    // block. Deleting the paragraph the break stood before gives the break
    // on to the next one, which is still the element read once the break
    // is written where it stood.
    std::unique_ptr<brixo::Doc::BxBlock> withoutBreakKeptBefore(const brixo::Doc::BxSection &section, int b,
                                                                 QString *breakMarkup) const;
    bool finishBodySplices(const QString &dir, const BxDocument &doc);
    bool keepPartsSayingTheSame(const QString &dir, const BxDocument &doc);
    bool keepContentTypesAsRead(const QString &dir, const BxDocument &doc);
    bool keepStrictPackageAsRead(const QString &dir, const BxDocument &doc);
    bool sourceDefinitionsStand(const QString &dir, const BxDocument &doc);
    // The paragraphs of header and footer parts written as read: each part
    // written with such paragraphs between marks, its source part and the
    // paragraphs' markup, applied once every part is written.
    struct StorySplices
    {
        QString partName;   // as written, "word/footer1.xml"
        QString sourcePart; // as read
        brixo::Doc::BxSourceSplices splices;
    };
    QList<StorySplices> storySplices;
    brixo::Doc::BxSourceText storySource;      // the part being written's source, while it is
    const BxSection *storySection = nullptr;   // the section whose header or footer is written
    std::optional<QList<QByteArray>> storyFramePieces(const BxDocxStoryFrame &frame, const QString &sourceName);
    bool writeStoryTableAsRead(QXmlStreamWriter &xml, const BxTable &table, const QString &sourceName);
    int storySpliceAt(const BxBlockList &blocks, size_t index);
    bool finishStorySplices(const QString &dir, const BxDocument &doc);
    brixo::Doc::BxSourceText bodySource;
    // What of the document goes into every block's fingerprint, taken once
    // for the body.
    brixo::Doc::BxDocumentSourceContext bodySourceContext;
    brixo::Doc::BxSourceSplices bodySplices;
    bool writingBodySplice = false; // between the marks of a splice
    QSet<quint32> splicedElements;  // the source elements written as read, by where they begin
    void collectCommentAnchors(const BxDocument &doc);
    void writeUnanchoredComments(QXmlStreamWriter &xml, const BxDocument &doc);
    void writeCodeBlock(QXmlStreamWriter &xml, const QString &code, const QString &language);
    void writeMathBlock(QXmlStreamWriter &xml, const QString &latex);
    void writeMarkerParagraph(QXmlStreamWriter &xml, const QString &style, const QString &breakType);
    void writeTableSpacer(QXmlStreamWriter &xml);
    void writeMarkerStyle(QXmlStreamWriter &xml, const QString &styleId);
    void writeHorizontalRule(QXmlStreamWriter &xml);
    // `source`: the section properties of the source this section was read
    // from, whose attributes and unheld children are kept; may be null.
    void writeSectionProperties(QXmlStreamWriter &xml, const BxPageSetup &setup, const QString ids[6],
                                bool continuous, const BxDocxSourceSection *source);
    // Writes the source's section properties as read when the header and
    // footer references written for the section (`ids`) are the source's own;
    // false when it wrote nothing.
    bool writeKeptSection(QXmlStreamWriter &xml, const BxDocxSourceSection &source, const QString ids[6]);
    // Starts a part's root element (in the main namespace) with every
    // namespace declaration kept XML may need.
    void startPartRoot(QXmlStreamWriter &xml, const QStringList &leading, const QString &rootName);
    // Writes kept markup into the part `xml` writes, without the namespace
    // declarations its root makes under the same prefixes.
    void writeRawXml(QXmlStreamWriter &xml, const QByteArray &fragment);

    // Paragraphs and runs
    void writeParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph, int sectionIndex,
                        int blockIndex);
    // Pictures and shapes that shared one paragraph in the file, in one
    // paragraph again, in their order, with the format that paragraph had.
    void writePictureParagraph(QXmlStreamWriter &xml, const QList<const BxBlock *> &members,
                               const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
    // A picture's run, with the bookmark begun before it and the run's
    // properties as the file had them.
    void writePictureRun(QXmlStreamWriter &xml, const BxImage &image);
    // The run of a picture or shape the paragraph being written holds.
    void writeAnchoredRun(QXmlStreamWriter &xml, const BxBlock &drawing);
    // Opens the w:hyperlink of `run`'s link.
    void startLink(QXmlStreamWriter &xml, const BxRun &run);
    // A picture that stood alone in a link goes back inside it: opens the
    // link, false for a drawing without one or one written inside a link.
    bool startDrawingLink(QXmlStreamWriter &xml, const BxBlock &drawing);
    bool writingLink = false; // inside a w:hyperlink written from runs
    void writeDrawingRun(QXmlStreamWriter &xml, const BxBlock &drawing);
    bool startDrawingChange(QXmlStreamWriter &xml, const BxBlock &drawing);
    void writeParagraphRuns(QXmlStreamWriter &xml, const QList<BxRun> &runs, int from,
                            const QList<QPair<int, const BxBlock *>> &pictures = {},
                            const QList<QPair<int, QString>> &proofMarks = {},
                            const QHash<QString, int> &bookmarkEnds = {},
                            const QList<QPair<int, QByteArray>> &keptMarks = {},
                            const QList<BxDocxSmartTag> &smartTags = {},
                            const QList<QPair<int, int>> &laterEnds = {});
    // A run's words as a w:t, marked to keep their spaces where they need it
    // or the source wrote them so.
    void writeText(QXmlStreamWriter &xml, const QString &piece, bool preserved = false);
    // Proofing marks of the source's paragraphs by paragraph id: the words
    // as read and each mark's offset in them and kind.
    std::optional<QHash<QString, QPair<QString, QList<QPair<int, QString>>>>> sourceProofMarks;
    void readSourceMarks();
    QList<QPair<int, QString>> placedProofMarks(const BxParagraph &paragraph, QByteArray &kept);
    // Those of paragraphs without an id, in the order read.
    QList<QPair<QString, QList<QPair<int, QString>>>> sourceUnnamedProofMarks;
    qsizetype nextUnnamedProofMarks = 0;
    // The smart tags of the source's body paragraphs, with the words as read:
    // by paragraph id, and those of paragraphs without one in the order read,
    // with the places in that order of each paragraph's words.
    QHash<QString, QPair<QString, QList<BxDocxSmartTag>>> sourceSmartTags;
    QList<QPair<QString, QList<BxDocxSmartTag>>> sourceUnnamedSmartTags;
    QHash<QString, QList<qsizetype>> sourceUnnamedSmartTagPlaces;
    qsizetype nextUnnamedSmartTags = 0;
    // The smart tags of a paragraph at their offsets in its words as they are
    // now; those around words the user changed are left out.
    QList<BxDocxSmartTag> placedSmartTags(const BxParagraph &paragraph);
    // Links the source's body paragraphs held inside other links (the model
    // holds one link on each run), kept as smart tags are: their attributes
    // in the main namespace and the words they held.
    QHash<QString, QPair<QString, QList<BxDocxSmartTag>>> sourceLinksInLinks;
    QList<QPair<QString, QList<BxDocxSmartTag>>> sourceUnnamedLinksInLinks;
    QHash<QString, QList<qsizetype>> sourceUnnamedLinksInLinksPlaces;
    qsizetype nextUnnamedLinksInLinks = 0;
    QList<BxDocxSmartTag> placedLinksInLinks(const BxParagraph &paragraph);
    QList<BxDocxSmartTag> placedSpans(const BxParagraph &paragraph,
                                      const QHash<QString, QPair<QString, QList<BxDocxSmartTag>>> &named,
                                      const QList<QPair<QString, QList<BxDocxSmartTag>>> &unnamed,
                                      const QHash<QString, QList<qsizetype>> &places, qsizetype &nextUnnamed);
    // Those of the paragraph being written, at the offsets of its words now;
    // and those open.
    QList<BxDocxSmartTag> linksInLinks;
    QList<QPair<int, int>> openLinksInLinks; // end, field scope outside it
    int splitLinkRunsAt(QList<BxRun> &runs, int offset);
    void openLinksInLink(QXmlStreamWriter &xml, const BxRun &run, int at);
    void closeLinksInLink(QXmlStreamWriter &xml, int upTo);
    // Where the source's comment ranges start and end among the words of
    // their paragraphs (by comment id): the words as read, the offset in them
    // and the place in the body's order; and the start tag and properties of
    // the run that held each comment's reference.
    struct SourceCommentMark
    {
        QString text;
        int offset = 0;
        int order = 0;
    };
    QHash<int, SourceCommentMark> sourceCommentStarts;
    QHash<int, SourceCommentMark> sourceCommentEnds;
    QHash<int, QPair<QByteArray, QByteArray>> sourceCommentReferenceRuns;
    // The comment marks of a paragraph (those of `starts` and `ends`) that
    // go back among its words where they stood, taken out of the lists:
    // each at its offset in the words as they are now, as markup.
    QList<QPair<int, QByteArray>> placedCommentMarks(const QString &now, QList<int> &starts, QList<int> &ends);
    // The marks of the comments of `starts` and `ends` that the source does
    // not place, where their anchors stand among the paragraph's words
    // (taken out of the lists), in a Word source; those anchored on no
    // words stay.
    QList<QPair<int, QByteArray>> anchoredCommentMarks(int textLength, QList<int> &starts, QList<int> &ends);
    // The permission marks the source has before its body's first paragraph.
    QList<QByteArray> sourceLeadingMarks;
    QList<QByteArray> takeLeadingMarks(QByteArray &kept);
    // The bookmarks of the source's paragraphs that end in the paragraph they
    // begin in, by name: the paragraph's words as read, the bookmark's start
    // and end in them.
    QHash<QString, QPair<QString, QPair<int, int>>> sourceBookmarkSpans;
    // The place among the body's paragraphs, from 1, of the one each of
    // those of the body stood in.
    QHash<QString, int> sourceBookmarkParagraphs;
    // The bookmarks the source began between blocks, right before a
    // paragraph rather than inside it (by name); the place of each bookmark
    // start and end among the source's (starts by name, ends by the id as
    // read), which orders the marks written at one place; and, for a
    // bookmark set as a point, how many proofing marks at its place stood
    // before it (by name).
    QSet<QString> sourceBookmarkStartsBetween;
    // Those of them the source ended there too, as points before the
    // paragraph; and those this save wrote so before the paragraph being
    // written.
    QSet<QString> sourceBookmarkPointsBetween;
    QSet<QString> bookmarkPointsBeforeParagraph;
    QHash<QString, int> sourceBookmarkStartOrder;
    QHash<int, int> sourceBookmarkEndOrder;
    QHash<QString, int> sourcePointProofMarksBefore;
    // Where a run holding only markup kept as read (a drawing, an emoji Word
    // wrote for older readers too) stood among the proofing marks at its
    // place: by paragraph id, the words as read and, for each such run, its
    // offset and the marks at that offset before it.
    QHash<QString, QPair<QString, QList<QPair<int, int>>>> sourceProofsBeforeKeptRuns;
    QList<QPair<int, int>> proofsBeforeKeptRuns(const BxParagraph &paragraph);
    // Those of the paragraph being written, at the offsets of its words now.
    QList<QPair<int, int>> keptRunProofs;
    // The words the source's main part wrote as w:t with xml:space="preserve"
    // though they have no space at an edge (as some programs write every
    // w:t): written the same way while they stand as read; all words so
    // when the source wrote every w:t so.
    QSet<QString> sourcePreservedTexts;
    bool sourcePreservesEveryText = false;
    // Where such w:t stood among their paragraphs' words as read (start,
    // end): by paragraph id, and in the order read for those without one;
    // and the runs of the paragraph being written that hold their words.
    QHash<QString, QPair<QString, QList<QPair<int, int>>>> sourcePreservedRanges;
    QList<QPair<QString, QList<QPair<int, int>>>> sourceUnnamedPreservedRanges;
    QHash<QString, QList<qsizetype>> sourceUnnamedPreservedPlaces;
    qsizetype nextUnnamedPreservedRanges = 0;
    QSet<const BxRun *> preservedRuns(const BxParagraph &paragraph, const QList<BxRun> &runs);
    QSet<const BxRun *> keptPreservedRuns;
    // The breaks of the source's main part that the model's break
    // characters do not tell whole (a line break written with its type, one
    // that clears floating objects, a column break, a carriage return): by
    // paragraph id, and those of paragraphs without one in the order read,
    // with the paragraph's words as read and each break's offset in them
    // (and the places in that order of each paragraph's words).
    struct SourceBreak
    {
        int offset = 0;
        bool carriageReturn = false;
        QString type;
        QString clear;
    };
    using SourceBreaks = QPair<QString, QList<SourceBreak>>;
    QHash<QString, SourceBreaks> sourceBreaks;
    QList<SourceBreaks> sourceUnnamedBreaks;
    QHash<QString, QList<qsizetype>> sourceUnnamedBreakPlaces;
    qsizetype nextUnnamedBreaks = 0;
    // Those of the paragraph being written, by the run that holds each and
    // its offset in the run's words.
    QHash<const BxRun *, QHash<int, SourceBreak>> keptBreaks;
    QHash<const BxRun *, QHash<int, SourceBreak>> placedBreaks(const BxParagraph &paragraph,
                                                               const QList<BxRun> &runs);
    // The bookmarks this save began before the paragraph being written: ids
    // by name.
    QHash<QString, int> bookmarkStartsBeforeParagraph;
    QHash<QString, int> bookmarkEnds(const BxParagraph &paragraph, const QList<BxRun> &runs, bool inBody);
    void placeBookmarkPoints(QList<BxRun> &runs);
    // The bookmarks of the source's body that end in a later paragraph than
    // the one they begin in, by name: the words as read of the paragraph
    // they end in and its id, the end's offset in them, and how many of the
    // body's paragraphs later it comes.
    struct SpanEnd
    {
        QString text;
        QString paragraphId; // w14:paraId, where Word gave one
        int end = 0;
        int paragraphsLater = 0;
        bool afterParagraph = false; // between that paragraph and the next block
        bool afterTable = false;     // that paragraph is a cell's: after the body's table
        int paragraph = 0;           // that paragraph's place among the body's, from 1
    };
    QHash<QString, SpanEnd> sourceBookmarkSpanEnds;
    // The places of the source's body paragraphs, from 1: by id, and by where
    // each one's start tag ends in the main part.
    QHash<QString, int> sourceParagraphPlaces;
    QList<qint64> sourceParagraphTagEnds;
    // The place as read of a body paragraph of the model; 0 when unknown.
    int sourceParagraphPlace(const BxParagraph &paragraph);
    // The bookmarks begun in paragraphs written that ended in a paragraph of
    // the source now gone (deleted), which stood before `next`: they end
    // where it stood, right before `next`.
    void endBookmarksOfParagraphsGone(QXmlStreamWriter &xml, const BxParagraph &next);
    // Such bookmarks begun in a paragraph written and not yet ended: name,
    // id, and the body's paragraphs written since.
    struct OpenBookmark
    {
        QString name;
        int id = -1;
        int paragraphsSince = -1; // -1 while its own paragraph is written
        bool endsAfterThisParagraph = false;
        bool endsAfterTable = false; // after the body's table being written
    };
    QList<OpenBookmark> bookmarksEndingLater;
    // Ends the bookmarks ending later that `ends` picks, in the source's order.
    void endOpenBookmarksIf(QXmlStreamWriter &xml, const std::function<bool(const OpenBookmark &)> &ends);
    // The body's part and how deep paragraphs being written stand in it (a
    // text box's paragraph inside another is not one of the body's).
    const QXmlStreamWriter *bodyXml = nullptr;
    int paragraphDepth = 0;
    // Where the bookmarks begun in earlier paragraphs end among the words
    // `now` of the body's paragraph being written: offset and id.
    QList<QPair<int, int>> laterBookmarkEnds(const BxParagraph &paragraph, const QString &now);
    // The content controls of the source's main part: around blocks of the
    // body or of a cell, around rows of a table or around cells of a row.
    // Each with its properties as read (`w:sdtPr`, `w:sdtEndPr`), the
    // control it stands in (-1 for none), where it stands (the table, by its
    // place among the body's tables, row and cell; -1 for the body), what it
    // holds (the words and id of its first and last block; rows and cells by
    // their place) and how many blocks, rows or cells come before it.
    struct SourceControl
    {
        enum Kind { Blocks, Rows, Cells };
        Kind kind = Blocks;
        QByteArray properties;
        qsizetype parent = -1;
        int table = -1;
        int row = -1;
        int cell = -1;
        QString firstWords;
        QString firstId;
        QString lastWords;
        QString lastId;
        int blocksBefore = 0;
        int blocks = 0;
    };
    // The body's tables as read, by their place in the body (outer before
    // inner): their rows and words.
    struct SourceTable
    {
        qint64 offset = -1; // just past its w:tbl start tag in the main part
        int rows = 0;
        QString words;
        // The blocks and words each cell held, by its row and its place in
        // the row, and how many cells each row held.
        QHash<QPair<int, int>, int> cellBlocks;
        QHash<QPair<int, int>, QString> cellWords;
        QHash<int, int> rowCells;
        QStringList rowIds; // each row's w14:paraId, empty where it had none
    };
    QList<SourceControl> sourceControls;
    // The controls by what holds them: kind, table, row and cell.
    QMap<std::tuple<int, int, int, int>, QList<qsizetype>> sourceControlPlaces;
    QList<SourceTable> sourceTables;
    bool sourceControlsRead = false;
    bool sourceTablesHoldControls = false;
    void readSourceControls();
    // The controls of one sequence being written (the body's blocks, a
    // cell's, a table's rows, a row's cells): those to look for, the next
    // one, those open with the blocks written in each, the blocks written.
    struct ControlCursor
    {
        struct Open
        {
            qsizetype control = -1;
            int written = 0;
        };
        QList<qsizetype> controls;
        qsizetype next = 0;
        QList<Open> open;
        int written = 0;
        // How many fewer blocks (or rows) the sequence holds than it was
        // read with: a block may stand that many places before its own.
        int fewer = 0;
    };
    ControlCursor bodyControls;
    bool bodyControlsSet = false;
    ControlCursor *cellControls = nullptr; // the cell being written, in the body
    int currentSourceTable = -1;           // the body's table being written, as read
    QList<int> currentReadRows;            // for each of its rows, the row read it is, or -1
    int nextSourceTable = 0;
    ControlCursor controlsOf(SourceControl::Kind kind, int table, int row, int cell) const;
    // Opens the controls that began with `block` (its words and id), closes
    // those open that ended with it (or all, given none).
    void beginControlAt(QXmlStreamWriter &xml, const BxBlock &block);
    void endControlAfter(QXmlStreamWriter &xml, const BxBlock *block);
    void beginControls(QXmlStreamWriter &xml, ControlCursor &cursor, const QString &words, const QString &id);
    void endControls(QXmlStreamWriter &xml, ControlCursor &cursor, const QString &words, const QString &id);
    void endAllControls(QXmlStreamWriter &xml, ControlCursor &cursor);
    void beginBlockControls(QXmlStreamWriter &xml, ControlCursor *cursor, const BxBlock &block);
    // The words of a cell as a control around cells knows them.
    static QString wordsOfCell(const brixo::Doc::BxTableCell *cell);
    void endBlockControls(QXmlStreamWriter &xml, ControlCursor *cursor, const BxBlock &block);
    // The body's table `table` is as read: its place among the source's
    // tables, or -1. `asRead` is what of it stands as read.
    int sourceTableOf(const QXmlStreamWriter &xml, const BxTable &table, const BxDocxTableAsRead &asRead);
    // For each row of the body's table `table`, the row read it is: the rows
    // standing as read (`asRead`), and between two of them as many rows as
    // were read there, whose words changed; -1 for the others.
    static QList<int> readRowsOf(const BxTable &table, const BxDocxTableAsRead &asRead, int readRows);
    // The cell read that the cell `cell` of a row written is, the row read
    // being `readRow` with its cells from `from` on not yet found: by its
    // place while the row holds as many cells as read (`cells` now), else
    // the next read that held the words it holds; -1 for none.
    int readCellOf(int sourceTable, int readRow, int from, int place, int cells, const BxTableCell *cell) const;
    // Ends the bookmarks that end after the paragraph or the body's table
    // just written, or all that no later block took, where the body ends.
    enum class BookmarkEnds { All, AfterParagraph, AfterTable };
    void endOpenBookmarks(QXmlStreamWriter &xml, BookmarkEnds which = BookmarkEnds::All);
    // The permission marks of the source's paragraphs by their markup: the
    // paragraph's words as read and the mark's offset in them.
    QHash<QByteArray, QPair<QString, int>> sourcePermissionPlaces;
    // Where each such mark stood among the bookmark starts and ends (in
    // their order, sourceBookmarkStartOrder's), by its markup.
    QHash<QByteArray, int> sourceRangeMarkOrder;
    // The source's paragraphs that held no run, only marks: by id, and
    // those without one by the names of the bookmarks they held; and
    // whether the paragraph being written is one.
    QSet<QString> sourceParagraphsWithoutRuns;
    QSet<QString> sourceBookmarksWithoutRuns;
    // The range marks the source's body held between its blocks, by markup.
    QSet<QByteArray> sourceMarksBetweenBlocks;
    bool writingParagraphWithoutRuns = false;
    QList<QPair<int, QByteArray>> placedPermissionMarks(const QString &now, QByteArray &kept);
    // A run holding kept markup is split only where `written`, when given,
    // says that markup is not written here (another format's).
    static int splitRunsAt(QList<BxRun> &runs, int offset,
                           const std::function<bool(const QByteArray &)> &written = {});
    void writeRun(QXmlStreamWriter &xml, const BxRun &run, bool pageFields = true);
    void writeInlineMath(QXmlStreamWriter &xml, const BxRun &run, bool pageFields);
    void writePageField(QXmlStreamWriter &xml, const BxCharFormat &format, const QString &instruction);
    static QString pageFieldInstruction(const BxRun &run, bool pages);
    static bool pageReferenceKept(const BxRun &run);
    void writeDeletedRun(QXmlStreamWriter &xml, const BxRun &run, bool asText = false);
    // `between` is called before each run but the first with the offset of
    // the run's text in the paragraph (`offset` being that of the first).
    void writeTrackedRuns(QXmlStreamWriter &xml, const QList<BxRun> &runs, int from, int to,
                          const std::function<void(int)> &between = {}, int offset = 0);
    bool writeCommentAsRead(QXmlStreamWriter &xml, const BxComment &comment, int id,
                            const QSet<QString> &sourceStyleIds);
    // Kept fields (the structure of a field as read, on runs without text).
    bool writeSimpleFieldTag(QXmlStreamWriter &xml, const QByteArray &markup);
    // The page fields the source paragraph being written held (page
    // numbers, page counts and page references the model holds as its
    // placeholders), simple and complex, each as the part held it with its
    // instruction as read: one the user left as read goes back in them, its
    // result as cached.
    struct SourcePageField
    {
        QString instruction;
        QList<QPair<QString, QString>> attributes; // a simple field's, by local names of the W namespace
        QString result;
        QByteArray markup;
        // A complex field's begin, separator and end as read (the separator
        // empty where it has none); empty for a simple field.
        QList<QByteArray> fieldChars;
        qsizetype at = 0; // where it starts in the paragraph's markup
        int resultRuns = 0; // a complex field's runs of its cached result
    };
    QList<SourcePageField> sourcePageFields;
    QList<SourcePageField> pageFieldsAsRead(const BxParagraph &paragraph) const;
    bool writePageFieldAsRead(QXmlStreamWriter &xml, const BxRun &run);
    // The runs after a page field written so that stand for its cached
    // result: the reader keeps one run without words for each.
    int pageFieldRunsToSkip = 0;
    bool skipsPageFieldResult(const BxRun &run);
    void readSourceLinks();
    // Writes a link's outside target; the relationship id it took.
    QString writeLinkTarget(QXmlStreamWriter &xml, const QString &url);
    // Marks a link followed as the file had it: the source link related by
    // `relId` in the main part, else any link of the file to `address`.
    void writeLinkHistory(QXmlStreamWriter &xml, const QString &address, const QString &relId = QString());
    void readLinkHistory(const QByteArray &part, const QHash<QString, QString> &targets,
                         QSet<QString> *followedIds = nullptr);
    bool skipsFieldEnd(const BxRun &run);
    bool finishStoryPart(QFile &file, const QXmlStreamWriter *xml, const QString &part);
    int openFieldScope() { return std::exchange(simpleFieldFloor, openSimpleFields); }
    void closeFieldScope(QXmlStreamWriter &xml, int floor);
    void writeDropCapParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph);
    void writeParagraphProperties(QXmlStreamWriter &xml, const BxParaFormat &format,
                                  const QString &styleName, const BxParaFormat *base,
                                  const BxCharFormat *markFormat);
    // `stated`: the w:rPr element is written also when it has nothing to
    // say (w:rPrChange must hold one).
    void writeRunProperties(QXmlStreamWriter &xml, const BxCharFormat &format,
                            const BxCharFormat *previous, const QString &author, int kerning,
                            const QDateTime &changeDate = QDateTime(), bool stated = false);
    // Writes the run properties a format kept from its source while the
    // format is as it was read; false when they are to be written anew.
    void startShapeRun(QXmlStreamWriter &xml, const BxShape &shape);
    bool writeKeptRunProperties(QXmlStreamWriter &xml, const QString &properties, const BxCharFormat *format);
    bool writeKeptSymbol(QXmlStreamWriter &xml, const BxRun &run);
    void writeRubyRun(QXmlStreamWriter &xml, const BxRun &run);
    // A paragraph's own attributes and its properties element as read; false
    // when the properties are to be written from the model.
    void writeKeptParagraphAttributes(QXmlStreamWriter &xml, const BxParaFormat &format);
    // Kept attribute text of a paragraph or row: its ids only the first time
    // they are written.
    void writeKeptAttributesOnce(QXmlStreamWriter &xml, const QString &attributes);
    // Kept attributes in the namespaces the part declares; `withoutIds`
    // leaves the paragraph ids out.
    void writeKeptAttributes(QXmlStreamWriter &xml, const BxKeptAttributes &attributes, bool withoutIds);
    // A run element's kept attributes (BxRunExtras::keptAttributes), when the
    // document was read from a Word file.
    void writeKeptRunAttributes(QXmlStreamWriter &xml, const QString &attributes);
    bool writeKeptParagraphProperties(QXmlStreamWriter &xml, const BxParagraph &paragraph);
    // `mark`: the mark of a paragraph holding no text, which must be as read.
    bool writeKeptParagraphProperties(QXmlStreamWriter &xml, const BxParaFormat &format, const QString &styleName,
                                      const BxCharFormat *mark);
    QString paragraphStyleId(const QString &styleName) const;
    bool sourceDefinesStyle(const QString &id);
    // The id a style of the model is written with: a style of the Word
    // source keeps its own; another is given the id Word would give it, its
    // name without blanks, made unique in the part.
    QString styleIdOf(const QString &styleName);
    bool writeSourceBackground(QXmlStreamWriter &xml, const BxDocument &doc, const QColor &pageColor);
    // Writes markup kept from a Word source; false when it wrote nothing.
    bool writeKeptXml(QXmlStreamWriter &xml, const QByteArray &bytes);
    // The kept markup as it is to be written, its relationship references
    // and drawing ids pointed at this package's; none when it cannot be.
    std::optional<QString> keptXmlText(const QByteArray &bytes);
    QString mappedRelationshipId(const QString &oldId);
    // The same for the header or footer part being written, whose
    // relationships are its own: pictures only.
    QString mappedPartRelationshipId(const QString &oldId);
    // The source part that a relationship of the part being written names;
    // empty when it names none there.
    QString keptReferencedPart(const QString &oldId) const;
    QByteArray withCarriedDiagramIds(const QString &part, const QByteArray &bytes) const;

    // Tables
    void writeTable(QXmlStreamWriter &xml, const BxTable &table, int depth);
    void writeTableProperties(QXmlStreamWriter &xml, const BxTable &table);
    // The w:tblInd that puts the table's left line at its indent.
    std::optional<double> tableIndent(const BxTable &table) const;
    void writeFloatingTablePlace(QXmlStreamWriter &xml, const BxTable &table);
    static BxDocxTableRowRules tableRowRules(const BxTable &table);
    // `source`: the row as read, whose markup the row is written with.
    void writeTableRow(QXmlStreamWriter &xml, const BxTable &table, int row,
                       const BxDocxTableRowRules &rules, int depth, const BxDocxSourceRow *source);
    void writeTableCell(QXmlStreamWriter &xml, const BxTableCell &cell, int depth);
    QHash<size_t, QList<const BxBlock *>>
    shapesAmongWords(const std::vector<std::unique_ptr<BxBlock>> &blocks) const;
    void writeCellProperties(QXmlStreamWriter &xml, const BxTableCell &cell);
    // The tables of the source's main part by where they stood, read once
    // per save, and those this save has written with their own markup.
    std::optional<QHash<qint64, BxDocxSourceTable>> sourceTableMarkup;
    QSet<qint64> sourceTablesWritten;
    // What of the source's markup of a table of the main part is written
    // back: its properties while they are as read, its grid while its
    // columns are, and for each row the row as read it still is (null for a
    // row the user added or changed). Nothing for a table not read from the
    // main part, or one that another table of this save took.
    struct KeptTable
    {
        const BxDocxSourceTable *source = nullptr;
        bool properties = false;
        bool grid = false;
        QList<const BxDocxSourceRow *> rows;
    };
    KeptTable keptSourceTable(const BxTable &table, const BxDocxTableAsRead &asRead);

    // Pictures: the relationship id of the part being written (the
    // document part, or the part whose pictures `currentPartMedia` collects)
    // to a part holding these bytes. A picture the package already stores is
    // related there again, not stored a second time.
    QString addImageMedia(const BxImage &image);
    QString addMediaBytes(const QByteArray &bytes, const QString &extension, const QString &mimeType);
    // The same for a header, footer, notes or comments part; a picture new to
    // the package is stored as the source's part of it, else as a part named
    // after `stem` ("media/header1_image2.png").
    QString addPartMediaBytes(const QByteArray &bytes, const QString &extension, const QString &stem,
                              const QString &type = QStringLiteral("image"), const QString &wanted = QString());
    void writeDrawing(QXmlStreamWriter &xml, const BxImage &image, const QString &relId);

    // Numbering
    // Reads the source's numbering part for an edited save: its definitions
    // stay as they are, and lists the user made are numbered after them.
    void prepareKeptNumbering(const BxDocument &doc, bool modified);
    // The source's list instance a paragraph names while its list is as read;
    // 0 when the numbering is written anew or the list changed.
    int keptListNumId(const BxParaFormat &f) const;
    void collectNumbering(const BxDocument &doc);
    // Forgets the lists, bullets and pictures a save collected for the
    // numbering part.
    void clearNumbering();
    void writeNumberingDefinitions(QXmlStreamWriter &xml);
    QByteArray mergedNumbering(const QByteArray &generated) const;
    bool writeNumberingPart(const QString &dir, const BxDocument &doc);
    bool writeNumberingRelsPart(const QString &dir);
    void collectBlockNumbering(const BxBlock *block, QSet<int> &usedKinds, int depth);
    // `markSize`: the size of the paragraph's first words, which its
    // number takes.
    void collectParagraphNumbering(const BxParaFormat &format, QSet<int> &usedKinds, double markSize = 0);
    // Where each level of a definition (by its id) stands: its number at
    // the indent of the first paragraph met at that level, its words a
    // number's width and a gap of a third of a line further on, where the
    // page starts them.
    struct ListLevelPlace
    {
        double left = 0;
        double textStart = 0;
    };
    QHash<int, QMap<int, ListLevelPlace>> listLevelPlaces;
    void noteListLevelPlace(int abstractId, const BxParaFormat &format, const QString &mark, double markSize);
    void writeListLevelPlace(QXmlStreamWriter &xml, int abstractId, int level) const;
    int numberedAbstractId(const BxParaFormat &format) const;

    // Styles
    void resolveStyleDefaults(const BxDocument &doc);
    bool writeStylesPart(const QString &dir, const BxDocument &doc);
    // Whether the written parts need a styles part: they name a style
    // other than the default paragraph style, or the model holds styles.
    bool stylesNeeded(const BxDocument &doc);
    QByteArray stylesPartAsRead(const BxDocument &doc) const;
    QByteArray stylesPartWithAddedStyles(const BxDocument &doc);
    // True while the styles the Word source defines stand as they were read,
    // styles the user added beside them aside.
    bool sourceStylesStand(const BxDocument &doc);
    // A paragraph style `id` the Word source does not define, from the
    // model's `style` (or, without one, from its id alone), as Word writes a
    // style it adds.
    void writeAddedStyle(QXmlStreamWriter &xml, const BxDocument &doc, const QString &id, const BxStyle *style);
    // A style of the model with what `kept` holds of it as the source had
    // it, as the whole styles part writes it.
    void writeFileStyle(QXmlStreamWriter &xml, const BxDocument &doc, const BxStyle &style,
                        const BxDocxKeptStyle *kept);
    BxCharFormat resolvedStyleRunFormat(const QString &styleName) const;

    // Settings
    bool writeSettingsPart(const QString &dir);

    // Faces. A face this program carries is named by the name its installed
    // face goes by, and the font table gives the carried name beside it.
    QString faceName(const QString &family);
    void noteCarriedFaces(const BxCharFormat &format);
    bool writeFontTablePart(const QString &dir);

    // Notes and comments
    void collectNotes(const BxDocument &doc);
    bool writeNotesPart(const QString &dir, const BxDocument &doc, bool endnotes);
    void takePartSource(const BxDocument &doc, QLatin1String type);
    std::optional<QString> storyMarkupAsRead(const QByteArray &markup, const QSet<QString> &sourceStyleIds,
                                             const BxDocxStoryNames *names = nullptr);
    bool noteWritableAsRead(const BxDocument &doc, const QByteArray &markup, const BxDocxStoryNames &names,
                            const QString &rootName);
    bool noteDrawingsWritable(const BxDocument &doc, const QList<const BxBlock *> &drawings, const QString &rootName);
    bool writableInNotesPart(const BxDocument &doc, const QString &rootName, const std::function<bool()> &attempt);
    void writeNoteCommentMarks(QXmlStreamWriter &xml, const QStringList &readIds, const BxDocxStoryNames &names,
                               bool start);
    bool writeCommentsPart(const QString &dir, const BxDocument &doc);
    // What a story written as read may name: the notes of this save and the
    // comments under the ids they are written with (once those are known).
    BxDocxStoryNames storyNames(const BxDocument &doc) const;

    // Headers and footers
    void collectHeaderFooterComments(const BxDocument &doc);
    // The marks of the comments the source part `sourcePart` of a header or
    // footer written from the model held, under the ids they are written
    // with: by the place among `blocks`' paragraphs (those of their tables'
    // cells too) of the paragraph each stood in, the ranges begun there and
    // those ended there.
    QHash<int, QPair<QList<int>, QList<int>>> headerFooterCommentMarks(const QString &sourcePart,
                                                                      const BxBlockList &blocks) const;
    bool writeSectionHeadersFooters(const BxSection &section, const BxDocument &doc, QString ids[6]);
    bool writeHeaderFooterPart(const QString &dir, const QString &partName, const BxBlockList &blocks,
                               const QString &watermarkText, const QString &watermarkImage = QString(),
                               const QString &sourceName = QString());
    bool writeHeaderFooterAsRead(const QString &dir, const QString &partName, const BxBlockList &blocks,
                                 const QString &watermarkText, const QString &watermarkImage,
                                 const QString &sourceName);
    std::optional<QByteArray> storyWithIdsAnew(const QByteArray &bytes, const BxDocxStoryNames *names = nullptr);
    // The markup of the source part a header or footer written from the
    // model keeps around its paragraphs (its tables, content controls and
    // the marks between paragraphs), with its ids numbered for this save:
    // one piece before each of `blocks` and one after the last. None when
    // the part's paragraphs no longer stand one for one as read, or when
    // nothing but white space stands around them.
    std::optional<QList<QByteArray>> headerFooterFrame(const QString &partName, const QString &sourceName,
                                                       const BxBlockList &blocks, bool watermark);
    void writeHeaderFooterParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph);
    // `ids`: the ids of the part's source `sourcePart` (in `doc`, none for a
    // new part), whose order the part keeps.
    bool writePartRelationships(const QString &dir, const QString &partName, const QList<BxDocxMedia> &media,
                                const QList<QPair<QString, QString>> &links, const BxDocxRelationshipIds &ids,
                                const BxDocument *doc, const QString &sourcePart);

    // State of one write
    BxDocxIdState idState;
    const BxDocument *document = nullptr;
    const BxCharFormat *baseRunFormat = nullptr;
    // The faces a run of the paragraph being written was read with when the
    // file gave it none of its own (those of the paragraph's style).
    const BxCharFormat *styleFaces = nullptr;
    BxBorderLine cellEdgeBorders[4];
    // The properties of the table whose rows are being written.
    const BxTableProperties *rowTable = nullptr;
    // For each grid column of the table being written, the cell above that
    // spans rows down into the row being written from that column, and the
    // rows it covers below that row: each covered row gets a continuation
    // cell there.
    struct RowMerge
    {
        const BxTableCell *cell = nullptr;
        int rowsLeft = 0;
    };
    std::vector<RowMerge> rowMerges;
    BxCharFormat defaultRunFormat;
    bool hasDefaultRunFormat = false;
    QString defaultStyleId;
    BxParaFormat defaultParaFormat;
    QString defaultDisplayName;
    bool sourceIsDocx = false;
    // Whether the package says it is laid out as Word 2013 and later lay
    // out, where a table's indent places its left line, not its words.
    bool tableIndentPlacesLine = false;
    QString mainPartName = QStringLiteral("word/document.xml"); // the main part this write makes
    // The kept parts this write copies into the package.
    QStringList keptPartNames;
    // The pictures and shapes the paragraph being written holds.
    QList<const BxBlock *> paragraphAnchoredImages;
    QList<BxDocxMedia> documentMedia;
    int nextImageNumber = 1;
    // The drawing id `wanted` when no drawing has it yet, else the next free
    // one; 0 for the next free one.
    int takeDrawingId(int wanted);
    bool keptDrawingHolds(const BxImage &image) const;
    bool keptShapeHolds(const BxShape &shape) const;
    // The colours of the source file's theme, which its shapes may name.
    const QMap<QString, QColor> &sourceThemeColors() const;
    mutable std::optional<QMap<QString, QColor>> sourceTheme;
    // The pictures of a part's blocks that sit in a text box written as
    // read, which holds them in its markup. A box whose pictures changed is
    // written from the model, its pictures beside it.
    QSet<const BxImage *> picturesInBoxesAsRead(const std::vector<std::unique_ptr<BxBlock>> &blocks);
    bool boxesStandAsRead(const BxShape &shape, const QString &kept) const;
    QSet<const BxShape *> boxesWithPicturesChanged;
    // A shape in a paragraph of its own: the drawing it was read from while
    // that still says what the shape is, with the shape's text-box
    // paragraphs in each of its text boxes; else as VML.
    void writeShape(QXmlStreamWriter &xml, const BxShape &shape,
                    const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
    // A shape of another format that stands among a paragraph's words, as
    // a run holding a DrawingML shape in the line or floating from the
    // paragraph, with its VML fallback.
    void writeWordShapeRun(QXmlStreamWriter &xml, const BxShape &shape,
                           const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
    // The groups of drawings written as one Word group (an HWPX container's
    // members standing among one paragraph's words), by their number, the
    // members in their order; and those written so far.
    QHash<int, QList<const BxBlock *>> wordGroups;
    QSet<const BxBlock *> wordGroupsWritten;
    void findWordGroups(const BxDocument &doc);
    // The members of the Word group `block` belongs to; null for none.
    const QList<const BxBlock *> *wordGroupOf(const BxBlock &block) const;
    // For a member of a Word group standing as a block of its own: the
    // group in a paragraph of its own where its first member stands, else
    // nothing; false for a block of no Word group.
    bool writeGroupParagraph(QXmlStreamWriter &xml, const BxBlock &block,
                             const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
    bool keptGroupHolds(const QList<const BxBlock *> &members) const;
    // The group as a run holding one floating DrawingML group: the drawing
    // it was read from while that still holds.
    void writeGroupRun(QXmlStreamWriter &xml, const QList<const BxBlock *> &members,
                       const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
    // A connector line as a run holding a DrawingML connector in the line
    // or floating where its source placed it, with its VML fallback; and
    // the same run in a paragraph of its own.
    void writeConnectorRun(QXmlStreamWriter &xml, const brixo::Doc::BxConnector &connector);
    void writeConnector(QXmlStreamWriter &xml, const brixo::Doc::BxConnector &connector);
    // The same shape as a run of a paragraph holding other drawings.
    void writeShapeRun(QXmlStreamWriter &xml, const BxShape &shape,
                       const std::function<void(const BxParagraph &)> &writeTextBoxParagraph);
    QHash<QByteArray, QString> mediaIdByDigest;
    // The source's parts nothing relates, carried as read on an edited save.
    QSet<QString> unrelatedSourceParts;
    bool carriesPart(const QString &name) const
    {
        return isStandardPackagePart(name) || unrelatedSourceParts.contains(name);
    }
    QHash<QByteArray, QString> keptMediaByDigest; // source picture parts by content, relative to word/
    QSet<QString> keptMediaTargets;               // their names, which new pictures do not take
    QList<BxDocxMedia> numberingMedia;
    QList<BxDocxMedia> headerFooterMedia;
    QList<BxDocxMedia> *currentPartMedia = nullptr; // pictures of the header or footer being written
    QString currentPartStem;                        // its name without ".xml", which its new pictures take
    // The source part the header or footer being written was read from
    // (empty for a new one) and its relationships by id as (type, target).
    QString partSource;
    QHash<QString, QPair<QString, QString>> partSourceRels;
    void forgetPartSource()
    {
        partSource.clear();
        partSourceRels.clear();
        idState.partRelIdMap.clear();
        idState.partRelIds.clear(1);
    }
    QHash<QByteArray, int> pictureBulletIds;
    QList<BxDocxCustomBullet> customBullets;
    QHash<QString, int> customBulletNumIds;
    QMap<QString, int> startOverrideNumIds;
    // Level texts of each numbering kind's definition, by level; a paragraph
    // whose text differs from its kind's gets a definition of its own (the
    // kind, the level and the text, keyed as "kind:level:text").
    QHash<int, QStringList> kindLevelTexts;
    QMap<QString, int> levelTextListIds;
    // Numbered lists the document names (paragraph list ids): each one
    // numbering instance of its own, so that its paragraphs count on together
    // and apart from other lists, with the numbering type, level text and
    // first number of each level its paragraphs use.
    struct NamedListLevel
    {
        int kind = 2;
        QString text;
        int start = 1;
    };
    QHash<QString, int> namedListIds;
    QMap<int, QMap<int, NamedListLevel>> namedListLevels;
    int namedListNumId(const brixo::Doc::BxParaFormat &f) const;
    QList<int> usedNumberingKinds;
    // The source's numbering part kept as read, the instances it defines,
    // and what the ids of the definitions this write makes are moved by.
    bool keptNumbering = false;
    QByteArray keptNumberingBytes;
    QSet<int> keptNumIds;
    int numIdOffset = 0;
    int abstractIdOffset = 0;
    QList<BxDocxHeaderFooterRef> headerFooterRefs;
    int nextHeaderFooterNumber = 1;
    // The section properties of the source body, in order; the header and
    // footer parts rewritten for a section keep the names and relationship
    // ids its source section gave them.
    QList<BxDocxSourceSection> sourceSections;
    bool sourceSectionsRead = false; // the source body was read for them
    int headerFooterSource = -1; // the source section of the section being written
    // Whether a first-page or even-page part the source section did not
    // have may stay away: the section is as read, or the first one (whose
    // missing part Word shows blank, as an empty one).
    bool headerFooterMayStayAway = false;
    // The source's header and footer parts written so far: the id each was
    // written under and a digest of what it shows.
    QHash<QString, QPair<QString, QByteArray>> writtenSourceParts;
    QSet<QString> sourceHeaderFooterSet;
    QSet<QString> usedHeaderFooterNames;
    QSet<QString> keptRelationshipParts;     // relationships parts of the source, for a modified save
    QString outputDir;
    QList<QPair<QString, QString>> hyperlinkRels;
    QList<QPair<QString, QString>> *partHyperlinks = nullptr; // links of the note or header part being written
    // The ids of the main part's relationships; those of the part being
    // written are in `idState`.
    BxDocxRelationshipIds mainRelIds;
    void collectSourceRelationshipIds(const BxDocument &doc);
    void collectPartRelationshipIds(const BxDocument &doc);
    // The id of a relationship of the part being written, `target` relative
    // to word/ unless `external`.
    QString partRelationshipId(const QString &type, const QString &target, bool external = false,
                               const QString &wanted = QString());
    // The id of a relationship of the main part this write makes (`target`
    // relative to the main part unless `external`): the one the source gave
    // the same relationship (`wanted` among several), else `wanted` when the
    // source does not use it, else one the source does not use.
    QString relationshipId(const QString &type, const QString &target, bool external = false,
                           const QString &wanted = QString());
    // The ids the source's stories gave their bookmarks, by name, and all of
    // them.
    QHash<QString, QList<int>> sourceBookmarkIdsByName;
    QSet<int> sourceBookmarkIds;
    void collectSourceBookmarkIds(const BxDocument &doc);
    // The id of the bookmark `name`: the one the source gave it, else one
    // no bookmark of the source has.
    int bookmarkId(const QString &name);
    // The id of a kept story's bookmark read as `id`: that id while no other
    // bookmark has taken it, else a new one.
    int keptBookmarkId(int id);
    // The ids the source's main part gave its tracked changes of runs, by
    // kind (ins, del, rPrChange), author and date as this writer writes
    // them, in the part's order; and the ids of every tracked change of the
    // source's stories.
    QHash<QString, QList<int>> sourceChangeIdsByMark;
    QSet<int> sourceChangeIds;
    // The moves of the source's main part by their ids: the words moved
    // here (w:moveTo) or away (w:moveFrom), which the reader takes as an
    // insertion or a deletion. A change written with such an id, over the
    // same words, is written back as the move.
    struct SourceMove
    {
        bool away = false;        // w:moveFrom
        bool deletedText = false; // its words in w:delText rather than w:t
        QString text;
    };
    QHash<int, SourceMove> sourceMoves;
    // The id of a tracked change of a run: the one the source gave a change
    // of that kind, author and date, else a new one.
    int changeId(QLatin1StringView kind, const QString &author, const QDateTime &date);
    // A new id for a tracked change or a new bookmark: one no bookmark or
    // tracked change of the source has.
    int takeAnnotationId();
    // The run whose w:ins or w:del is open around the runs being written: a
    // drawing of the same change stands in it without one of its own.
    const BxRun *openChangeRun = nullptr;
    int openSimpleFields = 0;  // kept simple fields open around the runs being written
    int simpleFieldFloor = 0;  // those opened outside the structure being written
    int openKeptFields = 0;    // kept complex fields begun and not yet ended
    std::optional<QSet<QString>> sourceLinkTargets; // outside targets of the source's links
    QSet<QString> sourceLinkHistory; // addresses of the source's links marked as followed
    QSet<QString> sourceFollowedLinkIds; // relationship ids of the main part's links marked so
    QMap<BxBlockKey, QList<int>> commentRangeStarts;
    QMap<BxBlockKey, QList<int>> commentRangeEnds;
    // Where among the words of its body paragraph each comment's range
    // starts and ends, by the comment's w:id.
    QHash<int, int> commentStartOffsets;
    QHash<int, int> commentEndOffsets;
    QList<int> unanchoredCommentIds;
    QList<int> commentIds;                   // w:id of each comment, by its index
    QSet<int> commentIdsAsRead;              // those that are the ids the file gave
    bool hasComments = false;
    bool writeComments = false;              // the comments part is written (empty when no comments)
    QList<QPair<QString, QString>> carriedPackageRels; // (type, target) of the kept _rels/.rels
    QMap<int, const BxParagraph *> footnotes;
    QMap<int, const BxParagraph *> endnotes;
    QSet<const BxBlock *> noteBodyBlocks;
    // The comments (by the id they were read with) whose marks stand in a
    // note this save writes, by note id; their marks go with the note.
    QMap<int, QStringList> noteCommentIds[2];
    // The same of the source's headers and footers, by part name.
    QHash<QString, QStringList> headerFooterCommentIds;
    // The source's header and footer parts whose comment marks this save
    // has written.
    QSet<QString> commentMarksWrittenFor;
    // The paragraphs of the header or footer being written that hold comment
    // marks, in its root or in its tables' cells, by their place among the
    // story's paragraphs: their marks stand under (kStoryCommentSection,
    // place) in commentRangeStarts and commentRangeEnds.
    QHash<const BxParagraph *, int> storyCommentParagraphs;
    // Every comment whose marks go with a note, a header or a footer.
    QSet<QString> commentsInStories;
    // The notes the user did not change, by id, and the drawings read with
    // such a note, which go back inside it rather than into the body.
    QSet<int> notesUnchanged[2];
    QHash<int, QList<const BxBlock *>> noteDrawingBlocks[2];
    // The notes the user typed words into, by id: each as read with the
    // words in it.
    QHash<int, QByteArray> notesTyped[2];
    // The id a note is written with where its number is one the source's
    // notes part gives a note of its own (a separator, a continuation
    // notice): the next id the part leaves free, so that what the part held
    // stays under its ids. Every other note is written under its number.
    QHash<int, int> noteIdsMoved[2];
    int writtenNoteId(bool endnote, int number) const { return noteIdsMoved[endnote ? 1 : 0].value(number, number); }
    bool writeNumbering = false;
    // A Word file without a styles part shows in each reading program's own
    // defaults: its save writes one only for the styles its paragraphs
    // name, and then without document defaults.
    bool sourceWithoutStyles = false;
    bool writeStyles = true;
    QList<QPair<QString, QString>> carriedRels;
    QHash<int, QString> carriedRelIds;       // index in carriedRels -> id given while kept XML referred to it
    QHash<QString, QString> keptRelIdMap;    // id in the source document part -> id in ours
    QHash<QString, QPair<QString, QString>> keptDocumentRels; // source id -> (type, target), with mode
    QSet<QString> keptExternalRelIds;
    QList<QStringList> keptExtraRels;        // (id, type, target, mode) of kept XML's own relationships
    QSet<QString> replacedKeptParts;         // kept parts the generated ones replace
    bool inDocumentPart = false;             // kept XML may refer to the document part's relationships
    QSet<QString> referencedStyleIds;
    QHash<QString, QString> styleIdsByName; // model style name -> id written, as given by styleIdOf
    QHash<QString, QString> styleNamesById; // and back
    QSet<QString> writtenParagraphIds;      // w14:paraId values this write gave
    // Writes the properties of the section the next paragraph closes, into
    // that paragraph's properties; taken by the paragraph that writes them.
    std::function<void()> sectionInParagraph;
    // A page break as read that starts the next paragraph, written at the
    // end of the paragraph before it; and the paragraph whose break it is
    // once written.
    QString trailingBreakRun;
    const BxParagraph *trailingBreakOwner = nullptr;
    const BxParagraph *breakWrittenBefore = nullptr;
    std::optional<QSet<QString>> sourceStyleIds; // the style ids the source's styles part defines
    std::optional<bool> sourceStylesStanding;     // sourceStylesStand(), once worked out
    bool writingStyleDefinition = false;     // no pStyle inside the styles part
    bool writeSettings = false;
    // The source's font table goes along as read: only the carried faces it
    // names by their installed names are named so.
    bool fontTableKept = false;
    bool writeFontTable = false;
    QMap<QString, QString> carriedFacesNamed; // installed name -> carried face
    QSet<QString> keptCarriedFaces;           // installed names the kept table gives so
    bool evenAndOddHeaders = false;
    bool mirrorMargins = false;     // a document setting in WordprocessingML
    bool trackRevisions = false;    // likewise: edits are to be tracked
    double defaultTabStop = 0.0;
    bool abandonWrite = false; // a part failed while the document part was written
    QString lastError;
};

} // namespace brixo::Docx
