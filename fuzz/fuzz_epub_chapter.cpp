// One chapter document of an unpacked book: blocks, lists, tables, inline
// content and pictures. The container and package document stay fixed.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/epub/bxepubparser.h"

namespace {

// Writes the two parts that lead the reader to the chapter. Their names must agree with the paths
// used here: the container points to OEBPS/content.opf, and the manifest's chapter.xhtml is
// relative to that folder. Once per process is enough, since the scratch folder outlives the
// single input.
void writeFixedParts()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    const QByteArray container =
        "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>";
    const QByteArray package =
        "<package><manifest><item id=\"c\" href=\"chapter.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "</manifest><spine><itemref idref=\"c\"/></spine></package>";
    BxFuzz::writeInput(QStringLiteral("book/META-INF/container.xml"),
                       reinterpret_cast<const uint8_t *>(container.constData()), size_t(container.size()));
    BxFuzz::writeInput(QStringLiteral("book/OEBPS/content.opf"),
                       reinterpret_cast<const uint8_t *>(package.constData()), size_t(package.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeFixedParts();
    const QString chapter = BxFuzz::writeInput(QStringLiteral("book/OEBPS/chapter.xhtml"), data, size);
    brixo::Epub::BxEpubParser parser;
    // The reader wants the book's root, so ".../book/OEBPS/chapter.xhtml" is cut to ".../book".
    parser.parseFromDir(chapter.left(chapter.indexOf(QLatin1String("/OEBPS/"))));
    return 0;
}
