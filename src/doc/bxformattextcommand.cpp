/*
 * Records a text range with the character and paragraph formatting before and after a change, and
 * derives the label for the entry from the new values. Everything is copied in at construction and
 * handed out by value, so the record cannot change afterwards.
 */
#include "doc/bxformattextcommand.h"

namespace brixo::Doc {

class BxFormatTextCommandPrivate
{
public:
    BxPosition start;
    BxPosition end;
    BxCharFormatDelta newCharFormat;
    BxCharFormatDelta previousCharFormat;
    BxParaFormatDelta newParaFormat;
    BxParaFormatDelta previousParaFormat;
};

BxFormatTextCommand::BxFormatTextCommand(const BxPosition &start, const BxPosition &end,
                                         const BxCharFormatDelta &newCharFormat,
                                         const BxCharFormatDelta &previousCharFormat,
                                         const BxParaFormatDelta &newParaFormat,
                                         const BxParaFormatDelta &previousParaFormat)
    : d(std::make_unique<BxFormatTextCommandPrivate>())
{
    d->start = start;
    d->end = end;
    d->newCharFormat = newCharFormat;
    d->previousCharFormat = previousCharFormat;
    d->newParaFormat = newParaFormat;
    d->previousParaFormat = previousParaFormat;
}

BxFormatTextCommand::~BxFormatTextCommand() = default;

QString BxFormatTextCommand::text() const
{
    const BxCharFormatDelta &n = d->newCharFormat;
    // The order of the tests decides the label. Character and paragraph changes together get the
    // general name, and a record without character changes counts as a paragraph format.
    if (!n.isEmpty() && d->newParaFormat.isSet())
        return QStringLiteral("Format");
    if (n.isEmpty())
        return QStringLiteral("Paragraph Format");
    // Zero or more means the field is part of the change, so a bold value of 0 is labelled "Bold"
    // as well. When several fields are set the first one tested wins: bold with a font size gives
    // "Bold".
    if (n.bold >= 0)
        return QStringLiteral("Bold");
    if (n.italic >= 0)
        return QStringLiteral("Italic");
    if (n.underline >= 0)
        return QStringLiteral("Underline");
    if (n.fontSize >= 0)
        return QStringLiteral("Font Size");
    // Reached when the delta holds something other than the fields above; with a family it is
    // named "Font".
    if (n.fontFamily.isEmpty())
        return QStringLiteral("Character Format");
    return QStringLiteral("Font");
}

BxPosition BxFormatTextCommand::start() const { return d->start; }
BxPosition BxFormatTextCommand::end() const { return d->end; }
BxCharFormatDelta BxFormatTextCommand::newCharFormat() const { return d->newCharFormat; }
BxCharFormatDelta BxFormatTextCommand::previousCharFormat() const { return d->previousCharFormat; }
BxParaFormatDelta BxFormatTextCommand::newParaFormat() const { return d->newParaFormat; }
BxParaFormatDelta BxFormatTextCommand::previousParaFormat() const { return d->previousParaFormat; }

} // namespace brixo::Doc
