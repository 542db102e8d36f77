#pragma once

#include "doc/bxsourcespan.h"

#include <QByteArray>
#include <QStringList>

namespace brixo::Doc {

// What around the body block at `index` of `section` is written into its
// source element (as sourceContext gives it), but for the ends of the
// comments `endsLeftOut` names (by id) that stand in it: the block as read
// once those ends, which came to it from elsewhere, are taken out.
QByteArray sourceContextWithoutCommentEnds(const BxDocument &document, const BxSection &section,
                                           const BxBlockList &blocks, size_t index,
                                           const BxDocumentSourceContext &documentContext,
                                           const QStringList &endsLeftOut);

} // namespace brixo::Doc
