#pragma once

#include <QByteArray>
#include <QString>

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
// left as they are.
QString readTextFile(const QString &path, QString *error);

// The decoded text of a CSV file as detectCsvEncoding reads it; the log
// says which encoding was taken. Errors as for readTextFile.
QString readCsvFile(const QString &path, QString *error);

// Writes `text` as UTF-8 (no byte-order mark) and replaces the file only
// when every byte was written. False with an English reason otherwise.
bool writeUtf8File(const QString &path, const QString &text, QString *error);

} // namespace brixo::Misc
