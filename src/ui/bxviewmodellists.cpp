// Lists, picture bullets, drop caps, outline levels and numbering restarts.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"

#include <QFile>
#include <QRegularExpression>

namespace brixo::Ui {

using namespace Doc;

namespace {

// 2 MiB, or 2097152 bytes; a file of exactly this size is still accepted.
constexpr qint64 kMaxBulletImageBytes = 2 * 1024 * 1024;
// Levels run from 0 to 9, where 0 stands for body text and not for a heading.
constexpr int kMaxOutlineLevel = 9;

// Decided by the file name alone, without looking at the data. Case does not matter, and any other
// ending, or none, is taken as PNG.
QString bulletMimeType(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(QLatin1String(".gif")))
        return QStringLiteral("image/gif");
    if (lower.endsWith(QLatin1String(".bmp")))
        return QStringLiteral("image/bmp");
    return QStringLiteral("image/png");
}

} // namespace

void BxEditorViewModel::applyBullet(const QString &type)
{
    if (d->readOnly || !d->hasCanvas())
        return;
    d->runCanvas("canvasApplyList", type);
    d->canvasEditSequence();
}

bool BxEditorViewModel::applyPictureBullet(const QUrl &fileUrl)
{
    if (d->formatLocked())
        return false;
    // A plain path that arrives without a file scheme is not a local file to QUrl, so its text is
    // used as the path.
    const QString path = fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBulletImageBytes)
        return false;
    // Reads one byte more than allowed, so a file that reported an acceptable size but delivers
    // more is still caught by the check on the data.
    const QByteArray data = file.read(kMaxBulletImageBytes + 1);
    if (data.isEmpty() || data.size() > kMaxBulletImageBytes || !d->hasCanvas())
        return false;
    const bool applied = d->callCanvas("canvasApplyPictureBullet", false, data, bulletMimeType(path));
    // The follow-up runs only for an edit the canvas accepted; a refusal returns false without it.
    if (applied)
        d->canvasEditSequence();
    return applied;
}

bool BxEditorViewModel::applyDropCap(const QString &mode, int lines)
{
    if (d->formatLocked() || !d->hasCanvas())
        return false;
    const bool applied = d->callCanvas("canvasApplyDropCap", false, mode, lines);
    if (applied)
        d->canvasEditSequence();
    return applied;
}

QString BxEditorViewModel::currentDropCap()
{
    const QString mode = d->callCanvas("canvasCurrentDropCap", QString());
    // An empty answer, which is also the default passed, is reported as "none", so callers never
    // see an empty mode.
    return mode.isEmpty() ? QStringLiteral("none") : mode;
}

void BxEditorViewModel::applyOutlineLevel(int level)
{
    if (d->formatLocked() || level < 0 || level > kMaxOutlineLevel)
        return;
    if (!d->document || d->document->sectionCount() == 0)
        return;
    // Level 0 gives "Normal" and level 2 gives "Heading 2"; the same name serves the canvas
    // request, the paragraph and the style lookup.
    const QString name = level == 0 ? QStringLiteral("Normal") : QStringLiteral("Heading %1").arg(level);
    Q_EMIT canvasFormatRequested(QStringLiteral("style"), name);
    Q_EMIT aboutToSave();
    BxParagraph *paragraph = caretParagraph(d.get());
    if (!paragraph)
        return;
    ModelEditScope edit(d, d->cursor->position().section);
    // Body text is stored as -1, not 0. currentOutlineLevel turns it back into 0 when it reads the
    // model.
    paragraph->paraFormat->outlineLevel = level == 0 ? -1 : level;
    paragraph->styleName = name;
    const BxStyle style = d->document->resolvedStyle(name);
    // A style that names no font family leaves the runs as they are, bold and italic included.
    // Otherwise they take over the style's values, but the size only if it is positive.
    if (!style.charFormat.fontFamily.isEmpty()) {
        for (BxRun &run : paragraph->runs) {
            run.charFormat->fontFamily = style.charFormat.fontFamily;
            if (style.charFormat.fontSize > 0.0)
                run.charFormat->fontSize = style.charFormat.fontSize;
            run.charFormat->bold = style.charFormat.bold;
            run.charFormat->italic = style.charFormat.italic;
        }
    }
    edit.commit(tr("Outline Level"));
    d->markModified();
    Q_EMIT formatChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT contentChanged();
}

void BxEditorViewModel::increaseOutlineLevel()
{
    const int level = currentOutlineLevel();
    if (level < kMaxOutlineLevel)
        applyOutlineLevel(level + 1);
}

// Stepping down from level 1 reaches 0 and makes the paragraph "Normal"; at 0 nothing happens.
void BxEditorViewModel::decreaseOutlineLevel()
{
    const int level = currentOutlineLevel();
    if (level > 0)
        applyOutlineLevel(level - 1);
}

int BxEditorViewModel::currentOutlineLevel()
{
    // With a canvas its answer counts, and the model's paragraph is not consulted.
    if (d->hasCanvas())
        return d->callCanvas("caretOutlineLevel", 0);
    const BxParagraph *paragraph = caretParagraph(d.get());
    if (!paragraph)
        return 0;
    return std::max(paragraph->paraFormat->outlineLevel, 0);
}

bool BxEditorViewModel::setNumberingRestart(int sectionIdx, int blockIdx, int restartFromValue)
{
    if (d->readOnly || !d->document || restartFromValue <= 0)
        return false;
    d->beginStructural();
    BxSection *section = d->document->section(sectionIdx);
    // blockIdx counts blocks of every type, so it may hit something other than a paragraph; the
    // next test refuses that.
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Paragraph)
        return false;
    ModelEditScope edit(d, sectionIdx);
    static_cast<BxParagraph *>(block)->paraFormat->numberingStart = restartFromValue;
    edit.commit(tr("Restart Numbering"));
    d->endStructural();
    return true;
}

} // namespace brixo::Ui
