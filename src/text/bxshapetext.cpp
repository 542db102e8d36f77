#include "text/bxshapetext_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxtextlayouter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextFormat>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// A text box's paragraphs are laid out on a page of their own, as tall as
// this: text that does not fit is not drawn.
constexpr qreal BoxPageHeight = 20000;

// A box's text is laid out as a document of its own, which could hold a
// shape of its own: this many levels are drawn.
constexpr int MaxShapeTextNesting = 2;
thread_local int shapeTextNesting = 0;

} // namespace

void paintShapeText(QPainter *painter, const QTextFormat &format, const QRectF &rect)
{
    if (!format.hasProperty(P::BxShapeTextJson) || shapeTextNesting >= MaxShapeTextNesting)
        return;
    const QJsonObject placement =
        QJsonDocument::fromJson(format.stringProperty(P::BxShapePlacement).toUtf8()).object();
    const QString drawText = placement.value(QLatin1String("drawText")).toString();
    if (drawText.isEmpty())
        return;
    // Text margins are HWP units (1/100 pt).
    const QHash<QString, QString> box = parseRawAttributes(drawText);
    const auto margin = [&box](const char *name) {
        const double value = box.value(QLatin1String(name)).toDouble() / 100.0;
        return value > 0 && value < 10000 ? value : 0.0;
    };
    const QRectF inner = rect.adjusted(margin("left"), margin("top"), -margin("right"), -margin("bottom"));
    if (inner.width() < 1 || inner.height() <= 0)
        return;

    BxDocument model;
    model.setSourceFormat(int(BxFileFormat::Hwpx));
    BxSection *section = model.addSection();
    bool anyText = false;
    const QJsonArray paragraphs =
        QJsonDocument::fromJson(format.stringProperty(P::BxShapeTextJson).toUtf8()).array();
    for (const QJsonValue &value : paragraphs) {
        std::unique_ptr<BxParagraph> paragraph = BxParagraph::fromJson(value.toObject());
        if (!paragraph)
            continue;
        anyText = anyText || !paragraph->plainText().trimmed().isEmpty();
        section->addBlock(std::move(paragraph));
    }
    if (!anyText)
        return;

    ++shapeTextNesting;
    const std::unique_ptr<BxExtendedDocument> document = buildExtendedDocument(model);
    auto *layouter = qobject_cast<BxTextLayouter *>(document->documentLayout());
    if (!layouter) {
        --shapeTextNesting;
        return;
    }
    layouter->setPageGeometry(inner.width(), BoxPageHeight, 0, 0, 0, 0);
    const QRectF last = layouter->blockBoundingRect(document->lastBlock());
    // Objects floating in the box's first paragraph count as its content.
    const qreal used = qMax<qreal>(qMax<qreal>(0, last.bottom()), format.doubleProperty(P::BxBoxContentExtent));
    const QString align = box.value(QStringLiteral("vertAlign"));
    qreal top = inner.top();
    if (align == QLatin1String("CENTER"))
        top += (inner.height() - used) / 2;
    else if (align == QLatin1String("BOTTOM"))
        top += inner.height() - used;
    painter->save();
    painter->translate(inner.left(), top);
    layouter->drawPage(painter, 0);
    painter->restore();
    --shapeTextNesting;
}

} // namespace brixo::Doc
