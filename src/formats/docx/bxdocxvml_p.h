#pragma once

// What the readers of Word's older drawings (VML) share: the box a shape's
// style gives and how a floating shape lets the text by.

#include <QString>

namespace brixo::Docx {

// The place, size and stacking a VML shape's style (CSS-like declarations)
// gives it, lengths in points.
struct VmlBox
{
    double x = 0, y = 0, width = 0, height = 0;
    bool hasWidth = false, hasHeight = false;
    int zIndex = 0; // the stacking order, as the style's z-index gives it
    // A shape placed apart from the text (position:absolute): what its
    // offsets are measured from, in DrawingML's words (VML's "text" is the
    // column across and the paragraph down), and where
    // mso-position-horizontal and -vertical align it there.
    bool absolute = false;
    QString fromH = QStringLiteral("column");
    QString fromV = QStringLiteral("paragraph");
    QString alignH, alignV;
};

VmlBox vmlStyleBox(const QString &style);

// How a floating VML shape lets the text by (its w10:wrap; VML's default
// puts it in front of the text, or behind it at a z-index below 0), in the
// model's words.
QString vmlTextWrap(const QString &wrapType, int zIndex);

} // namespace brixo::Docx
