#pragma once

#include "doc/bxborderline.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QSizeF>
#include <QString>

#include <utility>

namespace brixo::Doc {

enum BxPaperSize {
    PaperA4 = 0,
    PaperA3 = 1,
    PaperA5 = 2,
    PaperB4 = 3,
    PaperB5 = 4,
    PaperLetter = 5,
    PaperLegal = 6,
    PaperTabloid = 7,
    PaperCustom = 8
};

// Margins and header/footer distances in points. Their meaning depends on
// the document's margin convention: in the HWP family (hwpx, hwp) top is the
// distance to the header area and header that area's height; elsewhere top
// reaches to the body and header to the header (bottom/footer alike).
struct BxPageMargins
{
    double top = 72.0;
    double bottom = 72.0;
    double left = 72.0;
    double right = 72.0;
    double header = 36.0;
    double footer = 36.0;

    bool operator==(const BxPageMargins &other) const
    {
        return top == other.top && bottom == other.bottom && left == other.left
               && right == other.right && header == other.header && footer == other.footer;
    }
    bool operator!=(const BxPageMargins &other) const { return !(*this == other); }

    // From the HWP-family convention to the other one.
    BxPageMargins convertedFromHwpFamily() const;
    // From the other convention to the HWP-family one.
    BxPageMargins convertedToHwpFamily() const;

    QJsonObject toJson() const;
    static BxPageMargins fromJson(const QJsonObject &obj);
};

// The page description that opens every section.
struct BxPageSetup
{
    int paperSize = PaperA4;
    int orientation = 0; // 0 portrait, 1 landscape
    QSizeF customSize;
    QSizeF authoredSize;
    BxPageMargins margins;
    int columns = 1;
    double columnSpacing = 36.0;
    double defaultTabStop = 0.0;
    QString pageNumberFormat = QStringLiteral("arabic");
    QString footnoteNumberFormat;
    QString endnoteNumberFormat;
    int footnoteNumberStart = 1;
    int endnoteNumberStart = 1;
    bool footnoteSeparatorCustom = false;
    double footnoteSeparatorLength = 0.0;
    double footnoteSeparatorWidth = 0.0;
    QColor footnoteSeparatorColor;
    double footnoteSeparatorGap = 0.0;
    double footnoteSpacing = 0.0;
    QString headerVertAlign;
    QString footerVertAlign;
    QString pageNumberControlRaw;
    QString outlineShapeRaw;
    QString sectionRaw;
    // The column control that opened the section as read and the gap the
    // section held once it was read, so that the control is written back
    // while the section's columns and gap stand as read.
    QString columnsRaw;
    double columnSpacingAsRead = 0.0;
    QString watermarkText;
    // The watermark picture as a "data:image/...;base64," text.
    QString watermarkImagePath;
    QString masterPageIdRef; // kept for the HWPX writer
    // The package part the section was read from and a digest of the
    // section as read, kept so that a package writer can write the part back
    // under its own name, and keep its bytes while the section is unchanged.
    QString sourcePart;
    QString sourceDigest;
    QColor pageColor;
    // The page's background picture as a "data:image/...;base64," text and
    // how it fills the paper: "TOTAL" stretches it over the page, "TILE"
    // repeats it, "CENTER" and the other places set it at its own size there.
    QString pageImage;
    QString pageImageMode;
    QString pageFillRaw; // the fill markup that named it, kept for the HWPX writer
    BxBorderLine pageBorderTop;
    BxBorderLine pageBorderBottom;
    BxBorderLine pageBorderLeft;
    BxBorderLine pageBorderRight;
    double pageBorderGapTop = 0.0;
    double pageBorderGapBottom = 0.0;
    double pageBorderGapLeft = 0.0;
    double pageBorderGapRight = 0.0;
    bool pageBorderFromPaper = false;
    bool pageBorderAroundHeader = false;
    bool pageBorderAroundFooter = false;
    bool firstPageHeaderDifferent = false;
    bool firstPageFooterDifferent = false;
    bool evenPageHeaderDifferent = false;
    bool evenPageFooterDifferent = false;
    bool mirroredMargins = false;
    // Pages of the section shown without their decorations, and the
    // section's header or footer kept off its pages.
    bool hidePage = false;
    bool hideHeader = false;
    bool hideFooter = false;

    // Page size in points with the orientation applied.
    double effectivePageWidth() const;
    double effectivePageHeight() const;

    bool operator==(const BxPageSetup &other) const;
    bool operator!=(const BxPageSetup &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxPageSetup fromJson(const QJsonObject &obj);
};

// A watermark picture: its bytes and MIME type.
struct BxWatermarkPicture
{
    QByteArray data;
    QString mimeType;
};

// The picture a watermark text carries. Only a "data:image/...;base64," text
// gives one; a file path or a broken text gives an empty picture.
BxWatermarkPicture watermarkPictureFromDataUrl(const QString &text);
// The "data:" text that carries a picture in the page setup; empty for no
// bytes.
QString watermarkDataUrl(const QByteArray &data, const QString &mimeType);


// Portrait width and height of the setup's paper, before orientation.
std::pair<double, double> paperSizePoints(const BxPageSetup &setup);
QString paperSizeName(int paperSize);
int paperSizeFromName(const QString &name);

} // namespace brixo::Doc
