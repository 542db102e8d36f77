#include "doc/bxlinesegments.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace brixo::Doc {

namespace {

constexpr char SegmentName[] = "hp:lineseg";

// The attributes of a segment in the order the format gives them.
constexpr std::array<const char *, 9> UsualAttributes = {"textpos",  "vertpos",   "vertsize",
                                                         "textheight", "baseline", "spacing",
                                                         "horzpos",  "horzsize",  "flags"};
// Where the numbers the lines are measured by stand among the attributes.
constexpr size_t TextPosIndex = 0;
constexpr size_t VertSizeIndex = 2;
constexpr size_t TextHeightIndex = 3;

qint32 packedNumber(const char *numbers, size_t index)
{
    qint32 value = 0;
    std::memcpy(&value, numbers + index * sizeof(qint32), sizeof(qint32));
    return value;
}

// The same names as they stand among a stream's attributes.
constexpr std::array<QStringView, UsualAttributes.size()> UsualNames = {
    u"textpos", u"vertpos", u"vertsize", u"textheight", u"baseline", u"spacing", u"horzpos", u"horzsize", u"flags"};

// `text` when it is an integer written the one way a number is written:
// digits with no leading zero, a minus sign before any but zero.
std::optional<qint32> plainInteger(QStringView text)
{
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    const bool negative = at != end && *at == u'-';
    if (negative)
        ++at;
    const qsizetype digits = end - at;
    if (digits == 0 || digits > 10 || (digits > 1 && *at == u'0') || (negative && digits == 1 && *at == u'0'))
        return std::nullopt;
    qint64 value = 0;
    for (; at != end; ++at) {
        const unsigned digit = unsigned(*at) - u'0';
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// The segment's numbers when its attributes are the usual ones in their
// usual order, each a plain integer.
std::optional<std::array<qint32, UsualAttributes.size()>> usualNumbers(const QXmlStreamAttributes &attributes)
{
    if (attributes.size() != qsizetype(UsualAttributes.size()))
        return std::nullopt;
    std::array<qint32, UsualAttributes.size()> numbers{};
    for (size_t i = 0; i < UsualAttributes.size(); ++i) {
        const QXmlStreamAttribute &attribute = attributes.at(qsizetype(i));
        const QStringView name = attribute.qualifiedName();
        const QStringView usual = UsualNames[i];
        if (name.size() != usual.size()
            || std::memcmp(name.utf16(), usual.utf16(), size_t(usual.size()) * sizeof(char16_t)) != 0)
            return std::nullopt;
        const std::optional<qint32> number = plainInteger(attribute.value());
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    return numbers;
}

// A line's height in points by a segment's numbers: its text's height
// where that is under a third of the line's (a line an object stands in),
// else the line's.
double lineHeight(const char *numbers)
{
    const double vertSize = packedNumber(numbers, VertSizeIndex);
    const double textHeight = packedNumber(numbers, TextHeightIndex);
    return (textHeight > 0 && textHeight < vertSize / 3 ? textHeight : vertSize) * 0.01;
}

void appendMarkup(QByteArray &markup, const QXmlStreamAttributes &attributes)
{
    // A writer on a byte array starts it anew, so the segment is written
    // on its own and then appended.
    QByteArray segment;
    QXmlStreamWriter writer(&segment);
    writer.writeEmptyElement(QLatin1String(SegmentName));
    for (const QXmlStreamAttribute &attribute : attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    // Empty character data closes the element.
    writer.writeCharacters(QString());
    markup += segment;
}

void appendPackedMarkup(QByteArray &markup, const char *numbers)
{
    markup += '<';
    markup += SegmentName;
    for (size_t i = 0; i < UsualAttributes.size(); ++i) {
        markup += ' ';
        markup += UsualAttributes[i];
        markup += "=\"";
        markup += QByteArray::number(packedNumber(numbers, i));
        markup += '"';
    }
    markup += "/>";
}

} // namespace

BxLineSegments BxLineSegments::fromMarkup(const QByteArray &markup)
{
    BxLineSegments segments;
    if (markup.isEmpty())
        return segments;
    QXmlStreamReader reader(QByteArray("<s>") + markup + "</s>");
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool onlySegments = true;
    while (!reader.atEnd() && onlySegments) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.qualifiedName() == QLatin1String(SegmentName))
                segments.append(reader.attributes());
            else if (depth != 1)
                onlySegments = false;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::Comment
                   || token == QXmlStreamReader::ProcessingInstruction || token == QXmlStreamReader::DTD
                   || token == QXmlStreamReader::EntityReference) {
            onlySegments = false;
        }
    }
    // Held as numbers only where they give the markup back as it stands.
    if (onlySegments && !reader.hasError() && segments.markup() == markup)
        return segments;
    segments.m_data = markup;
    return segments;
}

std::optional<BxLineSegments::Numbers> BxLineSegments::append(const QXmlStreamAttributes &attributes)
{
    static_assert(NumberCount == UsualAttributes.size());
    static_assert(PackedSize == qsizetype(UsualAttributes.size() * sizeof(qint32)));
    const auto numbers = (m_data.isEmpty() || isPacked()) ? usualNumbers(attributes) : std::nullopt;
    if (numbers) {
        // The tag and the numbers go in as one piece.
        char packed[1 + PackedSize];
        packed[0] = PackedTag;
        std::memcpy(packed + 1, numbers->data(), PackedSize);
        if (m_data.isEmpty())
            m_data = QByteArray(packed, sizeof(packed));
        else
            m_data.append(packed + 1, PackedSize);
        return numbers;
    }
    unpack();
    appendMarkup(m_data, attributes);
    return std::nullopt;
}

QByteArray BxLineSegments::markup() const
{
    if (!isPacked())
        return m_data;
    QByteArray markup;
    const qsizetype count = (m_data.size() - 1) / PackedSize;
    markup.reserve(count * 128);
    for (qsizetype i = 0; i < count; ++i)
        appendPackedMarkup(markup, m_data.constData() + 1 + i * PackedSize);
    return markup;
}

QList<int> BxLineSegments::lineStarts() const
{
    return eachSegment<int>([](const char *numbers) { return packedNumber(numbers, TextPosIndex); });
}

QList<double> BxLineSegments::lineHeights() const
{
    return eachSegment<double>(lineHeight);
}

bool BxLineSegments::givesLines(const QList<double> &heights, const QList<int> &starts) const
{
    if (!isPacked())
        return heights.isEmpty() && starts.isEmpty();
    const qsizetype count = (m_data.size() - 1) / PackedSize;
    if (heights.size() != count || starts.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const char *numbers = m_data.constData() + 1 + i * PackedSize;
        if (starts.at(i) != packedNumber(numbers, TextPosIndex) || heights.at(i) != lineHeight(numbers))
            return false;
    }
    return true;
}

void BxLineSegments::unpack()
{
    if (isPacked())
        m_data = markup();
}

} // namespace brixo::Doc
