/*
 * Works out a section's page size in points, converts its margins between the two conventions, and
 * carries the whole setup to and from JSON. Sizes are kept in portrait and swapped for landscape
 * when the effective width or height is asked for. The JSON writer leaves out most values at their
 * defaults and the reader puts the same defaults back, so the two must change together. Watermark
 * pictures travel inside the setup as data URLs, built and taken apart by the two functions at the
 * end.
 */
#include "doc/bxpagesetup.h"

#include "doc/bxrecordjson_p.h"

#include <QJsonArray>

#include <cmath>

namespace brixo::Doc {

namespace {

// A row's position in the table is its BxPaperSize value, so rows and enum values must keep the
// same order: PaperLetter is 5 and "Letter" is the row at index 5.
struct PaperRow
{
    const char *name;
    double width;
    double height;
};

// Portrait sizes in points; the Custom row's size comes from the record.
constexpr PaperRow kPaperRows[] = {
    {"A4", 595.28, 841.89},    {"A3", 841.89, 1190.55},  {"A5", 419.53, 595.28},
    {"B4", 708.66, 1000.63},   {"B5", 498.9, 708.66},    {"Letter", 612.0, 792.0},
    {"Legal", 612.0, 1008.0},  {"Tabloid", 792.0, 1224.0}, {"Custom", 0.0, 0.0},
};
constexpr int kPaperRowCount = int(sizeof(kPaperRows) / sizeof(kPaperRows[0]));

QJsonObject sizeToJson(const QSizeF &size)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("width"), size.width());
    obj.insert(QStringLiteral("height"), size.height());
    return obj;
}

// A missing or non-numeric side becomes 0.0, not the -1 of a default QSizeF. The result then
// counts as valid for isValid(), so fromJson checks that the key exists before it calls this.
QSizeF sizeFromJson(const QJsonObject &obj)
{
    return QSizeF(obj.value(QStringLiteral("width")).toDouble(0.0),
                  obj.value(QStringLiteral("height")).toDouble(0.0));
}

} // namespace

// Gives "A4" for an out-of-range value, so the name that is written is one paperSizeFromName can
// read back.
QString paperSizeName(int paperSize)
{
    if (paperSize < 0 || paperSize >= kPaperRowCount)
        paperSize = PaperA4;
    return QString::fromLatin1(kPaperRows[paperSize].name);
}

int paperSizeFromName(const QString &name)
{
    // Starts at 1 because row 0, A4, is also the answer when nothing matches. The comparison is
    // exact, so "letter" in lower case gives A4.
    for (int i = 1; i < kPaperRowCount; ++i) {
        if (name == QLatin1String(kPaperRows[i].name))
            return i;
    }
    return PaperA4;
}

// Prefers the size the document stated over the table's when the two are nearly the same, so small
// rounding differences are kept. For A4, an authored 595.3 x 841.9 is returned as it is, while 612
// x 792 is off by 16.72 points in width and gives the table's 595.28 x 841.89.
std::pair<double, double> paperSizePoints(const BxPageSetup &setup)
{
    int row = setup.paperSize;
    // Custom is replaced here too, since its row holds 0 x 0; portraitSize handles that paper
    // before it calls this function.
    if (row < 0 || row >= kPaperRowCount || row == PaperCustom)
        row = PaperA4;
    const double w = kPaperRows[row].width;
    const double h = kPaperRows[row].height;
    const QSizeF &a = setup.authoredSize;
    // Both sides must be within 2 points of the portrait row, so an authored size given in
    // landscape order does not match. isValid() turns away the default size of -1 x -1.
    if (a.isValid() && std::abs(a.width() - w) < 2.0 && std::abs(a.height() - h) < 2.0)
        return {a.width(), a.height()};
    return {w, h};
}

// A Custom paper that never got a usable size falls back to A4 so that the
// layouter always has a page to work with.
static std::pair<double, double> portraitSize(const BxPageSetup &setup)
{
    if (setup.paperSize == PaperCustom) {
        const QSizeF &c = setup.customSize;
        // An infinite side passes the test against zero, so it needs the isfinite check; NaN fails
        // at the comparison already.
        if (c.width() > 0 && c.height() > 0 && std::isfinite(c.width()) && std::isfinite(c.height()))
            return {c.width(), c.height()};
        return {kPaperRows[PaperA4].width, kPaperRows[PaperA4].height};
    }
    return paperSizePoints(setup);
}

// Swaps the sides for landscape: Letter, 612 x 792, is 792 wide when orientation is 1. Any other
// orientation value counts as portrait.
double BxPageSetup::effectivePageWidth() const
{
    const auto [w, h] = portraitSize(*this);
    return orientation == 1 ? h : w;
}

double BxPageSetup::effectivePageHeight() const
{
    const auto [w, h] = portraitSize(*this);
    return orientation == 1 ? w : h;
}

// --- BxPageMargins --------------------------------------------------------

BxPageMargins BxPageMargins::convertedFromHwpFamily() const
{
    // Sums the two distances to reach the body: top 20 with header 15 becomes top 35 with header
    // 20. The sums read the members of this object, not those of m, so assigning m.top first does
    // not disturb m.header.
    BxPageMargins m = *this;
    m.top = top + header;
    m.header = top;
    m.bottom = bottom + footer;
    m.footer = bottom;
    return m;
}

BxPageMargins BxPageMargins::convertedToHwpFamily() const
{
    // Undoes the other conversion: top 35 with header 20 becomes top 20 with header 15. Where the
    // header distance is not less than the top, the height is held at 0: top 30 with header 36
    // gives top 36 and header 0, and converting that back gives 36 and 36, not the first values.
    BxPageMargins m = *this;
    m.top = header;
    m.header = top - header > 0 ? top - header : 0.0;
    m.bottom = footer;
    m.footer = bottom - footer > 0 ? bottom - footer : 0.0;
    return m;
}

QJsonObject BxPageMargins::toJson() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("top"), top);
    obj.insert(QStringLiteral("bottom"), bottom);
    obj.insert(QStringLiteral("left"), left);
    obj.insert(QStringLiteral("right"), right);
    obj.insert(QStringLiteral("header"), header);
    obj.insert(QStringLiteral("footer"), footer);
    return obj;
}

BxPageMargins BxPageMargins::fromJson(const QJsonObject &obj)
{
    // The fallbacks are the members' own defaults, so a missing key keeps 72 points for a margin
    // and 36 for header or footer.
    BxPageMargins m;
    m.top = obj.value(QStringLiteral("top")).toDouble(m.top);
    m.bottom = obj.value(QStringLiteral("bottom")).toDouble(m.bottom);
    m.left = obj.value(QStringLiteral("left")).toDouble(m.left);
    m.right = obj.value(QStringLiteral("right")).toDouble(m.right);
    m.header = obj.value(QStringLiteral("header")).toDouble(m.header);
    m.footer = obj.value(QStringLiteral("footer")).toDouble(m.footer);
    return m;
}

// --- BxPageSetup ----------------------------------------------------------

bool BxPageSetup::operator==(const BxPageSetup &o) const
{
    // A new field has to be added here as well as to toJson and fromJson. The kept markup,
    // sourcePart and sourceDigest count too, so two sections that look alike but came from
    // different parts are not equal.
    return paperSize == o.paperSize && orientation == o.orientation
           && customSize == o.customSize && authoredSize == o.authoredSize
           && margins == o.margins && columns == o.columns && columnSpacing == o.columnSpacing
           && defaultTabStop == o.defaultTabStop && pageNumberFormat == o.pageNumberFormat
           && footnoteNumberFormat == o.footnoteNumberFormat
           && endnoteNumberFormat == o.endnoteNumberFormat
           && footnoteNumberStart == o.footnoteNumberStart
           && endnoteNumberStart == o.endnoteNumberStart
           && footnoteSeparatorCustom == o.footnoteSeparatorCustom
           && footnoteSeparatorLength == o.footnoteSeparatorLength
           && footnoteSeparatorWidth == o.footnoteSeparatorWidth
           && footnoteSeparatorColor == o.footnoteSeparatorColor
           && footnoteSeparatorGap == o.footnoteSeparatorGap
           && footnoteSpacing == o.footnoteSpacing && headerVertAlign == o.headerVertAlign
           && footerVertAlign == o.footerVertAlign
           && pageNumberControlRaw == o.pageNumberControlRaw
           && outlineShapeRaw == o.outlineShapeRaw && sectionRaw == o.sectionRaw
           && columnsRaw == o.columnsRaw && columnSpacingAsRead == o.columnSpacingAsRead
           && watermarkText == o.watermarkText && watermarkImagePath == o.watermarkImagePath
           && masterPageIdRef == o.masterPageIdRef && sourcePart == o.sourcePart
           && sourceDigest == o.sourceDigest && pageColor == o.pageColor && pageImage == o.pageImage
           && pageImageMode == o.pageImageMode && pageFillRaw == o.pageFillRaw && pageBorderTop == o.pageBorderTop
           && pageBorderBottom == o.pageBorderBottom && pageBorderLeft == o.pageBorderLeft
           && pageBorderRight == o.pageBorderRight && pageBorderGapTop == o.pageBorderGapTop
           && pageBorderGapBottom == o.pageBorderGapBottom
           && pageBorderGapLeft == o.pageBorderGapLeft
           && pageBorderGapRight == o.pageBorderGapRight
           && pageBorderFromPaper == o.pageBorderFromPaper
           && pageBorderAroundHeader == o.pageBorderAroundHeader
           && pageBorderAroundFooter == o.pageBorderAroundFooter
           && firstPageHeaderDifferent == o.firstPageHeaderDifferent
           && firstPageFooterDifferent == o.firstPageFooterDifferent
           && evenPageHeaderDifferent == o.evenPageHeaderDifferent
           && evenPageFooterDifferent == o.evenPageFooterDifferent
           && mirroredMargins == o.mirroredMargins && hidePage == o.hidePage
           && hideHeader == o.hideHeader && hideFooter == o.hideFooter;
}

// Writes a sparse record: paper, orientation and margins are there every time, the rest mostly
// when it differs from what fromJson assumes for a missing key.
QJsonObject BxPageSetup::toJson() const
{
    QJsonObject obj;
    obj.insert(QStringLiteral("paperSize"), paperSizeName(paperSize));
    obj.insert(QStringLiteral("orientation"),
               orientation == 1 ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    // A custom size left over on a named paper is dropped, and reads back as an invalid size.
    if (paperSize == PaperCustom)
        obj.insert(QStringLiteral("customSize"), sizeToJson(customSize));
    // A default QSizeF is invalid, which is how "no authored size" is told from a stated one.
    if (authoredSize.isValid())
        obj.insert(QStringLiteral("authoredSize"), sizeToJson(authoredSize));
    obj.insert(QStringLiteral("margins"), margins.toJson());
    // Count and gap go together: with one column neither is written, and the gap reads back as
    // 36.0 whatever it was.
    if (columns != 1) {
        obj.insert(QStringLiteral("columns"), columns);
        obj.insert(QStringLiteral("columnSpacing"), columnSpacing);
    }
    if (pageNumberFormat != QLatin1String("arabic"))
        obj.insert(QStringLiteral("pageNumberFormat"), pageNumberFormat);
    if (!footnoteNumberFormat.isEmpty())
        obj.insert(QStringLiteral("footnoteNumberFormat"), footnoteNumberFormat);
    if (!endnoteNumberFormat.isEmpty())
        obj.insert(QStringLiteral("endnoteNumberFormat"), endnoteNumberFormat);
    if (footnoteNumberStart != 1)
        obj.insert(QStringLiteral("footnoteNumberStart"), footnoteNumberStart);
    if (endnoteNumberStart != 1)
        obj.insert(QStringLiteral("endnoteNumberStart"), endnoteNumberStart);
    if (footnoteSeparatorCustom)
        obj.insert(QStringLiteral("footnoteSeparatorCustom"), true);
    if (footnoteSeparatorLength != 0.0)
        obj.insert(QStringLiteral("footnoteSeparatorLength"), footnoteSeparatorLength);
    if (footnoteSeparatorWidth != 0.0)
        obj.insert(QStringLiteral("footnoteSeparatorWidth"), footnoteSeparatorWidth);
    RecordJson::writeColorIfValid(obj, QStringLiteral("footnoteSeparatorColor"), footnoteSeparatorColor);
    if (footnoteSeparatorGap != 0.0)
        obj.insert(QStringLiteral("footnoteSeparatorGap"), footnoteSeparatorGap);
    if (footnoteSpacing != 0.0)
        obj.insert(QStringLiteral("footnoteSpacing"), footnoteSpacing);
    if (!masterPageIdRef.isEmpty())
        obj.insert(QStringLiteral("masterPageIdRef"), masterPageIdRef);
    if (!sourcePart.isEmpty())
        obj.insert(QStringLiteral("sourcePart"), sourcePart);
    if (!sourceDigest.isEmpty())
        obj.insert(QStringLiteral("sourceDigest"), sourceDigest);
    if (!headerVertAlign.isEmpty())
        obj.insert(QStringLiteral("headerVertAlign"), headerVertAlign);
    if (!footerVertAlign.isEmpty())
        obj.insert(QStringLiteral("footerVertAlign"), footerVertAlign);
    if (!outlineShapeRaw.isEmpty())
        obj.insert(QStringLiteral("outlineShapeRaw"), outlineShapeRaw);
    if (!sectionRaw.isEmpty())
        obj.insert(QStringLiteral("sectionRaw"), sectionRaw);
    // The gap as read serves to tell whether columnsRaw still describes the section, so it is
    // written, even at 0, just when that markup is.
    if (!columnsRaw.isEmpty()) {
        obj.insert(QStringLiteral("columnsRaw"), columnsRaw);
        obj.insert(QStringLiteral("columnSpacingAsRead"), columnSpacingAsRead);
    }
    // Zero or less counts as not set; a negative value is not written and reads back as 0.0.
    if (defaultTabStop > 0)
        obj.insert(QStringLiteral("defaultTabStop"), defaultTabStop);
    if (!pageNumberControlRaw.isEmpty())
        obj.insert(QStringLiteral("pageNumberControlRaw"), pageNumberControlRaw);
    // From here to hideFooter a flag is written just when true, since a missing one reads as
    // false.
    if (firstPageHeaderDifferent)
        obj.insert(QStringLiteral("firstPageHeaderDifferent"), true);
    if (firstPageFooterDifferent)
        obj.insert(QStringLiteral("firstPageFooterDifferent"), true);
    if (evenPageHeaderDifferent)
        obj.insert(QStringLiteral("evenPageHeaderDifferent"), true);
    if (evenPageFooterDifferent)
        obj.insert(QStringLiteral("evenPageFooterDifferent"), true);
    if (mirroredMargins)
        obj.insert(QStringLiteral("mirroredMargins"), true);
    if (hidePage)
        obj.insert(QStringLiteral("hidePage"), true);
    if (hideHeader)
        obj.insert(QStringLiteral("hideHeader"), true);
    if (hideFooter)
        obj.insert(QStringLiteral("hideFooter"), true);
    if (!watermarkText.isEmpty())
        obj.insert(QStringLiteral("watermarkText"), watermarkText);
    if (!watermarkImagePath.isEmpty())
        obj.insert(QStringLiteral("watermarkImagePath"), watermarkImagePath);
    // The page colour is written without its alpha channel.
    if (pageColor.isValid())
        obj.insert(QStringLiteral("pageColor"), pageColor.name(QColor::HexRgb));
    if (!pageImage.isEmpty())
        obj.insert(QStringLiteral("pageImage"), pageImage);
    if (!pageImageMode.isEmpty())
        obj.insert(QStringLiteral("pageImageMode"), pageImageMode);
    if (!pageFillRaw.isEmpty())
        obj.insert(QStringLiteral("pageFillRaw"), pageFillRaw);
    // Gaps and placement flags are saved as part of the border, so without a line on at least one
    // side they are left out and read back as their defaults. Once one side is present the other
    // three are written too.
    if (pageBorderTop.isPresent() || pageBorderBottom.isPresent() || pageBorderLeft.isPresent()
        || pageBorderRight.isPresent()) {
        QJsonObject border;
        border.insert(QStringLiteral("top"), pageBorderTop.toJson());
        border.insert(QStringLiteral("bottom"), pageBorderBottom.toJson());
        border.insert(QStringLiteral("left"), pageBorderLeft.toJson());
        border.insert(QStringLiteral("right"), pageBorderRight.toJson());
        // Read back by position, so the order top, bottom, left, right must stay as it is in
        // fromJson.
        border.insert(QStringLiteral("gaps"), QJsonArray{pageBorderGapTop, pageBorderGapBottom,
                                                         pageBorderGapLeft, pageBorderGapRight});
        border.insert(QStringLiteral("fromPaper"), pageBorderFromPaper);
        border.insert(QStringLiteral("aroundHeader"), pageBorderAroundHeader);
        border.insert(QStringLiteral("aroundFooter"), pageBorderAroundFooter);
        obj.insert(QStringLiteral("pageBorder"), border);
    }
    return obj;
}

BxPageSetup BxPageSetup::fromJson(const QJsonObject &obj)
{
    BxPageSetup s;
    s.paperSize = paperSizeFromName(obj.value(QStringLiteral("paperSize")).toString());
    s.orientation = obj.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape") ? 1 : 0;
    if (obj.contains(QStringLiteral("customSize")))
        s.customSize = sizeFromJson(obj.value(QStringLiteral("customSize")).toObject());
    // Without this check a missing size would become 0 x 0, which counts as valid, and toJson
    // would then write out a size nobody stated.
    if (obj.contains(QStringLiteral("authoredSize")))
        s.authoredSize = sizeFromJson(obj.value(QStringLiteral("authoredSize")).toObject());
    if (obj.contains(QStringLiteral("margins")))
        s.margins = BxPageMargins::fromJson(obj.value(QStringLiteral("margins")).toObject());
    s.columns = obj.value(QStringLiteral("columns")).toInt(1);
    s.columnSpacing = obj.value(QStringLiteral("columnSpacing")).toDouble(36.0);
    s.pageNumberFormat = obj.value(QStringLiteral("pageNumberFormat")).toString(QStringLiteral("arabic"));
    s.footnoteNumberFormat = obj.value(QStringLiteral("footnoteNumberFormat")).toString();
    s.endnoteNumberFormat = obj.value(QStringLiteral("endnoteNumberFormat")).toString();
    s.footnoteNumberStart = obj.value(QStringLiteral("footnoteNumberStart")).toInt(1);
    s.endnoteNumberStart = obj.value(QStringLiteral("endnoteNumberStart")).toInt(1);
    s.footnoteSeparatorCustom = obj.value(QStringLiteral("footnoteSeparatorCustom")).toBool(false);
    s.footnoteSeparatorLength = obj.value(QStringLiteral("footnoteSeparatorLength")).toDouble(0.0);
    s.footnoteSeparatorWidth = obj.value(QStringLiteral("footnoteSeparatorWidth")).toDouble(0.0);
    s.footnoteSeparatorColor = RecordJson::readColor(obj, QStringLiteral("footnoteSeparatorColor"));
    s.footnoteSeparatorGap = obj.value(QStringLiteral("footnoteSeparatorGap")).toDouble(0.0);
    s.footnoteSpacing = obj.value(QStringLiteral("footnoteSpacing")).toDouble(0.0);
    s.masterPageIdRef = obj.value(QStringLiteral("masterPageIdRef")).toString();
    s.sourcePart = obj.value(QStringLiteral("sourcePart")).toString();
    s.sourceDigest = obj.value(QStringLiteral("sourceDigest")).toString();
    s.headerVertAlign = obj.value(QStringLiteral("headerVertAlign")).toString();
    s.footerVertAlign = obj.value(QStringLiteral("footerVertAlign")).toString();
    s.outlineShapeRaw = obj.value(QStringLiteral("outlineShapeRaw")).toString();
    s.sectionRaw = obj.value(QStringLiteral("sectionRaw")).toString();
    s.columnsRaw = obj.value(QStringLiteral("columnsRaw")).toString();
    s.columnSpacingAsRead = obj.value(QStringLiteral("columnSpacingAsRead")).toDouble(0.0);
    s.defaultTabStop = obj.value(QStringLiteral("defaultTabStop")).toDouble(0.0);
    s.pageNumberControlRaw = obj.value(QStringLiteral("pageNumberControlRaw")).toString();
    s.firstPageHeaderDifferent = obj.value(QStringLiteral("firstPageHeaderDifferent")).toBool(false);
    s.firstPageFooterDifferent = obj.value(QStringLiteral("firstPageFooterDifferent")).toBool(false);
    s.evenPageHeaderDifferent = obj.value(QStringLiteral("evenPageHeaderDifferent")).toBool(false);
    s.evenPageFooterDifferent = obj.value(QStringLiteral("evenPageFooterDifferent")).toBool(false);
    s.mirroredMargins = obj.value(QStringLiteral("mirroredMargins")).toBool(false);
    s.hidePage = obj.value(QStringLiteral("hidePage")).toBool(false);
    s.hideHeader = obj.value(QStringLiteral("hideHeader")).toBool(false);
    s.hideFooter = obj.value(QStringLiteral("hideFooter")).toBool(false);
    s.watermarkText = obj.value(QStringLiteral("watermarkText")).toString();
    s.watermarkImagePath = obj.value(QStringLiteral("watermarkImagePath")).toString();
    s.pageColor = RecordJson::readColor(obj, QStringLiteral("pageColor"));
    s.pageImage = obj.value(QStringLiteral("pageImage")).toString();
    s.pageImageMode = obj.value(QStringLiteral("pageImageMode")).toString();
    s.pageFillRaw = obj.value(QStringLiteral("pageFillRaw")).toString();

    // A missing border gives an empty object, which leaves the sides, gaps and flags at their
    // defaults.
    const QJsonObject border = obj.value(QStringLiteral("pageBorder")).toObject();
    if (!border.isEmpty()) {
        s.pageBorderTop = BxBorderLine::fromJson(border.value(QStringLiteral("top")).toObject());
        s.pageBorderBottom = BxBorderLine::fromJson(border.value(QStringLiteral("bottom")).toObject());
        s.pageBorderLeft = BxBorderLine::fromJson(border.value(QStringLiteral("left")).toObject());
        s.pageBorderRight = BxBorderLine::fromJson(border.value(QStringLiteral("right")).toObject());
        const QJsonArray gaps = border.value(QStringLiteral("gaps")).toArray();
        // A list of another length is ignored as a whole and the gaps stay 0, since its positions
        // would not tell which side is meant.
        if (gaps.size() == 4) {
            s.pageBorderGapTop = gaps.at(0).toDouble(0.0);
            s.pageBorderGapBottom = gaps.at(1).toDouble(0.0);
            s.pageBorderGapLeft = gaps.at(2).toDouble(0.0);
            s.pageBorderGapRight = gaps.at(3).toDouble(0.0);
        }
        s.pageBorderFromPaper = border.value(QStringLiteral("fromPaper")).toBool(false);
        s.pageBorderAroundHeader = border.value(QStringLiteral("aroundHeader")).toBool(false);
        s.pageBorderAroundFooter = border.value(QStringLiteral("aroundFooter")).toBool(false);
    }
    return s;
}

namespace {

// A watermark picture larger than this is not a picture the page shows.
constexpr qsizetype MaxWatermarkDataUrlChars = 64 * 1024 * 1024;

} // namespace

// Takes the text apart at its first comma: what stands before must begin with "data:image/" and
// end in ";base64", what follows is the picture. Each failed step gives an empty picture, so
// callers can test data.isEmpty().
BxWatermarkPicture watermarkPictureFromDataUrl(const QString &text)
{
    static const QLatin1String prefix("data:image/");
    // The limit counts characters, before decoding: 64 * 1024 * 1024 is 67,108,864 characters, or
    // about 48 MiB of picture, as base64 spends four characters on three bytes. Checking it first
    // avoids decoding an oversized text.
    if (!text.startsWith(prefix, Qt::CaseInsensitive) || text.size() > MaxWatermarkDataUrlChars)
        return {};
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || !text.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return {};
    // Strict decoding: a stray character fails the whole text, where Qt's default would skip it
    // and give damaged bytes.
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(text).mid(comma + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // A header with nothing after the comma decodes without error, so empty bytes need their own
    // test.
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    // Skips the five characters of "data:" and cuts at the first semicolon. In
    // "data:image/PNG;base64," the comma is at 21, so mid gives "image/PNG;base64" and the type
    // becomes "image/png".
    return {*decoded, text.mid(5, comma - 5).section(QLatin1Char(';'), 0, 0).toLower()};
}

QString watermarkDataUrl(const QByteArray &data, const QString &mimeType)
{
    if (data.isEmpty())
        return {};
    // The reader accepts nothing but "data:image/", so a missing or other type is labelled
    // image/png to keep the text readable there.
    const QString type = mimeType.startsWith(QLatin1String("image/")) ? mimeType : QStringLiteral("image/png");
    return QStringLiteral("data:") + type + QStringLiteral(";base64,") + QString::fromLatin1(data.toBase64());
}

} // namespace brixo::Doc
