/*
 * Builds a JSON object of string values, escaping each value as it is inserted, so that writing
 * the object only has to quote the keys and join the pieces. Pure ASCII is escaped straight into a
 * buffer of the largest possible size; other text goes through its UTF-16 units one by one, which
 * lets a lone surrogate survive as an escape. The items stay sorted by key, which both the lookup
 * and the output order rest on.
 */
#include "package/bxjsontext.h"

#include <algorithm>

namespace brixo::Doc {

namespace {

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

char hexDigit(uint value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendUnicodeEscape(QByteArray &json, char16_t unit)
{
    json += "\\u";
    // Takes four bits at a time from the top, so 0xD83D gives d, 8, 3, d.
    for (int shift = 12; shift >= 0; shift -= 4)
        json += hexDigit((unit >> shift) & 0xf);
}

// Writes an ASCII character as a JSON string holds it at `out`: the quote,
// the backslash and the controls escaped, the short escapes where JSON has
// them. Returns where the next goes.
char *writeAscii(char *out, char c)
{
    // The cast keeps a byte of 0x80 or more from counting as negative, and so as a control, where
    // char is signed.
    if (uchar(c) >= 0x20 && c != '"' && c != '\\') {
        *out++ = c;
        return out;
    }
    *out++ = '\\';
    switch (c) {
    case '"': *out++ = '"'; break;
    case '\\': *out++ = '\\'; break;
    case '\b': *out++ = 'b'; break;
    case '\f': *out++ = 'f'; break;
    case '\n': *out++ = 'n'; break;
    case '\r': *out++ = 'r'; break;
    case '\t': *out++ = 't'; break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hexDigit(uchar(c) >> 4);
        *out++ = hexDigit(uchar(c) & 0xf);
        break;
    }
    return out;
}

// A text of any characters: the rest in UTF-8, a surrogate without its
// pair as its escape.
void appendString(QByteArray &json, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            char escaped[6];
            json.append(escaped, writeAscii(escaped, char(unit)) - escaped);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            json += text.sliced(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUnicodeEscape(json, unit);
        } else {
            json += text.sliced(i, 1).toUtf8();
        }
    }
}

// Declared ahead because the two overloads call each other; this one is called back with ASCII
// bytes only, so the calls end.
QByteArray quoted(const QByteArray &utf8);

QByteArray quoted(QStringView text)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return quoted(text.toLatin1());
    QByteArray json;
    json.reserve(text.size() + 2);
    json += '"';
    appendString(json, text);
    json += '"';
    return json;
}

QByteArray quoted(const QByteArray &utf8)
{
    if (!isAscii(utf8)) {
        // Bytes that are not UTF-8 are read as QString reads them.
        return quoted(QString::fromUtf8(utf8));
    }
    // Written in place: no character takes more than six.
    QByteArray json(utf8.size() * 6 + 2, Qt::Uninitialized);
    char *out = json.data();
    *out++ = '"';
    for (const char c : utf8)
        out = writeAscii(out, c);
    *out++ = '"';
    // Cuts the unused, uninitialized rest of the buffer: a plain "ab" reserves 14 bytes and keeps
    // 4.
    json.truncate(out - json.constData());
    return json;
}

} // namespace

void BxJsonTextObject::insertQuoted(const QString &key, QByteArray quotedValue)
{
    // The binary search needs m_items in key order, and inserting at the place it finds keeps that
    // order. A key already there has its value replaced, so no key appears twice.
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), key,
                                     [](const QPair<QString, QByteArray> &item, const QString &k) { return item.first < k; });
    if (at != m_items.end() && at->first == key)
        at->second = std::move(quotedValue);
    else
        m_items.insert(at, {key, std::move(quotedValue)});
}

void BxJsonTextObject::insert(const QString &key, const QByteArray &value)
{
    insertQuoted(key, quoted(value));
}

void BxJsonTextObject::insert(const QString &key, const QString &value)
{
    insertQuoted(key, quoted(QStringView(value)));
}

QByteArray BxJsonTextObject::toCompactJson() const
{
    // Two for the braces, and four an item for the key's quotes, the colon and a comma. Keys that
    // need escapes or take more bytes in UTF-8 can exceed this, and then the array grows.
    qsizetype size = 2;
    for (const auto &[key, value] : m_items)
        size += key.size() + value.size() + 4;
    QByteArray json;
    json.reserve(size);
    json += '{';
    for (const auto &[key, value] : m_items) {
        if (json.size() > 1)
            json += ',';
        json += quoted(QStringView(key));
        json += ':';
        json += value;
    }
    json += '}';
    return json;
}

} // namespace brixo::Doc
