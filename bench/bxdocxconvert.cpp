// bxdocxconvert INPUT OUTPUT.docx [TEXT]
// Reads an HWPX or DOCX package and writes it as DOCX; with TEXT, also writes the
// text of the document's body there, one paragraph a line (table cells
// included; headers, footers and notes not, as LibreOffice's text export
// leaves them out), for the interoperability check to compare with what other programs
// read from our DOCX.

#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace brixo;

namespace {

void collectText(const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks, QStringList &out, int depth = 0)
{
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == Doc::BxBlockType::Paragraph) {
            // Note texts go to the notes parts, which a text export leaves out.
            const auto *p = static_cast<const Doc::BxParagraph *>(block.get());
            // Page placeholders become fields whose value the reading program
            // finds: they are no words of the text.
            if (p->styleName != QLatin1String("Footnote") && p->styleName != QLatin1String("Endnote"))
                out << p->plainText().remove(QLatin1String("{pages}")).remove(QLatin1String("{page}"));
        } else if (block->type() == Doc::BxBlockType::Table && depth < 64) {
            const auto *table = static_cast<const Doc::BxTable *>(block.get());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const auto *cell = table->cellAt(r, c))
                        collectText(cell->blocks, out, depth + 1);
        }
    }
}

std::optional<Doc::BxDocument> readDocument(const QString &path, QString *error)
{
    if (path.endsWith(QLatin1String(".hwpx"), Qt::CaseInsensitive)) {
        Hwpx::BxHwpxParser parser;
        auto doc = parser.open(path);
        *error = parser.lastError();
        return doc;
    }
    if (path.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)) {
        Docx::BxDocxParser parser;
        auto doc = parser.open(path);
        *error = parser.lastError();
        return doc;
    }
    *error = QStringLiteral("unsupported input");
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: bxdocxconvert INPUT OUTPUT.docx [TEXT]\n");
        return 2;
    }
    QString error;
    std::optional<Doc::BxDocument> document = readDocument(args.at(1), &error);
    if (!document) {
        std::fprintf(stderr, "bxdocxconvert: cannot read %s: %s\n", qPrintable(args.at(1)), qPrintable(error));
        return 1;
    }
    // Written from the model, not copied from kept parts.
    document->setModified(true);
    Docx::BxDocxWriter writer;
    if (!writer.write(*document, args.at(2))) {
        std::fprintf(stderr, "bxdocxconvert: cannot write %s: %s\n", qPrintable(args.at(2)),
                     qPrintable(writer.lastError()));
        return 1;
    }
    if (args.size() == 4) {
        QStringList lines;
        for (const Doc::BxSection &s : document->sections())
            collectText(s.blocks, lines);
        QFile text(args.at(3));
        if (!text.open(QIODevice::WriteOnly | QIODevice::Text))
            return 1;
        text.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    return 0;
}
