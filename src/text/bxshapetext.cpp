#include "text/bxshapetext_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxlaidoutcache_p.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxtextlayouter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextFormat>

#include <memory>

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

// A box's text laid out, with the height its content takes.
struct LaidOutBoxText
{
    std::unique_ptr<BxExtendedDocument> document;
    qreal used = 0;
};

// The boxes' text laid out lately: a box is laid out again only when its
// text, its text box or its width changes.
using BoxTextCache = BxLaidOutCache<LaidOutBoxText, 64>;

thread_local int boxTextLayouts = 0;

// The box's paragraphs laid out `width` wide, or null when they hold no
// text.
std::shared_ptr<LaidOutBoxText> layOutBoxText(const QTextFormat &format, qreal width, int sourceFormat)
{
    BxDocument model;
    model.setSourceFormat(sourceFormat);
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
        return nullptr;

    auto laidOut = std::make_shared<LaidOutBoxText>();
    laidOut->document = buildExtendedDocument(model);
    auto *layouter = qobject_cast<BxTextLayouter *>(laidOut->document->documentLayout());
    if (!layouter)
        return nullptr;
    ++boxTextLayouts;
    layouter->setPageGeometry(width, BoxPageHeight, 0, 0, 0, 0);
    const QRectF last = layouter->blockBoundingRect(laidOut->document->lastBlock());
    // Objects floating in the box's first paragraph count as its content.
    laidOut->used = qMax<qreal>(qMax<qreal>(0, last.bottom()), format.doubleProperty(P::BxBoxContentExtent));
    return laidOut;
}

} // namespace

int shapeTextLayoutCount()
{
    return boxTextLayouts;
}

void paintShapeText(QPainter *painter, const QTextFormat &format, const QRectF &rect, int sourceFormat)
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

    ++shapeTextNesting;
    const QString key = format.stringProperty(P::BxShapeTextJson) + QChar(0x1f) + drawText + QChar(0x1f)
        + QString::number(inner.width(), 'g', 10) + QChar(0x1f)
        + QString::number(format.doubleProperty(P::BxBoxContentExtent), 'g', 10) + QChar(0x1f)
        + QString::number(sourceFormat);
    std::shared_ptr<LaidOutBoxText> laidOut = BoxTextCache::forThisThread().find(key);
    if (!laidOut) {
        laidOut = layOutBoxText(format, inner.width(), sourceFormat);
        if (!laidOut) {
            --shapeTextNesting;
            return;
        }
        BoxTextCache::forThisThread().insert(key, laidOut);
    }
    auto *layouter = qobject_cast<BxTextLayouter *>(laidOut->document->documentLayout());
    const qreal used = laidOut->used;
    const QString align = box.value(QStringLiteral("vertAlign"));
    qreal top = inner.top();
    if (align == QLatin1String("CENTER"))
        top += (inner.height() - used) / 2;
    else if (align == QLatin1String("BOTTOM"))
        top += inner.height() - used;
    // Text beyond the box is cut off at its edges; Word lets it run on
    // (a text box's vertOverflow is "overflow" unless stated), and a box
    // that grows to fit its text may be stored lower than the text.
    painter->save();
    if (sourceFormat != int(BxFileFormat::Docx))
        painter->setClipRect(rect, Qt::IntersectClip);
    painter->translate(inner.left(), top);
    layouter->drawPage(painter, 0);
    painter->restore();
    --shapeTextNesting;
}

} // namespace brixo::Doc
