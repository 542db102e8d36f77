#pragma once

// What an RTF file said in words the model does not hold, kept so that a
// save writes those words while the model still holds what they gave.
//
// Links: the reader shows a link the file gives no look of its own as
// underlined and in the link colour; the look is the reader's, not a word of
// the file, and a save leaves it out while the link keeps it. The link's
// field instruction is written as read while the link goes where it went.
//
// Pictures: a picture's group opens with words the model does not hold
// (\picw, \pich, \picscalex, \bliptag...); the group is written with those
// words while the picture holds the bytes, kind and size it was read with.

#include "doc/bxcharformat.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

namespace brixo::Doc {
class BxDocument;
class BxImage;
class BxRun;
}

namespace brixo::Rtf {

// The colour the reader shows links in.
QColor rtfLinkColour();

// The kept attributes of a link run read with `instruction` going to
// `target` (a bookmark of this document: `bookmark`); `readersUnderline` and
// `readersColour` when the run's underline and its colour are the reader's.
QString rtfLinkAsRead(const QString &instruction, const QString &target, const QString &bookmark,
                      bool readersUnderline, bool readersColour);
// The instruction to write for a link run: as read while the run still goes
// where it went; empty otherwise.
QString rtfLinkInstructionAsRead(const brixo::Doc::BxRun &run);
// The format to write for a link run: without the underline and the colour
// the reader gave it while the run still has them.
brixo::Doc::BxCharFormat rtfLinkFormatToWrite(const brixo::Doc::BxRun &run);

// The size of text that sets none (\plain, and the document's opening).
constexpr double kRtfPlainFontSize = 12.0;

// Runs: a run whose size or face the file left to RTF's plain format (no
// \fs, no \f since the last \plain) is saved without the word while it
// still has the plain value, and text typed into it with it.
//
// The format of a run read with its size (`size`) or face (`face`) left
// unstated, marked so; unmarked when both were stated.
brixo::Doc::BxCharFormat rtfWithUnstatedWords(const brixo::Doc::BxCharFormat &format, bool size, bool face);
// Whether the run's format was read with `word` ("fs" or "f") unstated.
bool rtfLeftUnstated(const brixo::Doc::BxCharFormat &format, QLatin1String word);

// The words of a picture's group the model gives it, between "{\pict" and
// its data: its kind and its shown size.
QString rtfPictureModelWords(const brixo::Doc::BxImage &image);

class BxRtfKeptPictures
{
public:
    BxRtfKeptPictures() = default;
    // The pictures kept in `document` by the RTF reader.
    explicit BxRtfKeptPictures(const brixo::Doc::BxDocument &document);

    // Notes that `image` was read from a group opening with `words`.
    void add(const brixo::Doc::BxImage &image, const QString &words);
    bool isEmpty() const { return m_words.isEmpty(); }
    // The words to write `image`'s group with: as read while it is as read,
    // the model's otherwise.
    QString words(const brixo::Doc::BxImage &image) const;

    // The record kept in a document, and its name there.
    QByteArray toRecord() const;
    static QString partName();

    // The pictures of the document being written, while it is written.
    static const BxRtfKeptPictures *current();
    void makeCurrent() const;
    static void clearCurrent();

private:
    static QByteArray key(const brixo::Doc::BxImage &image);
    QHash<QByteArray, QString> m_words;
};

} // namespace brixo::Rtf
