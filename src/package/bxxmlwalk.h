#pragma once

// Loops over the content of an element of a QXmlStreamReader, shared by the
// package readers so that each reader only says what it does with an element.

#include <QLatin1String>
#include <QStringView>
#include <QXmlStreamReader>

#include <array>
#include <cstddef>
#include <type_traits>

namespace brixo::Doc {

// What a visitor of walkXmlChildren did with the start element it was shown.
enum class BxXmlStep {
    Descend,   // the reader is still on the start tag: the walk goes on inside
    Consumed,  // the visitor read through the element's end tag, where the reader stands
    Stop,      // the walk ends at once, the reader where the visitor left it
};

// Reads the content of the element whose start tag the reader stands on, up
// to its end tag, and shows every start element of that content to the
// visitor: visit(depth), or visit() when it takes no argument. depth is 1 for
// a child, 2 for a child of a child the walk descended into, and so on. The
// walk also ends at the end of the input and at a parse error. Returns false
// only when a visitor said Stop.
template <typename Visit>
bool walkXmlChildren(QXmlStreamReader &reader, Visit &&visit)
{
    int depth = 1;
    while (depth > 0 && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        BxXmlStep step;
        if constexpr (std::is_invocable_v<Visit &, int>)
            step = visit(depth);
        else
            step = visit();
        if (step == BxXmlStep::Descend)
            ++depth;
        else if (step == BxXmlStep::Stop)
            return false;
    }
    return true;
}

// Reads on to the first end tag named `endName` and shows every start element
// met on the way to visit(). No depth is kept: a visitor may read as far into
// an element as it likes, and any end tag of that name ends the walk, a nested
// one too. The walk also ends at the end of the input and at a parse error.
// visit() returns nothing, or a bool that is false to end the walk at once,
// leaving the reader where the visitor left it; only then is the result false.
template <typename Visit>
bool readXmlUntilEndTag(QXmlStreamReader &reader, QStringView endName, Visit &&visit)
{
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == endName)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if constexpr (std::is_void_v<std::invoke_result_t<Visit &>>) {
            visit();
        } else {
            if (!visit())
                return false;
        }
    }
    return true;
}

// The values of the attributes `names` (qualified names) of one element,
// taken in one pass over `attributes`: the i-th is what
// attributes.value(names[i]) gives, a null view where the element has no
// such attribute. The views live as long as `attributes`.
template <std::size_t N>
std::array<QStringView, N> xmlAttributeValues(const QXmlStreamAttributes &attributes,
                                              const std::array<QLatin1String, N> &names)
{
    std::array<QStringView, N> values{};
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        const qsizetype size = name.size();
        const char16_t *chars = name.utf16();
        for (std::size_t i = 0; i < N; ++i) {
            const char *wanted = names[i].data();
            if (size != names[i].size())
                continue;
            qsizetype k = 0;
            while (k < size && chars[k] == char16_t(uchar(wanted[k])))
                ++k;
            if (k == size) {
                values[i] = attribute.value();
                break;
            }
        }
    }
    return values;
}

} // namespace brixo::Doc
