#pragma once

// Small conversions shared by the readers of the HWPX package.

#include "doc/bxborderline.h"
#include "package/bxvaluetext.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

QT_BEGIN_NAMESPACE
class QXmlStreamAttributes;
QT_END_NAMESPACE

namespace brixo::Doc {
class BxImage;
class BxParagraph;
class BxRun;
class BxShape;
struct BxPageMargins;
}

namespace brixo::Hwpx {

// The package layer's number readers under the names the HWPX sources use.
inline int hwpxInt(QStringView text) { return brixo::Doc::decimalInt(text); }
inline double hwpxDouble(QStringView text) { return brixo::Doc::decimalNumber(text); }
using brixo::Doc::mimeTypeFromImageBytes;

// The width a paragraph's authored tab list records for a tab character
// that stands in a text element's own characters (where a file laid out by
// hand holds white space), not as a tab element: a save writes it back as
// the character it was.
inline constexpr double TabAsCharacterWidth = -2.0;

// The bit of the head part's track-change settings (trackchageConfig's
// flags) that says the document's edits are tracked; the others say how
// changes are shown. Hancom's own files state 56 with tracking off.
inline constexpr int TrackChangesOnFlag = 0x1;
inline constexpr int TrackChangesShownFlags = 56;

// The segments of one curve (hp:seg) that the reader takes, and the writer
// compares with the model; the rest stay in the markup the curve keeps.
inline constexpr int MaxCurveSegments = 100000;

// An id attribute: -1 when it is empty, malformed or negative.
int hwpxId(QStringView text);

// The words of a text art object (hp:textart's text attribute) as the model
// holds them, and back: Hancom writes a line break there as the pictures of
// carriage return and line feed (U+240D U+240A), the model as a line feed.
QString textArtWordsFromHancom(const QString &text);
QString hancomTextArtWords(const QString &words);

// The time of a tracked change as the head part writes it, in UTC
// ("2023-02-07T10:21:00Z"; some writers leave the fields unpadded). Invalid
// when unreadable.
QDateTime parseHwpxDate(const QString &text);
QString hwpxDateText(const QDateTime &date);

// "#RRGGBB", "RRGGBB", "#RGB" or "#AARRGGBB" (alpha byte FF means no colour).
// Invalid for an empty text, "none" and anything unreadable.
QColor parseHwpxColor(const QString &text);

// A picture's placement in the text from its pos element and its textWrap
// attribute: inline, or anchored at a position in points (page-relative
// offsets counted from the paper's corner, given the section's margins).
void applyPicturePlacement(brixo::Doc::BxImage &image, const QXmlStreamAttributes &pos,
                           const QString &textWrap, const brixo::Doc::BxPageMargins *margins);

// A picture's crop, as fractions of each side, from its imgClip and imgDim
// elements' attributes; the crop stays as it is when they give none.
void applyPictureClip(brixo::Doc::BxImage &image, const QXmlStreamAttributes &clip,
                      const QXmlStreamAttributes &dim);


// Keeps an unsupported paragraph control as raw markup on the run (or on the
// paragraph's last run when `run` has no text). `attributes` are name=value
// texts. False when no run with text can carry it.
bool appendRawControl(brixo::Doc::BxParagraph &paragraph, brixo::Doc::BxRun &run,
                      const QString &name, const QStringList &attributes);

// True when the paragraph carries nothing but white space.
bool isBlankParagraph(const brixo::Doc::BxParagraph &paragraph);

// True for a drawing object set as a character, such as an equation or a
// box with its own words: it stands in its paragraph's text, before or after
// the words there, as a table or a picture does.
bool standsInText(const brixo::Doc::BxShape &shape);
// A drawing object of a section's own paragraphs, not set as a character:
// it floats over the page from the paragraph that holds it.
bool floatsFromParagraph(const brixo::Doc::BxShape &shape);

// A border line from the OWPML line type, width ("0.12 mm") and colour.
brixo::Doc::BxBorderLine parseHwpxBorderLine(const QString &type, const QString &width,
                                             const QString &color);

// The first "<hh:NAME .../>" element text of `xml`, or empty bytes.
QByteArray extractHhElement(const QByteArray &xml, const QByteArray &name);

// True for a non-empty element text without type="NONE".
bool isActiveLineXml(const QByteArray &elementXml);

// The last few distinct texts a reader met of one kind (a paragraph's
// number, a cell's attributes), so that the records that repeat one, as
// most of a file's paragraphs and cells do, share one string.
class BxRecentTexts
{
public:
    // The string held equal to `text`, else `text`, held from now on.
    QString shared(QStringView text);
    QString shared(const QString &text);

private:
    static constexpr qsizetype MaxTexts = 8;
    QList<QString> m_texts;
};

} // namespace brixo::Hwpx
