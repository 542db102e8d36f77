// New documents and templates: newDocument, createBlankDocument, template folders, bundled documents.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

bool BxEditorViewModel::openBundledDocument(const QString &) { return false; }

QString BxEditorViewModel::bundledDocumentPath(const QString &) { return {}; }

void BxEditorViewModel::newDocument() {}

QStringList BxEditorViewModel::templateNames() { return {}; }

QString BxEditorViewModel::templatePath(const QString &) { return {}; }

bool BxEditorViewModel::newFromTemplate(const QString &) { return false; }

bool BxEditorViewModel::saveAsTemplate(const QString &) { return false; }

void BxEditorViewModel::createBlankDocument() {}

QString BxEditorViewModel::newDocumentFontFamily() { return {}; }

QStringList BxEditorViewModel::installedFamilies(const QStringList &) { return {}; }

} // namespace brixo::Ui
