#pragma once

#include "doc/bxcharformat.h"
#include "doc/bxparaformat.h"

#include <QJsonObject>
#include <QString>

namespace brixo::Doc {

// A named pair of formats that blocks refer to by name. The formats are an
// overlay on the parent style named by basedOn; BxDocument::resolvedStyle
// gives the effective formats.
struct BxStyle
{
    QString name;
    QString displayName; // shown to the user; not serialised
    QString basedOn;
    // The style a paragraph begun by Return at the end of one in this style
    // takes; empty when the file names none.
    QString nextStyle;
    BxCharFormat charFormat;
    BxParaFormat paraFormat;

    // "name", "charFormat" and "paraFormat" always; "basedOn" and
    // "nextStyle" when set.
    QJsonObject toJson() const;
    static BxStyle fromJson(const QJsonObject &object);

    bool operator==(const BxStyle &other) const;
    bool operator!=(const BxStyle &other) const { return !(*this == other); }
};

// A format of a paragraph (or run) that was in the style `from` and is now
// in the style `to`: what it took from `from` it takes from `to`; what it
// states of its own, unlike `from`, it keeps. Both styles resolved.
BxParaFormat restyledParaFormat(const BxParaFormat &format, const BxParaFormat &from, const BxParaFormat &to);
BxCharFormat restyledCharFormat(const BxCharFormat &format, const BxCharFormat &from, const BxCharFormat &to);

} // namespace brixo::Doc
