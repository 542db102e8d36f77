#ifndef BRIXO_CORE_BXNETWORKPOLICY_H
#define BRIXO_CORE_BXNETWORKPOLICY_H

#include <QString>
#include <QUrl>

namespace brixo {
namespace Core {

// Rules shared by the program's network clients.
class BxNetworkPolicy
{
public:
    // True for https URLs with a host, and for http URLs whose host is the
    // loopback interface (local test servers). Everything else is refused.
    static bool isAllowedUrl(const QUrl &url);

    // Removes every URL from a text meant for the user or the log, so that
    // neither addresses nor query parameters leak through error messages.
    // A non-empty `secret` is blanked out as well.
    static QString scrubErrorText(const QString &text, const QString &secret = QString());
};

} // namespace Core
} // namespace brixo

#endif
