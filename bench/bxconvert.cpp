// bx_convert <input> <output>
// Input: .hwpx, .hwp, .rtf, .txt, .csv, .tsv, .md, .xlsx. Output: .rtf, .txt,
// .csv, .md. Prints one line and exits 0 on
// success, 1 on a read or write failure, 2 on bad arguments.

#include "doc/bxdocument.h"
#include "formats/hwp/bxhwpparser.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/misc/bxcsvparser.h"
#include "formats/misc/bxcsvwriter.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextparser.h"
#include "formats/misc/bxtextwriter.h"
#include "formats/misc/bxxlsxparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <optional>

using brixo::Doc::BxDocument;

namespace {

template<typename Reader>
std::optional<BxDocument> readWith(const QString &path, QString *error)
{
    Reader reader;
    auto doc = reader.open(path);
    *error = reader.lastError();
    return doc;
}

template<typename Writer>
bool writeWith(const BxDocument &doc, const QString &path, QString *error)
{
    Writer writer;
    const bool ok = writer.write(doc, path);
    *error = writer.lastError();
    return ok;
}

std::optional<BxDocument> readDocument(const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("hwpx")) {
        brixo::Hwpx::BxHwpxParser parser;
        auto doc = parser.open(path);
        *error = parser.lastError();
        return doc;
    }
    if (suffix == QLatin1String("hwp")) {
        brixo::Hwp::BxHwpParser parser;
        auto doc = parser.open(path);
        *error = parser.lastError();
        return doc;
    }
    if (suffix == QLatin1String("rtf")) {
        brixo::Rtf::BxRtfParser parser;
        auto doc = parser.open(path);
        *error = parser.lastError();
        return doc;
    }
    if (suffix == QLatin1String("txt"))
        return readWith<brixo::Misc::BxTextParser>(path, error);
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv"))
        return readWith<brixo::Misc::BxCsvParser>(path, error);
    if (suffix == QLatin1String("md"))
        return readWith<brixo::Misc::BxMarkdownParser>(path, error);
    if (suffix == QLatin1String("xlsx"))
        return readWith<brixo::Misc::BxXlsxParser>(path, error);
    *error = QStringLiteral("no reader for .%1").arg(suffix);
    return std::nullopt;
}

bool writeDocument(const BxDocument &doc, const QString &path, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("rtf")) {
        brixo::Rtf::BxRtfWriter writer;
        const bool ok = writer.write(doc, path);
        *error = writer.lastError();
        return ok;
    }
    if (suffix == QLatin1String("txt"))
        return writeWith<brixo::Misc::BxTextWriter>(doc, path, error);
    if (suffix == QLatin1String("csv"))
        return writeWith<brixo::Misc::BxCsvWriter>(doc, path, error);
    if (suffix == QLatin1String("md"))
        return writeWith<brixo::Misc::BxMarkdownWriter>(doc, path, error);
    *error = QStringLiteral("no writer for .%1").arg(suffix);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: bx_convert <input> <output>\n";
        return 2;
    }
    QString error;
    const auto doc = readDocument(args.at(1), &error);
    if (!doc) {
        err << "read failed: " << args.at(1) << ": " << error << "\n";
        return 1;
    }
    if (!writeDocument(*doc, args.at(2), &error)) {
        err << "write failed: " << args.at(2) << ": " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "converted " << args.at(1) << " -> " << args.at(2) << "\n";
    return 0;
}
