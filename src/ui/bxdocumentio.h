#pragma once

#include "doc/bxdocument.h"

#include <QString>

#include <optional>

namespace brixo::Ui {

// The outcome of reading a file for a document tab.
struct BxOpenedFile
{
    std::optional<brixo::Doc::BxDocument> document;
    int format = brixo::Doc::Unknown; // the format the file was read as
    QString warningDetail;            // set when an HWPX package opened in part
    QString refusal;                  // why no document was read, when that is known
};

// The format a tab opens a file as: the one its name gives, except that an
// HWP 5.0 compound file is recognised under a package suffix.
int openFormatForPath(const QString &path);

// Reads `path` as `format` with that format's reader (PDF files become one
// picture per page). Nothing for a format without a reader.
BxOpenedFile readFileAs(const QString &path, int format);

// Why the file at `path`, which its reader refused, cannot be opened, in the
// interface's language: its content is locked by a password, or it is not
// the format its name says (the format found named when known). Empty when
// neither holds: the reader met damage it does not describe.
QString openRefusalReason(const QString &path);

// The reader used by comparison and merging: the format comes from the name
// alone, and only HWPX to Markdown are read.
std::optional<brixo::Doc::BxDocument> readDocumentFile(const QString &path);

// One picture per PDF page in one section; nothing when the file cannot be
// loaded.
std::optional<brixo::Doc::BxDocument> importPdfPages(const QString &path);

// True when `format` has a writer.
bool hasWriter(int format);

// Writes `document` to `path` with the writer of `format`; false for a
// format without a writer. A plain-text file read back as Markdown is saved
// as plain text again. On failure `error`, when not null, receives the
// writer's English reason.
bool writeDocumentFile(const brixo::Doc::BxDocument &document, const QString &path, int format,
                       QString *error = nullptr);

// Writes as writeDocumentFile does, for a save the user asked for: an HWPX
// package then carries a picture of its first page as its preview when
// the document changed since it was read or brought no preview of its own.
bool saveDocumentFile(const brixo::Doc::BxDocument &document, const QString &path, int format,
                      QString *error = nullptr);

// Whether `document` is a plain-text file read as such: a ".txt" file that
// keeps the layout its reader found. It is shown and saved as plain text.
bool isPlainTextFile(const brixo::Doc::BxDocument &document);

// Every section's margins, and putting them back.
std::vector<brixo::Doc::BxPageMargins> sectionMargins(const brixo::Doc::BxDocument &document);
void restoreSectionMargins(brixo::Doc::BxDocument &document,
                           const std::vector<brixo::Doc::BxPageMargins> &margins);

} // namespace brixo::Ui
