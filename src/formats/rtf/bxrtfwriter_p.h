#pragma once

// The pieces of the RTF writer shared by its source files: the font and
// colour tables, text escaping and the writers of paragraphs, runs, tables,
// pictures and shapes.

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace brixo::Doc {
class BxDocument;
class BxImage;
class BxParagraph;
class BxRun;
class BxShape;
class BxTable;
struct BxBorderLine;
struct BxCharFormat;
struct BxParaFormat;
}

namespace brixo::Rtf {

struct BxRtfTables
{
    // Each font's number in the written table, and the number of the face
    // of text that states none (\deff).
    QHash<QString, int> fontNumbers;
    int plainFont = 0;
    QList<QColor> colours;
    // A file's own stylesheet is written back: its paragraph styles' heading
    // levels by number, and the style each heading level is written with.
    // Heading styles the file lacks are added with numbers it does not use,
    // once a paragraph takes one.
    bool keptStyles = false;
    QHash<int, int> styleLevels;
    QHash<int, int> headingStyles;
    mutable QHash<int, int> addedHeadingStyles;
    mutable int nextStyleNumber = 0;
    // A paragraph was written with one of the program's own heading styles.
    mutable bool ownStylesUsed = false;
    // A file's list tables are written back, and a paragraph read from one
    // of its lists names it while its list is of the kind it was read as.
    bool keptLists = false;
};

qint64 rtfRound(double value);
// While one stands (in this thread), escapeRtf writes each \u word with
// `skip` replacement characters, as a file's \uc word asks; one otherwise.
class BxRtfUnicodeSkip
{
public:
    explicit BxRtfUnicodeSkip(int skip);
    ~BxRtfUnicodeSkip();
    BxRtfUnicodeSkip(const BxRtfUnicodeSkip &) = delete;
    BxRtfUnicodeSkip &operator=(const BxRtfUnicodeSkip &) = delete;

private:
    int m_previous;
};
QString escapeRtf(const QString &text);
// Run text: as escapeRtf, with line feeds written as \\line.
QString escapeRtfRunText(const QString &text);
// The fonts the document's runs use; with its styles' fonts (the default
// style's first, a default face when there is none) when `withStyles`.
QStringList collectRtfFonts(const brixo::Doc::BxDocument &doc, bool withStyles = true);
// The colours the document uses after those of `start` (the table of the
// file it was read from; the automatic colour alone when empty).
QList<QColor> collectRtfColors(const brixo::Doc::BxDocument &doc, const QList<QColor> &start = {});
int rtfFontIndex(const BxRtfTables &tables, const QString &name);
int rtfColorIndex(const QList<QColor> &colours, const QColor &colour);

// One piece of what is written before the body: its name in a kept
// header's headOrder, and its text.
struct BxRtfHeadPiece
{
    QString key;
    QString text;
};
// The pieces in the order `order` gives (see BxRtfKeptHeader::headOrder),
// each piece it does not name right after the one before it in `pieces`;
// in the order of `pieces` when `order` is empty.
QString rtfHeadInOrder(const QList<BxRtfHeadPiece> &pieces, const QStringList &order);

// The header groups (bxrtfwriterheader.cpp). A font table and a stylesheet
// kept from an RTF file are written back as read.
struct BxRtfKeptHeader;
QString rtfFontTableGroup(const brixo::Doc::BxDocument &doc, const BxRtfKeptHeader &kept, BxRtfTables &tables);
void prepareKeptStyles(const BxRtfKeptHeader &kept, BxRtfTables &tables);
QString rtfOwnStylesheet();
QString addedHeadingDefinition(int number, int level);
QString rtfInfoGroup(const brixo::Doc::BxDocument &doc, const BxRtfKeptHeader &kept);

QString paragraphPropertyWords(const brixo::Doc::BxParaFormat &format, const BxRtfTables &tables);
// The file's list override (\ls) a paragraph of `format` is written in;
// -1 for none.
int listOverrideOf(const brixo::Doc::BxParaFormat &format, const BxRtfTables &tables);
QString characterPropertyWords(const brixo::Doc::BxCharFormat &format, const BxRtfTables &tables);
// A run's text with its page numbers ("{page}", "{pages}") written as
// fields, with the instruction the file gave where it still fits.
QString pageFieldRunText(const brixo::Doc::BxRun &run);
// The paragraph's runs, with `among` (pictures by the character they stand
// before, in that order) written among them.
QString runsToRtf(const brixo::Doc::BxParagraph &paragraph, const BxRtfTables &tables,
                  const QList<std::pair<int, const brixo::Doc::BxImage *>> &among = {});
// The pictures of a paragraph's line set after its first words: those that
// go back among its words by the words around them (`among`, by character),
// and the rest, which stand after its text.
void placeLinePictures(const brixo::Doc::BxParagraph &paragraph, const QList<const brixo::Doc::BxImage *> &after,
                       QList<std::pair<int, const brixo::Doc::BxImage *>> *among,
                       QList<const brixo::Doc::BxImage *> *atTheEnd);

QString borderWords(const BxRtfTables &tables, const char *prefix, const brixo::Doc::BxBorderLine &line);
QString writePicture(const brixo::Doc::BxImage &image, bool inTable);
// A picture set in the line of a paragraph, written among its text.
QString writeLinePicture(const brixo::Doc::BxImage &image);
void writeShape(QString &out, const brixo::Doc::BxShape &shape);
QString writeNestedTable(const brixo::Doc::BxTable &table, int level, const BxRtfTables &tables);
// `keptRows` gives the rows to write as the file wrote them (empty for
// those written from the model).
void writeTopLevelTable(QString &out, const brixo::Doc::BxTable &table, const BxRtfTables &tables,
                        const QStringList &keptRows = {});

} // namespace brixo::Rtf
