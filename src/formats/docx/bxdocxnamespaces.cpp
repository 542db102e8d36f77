/*
 * Holds the prefix table behind the header's extern declarations, together with its length.
 */
#include "bxdocxnamespaces.h"

namespace brixo::Docx {

// The earlier program namespace, kNsBxEarlier, has no row: it is read, never declared from here.
const BxDocxNamespace kDocxNamespaces[] = {
    {QLatin1StringView("w"), kNsW},
    {QLatin1StringView("r"), kNsR},
    {QLatin1StringView("wp"), kNsWp},
    {QLatin1StringView("a"), kNsA},
    {QLatin1StringView("pic"), kNsPic},
    {QLatin1StringView("m"), kNsM},
    {QLatin1StringView("mc"), kNsMc},
    {QLatin1StringView("wps"), kNsWps},
    {QLatin1StringView("wpg"), kNsWpg},
    {QLatin1StringView("w14"), kNsW14},
    {QLatin1StringView("v"), kNsV},
    {QLatin1StringView("o"), kNsO},
    {QLatin1StringView("bx"), kNsBx},
};
// Computed beside the rows because the header declares the array without a bound, where sizeof
// cannot work; the 13 rows give 13.
const int kDocxNamespaceCount = int(sizeof(kDocxNamespaces) / sizeof(kDocxNamespaces[0]));

} // namespace brixo::Docx
