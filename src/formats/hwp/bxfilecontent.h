#pragma once

#include <QByteArray>
#include <QString>

namespace brixo::Hwp {

// What a file holds, told from its bytes and never from its name: the
// format of its content (a brixo::Doc::BxFileFormat, Unknown when it is
// none the program reads) and whether a password locks that content. Used
// to say why a reader refused a file.
struct BxFileContent
{
    int format = 11;            // brixo::Doc::Unknown
    bool passwordProtected = false;
    bool unreadable = false;    // a container too damaged to look into
};

// Looks into the file at `path`: an OLE compound file (an HWP 5.0 document,
// or an Office document encrypted into its EncryptedPackage stream), a ZIP
// package (HWPX, ODT, EPUB or DOCX, told by its mimetype and its parts; a
// manifest with encryption data is locked), RTF or PDF. Reads at most the
// archive size limit; a file it cannot tell gives Unknown.
BxFileContent inspectFileContent(const QString &path);

// Whether an HWP 5.0 FileHeader stream says its document is password
// protected. False for bytes that are no FileHeader.
bool isPasswordProtectedHwpHeader(const QByteArray &header);

} // namespace brixo::Hwp
