// Table formulas and charts.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxtableformula.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxchartimage.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxtable.h"

#include <QBuffer>
#include <QImage>

namespace brixo::Ui {

using namespace Doc;

namespace {

// Used both as the size the chart is drawn at and as the size it gets in the document, so the
// picture is placed without scaling.
constexpr int kChartWidth = 480;
constexpr int kChartHeight = 320;

} // namespace

QString BxEditorViewModel::evaluateTableFormula(int sectionIdx, int blockIdx, const QString &formula)
{
    const BxSection *section = d->document ? d->document->section(sectionIdx) : nullptr;
    const BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Table)
        return QString();
    // The Ui:: prefix is needed: inside this method the plain name finds the member itself, which
    // hides the free function.
    return Ui::evaluateTableFormula(*static_cast<const BxTable *>(block), formula);
}

QVariantMap BxEditorViewModel::tableChartData()
{
    return d->callCanvas("currentTableChartData", QVariantMap());
}

void BxEditorViewModel::insertChart(const QString &type, const QVariantList &values,
                                    const QStringList &labels)
{
    // A locked document takes no chart, also not through the model behind a
    // canvas that refused it.
    if (d->formatLocked() || !d->document || !d->cursor)
        return;
    QList<double> numbers;
    // A value that is not a number becomes 0 and is not dropped, which keeps the numbers in step
    // with their labels.
    for (const QVariant &v : values)
        numbers.append(v.toDouble());
    if (numbers.isEmpty())
        return;
    const QImage image =
        renderChartImage(chartTypeFromName(type), numbers, labels, kChartWidth, kChartHeight);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // An image that could not be encoded leaves the array empty, and then nothing is inserted.
    if (png.isEmpty())
        return;
    if (d->hasCanvas()) {
        if (d->callCanvas("canvasInsertImage", false, image, QStringLiteral("chart"),
                          double(kChartWidth), double(kChartHeight))) {
            Q_EMIT aboutToSave();
            d->markModified();
            Q_EMIT modifiedChanged();
        }
        // Returns whether or not the canvas took the image, so the model code below runs only
        // without a canvas.
        return;
    }
    Q_EMIT aboutToSave();
    const BxPosition caret = d->cursor->position();
    BxSection *section = d->document->section(caret.section);
    if (!section)
        return;
    // Opened only after the section is known to exist, so the early returns leave no edit begun.
    ModelEditScope edit(d, caret.section);
    auto chart = std::make_unique<BxImage>();
    chart->data = png;
    chart->altText = QStringLiteral("chart");
    chart->width = kChartWidth;
    chart->height = kChartHeight;
    // The chart becomes its own block right after the one with the caret: with the caret in block
    // 3 it is inserted at 4. The section takes ownership, so chart must not be used after this
    // line.
    section->insertBlock(caret.block + 1, std::move(chart));
    edit.commit(tr("Insert Chart"));
    d->endStructural();
}

} // namespace brixo::Ui
