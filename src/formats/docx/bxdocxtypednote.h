#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace brixo::Doc {
class BxBlock;
class BxParagraph;
} // namespace brixo::Doc

namespace brixo::Docx {

// The markup of a footnote or endnote as read (its w:footnote or w:endnote
// element), with the words the user typed into it put into the w:t of the
// run they were typed beside: its paragraphs, tables, content controls and
// runs stay as the file wrote them.
//
// `note` is the note's paragraph as the body holds it (its mark, then the
// words of every paragraph of the note, a U+2028 between two); `asRead` its
// digest as read, with `drawings`, the blocks read with it. None unless the
// only change since reading is one run of words typed inside one of the
// note's runs, among the words of a w:t, or a run of its own beside a
// formula (m:oMath), written with the properties of a run of the paragraph
// that has its format.
std::optional<QByteArray> noteWithTypedWords(const QByteArray &markup, const brixo::Doc::BxParagraph &note,
                                             const QByteArray &asRead,
                                             const QList<const brixo::Doc::BxBlock *> &drawings);

} // namespace brixo::Docx
