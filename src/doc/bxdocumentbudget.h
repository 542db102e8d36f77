#pragma once

#include <QString>
#include <QtGlobal>

namespace brixo::Doc {

// What one read of a file may build: table cells, paragraphs and picture
// bytes, across the whole document. A few bytes of a crafted file can ask
// for millions of cells or paragraphs, so every reader charges what it
// builds and stops adding once the budget is spent; what was read so far is
// kept and the reader reports errorText() as its last error.
//
// The budget belongs to the thread. Constructing a BxDocumentBudget opens a
// read; the outermost one starts a fresh budget and nested ones (a chapter
// of a book, a table inside a cell) draw on the same. Outside an open read
// every charge succeeds, so editing is never limited by it. Paragraphs are
// charged by the model itself as they are made or copied; cells and picture
// bytes by the readers, before they build them.
class BxDocumentBudget
{
public:
    static constexpr qint64 MaxCells = 200000;
    static constexpr qint64 MaxParagraphs = 200000;
    static constexpr qint64 MaxPictureBytes = 256LL * 1048576;

    BxDocumentBudget();
    ~BxDocumentBudget();
    BxDocumentBudget(const BxDocumentBudget &) = delete;
    BxDocumentBudget &operator=(const BxDocumentBudget &) = delete;

    // Each takes its amount from the budget; false, with the budget marked
    // spent and nothing taken, when it does not fit. A negative amount never fits.
    static bool takeCells(qint64 count);
    static bool takeParagraphs(qint64 count);
    static bool takePictureBytes(qint64 bytes);

    // Whether a read is open on this thread.
    static bool isOpen();
    // Whether something of the open read was left out for want of budget.
    static bool exceeded();

    // The one text every reader reports when it stopped at the budget.
    static QString errorText();
};

} // namespace brixo::Doc
