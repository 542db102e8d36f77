#pragma once

// The table cells that one read of the JSON form may create, across all its
// tables. A table cell costs some hundred bytes, so a crafted version file
// or clipboard fragment holding a few tables at the per-table limit would
// otherwise exhaust memory. The budget is per thread; the outermost scope
// starts it afresh, nested reads (a table inside a cell, a block list inside
// a document) draw on the same one.

#include <QString>
#include <QtGlobal>

namespace brixo::Doc {

class BxJsonCellBudget
{
public:
    static constexpr qint64 MaxCellsPerDocument = 2000000;

    BxJsonCellBudget()
    {
        State &s = state();
        if (s.depth++ == 0) {
            s.remaining = MaxCellsPerDocument;
            s.exceeded = false;
        }
    }
    ~BxJsonCellBudget() { --state().depth; }
    BxJsonCellBudget(const BxJsonCellBudget &) = delete;
    BxJsonCellBudget &operator=(const BxJsonCellBudget &) = delete;

    // Takes `cells` from the budget; false, and the budget marked exceeded,
    // when they do not fit.
    static bool take(qint64 cells)
    {
        State &s = state();
        if (cells > s.remaining) {
            s.exceeded = true;
            return false;
        }
        s.remaining -= cells;
        return true;
    }

    // Whether a table of this read was left empty for want of budget.
    bool exceeded() const { return state().exceeded; }

    static QString errorText()
    {
        return QStringLiteral("Table cells exceeded document limit %1").arg(MaxCellsPerDocument);
    }

private:
    struct State
    {
        int depth = 0;
        qint64 remaining = MaxCellsPerDocument;
        bool exceeded = false;
    };
    static State &state()
    {
        thread_local State s;
        return s;
    }
};

} // namespace brixo::Doc
