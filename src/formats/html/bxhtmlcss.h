#pragma once

// CSS declarations of style attributes, as the HTML reader reads them, and
// the two paragraph helpers that the EPUB reader shares.

#include "doc/bxborderline.h"
#include "doc/bxparaformat.h"

#include <QColor>
#include <QString>

class QXmlStreamAttributes;
class QXmlStreamReader;

namespace brixo::Html {

struct BxHtmlInlineContext;

// Points of a CSS length: "pt" as is, "px" times 0.75, otherwise the whole
// text as a plain number; 0 for anything else.
double cssLengthToPt(const QString &length);

// The paragraph-level data-bx-* attributes: drop cap, picture bullet, check box.
void applyParagraphDataAttributes(const QXmlStreamAttributes &attributes,
                                  brixo::Doc::BxParaFormat &format);

// The tab stops of a "-bx-tab-stops" value appended to `format`.
void appendTabStops(const QString &value, brixo::Doc::BxParaFormat &format);

void applyParagraphCss(const QString &css, brixo::Doc::BxParaFormat &format);

void parseRunCss(const QString &css, QColor &color, QColor &bgColor, QString &fontFamily,
                 double &fontSize, bool &bold, bool &italic, bool &underline, bool &strike,
                 double &letterSpacing, double &charWidth, double &baselineOffset,
                 QString &latinFontFamily);

void parseTextEffectsCss(const QString &css, BxHtmlInlineContext &context, bool isInline);

brixo::Doc::BxBorderLine parseCssBorder(const QString &value);

bool isInlineTag(const QString &lowerName);

brixo::Doc::BxBorderLine readBorderAttribute(const QXmlStreamReader &reader, const QString &name);
brixo::Doc::BxBorderLine tableBorderAttributeCellLine(const QXmlStreamReader &reader);

// The declarations of a style attribute as (lower-cased trimmed name, trimmed
// value) pairs, in order; pieces without ":" are left out.
QList<std::pair<QString, QString>> cssDeclarations(const QString &css);

} // namespace brixo::Html
