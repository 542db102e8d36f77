#include "formats/hwp/bxhwpparser_p.h"

#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <algorithm>
#include <memory>

namespace brixo::Hwp {

using namespace brixo::Doc;

namespace {

constexpr quint32 kTableControl = 0x74626C20;   // "tbl " stored little-endian
constexpr quint32 kColumnControl = 0x636F6C64;  // "cold"
constexpr int kLineSegBytes = 36;
constexpr int kMinListHeaderBytes = 24;
constexpr int kCellMarginBytes = 32;    // the list header with the cell's four margins
constexpr int kMinPageDefBytes = 40;
constexpr int kMinTableBytes = 18;     // up to the table's four inner margins
constexpr int kObjectFrameBytes = 36;  // a control header with an object's common properties
constexpr double kMaxCellLength = 2000.0;
constexpr double kMaxPageLength = 14400.0;
constexpr double kMaxLinePitch = 2000.0;

// Where a table stands and how text flows around it, from the common object
// properties of its control header, in the attribute vocabulary the model
// keeps for tables (that of OWPML, the format's successor).
struct TableFrame
{
    bool read = false;
    quint32 property = 0;
    qint32 vertOffset = 0;
    qint32 horzOffset = 0;
    qint32 zOrder = 0;
    quint16 outMargin[4] = {}; // left, right, top, bottom
};

QString pick(quint32 value, std::initializer_list<const char *> names)
{
    const quint32 index = value < names.size() ? value : 0;
    return QLatin1String(*(names.begin() + index));
}

void applyFrame(const TableFrame &frame, BxTableProperties &properties)
{
    if (!frame.read)
        return;
    const quint32 p = frame.property;
    const auto bit = [p](int n) { return (p >> n) & 0x1 ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString horzAlign = pick((p >> 10) & 0x7, {"LEFT", "CENTER", "RIGHT", "INSIDE", "OUTSIDE"});
    properties.treatAsChar = (p & 0x1) != 0;
    properties.floatPosRaw = QStringList{
        QStringLiteral("affectLSpacing=") + bit(2),
        QStringLiteral("flowWithText=") + bit(13),
        QStringLiteral("allowOverlap=") + bit(14),
        QStringLiteral("holdAnchorAndSO=0"),
        QStringLiteral("vertRelTo=") + pick((p >> 3) & 0x3, {"PAPER", "PAGE", "PARA"}),
        QStringLiteral("horzRelTo=") + pick((p >> 8) & 0x3, {"PAPER", "PAGE", "COLUMN", "PARA"}),
        QStringLiteral("vertAlign=") + pick((p >> 5) & 0x7, {"TOP", "CENTER", "BOTTOM", "INSIDE", "OUTSIDE"}),
        QStringLiteral("horzAlign=") + horzAlign}.join(QLatin1Char('|'));
    if (!properties.treatAsChar) {
        properties.floatVertOffset = frame.vertOffset * 0.01;
        properties.floatHorzOffset = frame.horzOffset * 0.01;
        if (horzAlign == u"CENTER")
            properties.alignment = 1;
        else if (horzAlign == u"RIGHT")
            properties.alignment = 2;
    }
    properties.frameRaw = QStringList{
        QStringLiteral("zOrder=") + QString::number(frame.zOrder),
        QStringLiteral("numberingType=") + pick((p >> 26) & 0x7, {"NONE", "PICTURE", "TABLE", "EQUATION"}),
        QStringLiteral("textWrap=") + pick((p >> 21) & 0x7, {"SQUARE", "TOP_AND_BOTTOM", "BEHIND_TEXT", "IN_FRONT_OF_TEXT"}),
        QStringLiteral("textFlow=") + pick((p >> 24) & 0x3, {"BOTH_SIDES", "LEFT_ONLY", "RIGHT_ONLY", "LARGEST_ONLY"}),
        QStringLiteral("lock=0"),
        QStringLiteral("dropcapstyle=None"),
        QStringLiteral("noAdjust=0"),
        QStringLiteral("outMargin=%1,%2,%3,%4")
            .arg(frame.outMargin[0]).arg(frame.outMargin[1]).arg(frame.outMargin[2]).arg(frame.outMargin[3])}
        .join(QLatin1Char('|'));
}

struct OpenTable
{
    std::unique_ptr<BxTable> table;
    int level = 0;
    int row = -1;
    int column = -1;
};

// The state of one walk over one section stream.
class SectionDecoder
{
public:
    SectionDecoder(BxSection *section, const std::vector<BxCharFormat> &charFormats,
                   const std::vector<BxParaFormat> &paraFormats)
        : m_section(section), m_charFormats(charFormats), m_paraFormats(paraFormats)
    {
    }

    void handle(const BxHwpRecord &record)
    {
        while (!m_tables.empty() && m_tables.back().level >= record.level)
            closeTopTable();
        switch (record.tag) {
        case HwpTagParaHeader: paraHeader(record); break;
        case HwpTagParaText: paraText(record); break;
        case HwpTagParaCharShape: paraCharShape(record); break;
        case HwpTagParaLineSeg: paraLineSeg(record); break;
        case HwpTagCtrlHeader: ctrlHeader(record); break;
        case HwpTagListHeader: listHeader(record); break;
        case HwpTagPageDef: pageDef(record); break;
        case HwpTagTable: tableRecord(record); break;
        default: break;
        }
    }

    void finish()
    {
        while (!m_tables.empty())
            closeTopTable();
    }

private:
    void place(std::unique_ptr<BxBlock> block)
    {
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) {
            if (it->row < 0 || it->column < 0)
                continue;
            if (BxTableCell *cell = it->table->cellAt(it->row, it->column)) {
                cell->blocks.push_back(std::move(block));
                return;
            }
            break;
        }
        m_section->addBlock(std::move(block));
    }

    void closeTopTable()
    {
        std::unique_ptr<BxTable> table = std::move(m_tables.back().table);
        m_tables.pop_back();
        completeCellSizes(*table);
        place(std::move(table));
    }

    // A cell keeps the size its record states beside the size the grid
    // gives it, as an OWPML cell keeps its cellSz, so that a save writes
    // the stated size back unchanged while the grid has not moved.
    static void completeCellSizes(BxTable &table)
    {
        const auto spanSum = [](const QList<double> &values, int from, int span) {
            double sum = 0;
            for (int k = from; k < from + std::max(1, span) && k < values.size(); ++k)
                sum += values.at(k);
            return sum;
        };
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columnCount(); ++c) {
                BxTableCell *cell = table.cellAt(r, c);
                if (!cell || cell->extras->authoredSizeRaw.count(QLatin1Char(',')) != 1)
                    continue;
                cell->extras.ref().authoredSizeRaw += QStringLiteral(",%1,%2").arg(
                    QString::number(spanSum(table.columnWidths, c, cell->colSpan), 'f', 4),
                    QString::number(spanSum(table.rowHeights, r, cell->rowSpan), 'f', 4));
            }
        }
    }

    void openParagraph()
    {
        auto paragraph = std::make_unique<BxParagraph>();
        if (m_paraShapeId >= 0 && m_paraShapeId < int(m_paraFormats.size()))
            paragraph->paraFormat = m_paraFormats[size_t(m_paraShapeId)];
        m_paragraph = paragraph.get();
        place(std::move(paragraph));
    }

    void paraHeader(const BxHwpRecord &record)
    {
        m_positions.clear();
        m_textUnits = 0;
        m_paraShapeId = record.size >= 10 ? int(record.u16(8)) : -1;
        const bool cellParagraph = !m_tables.empty() && m_tables.back().row >= 0
                                   && m_tables.back().column >= 0
                                   && record.level == m_tables.back().level + 1;
        if (record.level == 0 || cellParagraph) {
            openParagraph();
            if (record.level == 0)
                m_topParagraph = m_paragraph;
        } else {
            m_paragraph = nullptr;
        }
    }

    void paraText(const BxHwpRecord &record)
    {
        if (record.size < 2)
            return;
        const qint64 units = record.size / 2;
        QString text;
        m_positions.assign(size_t(units) + 1, 0);
        for (qint64 u = 0; u < units; ++u) {
            m_positions[size_t(u)] = int(text.size());
            const quint16 unit = record.u16(2 * u);
            if (unit >= 0x20) {
                text.append(QChar(unit));
            } else if ((unit >= 1 && unit <= 9) || unit == 11 || unit == 12
                       || (unit >= 14 && unit <= 23)) {
                // Extended and inline controls take eight units.
                if (unit == 9)
                    text.append(QChar(0x0009));
                for (qint64 k = 1; k < 8 && u + k < units; ++k)
                    m_positions[size_t(u + k)] = int(text.size());
                u += 7;
            } else if (unit == 10) {
                text.append(QChar(0x2028));
            } else if (unit == 24) {
                text.append(QChar(0x00AD));
            } else if (unit == 30) {
                text.append(QChar(0x00A0));
            } else if (unit == 31) {
                text.append(QChar(0x2005));
            }
        }
        m_positions[size_t(units)] = int(text.size());
        m_textUnits = int(units);
        if (!m_paragraph)
            openParagraph();
        if (!text.isEmpty()) {
            BxRun run;
            run.text = text;
            m_paragraph->runs.append(run);
        }
    }

    int positionOf(qint32 unit, int textLength) const
    {
        if (unit < 0)
            return 0;
        if (m_positions.empty())
            return textLength;
        if (size_t(unit) >= m_positions.size())
            return m_positions.back();
        return m_positions[size_t(unit)];
    }

    const BxCharFormat *charFormat(qint32 id) const
    {
        return id >= 0 && id < qint32(m_charFormats.size()) ? &m_charFormats[size_t(id)] : nullptr;
    }

    void paraCharShape(const BxHwpRecord &record)
    {
        if (!m_paragraph || m_charFormats.empty() || record.size < 8)
            return;
        const qint64 pairs = record.size / 8;
        const qint32 lastId = record.i32((pairs - 1) * 8 + 4);
        if (m_paragraph->runs.size() == 1) {
            const QString whole = m_paragraph->runs.first().text;
            QList<BxRun> runs;
            QString joined;
            for (qint64 j = 0; j < pairs; ++j) {
                const int from = positionOf(record.i32(j * 8), int(whole.size()));
                int to;
                if (j + 1 < pairs) {
                    to = positionOf(record.i32((j + 1) * 8), int(whole.size()));
                } else {
                    if (m_positions.empty())
                        continue;
                    to = m_positions.back();
                }
                if (to <= from || from >= whole.size())
                    continue;
                // Ranges that do not follow on from the previous one cannot
                // add up to the text; stopping here keeps the work to the
                // text's length, however many pairs the record lists.
                if (from != joined.size())
                    break;
                BxRun run;
                run.text = whole.mid(from, to - from);
                if (const BxCharFormat *format = charFormat(record.i32(j * 8 + 4)))
                    run.charFormat = *format;
                joined += run.text;
                runs.append(run);
            }
            if (!runs.isEmpty() && joined == whole)
                m_paragraph->runs = runs;
            if (pairs >= 2) {
                const int lastPosition = positionOf(record.i32((pairs - 1) * 8), int(whole.size()));
                const BxCharFormat *format = charFormat(lastId);
                if (lastPosition >= whole.size() && format
                    && !(*format == m_paragraph->runs.last().charFormat))
                    m_paragraph->markFormat = *format;
            }
        } else if (m_paragraph->plainText().isEmpty()) {
            if (const BxCharFormat *format = charFormat(lastId))
                m_paragraph->markFormat = *format;
        }
    }

    void paraLineSeg(const BxHwpRecord &record)
    {
        if (!m_paragraph || record.size < kLineSegBytes)
            return;
        const qint64 count = record.size / kLineSegBytes;
        // Line starts index the paragraph's text units; starts that go
        // backwards or past the text would send the layout outside it, so
        // such a record is not used.
        qint32 previous = 0;
        for (qint64 i = 0; i < count; ++i) {
            const qint32 start = record.i32(i * kLineSegBytes);
            if (start < previous || start > m_textUnits)
                return;
            previous = start;
        }
        QList<double> heights;
        QList<int> starts;
        BxParaFormat &format = *m_paragraph->paraFormat;
        bool pitchSet = false;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 base = i * kLineSegBytes;
            starts.append(record.i32(base));
            const qint32 lineHeight = record.i32(base + 8);
            const qint32 textHeight = record.i32(base + 12);
            const qint32 spacing = record.i32(base + 20);
            if (textHeight > 0 && qint64(textHeight) * 3 < lineHeight)
                heights.append(textHeight * 0.01);
            else
                heights.append(lineHeight * 0.01);
            const double pitch = (double(lineHeight) + double(spacing)) * 0.01;
            if (!pitchSet && pitch >= 1.0 && pitch <= kMaxLinePitch) {
                format.lines.authoredLinePitch = pitch;
                format.lines.authoredLineGap = spacing * 0.01;
                pitchSet = true;
            }
        }
        format.lines.authoredLineCount = int(count);
        format.lines.setAuthoredLines(heights, starts);
        format.lines.authoredTextLength = int(m_paragraph->plainText().size());
    }

    void ctrlHeader(const BxHwpRecord &record)
    {
        if (record.size < 4)
            return;
        const quint32 id = record.u32(0);
        if (id == kTableControl) {
            if (int(m_tables.size()) < BxHwpLimits().maxOpenTables) {
                m_tablePending = true;
                m_pendingLevel = record.level;
                m_pendingFrame = TableFrame();
                if (record.size >= kObjectFrameBytes) {
                    m_pendingFrame.read = true;
                    m_pendingFrame.property = record.u32(4);
                    m_pendingFrame.vertOffset = record.i32(8);
                    m_pendingFrame.horzOffset = record.i32(12);
                    m_pendingFrame.zOrder = record.i32(24);
                    for (int side = 0; side < 4; ++side)
                        m_pendingFrame.outMargin[side] = record.u16(28 + 2 * side);
                }
            }
        } else if (id == kColumnControl && record.size >= 8 && record.level == 1) {
            const quint16 property = record.u16(4);
            const int count = (property >> 2) & 0xFF;
            if (count > 1) {
                m_section->pageSetup.columns = count;
                const double gap = record.u16(6) * 0.01;
                if (gap > 0)
                    m_section->pageSetup.columnSpacing = gap;
                if (m_multiColumnSeen && m_topParagraph)
                    m_topParagraph->paraFormat->pageBreakBefore = true;
                m_multiColumnSeen = true;
            }
        }
    }

    void listHeader(const BxHwpRecord &record)
    {
        if (m_tables.empty() || record.size < kMinListHeaderBytes)
            return;
        OpenTable &open = m_tables.back();
        BxTable *table = open.table.get();
        const int column = record.u16(8);
        const int row = record.u16(10);
        const int columnSpan = record.u16(12);
        const int rowSpan = record.u16(14);
        if (row >= table->rowCount() || column >= table->columnCount()) {
            open.row = -1;
            open.column = -1;
            return;
        }
        open.row = row;
        open.column = column;
        // A cell merges once: repeated headers for it, or for a cell an
        // earlier merge covered, would otherwise walk the same area again.
        const BxTableCell *anchor = table->cellAt(row, column);
        if ((columnSpan > 1 || rowSpan > 1) && anchor->rowSpan == 1 && anchor->colSpan == 1)
            table->mergeCells(row, column, rowSpan ? rowSpan : 1, columnSpan ? columnSpan : 1);
        const double width = record.i32(16) * 0.01;
        if (row == 0 && width > 0 && width <= kMaxCellLength) {
            while (table->columnWidths.size() < column + 1)
                table->columnWidths.append(0.0);
            table->columnWidths[column] = width;
        }
        const double height = record.i32(20) * 0.01;
        if (column == 0 && height > 0 && height <= kMaxCellLength) {
            while (table->rowHeights.size() < row + 1)
                table->rowHeights.append(0.0);
            table->rowHeights[row] = height;
        }
        if (record.size < kCellMarginBytes)
            return;
        // The cell's own size and its four inner margins (left, right, top,
        // bottom), as the file states them.
        BxTableCell *cell = table->cellAt(row, column);
        cell->extras.ref().authoredSizeRaw = QString::number(record.i32(16)) + QLatin1Char(',')
                                             + QString::number(record.i32(20));
        cell->paddingLeft = record.u16(24) * 0.01;
        cell->paddingRight = record.u16(26) * 0.01;
        cell->paddingTop = record.u16(28) * 0.01;
        cell->paddingBottom = record.u16(30) * 0.01;
        cell->paddingStated = 31;
    }

    void pageDef(const BxHwpRecord &record)
    {
        if (record.size < kMinPageDefBytes)
            return;
        const auto length = [&record](qint64 offset, double *points) {
            const double value = record.i32(offset) * 0.01;
            if (value <= 0 || value > kMaxPageLength)
                return false;
            *points = value;
            return true;
        };
        BxPageSetup &setup = m_section->pageSetup;
        double width = 0, height = 0, value = 0;
        if (length(0, &width) && length(4, &height)) {
            setup.paperSize = PaperCustom;
            setup.customSize = QSizeF(width, height);
        }
        if (length(8, &value))
            setup.margins.left = value;
        if (length(12, &value))
            setup.margins.right = value;
        if (length(16, &value))
            setup.margins.top = value;
        if (length(20, &value))
            setup.margins.bottom = value;
        if (length(24, &value))
            setup.margins.header = value;
        if (length(28, &value))
            setup.margins.footer = value;
        if (record.u32(36) & 0x1)
            setup.orientation = 1;
    }

    void tableRecord(const BxHwpRecord &record)
    {
        if (!m_tablePending || record.size < kMinTableBytes)
            return;
        m_tablePending = false;
        const int rows = record.u16(4);
        const int columns = record.u16(6);
        const qint64 cells = qint64(rows) * columns;
        if (rows <= 0 || columns <= 0 || cells > BxHwpLimits().maxTableCells)
            return;
        // The document budget covers all tables, so that many large tables
        // cannot add up to more than one very large one.
        if (!BxDocumentBudget::takeCells(cells))
            return;
        OpenTable open;
        open.table = std::make_unique<BxTable>(rows, columns);
        // The margins a cell of this table has unless it states its own:
        // left, right, top and bottom after the cell spacing.
        BxTableProperties &properties = open.table->properties;
        properties.defaultCellMarginLeft = record.u16(10) * 0.01;
        properties.defaultCellMarginRight = record.u16(12) * 0.01;
        properties.defaultCellMarginTop = record.u16(14) * 0.01;
        properties.defaultCellMarginBottom = record.u16(16) * 0.01;
        properties.defaultCellMarginStated = true;
        applyFrame(m_pendingFrame, properties);
        open.level = m_pendingLevel;
        m_tables.push_back(std::move(open));
    }

    BxSection *m_section;
    const std::vector<BxCharFormat> &m_charFormats;
    const std::vector<BxParaFormat> &m_paraFormats;

    BxParagraph *m_paragraph = nullptr;
    BxParagraph *m_topParagraph = nullptr;
    int m_paraShapeId = -1;
    std::vector<int> m_positions;
    int m_textUnits = 0;
    std::vector<OpenTable> m_tables;
    bool m_tablePending = false;
    int m_pendingLevel = 0;
    TableFrame m_pendingFrame;
    bool m_multiColumnSeen = false;
};

} // namespace

void parseSection(const QByteArray &sectionBytes, BxSection *section,
                  const std::vector<BxCharFormat> &charFormats,
                  const std::vector<BxParaFormat> &paraFormats)
{
    if (!section)
        return;
    SectionDecoder decoder(section, charFormats, paraFormats);
    // Past the document budget the records are passed over.
    walkHwpRecords(sectionBytes, [&decoder](const BxHwpRecord &record) {
        if (!BxDocumentBudget::exceeded())
            decoder.handle(record);
    });
    decoder.finish();
}

} // namespace brixo::Hwp
