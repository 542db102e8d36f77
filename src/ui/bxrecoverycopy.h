#pragma once

#include "doc/bxdocument.h"

#include <QString>

#include <optional>

namespace brixo::Ui {

// Recovery copies: "~$" + the document's file name, beside the document.

// The recovery path of a document path, or empty for an empty path.
QString recoveryFilePath(const QString &documentPath);

// Whether a file of that name (no folder) is named as a recovery copy is.
bool isRecoveryCopyName(const QString &fileName);

// The format a recovery copy of a document of `sourceFormat` is written in:
// its own when it has a writer, HWPX otherwise, so that every document can
// be protected.
int recoveryWriteFormat(int sourceFormat);

// Writes the recovery copy of `document` (which must have a path); hides it
// on Windows. False when it could not be written.
bool writeRecoveryCopy(const brixo::Doc::BxDocument &document, const QString &recoveryPath,
                       QString *error = nullptr);

// Reads a recovery copy into a document of its own. A copy whose name is
// not that of a package format but whose bytes are a package is the HWPX
// copy of a document that has no writer of its own.
std::optional<brixo::Doc::BxDocument> readRecoveryCopy(const QString &recoveryPath);

} // namespace brixo::Ui
