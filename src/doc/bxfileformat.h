#pragma once

#include <QString>

namespace brixo::Doc {

// One int names a document format everywhere: the file opened, a document's
// source format and the writer chosen on save. The numbers are stored in
// documents and must not change.
enum BxFileFormat {
    Hwpx = 0,
    Docx = 1,
    Odt = 2,
    Epub = 3,
    Rtf = 4,
    Html = 5,
    Txt = 6,
    Csv = 7,
    Markdown = 8,
    Pdf = 9,
    Hwp = 10,
    Unknown = 11
};

// From the path's suffix; the file is not touched.
BxFileFormat fileFormatFromPath(const QString &path);
// From the file's first bytes (at most 8 are read).
BxFileFormat fileFormatFromContent(const QString &path);
QString fileFormatName(int format);
BxFileFormat fileFormatFromName(const QString &name);

} // namespace brixo::Doc
