#pragma once

#include "doc/bxborderline.h"

#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// Table-level settings. A plain value.
class BxTableProperties
{
public:
    BxTableProperties() = default;

    // The farthest a table is indented either way: 22 inches, Word's own
    // limit.
    static constexpr double MaxIndent = 1584.0;

    QJsonObject toJson() const;
    static BxTableProperties fromJson(const QJsonObject &json);

    double preferredWidth = 0.0;          // 0 = not stated
    bool preferredWidthPercent = false;
    int alignment = 0;                    // paragraph alignment values
    double cellSpacing = 0.0;
    // How far a left-aligned table's left line stands right of the text's
    // left edge (negative: into the margin).
    double indent = 0.0;
    bool repeatHeaderRows = false;
    bool allowRowBreak = false;
    bool autofit = false;
    QString pageBreakRaw;
    bool treatAsChar = true;
    double floatVertOffset = 0.0;
    double floatHorzOffset = 0.0;
    QString floatPosRaw;
    QString frameRaw;
    // The attributes of the source table element and of its size element,
    // as read: an untouched table is written with them.
    QString objectRaw;
    QString sizeRaw;
    // The attributes of the list of the table's caption, as read.
    QString captionSubListRaw;
    // The table's style and look as a Word file named them (w:tblStyle,
    // w:tblLook), written back in their places.
    QString styleRaw;
    QString lookRaw;
    // Where an OpenDocument table stood in the file's content and the key
    // of its grid and properties as read ("offset:key"): the table's own
    // markup is written again while the key holds.
    QString sourceKey;
    double spaceBefore = 0.0;
    double spaceAfter = 0.0;
    double defaultCellMarginTop = 1.4;
    double defaultCellMarginBottom = 1.4;
    double defaultCellMarginLeft = 5.1;
    double defaultCellMarginRight = 5.1;
    bool defaultCellMarginStated = false;
    BxBorderLine borderTop;
    BxBorderLine borderBottom;
    BxBorderLine borderLeft;
    BxBorderLine borderRight;
    BxBorderLine borderInsideH;
    BxBorderLine borderInsideV;
};

} // namespace brixo::Doc
