/*
 * Finds templates and bundled files by trying folders in a fixed order and taking the first match.
 * Listing and path lookup go through the same folders and name filters, so both look in the same
 * places.
 */
#include "ui/bxtemplatefolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brixo::Ui {

bool isRefusedFileName(const QString &name)
{
    // The name is later joined to a folder, so it must not be able to lead out of it. The test is
    // plain: "a..b" is refused as well.
    return name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
           || name.contains(QLatin1String(".."));
}

QString userTemplatesFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // An empty location must stay empty, or the result would be "/templates" at the root.
    return data.isEmpty() ? QString() : data + QStringLiteral("/templates");
}

QStringList templateFolders()
{
    QStringList folders;
    const QString user = userTemplatesFolder();
    if (!user.isEmpty())
        folders << user;
    const QString program = QCoreApplication::applicationDirPath();
    // The folders need not exist; a missing one simply yields no files.
    if (!program.isEmpty())
        folders << program + QStringLiteral("/templates")
                << program + QStringLiteral("/../resources/templates")
                << program + QStringLiteral("/../../resources/templates");
    return folders;
}

const QStringList &templateNameFilters()
{
    static const QStringList filters{QStringLiteral("*.hwpx"), QStringLiteral("*.docx"),
                                     QStringLiteral("*.odt")};
    return filters;
}

QStringList templateNames()
{
    QStringList names;
    for (const QString &folder : templateFolders()) {
        const QFileInfoList files = QDir(folder).entryInfoList(templateNameFilters(), QDir::Files,
                                                               QDir::Name);
        for (const QFileInfo &file : files) {
            // Only the last suffix is cut: "letter.v2.docx" is listed as "letter.v2", to which the
            // lookup adds the suffix again.
            const QString name = file.completeBaseName();
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QString templatePath(const QString &name)
{
    if (isRefusedFileName(name))
        return {};
    for (const QString &folder : templateFolders()) {
        // `mid(1)` turns "*.docx" into ".docx". Suffixes are tried within one folder before the
        // next, so a user's .odt goes before a shipped .hwpx of the same name.
        for (const QString &filter : templateNameFilters()) {
            const QFileInfo file(folder + QLatin1Char('/') + name + filter.mid(1));
            if (file.isFile())
                return file.absoluteFilePath();
        }
    }
    return {};
}

QString bundledDocumentPath(const QString &fileName)
{
    const QString program = QCoreApplication::applicationDirPath();
    if (isRefusedFileName(fileName) || program.isEmpty())
        return {};
    // Nearest folder first; unlike a template name, `fileName` carries its own suffix.
    for (const QString &folder : {program, program + QStringLiteral("/.."),
                                  program + QStringLiteral("/../..")}) {
        const QFileInfo file(folder + QLatin1Char('/') + fileName);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace brixo::Ui
