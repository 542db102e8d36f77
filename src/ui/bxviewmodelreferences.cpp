// Captions, bookmarks, cross references, bibliography, citations and the index.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

namespace brixo::Ui {

void BxEditorViewModel::insertCrossReference(const QString &) {}

int BxEditorViewModel::updateCrossReferences() { return 0; }

void BxEditorViewModel::insertCaption(const QString &, const QString &) {}

QStringList BxEditorViewModel::captionLabels() { return {}; }

bool BxEditorViewModel::insertBookmark(const QString &) { return false; }

void BxEditorViewModel::goToBookmark(const QString &) {}

void BxEditorViewModel::syncModelCursorToBlock(int, int, int) {}

QStringList BxEditorViewModel::bookmarkNames() { return {}; }

void BxEditorViewModel::registerBookmarkNames(const QStringList &) {}

void BxEditorViewModel::addBibliographyEntry(const QVariantMap &) {}

bool BxEditorViewModel::insertCitation(int) { return false; }

bool BxEditorViewModel::insertBibliography() { return false; }

QVariantList BxEditorViewModel::bibliographyEntries() { return {}; }

void BxEditorViewModel::removeBibliographyEntry(int) {}

int BxEditorViewModel::importBibTeX(const QString &) { return 0; }

void BxEditorViewModel::setCitationStyle(const QString &) {}

QString BxEditorViewModel::citationStyle() { return d->citationStyleName; }

QString BxEditorViewModel::formattedBibEntry(int) { return {}; }

void BxEditorViewModel::markIndexEntry(const QString &) {}

bool BxEditorViewModel::insertIndex() { return false; }

QStringList BxEditorViewModel::indexEntries() { return {}; }

} // namespace brixo::Ui
