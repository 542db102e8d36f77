// The crop of a picture frame as ODF writes it: fo:clip in the frame's
// graphic style, the distances cut from the top, right, bottom and left
// edges of the picture at its own size (ODF 1.3, 20.193).

#ifndef BXODTFRAMECLIP_H
#define BXODTFRAMECLIP_H

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>

namespace brixo::Odt {

// The fractions of the picture cut from each side, as the model keeps them.
struct BxOdtCrop
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool isEmpty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

// The picture's own size in points: its pixels at the resolution its file
// states (PNG pHYs, JFIF density), at 96 dots an inch where it states none,
// as LibreOffice measures a clip against. Empty when the bytes are no
// picture Qt can size.
QSizeF pictureNaturalSize(const QByteArray &data);

// The fo:clip value for the crop, "rect(top, right, bottom, left)" in
// points; empty when nothing is cut or the picture has no size.
QString clipFromCrop(const BxOdtCrop &crop, const QSizeF &natural);

// The crop an fo:clip value cuts from a picture of that size; nothing for
// "auto", an unreadable value or one that would leave nothing showing.
std::optional<BxOdtCrop> cropFromClip(QStringView clip, const QSizeF &natural);

} // namespace brixo::Odt

#endif // BXODTFRAMECLIP_H
