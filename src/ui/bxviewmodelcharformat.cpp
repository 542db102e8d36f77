// Character formatting commands: the toggles, font, size, colours, letter
// spacing and character width.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcharformatdelta.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"

#include <cmath>

namespace brixo::Ui {

using namespace Doc;

void applyDeltaToSelection(BxEditorViewModelPrivate *d, const BxCharFormatDelta &delta,
                           const QString &text)
{
    if (!d->cursor || !d->commandStack || !d->document || !d->cursor->hasSelection())
        return;
    // The scope captures the state before the first change. Both applyCharFormat and commit run
    // before endMacro, so what they push on the stack lands in one macro.
    ModelEditScope edit(d, selectionSection(d));
    d->commandStack->beginMacro(text);
    d->cursor->applyCharFormat(delta, d->commandStack);
    edit.commit(text);
    d->commandStack->endMacro();
}

namespace {

// The common steps of the toggles and setters: the delta on the selection,
// the typing format, the modified flag and the signals.
template <typename SetField>
void runCharCommand(BxEditorViewModelPrivate *d, const BxCharFormatDelta &delta, SetField setField,
                    const QString &op, const QVariant &value, const QString &undoText)
{
    BxEditorViewModel *q = d->q;
    applyDeltaToSelection(d, delta, undoText);
    if (d->cursor) {
        // setField changes its own field in a copy of the typing format, so the rest of that
        // format is kept when it is written back. This happens with or without a selection.
        BxCharFormat typing = d->cursor->charFormat();
        setField(typing);
        d->cursor->setCharFormat(typing);
    }
    // These steps run even when there was no selection to change. The callers have set their
    // current-value field by now, so a slot on formatChanged that reads it gets the new value.
    d->markModified();
    Q_EMIT q->formatChanged();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->canvasFormatRequested(op, value);
    Q_EMIT q->contentChanged();
}

} // namespace

void BxEditorViewModel::toggleBold()
{
    if (d->formatLocked())
        return;
    // The stored flag decides, not the formats found in the selection: with isBold false the delta
    // asks for 1, whatever mix the selected runs hold. Fields of the delta not set here keep their
    // defaults.
    d->isBold = !d->isBold;
    BxCharFormatDelta delta;
    delta.bold = d->isBold ? 1 : 0;
    const bool on = d->isBold;
    runCharCommand(
        d.get(), delta, [on](BxCharFormat &f) { f.bold = on; },
        QStringLiteral("bold"), QVariant(), tr("Bold"));
}

void BxEditorViewModel::toggleItalic()
{
    if (d->formatLocked())
        return;
    d->isItalic = !d->isItalic;
    BxCharFormatDelta delta;
    delta.italic = d->isItalic ? 1 : 0;
    const bool on = d->isItalic;
    runCharCommand(
        d.get(), delta, [on](BxCharFormat &f) { f.italic = on; },
        QStringLiteral("italic"), QVariant(), tr("Italic"));
}

void BxEditorViewModel::toggleUnderline()
{
    if (d->formatLocked())
        return;
    d->isUnderline = !d->isUnderline;
    // The delta carries underline as 1 or 0, while the typing format holds a style, so the lambda
    // below maps on to UnderlineSingle and off to UnderlineNone.
    BxCharFormatDelta delta;
    delta.underline = d->isUnderline ? 1 : 0;
    const bool on = d->isUnderline;
    runCharCommand(
        d.get(), delta,
        [on](BxCharFormat &f) { f.underline = on ? UnderlineSingle : UnderlineNone; },
        QStringLiteral("underline"), QVariant(), tr("Underline"));
}

void BxEditorViewModel::toggleStrikethrough()
{
    if (d->formatLocked())
        return;
    d->isStrikethrough = !d->isStrikethrough;
    BxCharFormatDelta delta;
    delta.strikethrough = d->isStrikethrough ? 1 : 0;
    const bool on = d->isStrikethrough;
    runCharCommand(
        d.get(), delta, [on](BxCharFormat &f) { f.strikethrough = on; },
        QStringLiteral("strikethrough"), QVariant(), tr("Strikethrough"));
}

void BxEditorViewModel::setFontFamily(const QString &family)
{
    // An empty name, or the one already current, returns before the document is marked modified.
    if (d->formatLocked() || family.isEmpty() || family == d->currentFontFamily)
        return;
    d->currentFontFamily = family;
    BxCharFormatDelta delta;
    delta.fontFamily = family;
    runCharCommand(
        d.get(), delta, [family](BxCharFormat &f) { f.fontFamily = family; },
        QStringLiteral("fontFamily"), family, tr("Font"));
}

void BxEditorViewModel::setFontSize(double size)
{
    // Sizes of zero or less are refused first. qFuzzyCompare is relative, so with 12.0 current,
    // 12.000000000001 counts as unchanged while 11.5 is a new size.
    if (d->formatLocked() || size <= 0.0 || qFuzzyCompare(size, d->currentFontSize))
        return;
    d->currentFontSize = size;
    BxCharFormatDelta delta;
    delta.fontSize = size;
    runCharCommand(
        d.get(), delta, [size](BxCharFormat &f) { f.fontSize = size; },
        QStringLiteral("fontSize"), size, tr("Font Size"));
}

void BxEditorViewModel::setFontColor(const QColor &color)
{
    if (d->formatLocked() || !color.isValid())
        return;
    d->currentFontColor = color;
    BxCharFormatDelta delta;
    // HexRgb leaves out the alpha channel: half-transparent red goes into the delta as #ff0000.
    // The typing format and the canvas get the QColor itself.
    delta.color = color.name(QColor::HexRgb);
    runCharCommand(
        d.get(), delta, [color](BxCharFormat &f) { f.color = color; },
        QStringLiteral("color"), color, tr("Font Color"));
}

void BxEditorViewModel::setHighlightColor(const QColor &color)
{
    if (d->formatLocked())
        return;
    d->currentHighlightColor = color;
    // No colour removes the highlight: a fully transparent one says so.
    BxCharFormatDelta delta;
    // Yellow becomes #ffff00. The transparent case needs the eight-digit form, #00000000, because
    // HexRgb would drop the alpha and leave #000000, an opaque black. The typing format takes the
    // invalid colour as it is.
    delta.highlightColor = color.isValid() ? color.name(QColor::HexRgb)
                                           : QColor(Qt::transparent).name(QColor::HexArgb);
    runCharCommand(
        d.get(), delta, [color](BxCharFormat &f) { f.bgColor = color; },
        QStringLiteral("highlight"), color, tr("Highlight"));
}

// Subscript and superscript change only the typing format on the model
// path; the canvas changes its selection.
static void toggleVerticalAlign(BxEditorViewModelPrivate *d, bool subscript)
{
    BxEditorViewModel *q = d->q;
    bool &own = subscript ? d->isSubscript : d->isSuperscript;
    bool &other = subscript ? d->isSuperscript : d->isSubscript;
    own = !own;
    // Turning one on clears the other. With superscript on, toggling subscript sets isSubscript,
    // clears isSuperscript and gives VerticalSubscript; toggling subscript again gives
    // VerticalBaseline.
    if (own)
        other = false;
    if (d->cursor) {
        BxCharFormat typing = d->cursor->charFormat();
        typing.verticalAlign = !own ? VerticalBaseline
                                    : (subscript ? VerticalSubscript : VerticalSuperscript);
        d->cursor->setCharFormat(typing);
    }
    d->markModified();
    Q_EMIT q->formatChanged();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->canvasFormatRequested(subscript ? QStringLiteral("subscript")
                                              : QStringLiteral("superscript"),
                                    QVariant());
    Q_EMIT q->contentChanged();
}

void BxEditorViewModel::toggleSubscript()
{
    if (!d->formatLocked())
        toggleVerticalAlign(d.get(), true);
}

void BxEditorViewModel::toggleSuperscript()
{
    if (!d->formatLocked())
        toggleVerticalAlign(d.get(), false);
}

void BxEditorViewModel::toggleCharBorder()
{
    if (d->formatLocked())
        return;
    Q_EMIT canvasFormatRequested(QStringLiteral("charBorder"), QVariant());
    d->markModified();
    Q_EMIT formatChanged();
    Q_EMIT modifiedChanged();
}

void BxEditorViewModel::increaseFontSize()
{
    if (d->formatLocked())
        return;
    // The size is not worked out here: the request carries a signed step, 1 here and -1 in
    // decreaseFontSize, and currentFontSize is not touched.
    Q_EMIT canvasFormatRequested(QStringLiteral("fontSizeStep"), 1);
    Q_EMIT contentChanged();
}

void BxEditorViewModel::decreaseFontSize()
{
    if (d->formatLocked())
        return;
    Q_EMIT canvasFormatRequested(QStringLiteral("fontSizeStep"), -1);
    Q_EMIT contentChanged();
}

// Letter spacing and character width: the typing format and the one run at
// the caret, without a command.
template <typename SetField>
static void setCaretRunField(BxEditorViewModelPrivate *d, SetField setField, const QString &op,
                             double value)
{
    BxEditorViewModel *q = d->q;
    // setField may be called twice, on a copy of the typing format and on the caret's run in the
    // model, so it must not rely on running once.
    if (d->cursor) {
        BxCharFormat typing = d->cursor->charFormat();
        setField(typing);
        d->cursor->setCharFormat(typing);
        const BxPosition caret = d->cursor->position();
        BxSection *section = d->document ? d->document->section(caret.section) : nullptr;
        BxBlock *block = section ? section->blockAt(caret.block) : nullptr;
        if (block && block->type() == BxBlockType::Paragraph) {
            auto *paragraph = static_cast<BxParagraph *>(block);
            // The caret's run can lie outside the list, as in a paragraph without runs. No scope
            // is opened then and only the typing format changes, but the signals below still go
            // out.
            if (caret.run >= 0 && caret.run < paragraph->runs.size()) {
                ModelEditScope edit(d, caret.section);
                setField(*paragraph->runs[caret.run].charFormat);
                edit.commit(BxEditorViewModel::tr("Character Format"));
            }
        }
    }
    d->markModified();
    Q_EMIT q->formatChanged();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->canvasFormatRequested(op, value);
    Q_EMIT q->contentChanged();
}

void BxEditorViewModel::setLetterSpacing(double spacing)
{
    if (d->formatLocked())
        return;
    // The current value changes with the edit; setCaretRunField announces it.
    d->currentLetterSpacing = int(std::lround(spacing));
    // currentLetterSpacing holds the rounded value while the formats get the exact one: 1.5 is
    // kept as 2 and -1.5 as -2, since lround rounds halves away from zero.
    setCaretRunField(
        d.get(), [spacing](BxCharFormat &f) { f.letterSpacing = spacing; },
        QStringLiteral("letterSpacing"), spacing);
}

void BxEditorViewModel::setCharWidth(double width)
{
    // A width has to be above zero, unlike the letter spacing, which may be zero or negative. The
    // current value is rounded here too: 99.6 is kept as 100, and the run gets 99.6.
    if (d->formatLocked() || width <= 0.0)
        return;
    d->currentCharWidth = int(std::lround(width));
    setCaretRunField(
        d.get(), [width](BxCharFormat &f) { f.charWidth = width; },
        QStringLiteral("charWidth"), width);
}

} // namespace brixo::Ui
