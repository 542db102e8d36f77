#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextFormat>

#include <memory>

namespace brixo::Doc {

class BxImage;

// One picture that floats beside or over the text. It is no character of the
// document: the layouter places and paints it, the canvas edits it, both by
// its index in BxExtendedDocument::floats.
struct BxFloatingObject
{
    QImage image;
    double width = 0.0;
    double height = 0.0;
    bool pageAnchored = false;
    double x = 0.0;
    double y = 0.0;
    int anchorBlock = -1;
    // Read before the text of its anchor block: the object that opens the
    // document stands before the first block, not after it.
    bool beforeAnchorBlock = false;
    bool hasAnchorParaFormat = false;
    bool wrapsTopAndBottom = false;
    double cropLeft = 0.0;
    double cropTop = 0.0;
    double cropRight = 0.0;
    double cropBottom = 0.0;
    int zOrder = 0;
    QFont anchorFont;
    double anchorLineFactor = 1.0;
    double anchorLineHeight = 0.0;
    int floatRight = 0;
    bool hasPosition = false;
    int placement = 0;
    // Where Word's alignment puts the picture (BxImage::alignRaw); moving
    // the picture by hand lets it go.
    QString alignRaw;
    QByteArray originalData;
    QString mimeType;
    qint64 cacheKey = 0;
    std::shared_ptr<BxImage> block; // the model block without its bytes
};

// The rich-text document that the editor edits and the layouter paginates.
// What the model knows beyond Qt's own formats travels in the BxProperty ids.
class BxExtendedDocument : public QTextDocument
{
    Q_OBJECT
public:
    enum BxProperty {
        HwpxExtraXml = 0x100001,
        HwpxBorderFillId = 0x100002,
        HwpxCharOffset = 0x100003,
        HwpxEmphasisMark = 0x100004,
        HwpxOutlineColor = 0x100005,
        HwpxShadowOffset = 0x100006,
        HwpxCjkFont = 0x100007,
        HwpxLatinFont = 0x100008,
        HwpxHanjaFont = 0x100009,
        HwpxJapaneseFont = 0x10000a,
        HwpxNoLineBreak = 0x10000b,
        HwpxUnderlineStyle = 0x10000c,
        BxCharHidden = 0x10000d,
        BxParaShadingColor = 0x10000e,
        BxParaNumberingStart = 0x10000f,
        BxParaAutoSpaceEng = 0x100010,
        BxParaAutoSpaceNum = 0x100011,
        BxTableFloatReordered = 0x100012,
        HwpxParaPrId = 0x100014,
        HwpxLineSpacingMode = 0x100015,
        HwpxKinsokuMode = 0x100016,
        HwpxLineSpacingValue = 0x100017,
        HwpxKeepFlags = 0x100018,
        HwpxBulletType = 0x100019,
        HwpxNumberingType = 0x10001a,
        HwpxNumberingLevel = 0x10001b,
        HwpxBulletCustomChar = 0x10001c,
        HwpxTrackChangeType = 0x10001d,
        HwpxTrackChangeAuthor = 0x10001e,
        HwpxRowSpan = 0x10001e,
        HwpxCellVertAlign = 0x10001f,
        HwpxDistributeAlign = 0x100020,
        HwpxSectionId = 0x100028,
        HwpxSectionBreak = 0x100029,
        HwpxHeaderRef = 0x10002a,
        HwpxFooterRef = 0x10002b,
        BxBlockKind = 0x100032,
        BxCodeLanguage = 0x100033,
        BxCodeShowLineNumbers = 0x100034,
        BxMathLatex = 0x100035,
        BxMathIsInline = 0x100036,
        BxHRuleThickness = 0x100037,
        BxHRuleColor = 0x100038,
        DocxStyleId = 0x10003c,
        DocxNumPrId = 0x10003d,
        DocxFieldInstrText = 0x10003e,
        DocxSdtPassthrough = 0x10003f,
        BxStyleName = 0x100046,
        BxBookmarkName = 0x100047,
        BxCrossRefTarget = 0x100048,
        BxShapeKind = 0x100050,
        BxShapeX = 0x100051,
        BxShapeY = 0x100052,
        BxShapeWidth = 0x100053,
        BxShapeHeight = 0x100054,
        BxShapeFill = 0x100055,
        BxShapeStroke = 0x100056,
        BxShapeStrokeWidth = 0x100057,
        BxShapeZOrder = 0x100058,
        BxShapeGroupJson = 0x100059,
        BxConnectorJson = 0x10005a,
        HwpxSectionMeta = 0x10005b,
        BxLinkTargetType = 0x10005b,
        BxLinkTarget = 0x10005c,
        BxLinkBookmarkName = 0x10005d,
        HwpxAuthoredLineStarts = 0x10005e,
        HwpxAuthoredLineHeights = 0x10005f,
        BxStructuralSpacer = 0x100060,
        BxColumnBreak = 0x100061,
        BxTrackPrevFormat = 0x100062,
        BxCharBorder = 0x100063,
        BxCharBorderColor = 0x100064,
        BxBulletImage = 0x100065,
        BxBulletImageMime = 0x100066,
        BxDropCap = 0x100067,
        BxDropCapLines = 0x100068,
        BxFormFieldName = 0x100069,
        BxFormFieldKind = 0x10006a,
        HwpxBulletCheckedChar = 0x10006b,
        HwpxBulletChecked = 0x10006c,
        BxShapePoints = 0x10006d,
        BxShapeArcAngles = 0x10006e,
        // An arc's type and its centre and two axis points as fractions of
        // the object's own size: "type|cx,cy|x1,y1|x2,y2".
        BxShapeArcGeometry = 0x100171,
        // A drawing object floating in a floating text box: the box's number;
        // it is drawn after the box. On the box: how far down its first
        // paragraph the objects floating in it reach (pt), which its text
        // is aligned with.
        BxShapeInBox = 0x100172,
        BxBoxContentExtent = 0x100173,
        // On a text box: the room its pictures and drawing objects set as
        // characters take among its paragraphs' words, each as
        // "paragraph:offset:width:height" (pt), joined by ";", in the order
        // of the objects.
        BxBoxObjectRooms = 0x100174,
        // A run read from the same run element of the file as what stands
        // before it (BxRunExtras::sharedElement).
        BxRunSharedElement = 0x100181,
        // The attributes a run element of the file had
        // (BxRunExtras::keptAttributes).
        BxRunKeptAttributes = 0x100182,
        // A run whose tabs stand at the margin or indent
        // (BxRunExtras::positionalTab, in its text form).
        BxRunPositionalTab = 0x100194,
        // The radius of a rectangle shape's rounded corners (BxShape::cornerRadius).
        BxShapeCornerRadius = 0x100195,
        // What a drawing object's kept markup says of its outline: the
        // extent its points are measured in, a line's ends and the markers
        // there (keptOutlineText).
        BxShapeOutline = 0x100196,
        // A text-art object's face as "bold|italic|family"
        // (BxShape::textArtFont and the fields beside it).
        BxShapeTextArtFace = 0x100197,
        // The picture a drawing object is filled with, as its file's bytes
        // (BxShape::fillImageData); how it is laid is its outline's
        // imageMode.
        BxShapeFillImage = 0x10019f,
        BxTableAllowRowBreak = 0x10006f,
        BxTableRowHeights = 0x100070,
        BxParaTabStops = 0x100071,
        BxShapeEquation = 0x100072,
        // An equation's base size in points and where its baseline stands,
        // in percent of its height, as "size|baseline".
        BxShapeEquationLook = 0x100191,
        BxShapeTextArt = 0x100073,
        // A text-art object's words and their look, as JSON (drawing only).
        BxShapeTextArtLook = 0x100192,
        BxShapeOleMime = 0x100074,
        BxShapeOleData = 0x100075,
        BxShapeObjectType = 0x100076,
        BxShapeObjectData = 0x100077,
        BxTableBorderInsideH = 0x100078,
        BxTableBorderInsideV = 0x100079,
        BxTablePageBreakRaw = 0x10007a,
        BxTableFloatHorzOffset = 0x10007b,
        BxCellIsHeader = 0x10007c,
        BxCharShadowColor = 0x10007d,
        BxCharShadowOffsetX = 0x10007e,
        BxCharShadowOffsetY = 0x10007f,
        BxTableTreatAsChar = 0x100080,
        BxTableFloatVertOffset = 0x100081,
        BxTableFloatPosRaw = 0x100082,
        BxPageHidingRaw = 0x100083,
        BxPageNumRestartRaw = 0x100084,
        BxFormFieldRaw = 0x100085,
        BxShapeTextJson = 0x100086,
        BxShapeAltText = 0x100087,
        BxShapeStrokeStyle = 0x100088,
        BxTableBorderTop = 0x100089,
        BxTableBorderBottom = 0x10008a,
        BxTableBorderLeft = 0x10008b,
        BxTableBorderRight = 0x10008c,
        BxCellAbsent = 0x10008d,
        BxLinkDerivedColor = 0x10008e,
        BxLinkDerivedUnderline = 0x10008f,
        BxAuthoredEmptyPara = 0x100090,
        HwpxAuthoredTextLength = 0x100091,
        BxNestedColumnWidths = 0x100092,
        BxNestedRowHeights = 0x100093,
        BxAuthoredLinePitch = 0x100094,
        BxParaShapeRaw = 0x100095,
        BxTableFrameRaw = 0x100096,
        BxTableInMargin = 0x100097,
        BxCellLineWrap = 0x100098,
        BxCellAuthoredSize = 0x100099,
        BxMarkFormat = 0x10009a,
        BxFontSlots = 0x10009b,
        BxParaListRaw = 0x10009d,
        BxOutlineNumbered = 0x10009e,
        BxObjectAnchor = 0x10009f,
        BxShapePlacement = 0x1000a0,
        BxImageInBox = 0x1000a1,
        BxTextAnchor = 0x1000a2,
        BxBeforeText = 0x1000a3,
        BxImagePlacement = 0x1000a4,
        BxImageGroup = 0x1000a5,
        BxImageAuthoredSize = 0x1000a6,
        BxTableCellZones = 0x1000a7,
        BxCellFillRaw = 0x1000a8,
        BxCellParaSpacing = 0x1000a9,
        BxRunExtraXmlAt = 0x1000aa,
        BxCaptionRaw = 0x1000ab,
        BxLeadFormat = 0x1000ac,
        BxCellNoneEdges = 0x1000ad,
        BxCellDiagonalRaw = 0x1000ae,
        BxListMarkFont = 0x1000af,
        BxAuthoredLineGap = 0x1000b0,
        BxTableLineGap = 0x1000b1,
        BxTableOuterTop = 0x1000b2,
        BxTableOuterBottom = 0x1000b3,
        BxBoxPicturePlace = 0x1000b4,
        BxImageLineGap = 0x1000b5,
        BxAuthoredTabWidths = 0x1000b6,
        BxAuthoredTabTypes = 0x1000b7,
        BxAuthoredTabLeaders = 0x1000b8,
        BxCellCantSplit = 0x1000b9,
        BxTableRowFloors = 0x1000ba,
        BxTableRowFloorFonts = 0x1000bb,
        BxTableAutofit = 0x1000bc,
        BxTablePhantomColumns = 0x1000bd,
        BxCellPreferredWidth = 0x1000be,
        BxImageHolderLine = 0x1000bf,
        BxWordListSuffix = 0x1000c0,
        BxWordWrap = 0x1000c1,
        BxWordPictureGroup = 0x1000c2,
        BxLatinFamilies = 0x1000c3,
        BxOtherFamilies = 0x1000c4,
        BxOtherFont = 0x1000c5,
        BxColumnsFromHere = 0x1000c6,
        BxColumnGapFromHere = 0x1000c7,
        // The column control read there (QByteArray), kept for its writer.
        BxColumnsRawFromHere = 0x1000e7,
        BxImageCrop = 0x1000c8,
        BxFloatEdit = 0x1000c9,
        BxParaBorder = 0x1000ca,
        BxNestedPreferredWidth = 0x1000cb,
        BxCellPaddingStated = 0x1000cc,
        BxCellImageFloat = 0x1000cd,
        BxParaBorderNone = 0x1000ce,
        BxTableJoinsPrevious = 0x1000cf,
        BxImageLineHeight = 0x1000d0,
        BxTrackedNoteBlock = 0x1000d1,
        BxAuthoredBaseline = 0x1000d2,
        BxTableContinueTop = 0x1000d3,
        BxTableContinueBottom = 0x1000d4,
        // When a tracked change was made (QDateTime, UTC).
        BxTrackChangeDate = 0x1000d5,
        // A text box drawn before the pictures that sit in it: how many of
        // the pictures after it the file holds before it.
        BxBoxAfterPictures = 0x1000d6,
        // The number text of a list paragraph's level ("%1.%2").
        BxParaListLevelText = 0x1000d7,
        // The list a numbered paragraph belongs to, as the file names it.
        BxParaListId = 0x1000d8,
        // The attributes a table and its size element were read with, and
        // those of a cell and of its list: kept text for the HWPX writer.
        BxTableObjectRaw = 0x1000d9,
        BxTableSizeRaw = 0x1000da,
        BxCellRaw = 0x1000db,
        BxCellSubListRaw = 0x1000dc,
        // An empty line that stands for the paragraph a floating picture or
        // a table was read alone in: text typed there goes into that
        // paragraph.
        BxFloatParagraph = 0x1000dd,
        // The list instance a Word file gave a paragraph, with a digest of
        // its list format as read.
        BxParaWordListRaw = 0x1000f0,
        // A Word table's style and look elements as read.
        BxTableStyleRaw = 0x1000de,
        BxTableLookRaw = 0x1000df,
        // A left-aligned table's left line from the text's left edge.
        BxTableIndent = 0x100198,
        // The rows whose stated height holds whatever their text: a list
        // of booleans, one per row from the first.
        BxTableExactRows = 0x1001a0,
        // Where an OpenDocument table was read and the key of its grid.
        BxTableSourceKey = 0x100190,
        // A Word cell's properties as read, with the key of the cell they
        // were read for.
        BxCellPropertiesRaw = 0x100161,
        BxCellPropertiesKey = 0x100162,
        // A place a Word row leaves empty in the table's grid: no cell.
        BxCellGridPlaceholder = 0x100163,
        // The kept field code of a run (base64), so that fields survive the
        // trip through the text document.
        BxFieldRaw = 0x100013,
        // The style of the Word paragraph a picture stood alone in. The
        // paragraph is written as read, its style with it; the editor moves a
        // paragraph begun from it, or given another style, from this style.
        BxAnchorStyleName = 0x100193,
        // The look (a style's JSON) the words typed beside an object take
        // when the file gave the object's paragraph none of its own: that of
        // the paragraph's style.
        BxTypedBesideStyle = 0x1001b0,
    };
    Q_ENUM(BxProperty)

    explicit BxExtendedDocument(QObject *parent = nullptr);
    ~BxExtendedDocument() override;

    // Indices of floats in painting order: stable by ascending zOrder.
    QList<int> floatIndicesByZOrder() const;
    // From now on, keeps each float's anchor on its paragraph as paragraphs
    // before it come and go (the document's build is done).
    void followAnchors();

    QList<BxFloatingObject> floats;
    QHash<QString, QStringList> fontSubstitutes;
    bool balanceSingleByteDoubleByteWidth = false;
    QString headerText;
    QString footerText;

private:
    void moveAnchors(int position);
    int m_anchoredBlockCount = -1; // -1 while anchors are not followed
};

using BxProperty = BxExtendedDocument::BxProperty;

} // namespace brixo::Doc
