#pragma once

#include <QString>
#include <QUrl>

QT_BEGIN_NAMESPACE
class QNetworkReply;
class QNetworkRequest;
QT_END_NAMESPACE

namespace brixo::Core {

// Rules shared by the program's network clients.
class BxNetworkPolicy
{
public:
    // Why a reply was stopped by `guardReply`.
    enum class Refusal
    {
        None,
        TooLarge,
        InsecureRedirect,
    };

    // True for https URLs with a host, and for http URLs whose host is the
    // loopback interface (local test servers). Everything else is refused.
    static bool isAllowedUrl(const QUrl &url);

    // Removes every URL from a text meant for the user or the log, so that
    // neither addresses nor query parameters leak through error messages.
    // A non-empty `secret` is blanked out as well.
    static QString scrubErrorText(const QString &text, const QString &secret = QString());

    // A request whose redirects wait for `guardReply` to approve them.
    static QNetworkRequest request(const QUrl &url);

    // Aborts `reply` once it has received more than `maxBytes`, and follows a
    // redirect only when its target passes `isAllowedUrl` and does not leave
    // https. Call right after sending a `request()`.
    static void guardReply(QNetworkReply *reply, qint64 maxBytes);
    // What `guardReply` stopped the finished reply for, if anything.
    static Refusal refusal(const QNetworkReply *reply);
};

} // namespace brixo::Core
