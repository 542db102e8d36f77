#pragma once

#include <QByteArray>
#include <QString>

class QXmlStreamAttributes;

namespace brixo::Doc {
struct BxCharFormat;
struct BxParaFormat;
class BxTableCell;
}

namespace brixo::Docx {

// Run properties are written back as the file had them while the format they
// were read as stands. A run or paragraph mark the file gave no properties
// keeps this mark in place of markup, so that it is written without any.
inline constexpr QLatin1StringView kNoKeptProperties("-");

// A paragraph the reader split from the one before at a column break of
// the file keeps where the break stood as its break before
// (BxParaFormat::keptBreakBefore), so that the writer joins the two again
// with the break among their words: inside one run with words on both
// sides, ending the run before, starting the run after, or in a run of its
// own formatted as the run before.
inline constexpr QLatin1StringView kColumnBreakInRun("column");
inline constexpr QLatin1StringView kColumnBreakEndsRun("column-end");
inline constexpr QLatin1StringView kColumnBreakStartsRun("column-start");
inline constexpr QLatin1StringView kColumnBreakOwnRun("column-run");
// The same for a page break among a paragraph's words.
inline constexpr QLatin1StringView kPageBreakInRun("page");
inline constexpr QLatin1StringView kPageBreakEndsRun("page-end");
inline constexpr QLatin1StringView kPageBreakStartsRun("page-start");
inline constexpr QLatin1StringView kPageBreakOwnRun("page-run");

// The key of a format without its kept properties: equal keys, equal formats.
QString keptPropertiesKey(const brixo::Doc::BxCharFormat &format);

// Completes the faces of a run format read from a file: those its own
// properties leave out come from its paragraph's style, then from the
// document's defaults. The East Asian face stands in for a Latin face that
// is the same.
void completeRunFaces(brixo::Doc::BxCharFormat &target, const brixo::Doc::BxCharFormat &style,
                      const brixo::Doc::BxCharFormat &defaults);

// Whether run properties as read state the run's faces (a w:rFonts).
bool keptPropertiesStateFaces(const QString &properties);

// Whether run properties as read may be written back in another package:
// markup naming revisions (with ids of their own) is written from the model.
bool keptPropertiesWritable(const QByteArray &properties);

// The key of the properties of a cell (spans, borders, shading, margins,
// width, alignment), without its content: equal keys, equal properties.
QString cellPropertiesKey(const brixo::Doc::BxTableCell &cell);
// The same for the cell had it the span and width given.
QString cellPropertiesKey(const brixo::Doc::BxTableCell &cell, int colSpan, double preferredWidth);

// Whether a cell's properties as read may be written back: markup of
// tracked changes to cells (with ids of their own) is written from the model.
bool cellPropertiesWritable(const QByteArray &properties);

// The w:rStyle the kept properties name; empty for none.
QString keptCharacterStyle(const QString &properties);

// Where the symbol a run of one symbol character was read as (its w:sym)
// stands in the run's kept properties, after its properties element; -1
// when they hold none. Such properties are written only with the symbol.
qsizetype keptSymbolAt(const QString &properties);

// The character the kept w:sym at `at` names; empty when it names none.
QString keptSymbolCharacter(const QString &properties, qsizetype at);

// The key of a paragraph's format and style without what is kept of its
// markup: while it stands, the paragraph's properties element is written
// back as read.
QString keptParagraphPropertiesKey(const brixo::Doc::BxParaFormat &format, const QString &styleName);

// Whether a paragraph's properties as read may be written back: a section's
// properties are written where the section ends. The tracked changes of
// the paragraph's mark and format it holds (w:ins, w:del, w:rPrChange,
// w:pPrChange) go with it: the model holds no other record of them, and
// their ids are the source's, which new changes never take.
bool keptParagraphPropertiesWritable(const QByteArray &properties);

// The tracked change of the paragraph's format (its w:pPrChange) among
// its properties as read, as it stood there; empty when they hold none. It
// goes with the paragraph when its properties are written anew.
QString keptParagraphFormatChange(const QString &properties);

// The properties of the paragraph's mark (its w:rPr) among its properties
// as read, as they stood there, when they hold a tracked change (of the
// mark, or of its format); empty otherwise. The model keeps no other record
// of such a mark, which goes with the paragraph when its properties are
// written anew.
QString keptParagraphMarkChange(const QString &properties);

// Whether a paragraph's properties as read close a section (hold its
// w:sectPr): the section's properties are written back in that paragraph.
bool keptParagraphPropertiesCloseSection(const QString &properties);

// The attributes of a w:p or w:r in the namespaces the writer declares, each
// named with the writer's prefix for its namespace (w:rsidR, w14:paraId), as
// kept attribute text; the others are left out.
QString keptElementAttributes(const QXmlStreamAttributes &attributes);

} // namespace brixo::Docx
