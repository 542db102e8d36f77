#include "formats/docx/bxdocxtypednote.h"

#include "bxdocxreader_p.h"
#include "bxdocxwriter_p.h"

#include "doc/bxparagraph.h"

#include <QJsonObject>
#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// What a note's markup shows as words, element by element, as the reader
// takes them: each paragraph no other paragraph holds, and in it the words
// of its w:t and w:delText, its tabs, breaks and symbols, and each formula
// as one character.
struct NoteWords
{
    struct Piece
    {
        int paragraph = 0;
        qsizetype at = 0; // among the paragraph's words
        QString text;
        bool isText = false;         // a w:t, whose words may take typed ones
        qsizetype tagStart = 0;      // in the markup: the start tag
        qsizetype contentStart = 0;  // its words
        qsizetype contentEnd = 0;
        bool preserved = false;      // xml:space="preserve"
        bool isFormula = false;      // an m:oMath, one character among the words
        qsizetype elementEnd = 0;    // past a formula's end tag
        QString runOpening;          // a w:t's run: its start tag and properties
    };
    QList<Piece> pieces;
    QStringList paragraphs;
};

QStringView localName(const QXmlStreamReader &reader)
{
    const QStringView qualified = reader.qualifiedName();
    return qualified.mid(qualified.lastIndexOf(u':') + 1);
}

std::optional<NoteWords> noteWordsOf(const QString &text)
{
    NoteWords out;
    // The note stands alone, without the declarations of its part's root.
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int paragraphDepth = -1;
    qsizetype runStart = -1; // the start tag of the run the reader is in
    qsizetype runOpeningEnd = -1;
    int runDepth = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == runDepth)
                runDepth = -1;
            if (depth-- == paragraphDepth)
                paragraphDepth = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = localName(reader);
        if (paragraphDepth < 0) {
            if (name == u"p") {
                paragraphDepth = depth;
                out.paragraphs.append(QString());
            }
            continue;
        }
        NoteWords::Piece piece;
        piece.paragraph = int(out.paragraphs.size()) - 1;
        piece.at = out.paragraphs.last().size();
        if (name == u"r") {
            runDepth = depth;
            runOpeningEnd = reader.characterOffset();
            runStart = text.lastIndexOf(QLatin1Char('<'), runOpeningEnd - 1);
            continue;
        }
        if (name == u"rPr" && depth == runDepth + 1) {
            reader.skipCurrentElement();
            --depth;
            runOpeningEnd = reader.characterOffset();
            continue;
        }
        if (name == u"oMath") {
            piece.isFormula = true;
            piece.tagStart = text.lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
            reader.skipCurrentElement();
            --depth;
            piece.elementEnd = reader.characterOffset();
            piece.text = QChar(QChar::ObjectReplacementCharacter);
        } else if (name == u"t" || name == u"delText") {
            piece.isText = name == u"t";
            // The reader may have read on past a tag's first character:
            // each tag is found back from where the reader ends it.
            piece.contentStart = reader.characterOffset();
            piece.tagStart = text.lastIndexOf(QLatin1Char('<'), piece.contentStart - 1);
            piece.preserved = reader.attributes().value(QLatin1String("xml:space")) == u"preserve";
            if (runDepth >= 0 && runStart >= 0 && runOpeningEnd > runStart)
                piece.runOpening = text.mid(runStart, runOpeningEnd - runStart);
            while (!reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement) {
                    piece.contentEnd = text.lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
                    break;
                }
                if (inner == QXmlStreamReader::Characters)
                    piece.text += reader.text();
                else if (inner == QXmlStreamReader::StartElement)
                    return std::nullopt; // not words alone
            }
            --depth;
        } else if (name == u"tab") {
            piece.text = QChar(0x0009);
        } else if (name == u"br") {
            piece.text = reader.attributes().value(QLatin1String("w:type")) == u"page" ? QChar(0x000C)
                                                                                        : QChar(0x2028);
        } else if (name == u"cr") {
            piece.text = QChar(0x2028);
        } else if (name == u"sym") {
            bool ok = false;
            const uint code = reader.attributes().value(QLatin1String("w:char")).toUInt(&ok, 16);
            if (!ok || code == 0 || code >= 0x110000 || (code >= 0xD800 && code < 0xE000))
                continue;
            piece.text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (name == u"drawing" || name == u"pict" || name == u"AlternateContent" || name == u"object"
                   || name == u"instrText" || name == u"oMathPara") {
            // Pictures, shapes and their text boxes, field codes and
            // formulas are not the paragraph's words as they stand.
            reader.skipCurrentElement();
            --depth;
            continue;
        } else {
            continue;
        }
        out.paragraphs.last() += piece.text;
        out.pieces.append(piece);
    }
    if (reader.hasError() || out.paragraphs.isEmpty())
        return std::nullopt;
    return out;
}

bool typable(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0x2028 && c.unicode() != 0x2029 && !c.isLowSurrogate()
           && c.unicode() != 0x7F;
}

} // namespace

std::optional<QByteArray> noteWithTypedWords(const QByteArray &markup, const BxParagraph &note,
                                             const QByteArray &asRead, const QList<const BxBlock *> &drawings)
{
    if (markup.isEmpty() || asRead.isEmpty() || note.runs.size() < 2)
        return std::nullopt;
    const QString text = QString::fromUtf8(markup);
    const std::optional<NoteWords> words = noteWordsOf(text);
    if (!words)
        return std::nullopt;
    // The words as read, as the body holds them: a paragraph without words
    // adds none, nor a break.
    QString was = words->paragraphs.first();
    QList<qsizetype> starts{0};
    for (qsizetype i = 1; i < words->paragraphs.size(); ++i) {
        if (!words->paragraphs.at(i).isEmpty())
            was += QChar(0x2028);
        starts.append(was.size());
        was += words->paragraphs.at(i);
    }
    // A formula's run stands for its one character, as in the markup.
    const auto runText = [&](qsizetype r) {
        const BxRun &run = note.runs.at(r);
        return keptOfficeMathRoot(run.extras->extraXml) == u"oMath"
                   ? QString(QChar(QChar::ObjectReplacementCharacter))
                   : run.text;
    };
    QString now;
    for (qsizetype r = 1; r < note.runs.size(); ++r)
        now += runText(r);
    const qsizetype typed = now.size() - was.size();
    if (typed <= 0)
        return std::nullopt;
    qsizetype at = 0;
    while (at < was.size() && was.at(at) == now.at(at))
        ++at;
    if (QStringView(now).mid(at + typed) != QStringView(was).mid(at))
        return std::nullopt;
    const QString inserted = now.mid(at, typed);
    for (const QChar c : inserted) {
        if (!typable(c))
            return std::nullopt;
    }
    // The typed words stand in one run, alone or among words as read:
    // without them, the note is as read.
    const auto runAt = [&](qsizetype offset) {
        qsizetype run = 1;
        for (qsizetype start = 0; run < note.runs.size(); ++run) {
            start += runText(run).size();
            if (offset < start)
                break;
        }
        return run;
    };
    const qsizetype run = runAt(at);
    qsizetype runStart = 0;
    for (qsizetype r = 1; r < run; ++r)
        runStart += runText(r).size();
    if (run >= note.runs.size() || runStart + runText(run).size() < at + typed || runText(run) != note.runs.at(run).text)
        return std::nullopt;
    std::unique_ptr<BxBlock> copy = note.clone();
    auto &untyped = static_cast<BxParagraph &>(*copy);
    const bool alone = note.runs.at(run).text.size() == typed;
    if (alone)
        untyped.runs.removeAt(run);
    else
        untyped.runs[run].text.remove(at - runStart, typed);
    if (noteParagraphDigest(untyped, drawings) != asRead)
        return std::nullopt;
    // The paragraph typed into, and the w:t beside the typed words: the one
    // before them, else the one after. The typed words take the format of
    // the run they join.
    qsizetype paragraph = starts.size() - 1;
    while (paragraph > 0 && starts.at(paragraph) > at)
        --paragraph;
    const qsizetype local = at - starts.at(paragraph);
    if (local > words->paragraphs.at(paragraph).size())
        return std::nullopt;
    const auto pieceAt = [&](qsizetype offset) -> const NoteWords::Piece * {
        for (const NoteWords::Piece &piece : words->pieces) {
            if (piece.paragraph == paragraph && piece.at <= offset && offset < piece.at + piece.text.size())
                return &piece;
        }
        return nullptr;
    };
    const auto sameRun = [&](qsizetype offset) {
        if (!alone)
            return true;
        const qsizetype other = runAt(offset);
        if (other >= note.runs.size())
            return false;
        QJsonObject typedRun = note.runs.at(run).toJson();
        QJsonObject otherRun = note.runs.at(other).toJson();
        typedRun.remove(QLatin1String("text"));
        otherRun.remove(QLatin1String("text"));
        return typedRun == otherRun;
    };
    const NoteWords::Piece *piece = nullptr;
    qsizetype within = 0;
    if (local > 0 && (piece = pieceAt(local - 1)) && piece->isText && sameRun(at - 1)) {
        within = local - piece->at;
    } else if ((piece = pieceAt(local)) && piece->isText && sameRun(at + typed)) {
        within = local - piece->at;
    } else if (alone) {
        // Words of their own beside a formula: a run of theirs after or
        // before it, opened as a run of the paragraph with their format.
        const NoteWords::Piece *before = local > 0 ? pieceAt(local - 1) : nullptr;
        const NoteWords::Piece *after = pieceAt(local);
        qsizetype insertAt = -1;
        if (before && before->isFormula)
            insertAt = before->elementEnd;
        else if (after && after->isFormula)
            insertAt = after->tagStart;
        if (insertAt < 0)
            return std::nullopt;
        QJsonObject typedRun = note.runs.at(run).toJson();
        typedRun.remove(QLatin1String("text"));
        const NoteWords::Piece *model = nullptr;
        for (const NoteWords::Piece &candidate : words->pieces) {
            if (candidate.paragraph != paragraph || !candidate.isText || candidate.runOpening.isEmpty()
                || candidate.runOpening.endsWith(QLatin1String("/>")))
                continue;
            const qsizetype other = runAt(starts.at(paragraph) + candidate.at);
            if (other >= note.runs.size() || other == run)
                continue;
            QJsonObject otherRun = note.runs.at(other).toJson();
            otherRun.remove(QLatin1String("text"));
            if (otherRun == typedRun) {
                model = &candidate;
                break;
            }
        }
        if (!model)
            return std::nullopt;
        const QString tag = text.mid(model->tagStart, model->contentStart - model->tagStart);
        const qsizetype name = tag.indexOf(QLatin1Char(' '));
        const QString tName = tag.mid(1, (name > 0 ? name : tag.size() - 1) - 1);
        const QString rName = tName.chopped(1) + QLatin1Char('r');
        if (!tName.endsWith(QLatin1Char('t')) || !model->runOpening.startsWith(u'<' + rName))
            return std::nullopt;
        const QString added = model->runOpening + u'<' + tName + QLatin1String(" xml:space=\"preserve\">")
                              + inserted.toHtmlEscaped() + QLatin1String("</") + tName + QLatin1String("></") + rName
                              + u'>';
        return (text.left(insertAt) + added + text.mid(insertAt)).toUtf8();
    } else {
        return std::nullopt;
    }
    if (piece->tagStart < 0 || piece->contentStart > piece->contentEnd)
        return std::nullopt;
    QString changed = piece->text;
    changed.insert(within, inserted);
    QString out = text.left(piece->tagStart);
    QString tag = text.mid(piece->tagStart, piece->contentStart - piece->tagStart);
    if (!piece->preserved && (changed.front().isSpace() || changed.back().isSpace())) {
        if (!tag.endsWith(QLatin1Char('>')) || tag.endsWith(QLatin1String("/>")))
            return std::nullopt;
        tag.insert(tag.size() - 1, QLatin1String(" xml:space=\"preserve\""));
    }
    out += tag + changed.toHtmlEscaped() + text.mid(piece->contentEnd);
    return out.toUtf8();
}

} // namespace brixo::Docx
