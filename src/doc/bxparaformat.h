#pragma once

#include "doc/bxborderline.h"
#include "doc/bxlinesegments.h"
#include "doc/bxrare.h"
#include "doc/bxtabstop.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace brixo::Doc {

// The widths, kinds and leaders of a paragraph's tabs as the application
// that wrote the file laid them out, one of each per tab of its text.
struct BxAuthoredTabs
{
    QList<double> widths;
    QList<int> types;
    QList<int> leaders;

    bool operator==(const BxAuthoredTabs &other) const
    {
        return widths == other.widths && types == other.types && leaders == other.leaders;
    }
    bool operator!=(const BxAuthoredTabs &other) const { return !(*this == other); }
};

// How the application that wrote a file laid one paragraph out, with the
// paragraph's number and line segments as the file gave them: what of a
// paragraph's layout belongs to that paragraph alone. A reader keeps it
// beside the paragraph's format (BxParagraph::lines), so that the
// paragraphs of one format share that format. Every paragraph a reader
// reads may hold one, so it is kept small: the lines' heights and starts
// are taken from the segments where these give the same, and the tabs are
// held only where there are any.
struct BxParaLines
{
    // Line and tab metrics recorded by the authoring application.
    int authoredLineCount = 0;
    int authoredTextLength = -1;
    double authoredLinePitch = 0.0;
    double authoredLineGap = 0.0;
    double authoredBaseline = 0.0;
    BxRare<BxAuthoredTabs> authoredTabs;
    // The paragraph's number as the source file gave it: a paragraph whose
    // text is still as read is written back with it.
    QString paragraphIdRaw;

    // The height of each line in points and the text offset it starts at.
    QList<double> authoredLineHeights() const;
    QList<int> authoredLineStarts() const;
    void setAuthoredLineHeights(const QList<double> &heights);
    void setAuthoredLineStarts(const QList<int> &starts);
    void setAuthoredLines(const QList<double> &heights, const QList<int> &starts);
    // The paragraph's line segments as the source file gave them, written
    // back while its text is as read. Changing them leaves the heights and
    // starts as they are.
    const BxLineSegments &lineSegments() const { return m_lineSegments; }
    void setLineSegments(const BxLineSegments &segments);
    // Sets the segments with the heights and starts they give as the
    // lines, as setLineSegments() and then setAuthoredLines() with those
    // would. False, changing nothing, for segments that give none (held as
    // markup, or none at all).
    bool setLinesOfSegments(const BxLineSegments &segments);
    // The heights and starts are those the segments give (and cost nothing
    // beside them). Equal records agree in this.
    bool linesFollowSegments() const { return m_linesOfSegments; }

    bool isEmpty() const;
    // Member-wise equality, doubles compared exactly.
    bool operator==(const BxParaLines &other) const;
    bool operator!=(const BxParaLines &other) const { return !(*this == other); }

    // The keys of the paragraph format's JSON form these fields give.
    void writeJson(QJsonObject &obj) const;
    static BxParaLines fromJson(const QJsonObject &obj);

private:
    struct StatedLines
    {
        QList<double> heights;
        QList<int> starts;
        bool operator==(const StatedLines &other) const
        {
            return heights == other.heights && starts == other.starts;
        }
    };
    // Takes the heights and starts from the segments where these give the
    // same: a record holds them one way only, so equal records hold equal
    // members.
    void takeLinesFromSegments();

    BxRare<StatedLines> m_statedLines;
    BxLineSegments m_lineSegments;
    // The heights and starts are the segments'.
    bool m_linesOfSegments = false;
};

// Layout of one paragraph. Enumerated fields are plain ints; their names
// exist only in the JSON form and the name functions below.
struct BxParaFormat
{
    // Source text kept for the writer of the same format.
    QString pageHidingRaw;
    QString pageNumberRestartRaw;
    QString paraShapeRaw;
    // The properties of the paragraph mark, as the file wrote them.
    QString markPropertiesRaw;
    // The paragraph's properties element and its own attributes as a Word
    // file wrote them, with the key of the format they were read as: a save
    // writes the element back while the key stands, the attributes always.
    QString keptProperties;
    QString keptPropertiesKey;
    QString keptAttributes;
    // The page break a Word file put before the paragraph as markup, as
    // read: a run that ended the paragraph before, or a paragraph holding
    // only the break. Written back so while the paragraph breaks its page.
    QString keptBreakBefore;

    int alignment = 0;        // 0 left, 1 center, 2 right, 3 justify, 4 distribute
    double leftIndent = 0.0;
    double rightIndent = 0.0;
    double firstLineIndent = 0.0;
    int lineSpacingMode = 0;  // 0 single, 1 oneAndHalf, 2 double, 3 exact, 4 multiple, 5 atLeast
    double lineSpacingValue = 1.0;
    double spaceBefore = 0.0;
    double spaceAfter = 0.0;
    QList<BxTabStop> tabStops;

    int bulletType = 0;       // 0 none, 1 disc, 2 circle, 3 square, 4 dash, 5 custom, 6 image
    QString bulletCustomChar;
    QString bulletCheckedChar;
    bool bulletChecked = false;
    QString listSuffix;
    QByteArray bulletImageData;
    QString bulletImageMimeType;

    int dropCap = 0;          // 0 none, 1 dropped, 2 margin
    int dropCapLines = 3;

    int numberingType = 0;    // 0 none, 1 decimal, 2 lowerAlpha, 3 upperAlpha, 4 lowerRoman,
                              // 5 upperRoman, 6 koreanGana, 7 koreanGanada, 8 circledDecimal,
                              // 9 parenDecimal, 10 custom
    int numberingLevel = 0;
    int numberingStart = 1;
    // The number's text at this level as the file gives it: "%1" to "%9"
    // stand for the counters of levels 1 to 9, each in the numbering type in
    // force there ("%1.%2." gives "1.2."). Empty: the level's counter and ".".
    QString listLevelText;
    // The list the paragraph belongs to, as the file names it: paragraphs of
    // one list count on past paragraphs without numbering, paragraphs of
    // another list count on their own. Empty: the paragraph's list ends at
    // the first paragraph without numbering.
    QString listId;
    QString listDefRaw;
    // The list instance a Word file gave the paragraph and a digest of the
    // list format read from it ("numId|digest"), so that a save can name the
    // same instance while the paragraph's list is as it was read.
    QString wordListRaw;

    bool keepWithNext = false;
    bool keepLinesTogether = false;
    bool pageBreakBefore = false;
    // The paragraph starts the next column of its column set (the next
    // page after the last column), as HWPX and HWP paragraphs state it.
    bool columnBreakBefore = false;
    bool widowControl = true;
    int outlineLevel = -1;    // counted from 1; -1 = not an outline paragraph
    bool outlineNumbered = false;
    bool autoSpaceEAsianEng = false;
    bool autoSpaceEAsianNum = false;
    int wordWrap = -1;        // 0 keep words, 1 break words, -1 not stated

    QString shadingColor;
    BxBorderLine borderTop;
    BxBorderLine borderBottom;
    BxBorderLine borderLeft;
    BxBorderLine borderRight;
    double borderGapTop = 0.0;
    double borderGapBottom = 0.0;
    double borderGapLeft = 0.0;
    double borderGapRight = 0.0;
    QString borderNoneRaw;

    // The paragraph's own authored layout, where the format is one
    // paragraph's alone (a reader's paragraph keeps it beside its format).
    BxParaLines lines;

    bool hasBorder() const;

    // Member-wise equality, doubles compared exactly.
    bool operator==(const BxParaFormat &other) const;
    bool operator!=(const BxParaFormat &other) const { return !(*this == other); }

    // This format overlaid by another, as style resolution stacks formats.
    // Defined in bxparaformat.cpp.
    BxParaFormat mergedWith(const BxParaFormat &overlay) const;

    // Identity of the paragraph's list membership; defined in bxhwpxlisthelpers.cpp.
    QString listKey() const;

    QJsonObject toJson() const;
    static BxParaFormat fromJson(const QJsonObject &obj);
};

int alignmentFromName(const QString &name);
QString alignmentName(int alignment);
int lineSpacingModeFromName(const QString &name);
QString lineSpacingModeName(int mode);
int bulletTypeFromName(const QString &name);
QString bulletTypeName(int type);
int numberingTypeFromName(const QString &name);
QString numberingTypeName(int type);
int dropCapFromName(const QString &name);
QString dropCapName(int dropCap);

} // namespace brixo::Doc
