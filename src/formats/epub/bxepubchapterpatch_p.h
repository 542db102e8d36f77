#pragma once

// The pieces an edited chapter is patched from: the pairing of the blocks
// read from the source with those of the section, and the edits that
// change a paragraph or a table's cells where they stand in the source.

#include "formats/epub/bxepubchaptertext_p.h"

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>


namespace brixo::Epub {

// A digest of each body block of `section`, alike for blocks alike
// wherever they stand.
QList<QByteArray> blockDigests(const brixo::Doc::BxSection &section);

// For each block of `a`, the block of `b` it is matched with, or -1.
QList<int> matchBlocks(const QList<QByteArray> &a, const QList<QByteArray> &b);

// The digests of the blocks `text` gives, read as the chapter `chapter`
// of the book in `folder`; nothing when it cannot be read.
std::optional<QList<QByteArray>> readDigests(const QString &text, const QString &folder, const QString &chapter);

// Whether `paragraph` stands in the format the source's block `read` had.
bool sameParagraphFormat(const brixo::Doc::BxBlock &read, const brixo::Doc::BxParagraph &paragraph);

bool samePicture(const brixo::Doc::BxImage &a, const brixo::Doc::BxImage &b);

// Whether a paragraph's text `now` came of `was` by an edit.
bool alikeTexts(const QString &was, const QString &now);

// The words typed into or taken out of a paragraph, changed where they
// stand in its inline content between `start` and `end` of `text`.
std::optional<QList<BxEpubTextEdit>> typedEdits(const QString &text, const brixo::Doc::BxParagraph &was,
                                               const brixo::Doc::BxParagraph &now, qsizetype start,
                                               qsizetype end);

// `text` with `list` applied.
QString appliedEdits(const QString &text, QList<BxEpubTextEdit> list);

using ParagraphMarkup = std::function<QString(const brixo::Doc::BxParagraph &)>;

// The edits of the paragraphs of a table's cells, each where it stands in
// the source, when the table is otherwise as it was read.
std::optional<QList<BxEpubTextEdit>>
cellEdits(const QString &text, const brixo::Doc::BxTable &was, const brixo::Doc::BxTable &now,
          const QHash<const brixo::Doc::BxBlock *, QPair<qsizetype, qsizetype>> &content,
          const ParagraphMarkup &markupOf, int depth = 0);

} // namespace brixo::Epub
