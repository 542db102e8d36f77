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

} // namespace DocxTest
