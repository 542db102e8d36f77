/*
 * Each thread keeps one set of counters, filled when the nesting depth leaves zero and drawn down
 * by the charges until it returns there. Depth is looked at before the counters, so leftovers from
 * an earlier read have no effect.
 */
#include "doc/bxdocumentbudget.h"

namespace brixo::Doc {

namespace {

struct BudgetState
{
    int depth = 0;
    qint64 cells = 0;
    qint64 paragraphs = 0;
    qint64 pictureBytes = 0;
    bool exceeded = false;
};

BudgetState &state()
{
    thread_local BudgetState s;
    return s;
}

bool take(qint64 &remaining, qint64 amount)
{
    BudgetState &s = state();
    if (s.depth == 0)
        return true;
    // A refused charge leaves the counter alone: with 10 cells left, a request for 11 fails and
    // marks the read, yet a later request for 10 still succeeds.
    if (amount < 0 || amount > remaining) {
        s.exceeded = true;
        return false;
    }
    remaining -= amount;
    return true;
}

} // namespace

BxDocumentBudget::BxDocumentBudget()
{
    BudgetState &s = state();
    if (s.depth++ == 0) {
        s.cells = MaxCells;
        s.paragraphs = MaxParagraphs;
        s.pictureBytes = MaxPictureBytes;
        s.exceeded = false;
    }
}

BxDocumentBudget::~BxDocumentBudget()
{
    --state().depth;
}

bool BxDocumentBudget::takeCells(qint64 count)
{
    return take(state().cells, count);
}

bool BxDocumentBudget::takeParagraphs(qint64 count)
{
    return take(state().paragraphs, count);
}

bool BxDocumentBudget::takePictureBytes(qint64 bytes)
{
    return take(state().pictureBytes, bytes);
}

bool BxDocumentBudget::isOpen()
{
    return state().depth > 0;
}

bool BxDocumentBudget::exceeded()
{
    const BudgetState &s = state();
    // The mark is hidden once the depth is back at zero, so ask before the outermost budget is
    // destroyed.
    return s.depth > 0 && s.exceeded;
}

QString BxDocumentBudget::errorText()
{
    return QStringLiteral("Document too large: reading stopped at the limit of %1 table cells, "
                          "%2 paragraphs and %3 MB of pictures")
        .arg(MaxCells)
        .arg(MaxParagraphs)
        .arg(MaxPictureBytes / 1048576);
}

} // namespace brixo::Doc
