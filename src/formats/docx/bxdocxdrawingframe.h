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
    enum class Wrap { None, Square, Tight, Through, TopAndBottom };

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

    // Takes the wrap the document model keeps for a floating object, in
    // Hancom's words ("SQUARE", "TIGHT", "THROUGH", "TOP_AND_BOTTOM",
    // "BEHIND_TEXT", "IN_FRONT_OF_TEXT"); false, and nothing taken, for
    // another or none.
    bool takeTextWrap(QStringView textWrap);
};

// The wrap of a floating drawing in the document model's words (see
// BxDocxDrawingFrame::takeTextWrap), from the name of its wrap element and
// its behindDoc; empty for an element of another name.
QString textWrapOfDrawing(QStringView wrapElement, bool behindText);

// Opens the frame's wp:inline or wp:anchor and writes what stands in it
// before the graphic, wp:docPr the last; the caller writes the a:graphic and
// closes the element.
void writeDrawingFrameStart(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame);

// Opens w:drawing, the frame (writeDrawingFrameStart), its a:graphic and
// the a:graphicData for content of `uri`; closeDrawingGraphic closes the four.
void openDrawingGraphic(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame, const QString &uri);
void closeDrawingGraphic(QXmlStreamWriter &xml);

// The a:xfrm of the framed shape, connector or group: at its frame's origin,
// of the frame's extent (20.1.7.6), turned over as asked; a group's child
// space the same (20.1.7.5).
struct BxDocxTransformLook
{
    bool flipH = false;
    bool flipV = false;
    bool childSpace = false;
};
void writeDrawingTransform(QXmlStreamWriter &xml, const BxDocxDrawingFrame &frame,
                           const BxDocxTransformLook &look = {});

} // namespace brixo::Docx
