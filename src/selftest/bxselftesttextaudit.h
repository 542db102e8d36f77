#pragma once

// The untranslated-text audit: finds interface texts that still read as
// English while the interface runs in Korean, with the place where each
// stands. The state of one run belongs to the check that runs it.

#include <QMap>
#include <QSet>
#include <QString>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace brixo::Pennix {

// True when `text` holds a Hangul syllable (U+AC00..U+D7A3) or a Hangul
// compatibility jamo (U+3131..U+318E).
bool hasHangul(const QString &text);

// The names that may stand in a Korean interface as they are: every font
// family, every style the view model offers (availableStyles(); none for a
// null view model) and a few fixed texts (watermark words, paper names).
QSet<QString> buildKnownNames(QObject *viewModel);

// True when `text` reads as untranslated English: it holds no Hangul, is no
// known name, no path, template, address, colour or dotted identifier, and
// some run of three or more ASCII letters is neither an allowed word
// (product and format names, key names and the like) nor a known name.
bool looksUntranslated(const QString &text, const QSet<QString> &knownNames);

// One run of the audit.
struct UntranslatedTextAudit
{
    QSet<QString> knownNames;
    QSet<const QObject *> auditedObjects;      // the audit processes no events
    int koreanCount = 0;                       // audited texts that hold Hangul
    QMap<QString, QString> untranslatedTexts;  // text -> "<class>@<nearest name>.<property>"
};

// Audits the text properties of one object once per run: counts those that
// hold Hangul and records those that look untranslated, with their place.
// The editor canvas itself is never audited; a null object is ignored.
void auditItemLabels(UntranslatedTextAudit &audit, QObject *object);

// The report of a run: "<place>=[<first 40 characters>]" per recorded text in
// key order, at most 60 entries, joined by " | ".
QString untranslatedReport(const UntranslatedTextAudit &audit);

} // namespace brixo::Pennix
