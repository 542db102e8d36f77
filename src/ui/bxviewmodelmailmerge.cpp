// Mail merge: data loading, merge fields, preview and merged output.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxbusycursor.h"
#include "ui/bxtextspan_p.h"

#include "doc/bxcursor.h"
#include "doc/bxfileformat.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/misc/bxtextfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

QStringList splitCsvLine(const QString &line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells.append(cell.trimmed());
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.append(cell.trimmed());
    return cells;
}

QString placeholder(const QString &field) { return QStringLiteral("{{%1}}").arg(field); }

// Replaces every placeholder of every field, field by field; a field the
// record has no value for becomes empty.
QString substitute(QString text, const QStringList &fields, const QStringList &record)
{
    for (int k = 0; k < fields.size(); ++k)
        text.replace(placeholder(fields.at(k)), record.value(k));
    return text;
}

void substituteMergeFields(BlockList &blocks, const QStringList &fields, const QStringList &record)
{
    forEachParagraph(blocks, [&](BxParagraph &paragraph) {
        for (BxRun &run : paragraph.runs)
            run.text = substitute(run.text, fields, record);
    });
}

// A copy of the section with the record's values in its body and in every
// header and footer.
BxSection mergedSection(const BxSection &source, const QStringList &fields, const QStringList &record)
{
    BxSection section = source.clone();
    for (BlockList *list : {&section.blocks, &section.header, &section.footer, &section.firstPageHeader,
                            &section.firstPageFooter, &section.evenPageHeader, &section.evenPageFooter})
        substituteMergeFields(*list, fields, record);
    return section;
}

bool hasPlaceholder(const BlockList &blocks, const QStringList &fields)
{
    bool found = false;
    forEachParagraph(blocks, [&](BxParagraph &paragraph) {
        const QString text = paragraph.plainText();
        for (const QString &field : fields)
            found = found || text.contains(placeholder(field));
    });
    return found;
}

// A header or footer that differs from record to record needs a section
// of its own for each record.
bool decorationsVary(const BxSection &section, const QStringList &fields)
{
    for (const BlockList *list : {&section.header, &section.footer, &section.firstPageHeader,
                                  &section.firstPageFooter, &section.evenPageHeader,
                                  &section.evenPageFooter}) {
        if (hasPlaceholder(*list, fields))
            return true;
    }
    return false;
}

} // namespace

// The document the records merge into: the current one's formats and
// styles around the merged sections, in the target format's margin model.
static BxDocument buildMergeDocument(const BxDocument &current, const QList<QStringList> &records,
                                     const QStringList &fields, const QString &path)
{
    BxDocument merged;
    merged.setSourceFormat(current.sourceFormat());
    merged.setDefaultStyle(current.defaultStyle());
    merged.setStyles(current.styles());
    merged.setMetadata(current.metadata());
    if (current.sectionCount() == 1 && !decorationsVary(*current.section(0), fields)) {
        // One section holds every record, a page break before each but the
        // first.
        BxSection section = current.section(0)->clone();
        section.blocks.clear();
        for (int r = 0; r < records.size(); ++r) {
            if (r > 0)
                section.addBlock(std::make_unique<BxPageBreak>());
            BxSection copy = mergedSection(*current.section(0), fields, records.at(r));
            for (auto &block : copy.blocks)
                section.addBlock(std::move(block));
        }
        merged.addSection(std::move(section));
    } else {
        // Every section of every record, each starting its own page.
        for (const QStringList &record : records) {
            for (int s = 0; s < current.sectionCount(); ++s)
                merged.addSection(mergedSection(*current.section(s), fields, record));
        }
    }
    const int target = fileFormatFromPath(path);
    merged.convertMarginsForFormat(target);
    merged.setSourceFormat(target);
    merged.setFilePath(path);
    return merged;
}

bool BxEditorViewModel::loadMailMergeData(const QString &csvPath)
{
    // Korean data often comes from spreadsheets saved in the Windows code
    // page: the reader takes UTF-8 only when it is valid, else CP949.
    QString error;
    const QString text = brixo::Misc::readCsvFile(csvPath, &error);
    if (text.isEmpty() && !QFileInfo(csvPath).isFile())
        return false;
    d->mergeFieldNames.clear();
    d->mergeRecords.clear();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = splitCsvLine(line);
        if (d->mergeFieldNames.isEmpty())
            d->mergeFieldNames = cells;
        else
            d->mergeRecords.append(cells);
    }
    Q_EMIT mailMergeDataChanged();
    return !d->mergeFieldNames.isEmpty();
}

QStringList BxEditorViewModel::mailMergeFields() { return d->mergeFieldNames; }

int BxEditorViewModel::mailMergeRecordCount() { return int(d->mergeRecords.size()); }

void BxEditorViewModel::insertMergeField(const QString &fieldName)
{
    if (!fieldName.isEmpty())
        insertText(placeholder(fieldName));
}

QString BxEditorViewModel::previewMergeRecord(int recordIndex)
{
    if (!d->document || recordIndex < 0 || recordIndex >= d->mergeRecords.size())
        return QString();
    QString text;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        for (const auto &block : d->document->section(s)->blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += static_cast<const BxParagraph *>(block.get())->plainText();
        }
    }
    return substitute(text, d->mergeFieldNames, d->mergeRecords.at(recordIndex));
}

int BxEditorViewModel::mergeToFile(const QString &outputPath)
{
    BxBusyCursor busy;
    if (!d->document || d->mergeRecords.isEmpty() || outputPath.isEmpty()
        || fileFormatFromPath(outputPath) > Markdown)
        return 0;
    Q_EMIT aboutToSave();
    if (d->document->sectionCount() == 0)
        return 0;
    const BxDocument merged =
        buildMergeDocument(*d->document, d->mergeRecords, d->mergeFieldNames, outputPath);
    if (!d->writeDocumentFile(merged, outputPath, merged.sourceFormat()))
        return 0;
    const int count = int(d->mergeRecords.size());
    Q_EMIT mailMergeExported(outputPath, count);
    return count;
}

// Each record's file lands in the chosen folder: a base name or extension
// that would lead out of it is refused.
int BxEditorViewModel::mergeToFiles(const QString &outputDir, const QString &baseName,
                                    const QString &ext)
{
    BxBusyCursor busy;
    if (!d->document || d->mergeRecords.isEmpty() || outputDir.isEmpty())
        return 0;
    const QString suffix = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
    if (fileFormatFromPath(QStringLiteral("x.") + suffix) > Markdown)
        return 0;
    QString base = baseName.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("merged");
    // Without a separator the name "%1_%2.%3" cannot climb out of the
    // folder ("..", an absolute path and a drive need one).
    const auto leavesFolder = [](const QString &part) {
        return part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\'))
            || part.contains(QLatin1Char(':'));
    };
    if (leavesFolder(base) || leavesFolder(suffix))
        return 0;
    Q_EMIT aboutToSave();
    if (d->document->sectionCount() == 0)
        return 0;
    const QDir dir(outputDir);
    if (!dir.exists() && !QDir().mkpath(outputDir))
        return 0;
    int written = 0;
    for (int n = 1; n <= d->mergeRecords.size(); ++n) {
        const QString path = dir.filePath(QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix));
        const BxDocument merged =
            buildMergeDocument(*d->document, {d->mergeRecords.at(n - 1)}, d->mergeFieldNames, path);
        if (d->writeDocumentFile(merged, path, merged.sourceFormat()))
            ++written;
    }
    if (written > 0)
        Q_EMIT mailMergeExported(outputDir, written);
    return written;
}

static QString localOrText(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

bool BxEditorViewModel::loadMailMergeDataUrl(const QUrl &url)
{
    return loadMailMergeData(localOrText(url));
}

int BxEditorViewModel::mergeToFileUrl(const QUrl &url) { return mergeToFile(localOrText(url)); }

int BxEditorViewModel::mergeToFilesUrl(const QUrl &dirUrl, const QString &baseName, const QString &ext)
{
    return mergeToFiles(localOrText(dirUrl), baseName, ext);
}

} // namespace brixo::Ui
