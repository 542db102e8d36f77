#pragma once

#include "formats/epub/bxepubparser.h"

#include "doc/bxcharformat.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace brixo::Epub {

// Bounds on hostile books.
inline constexpr qint64 MaxChapterBytes = 64LL * 1048576;
inline constexpr int MaxInlineDepth = 128;
inline constexpr int MaxTableDepth = 32;
inline constexpr int MaxTableCells = 250000;
inline constexpr int MaxTableColumns = 10000;
inline constexpr int MaxSpan = 1000;

// The inherited state of inline content.
struct BxEpubInlineState
{
    bool bold = false;
    bool italic = false;
    int underline = 0;
    bool strikethrough = false;
    int verticalAlign = 0;
    QString linkTarget;
    QColor color;
    QColor bgColor;
    QString fontFamily;
    double fontSize = 0.0;
    double letterSpacing = 0.0;
    double charWidth = 0.0;
    double baselineOffset = 0.0;
    QString latinFontFamily;
    int changeType = 0;
    QString changeAuthor;
};

struct BxEpubSpanEffects
{
    bool allCaps = false;
    bool smallCaps = false;
    bool hidden = false;
    bool charBorder = false;
    QColor charBorderColor;
};

// Where the blocks of a chapter stand in its text: one entry per element
// (or run of loose text) among the body's blocks that gave blocks of the
// section, in text order.
struct BxEpubSourceUnit
{
    qsizetype start = -1; // the markup, from its first '<' to past its end
    qsizetype end = -1;
    // The inline content of the one paragraph the markup holds; -1 when
    // there is no such single range.
    qsizetype contentStart = -1;
    qsizetype contentEnd = -1;
    int firstBlock = 0;
    int blockCount = 0;
    bool inList = false;
};

class BxEpubParser::Impl
{
public:
    QString lastError;
    // Pictures met inside a paragraph; each one's `beforeText` tells
    // whether any visible text of the paragraph stood before it.
    std::vector<std::unique_ptr<brixo::Doc::BxImage>> pendingImages;
    // The last id given to a paragraph and the pictures that stood in it.
    int textAnchorCount = 0;
    QString chapterFolder;
    // The unpacked book; pictures are read only from below it.
    QString bookRoot;
    QString pendingBookmark;
    QList<BxEpubSpanEffects> inlineStack;

    void parseChapter(const QString &path, brixo::Doc::BxSection *section, brixo::Doc::BxDocument *document);
    // Reads a chapter from its text, with its folder for pictures, and
    // tells in `units` where each block stood. False on an XML error.
    bool parseChapterText(const QString &text, const QString &folder, brixo::Doc::BxSection *section,
                          brixo::Doc::BxDocument *document, QList<BxEpubSourceUnit> *units);
    std::unique_ptr<brixo::Doc::BxImage> readImage(const QXmlStreamAttributes &attributes) const;
    // The picture of the img start tag the reader stands on; its tag's
    // place in `sourceText`, when that is set, goes to `imageTags`.
    std::unique_ptr<brixo::Doc::BxImage> readImageAt(const QXmlStreamReader &reader);
    const QString *sourceText = nullptr;
    QHash<const brixo::Doc::BxImage *, QPair<qsizetype, qsizetype>> imageTags;
    // Where the inline content of each paragraph of a table cell stands in
    // `sourceText`, when it is one range there.
    QHash<const brixo::Doc::BxBlock *, QPair<qsizetype, qsizetype>> cellParagraphContent;

    // Reads the content of the element whose start tag the reader stands on
    // (named `endName`) into `paragraph`.
    void parseInline(QXmlStreamReader &reader, const QString &endName, brixo::Doc::BxParagraph *paragraph,
                     const BxEpubInlineState &state, int depth = 0);
    // The reader stands on the start tag of an inline element: reads it
    // through its end tag into `paragraph`. False when the name is no inline
    // element this reader knows.
    bool readInlineElement(QXmlStreamReader &reader, brixo::Doc::BxParagraph *paragraph,
                           const BxEpubInlineState &state, int depth);
    void appendText(const QString &text, brixo::Doc::BxParagraph *paragraph, const BxEpubInlineState &state);

    void parseTable(QXmlStreamReader &reader, brixo::Doc::BxSection *target, int depth = 0);
};

// Paragraph CSS as the EPUB reader reads it (values compared as written).
void applyEpubParagraphCss(const QString &css, brixo::Doc::BxParaFormat &format);
void applyRunCss(const QString &css, QColor &color, QColor &bgColor, QString &fontFamily, double &fontSize,
                 double &letterSpacing, double &charWidth, double &baselineOffset, QString &latinFontFamily,
                 int &underline);

bool hasVisibleText(const brixo::Doc::BxParagraph &paragraph);

// Element names that the inline reader gives a meaning or reads through.
bool isEpubInlineName(const QString &name);

} // namespace brixo::Epub
