#pragma once

#include <QPointF>
#include <QString>

class QXmlStreamWriter;

namespace brixo::Docx {

// A length in points as DrawingML writes it, in EMU (ECMA-376 Part 1, 20.1.2.1).
QString emuText(double points);

// The frame of a DrawingML drawing in a run (ECMA-376 Part 1, 20.4.2): set
// in the line (wp:inline) or floating from its paragraph (wp:anchor) with
// its position and the way the text wraps around it, its extent and its
// name. What it frames (a picture, a shape) is the caller's.
struct BxDocxDrawingFrame
{
    // How the text flows around a floating drawing (20.4.2.16 to 20.4.2.20).
    enum class Wrap { None, Square, TopAndBottom };

    bool inLine = true;
    double width = 0.0; // points
    double height = 0.0;
    // A floating drawing's place: what each axis is measured from (20.4.3.4,
    // 20.4.3.5) and the alignment there, or the offset when none.
    QString fromH = QStringLiteral("column");
    QString fromV = QStringLiteral("paragraph");
    QString alignH;
    QString alignV;
    QPointF offset;
    int zOrder = 0;
    bool behindText = false;
    Wrap wrap = Wrap::None;
    int id = 0;
    QString name;
    QString description;
};

// Opens the frame's wp:inline or wp:anchor and writes what stands in it
// before the graphic, wp:docPr the last; the caller writes the a:graphic and
// closes the element.
void writeDrawingFrameStart(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame);

// The a:xfrm of the framed picture or shape: at its frame's origin, of the
// frame's extent (20.1.7.6).
void writeDrawingTransform(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame);

} // namespace brixo::Docx
