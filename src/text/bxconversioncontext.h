#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace brixo::Doc {

// Values a conversion or a layout pass hands to helpers that are not passed
// as arguments. Per thread: a build on one thread never sees another's.
struct BxConversionContext
{
    bool docxSource = false;
    const QHash<QString, QStringList> *substitutionTable = nullptr;
    double lineGapFactor = 0.0;

    static BxConversionContext &current();
};

// Sets fields of the current context for one scope and puts the old values
// back when the scope ends, also on an early return.
class BxConversionScope
{
public:
    BxConversionScope() : m_saved(BxConversionContext::current()) {}
    ~BxConversionScope() { BxConversionContext::current() = m_saved; }
    BxConversionScope(const BxConversionScope &) = delete;
    BxConversionScope &operator=(const BxConversionScope &) = delete;

private:
    BxConversionContext m_saved;
};

} // namespace brixo::Doc
