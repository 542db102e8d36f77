// Floating tables: a table set off the flow at a place against the paper,
// the page's text area or its paragraph, the text going round it, is a
// frame anchored to the paragraph after it that holds a text box holding
// the table (ODF 1.3 part 3, 10.4.2 and 10.4.3), as other programs write a
// floating table of a Word file. Its graphic style says what the offsets
// are measured from and how the text wraps; its margins are the distances
// the text keeps from it. Such a frame reads back as the floating table.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxkeptattributes.h"
#include "doc/bxtable.h"

#include <QXmlStreamWriter>

#include <array>
#include <cmath>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Turns a floating table's kept attributes into a frame with a graphic style, and a frame with its
// resolved style back into those attributes. Both directions search the same word tables from the
// top, so the order of the rows decides which word wins where several share a meaning. For a save,
// tables have to be registered first: that files a style name in tableFrameStyles under a key
// holding the style's values. The frame then finds its style name by building the same key again,
// and the style writer splits the keys back into attributes.
struct Word
{
    QLatin1StringView model;
    QLatin1StringView odf;
};

// What an offset is measured from, in the model's words and ODF's; the
// first of a model word is the one written.
constexpr std::array<Word, 5> kHorizontalRelations{{{QLatin1StringView("PAPER"), QLatin1StringView("page")},
                                                    {QLatin1StringView("PAGE"), QLatin1StringView("page-content")},
                                                    {QLatin1StringView("COLUMN"), QLatin1StringView("paragraph")},
                                                    {QLatin1StringView("PARA"), QLatin1StringView("paragraph")},
                                                    {QLatin1StringView("COLUMN"), QLatin1StringView("paragraph-content")}}};
// Reading takes both paragraph words as PARA, and writing PARA gives "paragraph", so a frame read
// with "paragraph-content" is saved with "paragraph".
constexpr std::array<Word, 4> kVerticalRelations{{{QLatin1StringView("PAPER"), QLatin1StringView("page")},
                                                  {QLatin1StringView("PAGE"), QLatin1StringView("page-content")},
                                                  {QLatin1StringView("PARA"), QLatin1StringView("paragraph")},
                                                  {QLatin1StringView("PARA"), QLatin1StringView("paragraph-content")}}};
// Where the table stands across its area and down it: "from-left" and
// "from-top" by its offsets.
constexpr std::array<Word, 7> kHorizontalPositions{{{QLatin1StringView("LEFT"), QLatin1StringView("from-left")},
                                                    {QLatin1StringView("CENTER"), QLatin1StringView("center")},
                                                    {QLatin1StringView("RIGHT"), QLatin1StringView("right")},
                                                    {QLatin1StringView("INSIDE"), QLatin1StringView("inside")},
                                                    {QLatin1StringView("OUTSIDE"), QLatin1StringView("outside")},
                                                    {QLatin1StringView("LEFT"), QLatin1StringView("left")},
                                                    {QLatin1StringView("LEFT"), QLatin1StringView("from-inside")}}};
// TOP stands in two rows: "top" is read as TOP with an offset of 0, and is written again as
// "from-top" with that offset, so "from-top" has to stay the first of the two.
constexpr std::array<Word, 4> kVerticalPositions{{{QLatin1StringView("TOP"), QLatin1StringView("from-top")},
                                                  {QLatin1StringView("CENTER"), QLatin1StringView("middle")},
                                                  {QLatin1StringView("BOTTOM"), QLatin1StringView("bottom")},
                                                  {QLatin1StringView("TOP"), QLatin1StringView("top")}}};
// How the text goes round it: the model's wrap and the sides it takes.
struct Wrap
{
    QLatin1StringView textWrap;
    // On writing this tells only the SQUARE rows apart; for another textWrap the first row with
    // that word is taken whatever the flow.
    QLatin1StringView textFlow;
    QLatin1StringView odf;
};
// The first row is also what writing falls back on. "biggest" stands before "dynamic" so that
// LARGEST_ONLY is written as "biggest", while both are read. BEHIND_TEXT has no row, since ODF
// tells it from IN_FRONT_OF_TEXT by a second attribute, run-through, which the writer and the
// reader handle apart from this table.
constexpr std::array<Wrap, 7> kWraps{{{QLatin1StringView("SQUARE"), QLatin1StringView("BOTH_SIDES"), QLatin1StringView("parallel")},
                                      {QLatin1StringView("SQUARE"), QLatin1StringView("LEFT_ONLY"), QLatin1StringView("left")},
                                      {QLatin1StringView("SQUARE"), QLatin1StringView("RIGHT_ONLY"), QLatin1StringView("right")},
                                      {QLatin1StringView("SQUARE"), QLatin1StringView("LARGEST_ONLY"), QLatin1StringView("biggest")},
                                      {QLatin1StringView("TOP_AND_BOTTOM"), QLatin1StringView("BOTH_SIDES"), QLatin1StringView("none")},
                                      {QLatin1StringView("IN_FRONT_OF_TEXT"), QLatin1StringView("BOTH_SIDES"), QLatin1StringView("run-through")},
                                      {QLatin1StringView("SQUARE"), QLatin1StringView("LARGEST_ONLY"), QLatin1StringView("dynamic")}}};

// The model word's first row decides. A word without a row, an empty one included, gives the first
// row's ODF word, so a table with no horzAlign is written as "from-left".
template<size_t N>
QString odfWord(const std::array<Word, N> &words, const QString &model)
{
    for (const Word &word : words) {
        if (word.model == model)
            return word.odf;
    }
    return words.front().odf;
}

// The reverse search, again by first match: "paragraph" across the page gives COLUMN, as that row
// stands before PARA. The caller names the fallback because the first row would be wrong for
// relations: an unsaid one is to mean the paragraph or column, not PAPER.
template<size_t N>
QString modelWord(const std::array<Word, N> &words, const QString &odf, QLatin1StringView fallback)
{
    for (const Word &word : words) {
        if (word.odf == odf)
            return word.model;
    }
    return fallback;
}

// An infinite or NaN value is written as zero, so that the attribute stays a valid length.
QString points(double value)
{
    return fixedNumber(std::isfinite(value) ? value : 0.0, 2) + QStringLiteral("pt");
}

// The distances kept from the text, left, right, top and bottom, in points.
QList<double> outerMargins(const QString &frameRaw)
{
    // The kept text holds hundredths of a point: "250,250,0,100" gives 2.5, 2.5, 0 and 1 points.
    QList<double> margins;
    const QStringList items = keptAttributeMap(frameRaw).value(QStringLiteral("outMargin")).split(QLatin1Char(','));
    for (const QString &item : items) {
        bool ok = false;
        const double value = item.toDouble(&ok) / 100.0;
        // An item that is no number still adds a zero, so the items after it keep their sides.
        margins << (ok && std::isfinite(value) ? qBound(0.0, value, 1584.0) : 0.0);
    }
    // Without exactly four items the sides can't be told apart, so all become zero. A missing
    // outMargin ends here too, as splitting an empty text gives one item.
    return margins.size() == 4 ? margins : QList<double>{0, 0, 0, 0};
}

} // namespace

// Both directions have to pass: a table against the paper across but against an unknown or missing
// relation down stays in the flow. registerTableFrameStyle relies on this to decide which tables
// get a frame style.
bool floatsOffTheFlow(const BxTableProperties &properties)
{
    // As the page draws one: against the paper or the page's text area, or
    // (one placed before the paragraph it is anchored to) that paragraph.
    if (properties.treatAsChar)
        return false;
    const QHash<QString, QString> pos = keptAttributeMap(properties.floatPosRaw);
    // anchorFollows is what floatTableOfFrame sets on each table it reads, so a table read against
    // its column and paragraph counts as floating again on the next save.
    const bool beforeItsParagraph =
        keptAttributeMap(properties.frameRaw).value(QStringLiteral("anchorFollows")) == u"1";
    const auto against = [&](const QString &relation, QStringView paragraph) {
        return relation == u"PAGE" || relation == u"PAPER" || (beforeItsParagraph && relation == paragraph);
    };
    return against(pos.value(QStringLiteral("horzRelTo")), u"COLUMN")
           && against(pos.value(QStringLiteral("vertRelTo")), u"PARA");
}

// The key is the style's content, ten fields parted by bars: wrap, run-through, horizontal
// position and relation, vertical position and relation, then the left, right, top and bottom
// margins. writeTableFrameStyles reads them by place, so the order here and there has to change
// together. Offsets and width are left out because they go on the frame, which lets tables that
// differ only in these share a style.
QString BxOdtWriterPrivate::tableFrameStyleKey(const BxTable &table)
{
    const BxTableProperties &p = table.properties;
    const QHash<QString, QString> pos = keptAttributeMap(p.floatPosRaw);
    const QHash<QString, QString> frame = keptAttributeMap(p.frameRaw);
    // Stays in force for a missing wrap or an unknown flow: SQUARE with an unlisted textFlow is
    // written as "parallel".
    QString wrap = kWraps.front().odf;
    for (const Wrap &each : kWraps) {
        if (each.textWrap == frame.value(QStringLiteral("textWrap"))
            && (each.textFlow == frame.value(QStringLiteral("textFlow")) || each.textWrap != u"SQUARE")) {
            wrap = each.odf;
            break;
        }
    }
    // Each branch adds the bar itself, so wrap always fills two fields: "run-through|background",
    // or "none|" with the second one empty.
    if (frame.value(QStringLiteral("textWrap")) == u"BEHIND_TEXT")
        wrap = QStringLiteral("run-through|background");
    else if (wrap == u"run-through")
        wrap = QStringLiteral("run-through|foreground");
    else
        wrap += QStringLiteral("|");
    QStringList key{wrap,
                    odfWord(kHorizontalPositions, pos.value(QStringLiteral("horzAlign"))),
                    odfWord(kHorizontalRelations, pos.value(QStringLiteral("horzRelTo"))),
                    odfWord(kVerticalPositions, pos.value(QStringLiteral("vertAlign"))),
                    odfWord(kVerticalRelations, pos.value(QStringLiteral("vertRelTo")))};
    for (double margin : outerMargins(p.frameRaw))
        key << points(margin);
    return key.join(QLatin1Char('|'));
}

// Has to run for a table before writeFloatingTable does, with the same properties, or the key
// built there finds no name.
void BxOdtWriterPrivate::registerTableFrameStyle(const BxTable &table)
{
    if (!floatsOffTheFlow(table.properties))
        return;
    const QString key = tableFrameStyleKey(table);
    // Tables with equal keys keep the name given to the first of them.
    if (!tableFrameStyles.contains(key))
        tableFrameStyles.insert(key, freshGraphicStyleName(QStringLiteral("frt"), int(tableFrameStyles.size())));
}

// Doesn't ask whether the table floats; that is left to the caller. The frame is written where the
// writer stands, and the table goes inside its text box through writeTable.
void BxOdtWriterPrivate::writeFloatingTable(QXmlStreamWriter &writer, const BxTable &table)
{
    const BxTableProperties &p = table.properties;
    const QHash<QString, QString> pos = keptAttributeMap(p.floatPosRaw);
    double width = 0;
    // A negative column counts as nothing, so it can't narrow the frame: 100, -20 and 50 make 150
    // points.
    for (double column : table.columnWidths)
        width += std::max(0.0, column);
    writer.writeStartElement(kNsDraw, QStringLiteral("frame"));
    writer.writeAttribute(kNsDraw, QStringLiteral("style-name"), tableFrameStyles.value(tableFrameStyleKey(table)));
    writer.writeAttribute(kNsText, QStringLiteral("anchor-type"), QStringLiteral("paragraph"));
    // An offset has a meaning only for "from-left", and below for "from-top"; a centred table's
    // stored offset is not written.
    if (odfWord(kHorizontalPositions, pos.value(QStringLiteral("horzAlign"))) == u"from-left")
        writer.writeAttribute(kNsSvg, QStringLiteral("x"), points(p.floatHorzOffset));
    if (odfWord(kVerticalPositions, pos.value(QStringLiteral("vertAlign"))) == u"from-top")
        writer.writeAttribute(kNsSvg, QStringLiteral("y"), points(p.floatVertOffset));
    // With no usable column widths the attribute is left out rather than written as a width of
    // zero.
    if (width > 0)
        writer.writeAttribute(kNsSvg, QStringLiteral("width"), points(width));
    writer.writeAttribute(kNsDraw, QStringLiteral("z-index"), QStringLiteral("0"));
    writer.writeStartElement(kNsDraw, QStringLiteral("text-box"));
    writer.writeAttribute(kNsFo, QStringLiteral("min-height"), QStringLiteral("0pt"));
    writeTable(writer, table);
    writer.writeEndElement(); // text-box
    writer.writeEndElement(); // frame
}

// Writes a style for each registered key, so it has to come after the last table is registered.
void BxOdtWriterPrivate::writeTableFrameStyles(QXmlStreamWriter &writer) const
{
    static const char *const margins[] = {"margin-left", "margin-right", "margin-top", "margin-bottom"};
    for (auto it = tableFrameStyles.constBegin(); it != tableFrameStyles.constEnd(); ++it) {
        // The split keeps empty fields, so an empty run-through still holds its place and the
        // margins start at index 6.
        const QStringList values = it.key().split(QLatin1Char('|'));
        if (values.size() < 10)
            continue;
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.value());
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("graphic"));
        // A frame of text (other programs take a frame of a style naming
        // no parent for a drawing shape and drop its table).
        writer.writeAttribute(kNsStyle, QStringLiteral("parent-style-name"), QStringLiteral("Frame"));
        // The attributes that follow go on this empty element, which needs no end call of its own.
        writer.writeEmptyElement(kNsStyle, QStringLiteral("graphic-properties"));
        writer.writeAttribute(kNsStyle, QStringLiteral("wrap"), values.at(0));
        if (!values.at(1).isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("run-through"), values.at(1));
        writer.writeAttribute(kNsStyle, QStringLiteral("horizontal-pos"), values.at(2));
        writer.writeAttribute(kNsStyle, QStringLiteral("horizontal-rel"), values.at(3));
        writer.writeAttribute(kNsStyle, QStringLiteral("vertical-pos"), values.at(4));
        writer.writeAttribute(kNsStyle, QStringLiteral("vertical-rel"), values.at(5));
        for (int i = 0; i < 4; ++i)
            writer.writeAttribute(kNsFo, QLatin1StringView(margins[i]), values.at(6 + i));
        // The box draws nothing of its own round the table.
        writer.writeAttribute(kNsFo, QStringLiteral("padding"), QStringLiteral("0pt"));
        writer.writeAttribute(kNsFo, QStringLiteral("border"), QStringLiteral("none"));
        writer.writeAttribute(kNsDraw, QStringLiteral("fill"), QStringLiteral("none"));
        // Closes the style element; the empty graphic-properties ends by itself.
        writer.writeEndElement();
    }
}

// Returns false with the table untouched when the frame isn't anchored to a paragraph. Otherwise
// it replaces the table's floating properties and returns true, whatever the style leaves unsaid;
// the rows and columns are not its concern.
bool BxOdtParserPrivate::floatTableOfFrame(const QXmlStreamAttributes &frame, BxTable &table) const
{
    if (attributeValue(frame, kNsText, u"anchor-type") != u"paragraph")
        return false;
    // Already filled from parent styles and the default style, but a value none of them names is
    // still empty, and the fallbacks below answer for it.
    const BxOdtGraphicStyle style = frameGraphicStyle(frame);
    const QString &wrap = style.wrap;
    const QString &horizontalPos = style.horizontalPos;
    const QString &verticalPos = style.verticalPos;
    // In the order outMargin keeps them: left, right, top, bottom.
    const QString margins[4] = {style.marginLeft, style.marginRight, style.marginTop, style.marginBottom};
    const auto length = [](const QString &text) {
        const double value = parseOdfLength(text);
        return std::isfinite(value) ? qBound(-BxTableProperties::MaxIndent, value, BxTableProperties::MaxIndent) : 0.0;
    };
    BxTableProperties &p = table.properties;
    p.treatAsChar = false;
    const QString horzAlign = modelWord(kHorizontalPositions, horizontalPos, QLatin1StringView("LEFT"));
    const QString vertAlign = modelWord(kVerticalPositions, verticalPos, QLatin1StringView("TOP"));
    // Only positions measured from an edge use svg:x. "from-inside" becomes LEFT and keeps its
    // offset, while "left" becomes LEFT at 0.
    p.floatHorzOffset = horizontalPos == u"from-left" || horizontalPos == u"from-inside"
                            ? length(attributeValue(frame, kNsSvg, u"x"))
                            : 0.0;
    p.floatVertOffset = verticalPos == u"from-top" ? length(attributeValue(frame, kNsSvg, u"y")) : 0.0;
    p.floatPosRaw = keptAttributesText(
        {qMakePair(QStringLiteral("affectLSpacing"), QStringLiteral("0")),
         qMakePair(QStringLiteral("flowWithText"), QStringLiteral("1")),
         qMakePair(QStringLiteral("allowOverlap"), QStringLiteral("1")),
         qMakePair(QStringLiteral("holdAnchorAndSO"), QStringLiteral("0")),
         qMakePair(QStringLiteral("vertRelTo"), modelWord(kVerticalRelations, style.verticalRel, QLatin1StringView("PARA"))),
         qMakePair(QStringLiteral("horzRelTo"),
                   modelWord(kHorizontalRelations, style.horizontalRel, QLatin1StringView("COLUMN"))),
         qMakePair(QStringLiteral("vertAlign"), vertAlign), qMakePair(QStringLiteral("horzAlign"), horzAlign)});
    // Used when the style names no wrap or one without a row in kWraps.
    QString textWrap = QStringLiteral("SQUARE");
    QString textFlow = QStringLiteral("BOTH_SIDES");
    for (const Wrap &each : kWraps) {
        if (each.odf == wrap) {
            textWrap = each.textWrap;
            textFlow = each.textFlow;
            break;
        }
    }
    // The row for "run-through" gave IN_FRONT_OF_TEXT; only the background value moves the table
    // behind the text.
    if (wrap == u"run-through" && style.runThrough == u"background")
        textWrap = QStringLiteral("BEHIND_TEXT");
    QStringList hundredths;
    // Undoes the division in outerMargins: 2.5 points become 250. Negative margins become 0, since
    // the model's distances start there.
    for (const QString &margin : margins)
        hundredths << QString::number(qRound(qBound(0.0, length(margin), 1584.0) * 100));
    p.frameRaw = keptAttributesText({qMakePair(QStringLiteral("anchorFollows"), QStringLiteral("1")),
                                     qMakePair(QStringLiteral("textWrap"), textWrap),
                                     qMakePair(QStringLiteral("textFlow"), textFlow),
                                     qMakePair(QStringLiteral("outMargin"), hundredths.join(QLatin1Char(',')))});
    return true;
}

} // namespace brixo::Odt
