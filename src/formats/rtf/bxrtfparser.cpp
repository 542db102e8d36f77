/*
 * Turns RTF text into a document in one forward pass: the loop in parse() walks the source by pos
 * and hands braces, backslash sequences and plain characters to their handlers. An opening brace
 * pushes a copy of the group state and the closing brace pops it, so formatting ends with its
 * group. Control words go through a chain of handlers that change the top group state, the section
 * or a flag naming a destination, while route() sends characters to whichever destination is open.
 * flushRun() cuts text into runs, finishParagraph() gathers runs into paragraphs, and
 * handleCloseBrace() parses what a destination collected. endOfInput() closes whatever is still
 * open and stores what was kept from the source for a later save.
 */
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfparser_p.h"
#include "formats/rtf/bxrtfasread.h"
#include "formats/rtf/bxrtfbookmarks.h"

#include "doc/bxdocumentbudget.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtabstop.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// ASCII digits and letters only, unlike QChar::isDigit(), which also accepts digits of other
// scripts. Two characters that pass here convert to a byte in handleHex() without a failure to
// handle.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The bytes of \'hh escapes in code pages with multi-byte characters are
// decoded together with that code page's decoder.
QString decodeBytes(const QByteArray &bytes, int codePage)
{
    const char *name = nullptr;
    // Only these four code pages need a decoder that sees several bytes together. Any other number
    // leaves name null and takes the one byte, one character path below.
    switch (codePage) {
    case 932: name = "Shift_JIS"; break;
    case 936: name = "GBK"; break;
    case 949: name = "CP949"; break;
    case 950: name = "Big5"; break;
    default: break;
    }
    if (name) {
        QStringDecoder decoder(name);
        // A decoder made by name is invalid when the Qt in use has no converter for that encoding.
        // The system's 8-bit encoding is the fallback then, so the text is still read as
        // something.
        if (decoder.isValid())
            return decoder.decode(bytes);
        return QString::fromLocal8Bit(bytes);
    }
    QString text = QString::fromLatin1(bytes);
    if (codePage == 1252) {
        // Windows-1252 differs from Latin-1 at 0x80-0x9f only; its five
        // unassigned bytes stay as Latin-1 reads them.
        static const char16_t windows1252[32] = {
            0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
            0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
        for (QChar &c : text) {
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9f)
                c = QChar(windows1252[c.unicode() - 0x80]);
        }
    }
    return text;
}

// The target of a HYPERLINK field's instruction (after its name) and the
// bookmark its \l switch names; the arguments of other switches are passed
// over.
std::pair<QString, QString> hyperlinkTarget(QStringView rest)
{
    // Traced with "a.htm" \l "part2": the first token finds no pending switch and becomes the
    // target, \l is remembered, and the next token becomes the place. The result is {a.htm,
    // part2}; either half stays empty when the instruction lacks it.
    QString target;
    QString place;
    QChar pendingSwitch;
    qsizetype at = 0;
    while (at < rest.size()) {
        const QChar c = rest.at(at);
        if (c.isSpace()) {
            ++at;
            continue;
        }
        if (c == QLatin1Char('\\') && at + 1 < rest.size()) {
            // A switch; \l, \o and \t take the argument after them.
            const QChar letter = rest.at(at + 1).toLower();
            // A switch other than these three takes no argument, so the pending switch is cleared.
            // In \h "a.htm" the quoted token is therefore still read as the target.
            pendingSwitch = letter == QLatin1Char('l') || letter == QLatin1Char('o') || letter == QLatin1Char('t')
                                ? letter
                                : QChar();
            at += 2;
            continue;
        }
        QString token;
        if (c == QLatin1Char('"')) {
            const qsizetype close = rest.indexOf(QLatin1Char('"'), at + 1);
            // Without a closing quote the token runs to the end of the text. The position then
            // lands one past the end, which the loop condition accepts as finished.
            const qsizetype end = close < 0 ? rest.size() : close;
            token = rest.mid(at + 1, end - at - 1).toString();
            at = end + 1;
        } else {
            const qsizetype from = at;
            while (at < rest.size() && !rest.at(at).isSpace())
                ++at;
            token = rest.mid(from, at - from).toString();
        }
        // The last \l wins for the place, while the first free token wins for the target.
        // Arguments of \o and \t match neither branch and are dropped here.
        if (pendingSwitch == QLatin1Char('l'))
            place = token;
        else if (pendingSwitch.isNull() && target.isEmpty())
            target = token;
        // A switch takes one argument at most, so the next token is free again.
        pendingSwitch = QChar();
    }
    return {target, place};
}

} // namespace

BxRtfParser::BxRtfParser() : d(std::make_unique<BxRtfParserPrivate>()) {}
// The destructor is defined here because unique_ptr needs the complete BxRtfParserPrivate to
// delete it, and the private header is included in this source and not needed by callers.
BxRtfParser::~BxRtfParser() = default;

// The text is set when input is refused, but also next to a returned document when the budget ran
// out. Test the returned optional, not this text, to learn whether a document was made. parse()
// clears it once the input has passed its first checks.
QString BxRtfParser::lastError() const
{
    return d->lastError;
}

// Loads the whole file into memory and leaves the reading to the same parse() that takes a string.
// The path is set on the document only after a successful parse, and on failure the reason is in
// lastError().
std::optional<BxDocument> BxRtfParser::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->lastError = QStringLiteral("Cannot open file: %1").arg(path);
        return std::nullopt;
    }
    const qint64 maxBytes = BxRtfLimits().maxFileBytes;
    // The size is tested before readAll(), so a file over the limit is not loaded at all. The
    // message uses whole-number division: 10.9 MB is reported as 10.
    if (file.size() > maxBytes) {
        d->lastError = QStringLiteral("File too large: %1 (%2 MB, max %3 MB)")
                           .arg(path)
                           .arg(file.size() / 1048576)
                           .arg(maxBytes / 1048576);
        return std::nullopt;
    }
    // Control words are plain ASCII and read the same as UTF-8. The \'hh escapes are still
    // ordinary characters at this point; handleHex() decodes them later with the code page the
    // file states.
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // A byte order mark left in front would make parse() refuse the text, since it must begin with
    // the opening brace and \rtf.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    auto document = d->parse(text);
    if (document)
        document->setFilePath(path);
    return document;
}

std::optional<BxDocument> BxRtfParser::parse(const QString &text)
{
    return d->parse(text);
}

// The result depends on \deff and the font table read so far, so it can change during a parse.
// Before the table is read, or when the default number is outside it, the family stays empty;
// handleCloseBrace() fills that gap in the open groups once the table ends.
BxCharFormat BxRtfParserPrivate::plainCharFormat() const
{
    BxCharFormat format;
    format.fontSize = kRtfPlainFontSize;
    if (defaultFontNumber >= 0 && defaultFontNumber < fontTable.size())
        format.fontFamily = fontTable.at(defaultFontNumber);
    return format;
}

// Brings the reading state back to its start so that one parser object can read several texts.
// State that is added for use during a parse and must not leak into the next one belongs here too.
// lastError is left to parse().
void BxRtfParserPrivate::reset()
{
    pos = 0;
    defaultFontNumber = 0;
    // One base state stays at the bottom of the stack, so top() has something to return even after
    // surplus closing braces. The document's own brace makes the size 2, and a group directly
    // inside it makes 3; the tests against 2 and 3 elsewhere rely on this.
    groups.assign(1, RtfGroupState());
    groups.back().charFormat = plainCharFormat();
    unkeptGroups = 0;
    skipDepth = 0;
    destinationMarker = false;
    section = nullptr;
    runText.clear();
    runs.clear();
    pendingBookmark.clear();
    pendingStyleName.clear();
    pendingBulletImage.clear();
    tableText.clear();
    inFontTable = false;
    fontTableDepth = 0;
    inColorTable = false;
    stylesheetDepth = 0;
    infoText.clear();
    inInfo = false;
    infoDepth = 0;
    fieldInstruction.clear();
    inFieldInstruction = false;
    fieldLink.clear();
    fieldBookmark.clear();
    fieldLinkInstruction.clear();
    pageFieldInstruction.clear();
    pageFieldText.clear();
    pageFieldDepth = 0;
    pageFieldFrom = 0;
    kept = BxRtfKeptHeader();
    documentPageSetup.reset();
    keptDestination = KeptDestination::None;
    documentWordsOpen = true;
    sectionWordsOpen = false;
    lists = BxRtfLists();
    // These are positions in the source, where 0 is a valid index, so -1 stands for none.
    lastOpenBrace = -1;
    listTextStart = -1;
    keptGroupStart = -1;
    styleHeadingLevels.clear();
    haveStylesheet = false;
    parSwallow = 0;
    unicodeSkip = 1;
    // Used for \'hh escapes until \ansicpg names another code page.
    codePage = 1252;
    defaultTab = 0.0;
    charBorderPending = false;
    metadata = BxDocumentMetadata();
    ownDest = RtfOwnDest::None;
    ownDepth = 0;
    destText.clear();
    obj = RtfObjectValues();
    headerFooter = -1;
    headerFooterDepth = 0;
    facingPages = false;
    statedMargins.clear();
    paragraphSpan.reset();
    headEnd = -1;
    anchorCharacters = 0;
    textFrom = textTo = -1;
    textCharacters = 0;
    textPieces.clear();
    textPiecesKept = true;
    lastParagraphWords = BxRtfParagraphWords();
    keptParagraphs.clear();
    keptParagraphCharacters = 0;
    for (auto &collector : collectors)
        collector.clear();
    watermark.clear();
    commentTexts.clear();
    pictureDrop = false;
    pictureOfRecord = nullptr;
    inPicture = false;
    pictureDepth = 0;
    pictureHex.clear();
    pictureMime.clear();
    pictureWordsFrom = -1;
    pictureWords.clear();
    keptPictures = BxRtfKeptPictures();
    pictureWidth = pictureHeight = 0;
    resetTableState();
    nesting.clear();
    nestedProps = false;
    nestedCellx.clear();
    nestedDefs.clear();
}

// Refuses empty text and text that does not begin as RTF before any state is touched. Past those
// two checks it returns a document, even one cut short: when the budget runs out the loop stops,
// endOfInput() still closes what was read, and lastError says why.
std::optional<BxDocument> BxRtfParserPrivate::parse(const QString &text)
{
    if (text.isEmpty()) {
        lastError = QStringLiteral("Empty source");
        return std::nullopt;
    }
    if (!text.startsWith(QLatin1String("{\\rtf"))) {
        lastError = QStringLiteral("Not a valid RTF document");
        return std::nullopt;
    }
    reset();
    lastError.clear();
    BxDocumentBudget budget;
    src = text;
    doc.emplace();
    doc->setSourceFormat(BxFileFormat::Unknown);
    // What states no size is RTF's plain text of 24 half-points, a
    // paragraph mark of an empty paragraph among them.
    doc->defaultStyle().charFormat.fontSize = kRtfPlainFontSize;
    section = doc->addSection();
    // RTF's page is Letter until the file states its size.
    section->pageSetup.paperSize = PaperLetter;
    kept.paperUnstated = true;
    // And its side margins are RTF's own until the file states them.
    section->pageSetup.margins.left = section->pageSetup.margins.right = kRtfUnstatedSideMargin;

    const qsizetype length = src.size();
    // The handlers that read ahead may move pos by many characters, and each must move it by at
    // least one. The budget is asked on each round, so long input cannot hold the loop beyond it.
    while (pos < length && !budget.exceeded()) {
        const QChar c = src.at(pos);
        if (c == QLatin1Char('{')) {
            // pos moves on only after the handler, because handleOpenBrace() records it as the
            // position of the brace itself.
            handleOpenBrace();
            ++pos;
        } else if (c == QLatin1Char('}')) {
            handleCloseBrace();
            ++pos;
            // Words after the paragraph's \par in its group begin the next
            // one, which is kept with it.
            if (paragraphSpan && paragraphSpan->paragraph && groups.size() == 2 && unkeptGroups == 0
                && runs.isEmpty() && runText.isEmpty())
                closeParagraphSpan();
        } else if (c == QLatin1Char('\\')) {
            // The length is taken before the token is handled, since noteTextRead() gets it
            // together with the token's start in the source. The same is done for plain characters
            // below.
            const qsizetype had = runText.size();
            const qsizetype from = pos;
            handleBackslash();
            noteTextRead(from, had);
        } else {
            const qsizetype had = runText.size();
            if (skipDepth == 0)
                route(c);
            ++pos;
            noteTextRead(pos - 1, had);
        }
    }
    endOfInput();
    if (budget.exceeded())
        lastError = BxDocumentBudget::errorText();
    // Moving from an optional leaves it engaged with a moved-from value. The reset after it makes
    // doc truly empty, and clearing src lets go of the source text between parses.
    std::optional<BxDocument> result = std::move(doc);
    doc.reset();
    src.clear();
    return result;
}

// Expects pos on the backslash and leaves it after the word, its number and one blank. From
// "\li720 Text" it reads the name li and the number 720, and pos ends on the T; "\fi-360" gives
// -360 and no blank.
RtfControlWord BxRtfParserPrivate::readControlWord()
{
    RtfControlWord word;
    ++pos; // the backslash
    const qsizetype start = pos;
    while (pos < src.size() && src.at(pos).isLetter())
        ++pos;
    word.name = src.mid(start, pos - start);
    if (pos < src.size() && (src.at(pos).isDigit() || src.at(pos) == QLatin1Char('-'))) {
        const qsizetype paramStart = pos;
        if (src.at(pos) == QLatin1Char('-'))
            ++pos;
        while (pos < src.size() && src.at(pos) >= QLatin1Char('0') && src.at(pos) <= QLatin1Char('9'))
            ++pos;
        // A lone "-" or a number too large for int makes toInt() fail and is taken as a stated 0.
        // hasParam is set all the same, so handlers treat it as a word with a number.
        bool ok = false;
        const int value = QStringView(src).mid(paramStart, pos - paramStart).toInt(&ok);
        word.param = ok ? value : 0;
        word.hasParam = true;
    }
    // One blank only ends the word and belongs to it; a second blank is text. That it was there is
    // remembered because handleWord() writes some words back as text and \pict works out where its
    // words begin from it.
    if (pos < src.size() && src.at(pos) == QLatin1Char(' ')) {
        ++pos;
        word.spaceConsumed = true;
    }
    return word;
}

// Sorts by the character after the backslash, and the symbols are tested first because
// readControlWord() expects letters. Each branch moves pos past what it used; the loop in parse()
// does not advance it for a backslash and would otherwise stand still.
void BxRtfParserPrivate::handleBackslash()
{
    if (pos + 1 >= src.size()) {
        ++pos; // a trailing backslash is an empty word
        return;
    }
    const QChar next = src.at(pos + 1);
    if (next == QLatin1Char('\n') || next == QLatin1Char('\r')) {
        pos += 2;
        return;
    }
    if (next == QLatin1Char('\'')) {
        handleHex();
        return;
    }
    if (next == QLatin1Char('*')) {
        handleDestinationMarker();
        return;
    }
    // The escaped flag tells route() that this brace or backslash is text and not structure. In
    // skipped groups the pair is still stepped over, so an escaped brace does not reach the brace
    // handlers.
    if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
        if (skipDepth == 0)
            route(next, true);
        pos += 2;
        return;
    }
    handleWord(readControlWord());
}

// Gathers a whole row of adjacent escapes before decoding, because one character may span two of
// them: in code page 932, \'82\'a0 is a single kana. Decoded one at a time, the two halves would
// each give a wrong character.
void BxRtfParserPrivate::handleHex()
{
    const auto pairAt = [this](qsizetype at, int *value) {
        if (at + 4 > src.size() || src.at(at) != QLatin1Char('\\') || src.at(at + 1) != QLatin1Char('\''))
            return false;
        if (!isHexDigit(src.at(at + 2)) || !isHexDigit(src.at(at + 3)))
            return false;
        *value = QStringView(src).mid(at + 2, 2).toInt(nullptr, 16);
        return true;
    };
    int value = 0;
    if (!pairAt(pos, &value)) {
        pos += 2; // "\'" alone; what follows is read as ordinary text
        return;
    }
    QByteArray bytes;
    while (pairAt(pos, &value)) {
        bytes.append(char(value));
        pos += 4;
    }
    // The escapes are read even in a skipped group, so that pos passes them; just the text is
    // dropped.
    if (skipDepth == 0)
        routeText(decodeBytes(bytes, codePage));
}

// Looks ahead at the word after \* without using it up: pos stays right behind the star, so a
// known word reaches handleWord() in its turn. An unknown word makes the whole group skipped,
// which is what RTF asks of a reader for \* destinations it does not know.
void BxRtfParserPrivate::handleDestinationMarker()
{
    pos += 2;
    qsizetype look = pos;
    while (look < src.size()
           && (src.at(look) == QLatin1Char(' ') || src.at(look) == QLatin1Char('\n')
               || src.at(look) == QLatin1Char('\r')))
        ++look;
    QString name;
    if (look < src.size() && src.at(look) == QLatin1Char('\\')) {
        qsizetype end = look + 1;
        while (end < src.size() && src.at(end).isLetter())
            ++end;
        name = src.mid(look + 1, end - look - 1);
    }
    if (name.startsWith(QLatin1String("bx")) || name == QLatin1String("fldinst")
        || name == QLatin1String("bkmkstart") || name == QLatin1String("bkmkend")
        || name == QLatin1String("shppict") || name == QLatin1String("nesttableprops")) {
        destinationMarker = true;
        if (name == QLatin1String("nesttableprops") && skipDepth == 0 && !inFontTable && !inColorTable
            && stylesheetDepth == 0 && !inInfo) {
            // Opening the nested row properties starts new nested lists.
            nestedProps = true;
            nestedCellx.clear();
            nestedDefs.clear();
            resetCellDef();
        }
    } else {
        destinationMarker = false;
        if (skipDepth == 0) {
            // The group is already open, so counting starts at 1. In {\*\name {a} b} the count
            // goes 1, 2 at the inner brace, 1 at its end and 0 at the last brace, where
            // handleCloseBrace() calls keepDestination() if the group is to be kept. An outer skip
            // that is already running is left alone.
            skipDepth = 1;
            // The lists are passed over as text and kept as the file wrote
            // them; the list table's levels give the paragraphs their lists.
            if ((name == QLatin1String("listtable") || name == QLatin1String("listoverridetable")) && !inFontTable
                && !inColorTable && stylesheetDepth == 0 && !inInfo) {
                keptDestination = name == QLatin1String("listtable") ? KeptDestination::ListTable
                                                                     : KeptDestination::ListOverrides;
                keptGroupStart = lastOpenBrace;
            } else if (isKeptDocumentDestination(name)) {
                keptDestination = KeptDestination::Document;
                keptGroupStart = lastOpenBrace;
            }
        }
    }
}

// Raises the depth of each destination that is open, then pushes a copy of the current state, so
// the group inherits its formatting. The counters must match those lowered in handleCloseBrace(),
// or a destination would end at the wrong brace.
void BxRtfParserPrivate::handleOpenBrace()
{
    lastOpenBrace = pos;
    // The table texts are parsed only after their group ends, so they keep the braces that
    // separate their entries.
    if (inFontTable || inColorTable || stylesheetDepth > 0)
        tableText.append(QLatin1Char('{'));
    if (inInfo) {
        ++infoDepth;
        infoText.append(QLatin1Char('{'));
    }
    // While an own destination is open, its inner braces are not counted for a header or footer
    // around it. Only the brace that opened the destination was, which is why handleCloseBrace()
    // lowers the header's count once when the destination ends.
    if (ownDest != RtfOwnDest::None) {
        if (ownDestCountsBraces()) {
            ++ownDepth;
            if (ownDestCollectsText())
                destText.append(QLatin1Char('{'));
        }
    } else if (headerFooter >= 0) {
        ++headerFooterDepth;
    }
    if (skipDepth > 0)
        ++skipDepth;
    if (inPicture)
        ++pictureDepth;
    if (inFontTable)
        ++fontTableDepth;
    if (stylesheetDepth > 0)
        ++stylesheetDepth;
    // Text before the brace becomes a run of its own, so it is not joined with text inside the
    // group.
    flushRun();
    // Beyond the depth limit groups are counted but get no state, so words there act on the
    // deepest kept state. The count lets closing braces balance again. While it is above zero the
    // stack size is not the real depth, so tests of groups.size() also ask that unkeptGroups is 0.
    if (int(groups.size()) < BxRtfLimits().maxGroupDepth)
        groups.push_back(groups.back());
    else
        ++unkeptGroups;
    destinationMarker = false;
}

// Ends whichever destinations this brace closes, then drops one group state. The order goes from
// the innermost kind outwards: skipped group, picture, field, information, own destination, header
// or footer, tables. Each path through the function calls popGroup() exactly once; a new early
// return has to do so too.
void BxRtfParserPrivate::handleCloseBrace()
{
    noteTableGroupClosing();
    const auto popGroup = [this] {
        if (unkeptGroups > 0)
            --unkeptGroups;
        else if (groups.size() > 1)
            groups.pop_back();
        unicodeSkip = groups.back().unicodeSkip;
    };
    if (skipDepth > 0 && --skipDepth == 0 && keptDestination != KeptDestination::None)
        keepDestination();
    if (inPicture) {
        if (--pictureDepth <= 0)
            closePicture();
        // The picture's braces were counted by the header or footer it is in.
        if (ownDest == RtfOwnDest::None && headerFooter >= 0 && headerFooterDepth > 1)
            --headerFooterDepth;
        popGroup();
        return;
    }
    // This must come before popGroup(), as flushRun() takes the format from the group that is
    // closing. Instruction text is not shown in the paragraph, so it goes to endFieldInstruction()
    // instead of becoming a run.
    if (inFieldInstruction)
        endFieldInstruction();
    else
        flushRun();
    // \fldrslt recorded the stack size of its own group, so braces inside the result do not match.
    // The flush above has already put the last text of the result among the runs.
    if (pageFieldDepth > 0 && unkeptGroups == 0 && int(groups.size()) == pageFieldDepth)
        closePageFieldResult();
    if (inInfo) {
        // Depth 1 is the information group itself. Inner braces are copied into infoText, so that
        // parseInfoGroup() still sees which words and text belong together.
        if (infoDepth > 1) {
            --infoDepth;
            infoText.append(QLatin1Char('}'));
            popGroup();
            return;
        }
        parseInfoGroup(infoText, metadata);
        if (!metadata.title.isEmpty())
            doc->setTitle(metadata.title);
        doc->setMetadata(metadata);
        keepInfo();
        inInfo = false;
        infoText.clear();
    }
    if (ownDest != RtfOwnDest::None) {
        if (ownDepth > 1) {
            --ownDepth;
            if (ownDestCollectsText() && ownDestCountsBraces())
                destText.append(QLatin1Char('}'));
        } else {
            closeOwnDest();
            // The brace that opened the destination was counted by an
            // enclosing header or footer destination.
            if (headerFooter >= 0 && headerFooterDepth > 1)
                --headerFooterDepth;
        }
        popGroup();
        return;
    }
    if (headerFooter >= 0) {
        if (headerFooterDepth > 1) {
            --headerFooterDepth;
        } else {
            closeHeaderFooter();
            popGroup();
            return;
        }
    }
    if (inFontTable) {
        // \fonttbl sets the depth to 0 and each entry's brace raises it to 1. A closing brace at 0
        // is thus the table's own, and one at 1 ends an entry and is copied into the text.
        if (fontTableDepth < 1) {
            parseFontTable(tableText);
            tableText.clear();
            inFontTable = false;
            kept.fontTable = keptGroupText();
            // A size of 3 means the table stands directly in the document's group; tables deeper
            // down are not noted as part of the head.
            if (groups.size() == 3 && unkeptGroups == 0)
                noteHead(QStringLiteral("fonttbl"));
            kept.fonts.clear();
            for (int number = 0; number < fontTable.size(); ++number) {
                if (!fontTable.at(number).isEmpty())
                    kept.fonts.append({number, fontTable.at(number)});
            }
            // Text that names no font is in the default font from here on.
            const QString face = plainCharFormat().fontFamily;
            if (!face.isEmpty()) {
                // The groups open around the table were pushed before any face was known, so their
                // family is still empty. All levels are filled and not just the top one, which is
                // popped a few lines further on.
                for (RtfGroupState &g : groups) {
                    if (g.charFormat.fontFamily.isEmpty())
                        g.charFormat.fontFamily = face;
                }
            }
        } else {
            --fontTableDepth;
            tableText.append(QLatin1Char('}'));
        }
    } else if (inColorTable) {
        parseColorTable(tableText);
        // The text after the last ";" is no entry.
        kept.colours = colorTable;
        // With "\red0\green0\blue0;" nothing follows the last semicolon and the last entry goes.
        // If colour words follow it with no semicolon to end them, the piece holds a backslash and
        // its entry stays.
        if (!kept.colours.isEmpty() && !tableText.section(QLatin1Char(';'), -1).contains(QLatin1Char('\\')))
            kept.colours.removeLast();
        kept.colorTable = keptGroupText();
        if (groups.size() == 3 && unkeptGroups == 0)
            noteHead(QStringLiteral("colortbl"));
        tableText.clear();
        inColorTable = false;
    } else if (stylesheetDepth > 0) {
        // \stylesheet starts its depth at 1, so 0 is reached at the table's own brace. The
        // collected text is dropped because keepStylesheet() does the work from here.
        if (--stylesheetDepth == 0) {
            tableText.clear();
            keepStylesheet();
        }
    }
    popGroup();
}

// Sends one character of content to the first destination that is open, in a fixed order: skipped
// group, picture, tables, information, own destination, field instruction, and at last the run
// text. The order matters when two are open at once, such as a picture inside a header.
void BxRtfParserPrivate::route(QChar c, bool escaped)
{
    if (skipDepth > 0)
        return;
    if (inPicture) {
        // Only digits at the picture's own level are image data; those in groups nested inside it
        // are left out. Blanks, line breaks and other characters between the digits are dropped.
        if (pictureDepth == 1 && isHexDigit(c)) {
            // Where the data begins, the group's words end.
            if (pictureHex.isEmpty() && !escaped && pictureWordsFrom >= 0 && pos > pictureWordsFrom
                && pos < src.size() && src.at(pos) == c)
                pictureWords = src.mid(pictureWordsFrom, pos - pictureWordsFrom);
            pictureHex.append(c);
        }
        return;
    }
    if (inFontTable || inColorTable || stylesheetDepth > 0) {
        tableText.append(c);
        return;
    }
    if (inInfo) {
        // The backslash is put back, so that a brace that is text can be told from one that groups
        // when infoText is parsed.
        if (escaped)
            infoText.append(QLatin1Char('\\'));
        infoText.append(c);
        return;
    }
    if (ownDest != RtfOwnDest::None && ownDestCollectsText()) {
        destText.append(c);
        return;
    }
    if (inFieldInstruction) {
        fieldInstruction.append(c);
        return;
    }
    // Line breaks in the source mean nothing in body text, so they are dropped here. The
    // collectors above receive them as they stand.
    if (!escaped && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
        return;
    runText.append(c);
}

void BxRtfParserPrivate::routeText(const QString &text)
{
    for (QChar c : text)
        route(c);
}

void BxRtfParserPrivate::skipUnicodeReplacement()
{
    for (int skipped = 0; skipped < unicodeSkip && pos < src.size(); ++skipped) {
        const QChar c = src.at(pos);
        if (c == QLatin1Char('\\') && pos + 1 < src.size()) {
            if (src.at(pos + 1) == QLatin1Char('\'')) {
                // An escape cut off by the end of the source must not carry pos past it.
                pos = std::min(src.size(), pos + 4);
                continue;
            }
            pos += 2;
            while (pos < src.size() && src.at(pos).isLetter())
                ++pos;
            if (pos < src.size() && src.at(pos) == QLatin1Char('-'))
                ++pos;
            while (pos < src.size() && src.at(pos).isDigit())
                ++pos;
            if (pos < src.size() && src.at(pos) == QLatin1Char(' '))
                ++pos;
        } else if (c == QLatin1Char('{')) {
            // A group counts as one item however much it holds, so its braces are matched here. A
            // backslash and the character after it are passed as a pair, which keeps escaped
            // braces out of the count.
            int depth = 0;
            while (pos < src.size()) {
                const QChar g = src.at(pos);
                if (g == QLatin1Char('\\')) {
                    pos += 2;
                    continue;
                }
                ++pos;
                if (g == QLatin1Char('{'))
                    ++depth;
                else if (g == QLatin1Char('}') && --depth == 0)
                    break;
            }
            // A backslash as the last character moves pos by two, one past the end, so it is
            // brought back.
            pos = std::min(pos, src.size());
        } else {
            ++pos;
        }
    }
}

// Turns the collected text into a run with the format of the top group. It has to run before that
// format changes or the group is popped, or the text would take a look it did not have. With no
// text it does nothing, so a pending bookmark waits for the next run that has some.
void BxRtfParserPrivate::flushRun()
{
    if (runText.isEmpty())
        return;
    BxRun run;
    run.text = runText;
    const BxCharFormat plain = plainCharFormat();
    // A size or face counts as unstated when no \fs or \f gave it and it still equals the plain
    // format. Both are asked, because a value that differs from plain must be kept even if the
    // flag is not set.
    run.charFormat = rtfWithUnstatedWords(top().charFormat,
                                          !top().sizeStated && top().charFormat.fontSize == plain.fontSize,
                                          !top().faceStated && top().charFormat.fontFamily == plain.fontFamily);
    // Most runs have neither: edit() keeps no record for them.
    run.extras.edit([this](BxRunExtras &x) {
        x.linkUrl = top().linkTarget;
        if (!top().linkBookmark.isEmpty()) {
            x.linkBookmarkName = top().linkBookmark;
            x.linkTargetType = 4;
        }
        x.bookmarkName = pendingBookmark;
        // The look flag alone is not enough: the underline or colour must also still be the one
        // that \fldrslt put in. A value changed since then is not the reader's own look.
        if (!top().linkTarget.isEmpty())
            x.keptAttributes = rtfLinkAsRead(
                top().linkInstruction, top().linkTarget, top().linkBookmark,
                top().linkUnderlineLook && top().charFormat.underline == UnderlineSingle,
                top().linkColourLook && top().charFormat.color == rtfLinkColour());
    });
    // Cleared after use, so that a single run carries the bookmark.
    pendingBookmark.clear();
    runs.append(run);
    runText.clear();
}

// Makes a paragraph of the collected runs and puts it in the innermost open container: a nested
// table level, a table cell, a header or footer, or the section. With force an empty paragraph is
// made too, as \par needs; \sect, \page and the end of input pass false and add none.
void BxRtfParserPrivate::finishParagraph(bool force)
{
    flushRun();
    // The record of the words read is taken and cleared before the early return below, so the next
    // paragraph starts clean even if none is made here. The pictures of the line are taken out for
    // the same reason.
    lastParagraphWords = {textCharacters, textFrom, textTo, {}, {}};
    if (textPiecesKept)
        lastParagraphWords.pieces = std::move(textPieces);
    textPieces.clear();
    textPiecesKept = true;
    textFrom = textTo = -1;
    textCharacters = 0;
    const QList<std::pair<brixo::Doc::BxImage *, bool>> pictures = std::exchange(linePictures, {});
    if (runs.isEmpty() && !force)
        return;
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->runs = runs;
    runs.clear();
    // Pictures set in the line of a paragraph with text (of the body or of a
    // header or footer) share an anchor with it, so that they are written
    // back among its words, and text typed beside them with them.
    // So do the pictures alone in the line of a body paragraph: the words
    // typed beside them are saved in that paragraph.
    const bool wordless = paragraph->plainText().trimmed().isEmpty();
    if (!pictures.isEmpty() && (!wordless || headerFooter < 0) && nesting.empty() && !top().inTable) {
        // The number comes from a counter and is shared by the paragraph and the pictures of its
        // line; that is what ties them together. Tables are left out by the condition above.
        const int anchor = ++textAnchorCounter;
        paragraph->extras.set(&BxBlockExtras::textAnchor, anchor);
        if (wordless) {
            // Words typed there take the format a run would have had.
            const BxCharFormat plain = plainCharFormat();
            paragraph->markFormat = rtfWithUnstatedWords(
                top().charFormat, !top().sizeStated && top().charFormat.fontSize == plain.fontSize,
                !top().faceStated && top().charFormat.fontFamily == plain.fontFamily);
        }
        const QString text = paragraph->plainText();
        for (const auto &[image, beforeText] : pictures) {
            image->extras.edit([this, anchor, before = beforeText, &text](BxBlockExtras &x) {
                x.textAnchor = anchor;
                x.beforeText = before;
                // One among the words knows those after it too; one after
                // the last word is simply at the end.
                const qsizetype after = text.size() - x.anchorTextBefore.size();
                // Traced with the text "Hello world" and "Hello " before the picture: after is 11
                // - 6 = 5 and "world" is stored. Each picture in a long paragraph holds a copy of
                // the text behind it, so the total for the document is limited by
                // anchorCharacters.
                if (!x.anchorTextBefore.isEmpty() && text.startsWith(x.anchorTextBefore)
                    && !text.mid(x.anchorTextBefore.size()).trimmed().isEmpty()
                    && anchorCharacters + after <= kRtfMaxAnchorCharacters) {
                    anchorCharacters += after;
                    x.anchorTextAfter = text.mid(x.anchorTextBefore.size());
                } else {
                    // Without words after it, or over the limit, the picture keeps neither part.
                    x.anchorTextBefore.clear();
                }
            });
        }
    }
    paragraph->paraFormat = top().paraFormat;
    // For a hanging indent leftIndent becomes the place of the first line: \li720\fi-360 gives 36
    // and -18 points, so 18. The change is made in the paragraph's copy; the group keeps its own
    // values, because a following paragraph without \pard uses them again and must not be shifted
    // twice.
    if (paragraph->paraFormat->firstLineIndent < 0)
        paragraph->paraFormat->leftIndent += paragraph->paraFormat->firstLineIndent;
    if (top().listOverride >= 0) {
        // The paragraph keeps the list it names and the kind of list it was
        // read as, so that a save names that list while it is unchanged.
        BxParaFormat &format = *paragraph->paraFormat;
        if (lists.apply(top().listOverride, format)) {
            BxKeptAttributes items = splitKeptAttributes(format.keptAttributes);
            items.append({QStringLiteral("rtf:ls"), QString::number(top().listOverride)});
            items.append({QStringLiteral("rtf:list"), rtfListKind(format)});
            format.keptAttributes = keptAttributesText(items);
        }
    }
    // A pending style name is for one paragraph and is cleared when used, as is the bullet image
    // below.
    if (!pendingStyleName.isEmpty()) {
        paragraph->styleName = pendingStyleName;
        pendingStyleName.clear();
    }
    if (!pendingBulletImage.isEmpty()) {
        // The value is a MIME type, a semicolon and base64 data, as in "image/png;" followed by
        // the data. Without a semicolon there is no type and the data is left empty.
        const qsizetype semicolon = pendingBulletImage.indexOf(QLatin1Char(';'));
        if (semicolon > 0)
            paragraph->paraFormat->bulletImageMimeType = pendingBulletImage.left(semicolon);
        paragraph->paraFormat->bulletImageData = QByteArray::fromBase64(
            (semicolon >= 0 ? pendingBulletImage.mid(semicolon + 1) : QString()).toLatin1());
        pendingBulletImage.clear();
    }
    // A nested level is asked before the cell around it, since both can be open at once.
    if (!nesting.empty()) {
        nesting.back().blocks.push_back(std::move(paragraph));
    } else if (top().inTable) {
        cellBlocks.push_back(std::move(paragraph));
    } else {
        // The anchor is read before the paragraph is moved into the block list, after which the
        // pointer is empty.
        const int anchor = paragraph->extras->textAnchor;
        std::vector<std::unique_ptr<BxBlock>> &blocks =
            headerFooter >= 0 ? collectors[size_t(headerFooter)] : section->blocks;
        blocks.push_back(std::move(paragraph));
        if (anchor != 0)
            placePicturesAfterWords(blocks, pictures);
    }
}

// Expects the new paragraph to be the last block already and the pictures to be in reading order.
// If the blocks before the paragraph are not exactly the pictures expected, the order is left as
// it is.
void BxRtfParserPrivate::placePicturesAfterWords(std::vector<std::unique_ptr<BxBlock>> &blocks,
                                                 const QList<std::pair<BxImage *, bool>> &pictures)
{
    // The pictures that follow words stand before the paragraph, as they
    // were read: they go after it, as the editor holds a paragraph and the
    // pictures of its line, so that the words come first on the page and
    // in the next save.
    qsizetype after = 0;
    for (const auto &[image, beforeText] : pictures)
        after += beforeText ? 0 : 1;
    if (after == 0 || blocks.size() < size_t(after) + 1)
        return;
    const auto first = blocks.end() - 1 - after;
    // The pictures that follow words are the last ones in the list. With three pictures of which
    // two follow words, the list entries 1 and 2 are compared with the two blocks before the
    // paragraph.
    for (qsizetype k = 0; k < after; ++k) {
        if ((first + k)->get() != pictures.at(pictures.size() - after + k).first)
            return;
    }
    // Moves the paragraph in front and keeps the pictures in their order: A, B, P becomes P, A, B.
    std::rotate(first, blocks.end() - 1, blocks.end());
}

QString BxRtfParserPrivate::readInlineText(InlineBlanks blanks)
{
    QString out;
    while (pos < src.size()) {
        const QChar c = src.at(pos);
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            break;
        if (c == QLatin1Char('\\')) {
            if (pos + 1 >= src.size())
                break;
            const QChar next = src.at(pos + 1);
            // Escaped backslashes and braces belong to the text, so paths
            // and names that hold them survive a save and a reopen.
            if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
                out.append(next);
                pos += 2;
                continue;
            }
            if (next != QLatin1Char('u'))
                break;
            qsizetype at = pos + 2;
            const qsizetype numberStart = at;
            if (at < src.size() && src.at(at) == QLatin1Char('-'))
                ++at;
            const qsizetype digitsStart = at;
            while (at < src.size() && src.at(at).isDigit())
                ++at;
            if (at == digitsStart)
                break;
            int value = QStringView(src).mid(numberStart, at - numberStart).toInt();
            if (value < 0)
                value += 65536;
            out.append(QChar(char16_t(value)));
            pos = at;
            // A blank ends the number; then come the replacements \uc asks.
            if (unicodeSkip != 1 && pos < src.size() && src.at(pos) == QLatin1Char(' '))
                ++pos;
            for (int skipped = 0; skipped < unicodeSkip && pos < src.size(); ++skipped) {
                const QChar after = src.at(pos);
                if (after == QLatin1Char('?'))
                    ++pos;
                else if (after != QLatin1Char('\\') && after != QLatin1Char('{') && after != QLatin1Char('}')
                         && after != QLatin1Char(' '))
                    ++pos;
                else
                    break;
            }
            continue;
        }
        out.append(c);
        ++pos;
    }
    return blanks == InlineBlanks::Keep ? out : out.trimmed();
}

// Works out from the instruction what the field's result will need: the link for HYPERLINK, or the
// page number field. The values wait in members until \fldrslt, which follows the instruction,
// picks them up.
void BxRtfParserPrivate::endFieldInstruction()
{
    const QString instruction = fieldInstruction.trimmed();
    const qsizetype at = instruction.indexOf(QLatin1String("HYPERLINK"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // The 9 is the length of HYPERLINK. With target a.htm and place p2 the link is "a.htm#p2";
        // with no target it is "#p2" and the bookmark is p2. A target that already has a "#" is
        // left as it is.
        const auto [target, place] = hyperlinkTarget(QStringView(instruction).mid(at + 9));
        // \l names a bookmark: of this document alone, or a place in the
        // target.
        fieldLink = place.isEmpty() ? target
                    : target.isEmpty() ? QLatin1Char('#') + place
                                       : target + (target.contains(QLatin1Char('#')) ? QString() : QLatin1Char('#') + place);
        fieldBookmark = target.isEmpty() ? place : QString();
        fieldLinkInstruction = fieldInstruction;
    }
    // Only the first word decides, so "PAGE \* MERGEFORMAT" is a PAGE field. The switches stay in
    // the stored instruction.
    const QString name = instruction.section(QLatin1Char(' '), 0, 0).toUpper();
    if (ownDest == RtfOwnDest::None
        && (name == QLatin1String("PAGE") || name == QLatin1String("NUMPAGES")
            || name == QLatin1String("SECTIONPAGES"))) {
        pageFieldInstruction = fieldInstruction;
        // A header's or footer's number is drawn on each page; the body's
        // keeps the number it shows, and the field it is.
        if (headerFooter >= 0)
            pageFieldText = name == QLatin1String("PAGE") ? QStringLiteral("{page}") : QStringLiteral("{pages}");
    }
    inFieldInstruction = false;
    fieldInstruction.clear();
    // Anything that reached the run text inside the instruction is dropped. \fldinst flushed the
    // run before it, so no text of the paragraph is lost.
    runText.clear();
}

// Replaces all runs of the result, from pageFieldFrom on, by one run that carries the instruction.
// It takes the format of the first of them, or the group's format if the result was empty.
void BxRtfParserPrivate::closePageFieldResult()
{
    BxRun run;
    if (pageFieldFrom < runs.size())
        run.charFormat = runs.at(pageFieldFrom).charFormat;
    else
        run.charFormat = top().charFormat;
    run.text = pageFieldText;
    // No placeholder means a field in the body, which keeps the number the file shows. The texts
    // have to be joined before the runs are removed below.
    if (run.text.isEmpty()) {
        for (qsizetype i = pageFieldFrom; i < runs.size(); ++i)
            run.text += runs.at(i).text;
    }
    run.extras.ref().fieldInstruction = pageFieldInstruction;
    if (pageFieldFrom < runs.size())
        runs.remove(pageFieldFrom, runs.size() - pageFieldFrom);
    runs.append(run);
    pageFieldDepth = 0;
    pageFieldInstruction.clear();
    pageFieldText.clear();
}

// Decides by the open destination who gets the word, in the same spirit as route() for characters.
// Words in tables and the information group are collected as text, a picture and certain own
// destinations read their words themselves, and the rest goes down the chain of handlers.
void BxRtfParserPrivate::handleWord(const RtfControlWord &word)
{
    if (skipDepth > 0)
        return;
    // The word is written back as text, for instance "\red255", and parsed when its group closes.
    // The blank is put back too, so a word and the text after it stay apart.
    if (inFontTable || inColorTable || stylesheetDepth > 0 || inInfo) {
        QString &target = inInfo && !(inFontTable || inColorTable || stylesheetDepth > 0) ? infoText : tableText;
        target.append(QLatin1Char('\\'));
        target.append(word.name);
        if (word.hasParam)
            target.append(QString::number(word.param));
        if (word.spaceConsumed)
            target.append(QLatin1Char(' '));
        return;
    }
    if (inPicture) {
        handlePictureWord(word);
        return;
    }
    switch (ownDest) {
    case RtfOwnDest::CodeBlock:
    case RtfOwnDest::MathBlock:
    case RtfOwnDest::Rule:
    case RtfOwnDest::Image:
    case RtfOwnDest::Shape:
    case RtfOwnDest::Connector:
    case RtfOwnDest::Insert:
    case RtfOwnDest::Delete:
        if (word.name == QLatin1String("u"))
            handleStandardWord(word);
        else
            handleObjectParameter(word);
        return;
    default:
        break;
    }
    // The first of these words ends the document's own words. As the flag is then cleared for
    // good, a later \sectd cannot open the section words again, and any of the five closes them.
    if (word.name == QLatin1String("sectd") || word.name == QLatin1String("pard") || word.name == QLatin1String("par")
        || word.name == QLatin1String("plain") || word.name == QLatin1String("sect")) {
        // The first \sectd before the body opens the section's own words.
        sectionWordsOpen = word.name == QLatin1String("sectd") && documentWordsOpen && groups.size() == 2
                           && unkeptGroups == 0 && headerFooter < 0 && !bodyBegun();
        if (sectionWordsOpen) {
            kept.sectionWords = QStringLiteral("\\sectd ");
            noteHead(QStringLiteral("=sectd"));
        }
        documentWordsOpen = false;
    }
    // The words the writer writes with values of its own, where the file
    // stated them before its body.
    static const QStringList headWords{QStringLiteral("ansi"),    QStringLiteral("ansicpg"), QStringLiteral("uc"),
                                       QStringLiteral("deff"),    QStringLiteral("deftab"),  QStringLiteral("paperw"),
                                       QStringLiteral("paperh"),  QStringLiteral("margt"),   QStringLiteral("margb"),
                                       QStringLiteral("margl"),   QStringLiteral("margr"),   QStringLiteral("headery"),
                                       QStringLiteral("footery"), QStringLiteral("landscape")};
    // Size 2 is the document's own group, so the same word inside a nested group is not noted. The
    // blank is noted with the name, because the source may have the word with or without it.
    if (groups.size() == 2 && unkeptGroups == 0 && ownDest == RtfOwnDest::None && headerFooter < 0
        && headWords.contains(word.name))
        noteHead(QLatin1Char('=') + word.name + (word.spaceConsumed ? QStringLiteral(" ") : QString()));
    if (word.name == QLatin1String("mmathPr") && lastOpenBrace >= 0 && isKeptDocumentDestination(word.name)) {
        // Word's mathematics settings, a group of its own without \*.
        skipDepth = 1;
        keptDestination = KeptDestination::Document;
        keptGroupStart = lastOpenBrace;
        return;
    }
    // The first handler that returns true ends the search. Handlers also return true for a word
    // they know but ignore, such as one that lacks its number, so it does not fall through to
    // keepDocumentWord().
    if (handleOwnWord(word) || handleStandardWord(word) || handleCharacterWord(word)
        || handleParagraphWord(word) || handleSectionWord(word) || handleTableWord(word))
        return;
    // \- (optional hyphen) and unknown words have no effect, but those of
    // the document's formatting are kept for the save.
    keepDocumentWord(word);
}

bool BxRtfParserPrivate::handleStandardWord(const RtfControlWord &w)
{
    const QString &n = w.name;
    if (n == QLatin1String("u")) {
        if (!w.hasParam)
            return true;
        int unit = w.param;
        if (unit < 0)
            unit += 65536;
        route(QChar(char16_t(unit)));
        skipUnicodeReplacement();
        return true;
    }
    if (n == QLatin1String("uc")) {
        if (w.hasParam) {
            unicodeSkip = std::max(0, w.param);
            // Beyond the depth limit the top state belongs to an outer group and must not change.
            // Its count is brought back from there when the inner group closes.
            if (unkeptGroups == 0)
                top().unicodeSkip = unicodeSkip;
            // The document's own, where Word states it with the code page.
            if (groups.size() == 2 && unkeptGroups == 0 && kept.unicodeSkip < 0 && !bodyBegun()
                && ownDest == RtfOwnDest::None && headerFooter < 0)
                kept.unicodeSkip = unicodeSkip;
        }
        return true;
    }
    if (n == QLatin1String("ansicpg")) {
        if (w.hasParam) {
            codePage = w.param;
            kept.codePage = w.param;
        }
        return true;
    }
    if (n == QLatin1String("deff")) {
        if (w.hasParam && !inFontTable) {
            // \deff normally comes before the font table, so the number is only stored; the face
            // is looked up by plainCharFormat().
            defaultFontNumber = w.param;
            kept.defaultFont = w.param;
        }
        return true;
    }
    if (n == QLatin1String("fonttbl")) {
        keptGroupStart = lastOpenBrace;
        tableText.clear();
        inFontTable = true;
        fontTableDepth = 0;
        return true;
    }
    if (n == QLatin1String("colortbl")) {
        keptGroupStart = lastOpenBrace;
        tableText.clear();
        inColorTable = true;
        return true;
    }
    if (n == QLatin1String("stylesheet")) {
        keptGroupStart = lastOpenBrace;
        tableText.clear();
        stylesheetDepth = 1;
        return true;
    }
    if (n == QLatin1String("info")) {
        keptGroupStart = lastOpenBrace;
        infoText.clear();
        inInfo = true;
        infoDepth = 1;
        return true;
    }
    // Cleared here so that a field whose instruction is missing or unknown does not take over the
    // link or page number of the field before it.
    if (n == QLatin1String("field")) {
        fieldLink.clear();
        fieldBookmark.clear();
        fieldLinkInstruction.clear();
        pageFieldInstruction.clear();
        pageFieldText.clear();
        pageFieldDepth = 0;
        return true;
    }
    if (n == QLatin1String("fldinst")) {
        flushRun();
        fieldInstruction.clear();
        inFieldInstruction = true;
        return true;
    }
    if (n == QLatin1String("fldrslt")) {
        flushRun();
        // The result of a field inside another page field's result must not move the mark, so it
        // is set only when none is open.
        if (!pageFieldInstruction.isEmpty() && pageFieldDepth == 0 && unkeptGroups == 0) {
            pageFieldDepth = int(groups.size());
            pageFieldFrom = runs.size();
        }
        // The link is held in the group state and ends with the result's group. For a field that
        // is no link the values are empty, which also ends a link inherited from an outer group.
        top().linkTarget = fieldLink;
        top().linkBookmark = fieldBookmark;
        top().linkInstruction = fieldLinkInstruction;
        if (!fieldLink.isEmpty()) {
            // A link is shown underlined in the link colour where the file
            // gives it no underline or no colour of its own; that look is the
            // reader's, and no word of the file.
            top().linkUnderlineLook = top().charFormat.underline == UnderlineNone;
            top().linkColourLook = !top().charFormat.color.isValid();
            if (top().linkUnderlineLook)
                top().charFormat.underline = UnderlineSingle;
            if (top().linkColourLook)
                top().charFormat.color = rtfLinkColour();
        }
        return true;
    }
    if (n == QLatin1String("pict")) {
        inPicture = true;
        pictureDepth = 1;
        // The words of the picture begin right after \pict and its number. pos is already past the
        // blank if there was one, so it is taken back by one.
        pictureWordsFrom = pos - (w.spaceConsumed ? 1 : 0);
        pictureWords.clear();
        pictureHex.clear();
        pictureMime.clear();
        runText.clear();
        pictureWidth = pictureHeight = 0;
        return true;
    }
    if (n == QLatin1String("listtext")) {
        // The label a list paragraph shows, for readers without lists.
        if (!lists.isEmpty() && skipDepth == 0) {
            // The label is skipped only when lists have been read; otherwise it stays as ordinary
            // text, so the reader still sees it.
            skipDepth = 1;
            if (groups.size() == 3 && unkeptGroups == 0)
                listTextStart = lastOpenBrace;
        }
        return true;
    }
    if (n == QLatin1String("nonesttables")) {
        // The group holds text for readers that cannot show nested tables. Nested tables are read
        // here, so taking it too would give their content twice.
        if (skipDepth == 0)
            skipDepth = 1;
        return true;
    }
    return false;
}

// Changes the character format of the top group. It returns false for words it does not know,
// which leaves them to the next handler.
bool BxRtfParserPrivate::handleCharacterWord(const RtfControlWord &w)
{
    const QString &n = w.name;
    // A switch word without a number or with any number but 0 turns on: \b and \b1 make bold, \b0
    // ends it.
    const bool on = !w.hasParam || w.param != 0;
    BxCharFormat *f = nullptr;
    // The text so far must become a run before the format changes. Doing this on first use means
    // that words handled elsewhere do not cut the run, and that one word flushes at most once.
    const auto fmt = [&]() -> BxCharFormat & {
        if (!f) {
            flushRun();
            f = &top().charFormat;
        }
        return *f;
    };
    // A link's underline or colour stated by the file is the file's own.
    if (n.startsWith(QLatin1String("ul")))
        top().linkUnderlineLook = false;
    if (n == QLatin1String("cf"))
        top().linkColourLook = false;
    if (n == QLatin1String("b")) fmt().bold = on;
    else if (n == QLatin1String("i")) fmt().italic = on;
    else if (n == QLatin1String("ul")) fmt().underline = on ? UnderlineSingle : UnderlineNone;
    else if (n == QLatin1String("uldb")) fmt().underline = UnderlineDouble;
    else if (n == QLatin1String("uld")) fmt().underline = UnderlineDotted;
    else if (n == QLatin1String("uldash")) fmt().underline = UnderlineDashed;
    else if (n == QLatin1String("ulwave")) fmt().underline = UnderlineWavy;
    else if (n == QLatin1String("ulth")) fmt().underline = UnderlineThick;
    else if (n == QLatin1String("ulnone")) fmt().underline = UnderlineNone;
    else if (n == QLatin1String("strike") || n == QLatin1String("striked")) fmt().strikethrough = on;
    else if (n == QLatin1String("caps")) fmt().allCaps = on;
    else if (n == QLatin1String("scaps")) fmt().smallCaps = on;
    else if (n == QLatin1String("v")) fmt().hidden = on;
    else if (n == QLatin1String("super")) fmt().verticalAlign = on ? VerticalSuperscript : VerticalBaseline;
    else if (n == QLatin1String("sub")) fmt().verticalAlign = on ? VerticalSubscript : VerticalBaseline;
    else if (n == QLatin1String("nosupersub")) fmt().verticalAlign = VerticalBaseline;
    else if (n == QLatin1String("plain")) {
        // The stated flags are reset with the format, so a size or face that follows from \plain
        // alone is not taken for one the file gave.
        fmt() = plainCharFormat();
        top().sizeStated = top().faceStated = false;
        charBorderPending = false;
    } else if (n == QLatin1String("chbrdr")) {
        fmt().charBorder = true;
        cellBorderTarget = 0;
        tableBorderTarget = 0;
        charBorderPending = true;
    } else if (n == QLatin1String("fs") || n == QLatin1String("f") || n == QLatin1String("af")
               || n == QLatin1String("cf") || n == QLatin1String("cb") || n == QLatin1String("highlight")
               || n == QLatin1String("expndtw") || n == QLatin1String("charscalex")
               || n == QLatin1String("up") || n == QLatin1String("dn")) {
        // A word that lacks its number is used up without cutting the run.
        if (!w.hasParam)
            return true;
        BxCharFormat &format = fmt();
        const int p = w.param;
        if (n == QLatin1String("fs")) {
            // \fs counts half-points: \fs24 is 12 points.
            format.fontSize = p * 0.5;
            top().sizeStated = true;
        } else if (n == QLatin1String("f") || n == QLatin1String("af")) {
            // A number the table does not name leaves the face as it stands.
            if (p >= 0 && p < fontTable.size() && !fontTable.at(p).isEmpty())
                (n == QLatin1String("f") ? format.fontFamily : format.latinFontFamily) = fontTable.at(p);
            if (n == QLatin1String("f"))
                top().faceStated = true;
        } else if (n == QLatin1String("cf")) {
            if (p >= 0 && p < colorTable.size())
                format.color = colorTable.at(p);
        } else if (n == QLatin1String("cb") || n == QLatin1String("highlight")) {
            if (p >= 0 && p < colorTable.size())
                format.bgColor = colorTable.at(p);
        } else if (n == QLatin1String("expndtw")) {
            // The spacing is kept as a percentage of the run's font size, as
            // the writer measures it.
            const double size = format.fontSize > 0 ? format.fontSize : 10.0;
            // \expndtw is in twentieths of a point: 20 is 1 point, which at 12 points is about
            // 8.33 percent. The size used is the one in force when the word is read, or 10 if
            // there is none.
            format.letterSpacing = p / 20.0 / size * 100.0;
        } else if (n == QLatin1String("charscalex")) {
            format.charWidth = p;
        } else if (n == QLatin1String("up")) {
            format.baselineOffset = p * 0.5;
        } else {
            format.baselineOffset = -(p * 0.5);
        }
    } else {
        return false;
    }
    return true;
}

// Changes the paragraph format of the top group, which finishParagraph() copies when the paragraph
// ends. A word anywhere before \par therefore acts on the whole paragraph. Lengths are in twips,
// 20 to a point, so \li720 is 36 points.
bool BxRtfParserPrivate::handleParagraphWord(const RtfControlWord &w)
{
    const QString &n = w.name;
    RtfGroupState &g = top();
    BxParaFormat &p = g.paraFormat;
    const int v = w.param;
    static const QStringList needsParam = {
        QStringLiteral("li"), QStringLiteral("ri"), QStringLiteral("fi"), QStringLiteral("sb"),
        QStringLiteral("sa"), QStringLiteral("sl"), QStringLiteral("slmult"), QStringLiteral("ilvl"),
        QStringLiteral("outlinelevel"), QStringLiteral("s"), QStringLiteral("cbpat"), QStringLiteral("tx"),
        QStringLiteral("ls")};
    // Without its number such a word has no effect, so a missing value is not taken for a real
    // one.
    if (needsParam.contains(n) && !w.hasParam)
        return true;
    if (n == QLatin1String("ql")) p.alignment = 0;
    else if (n == QLatin1String("qc")) p.alignment = 1;
    else if (n == QLatin1String("qr")) p.alignment = 2;
    else if (n == QLatin1String("qj")) p.alignment = 3;
    else if (n == QLatin1String("li")) p.leftIndent = v / 20.0;
    else if (n == QLatin1String("ri")) p.rightIndent = v / 20.0;
    else if (n == QLatin1String("fi")) p.firstLineIndent = v / 20.0;
    else if (n == QLatin1String("sb")) p.spaceBefore = v / 20.0;
    else if (n == QLatin1String("sa")) p.spaceAfter = v / 20.0;
    else if (n == QLatin1String("sl")) g.pendingLineSpacing = v;
    else if (n == QLatin1String("slmult")) {
        // \sl comes first and its meaning depends on \slmult. \sl360\slmult1 gives mode 4 with 1.5
        // lines, \sl-240\slmult0 gives mode 3 with 12 points, and \sl300\slmult0 gives mode 5 with
        // 15 points.
        const int s = g.pendingLineSpacing;
        if (v == 1) {
            p.lineSpacingMode = 4;
            p.lineSpacingValue = s / 240.0;
        } else if (s < 0) {
            p.lineSpacingMode = 3;
            p.lineSpacingValue = -s / 20.0;
        } else if (s > 0) {
            p.lineSpacingMode = 5;
            p.lineSpacingValue = s / 20.0;
        }
    } else if (n == QLatin1String("ilvl")) p.numberingLevel = v;
    else if (n == QLatin1String("ls")) g.listOverride = v;
    else if (n == QLatin1String("outlinelevel")) {
        // RTF counts outline levels from 0 and the document from 1, so \outlinelevel0 becomes 1.
        // Numbers above 5 leave the level as it was.
        if (v >= 0 && v <= 5)
            p.outlineLevel = v + 1;
    } else if (n == QLatin1String("s")) {
        // A file with a stylesheet names its headings there; the paragraph
        // keeps the number of its style for the save.
        if (haveStylesheet) {
            const int level = styleHeadingLevels.value(v, -1);
            if (level >= 1 && level <= 6)
                p.outlineLevel = level;
            p.keptAttributes = keptAttributeItem(QStringLiteral("rtf:s"), QString::number(v));
        } else if (v >= 1 && v <= 6) {
            // Without a stylesheet the style number itself is taken as the heading level.
            p.outlineLevel = v;
        }
    } else if (n == QLatin1String("keepn")) p.keepWithNext = true;
    else if (n == QLatin1String("keep")) p.keepLinesTogether = true;
    else if (n == QLatin1String("pagebb")) p.pageBreakBefore = true;
    else if (n == QLatin1String("aspalpha")) p.autoSpaceEAsianEng = true;
    else if (n == QLatin1String("aspnum")) p.autoSpaceEAsianNum = true;
    else if (n == QLatin1String("cbpat")) {
        // Entry 0 gives no shading. An entry that holds no colour of its own is shaded black.
        if (v >= 1 && v < colorTable.size()) {
            const QColor c = colorTable.at(v);
            p.shadingColor = c.isValid() ? c.name() : QStringLiteral("#000000");
        }
    } else if (n == QLatin1String("tqc")) g.pendingTabAlignment = 1;
    else if (n == QLatin1String("tqr")) g.pendingTabAlignment = 2;
    else if (n == QLatin1String("tqdec")) g.pendingTabAlignment = 3;
    else if (n == QLatin1String("tldot")) g.pendingTabLeader = QLatin1Char('.');
    else if (n == QLatin1String("tlhyph")) g.pendingTabLeader = QLatin1Char('-');
    else if (n == QLatin1String("tlmdot")) g.pendingTabLeader = QChar(0x00B7);
    else if (n == QLatin1String("tlth") || n == QLatin1String("tlul")) g.pendingTabLeader = QLatin1Char('_');
    else if (n == QLatin1String("tx")) {
        // The alignment and leader words come before the \tx they belong to. \tqr\tldot\tx9000
        // makes a right tab with dots at 450 points; both are then cleared, so the next \tx starts
        // plain.
        if (v > 0) {
            BxTabStop tab;
            tab.position = v / 20.0;
            tab.alignment = g.pendingTabAlignment;
            tab.leader = g.pendingTabLeader;
            p.tabStops.append(tab);
            g.pendingTabAlignment = 0;
            g.pendingTabLeader = QChar();
        }
    } else if (n == QLatin1String("pard")) {
        // \pard resets the paragraph's format but not the character format, which waits for
        // \plain. It also leaves the table and the list, so a cell or list paragraph has to state
        // \intbl or \ls again after it.
        flushRun();
        openParagraphSpan(w);
        RtfGroupState &state = top();
        state.paraFormat = BxParaFormat();
        state.pendingLineSpacing = 0;
        state.pendingTabAlignment = 0;
        state.pendingTabLeader = QChar();
        state.inTable = false;
        state.listOverride = -1;
    } else {
        return false;
    }
    return true;
}

// Handles page setup, breaks and the end of paragraphs, and returns false for words it leaves to
// the table handler or to keepDocumentWord().
bool BxRtfParserPrivate::handleSectionWord(const RtfControlWord &w)
{
    const QString &n = w.name;
    // This refers to the page of the section that is current now. The \sect branch replaces that
    // section, so it writes through section and not through setup.
    BxPageSetup &setup = section->pageSetup;
    const int v = w.param;
    if (openWordHeaderFooter(w))
        return true;
    if (n == QLatin1String("titlepg")) {
        setup.firstPageHeaderDifferent = setup.firstPageFooterDifferent = true;
        return true;
    }
    if (n == QLatin1String("facingp")) {
        facingPages = true;
        return false; // a word of the document's formatting, kept as read
    }
    if (n == QLatin1String("par")) {
        // A picture's record is followed by its \pict before any paragraph ends.
        pictureOfRecord = nullptr;
        // A paragraph outside a table ends the table before it. finishTable() must come first, so
        // that the table stands before the paragraph in the section. The blocks it adds are
        // counted for the open paragraph span.
        if (table && !top().inTable) {
            const size_t before = section->blocks.size();
            finishTable();
            if (paragraphSpan && paragraphSpan->afterTable && !paragraphSpan->paragraph)
                paragraphSpan->blocks += section->blocks.size() - before;
        }
        // Each swallowed \par drops the text gathered before it and makes no paragraph.
        if (parSwallow > 0) {
            --parSwallow;
            runText.clear();
            runs.clear();
        } else {
            // An empty line in the file is a \par with no text and must be kept, so the paragraph
            // is forced.
            finishParagraph(true);
            paragraphSpanReachedPar();
        }
    } else if (n == QLatin1String("line")) {
        runText.append(QLatin1Char('\n'));
    } else if (n == QLatin1String("tab")) {
        runText.append(QLatin1Char('\t'));
    } else if (n == QLatin1String("sect")) {
        // The paragraph is not forced, so \sect right after \par adds no empty one.
        finishParagraph(false);
        // A new section starts from the page of the document and not from that of the section
        // before it. Until a \sectd has recorded that page, RTF's defaults are set below, as
        // parse() does for the first section.
        const BxPageSetup page = documentPageSetup.value_or(BxPageSetup());
        section = doc->addSection();
        section->pageSetup = page;
        if (!documentPageSetup) {
            section->pageSetup.paperSize = PaperLetter;
            section->pageSetup.margins.left = section->pageSetup.margins.right = kRtfUnstatedSideMargin;
        }
    } else if (n == QLatin1String("sectd")) {
        // A section starts from the page the document's own words gave
        // (\paperw, \margl... before the first section), not from ours.
        if (!documentPageSetup)
            documentPageSetup = setup;
        setup = *documentPageSetup;
    } else if (n == QLatin1String("column") || n == QLatin1String("page")) {
        finishParagraph(false);
        auto pageBreak = std::make_unique<BxPageBreak>();
        pageBreak->columnBreak = n == QLatin1String("column");
        section->addBlock(std::move(pageBreak));
    } else if (n == QLatin1String("landscape")) {
        setup.orientation = 1;
    } else if (n == QLatin1String("paperw") || n == QLatin1String("paperh") || n == QLatin1String("margt")
               || n == QLatin1String("margb") || n == QLatin1String("margl") || n == QLatin1String("margr")
               || n == QLatin1String("headery") || n == QLatin1String("footery") || n == QLatin1String("cols")
               || n == QLatin1String("colsx") || n == QLatin1String("deftab")) {
        if (!w.hasParam)
            return true;
        // \paperw12240 is 612 points. \cols is a plain count and uses the number as it is.
        const double points = v / 20.0;
        if ((n.startsWith(QLatin1String("marg")) || n == QLatin1String("headery") || n == QLatin1String("footery"))
            && !statedMargins.contains(n))
            statedMargins.append(n);
        if (n == QLatin1String("paperw") || n == QLatin1String("paperh")) {
            // A size stated on one side keeps the other of the page so far.
            if (setup.paperSize != PaperCustom) {
                // The size so far has to be read before paperSize becomes custom, as it is worked
                // out from the setup. When the second side is stated the page is already custom
                // and just that side changes.
                const auto [width, height] = paperSizePoints(setup);
                setup.customSize = QSizeF(width, height);
                setup.paperSize = PaperCustom;
            }
            (n == QLatin1String("paperw") ? setup.customSize.rwidth() : setup.customSize.rheight()) = points;
            kept.paperUnstated = false;
        } else if (n == QLatin1String("margt")) setup.margins.top = points;
        else if (n == QLatin1String("margb")) setup.margins.bottom = points;
        else if (n == QLatin1String("margl")) setup.margins.left = points;
        else if (n == QLatin1String("margr")) setup.margins.right = points;
        else if (n == QLatin1String("headery")) setup.margins.header = points;
        else if (n == QLatin1String("footery")) setup.margins.footer = points;
        else if (n == QLatin1String("cols")) setup.columns = v;
        else if (n == QLatin1String("colsx")) setup.columnSpacing = points;
        else if (v > 0) defaultTab = points;
    } else {
        return false;
    }
    return true;
}

// Runs after the loop for complete input and for input that ended early with groups or tables
// still open. The last paragraph is finished first, as it may belong to a cell; then nested levels
// and the outer table are closed. What follows looks through the whole document and needs all
// blocks in place.
void BxRtfParserPrivate::endOfInput()
{
    finishParagraph(false);
    popNestingLevels(1);
    finishTable();
    applyEndOfInputObjects();
    if (!kept.info.isEmpty()) {
        const BxRtfTextCounts counts = rtfTextCounts(*doc);
        // The counts are needed only if an information group was kept, and they are taken after
        // the objects are applied, so that they cover the finished document.
        kept.wordsAsRead = counts.words;
        kept.charactersAsRead = counts.characters;
        kept.charactersWithSpacesAsRead = counts.charactersWithSpaces;
    }
    kept.fontTableUnstated = kept.fontTable.isEmpty();
    kept.stylesheetUnstated = kept.stylesheet.isEmpty() && !haveStylesheet;
    kept.colorTableUnstated = kept.colorTable.isEmpty() && colorTable.isEmpty();
    // A margin the file never stated still has a value in the setup, so the names of the missing
    // words are kept apart from the values.
    for (const char *word : {"margt", "margb", "margl", "margr", "headery", "footery"}) {
        if (!statedMargins.contains(QLatin1String(word)))
            kept.unstatedMargins.append(QLatin1String(word));
    }
    for (const BxSection &s : doc->sections())
        kept.evenStoriesAsRead = kept.evenStoriesAsRead || s.pageSetup.evenPageHeaderDifferent
                                 || s.pageSetup.evenPageFooterDifferent;
    // The line breaks of what the file wrote before its body.
    constexpr qsizetype kMaxHeadCharacters = 4LL * 1048576;
    // With no recorded end the whole source counts as the head. Above 4,194,304 characters the
    // line breaks are not gathered and headBreaksAsRead is not set here. The source is still held
    // at this point; parse() clears it afterwards.
    const qsizetype head = headEnd >= 0 ? headEnd : src.size();
    if (head <= kMaxHeadCharacters) {
        kept.headBreaks = rtfLineBreaks(QStringView(src).left(head));
        kept.headBreaksAsRead = true;
    }
    resolveBookmarks();
    keepParagraphs();
    keepTables();
    // The records travel with the document as parts of their own, and none is added when there is
    // nothing to keep.
    if (!keptPictures.isEmpty())
        doc->setOriginalPart(BxRtfKeptPictures::partName(), keptPictures.toRecord(), BxFileFormat::Rtf);
    if (!kept.isEmpty())
        doc->setOriginalPart(BxRtfKeptHeader::partName(), kept.toRecord(), BxFileFormat::Rtf);
    // \deftab holds for the whole document, while sections may have been added after it was read,
    // so it is given to all of them at the end.
    if (defaultTab > 0) {
        for (BxSection &s : doc->sections())
            s.pageSetup.defaultTabStop = defaultTab;
    }
}

void BxRtfParserPrivate::resolveBookmarks()
{
    // The body is one story across its sections; each header and footer is
    // one of its own.
    QList<BxParagraph *> body;
    for (BxSection &s : doc->sections()) {
        // The body's paragraphs are gathered over all sections and resolved once after the loop,
        // because a bookmark may begin in one section and end in another. The six header and
        // footer stories are resolved one by one, so a boundary in one cannot pair with one
        // elsewhere.
        body += rtfStoryParagraphs(s.blocks, s.blockFlowOrder());
        for (const auto *story : {&s.header, &s.footer, &s.firstPageHeader, &s.firstPageFooter, &s.evenPageHeader,
                                  &s.evenPageFooter})
            resolveBookmarkBoundaries(rtfStoryParagraphs(*story));
    }
    resolveBookmarkBoundaries(body);
}

} // namespace brixo::Rtf
