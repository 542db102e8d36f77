#include "package/bxstylenamemap.h"

namespace brixo::Doc {

namespace {

struct StylePair
{
    const char *korean;
    const char *english;
};

// Order matters: "TOC Heading" stands twice and the later Korean name wins
// in the English-to-Korean direction.
const StylePair kStylePairs[] = {
    {"바탕글", "Normal"},
    {"본문", "Body Text"},
    {"개요 1", "Heading 1"},
    {"개요 2", "Heading 2"},
    {"개요 3", "Heading 3"},
    {"개요 4", "Heading 4"},
    {"개요 5", "Heading 5"},
    {"개요 6", "Heading 6"},
    {"개요 7", "Heading 7"},
    {"개요 8", "Heading 8"},
    {"개요 9", "Heading 9"},
    {"개요 10", "Heading 10"},
    {"각주", "Footnote Text"},
    {"미주", "Endnote Text"},
    {"머리말", "Header"},
    {"꼬리말", "Footer"},
    {"캡션", "Caption"},
    {"차례 1", "TOC Heading"},
    {"차례 제목", "TOC Heading"},
    {"인용", "Quote"},
    {"목록", "List Paragraph"},
    {"제목", "Title"},
    {"부제목", "Subtitle"},
};

} // namespace

BxStyleNameMap::BxStyleNameMap()
{
    for (const StylePair &pair : kStylePairs) {
        const QString korean = QString::fromUtf8(pair.korean);
        const QString english = QString::fromUtf8(pair.english);
        m_hwpToWord.insert(korean, english);
        m_wordToHwp.insert(english, korean);
    }
}

BxStyleNameMap::~BxStyleNameMap() = default;

QString BxStyleNameMap::lookup(const QString &name) const
{
    return m_hwpToWord.value(name, name);
}

} // namespace brixo::Doc
