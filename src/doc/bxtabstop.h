#pragma once

#include <QChar>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace brixo::Doc {

// One explicit tab stop of a paragraph.
struct BxTabStop
{
    double position = 0.0;
    int alignment = 0; // 0 left, 1 center, 2 right, 3 decimal
    QChar leader;      // null: no leader
    QString hwpxLeader;

    bool operator==(const BxTabStop &other) const
    {
        return position == other.position && alignment == other.alignment
               && leader == other.leader && hwpxLeader == other.hwpxLeader;
    }
    bool operator!=(const BxTabStop &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxTabStop fromJson(const QJsonObject &obj);
};

QString tabAlignmentName(int alignment);

// A tab that stands at a place of the line's area, not at the paragraph's
// stops: the words after it begin at the area's start, are centred on its
// middle or end at its end. The area is the one between the margins or the
// one between the paragraph's indents. Set on a run, it holds for each tab
// character of the run.
struct BxPositionalTab
{
    int alignment = -1;      // -1 none (an ordinary tab), 0 left, 1 center, 2 right
    bool fromIndent = false; // the area between the indents, not the margins
    QChar leader;            // null: no leader

    bool isSet() const { return alignment >= 0; }
    bool operator==(const BxPositionalTab &other) const
    {
        return alignment == other.alignment && fromIndent == other.fromIndent && leader == other.leader;
    }
    bool operator!=(const BxPositionalTab &other) const { return !(*this == other); }

    // Where the tab stands, measured from the margin, for a line area whose
    // margins are marginWidth apart and whose indents are leftIndent and
    // rightIndent inside them.
    double position(double marginWidth, double leftIndent, double rightIndent) const;

    // A short text form ("center margin ." and the like), empty when not set.
    QString toText() const;
    static BxPositionalTab fromText(const QString &text);
};

class BxParagraph;
struct BxPageSetup;

// The stops a paragraph's tabs that stand at the margin or the indent go to,
// for a format that knows only ordinary tab stops: those stops, sorted, with
// the paragraph's own when it has ordinary tabs too; the paragraph's own
// stops alone when it has no such tabs. Positions are measured from the
// margin of `page`'s text area.
QList<BxTabStop> tabStopsWithPositionalTabs(const BxParagraph &paragraph, const BxPageSetup &page);

QString tabLeaderName(QChar leader);
QChar tabLeaderFromName(const QString &name);

} // namespace brixo::Doc
