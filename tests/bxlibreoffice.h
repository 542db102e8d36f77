#pragma once

// What the tests that hand our files to LibreOffice share: soffice run
// headless from a profile of the test's own, and what its ODF says of the
// styles, fields, header and tables it read.

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <utility>

namespace BxLibreOffice {

inline const QString kNsText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString kNsTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString kNsStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

// Whether soffice is there to run.
inline bool installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// One automatic or common style of LibreOffice's ODF: its family's
// properties that matter here.
struct OdfStyle
{
    QString parent;
    QString weightAsian;
    QString sizeAsian;
    QString borderBottom;
    QString cellBottom; // a cell's borders
    QString cellRight;
    QString cellTop;
    QString cellLeft;
};

// What LibreOffice's content.xml and styles.xml say.
struct OdfReading
{
    QHash<QString, OdfStyle> styles;
    // The styles in force on the heading's Hangul: its paragraph's, then
    // those of the spans around it.
    QStringList headingStyles;
    QStringList rows;          // per table row: "s2" for a cell spanning two rows, "c" covered, "-" plain
    QList<QStringList> cellStyleNames; // per table row: each cell's style, empty for a covered one
    bool footerPageNumber = false;
    bool footerPageCount = false;
    QString headerText;
    QStringList paragraphStyles; // of the body's paragraphs, in order
    QString spanningCellStyle;
    QString tableMarginLeft; // fo:margin-left of the first table's style, as written
};

// An ODF length ("-0.075in", "0.2cm", "3pt") in points; 0 for none.
inline double odfLengthPoints(const QString &length)
{
    static const QRegularExpression pattern(QStringLiteral("^(-?[0-9.]+)(in|cm|mm|pt)$"));
    const QRegularExpressionMatch match = pattern.match(length.trimmed());
    if (!match.hasMatch())
        return 0.0;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    return unit == u"in" ? value * 72 : unit == u"cm" ? value * 72 / 2.54 : unit == u"mm" ? value * 72 / 25.4 : value;
}

inline void readOdf(const QByteArray &xml, OdfReading &reading)
{
    QXmlStreamReader reader(xml);
    QString style;
    QStringList open;      // style names of the open text:p and text:span elements
    int inFooter = 0;
    int inHeader = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h" || reader.name() == u"span"))
                open.removeLast();
            else if (reader.namespaceUri() == kNsStyle && reader.name() == u"footer")
                --inFooter;
            else if (reader.namespaceUri() == kNsStyle && reader.name() == u"header")
                --inHeader;
            continue;
        }
        if (reader.isCharacters()) {
            if (reader.text().contains(QStringLiteral("년 예산")) && inHeader == 0)
                reading.headingStyles = open;
            if (inHeader > 0)
                reading.headerText += reader.text();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView name = reader.name();
        if (reader.namespaceUri() == kNsStyle && name == u"style") {
            style = attributes.value(kNsStyle, QStringLiteral("name")).toString();
            reading.styles[style].parent = attributes.value(kNsStyle, QStringLiteral("parent-style-name")).toString();
        } else if (reader.namespaceUri() == kNsStyle && name == u"text-properties" && !style.isEmpty()) {
            OdfStyle &record = reading.styles[style];
            if (attributes.hasAttribute(kNsStyle, QStringLiteral("font-weight-asian")))
                record.weightAsian = attributes.value(kNsStyle, QStringLiteral("font-weight-asian")).toString();
            if (attributes.hasAttribute(kNsStyle, QStringLiteral("font-size-asian")))
                record.sizeAsian = attributes.value(kNsStyle, QStringLiteral("font-size-asian")).toString();
        } else if (reader.namespaceUri() == kNsStyle && name == u"paragraph-properties" && !style.isEmpty()) {
            const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
            for (const char *side : {"border", "border-bottom"}) {
                if (attributes.hasAttribute(fo, QLatin1String(side)))
                    reading.styles[style].borderBottom = attributes.value(fo, QLatin1String(side)).toString();
            }
        } else if (reader.namespaceUri() == kNsStyle && name == u"table-cell-properties" && !style.isEmpty()) {
            const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
            OdfStyle &record = reading.styles[style];
            if (attributes.hasAttribute(fo, QStringLiteral("border")))
                record.cellBottom = record.cellRight = record.cellTop = record.cellLeft =
                    attributes.value(fo, QStringLiteral("border")).toString();
            for (const auto &[side, field] : {std::pair{"border-bottom", &OdfStyle::cellBottom},
                                              std::pair{"border-right", &OdfStyle::cellRight},
                                              std::pair{"border-top", &OdfStyle::cellTop},
                                              std::pair{"border-left", &OdfStyle::cellLeft}}) {
                if (attributes.hasAttribute(fo, QLatin1String(side)))
                    record.*field = attributes.value(fo, QLatin1String(side)).toString();
            }
        } else if (reader.namespaceUri() == kNsStyle && name == u"table-properties" && reading.tableMarginLeft.isEmpty()) {
            const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
            reading.tableMarginLeft = attributes.value(fo, QStringLiteral("margin-left")).toString();
        } else if (reader.namespaceUri() == kNsStyle && name == u"footer") {
            ++inFooter;
        } else if (reader.namespaceUri() == kNsStyle && name == u"header") {
            ++inHeader;
        } else if (reader.namespaceUri() == kNsText && (name == u"p" || name == u"h" || name == u"span")) {
            open.append(attributes.value(kNsText, QStringLiteral("style-name")).toString());
            if (name != u"span" && inHeader == 0 && inFooter == 0)
                reading.paragraphStyles.append(open.last());
        } else if (reader.namespaceUri() == kNsText && name == u"page-number" && inFooter > 0) {
            reading.footerPageNumber = true;
        } else if (reader.namespaceUri() == kNsText && name == u"page-count" && inFooter > 0) {
            reading.footerPageCount = true;
        } else if (reader.namespaceUri() == kNsTable && name == u"table-row") {
            reading.rows.append(QString());
            reading.cellStyleNames.append(QStringList());
        } else if (reader.namespaceUri() == kNsTable && (name == u"table-cell" || name == u"covered-table-cell")) {
            const QString span = attributes.value(kNsTable, QStringLiteral("number-rows-spanned")).toString();
            QString &row = reading.rows.last();
            if (!span.isEmpty() && span != u"1")
                reading.spanningCellStyle = attributes.value(kNsTable, QStringLiteral("style-name")).toString();
            reading.cellStyleNames.last().append(name == u"covered-table-cell"
                                                     ? QString()
                                                     : attributes.value(kNsTable, QStringLiteral("style-name")).toString());
            row += (row.isEmpty() ? QString() : QStringLiteral(" "))
                   + (name == u"covered-table-cell" ? QStringLiteral("c") : span.isEmpty() || span == u"1" ? QStringLiteral("-") : QStringLiteral("s") + span);
        }
    }
}

// The value a style chain gives: the innermost style that states it, up
// through each style's parents.
inline QString resolved(const OdfReading &reading, const QStringList &chain, QString OdfStyle::*field)
{
    for (qsizetype i = chain.size(); i-- > 0;) {
        QString name = chain.at(i);
        for (int depth = 0; !name.isEmpty() && depth < 16; ++depth) {
            const OdfStyle style = reading.styles.value(name);
            if (!(style.*field).isEmpty())
                return style.*field;
            name = style.parent;
        }
    }
    return QString();
}

inline bool runSoffice(const QString &profile, const QString &format, const QString &outDir, const QStringList &files,
                QString *output)
{
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=")
                              + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                          QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir};
    arguments += files;
    soffice.start(QStringLiteral("soffice"), arguments);
    if (!soffice.waitForStarted(-1))
        return false;
    soffice.waitForFinished(-1);
    *output = QString::fromLocal8Bit(soffice.readAll());
    return soffice.exitStatus() == QProcess::NormalExit && soffice.exitCode() == 0;
}

// LibreOffice's plain text of `path`, converted into `outDir`; empty when
// the conversion fails.
inline QString textOf(const QString &path, const QString &outDir)
{
    QString output;
    if (!runSoffice(outDir + QStringLiteral("/profile"), QStringLiteral("txt:Text (encoded):UTF8"), outDir, {path},
                    &output))
        return QString();
    QFile text(outDir + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".txt"));
    if (!text.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(text.readAll());
}

// The words of the first page of a PDF, each with its box in points from
// the page's top left, as poppler's pdftotext reads them; empty when it
// cannot.
inline QList<QPair<QString, QRectF>> pdfWordsOfPage(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                         QStringLiteral("1"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                         QStringLiteral("-")});
    if (!process.waitForStarted(-1))
        return {};
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<QPair<QString, QRectF>> words;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    for (auto it = wordRe.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Each piece of text of a PDF with the face it is drawn in ("- 1 / 2 -" and
// "NotoSansCJKkr-Regular"), the subset's prefix left out, as poppler's
// pdftohtml reads them; empty when it cannot.
inline QList<QPair<QString, QString>> pdfTextFaces(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftohtml"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), pdf});
    if (!process.waitForStarted(-1))
        return {};
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QHash<QString, QString> faces;
    QList<QPair<QString, QString>> pieces;
    QXmlStreamReader reader(process.readAllStandardOutput());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"fontspec") {
            faces.insert(attributes.value(QStringLiteral("id")).toString(),
                         attributes.value(QStringLiteral("family")).toString().section(u'+', -1));
        } else if (reader.name() == u"text") {
            const QString face = faces.value(attributes.value(QStringLiteral("font")).toString());
            pieces.append({reader.readElementText(QXmlStreamReader::IncludeChildElements), face});
        }
    }
    return pieces;
}

// The box of the first of `words` that reads `word`; a null one when none does.
inline QRectF wordBox(const QList<QPair<QString, QRectF>> &words, const QString &word)
{
    for (const auto &[text, box] : words) {
        if (text == word)
            return box;
    }
    return QRectF();
}

// The words of the first page of LibreOffice's PDF of `path`, converted
// into `outDir`, as pdfWordsOfPage reads them; empty when a step fails.
inline QList<QPair<QString, QRectF>> pdfWordsOf(const QString &path, const QString &outDir)
{
    QString output;
    if (!runSoffice(outDir + QStringLiteral("/profile"), QStringLiteral("pdf"), outDir, {path}, &output))
        return {};
    return pdfWordsOfPage(outDir + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
}

// The lines of LibreOffice's text that hold words, trimmed, tabs as blanks.
inline QStringList wordLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        line = line.simplified();
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace BxLibreOffice
