#pragma once

// Which paragraphs are headings, for the outline panel, the table of
// contents, go-to-heading and the heading count alike.

#include <QHash>
#include <QString>

namespace brixo::Doc {
class BxDocument;
class BxParagraph;
} // namespace brixo::Doc

namespace brixo::Ui {

// The heading level (1 to 9) of paragraphs, 0 for body text. A paragraph's
// own outline level wins, then its style's outline level, then the heading
// style names the readers bring in: "Heading 1" and "Heading1" (Word),
// "Heading_20_1" (OpenDocument) and "개요 1" (the HWP family). The style
// levels are looked up once per style name.
class BxHeadingLevels
{
public:
    explicit BxHeadingLevels(const Doc::BxDocument &document);
    int levelOf(const Doc::BxParagraph &paragraph);

    // The level a style name alone states, 0 for none.
    static int levelOfStyleName(const QString &name);

private:
    const Doc::BxDocument &m_document;
    QHash<QString, int> m_styleLevels;
};

} // namespace brixo::Ui
