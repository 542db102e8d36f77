#pragma once

#include <QString>

namespace brixo::Doc {

// A selective change of character format: every field has a value that means
// "leave this attribute as it is".
struct BxCharFormatDelta
{
    QString fontFamily;        // empty: keep
    double fontSize = -1.0;    // below 0: keep; applied only when above 0
    int bold = -1;             // 1 on, 0 off, -1 keep
    int italic = -1;
    int underline = -1;        // 1 single, 0 none, -1 keep
    int strikethrough = -1;
    QString color;             // a colour name QColor parses; empty: keep
    QString highlightColor;    // background colour name; empty: keep

    bool isEmpty() const;

    bool operator==(const BxCharFormatDelta &other) const;
    bool operator!=(const BxCharFormatDelta &other) const { return !(*this == other); }
};

} // namespace brixo::Doc
