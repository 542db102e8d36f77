// The simple paragraph dialect: p, pPr, run, rPr, t and style elements that
// carry their values directly as attributes.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxparagraph.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// A length attribute in HWPUNIT: unreadable or not finite counts as 0, and
// the value is held to the largest sensible length.
double lengthAttribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return clampHwpUnit(hwpxDouble(attributes.value(name)));
}

// Matching is exact, so any other value, an absent attribute included, gives 0.
int alignmentFromSimple(QStringView value)
{
    if (value == u"center")
        return 1;
    if (value == u"right")
        return 2;
    if (value == u"justify")
        return 3;
    if (value == u"distribute")
        return 4;
    return 0;
}

} // namespace

// Fills the paragraph in document order: pPr writes straight into its paragraph format, each run
// element becomes one BxRun, and style sets the style name. A false from a nested reader ends the
// walk and is passed up, so readBodyParagraph drops the half-read paragraph.
bool BxHwpxParserPrivate::parseSimpleParagraph(QXmlStreamReader &reader, BxParagraph &paragraph)
{
    const bool read = readXmlUntilEndTag(reader, u"p", [&] {
        const QStringView name = reader.name();
        if (name == u"pPr") {
            if (!parseSimpleParaPr(reader, *paragraph.paraFormat))
                return false;
        } else if (name == u"run") {
            // A new run for each element keeps text and character format from leaking into the
            // next one. It is appended only after its end tag, when both are complete.
            BxRun run;
            const bool runRead = readXmlUntilEndTag(reader, u"run", [&] {
                if (reader.name() == u"rPr")
                    return parseSimpleRunProperties(reader, *run.charFormat);
                // By default readElementText() treats a child element inside t as a reader error,
                // which then fails the whole paragraph.
                if (reader.name() == u"t")
                    run.text = reader.readElementText();
                return true;
            });
            if (!runRead)
                return false;
            paragraph.runs.append(run);
        } else if (name == u"style") {
            // toString() copies the name while the temporary attribute list still exists; a view
            // kept from it would dangle.
            paragraph.styleName = reader.attributes().value(QLatin1String("val")).toString();
        }
        return true;
    });
    return read && !reader.hasError();
}

// Writes a property only when its element is met, so whatever is absent keeps the value the format
// already had. The walk's own result is not used: failure is judged by the reader's error state
// alone.
bool BxHwpxParserPrivate::parseSimpleParaPr(QXmlStreamReader &reader, BxParaFormat &format)
{
    readXmlUntilEndTag(reader, u"pPr", [&] {
        const QStringView name = reader.name();
        // The views taken from this list below point into it, so it has to live as long as the
        // callback uses them.
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"align") {
            format.alignment = alignmentFromSimple(attributes.value(QLatin1String("val")));
        } else if (name == u"indent") {
            const double left = lengthAttribute(attributes, QLatin1String("left"));
            const double right = lengthAttribute(attributes, QLatin1String("right"));
            const double firstLine = lengthAttribute(attributes, QLatin1String("firstLine"));
            // Indents may be negative, as for a hanging first line, so only 0 is passed over. The
            // factor turns hundredths into whole units: left="1000" is stored as 10.
            if (left != 0)
                format.leftIndent = left * 0.01;
            if (right != 0)
                format.rightIndent = right * 0.01;
            if (firstLine != 0)
                format.firstLineIndent = firstLine * 0.01;
        } else if (name == u"spacing") {
            const double before = lengthAttribute(attributes, QLatin1String("before"));
            const double after = lengthAttribute(attributes, QLatin1String("after"));
            const double line = lengthAttribute(attributes, QLatin1String("line"));
            // Spacing differs from the indents in that negative values are ignored along with 0.
            if (before > 0)
                format.spaceBefore = before * 0.01;
            if (after > 0)
                format.spaceAfter = after * 0.01;
            if (line > 0) {
                // The rule decides how the number is to be understood: with exact or atLeast it is
                // a length, so line="1200" becomes 12 in mode 3 or 5.
                const QStringView rule = attributes.value(QLatin1String("lineRule"));
                if (rule == u"exact") {
                    format.lineSpacingMode = 3;
                    format.lineSpacingValue = line * 0.01;
                } else if (rule == u"atLeast") {
                    format.lineSpacingMode = 5;
                    format.lineSpacingValue = line * 0.01;
                } else {
                    // Any other rule, or none, selects mode 4, where line="160" is stored as 1.6.
                    format.lineSpacingMode = 4;
                    format.lineSpacingValue = line / 100.0;
                }
            }
        } else if (name == u"bullet") {
            // An unlisted type leaves the bullet as it was, and the char attribute is read only
            // for a custom one.
            const QStringView type = attributes.value(QLatin1String("type"));
            if (type == u"disc") {
                format.bulletType = 1;
            } else if (type == u"circle") {
                format.bulletType = 2;
            } else if (type == u"square") {
                format.bulletType = 3;
            } else if (type == u"dash") {
                format.bulletType = 4;
            } else if (type == u"custom") {
                format.bulletType = 5;
                format.bulletCustomChar = attributes.value(QLatin1String("char")).toString();
            }
        } else if (name == u"numbering") {
            // The order of this list is the mapping: the position plus one is stored, so decimal
            // gives 1 and koreanGanada gives 7. Inserting or moving an entry would renumber the
            // types after it.
            static const QStringList types = { QStringLiteral("decimal"),
                QStringLiteral("lowerAlpha"), QStringLiteral("upperAlpha"),
                QStringLiteral("lowerRoman"), QStringLiteral("upperRoman"),
                QStringLiteral("koreanGana"), QStringLiteral("koreanGanada") };
            const int index = types.indexOf(attributes.value(QLatin1String("type")).toString());
            // An unknown type gives index -1 and leaves the numbering type alone, though the level
            // and start are still read.
            if (index >= 0)
                format.numberingType = index + 1;
            format.numberingLevel = hwpxInt(attributes.value(QLatin1String("level")));
            const int start = hwpxInt(attributes.value(QLatin1String("start")));
            if (start > 0)
                format.numberingStart = start;
        } else if (name == u"keepWithNext") {
            // For this element and the two below, being there is enough; no attribute is looked
            // at.
            format.keepWithNext = true;
        } else if (name == u"keepLines") {
            format.keepLinesTogether = true;
        } else if (name == u"pageBreakBefore") {
            format.pageBreakBefore = true;
        }
    });
    return !reader.hasError();
}

} // namespace brixo::Hwpx
