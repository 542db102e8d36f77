// Form fields: check boxes, text fields, their values and the form-data export.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// These glyphs are also how the state is stored: formFieldValues calls a check box ticked when its
// text contains checkedBox. What is inserted and what is looked for must stay the same characters.
const QChar uncheckedBox(0x2610);
const QChar checkedBox(0x2611);
// Made of underscores because formFieldValues strips underscores to recognise a field that was not
// filled in. With another filler character, an untouched field would be exported as if it had a
// value.
const QString placeholder = QStringLiteral("____________");

using RunVisitor = std::function<void(const BxRun &)>;

// Walks the blocks in document order and goes into table cells row by row. A cell holds blocks of
// its own, so the recursion also reaches tables inside tables. Positions without a cell and other
// block types are passed over.
void visitBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, const RunVisitor &visit)
{
    for (const auto &block : blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs)
                visit(run);
        } else if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block.get());
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (const BxTableCell *cell = table->cellAt(r, c))
                        visitBlocks(cell->blocks, visit);
                }
            }
        }
    }
}

void visitFormRuns(const BxDocument &document, const RunVisitor &visit)
{
    for (int s = 0; s < document.sectionCount(); ++s)
        visitBlocks(document.section(s)->blocks, visit);
}

// A cell for a spreadsheet: a value that a spreadsheet would take for a
// formula (=, +, -, @, tab, carriage return first) gets a leading apostrophe
// and quotes, so that opening the file never runs it.
QString csvCell(const QString &value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // "=1+1" comes out as "'=1+1" inside double quotes. A plain negative number such as -5 is
    // treated the same way, since only the first character is looked at.
    const bool formula = !value.isEmpty() && formulaStarts.contains(value.at(0));
    const QString cell = formula ? QLatin1Char('\'') + value : value;
    if (!formula && !cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('"'))
        && !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')))
        return cell;
    // Inner quotes are doubled as CSV requires, so a"b becomes "a""b" with the outer quotes
    // included.
    QString quoted = cell;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

static QString nextFormFieldName(BxEditorViewModel *q, BxEditorViewModelPrivate *d)
{
    // The canvas may hold fields that the model has not received yet. The signal lets them be
    // written back first, so that their names are seen below and not given out twice.
    if (d->hasCanvas())
        Q_EMIT q->aboutToSave();
    QSet<QString> names;
    if (d->document) {
        visitFormRuns(*d->document, [&names](const BxRun &run) {
            if (!run.extras->formFieldName.isEmpty())
                names.insert(run.extras->formFieldName);
        });
    }
    // Starts one above the number of names, which is often free at once. With field1 and field3 in
    // use it tries field3, finds it taken and returns field4. The set is finite, so the loop
    // always ends.
    for (qsizetype n = names.size() + 1;; ++n) {
        const QString name = QStringLiteral("field%1").arg(n);
        if (!names.contains(name))
            return name;
    }
}

void BxEditorViewModel::insertCheckbox(bool checked, const QString &fieldName)
{
    if (d->formatLocked())
        return;
    const QString glyph = checked ? QString(checkedBox) : QString(uncheckedBox);
    // Without a canvas only the glyph goes in as ordinary text, and the field name is not used.
    if (!d->hasCanvas()) {
        insertText(glyph);
        return;
    }
    const QString name = fieldName.isEmpty() ? nextFormFieldName(this, d.get()) : fieldName;
    // The last argument is the field kind; 2 is what formFieldValues reads as a check box. If the
    // canvas does not insert the field, the glyph still goes in as plain text.
    if (!d->callCanvas<bool>("canvasInsertFormField", false, glyph, name, 2))
        d->runCanvas("canvasInsertText", glyph);
    d->canvasEditSequence();
}

bool BxEditorViewModel::toggleCheckboxAtCursor()
{
    if (d->readOnly || !d->hasCanvas())
        return false;
    // The edit sequence runs only after a real toggle, so a cursor that is not on a check box
    // causes no edit.
    const bool toggled = d->callCanvas<bool>("canvasToggleCheckbox", false);
    if (toggled)
        d->canvasEditSequence();
    return toggled;
}

void BxEditorViewModel::insertTextFormField(const QString &label, const QString &fieldName)
{
    if (d->formatLocked())
        return;
    if (!d->hasCanvas()) {
        insertText(label.isEmpty() ? placeholder : label + QStringLiteral(": ") + placeholder);
        return;
    }
    const QString name = fieldName.isEmpty() ? nextFormFieldName(this, d.get()) : fieldName;
    // The label goes in as plain text ahead of the field, so it does not become part of the value
    // that formFieldValues collects.
    if (!label.isEmpty())
        d->runCanvas("canvasInsertText", label + QStringLiteral(": "));
    if (!d->callCanvas<bool>("canvasInsertFormField", false, placeholder, name, 1))
        d->runCanvas("canvasInsertText", placeholder);
    // Called once after both inserts, when label and field are in place.
    d->canvasEditSequence();
}

// Collects the text of each named field in the order of first appearance. The model is brought up
// to date from the canvas before it is read.
QVariantList BxEditorViewModel::formFieldValues()
{
    if (!d->document)
        return {};
    Q_EMIT aboutToSave();
    // QHash keeps no order, so the names are listed separately to return the fields as they stand
    // in the document.
    QStringList order;
    QHash<QString, int> kinds;
    QHash<QString, QString> texts;
    visitFormRuns(*d->document, [&](const BxRun &run) {
        if (run.extras->formFieldKind == 0 || run.extras->formFieldName.isEmpty() || run.extras->changeType == 2)
            return;
        if (!kinds.contains(run.extras->formFieldName)) {
            order.append(run.extras->formFieldName);
            kinds.insert(run.extras->formFieldName, run.extras->formFieldKind);
        }
        // One field may be split over several runs, for example by formatting: "Ki" and "m" join
        // to "Kim". Runs that share a name therefore form one field, whose kind comes from the
        // first of them.
        texts[run.extras->formFieldName] += run.text;
    });
    QVariantList values;
    for (const QString &name : std::as_const(order)) {
        const bool checkbox = kinds.value(name) == 2;
        const QString text = texts.value(name);
        QString value;
        if (checkbox) {
            value = text.contains(checkedBox) ? QStringLiteral("true") : QStringLiteral("false");
        } else {
            value = text.trimmed();
            // The underscores are removed only from a copy used for the test. "____" becomes an
            // empty value, while "a_b" is returned unchanged.
            QString rest = value;
            rest.remove(QLatin1Char('_'));
            if (rest.trimmed().isEmpty())
                value.clear();
        }
        values.append(QVariantMap{{QStringLiteral("name"), name},
                                  {QStringLiteral("kind"),
                                   checkbox ? QStringLiteral("checkbox") : QStringLiteral("text")},
                                  {QStringLiteral("value"), value}});
    }
    return values;
}

bool BxEditorViewModel::exportFormData(const QUrl &fileUrl)
{
    const QString path = fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString();
    if (path.isEmpty())
        return false;
    const QVariantList values = formFieldValues();
    QByteArray bytes;
    // The suffix alone picks the format, in either letter case; any other name gets JSON.
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        QStringList names;
        QStringList cells;
        for (const QVariant &entry : values) {
            const QVariantMap field = entry.toMap();
            names.append(csvCell(field.value(QStringLiteral("name")).toString()));
            cells.append(csvCell(field.value(QStringLiteral("value")).toString()));
        }
        // One line of names and one line of values, joined in the same order so that the columns
        // match.
        bytes = (names.join(QLatin1Char(',')) + QStringLiteral("\r\n") + cells.join(QLatin1Char(','))
                 + QStringLiteral("\r\n"))
                    .toUtf8();
    } else {
        // QJsonObject sorts its keys, so the document order is kept only in the CSV form. Check
        // box values are written as the strings "true" and "false".
        QJsonObject object;
        for (const QVariant &entry : values) {
            const QVariantMap field = entry.toMap();
            object.insert(field.value(QStringLiteral("name")).toString(),
                          field.value(QStringLiteral("value")).toString());
        }
        bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    }
    QFile file(path);
    // A short write counts as a failure just as a failed open does. Truncate has already emptied
    // an existing file by then, so its old content is gone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        Q_EMIT saveFailed(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace brixo::Ui
