#pragma once

#include "doc/bxblock.h"

#include <QMarginsF>
#include <QPointF>

namespace brixo::Doc {

// How a picture sits in the text; stored as a plain int in BxImage::placement.
enum class BxImagePlacement : int {
    Inline = 0,
    FloatLeft = 1,
    FloatRight = 2,
    Anchor = 3
};

QString imagePlacementName(int placement);
int imagePlacementFromName(const QString &name);

class BxImage : public BxBlock
{
public:
    BxImage();
    ~BxImage() override;

    BxBlockType type() const override { return BxBlockType::Image; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    static std::unique_ptr<BxImage> fromJson(const QJsonObject &json);

    QByteArray data;
    QString mimeType;
    QString sourcePath;
    double width = 0.0;
    double height = 0.0;
    double cropLeft = 0.0;
    double cropTop = 0.0;
    double cropRight = 0.0;
    double cropBottom = 0.0;
    int zOrder = 0;
    QString altText;
    int placement = 0;               // BxImagePlacement
    // The next four live in memory and in file formats only, never in JSON.
    bool pageBreakBefore = false;
    bool hasPosition = false;
    QPointF position;
    int anchorRelation = 1;          // 0 page, 1 paragraph
    // Where Word's wp:align places a floating picture (ECMA-376 20.4.2.10,
    // 20.4.2.11), as kept attributes: "h" and "v" the alignment, "hFrom"
    // and "vFrom" what it is measured against; empty when neither axis is
    // aligned. A picture on a line of its own takes "h" alone ("center" or
    // "right"), as an OpenDocument frame's graphic style places it. Read
    // from the file each time, never written to one.
    QString alignRaw;
    int inBoxOf = 0;
    int inBoxParagraph = 0;
    // Where the picture stands among the characters of its text-box
    // paragraph; -1 when that is not known (it then stands before the text).
    int inBoxOffset = -1;
    QString placementRaw;
    QString posRaw;
    QString outMarginRaw;
    // The translation matrix of the picture's transform as read, as kept
    // attributes (name=value joined by "|"); empty for none.
    QString transformRaw;
    // The attributes of the source picture element and its child elements
    // as read (a caption left out): an untouched picture is written with
    // them, a changed one with the model's values put in.
    QString objectRaw;
    QString childrenRaw;
    bool wrapsTopAndBottom = false;
    // Word's gaps between a floating drawing and the text round it (the
    // anchor's distL, distT, distR and distB, ECMA-376 20.4.2.3) in points,
    // when the file states them, and the sides the text may take (the
    // wrap's wrapText, 20.4.3.7: "bothSides", "left", "right" or
    // "largest"). Read from the file each time, never written to one.
    QMarginsF wrapGaps;
    bool hasWrapGaps = false;
    QString wrapSides;
    int inGroupOf = 0;
    int inGroupIndex = 0;
    int groupSize = 0;
    QByteArray groupRaw;
};

} // namespace brixo::Doc
