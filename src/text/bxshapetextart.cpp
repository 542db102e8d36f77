#include "text/bxshapetextart_p.h"

#include "doc/bxshape.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontfamilies.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextFormat>
#include <QXmlStreamReader>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// Words beyond these are not drawn: a text-art object holds a few words.
constexpr int MaxTextArtCharacters = 2000;
constexpr int MaxTextArtLines = 50;
// The size the words are shaped at before they are stretched over the box.
constexpr qreal ShapingPixels = 100;

// The attributes of the object's own text-art properties element
// (hp:textartPr), a direct child of the object.
QXmlStreamAttributes textArtProperties(const QString &children)
{
    QXmlStreamReader reader(QStringLiteral("<kept>") + children + QStringLiteral("</kept>"));
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.name() == u"textartPr")
                return reader.attributes();
        }
    }
    return {};
}

// The lines of the words: Hancom writes a line break in the text attribute
// as the pictures of carriage return and line feed (U+240D U+240A).
QStringList textArtLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\u240D\u240A|\u240A|\u240D|\r\n|\n|\r"));
    QStringList lines = text.left(MaxTextArtCharacters).split(breaks);
    if (lines.size() > MaxTextArtLines)
        lines.resize(MaxTextArtLines);
    return lines;
}

} // namespace

QString textArtLookText(const BxShape &shape)
{
    if (shape.kind != BxShapeKind::TextArt)
        return {};
    const QString &text = shape.textArtText;
    if (text.trimmed().isEmpty())
        return {};
    QJsonObject look;
    look.insert(QStringLiteral("text"), text.left(MaxTextArtCharacters));
    const QXmlStreamAttributes properties = textArtProperties(shape.childrenRaw);
    const auto keep = [&](const char *attribute, const char *key) {
        const QString value = properties.value(QLatin1String(attribute)).toString();
        if (!value.isEmpty())
            look.insert(QLatin1String(key), value);
    };
    keep("fontName", "font");
    keep("fontStyle", "style");
    keep("align", "align");
    keep("lineSpacing", "lineSpacing");
    keep("charSpacing", "charSpacing");
    // The face the shape itself names where its properties name none.
    if (!look.contains(QLatin1String("font")) && !shape.textArtFont.isEmpty())
        look.insert(QStringLiteral("font"), shape.textArtFont);
    if (!look.contains(QLatin1String("style")) && (shape.textArtBold || shape.textArtItalic))
        look.insert(QStringLiteral("style"), QStringList({shape.textArtBold ? QStringLiteral("BOLD") : QString(),
                                                          shape.textArtItalic ? QStringLiteral("ITALIC") : QString()})
                                                 .join(QLatin1Char(' '))
                                                 .trimmed());
    return QString::fromUtf8(QJsonDocument(look).toJson(QJsonDocument::Compact));
}

bool paintTextArtShape(QPainter *painter, const QTextFormat &format, const QRectF &rect)
{
    const QJsonObject look =
        QJsonDocument::fromJson(format.stringProperty(P::BxShapeTextArtLook).toUtf8()).object();
    const QStringList lines = textArtLines(look.value(QLatin1String("text")).toString());
    if (lines.join(QString()).trimmed().isEmpty() || rect.width() < 1 || rect.height() < 1)
        return false;

    QFont font;
    const QString family = look.value(QLatin1String("font")).toString();
    if (!family.isEmpty())
        font.setFamilies(fontFallbackFamilies(family));
    font.setPixelSize(int(ShapingPixels));
    const QString style = look.value(QLatin1String("style")).toString();
    font.setBold(style.contains(QStringLiteral("진하게")) || style.contains(QLatin1String("BOLD"), Qt::CaseInsensitive));
    font.setItalic(style.contains(QStringLiteral("기울임"))
                   || style.contains(QLatin1String("ITALIC"), Qt::CaseInsensitive));
    const double charSpacing = look.value(QLatin1String("charSpacing")).toString().toDouble();
    if (charSpacing >= 10 && charSpacing <= 500)
        font.setLetterSpacing(QFont::PercentageSpacing, charSpacing);
    const double lineSpacing = look.value(QLatin1String("lineSpacing")).toString().toDouble();
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.height() * (lineSpacing >= 10 && lineSpacing <= 500 ? lineSpacing / 100.0 : 1.0);

    // The words shaped line under line, each placed as the art aligns them.
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const QString align = look.value(QLatin1String("align")).toString();
    QPainterPath words;
    QList<QPointF> origins;
    for (int i = 0; i < lines.size(); ++i) {
        const qreal width = metrics.horizontalAdvance(lines.at(i));
        qreal x = 0;
        if (align == QLatin1String("CENTER"))
            x = (widest - width) / 2;
        else if (align == QLatin1String("RIGHT"))
            x = widest - width;
        origins.append(QPointF(x, metrics.ascent() + i * advance));
        words.addText(origins.last(), font, lines.at(i));
    }
    const QRectF ink = words.boundingRect();
    if (ink.width() <= 0 || ink.height() <= 0)
        return false;

    // Stretched over the object's box, as Hancom fits text art to it and
    // Word a text path to its shape.
    QTransform fit;
    fit.translate(rect.left(), rect.top());
    fit.scale(rect.width() / ink.width(), rect.height() / ink.height());
    fit.translate(-ink.left(), -ink.top());

    const QColor fill = format.property(P::BxShapeFill).value<QColor>();
    const QColor stroke = format.property(P::BxShapeStroke).value<QColor>();
    const qreal strokeWidth = format.doubleProperty(P::BxShapeStrokeWidth);
    const bool stroked = stroke.isValid() && strokeWidth > 0
                         && format.stringProperty(P::BxShapeStrokeStyle) != QLatin1String("NONE");
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (stroked) {
        painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter->setPen(QPen(stroke, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawPath(fit.map(words));
    } else {
        // Filled words are drawn as text, so that a PDF holds them as
        // words in their face; words with neither fill nor line in black,
        // so they show.
        painter->setTransform(fit, true);
        painter->setFont(font);
        painter->setPen(fill.isValid() ? fill : QColor(Qt::black));
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(origins.at(i), lines.at(i));
    }
    painter->restore();
    return true;
}

} // namespace brixo::Doc
