#pragma once

// Fixture helpers shared by the DOCX reader tests: packages are written file
// by file into a temporary folder and read from there (or zipped first).

#include "formats/docx/bxdocxreader.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "package/bxzip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace DocxTest {

// The root of word/document.xml with every namespace fixtures use.
inline const QByteArray DocOpen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:bx=\"https://brixo.kr/ns/doc/1.0\">";

inline const QByteArray WNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                              "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                              "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                              "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
                              "xmlns:bx=\"https://brixo.kr/ns/doc/1.0\"";

inline QByteArray document(const QByteArray &bodyContent)
{
    return DocOpen + "<w:body>" + bodyContent + "</w:body></w:document>";
}

inline QByteArray part(const char *root, const QByteArray &content)
{
    return QByteArray("<w:") + root + ' ' + WNs + '>' + content + "</w:" + root + '>';
}

inline QByteArray rels(const QList<QByteArray> &relationships)
{
    QByteArray xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const QByteArray &r : relationships)
        xml += r;
    return xml + "</Relationships>";
}

inline QByteArray rel(const char *id, const char *type, const char *target)
{
    return QByteArray("<Relationship Id=\"") + id
           + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type
           + "\" Target=\"" + target + "\"/>";
}

// One package under construction.
class Package
{
public:
    Package() { QDir().mkpath(root()); }
    QString root() const { return m_dir.path() + QStringLiteral("/pkg"); }
    void write(const QString &path, const QByteArray &bytes) const
    {
        const QString full = root() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    void body(const QByteArray &content) const { write(QStringLiteral("word/document.xml"), document(content)); }
    std::optional<brixo::Doc::BxDocument> read(brixo::Docx::BxDocxParser &parser) const
    {
        return parser.parseFromDir(root());
    }
    std::optional<brixo::Doc::BxDocument> read() const
    {
        brixo::Docx::BxDocxParser parser;
        return parser.parseFromDir(root());
    }
    QString zip() const
    {
        const QString path = m_dir.path() + QStringLiteral("/file.docx");
        brixo::Doc::createZip(root(), path);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

inline const brixo::Doc::BxParagraph *paragraphAt(const brixo::Doc::BxDocument &doc, int index, int section = 0)
{
    const brixo::Doc::BxSection *s = doc.section(section);
    if (!s)
        return nullptr;
    const brixo::Doc::BxBlock *block = s->blockAt(index);
    if (!block || block->type() != brixo::Doc::BxBlockType::Paragraph)
        return nullptr;
    return static_cast<const brixo::Doc::BxParagraph *>(block);
}

inline QByteArray p(const QByteArray &text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// The content type of a WordprocessingML part of the given kind.
inline QByteArray wml(const char *kind)
{
    return QByteArray("application/vnd.openxmlformats-officedocument.wordprocessingml.") + kind + "+xml";
}

// The content type a fixture's part is listed under, by its name.
inline QByteArray fixturePartType(const QString &name)
{
    for (const char *kind : {"header", "footer", "footnotes", "endnotes", "comments", "styles", "numbering",
                             "settings"}) {
        if (name.startsWith(QLatin1String("word/") + QLatin1String(kind)))
            return wml(kind);
    }
    return wml("footer");
}

// A package of `body` zipped at `path`, with the given parts (markup parts
// listed in the content types by their names; their relationships and
// pictures as they are) and the main part's relationships.
inline QString writeFixture(const QString &path, const QByteArray &body,
                            const QList<QPair<QString, QByteArray>> &parts = {},
                            const QList<QByteArray> &partRels = {})
{
    Package package;
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                       "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                       "<Override PartName=\"/word/document.xml\" ContentType=\"" + wml("document.main") + "\"/>";
    for (const auto &[name, bytes] : parts) {
        package.write(name, bytes);
        if (name.endsWith(QLatin1String(".xml")))
            types += "<Override PartName=\"/" + name.toUtf8() + "\" ContentType=\"" + fixturePartType(name) + "\"/>";
    }
    package.write(QStringLiteral("[Content_Types].xml"), types + "</Types>");
    package.write(QStringLiteral("_rels/.rels"),
                  rels({"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/officeDocument\" Target=\"word/document.xml\"/>"}));
    package.write(QStringLiteral("word/_rels/document.xml.rels"), rels(partRels));
    package.body(body);
    QFile::remove(path);
    brixo::Doc::createZip(package.root(), path);
    return path;
}

// A picture set in line with the text, its part related as `id`.
inline QByteArray inlinePicture(const QByteArray &id)
{
    return "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"762000\" "
           "cy=\"571500\"/><wp:docPr id=\"3\" name=\"Picture 3\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
           "<pic:cNvPr id=\"0\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\""
           + id + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
           "y=\"0\"/><a:ext cx=\"762000\" cy=\"571500\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
           "</a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";
}

// A body paragraph naming footnote 1 after its word "Noted".
inline const QByteArray NotedParagraph = "<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:rPr><w:vertAlign "
                                         "w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"1\"/></w:r>"
                                         "</w:p>";

// A footnotes part: Word's two separator notes, then `notes`.
inline QByteArray footnotesPart(const QByteArray &notes)
{
    return part("footnotes",
                "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
                "</w:r></w:p></w:footnote>" + notes);
}

// The parts of a file whose footnote 1 holds a picture among its words:
// `paragraphOpen` (the paragraph's start tag and properties), the note's
// mark, " See ", the picture in a run with `pictureRunProperties`, " here.";
// the notes part's relationships and the picture `png`. The main part
// relates the notes part as rId4.
inline QList<QPair<QString, QByteArray>> notePictureParts(const QByteArray &paragraphOpen,
                                                          const QByteArray &pictureRunProperties,
                                                          const QByteArray &png)
{
    const QByteArray note =
        "<w:footnote w:id=\"1\">" + paragraphOpen + "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
        "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> See </w:t></w:r><w:r>" + pictureRunProperties
        + inlinePicture("rId1") + "</w:r><w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p></w:footnote>";
    return {{QStringLiteral("word/footnotes.xml"), footnotesPart(note)},
            {QStringLiteral("word/_rels/footnotes.xml.rels"), rels({rel("rId1", "image", "media/image1.png")})},
            {QStringLiteral("word/media/image1.png"), png}};
}

} // namespace DocxTest
