/*
 * Builds BxDocument values with known content by hand, without reading a file. Small builders make
 * runs, paragraphs, PNG bytes and pictures, and the document functions combine them, each for one
 * area: plain text, inline and block variety, lists, tables, sections. Blocks travel as unique_ptr
 * and are moved into their section or cell, so a block's properties are set before the move. Runs
 * refer to one another by text, such as bookmark names and note numbers, and those strings must be
 * changed together.
 */
#pragma once

// Small documents built in code for the DOCX writer tests.

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QBuffer>
#include <QImage>
#include <QTimeZone>

#include <memory>

namespace DocxWriterDocs {

using namespace brixo::Doc;

inline BxRun run(const QString &text)
{
    BxRun r;
    r.text = text;
    return r;
}

inline std::unique_ptr<BxParagraph> para(const QList<BxRun> &runs, const QString &style = QString())
{
    auto p = std::make_unique<BxParagraph>();
    p->runs = runs;
    p->styleName = style;
    return p;
}

inline std::unique_ptr<BxParagraph> para(const QString &text, const QString &style = QString())
{
    return para(QList<BxRun>{run(text)}, style);
}

// Encodes a solid square as PNG in memory. A size of 0 makes a null image that cannot be saved,
// and the result is then empty.
inline QByteArray pngBytes(const QColor &color, int size = 4)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The MIME type is fixed, so the bytes must be PNG. The default size is 2 to 1, while pngBytes
// makes square images, so the picture does not keep their proportions.
inline std::unique_ptr<BxImage> picture(const QByteArray &bytes, double w = 72, double h = 36)
{
    auto image = std::make_unique<BxImage>();
    image->data = bytes;
    image->mimeType = QStringLiteral("image/png");
    image->width = w;
    image->height = h;
    return image;
}

inline BxDocument plainDocument()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    s->addBlock(para(QStringLiteral("Hello")));
    // In WordprocessingML the outer spaces survive only if the text element carries
    // xml:space="preserve".
    s->addBlock(para(QStringLiteral(" spaced ")));
    return doc;
}

inline BxDocument richDocument()
{
    BxDocument doc;
    BxStyle normal;
    normal.name = QStringLiteral("Normal");
    normal.charFormat.fontSize = 11;
    doc.setDefaultStyle(normal);
    BxStyle heading;
    heading.name = QStringLiteral("개요 1");
    heading.basedOn = QStringLiteral("Normal");
    heading.charFormat.bold = true;
    heading.paraFormat.spaceBefore = 12;
    doc.setStyles({normal, heading});

    BxSection *s = doc.addSection();
    s->addBlock(para(QStringLiteral("제목"), QStringLiteral("개요 1")));
    auto outline = para(QStringLiteral("Outline two"));
    outline->paraFormat->outlineLevel = 2;
    s->addBlock(std::move(outline));

    BxRun bold = run(QStringLiteral("bold"));
    bold.charFormat->bold = true;
    BxRun colour = run(QStringLiteral(" red italic "));
    colour.charFormat->italic = true;
    colour.charFormat->color = QColor(255, 0, 0);
    colour.charFormat->fontFamily = QStringLiteral("맑은 고딕");
    // Tab, line feed and form feed share one run. The form feed is not a legal XML 1.0 character,
    // so it cannot be copied into the part as text.
    BxRun breaks = run(QStringLiteral("a\tb\nc\fd"));
    s->addBlock(para({bold, colour, breaks}));

    BxRun link = run(QStringLiteral("link"));
    link.extras.ref().linkUrl = QStringLiteral("https://example.com/");
    link.extras.ref().linkTooltip = QStringLiteral("tip");
    BxRun inner = run(QStringLiteral("inner"));
    auto &extras = inner.extras.ref();
    // Leads to the bookmark set on the run marked below. The URL has a leading "#", while
    // linkBookmarkName, bookmarkName and the crossRefTarget of xref hold the bare name.
    extras.linkUrl = QStringLiteral("#here");
    extras.linkTargetType = 4;
    extras.linkBookmarkName = QStringLiteral("here");
    BxRun marked = run(QStringLiteral("mark"));
    marked.extras.ref().bookmarkName = QStringLiteral("here");
    BxRun ins = run(QStringLiteral("added"));
    ins.extras.ref().changeType = 1;
    ins.extras.ref().changeAuthor = QStringLiteral("Kim");
    BxRun del = run(QStringLiteral("gone "));
    del.extras.ref().changeType = 2;
    del.extras.ref().changeAuthor = QStringLiteral("Kim");
    BxRun format = run(QStringLiteral("reformatted"));
    format.extras.ref().changeType = 3;
    format.charFormat->underline = 1;
    // The earlier format is the default one, so the recorded change is the underline set on the
    // line above.
    format.extras.ref().previousCharFormat = BxCharFormat();
    BxRun ref = run(QStringLiteral("1"));
    // Refers to note 1, whose text is the paragraph in style "Footnote" below; its first run
    // repeats the number with the same verticalAlign.
    ref.extras.ref().linkUrl = QStringLiteral("#fn-1");
    ref.charFormat->verticalAlign = 1;
    BxRun xref = run(QStringLiteral("see"));
    xref.extras.ref().crossRefTarget = QStringLiteral("here");
    BxRun field = run(QStringLiteral("value"));
    field.extras.ref().formFieldKind = 1;
    field.extras.ref().formFieldName = QStringLiteral("name");
    // U+2611 is the ballot box with a check, so the ticked state is carried by the run's text.
    BxRun box = run(QString(QChar(0x2611)));
    box.extras.ref().formFieldKind = 2;
    box.extras.ref().formFieldName = QStringLiteral("agree");
    s->addBlock(para({link, inner, marked, ins, del, format, ref, xref, field, box}));

    BxRun mark = run(QStringLiteral("1"));
    mark.charFormat->verticalAlign = 1;
    // "Footnote" is not in the list passed to setStyles, so the document uses a style name that
    // list does not define.
    s->addBlock(para({mark, run(QStringLiteral(" The note."))}, QStringLiteral("Footnote")));

    auto code = std::make_unique<BxCodeBlock>();
    code->code = QStringLiteral("int main() {\n  return 0;\n}");
    code->language = QStringLiteral("cpp");
    s->addBlock(std::move(code));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("\\frac{1}{x}+\\sqrt{2}");
    s->addBlock(std::move(math));
    s->addBlock(std::make_unique<BxHorizontalRule>());
    s->addBlock(std::make_unique<BxPageBreak>());
    auto connector = std::make_unique<BxConnector>();
    connector->kind = BxConnectorKind::Elbow;
    connector->strokeColor = QColor(0, 0, 255);
    s->addBlock(std::move(connector));
    auto shape = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    shape->x = 72;
    shape->y = 36;
    shape->width = 144;
    shape->height = 72;
    shape->fillColor = QColor(255, 0, 0);
    shape->strokeColor = QColor(0, 0, 0);
    s->addBlock(std::move(shape));
    s->addBlock(picture(pngBytes(Qt::green)));
    auto dropped = para(QStringLiteral("Hello"));
    dropped->paraFormat->dropCap = 1;
    s->addBlock(std::move(dropped));

    BxComment comment;
    comment.author = QStringLiteral("Lee");
    comment.text = QStringLiteral("Check this");
    comment.start = BxPosition{0, 2, 0, 0};
    comment.end = BxPosition{0, 3, 0, 0};
    comment.created = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    doc.commentManager()->addComment(comment);
    return doc;
}

inline BxDocument listDocument()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    // Makes a bulleted item when only bullet is nonzero and a numbered one when only numbering is.
    // The text leaves out the level: (0, 1, 0, 5) and (0, 1, 2, 5) both read "item 0 1 5".
    auto item = [&](int bullet, int numbering, int level = 0, int start = 1) {
        auto p = para(QStringLiteral("item %1 %2 %3").arg(bullet).arg(numbering).arg(start));
        p->paraFormat->bulletType = bullet;
        p->paraFormat->numberingType = numbering;
        p->paraFormat->numberingLevel = level;
        p->paraFormat->numberingStart = start;
        return p;
    };
    s->addBlock(item(1, 0));
    s->addBlock(item(1, 0, 1));
    s->addBlock(item(0, 1));
    // Same numbering as the item before, but starting at 5 instead of 1, so the two cannot share
    // one start value for level 0.
    s->addBlock(item(0, 1, 0, 5));
    s->addBlock(item(0, 1, 2, 5));
    s->addBlock(item(0, 6));
    s->addBlock(item(0, 7));
    auto custom = item(1, 0);
    custom->paraFormat->bulletCustomChar = QStringLiteral("-");
    s->addBlock(std::move(custom));
    auto check = item(5, 0);
    check->paraFormat->bulletChecked = true;
    check->paraFormat->bulletCheckedChar = QString(QChar(0x2611));
    check->paraFormat->bulletCustomChar = QString(QChar(0x2610));
    s->addBlock(std::move(check));
    auto pictureBullet = item(6, 0);
    pictureBullet->paraFormat->bulletImageData = pngBytes(Qt::red, 2);
    pictureBullet->paraFormat->bulletImageMimeType = QStringLiteral("image/png");
    s->addBlock(std::move(pictureBullet));
    s->addBlock(para(QStringLiteral("plain")));
    // A list used only in the footer still needs its definition.
    s->footer.push_back(item(0, 4));
    return doc;
}

inline BxDocument tableDocument()
{
    BxDocument doc;
    BxSection *s = doc.addSection();
    auto table = std::make_unique<BxTable>(2, 2);
    table->columnWidths = {100, 150};
    table->properties.borderTop.style = BorderSolid;
    table->properties.borderBottom.style = BorderSolid;
    table->properties.borderInsideH.style = BorderDouble;
    table->properties.borderInsideH.width = 1.5;
    table->properties.repeatHeaderRows = true;
    // WordprocessingML marks header rows, not header cells, so both cells of row 0 are flagged.
    table->cellAt(0, 0)->isHeader = true;
    table->cellAt(0, 1)->isHeader = true;
    table->cellAt(0, 0)->blocks.push_back(para(QStringLiteral("A1")));
    table->cellAt(0, 1)->blocks.push_back(para(QStringLiteral("B1")));
    table->cellAt(0, 1)->bgColor = QColor(0xff, 0xcc, 0x00);
    table->cellAt(0, 1)->paddingStated = 0x11;
    // Code and equations inside a cell are kept.
    auto code = std::make_unique<BxCodeBlock>();
    code->code = QStringLiteral("x = 1");
    table->cellAt(1, 0)->blocks.push_back(std::move(code));
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("{x}^{2}");
    table->cellAt(1, 0)->blocks.push_back(std::move(math));
    auto nested = std::make_unique<BxTable>(1, 1);
    nested->cellAt(0, 0)->blocks.push_back(para(QStringLiteral("nested")));
    // The nested table is the only block of this cell. WordprocessingML wants a cell to end with a
    // paragraph, so the writer has to supply one.
    table->cellAt(1, 1)->blocks.push_back(std::move(nested));
    s->addBlock(std::move(table));
    auto merged = std::make_unique<BxTable>(3, 2);
    merged->mergeCells(0, 0, 3, 1);
    // No paragraph separates the two tables, and Word joins adjacent tables, so the second is
    // marked as standing alone.
    merged->joinsPrevious = false;
    BxRun ref = run(QStringLiteral("2"));
    ref.extras.ref().linkUrl = QStringLiteral("#fn-2");
    merged->cellAt(0, 1)->blocks.push_back(para({run(QStringLiteral("cell note")), ref}));
    BxRun mark = run(QStringLiteral("2"));
    mark.charFormat->verticalAlign = 1;
    merged->cellAt(1, 1)->blocks.push_back(para({mark, run(QStringLiteral(" Table note."))}, QStringLiteral("Footnote")));
    s->addBlock(std::move(merged));
    return doc;
}

inline BxDocument sectionDocument()
{
    BxDocument doc;
    BxSection *first = doc.addSection();
    first->pageSetup.firstPageHeaderDifferent = true;
    first->pageSetup.evenPageHeaderDifferent = true;
    first->pageSetup.watermarkText = QStringLiteral("DRAFT");
    first->pageSetup.pageNumberControlRaw = QStringLiteral("pos=BOTTOM_CENTER|sideChar=-");
    first->pageSetup.defaultTabStop = 40;
    // The placeholders are ordinary run text; nothing else set on the run marks them as fields.
    first->header.push_back(para(QStringLiteral("Page {page} of {pages}")));
    first->header.push_back(picture(pngBytes(Qt::blue)));
    first->evenPageHeader.push_back(para(QStringLiteral("even")));
    first->addBlock(para(QStringLiteral("one")));
    auto two = para(QStringLiteral("two columns"));
    // Columns are a section property in WordprocessingML, so a change starting at a paragraph
    // needs a section break inside this one model section.
    two->extras.ref().columnsFromHere = 2;
    first->addBlock(std::move(two));
    // Same bytes as the header picture. Relationships belong to a part, so header and body each
    // need their own to the image.
    first->addBlock(picture(pngBytes(Qt::blue)));
    BxSection *second = doc.addSection();
    second->pageSetup.orientation = 1;
    second->pageSetup.paperSize = PaperLetter;
    second->pageSetup.pageBorderLeft.style = BorderSolid;
    second->pageSetup.pageNumberFormat = QStringLiteral("roman");
    // Only this section is given a footer and only the first is given headers. In WordprocessingML
    // a section without a header reference takes over the one before it.
    second->footer.push_back(para(QStringLiteral("footer")));
    second->addBlock(para(QStringLiteral("landscape")));
    return doc;
}

} // namespace DocxWriterDocs
