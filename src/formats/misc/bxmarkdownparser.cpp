/*
 * Reads Markdown into a document of one section. open loads the file, notes its byte-order mark
 * and line ends, and hands the text to parse, which walks the lines once. A turn of the loop
 * either recognises a block, flushing the paragraph gathered so far before it, or adds its line to
 * that paragraph. As blocks are made, the lines they came from are noted as pieces with a
 * fingerprint, and the pieces are kept with the document for a later save.
 */
#include "formats/misc/bxmarkdownparser.h"

#include "formats/misc/bxlineends.h"
#include "formats/misc/bxmarkdownsource.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "package/bxpackagepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// Must equal the prefix parseInline puts before a picture's source; otherwise pictures would stay
// in their paragraphs as ordinary runs.
const QString kImagePrefix = QStringLiteral("__md_image__:");

// Expects a trimmed line and gives 0 for one that is no heading. One to six hashes must be
// followed by a space: "## a" gives 2, while "##a" and seven hashes give 0.
int headingLevel(const QString &t)
{
    int count = 0;
    while (count < t.size() && t.at(count) == QLatin1Char('#'))
        ++count;
    if (count < 1 || count > 6 || count >= t.size() || t.at(count) != QLatin1Char(' '))
        return 0;
    return count;
}

// Spaces may stand between the marks, so "- - -" passes, but a different character or fewer than
// three marks fails.
bool isHorizontalRuleLine(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 3)
        return false;
    const QChar c = t.at(0);
    if (c != QLatin1Char('*') && c != QLatin1Char('-') && c != QLatin1Char('_'))
        return false;
    int count = 0;
    for (QChar x : t) {
        if (x == c)
            ++count;
        else if (x != QLatin1Char(' '))
            return false;
    }
    return count >= 3;
}

// A column needs at least three dashes, with colons and spaces allowed round them: "| --- | :---:
// |" passes and "| -- |" does not.
bool isTableDelimiterRow(const QString &line)
{
    static const QRegularExpression re(
        QStringLiteral("^\\|?[\\s:]*-{3,}[\\s:]*(\\|[\\s:]*-{3,}[\\s:]*)*\\|?$"));
    return re.match(line.trimmed()).hasMatch();
}

// The outer pipes go first, or they would add an empty cell at either end. "| a \| b | c |" gives
// " a | b " and " c "; the caller trims them. Other backslashes stay for parseInline to resolve.
QStringList splitTableRow(const QString &line)
{
    QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('|')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('|')))
        t.chop(1);
    QStringList cells;
    QString current;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\\') && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('|')) {
            current.append(QLatin1Char('|'));
            ++i;
        } else if (c == QLatin1Char('|')) {
            cells.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    cells.append(current);
    return cells;
}

// The spacing follows the size: level 2 is 20 high, with 10 before and 5 after. Bold and size are
// set after parsing and so override what the inline markers gave, while a code run keeps its font.
std::unique_ptr<BxParagraph> makeHeadingParagraph(int level, const QString &text)
{
    static const double sizes[6] = {24, 20, 16, 14, 12, 10};
    const double size = sizes[std::clamp(level, 1, 6) - 1];
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->styleName = QStringLiteral("Heading %1").arg(level);
    paragraph->paraFormat->outlineLevel = level;
    paragraph->paraFormat->spaceBefore = size * 0.5;
    paragraph->paraFormat->spaceAfter = size * 0.25;
    paragraph->runs = parseInline(text);
    for (BxRun &run : paragraph->runs) {
        run.charFormat->bold = true;
        run.charFormat->fontSize = size;
    }
    return paragraph;
}

// An unlisted suffix gives an empty string, which readPicture takes as a reason not to load the
// file.
QString pictureMimeType(const QString &suffix)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("png"), QStringLiteral("image/png")},   {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},   {QStringLiteral("webp"), QStringLiteral("image/webp")}};
    return types.value(suffix.toLower());
}

} // namespace

std::optional<BxDocument> BxMarkdownParser::open(const QString &path)
{
    m_lastError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Cannot open file: %1").arg(path);
        return std::nullopt;
    }
    // Checked before readAll, so that an oversized file is not brought into memory first.
    if (file.size() > kMaxTextFileBytes) {
        m_lastError = QStringLiteral("File too large: %1 (%2 MB, max %3 MB)")
                          .arg(path)
                          .arg(file.size() / 1048576)
                          .arg(kMaxTextFileBytes / 1048576);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The file's byte-order mark and line ends are what a save writes: each
    // line keeps its own end, new lines take the first line's unless they
    // were split from another.
    BxTextLayout layout;
    // Looked for in the bytes, since decoding may already drop the mark; the lines below remove it
    // from the text if it is still there.
    layout.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QByteArray ends;
    text = unifyLineEnds(text, &ends);
    // The full list is stored just for mixed files. With the codes c, c, n the first one counts 2
    // of 3, so all are kept; when they agree, lineEnd alone says it.
    if (!ends.isEmpty()) {
        layout.lineEnd = lineEndOf(ends.front());
        if (ends.count(ends.front()) != ends.size())
            layout.lineEnds = ends;
    }
    // An empty file is an empty document (what saving one writes), though
    // empty text given to parse() is refused.
    if (text.isEmpty()) {
        BxDocument document;
        document.setSourceFormat(BxFileFormat::Markdown);
        document.addSection();
        document.setFilePath(path);
        return document;
    }
    // Relative picture sources are resolved against this path. It is cleared after the call so
    // that a later parse of bare text does not read pictures from this file's folder.
    m_sourcePath = path;
    auto document = parse(text);
    m_sourcePath.clear();
    if (document) {
        document->setFilePath(path);
        document->setOriginalPart(QLatin1String(kMarkdownLayoutPart), layout.toRecord(), BxFileFormat::Markdown);
    }
    return document;
}

std::optional<BxDocument> BxMarkdownParser::parse(const QString &input)
{
    if (input.isEmpty()) {
        m_lastError = QStringLiteral("Empty source");
        return std::nullopt;
    }
    BxDocument document;
    document.setSourceFormat(BxFileFormat::Markdown);
    BxSection *section = document.addSection();
    // Text from open already has line feeds alone; this covers text passed in directly. The pieces
    // count lines in this copy, which is why it, and not the input, is kept with them.
    QString text = input;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString pending;
    qsizetype pendingFirst = 0;
    qsizetype pendingLast = 0;

    // Which lines made which blocks, so that a save can give back the lines
    // of the blocks the user leaves as they are.
    QList<BxMarkdownPiece> pieces;
    // The number of blocks at the front of the section that already belong to a piece; whatever
    // lies past it is new. A call that finds nothing new notes nothing, so blank lines belong to
    // no piece.
    qsizetype piecedBlocks = 0;
    const auto notePiece = [&](qsizetype first, qsizetype last) {
        const qsizetype made = qsizetype(section->blocks.size()) - piecedBlocks;
        if (made <= 0)
            return;
        BxMarkdownPiece piece;
        piece.firstLine = first;
        // An unclosed fence leaves the index one past the last line. With 3 lines and a fence
        // opened at 0, last is 3, is held to 2, and the count comes to 3.
        piece.lineCount = std::min(last, lines.size() - 1) - first + 1;
        piece.blockCount = made;
        piece.fingerprint = BxMarkdownSource::fingerprint(*section, piecedBlocks, made);
        pieces.append(piece);
        piecedBlocks += made;
    };
    // Notes the lines of one turn of the loop below as it ends, whichever
    // way it ends.
    struct TurnEnd
    {
        std::function<void()> note;
        ~TurnEnd() { note(); }
    };

    // Pictures come only from the document's own folder, only as picture
    // files and only up to a size: a Markdown file must not be able to pull
    // any other file of the machine into the document.
    const auto readPicture = [this](const QString &source, BxImage *image) {
        if (m_sourcePath.isEmpty() || source.isEmpty() || QDir::isAbsolutePath(source)
            || source.contains(QLatin1String("://")))
            return;
        const QString mime = pictureMimeType(QFileInfo(source).suffix());
        if (mime.isEmpty())
            return;
        const QString folder = cleanAbsolutePath(QFileInfo(m_sourcePath).absolutePath());
        const QString file = cleanAbsolutePath(folder + QLatin1Char('/') + source);
        if (!relativePathInside(folder, file))
            return;
        // canonicalFilePath resolves symbolic links, and the folder test is repeated on its result
        // because a link inside the folder can point outside it. For a missing file the path is
        // empty and the checks below turn it away.
        const QFileInfo info(QFileInfo(file).canonicalFilePath());
        if (!info.exists() || !info.isFile() || info.size() > BxMarkdownLimits().maxPictureBytes)
            return;
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (!relativePathInside(canonicalFolder, info.filePath()))
            return;
        QFile picture(info.filePath());
        if (!picture.open(QIODevice::ReadOnly))
            return;
        // Charged after the file has opened, so that one that cannot be read costs nothing.
        if (!BxDocumentBudget::takePictureBytes(info.size()))
            return;
        // Reads no more than was charged, even if the file has grown since its size was taken.
        image->data = picture.read(info.size());
        image->mimeType = mime;
    };

    // Expects a run whose link starts with kImagePrefix, since it cuts that many characters off
    // unchecked.
    const auto imageOf = [&](const BxRun &run) {
        auto image = std::make_unique<BxImage>();
        const QString source = run.extras->linkUrl.mid(kImagePrefix.size());
        image->altText = run.text;
        if (source.startsWith(QLatin1String("data:"))) {
            // In "data:image/png;base64," the semicolon is at 14, so the type is the 9 characters
            // from 5; the data starts after the comma.
            const qsizetype semicolon = source.indexOf(QLatin1Char(';'));
            if (semicolon > 5)
                image->mimeType = source.mid(5, semicolon - 5);
            const qsizetype comma = source.indexOf(QLatin1Char(','));
            if (comma > 0)
                image->data = QByteArray::fromBase64(source.mid(comma + 1).toLatin1());
        } else {
            // Set before the file is read, so a picture that cannot be loaded still becomes a
            // block that knows its source.
            image->sourcePath = source;
            readPicture(source, image.get());
        }
        return image;
    };
    // The last id given to a paragraph and the pictures set in its line.
    int textAnchorCounter = 0;
    // Turns the gathered text into blocks in one of three ways: one paragraph when it holds no
    // picture, an anchored paragraph with its pictures when these stand only at its ends, or
    // paragraphs and pictures in turn when a picture stands amid the text or there is no text.
    const auto flushPending = [&] {
        if (pending.isEmpty())
            return;
        auto paragraph = std::make_unique<BxParagraph>();
        paragraph->runs = parseInline(pending.trimmed());
        pending.clear();
        bool hasImage = false;
        for (const BxRun &run : paragraph->runs)
            hasImage = hasImage || run.extras->linkUrl.startsWith(kImagePrefix);
        if (!hasImage) {
            section->addBlock(std::move(paragraph));
            return;
        }
        // Pictures only before and after the paragraph's text are set in
        // its line: the paragraph and they share an anchor.
        const auto isImage = [](const BxRun &run) { return run.extras->linkUrl.startsWith(kImagePrefix); };
        qsizetype firstText = -1;
        qsizetype lastText = -1;
        for (qsizetype r = 0; r < paragraph->runs.size(); ++r) {
            const BxRun &run = paragraph->runs.at(r);
            // Runs of white space do not count as text, so the spaces between a picture and its
            // neighbours do not decide where the text begins or ends.
            if (!isImage(run) && !run.text.trimmed().isEmpty()) {
                if (firstText < 0)
                    firstText = r;
                lastText = r;
            }
        }
        // In "x ![a](a.png) y" the text spans runs 0 to 2 with a picture at 1, so it is split up.
        // In "![a](a.png) y" it is run 1 alone and the picture shares its line. With pictures
        // alone firstText stays -1 and there is no line to share.
        bool inLine = firstText >= 0;
        for (qsizetype r = firstText; inLine && r <= lastText; ++r)
            inLine = !isImage(paragraph->runs.at(r));
        if (inLine) {
            const int anchor = ++textAnchorCounter;
            auto text = std::make_unique<BxParagraph>();
            text->extras.set(&BxBlockExtras::textAnchor, anchor);
            // Pictures behind the text wait here because the text block is complete only after the
            // loop; adding them at once would put them before it.
            std::vector<std::unique_ptr<BxImage>> after;
            for (qsizetype r = 0; r < paragraph->runs.size(); ++r) {
                const BxRun &run = paragraph->runs.at(r);
                if (!isImage(run)) {
                    if (r >= firstText && r <= lastText)
                        text->runs.append(run);
                    continue;
                }
                auto image = imageOf(run);
                image->extras.edit([anchor, before = r < firstText](BxBlockExtras &x) {
                    x.textAnchor = anchor;
                    x.beforeText = before;
                });
                if (r < firstText)
                    section->addBlock(std::move(image));
                else
                    after.push_back(std::move(image));
            }
            section->addBlock(std::move(text));
            for (auto &image : after)
                section->addBlock(std::move(image));
            return;
        }
        // Text is gathered up to the next picture and then closed as a paragraph. The tests for
        // empty runs keep pictures that touch from getting an empty paragraph between them.
        auto collecting = std::make_unique<BxParagraph>();
        for (const BxRun &run : paragraph->runs) {
            if (!isImage(run)) {
                collecting->runs.append(run);
                continue;
            }
            if (!collecting->runs.isEmpty()) {
                section->addBlock(std::move(collecting));
                collecting = std::make_unique<BxParagraph>();
            }
            section->addBlock(imageOf(run));
        }
        if (!collecting->runs.isEmpty())
            section->addBlock(std::move(collecting));
    };

    // Notes the paragraph under its own lines before the current turn makes its block. Were
    // flushPending called alone, the note at the turn's end would count the paragraph's blocks to
    // the wrong lines. The state is read first because flushPending empties the text.
    const auto flush = [&] {
        const bool had = !pending.isEmpty();
        flushPending();
        if (had)
            notePiece(pendingFirst, pendingLast);
    };

    // Matched against the untrimmed line, as the first group is the indent from which the list
    // level is worked out.
    static const QRegularExpression bullet(QStringLiteral("^(\\s*)([-*+])\\s+(.*)$"));
    static const QRegularExpression numbered(QStringLiteral("^(\\s*)(\\d+)[.)]\\s+(.*)$"));
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"),
                                              QRegularExpression::CaseInsensitiveOption);

    BxDocumentBudget budget;
    for (qsizetype i = 0; i < lines.size() && !budget.exceeded(); ++i) {
        const qsizetype turnFirst = i;
        // The index is read when the turn ends, not here, so lines a block takes in further down
        // are counted. The destructor runs before the loop's own increment, on continue and break
        // alike.
        const TurnEnd turnEnd{[&] { notePiece(turnFirst, i); }};
        const QString &line = lines.at(i);
        const QString t = line.trimmed();
        if (t.isEmpty()) {
            flush();
            continue;
        }
        if (t.startsWith(QLatin1String("```"))) {
            flush();
            QString language = t;
            while (language.startsWith(QLatin1Char('`')))
                language.remove(0, 1);
            QStringList code;
            // Lines are taken untrimmed, since indentation matters in code. The index stops on the
            // closing fence, which the loop's increment then passes; without a fence the block
            // runs to the end of the text.
            ++i;
            while (i < lines.size() && !lines.at(i).trimmed().startsWith(QLatin1String("```")))
                code.append(lines.at(i++));
            auto block = std::make_unique<BxCodeBlock>();
            block->language = language.trimmed();
            block->code = code.join(QLatin1Char('\n'));
            section->addBlock(std::move(block));
            continue;
        }
        if (t.startsWith(QLatin1String("$$"))) {
            flush();
            QString formula;
            // Five characters are the least that hold a formula between the two pairs: "$$x$$"
            // leaves 5 - 4 = 1 character from 2. A bare "$$$$" is too short and opens a block of
            // several lines instead.
            if (t.size() >= 5 && t.endsWith(QLatin1String("$$"))) {
                formula = t.mid(2, t.size() - 4).trimmed();
            } else {
                QStringList body;
                ++i;
                while (i < lines.size() && lines.at(i).trimmed() != QLatin1String("$$"))
                    body.append(lines.at(i++));
                formula = body.join(QLatin1Char('\n')).trimmed();
            }
            auto block = std::make_unique<BxMathBlock>();
            block->latex = formula;
            section->addBlock(std::move(block));
            continue;
        }
        // Tested before the bullets, because "- - -" matches their pattern too. No flush is
        // needed, as the test asks for an empty pending paragraph.
        if (pending.isEmpty() && isHorizontalRuleLine(t)) {
            section->addBlock(std::make_unique<BxHorizontalRule>());
            continue;
        }
        if (const int level = headingLevel(t); level > 0) {
            flush();
            QString heading = t.mid(level + 1).trimmed();
            // Repeated because trimming can bring up more closing hashes: "Title # ##" first
            // becomes "Title #" and then "Title".
            while (heading.endsWith(QLatin1Char('#'))) {
                while (heading.endsWith(QLatin1Char('#')))
                    heading.chop(1);
                heading = heading.trimmed();
            }
            section->addBlock(makeHeadingParagraph(level, heading));
            continue;
        }
        if (t.startsWith(QLatin1Char('>'))) {
            flush();
            QString quote = t.mid(1).trimmed();
            // Looks one line ahead so that the index rests on the last quoted line. One mark is
            // taken off each line, and the lines "> a" and "> b" become one paragraph with a line
            // feed between a and b.
            while (i + 1 < lines.size() && lines.at(i + 1).trimmed().startsWith(QLatin1Char('>'))) {
                quote += QLatin1Char('\n') + lines.at(i + 1).trimmed().mid(1).trimmed();
                ++i;
            }
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->runs = parseInline(quote);
            paragraph->styleName = QStringLiteral("Blockquote");
            paragraph->paraFormat->leftIndent = 36;
            section->addBlock(std::move(paragraph));
            continue;
        }
        if (t.contains(QLatin1Char('|')) && i + 1 < lines.size() && isTableDelimiterRow(lines.at(i + 1))) {
            flush();
            QStringList rows;
            while (i < lines.size() && lines.at(i).trimmed().contains(QLatin1Char('|')))
                rows.append(lines.at(i++));
            // The loop above stops one past the last row; stepping back lets the outer increment
            // land on the first line after the table and keeps that line out of the table's piece.
            --i;
            if (rows.size() < 2)
                continue;
            QList<QStringList> cells;
            cells.append(splitTableRow(rows.at(0)));
            // Row 1 is the delimiter row and holds no cells of the table.
            for (qsizetype r = 2; r < rows.size(); ++r)
                cells.append(splitTableRow(rows.at(r)));
            // The widest row sets the column count, and shorter ones are filled up with empty
            // cells below: with three columns, a row of two gets an empty third.
            qsizetype columns = 0;
            for (const QStringList &row : cells)
                columns = std::max(columns, row.size());
            // A grid beyond the model's table limits stays as lines of text.
            if (cells.size() > BxTable::MaxRows || columns > BxTable::MaxColumns
                || qint64(cells.size()) * columns > BxTable::MaxCells) {
                // The delimiter row becomes a paragraph here as well, so that no line of the
                // source is lost.
                for (const QString &row : rows) {
                    auto paragraph = std::make_unique<BxParagraph>();
                    paragraph->runs = parseInline(row.trimmed());
                    section->addBlock(std::move(paragraph));
                }
                continue;
            }
            const int rowCount = int(cells.size());
            const int columnCount = int(columns);
            // Asked before the table is built, so a refused grid takes no memory; reading then
            // stops with this table left out.
            if (!BxDocumentBudget::takeCells(qint64(rowCount) * columnCount))
                break;
            auto table = std::make_unique<BxTable>(rowCount, columnCount);
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QString cellText = c < cells.at(r).size() ? cells.at(r).at(c).trimmed() : QString();
                    // Splitting empty text still gives one part, so an empty cell gets one empty
                    // paragraph. "a<br>b" gives two, one for each line of the cell.
                    for (const QString &part : cellText.split(lineBreak)) {
                        auto paragraph = std::make_unique<BxParagraph>();
                        paragraph->runs = parseInline(part.trimmed());
                        if (r == 0)
                            for (BxRun &run : paragraph->runs)
                                run.charFormat->bold = true;
                        table->cellAt(r, c)->blocks.push_back(std::move(paragraph));
                    }
                }
            }
            section->addBlock(std::move(table));
            continue;
        }
        if (const auto m = bullet.match(line); m.hasMatch()) {
            flush();
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->runs = parseInline(m.captured(3));
            // Two characters of indent make a bullet level, rounded down: four give level 2 and a
            // left indent of 3 * 36 = 108, and three give level 1.
            const int level = int(m.capturedLength(1) / 2);
            paragraph->paraFormat->bulletType = 1;
            paragraph->paraFormat->numberingLevel = level;
            paragraph->paraFormat->leftIndent = (level + 1) * 36.0;
            section->addBlock(std::move(paragraph));
            continue;
        }
        if (const auto m = numbered.match(line); m.hasMatch()) {
            flush();
            auto paragraph = std::make_unique<BxParagraph>();
            paragraph->runs = parseInline(m.captured(3));
            // Numbered items take three characters a level, so three give level 1 and a left
            // indent of 72.
            const int level = int(m.capturedLength(1) / 3);
            paragraph->paraFormat->numberingType = 1;
            paragraph->paraFormat->numberingLevel = level;
            paragraph->paraFormat->leftIndent = (level + 1) * 36.0;
            section->addBlock(std::move(paragraph));
            continue;
        }
        // Lines of one paragraph are joined by a space, and the first and last are remembered
        // because the paragraph is noted only when a later line, or the end of the text, flushes
        // it.
        if (pending.isEmpty())
            pendingFirst = i;
        else
            pending.append(QLatin1Char(' '));
        pending.append(t);
        pendingLast = i;
    }
    // A paragraph that runs to the end of the text has no later line to flush it.
    flush();
    // When the budget has run out, the blocks made so far are still returned, with m_lastError
    // set. The pieces are not kept then, since they may cover only part of the text.
    if (budget.exceeded())
        m_lastError = BxDocumentBudget::errorText();
    else
        BxMarkdownSource::keep(document, text, pieces);
    return document;
}

} // namespace brixo::Misc
