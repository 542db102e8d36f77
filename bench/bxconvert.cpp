// bx_convert: reads a document with our own readers and writes it with our
// own writers, each chosen by the file's suffix. Every interoperability
// script in scripts/interop/ uses it.
//
//   bx_convert INPUT OUTPUT              convert
//   bx_convert --text INPUT [OUTPUT]     the body's text, one paragraph a line
//   bx_convert --all-text INPUT [OUTPUT] headers, body, footers and comments
//
// Read: .hwpx, .hwp, .docx, .odt, .rtf, .html/.htm, .epub, .txt, .csv,
// .tsv, .md, .xlsx. Written: .hwpx, .docx, .odt, .rtf, .html/.htm, .epub,
// .txt, .csv, .md, and .json (the document's internal form). The document
// is marked modified before it is written, so that every writer builds its
// parts from the model instead of copying the source's kept parts.
//
// Text modes: --text holds what a program's plain-text export of the body
// shows (paragraphs and table cells; notes and page-number placeholders
// left out); --all-text adds headers, footers, text boxes, equations, code
// and comments. Without OUTPUT the text goes to standard output.
//
// Exit code 0 on success, 1 when reading fails, 2 when writing fails, 3 on
// bad arguments. A converted file prints one line with the time each side
// took.

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"
#include "formats/hwp/bxhwpparser.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/misc/bxcsvparser.h"
#include "formats/misc/bxcsvwriter.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextparser.h"
#include "formats/misc/bxtextwriter.h"
#include "formats/misc/bxxlsxparser.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace brixo;
using Doc::BxDocument;

namespace {

constexpr int MaxTextDepth = 64; // tables in cells followed this deep

template <typename Reader>
std::optional<BxDocument> openWith(const QString &path, QString *error)
{
    Reader reader;
    std::optional<BxDocument> document = reader.open(path);
    *error = reader.lastError();
    return document;
}

template <typename Writer>
bool writeWith(const BxDocument &document, const QString &path, QString *error)
{
    Writer writer;
    const bool written = writer.write(document, path);
    *error = writer.lastError();
    return written;
}

std::optional<BxDocument> readDocument(const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"hwpx")
        return openWith<Hwpx::BxHwpxParser>(path, error);
    if (suffix == u"hwp")
        return openWith<Hwp::BxHwpParser>(path, error);
    if (suffix == u"docx")
        return openWith<Docx::BxDocxParser>(path, error);
    if (suffix == u"odt")
        return openWith<Odt::BxOdtParser>(path, error);
    if (suffix == u"rtf")
        return openWith<Rtf::BxRtfParser>(path, error);
    if (suffix == u"epub")
        return openWith<Epub::BxEpubParser>(path, error);
    if (suffix == u"html" || suffix == u"htm") {
        Html::BxHtmlParser parser;
        std::optional<BxDocument> document = parser.parseFile(path);
        *error = parser.lastError();
        return document;
    }
    if (suffix == u"txt")
        return openWith<Misc::BxTextParser>(path, error);
    if (suffix == u"csv" || suffix == u"tsv")
        return openWith<Misc::BxCsvParser>(path, error);
    if (suffix == u"md")
        return openWith<Misc::BxMarkdownParser>(path, error);
    if (suffix == u"xlsx")
        return openWith<Misc::BxXlsxParser>(path, error);
    *error = QStringLiteral("no reader for .%1").arg(suffix);
    return std::nullopt;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool writeDocument(const BxDocument &document, const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"hwpx")
        return writeWith<Hwpx::BxHwpxWriter>(document, path, error);
    if (suffix == u"docx")
        return writeWith<Docx::BxDocxWriter>(document, path, error);
    if (suffix == u"odt")
        return writeWith<Odt::BxOdtWriter>(document, path, error);
    if (suffix == u"rtf")
        return writeWith<Rtf::BxRtfWriter>(document, path, error);
    if (suffix == u"html" || suffix == u"htm")
        return writeWith<Html::BxHtmlWriter>(document, path, error);
    if (suffix == u"epub")
        return writeWith<Epub::BxEpubWriter>(document, path, error);
    if (suffix == u"txt")
        return writeWith<Misc::BxTextWriter>(document, path, error);
    if (suffix == u"csv")
        return writeWith<Misc::BxCsvWriter>(document, path, error);
    if (suffix == u"md")
        return writeWith<Misc::BxMarkdownWriter>(document, path, error);
    if (suffix == u"json")
        return writeBytes(path, document.toJsonBytes(), error);
    *error = QStringLiteral("no writer for .%1").arg(suffix);
    return false;
}

// The text of a block list, one paragraph a line.
void collectText(const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks, bool everything,
                 QStringList &out, int depth = 0)
{
    if (depth > MaxTextDepth)
        return;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        switch (block->type()) {
        case Doc::BxBlockType::Paragraph: {
            const auto &paragraph = static_cast<const Doc::BxParagraph &>(*block);
            // Note texts go to notes parts, which a plain-text export leaves
            // out; page placeholders are fields whose value the reading
            // program finds, no words of the text.
            if (!everything && (paragraph.styleName == u"Footnote" || paragraph.styleName == u"Endnote"))
                break;
            QString text = paragraph.plainText();
            if (!everything)
                text.remove(QStringLiteral("{pages}")).remove(QStringLiteral("{page}"));
            out << text;
            break;
        }
        case Doc::BxBlockType::Table: {
            const auto &table = static_cast<const Doc::BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r) {
                for (int c = 0; c < table.columnCount(); ++c) {
                    if (const Doc::BxTableCell *cell = table.cellAt(r, c))
                        collectText(cell->blocks, everything, out, depth + 1);
                }
            }
            break;
        }
        case Doc::BxBlockType::Shape:
            if (everything) {
                for (const auto &paragraph : static_cast<const Doc::BxShape &>(*block).textBlocks)
                    out << paragraph->plainText();
            }
            break;
        case Doc::BxBlockType::MathBlock:
            if (everything)
                out << static_cast<const Doc::BxMathBlock &>(*block).latex;
            break;
        case Doc::BxBlockType::CodeBlock:
            if (everything)
                out << static_cast<const Doc::BxCodeBlock &>(*block).code;
            break;
        default:
            break;
        }
    }
}

QString documentText(const BxDocument &document, bool everything)
{
    QStringList lines;
    for (const Doc::BxSection &section : document.sections()) {
        if (everything) {
            collectText(section.header, true, lines);
            collectText(section.firstPageHeader, true, lines);
            collectText(section.evenPageHeader, true, lines);
        }
        collectText(section.blocks, everything, lines);
        if (everything) {
            collectText(section.footer, true, lines);
            collectText(section.firstPageFooter, true, lines);
            collectText(section.evenPageFooter, true, lines);
        }
    }
    if (everything && document.commentManager()) {
        for (const Doc::BxComment &comment : document.commentManager()->comments())
            lines << comment.text;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int usage()
{
    std::fprintf(stderr, "usage: bx_convert INPUT OUTPUT\n"
                         "       bx_convert --text|--all-text INPUT [OUTPUT]\n");
    return 3;
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures are decoded through Qt GUI; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const bool textMode = !args.isEmpty() && (args.first() == u"--text" || args.first() == u"--all-text");
    const bool everything = textMode && args.first() == u"--all-text";
    if (textMode)
        args.removeFirst();
    if (args.size() != 2 && !(textMode && args.size() == 1))
        return usage();

    const QString input = args.at(0);
    QElapsedTimer timer;
    timer.start();
    QString error;
    std::optional<BxDocument> document = readDocument(input, &error);
    const qint64 readMs = timer.restart();
    if (!document) {
        std::fprintf(stderr, "bx_convert: cannot read %s: %s\n", qPrintable(input), qPrintable(error));
        return 1;
    }

    if (textMode) {
        const QByteArray text = documentText(*document, everything).toUtf8();
        if (args.size() == 1) {
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            return std::fflush(stdout) == 0 ? 0 : 2;
        }
        if (!writeBytes(args.at(1), text, &error)) {
            std::fprintf(stderr, "bx_convert: cannot write %s: %s\n", qPrintable(args.at(1)), qPrintable(error));
            return 2;
        }
        return 0;
    }

    document->setModified(true);
    const QString output = args.at(1);
    if (!writeDocument(*document, output, &error)) {
        std::fprintf(stderr, "bx_convert: cannot write %s: %s\n", qPrintable(output), qPrintable(error));
        return 2;
    }
    std::printf("%s -> %s  read %lld ms  write %lld ms\n", qPrintable(QFileInfo(input).fileName()),
                qPrintable(QFileInfo(output).fileName()), static_cast<long long>(readMs),
                static_cast<long long>(timer.elapsed()));
    return 0;
}
