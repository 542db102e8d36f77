#pragma once

#include <QString>
#include <QStringList>

namespace brixo::Ui {

// Where document templates live: the user's own folder first, then the
// read-only folders that ship beside the program.

// True for a template or file name that may not be used: empty, or holding
// "/", "\" or "..".
bool isRefusedFileName(const QString &name);

// The app-local data location + "/templates", or empty without one.
QString userTemplatesFolder();

// The folders searched for templates, in order.
QStringList templateFolders();

// "*.hwpx", "*.docx", "*.odt", in that order.
const QStringList &templateNameFilters();

// Every template's complete base name, the first of each name only.
QStringList templateNames();

// The absolute path of the named template, or empty.
QString templatePath(const QString &name);

// The absolute path of a file that lies beside the program (or one or two
// folders above it), or empty.
QString bundledDocumentPath(const QString &fileName);

} // namespace brixo::Ui
