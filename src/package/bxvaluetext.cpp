#include "package/bxvaluetext.h"

#include <cmath>

namespace brixo::Doc {

int decimalInt(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

double decimalNumber(QStringView text)
{
    // Most numbers of a document are whole ("1000", "-850"): read at once,
    // exactly as the general reader would. Fifteen digits stay exact.
    const qsizetype sign = !text.isEmpty() && (text.front() == u'-' || text.front() == u'+');
    if (text.size() > sign && text.size() - sign <= 15) {
        qint64 whole = 0;
        qsizetype i = sign;
        for (; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            whole = whole * 10 + (c - u'0');
        }
        if (i == text.size()) {
            const double value = double(whole);
            return text.front() == u'-' ? -value : value;
        }
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "inf" and "nan" read as numbers; no length or size may be either.
    return ok && std::isfinite(value) ? value : 0.0;
}

QString mimeTypeFromImageBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral("image/bmp");
    if (bytes.size() >= 45 && bytes.mid(40, 4) == " EMF")
        return QStringLiteral("image/emf");
    if (bytes.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)))
        return QStringLiteral("image/wmf");
    if (bytes.startsWith(QByteArray("\x01\x00\x09\x00", 4)))
        return QStringLiteral("image/wmf");
    return QString();
}

} // namespace brixo::Doc
