// New documents and templates: newDocument, createBlankDocument, template
// folders, bundled documents and the font helpers.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "ui/bxtemplatefolders.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"
#include "formats/hwpx/bxhwpxwriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace brixo::Ui {

using namespace brixo::Doc;

QStringList BxEditorViewModelPrivate::templateFolders() const
{
    return Ui::templateFolders();
}

QString BxEditorViewModelPrivate::userTemplatesFolder() const
{
    return Ui::userTemplatesFolder();
}

void BxEditorViewModel::newDocument()
{
    d->cursor->setDocument(nullptr);
    d->cursor->setPosition(BxPosition{});
    d->commandStack->clear();
    // What shows the comments (the step buttons, the count) must learn that
    // the old document's comments left with it.
    const bool hadComments = commentCount() > 0;
    std::unique_ptr<BxDocument> old = std::move(d->document);

    d->document = std::make_unique<BxDocument>();
    giveNewDocumentFont(*d->document);
    d->document->addSection()->addBlock(std::make_unique<BxParagraph>());
    d->document->setModified(false);
    d->keptPartsStale = false;
    d->rebindServices();

    d->fileName = tr("제목 없음");
    d->untitledName = d->fileName;

    d->commentTexts.clear();
    if (!d->misspelledWords.isEmpty()) {
        d->misspelledWords.clear();
        Q_EMIT misspelledWordsChanged();
    }
    d->footnoteCounter = 0;
    d->endnoteCounter = 0;
    d->leaveSpecialModes();

    const QString format = d->document->section(0)->pageSetup.pageNumberFormat;
    d->pageNumberFormat = format.isEmpty() ? QStringLiteral("arabic") : format;
    if (!d->watermarkText.isEmpty() || !d->watermarkImagePath.isEmpty()) {
        d->watermarkText.clear();
        d->watermarkImagePath.clear();
        Q_EMIT watermarkTextChanged();
        Q_EMIT watermarkImagePathChanged();
    }

    Q_EMIT fileNameChanged();
    Q_EMIT documentChanged();
    Q_EMIT documentFormatChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    Q_EMIT pageSetupChanged();
    if (hadComments)
        Q_EMIT commentsChanged();
    d->refreshFormatState();
    d->recountWords();
    old.reset();
}

void BxEditorViewModel::createBlankDocument()
{
    if (d->readOnly || !d->document)
        return;
    BxDocument blank;
    giveNewDocumentFont(blank);
    blank.addSection();
    d->replaceContent(std::move(blank));
    d->fileName.clear();
    Q_EMIT fileNameChanged();
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    Q_EMIT pageSetupChanged();
}

QString newDocumentFamily()
{
    // Malgun Gothic where the system has it, else the bundled Korean face. A
    // document that names a face this machine lacks keeps its name: only the
    // documents made here are given one the machine can show.
    static const QString faces[] = { QStringLiteral("Malgun Gothic"), QStringLiteral("Noto Sans KR") };
    for (const QString &face : faces) {
        if (QFontDatabase::hasFamily(face))
            return face;
    }
    return faces[0];
}

void giveNewDocumentFont(BxDocument &document)
{
    document.defaultStyle().charFormat.fontFamily = newDocumentFamily();
}

QString BxEditorViewModel::newDocumentFontFamily()
{
    return newDocumentFamily();
}

QStringList BxEditorViewModel::installedFamilies(const QStringList &wanted)
{
    QStringList found;
    for (const QString &family : wanted) {
        if (family.isEmpty() || found.contains(family, Qt::CaseInsensitive))
            continue;
        if (QFontDatabase::hasFamily(family))
            found << family;
    }
    return found;
}

QStringList BxEditorViewModel::templateNames()
{
    return Ui::templateNames();
}

QString BxEditorViewModel::templatePath(const QString &name)
{
    return Ui::templatePath(name);
}

bool BxEditorViewModel::newFromTemplate(const QString &name)
{
    const QString path = Ui::templatePath(name);
    if (path.isEmpty())
        return false;
    openDocument(QUrl::fromLocalFile(path));
    // A template is a starting point: the first Save asks where to write,
    // and the document goes by its own name, not the template's title.
    d->document->setFilePath(QString());
    d->document->setTitle(QString());
    d->document->setModified(false);
    Q_EMIT documentChanged();
    Q_EMIT fileNameChanged();
    Q_EMIT modifiedChanged();
    return true;
}

bool BxEditorViewModel::saveAsTemplate(const QString &name)
{
    if (!d->document || isRefusedFileName(name))
        return false;
    const QString folder = Ui::userTemplatesFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".hwpx");

    Q_EMIT aboutToSave();
    // The writer states the margins as HWPX does.
    const bool written = d->writeCurrentDocument([&](const BxDocument &document) {
        return brixo::Hwpx::BxHwpxWriter().write(document, target);
    });
    return written && QFileInfo(target).size() > 0;
}

QString BxEditorViewModel::bundledDocumentPath(const QString &fileName)
{
    return Ui::bundledDocumentPath(fileName);
}

bool BxEditorViewModel::openBundledDocument(const QString &fileName)
{
    const QString path = Ui::bundledDocumentPath(fileName);
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace brixo::Ui
