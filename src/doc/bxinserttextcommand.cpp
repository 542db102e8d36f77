#include "doc/bxinserttextcommand.h"

#include "doc/bxparagraph.h"
#include "doc/bxtextedit_p.h"

namespace brixo::Doc {

class BxInsertTextCommandPrivate
{
public:
    BxPosition position;
    QString insertedText;
    BxDocument *document = nullptr;
    bool applied = false;
    // The runs around the last execute, so that undo can give back the exact
    // runs as long as nobody else touched the paragraph in between.
    bool snapshotValid = false;
    QList<BxRun> before;
    QList<BxRun> after;
};

BxInsertTextCommand::BxInsertTextCommand(const BxPosition &position,
                                         const QString &insertedText, BxDocument *document)
    : d(std::make_unique<BxInsertTextCommandPrivate>())
{
    d->position = position;
    d->insertedText = insertedText;
    d->document = document;
}

BxInsertTextCommand::~BxInsertTextCommand() = default;

void BxInsertTextCommand::execute()
{
    d->applied = false;
    d->snapshotValid = false;
    BxParagraph *paragraph =
        TextEdit::paragraphAt(d->document, d->position.section, d->position.block);
    if (!paragraph || d->insertedText.isEmpty())
        return;
    d->before = paragraph->runs;
    TextEdit::insertText(*paragraph, d->position, d->insertedText);
    d->after = paragraph->runs;
    d->applied = true;
    d->snapshotValid = true;
}

void BxInsertTextCommand::undo()
{
    if (!d->applied)
        return;
    d->applied = false;
    BxParagraph *paragraph =
        TextEdit::paragraphAt(d->document, d->position.section, d->position.block);
    if (!paragraph)
        return;
    if (d->snapshotValid && paragraph->runs == d->after) {
        paragraph->runs = d->before;
        return;
    }
    // The paragraph changed behind our back: take out our text only if it
    // is still where we put it.
    const int at = TextEdit::paragraphOffset(*paragraph, d->position);
    const QString text = paragraph->plainText();
    const int length = int(d->insertedText.size());
    if (at >= 0 && at + length <= text.size() && text.mid(at, length) == d->insertedText)
        TextEdit::removeText(*paragraph, at, length, -1, true);
}

QString BxInsertTextCommand::text() const
{
    return QStringLiteral("Typing");
}

bool BxInsertTextCommand::mergeWith(const BxICommand *other)
{
    const auto *later = dynamic_cast<const BxInsertTextCommand *>(other);
    if (!later || later->d->insertedText.size() != 1)
        return false;
    const BxPosition &p = later->d->position;
    if (p.section != d->position.section || p.block != d->position.block
        || p.run != d->position.run
        || p.offset != d->position.offset + d->insertedText.size())
        return false;
    const QChar last = d->insertedText.isEmpty() ? QChar() : d->insertedText.back();
    const QChar next = later->d->insertedText.front();
    if (last.isSpace() != next.isSpace())
        return false;
    // A step that changed the document cannot absorb one that did not, or
    // the reverse: undo would take out text that was never put in.
    if (d->applied != later->d->applied)
        return false;
    d->insertedText.append(next);
    if (d->applied) {
        if (d->snapshotValid && later->d->snapshotValid && later->d->before == d->after)
            d->after = later->d->after;
        else
            d->snapshotValid = false;
    }
    return true;
}

BxPosition BxInsertTextCommand::position() const { return d->position; }
QString BxInsertTextCommand::insertedText() const { return d->insertedText; }
BxDocument *BxInsertTextCommand::document() const { return d->document; }
bool BxInsertTextCommand::isApplied() const { return d->applied; }

} // namespace brixo::Doc
