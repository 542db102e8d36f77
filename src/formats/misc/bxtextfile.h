#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace brixo::Misc {

// The verdict on the bytes of a text file.
enum class BxTextEncoding { Utf8 = 0, Utf16Le = 1, Utf16Be = 2, Local8Bit = 3, Cp949 = 4 };

// UTF-8 or UTF-16 by their byte-order marks; otherwise UTF-8 unless most
// non-ASCII bytes fail as UTF-8, then the system's local 8-bit encoding.
BxTextEncoding detectTextEncoding(const QByteArray &bytes);

// The verdict on the bytes of a CSV file: UTF-8 or UTF-16 by their
// byte-order marks; otherwise UTF-8 when every sequence is valid, else the
// Korean Windows code page (CP949, which holds EUC-KR).
BxTextEncoding detectCsvEncoding(const QByteArray &bytes);

// The name of an encoding as the log gives it ("UTF-8", "CP949", ...).
QString textEncodingName(BxTextEncoding encoding);

// Text files are held whole in memory while they are read.
constexpr qint64 kMaxTextFileBytes = 256LL * 1048576;

// The decoded text of a file; empty with `*error` set when the file cannot
// be read, holds no bytes or is larger than kMaxTextFileBytes. Line ends are
// left as they are. `encoding`, when given, receives the verdict taken and
// `byteOrderMark` whether the bytes began with a byte-order mark.
QString readTextFile(const QString &path, QString *error, BxTextEncoding *encoding = nullptr,
                     bool *byteOrderMark = nullptr);

// The decoded text of a CSV file as detectCsvEncoding reads it; the log
// says which encoding was taken. Errors as for readTextFile. `bytes`, when
// given, receives the file's bytes.
QString readCsvFile(const QString &path, QString *error, QByteArray *bytes = nullptr);

// The text of a CSV file's `bytes` as readCsvFile decodes them; `encoding`
// and `byteOrderMark`, when given, receive the verdict and whether the
// bytes began with a byte-order mark.
QString decodeCsvText(const QByteArray &bytes, BxTextEncoding *encoding = nullptr,
                      bool *byteOrderMark = nullptr);

// Writes `text` as UTF-8 (no byte-order mark) and replaces the file only
// when every byte was written. False with an English reason otherwise.
bool writeUtf8File(const QString &path, const QString &text, QString *error);

// `text` in `encoding`, after the encoding's byte-order mark when asked for.
// `complete`, when given, is false when the encoding cannot hold every
// character of the text.
QByteArray encodeText(const QString &text, BxTextEncoding encoding, bool byteOrderMark,
                      bool *complete = nullptr);

// Writes `bytes` as they are; the file is replaced only when every byte was
// written. False with an English reason otherwise.
bool writeBytesFile(const QString &path, const QByteArray &bytes, QString *error);

// How a plain-text file was laid out: what a save needs to give back the
// bytes it read. The text reader keeps it with the document as a part of the
// text "package" (kTextLayoutPart), which only the text writer reads.
struct BxTextLayout
{
    BxTextEncoding encoding = BxTextEncoding::Utf8;
    bool byteOrderMark = false;
    QString lineEnd = QStringLiteral("\n"); // "\n", "\r\n" or "\r": the first line's
    bool finalLineEnd = false;                // the last line is ended too
    // When the lines do not all end alike: the code of each line end of
    // the text kept beside the layout (see lineEndCode).
    QByteArray lineEnds;

    // `text`, whose lines are ended by line feeds, with the file's line
    // ends: where they do not all end alike, carried over from `kept`,
    // the text they were read with.
    QString withLineEnds(const QString &text, const QString &kept) const;

    QByteArray toRecord() const;
    static std::optional<BxTextLayout> fromRecord(const QByteArray &record);
};

inline constexpr char kTextLayoutPart[] = "text-layout";
// The file's text with its lines ended by line feeds, kept beside the
// layout only when the lines do not all end alike.
inline constexpr char kTextLinesPart[] = "text-lines";

} // namespace brixo::Misc
