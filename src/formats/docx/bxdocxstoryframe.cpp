#include "formats/docx/bxdocxstoryframe.h"

#include <QXmlStreamReader>

namespace brixo::Docx {

bool BxDocxStoryFrame::holdsMarkup() const
{
    for (const QByteArray &piece : around) {
        if (!piece.trimmed().isEmpty())
            return true;
    }
    return false;
}

std::optional<BxDocxStoryFrame> readDocxStoryFrame(const QByteArray &part, bool rootTables)
{
    // Offsets are counted in characters of the decoded text.
    const QString text = QString::fromUtf8(part);
    QXmlStreamReader reader(text);
    BxDocxStoryFrame frame;
    qint64 pieceStart = -1; // where the markup before the next paragraph begins
    int depth = 0;
    while (!reader.atEnd()) {
        const qint64 before = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth++ == 0) {
                for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
                    frame.rootNamespaces.insert(ns.prefix().toString(), ns.namespaceUri().toString());
                pieceStart = reader.characterOffset();
            } else if (reader.name() == u"p" || (rootTables && depth == 2 && reader.name() == u"tbl")) {
                // Read like the reader reads it: any paragraph, at any
                // depth, not inside another one, and a table standing in
                // the root where the reader reads those as tables.
                frame.around.append(text.mid(pieceStart, before - pieceStart).toUtf8());
                reader.skipCurrentElement();
                --depth;
                pieceStart = reader.characterOffset();
            }
        } else if (token == QXmlStreamReader::EndElement && --depth == 0) {
            frame.around.append(text.mid(pieceStart, before - pieceStart).toUtf8());
        }
    }
    if (reader.hasError() || pieceStart < 0 || depth != 0)
        return std::nullopt;
    return frame;
}

} // namespace brixo::Docx
