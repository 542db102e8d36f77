/*
 * Turns the bytes of a text file into a QString and back. Reading fetches the whole file, decides
 * on an encoding from a byte-order mark or from how well the bytes decode as UTF-8, and then
 * decodes; CSV files take the same path with a stricter test. Writing encodes first and then
 * replaces the file in one step. BxTextLayout carries the encoding, the mark and the line ends
 * between the two as a small text record.
 */
#include "formats/misc/bxtextfile.h"

#include "formats/misc/bxlineends.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace brixo::Misc {

namespace {

// The encoding a byte-order mark names, if the bytes start with one.
std::optional<BxTextEncoding> markedEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return BxTextEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return BxTextEncoding::Utf16Le;
    if (bytes.startsWith("\xFE\xFF"))
        return BxTextEncoding::Utf16Be;
    return std::nullopt;
}

} // namespace

BxTextEncoding detectTextEncoding(const QByteArray &bytes)
{
    if (const std::optional<BxTextEncoding> marked = markedEncoding(bytes))
        return *marked;
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return BxTextEncoding::Utf8;
    // A few damaged bytes do not cost a file its UTF-8 verdict: three good non-ASCII characters
    // against one replacement character stay UTF-8. A tie, such as one against one, goes to the
    // local encoding.
    qsizetype replaced = 0, other = 0;
    for (QChar c : text) {
        if (c == QChar::ReplacementCharacter)
            ++replaced;
        else if (c.unicode() >= 0x80)
            ++other;
    }
    return other > replaced ? BxTextEncoding::Utf8 : BxTextEncoding::Local8Bit;
}

BxTextEncoding detectCsvEncoding(const QByteArray &bytes)
{
    if (const std::optional<BxTextEncoding> marked = markedEncoding(bytes))
        return *marked;
    // The decoder works when its result is taken.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // One bad sequence is enough to leave UTF-8 here; there is no weighing of good against bad as
    // in detectTextEncoding.
    return decoder.hasError() ? BxTextEncoding::Cp949 : BxTextEncoding::Utf8;
}

QString textEncodingName(BxTextEncoding encoding)
{
    switch (encoding) {
    case BxTextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case BxTextEncoding::Utf16Le:
        return QStringLiteral("UTF-16LE");
    case BxTextEncoding::Utf16Be:
        return QStringLiteral("UTF-16BE");
    case BxTextEncoding::Local8Bit:
        return QStringLiteral("local 8-bit");
    case BxTextEncoding::Cp949:
        return QStringLiteral("CP949");
    }
    return QString();
}

namespace {

// An empty result is the callers' only test for failure, so every path that returns no bytes also
// sets `*error`, a file of zero length included. `error` must not be null.
QByteArray readTextBytes(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open file: %1").arg(path);
        return {};
    }
    // Checked before readAll, so that an oversized file is never brought into memory.
    if (file.size() > kMaxTextFileBytes) {
        *error = QStringLiteral("File too large: %1 (%2 MB, max %3 MB)")
                     .arg(path)
                     .arg(file.size() / 1048576)
                     .arg(kMaxTextFileBytes / 1048576);
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        *error = QStringLiteral("File is empty: %1").arg(path);
    return bytes;
}

QString decodeText(const QByteArray &bytes, BxTextEncoding encoding)
{
    switch (encoding) {
    case BxTextEncoding::Utf8: {
        QString text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    case BxTextEncoding::Utf16Le: {
        // This verdict comes only from a byte-order mark, so the first two bytes are the mark and
        // are skipped. The mask drops an odd last byte, which is half a code unit: 7 bytes leave 5
        // after the mark, of which 4 are decoded.
        const QByteArray body = bytes.mid(2, (bytes.size() - 2) & ~qsizetype(1));
        return QStringDecoder(QStringDecoder::Utf16LE).decode(body);
    }
    case BxTextEncoding::Utf16Be: {
        const QByteArray body = bytes.mid(2, (bytes.size() - 2) & ~qsizetype(1));
        return QStringDecoder(QStringDecoder::Utf16BE).decode(body);
    }
    case BxTextEncoding::Cp949: {
        // "windows-949" is Microsoft's unified Hangul code; the name "CP949"
        // resolves to IBM's table, which lacks the extended syllables.
        QStringDecoder decoder("windows-949");
        // Whether this codec exists depends on the Qt build and the system; without it the bytes
        // are read in the local encoding below.
        if (decoder.isValid())
            return decoder.decode(bytes);
        break;
    }
    case BxTextEncoding::Local8Bit:
        break;
    }
    return QString::fromLocal8Bit(bytes);
}

} // namespace

// On failure `encoding` and `byteOrderMark` are left untouched. A file holding only a byte-order
// mark gives empty text without an error, so callers have to look at `*error` to tell the two
// apart.
QString readTextFile(const QString &path, QString *error, BxTextEncoding *encoding,
                     bool *byteOrderMark)
{
    const QByteArray bytes = readTextBytes(path, error);
    if (bytes.isEmpty())
        return {};
    const BxTextEncoding verdict = detectTextEncoding(bytes);
    if (encoding)
        *encoding = verdict;
    if (byteOrderMark)
        *byteOrderMark = markedEncoding(bytes).has_value();
    return decodeText(bytes, verdict);
}

QString readCsvFile(const QString &path, QString *error, QByteArray *bytes)
{
    const QByteArray read = readTextBytes(path, error);
    // Handed over before the empty check, so after a failure the caller holds an empty array and
    // not old contents.
    if (bytes)
        *bytes = read;
    if (read.isEmpty())
        return {};
    BxTextEncoding encoding = BxTextEncoding::Utf8;
    const QString text = decodeCsvText(read, &encoding);
    qInfo("csv: '%s' read as %s", qPrintable(path), qPrintable(textEncodingName(encoding)));
    return text;
}

QString decodeCsvText(const QByteArray &bytes, BxTextEncoding *encoding, bool *byteOrderMark)
{
    const BxTextEncoding verdict = detectCsvEncoding(bytes);
    if (encoding)
        *encoding = verdict;
    if (byteOrderMark)
        *byteOrderMark = markedEncoding(bytes).has_value();
    return decodeText(bytes, verdict);
}

bool writeUtf8File(const QString &path, const QString &text, QString *error)
{
    return writeBytesFile(path, text.toUtf8(), error);
}

QByteArray encodeText(const QString &text, BxTextEncoding encoding, bool byteOrderMark, bool *complete)
{
    // The Unicode encodings hold any character that a valid string has, so their branches leave
    // this as it is; the CP949 branch sets it from the encoder.
    if (complete)
        *complete = true;
    switch (encoding) {
    case BxTextEncoding::Utf8:
        return (byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    case BxTextEncoding::Utf16Le:
        // The encoder writes no mark of its own by default, so putting one in front cannot double
        // it.
        return (byteOrderMark ? QByteArray("\xFF\xFE") : QByteArray())
               + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case BxTextEncoding::Utf16Be:
        return (byteOrderMark ? QByteArray("\xFE\xFF") : QByteArray())
               + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case BxTextEncoding::Cp949: {
        QStringEncoder encoder("windows-949");
        if (encoder.isValid()) {
            // The encoder runs only when its result is converted to a QByteArray, so hasError has
            // to be asked after this line.
            const QByteArray bytes = encoder.encode(text);
            if (complete)
                *complete = !encoder.hasError();
            return bytes;
        }
        break;
    }
    case BxTextEncoding::Local8Bit:
        break;
    }
    return text.toLocal8Bit();
}

bool writeBytesFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (path.isEmpty()) {
        *error = QStringLiteral("Empty output file path");
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the target at commit, so a
    // failure before that leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot open file for writing: %1").arg(file.errorString());
        return false;
    }
    // The flush is checked on its own: commit would report success over a
    // short final write.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        *error = QStringLiteral("Write error: %1").arg(file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

QString BxTextLayout::withLineEnds(const QString &text, const QString &kept) const
{
    // Codes are kept only for a file with mixed line ends. Otherwise one replacement does for all:
    // with "\r\n" as the line end, "a\nb" becomes "a\r\nb".
    if (!lineEnds.isEmpty())
        return applyLineEnds(text, carryLineEnds(kept, lineEnds, text, lineEndCode(lineEnd)), lineEnd);
    QString out = text;
    if (lineEnd != QLatin1String("\n"))
        out.replace(QLatin1Char('\n'), lineEnd);
    return out;
}

QByteArray BxTextLayout::toRecord() const
{
    // The line end is stored by name because the record is itself split at line feeds. A UTF-8
    // file without a mark, with "\r\n" throughout and its last line ended, gives encoding=0,
    // bom=0, line-end=crlf and final-line-end=1, one to a line.
    const QByteArray end = lineEnd == QLatin1String("\r\n") ? "crlf"
                           : lineEnd == QLatin1String("\r")  ? "cr"
                                                             : "lf";
    return "encoding=" + QByteArray::number(int(encoding)) + "\nbom=" + (byteOrderMark ? "1" : "0")
           + "\nline-end=" + end + "\nfinal-line-end=" + (finalLineEnd ? "1" : "0") + '\n'
           + (lineEnds.isEmpty() ? QByteArray() : "line-ends=" + lineEnds + '\n');
}

std::optional<BxTextLayout> BxTextLayout::fromRecord(const QByteArray &record)
{
    // No record means no layout, which is how BxTextWriter knows a document that did not come from
    // a text file; toRecord never returns an empty record.
    if (record.isEmpty())
        return std::nullopt;
    BxTextLayout layout;
    for (const QByteArray &line : record.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Lines without an equals sign, such as the empty piece after the last line feed, and
        // unknown keys are skipped; a field that is not named keeps its default.
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "encoding") {
            const int number = value.toInt();
            // Relies on Utf8 being the lowest and Cp949 the highest value of the enum; a new
            // encoding has to extend this range. Stored numbers also tie the existing values to
            // their meaning.
            if (number >= int(BxTextEncoding::Utf8) && number <= int(BxTextEncoding::Cp949))
                layout.encoding = BxTextEncoding(number);
        } else if (key == "bom") {
            layout.byteOrderMark = value == "1";
        } else if (key == "line-end") {
            layout.lineEnd = value == "crlf" ? QStringLiteral("\r\n")
                             : value == "cr" ? QStringLiteral("\r")
                                             : QStringLiteral("\n");
        } else if (key == "final-line-end") {
            layout.finalLineEnd = value == "1";
        } else if (key == "line-ends") {
            // One unknown letter discards the whole string, and the text then gets the single
            // `lineEnd` throughout. An empty value passes and means the same.
            const bool known = std::all_of(value.cbegin(), value.cend(),
                                           [](char c) { return c == 'n' || c == 'c' || c == 'r'; });
            if (known)
                layout.lineEnds = value;
        }
    }
    return layout;
}

} // namespace brixo::Misc
