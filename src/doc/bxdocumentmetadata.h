#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// Descriptive properties of a document, copied whole.
struct BxDocumentMetadata
{
    QString title;
    QString author;
    QString subject;
    QString description;
    QString keywords;
    QDateTime created;
    QDateTime modified;
    QString language;

    // One flag per child of the HWPX layoutCompatibility element, kept for
    // writing the package back; not part of the JSON form.
    bool applyFontWeightToBold = false;
    bool adjustLineheightToFont = false;
    bool applyFontspaceToLatin = false;
    bool baseLineSpacingOnLineGrid = false;
    bool baseCharUnitOnEAsian = false;
    bool applyCharSpacingToCharGrid = false;
    bool applyAtLeastToPercent100Pct = false;
    bool doNotApplyAutoSpaceEAsianEng = false;
    bool doNotApplyAutoSpaceEAsianNum = false;
    bool doNotAdjustWordInJustify = false;
    bool doNotAlignWhitespaceOnRight = false;
    bool doNotApplyGridInHeaderFooter = false;
    bool doNotApplyLinegridAtNoLinespacing = false;
    bool extendLineheightToOffset = false;
    bool doNotApplyImageEffect = false;

    int trackChangeFlags = -1;      // -1 = not stated
    // The file asks for its edits to be tracked (WordprocessingML's
    // trackRevisions setting); a save writes the switch as the window has it.
    bool tracksChanges = false;
    QByteArray compatibleDocumentXml; // kept verbatim; not part of the JSON form
    QString defaultFontFamily;
    QString defaultLatinFontFamily;
    double defaultFontSize = 0.0;   // 0 = not stated
    bool wordCompGridMetrics = false;

    QJsonObject toJson() const;
    static BxDocumentMetadata fromJson(const QJsonObject &object);

    bool operator==(const BxDocumentMetadata &other) const;
    bool operator!=(const BxDocumentMetadata &other) const { return !(*this == other); }
};

} // namespace brixo::Doc
