#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace brixo::Doc {

enum BxUnderlineKind {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineDouble = 2,
    UnderlineDotted = 3,
    UnderlineDashed = 4,
    UnderlineWavy = 5,
    UnderlineThick = 6
};

enum BxCharVerticalAlign { VerticalBaseline = 0, VerticalSuperscript = 1, VerticalSubscript = 2 };

enum BxEastAsianWidth { EastAsianNormal = 0, EastAsianHalfwidth = 1, EastAsianFullwidth = 2 };

enum BxEmbossMode { EmbossNone = 0, EmbossEmboss = 1, EmbossEngrave = 2 };

enum BxRubyAlignment { RubyLeft = 0, RubyCenter = 1, RubyRight = 2, RubyDistribute = 3 };

// Phonetic guide text set above the characters; present only when rubyText
// is not empty.
struct BxRuby
{
    QString baseText;
    QString rubyText;
    int alignment = RubyLeft;
    double fontSize = 5.0;
    bool below = false; // set under the base text rather than above it
    // The ruby's properties as the file it was read from wrote them (a DOCX
    // w:rubyPr element with the reading's run properties, or the attributes
    // of an HWPX dutmal), written back by that format's writer.
    QString keptProperties;

    bool operator==(const BxRuby &other) const;
    bool operator!=(const BxRuby &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxRuby fromJson(const QJsonObject &obj);
};

struct BxTextShadow
{
    double offsetX = 0.0;
    double offsetY = 0.0;
    double blur = 0.0;
    QColor color;

    bool operator==(const BxTextShadow &other) const;
    bool operator!=(const BxTextShadow &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxTextShadow fromJson(const QJsonObject &obj);
};

struct BxTextGlow
{
    double radius = 0.0;
    QColor color;
    double opacity = 1.0;

    bool operator==(const BxTextGlow &other) const;
    bool operator!=(const BxTextGlow &other) const { return !(*this == other); }

    QJsonObject toJson() const;
    static BxTextGlow fromJson(const QJsonObject &obj);
};

// Character formatting of a run of text. A plain value; it stores what it is
// given without clamping.
struct BxCharFormat
{
    QString fontFamily;
    QString latinFontFamily;
    QString otherFontFamily;
    QString fontSlotsRaw;
    double fontSize = 10.0;
    bool bold = false;
    bool italic = false;
    int underline = UnderlineNone;
    QColor underlineColor;
    bool strikethrough = false;
    bool allCaps = false;
    bool smallCaps = false;
    bool hidden = false;
    QColor color;
    QColor bgColor;
    QColor outlineColor;
    bool charBorder = false;
    QColor charBorderColor;
    double letterSpacing = 0.0;
    double charWidth = 100.0;
    // Vertical offset from the baseline as a fraction of the font size
    // (0.3 raises by 30 % of the size); converters scale to their own units.
    double baselineOffset = 0.0;
    int verticalAlign = VerticalBaseline;
    int eastAsianWidth = EastAsianNormal;
    bool verticalText = false;
    int textFitScale = 100;
    BxRuby ruby;
    bool rubyOverlapAllowed = true;
    BxTextShadow shadow;
    BxTextGlow glow;
    int emboss = EmbossNone;
    bool fillStrokeMode = false;
    // The run properties of the file this format was read from, as the file
    // wrote them, and the key of the format they were read as: a writer of
    // that format writes them back while the format still has that key.
    QString keptProperties;
    QString keptPropertiesKey;

    bool operator==(const BxCharFormat &other) const;
    bool operator!=(const BxCharFormat &other) const { return !(*this == other); }

    // This format overlaid by another, as style resolution stacks formats.
    BxCharFormat mergedWith(const BxCharFormat &overlay) const;

    QJsonObject toJson() const;
    static BxCharFormat fromJson(const QJsonObject &obj);
};

QString underlineName(int kind);
int underlineFromName(const QString &name);
QString rubyAlignmentName(int alignment);

// The colour the words of a link are drawn in where they name none.
inline QColor linkColor() { return QColor(11, 88, 204); }

// `format` as the words of a link in it are drawn: in the link colour where
// it names no colour, underlined where it is not.
BxCharFormat drawnAsLink(const BxCharFormat &format);

// The five secondary script faces (hanja, japanese, other, symbol, user) kept
// in fontSlotsRaw, or an empty list when the raw text no longer matches the
// format's main and Latin faces.
QStringList fontSlotFaces(const BxCharFormat &format);

} // namespace brixo::Doc
