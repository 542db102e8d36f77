#pragma once

// The rooms that objects set as characters take among a text box's words
// (BxBoxObjectRooms), in the box's text as the canvas edits it: each room is
// a character of its own there, which the box's paragraphs leave out.

#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

class QTextCharFormat;
class QTextDocument;
class QTextFormat;

namespace brixo::Doc {
class BxTextLayouter;
}

namespace brixo::Pennix::BoxRooms {

// The layouter of a box's text, null for none.
Doc::BxTextLayouter *layouterOf(const QTextDocument *document);

// Whether a character of a box's edited text is the room of an object set
// as a character among the box's words (a room only: no drawing of its own).
bool isRoom(const QTextCharFormat &format);
bool isRoomAt(const QTextDocument *text, int position);

// A place among the box's words (paragraph, offset counting no room) as a
// position of its edited text: before the rooms that stand there.
int wordPosition(const QTextDocument *text, int paragraph, int offset);

// The place among the box's words of a position of its edited text: its
// paragraph and the words before it there.
QPair<int, int> wordPlace(const QTextDocument *text, int position);

// The box's rooms (paragraph, offset, width and height of each, in the
// box's order) with each room's place as its character now stands in the
// edited text; the rooms as they were when the characters do not match them.
QString roomsAfterEdit(const QTextDocument *text, const QString &rooms);

// How far each room of a box moved between the box's formats `before` and
// `after` an edit, laid out as the document builder lays them out; none
// when their rooms cannot be compared.
QList<QPointF> roomShiftsOf(const QTextFormat &before, const QTextFormat &after, int sourceFormat);

// A place of an object in a box's room ("vertRelTo|horzRelTo|y|x", as the
// document builder writes it) moved by `shift`.
QString shiftedPlace(const QString &place, QPointF shift);

} // namespace brixo::Pennix::BoxRooms
