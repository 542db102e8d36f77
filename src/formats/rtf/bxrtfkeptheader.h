#pragma once

// The header groups of an RTF file that the model does not hold, kept as
// the file wrote them so that a save in RTF writes them back: the font
// table, the stylesheet and the information group, with the default font
// and the code page their bytes are in.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

namespace brixo::Doc {
class BxDocument;
struct BxDocumentMetadata;
}

namespace brixo::Rtf {

// The page margins of a file that does not state them: 1800 twips left and
// right (\margl, \margr), 1440 top and bottom, 720 for the header and
// footer distances.
constexpr double kRtfUnstatedSideMargin = 90.0;

struct BxRtfKeptHeader
{
    int codePage = -1;     // \ansicpg as read; -1 when the file gives none
    int defaultFont = -1;  // \deff as read; -1 when the file gives none
    int unicodeSkip = -1;  // \uc of the document's opening as read; -1 when none
    QString fontTable;     // the whole {\fonttbl ...} group
    // The file has no font table: a save writes none while no text names a
    // font.
    bool fontTableUnstated = false;
    // The file has no stylesheet, or no colour table: a save writes the
    // program's stylesheet only for a heading written with it, and a colour
    // table only for a colour the words take.
    bool stylesheetUnstated = false;
    bool colorTableUnstated = false;
    QList<std::pair<int, QString>> fonts; // its entries' numbers and names
    QString colorTable;    // the whole {\colortbl ...} group
    QList<QColor> colours; // its entries; invalid for the automatic colour
    QString stylesheet;    // the whole {\stylesheet ...} group
    QString info;          // the whole {\info ...} group
    QString listTable;     // the whole {\*\listtable ...} group
    QString listOverrides; // the whole {\*\listoverridetable ...} group
    // Other destinations of the whole document, each whole, as they stood
    // before the body and after it.
    QStringList headDestinations;
    QStringList tailDestinations;
    // The words of the document's formatting the model does not hold.
    QString documentWords;
    // What the file wrote before its body, in its order, so that a save
    // writes it so: the header groups by name ("fonttbl", "colortbl",
    // "stylesheet", "info", "listtable", "listoverridetable"), the k-th
    // kept destination ("dest:k"), a stretch of the document's words
    // ("words:from:to", of documentWords) and the words the writer gives
    // values of its own ("=ansicpg", "=deff", "=paperw", "=margl", "=sectd"
    // for the section's words...; with a blank after it where the file
    // wrote one).
    QStringList headOrder;
    // The file's \sectd before its body with the words of the first
    // section's formatting the model does not hold; empty when it has none.
    QString sectionWords;
    // The headers and footers were read from Word's \header and \footer
    // groups, and are written back as such.
    bool wordHeaders = false;
    // The kinds of those groups (0 header, 1 footer, 2 first-page header,
    // 3 first-page footer, 4 left-page header, 5 left-page footer) in the
    // order the file first gave them, which a save follows.
    QList<int> storyOrder;
    // The file stated no paper size (\paperw, \paperh): its page is RTF's
    // Letter, and a save leaves the size unstated while it is still that.
    bool paperUnstated = false;
    // The margin words (\margt, \margb, \margl, \margr, \headery,
    // \footery) the file never stated: a save leaves each unstated while
    // its margin is still the one it was read with.
    QStringList unstatedMargins;
    // Some section had left-page headers or footers as read; \facingp, kept
    // among the document's words, goes once none has them any more.
    bool evenStoriesAsRead = false;
    // The document's text as read, counted as the information group's
    // \nofwords, \nofchars and \nofcharsws count it; -1 when not counted.
    qint64 wordsAsRead = -1;
    qint64 charactersAsRead = -1;
    qint64 charactersWithSpacesAsRead = -1;
    // The information entries the model holds (title, author, ... and the
    // two dates as ISO text), by their control words, as they were read.
    QHash<QString, QString> infoAsRead;
    // The line breaks of what the file wrote before its body, each as its
    // characters and the text before it (see rtfLineBreaks()); kept for a
    // file whose head was read, though it had none.
    QStringList headBreaks;
    bool headBreaksAsRead = false;

    bool isEmpty() const;
    QByteArray toRecord() const;
    static BxRtfKeptHeader fromRecord(const QByteArray &record);

    // The name the header is kept under in a document.
    static QString partName();
    // The header kept in `document` by the RTF reader; empty for none.
    static BxRtfKeptHeader of(const brixo::Doc::BxDocument &document);
};

// Line breaks mean nothing to an RTF reader but where they end a control
// word or follow a backslash; a save keeps a file's where it keeps what is
// around them. rtfLineBreaks() gives the breaks of `text` that may go, each
// as its characters followed by the (up to 80) characters before it, with
// such breaks left out.
QStringList rtfLineBreaks(QStringView text);
// `text` with those breaks of its own left out and `breaks` set where the
// same characters stand before them, in their order. `next` is the
// character that will follow the text.
QString rtfWithLineBreaks(const QString &text, const QStringList &breaks, QChar next);

// One entry of a stylesheet: its number and kind (\s paragraph, \cs
// character, \ts table, \ds section; 's' 'c' 't' 'd'), its name, and the
// heading level (1-9) its outline level or name gives; -1 when none.
struct BxRtfStyleEntry
{
    int number = 0;
    char kind = 's';
    QString name;
    int headingLevel = -1;
};

QList<BxRtfStyleEntry> rtfStylesheetEntries(QStringView stylesheet);

// The words and characters of a document's text (its body, tables
// included), as the information group counts them: words, characters
// without white space, characters with it.
struct BxRtfTextCounts
{
    qint64 words = 0;
    qint64 characters = 0;
    qint64 charactersWithSpaces = 0;
};
BxRtfTextCounts rtfTextCounts(const brixo::Doc::BxDocument &document);

// The information entries the model holds, by their control words: the
// texts as they stand and the two dates as ISO text (empty when unset).
QHash<QString, QString> rtfInfoValues(const brixo::Doc::BxDocumentMetadata &metadata);

// The groups standing directly inside `group` (itself one group, braces
// included), in their order. Escaped braces belong to the text.
QList<QStringView> rtfInnerGroups(QStringView group);
// The control word that names a group ("info", "title", "cs"...), past an
// optional \*; empty when the group starts with text.
QString rtfGroupName(QStringView group);

} // namespace brixo::Rtf
