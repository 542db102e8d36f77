#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

QT_BEGIN_NAMESPACE
class QXmlStreamAttributes;
QT_END_NAMESPACE

namespace brixo::Doc {

// A paragraph's line segments as its source file gave them: each segment
// element ("<hp:lineseg .../>") with every attribute in the order read, so
// that a paragraph whose text is as read is written back with them byte for
// byte. Segments that carry the usual attributes in their usual order, each
// a plain integer, are held as their numbers, a fourth of their markup;
// any other segments are held as their markup.
class BxLineSegments
{
public:
    BxLineSegments() = default;
    // The segments of `markup` (UTF-8 segment elements, none around them).
    static BxLineSegments fromMarkup(const QByteArray &markup);

    bool isEmpty() const { return m_data.isEmpty(); }
    void clear() { m_data.clear(); }
    // The numbers of a segment held as numbers, in the order of the usual
    // attributes.
    enum Number { TextPos, VertPos, VertSize, TextHeight, Baseline, Spacing, HorzPos, HorzSize, Flags,
                  NumberCount };
    using Numbers = std::array<qint32, NumberCount>;
    // Appends the segment element with `attributes`, as a stream writer
    // writes it. Returns its numbers where the segments are held as
    // numbers, which are then its attributes' values.
    std::optional<Numbers> append(const QXmlStreamAttributes &attributes);
    // Frees what the segments do not use, once they are complete.
    void squeeze() { m_data.squeeze(); }

    // The segments' markup.
    QByteArray markup() const;
    // Where the segments are held as numbers, the text offset each line
    // starts at and its height in points: its text's height where that is
    // under a third of the line's (a line an object stands in), else the
    // line's. Empty for segments held as markup.
    QList<int> lineStarts() const;
    QList<double> lineHeights() const;
    // Whether the segments are held as numbers, which give the lines.
    bool givesLines() const { return isPacked(); }
    // Whether lineHeights() and lineStarts() give `heights` and `starts`.
    bool givesLines(const QList<double> &heights, const QList<int> &starts) const;
    // What the segments are held as: equal segments hold equal bytes.
    const QByteArray &data() const { return m_data; }

    bool operator==(const BxLineSegments &other) const { return m_data == other.m_data; }
    bool operator!=(const BxLineSegments &other) const { return !(*this == other); }

private:
    bool isPacked() const { return !m_data.isEmpty() && m_data.at(0) == PackedTag; }
    // One value of each segment held as numbers, `take` given its numbers;
    // none for segments held as markup.
    template <typename T, typename Take>
    QList<T> eachSegment(Take take) const
    {
        QList<T> values;
        if (!isPacked())
            return values;
        const qsizetype count = (m_data.size() - 1) / PackedSize;
        values.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            values.append(take(m_data.constData() + 1 + i * PackedSize));
        return values;
    }
    // Turns numbers held into markup, for a segment that has to be held so.
    void unpack();

    // Markup starts with '<'; numbers start with this byte.
    static constexpr char PackedTag = '\x01';
    // The bytes of one segment held as numbers.
    static constexpr qsizetype PackedSize = 9 * sizeof(qint32);
    QByteArray m_data;
};

} // namespace brixo::Doc
