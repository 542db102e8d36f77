/*
 * Keeps RTF details the model has no place for and gives them back on saving only while the model
 * still agrees with them. Link facts travel as attribute text on the run, unstated size or face as
 * a mark inside the character format, and picture words in a hash that is stored in the document
 * as JSON. Each lookup compares what was kept with the present state and otherwise falls back to
 * an empty result, the unchanged format or words built from the model.
 */
#include "formats/rtf/bxrtfasread.h"
#include "formats/rtf/bxrtfwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxrun.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

const QString kInstruction = QStringLiteral("rtf:fldinst");
const QString kTarget = QStringLiteral("rtf:link");
// Whose look a link has: "1" the reader's underline and colour, or only
// the reader's "underline" or "colour".
const QString kLook = QStringLiteral("rtf:linklook");
const QString kBothLooks = QStringLiteral("1");
const QString kUnderlineLook = QStringLiteral("underline");
const QString kColourLook = QStringLiteral("colour");

// Reading and saving both build the compared text here, so the two sides must keep one layout. A
// link to bookmark b with no target gives "|b".
QString linkTargetOf(const QString &target, const QString &bookmark)
{
    return target + QLatin1Char('|') + bookmark;
}

// Bounds what a hostile file keeps beside its model.
constexpr qsizetype kMaxPictureWords = 16384;

// Not owned: the object made current has to stay alive until clearCurrent() runs on the same
// thread.
thread_local const BxRtfKeptPictures *t_pictures = nullptr;

} // namespace

QColor rtfLinkColour()
{
    return QColor(51, 102, 204);
}

QString rtfLinkAsRead(const QString &instruction, const QString &target, const QString &bookmark,
                      bool readersUnderline, bool readersColour)
{
    BxKeptAttributes items;
    if (!instruction.trimmed().isEmpty()) {
        items.append({kInstruction, instruction});
        items.append({kTarget, linkTargetOf(target, bookmark)});
    }
    // With only readersUnderline set this stores "underline", with both set "1"; with neither, no
    // look is stored and the saved format stays as it is.
    if (readersUnderline || readersColour)
        items.append({kLook, !readersColour ? kUnderlineLook : !readersUnderline ? kColourLook : kBothLooks});
    return keptAttributesText(items);
}

QString rtfLinkInstructionAsRead(const BxRun &run)
{
    const QHash<QString, QString> kept = keptAttributeMap(run.extras->keptAttributes);
    const QString instruction = kept.value(kInstruction);
    if (instruction.isEmpty()
        || kept.value(kTarget) != linkTargetOf(run.extras->linkUrl, run.extras->linkBookmarkName))
        return {};
    return instruction;
}

BxCharFormat rtfLinkFormatToWrite(const BxRun &run)
{
    BxCharFormat format = run.charFormat;
    const QString look = keptAttributeMap(run.extras->keptAttributes).value(kLook);
    if (look.isEmpty())
        return format;
    // A look of "1" sets both flags, so changing just the colour of such a link keeps its
    // underline in the saved format too. An unknown look sets neither flag and changes nothing.
    const bool underline = look == kBothLooks || look == kUnderlineLook;
    const bool colour = look == kBothLooks || look == kColourLook;
    // The look goes while the run has all of it the reader gave it.
    if ((underline && format.underline != UnderlineSingle) || (colour && format.color != rtfLinkColour()))
        return format;
    if (underline)
        format.underline = UnderlineNone;
    if (colour)
        format.color = QColor();
    return format;
}

namespace {
// The mark a run's kept properties carry; other formats' marks start
// otherwise.
constexpr QLatin1String kUnstatedMark("rtf:unstated");
} // namespace

BxCharFormat rtfWithUnstatedWords(const BxCharFormat &format, bool size, bool face)
{
    BxCharFormat marked = format;
    if (!size && !face)
        return marked;
    // Replaces any earlier kept properties. With size and face both unstated the mark reads
    // "rtf:unstated fs f".
    marked.keptProperties = kUnstatedMark;
    if (size)
        marked.keptProperties += QLatin1String(" fs");
    if (face)
        marked.keptProperties += QLatin1String(" f");
    return marked;
}

bool rtfLeftUnstated(const BxCharFormat &format, QLatin1String word)
{
    const QString &kept = format.keptProperties;
    // The added space lets the last word match as a whole: "f" is not found in "rtf:unstated fs",
    // since " f " does not occur there.
    return kept.startsWith(kUnstatedMark)
           && (kept + QLatin1Char(' ')).contains(QLatin1Char(' ') + word + QLatin1Char(' '));
}

QString rtfPictureModelWords(const BxImage &image)
{
    QString words = image.mimeType.contains(QLatin1String("png")) ? QStringLiteral("\\pngblip")
                                                                   : QStringLiteral("\\jpegblip");
    // The goal words count twips, 20 to a point, so a width of 100 gives \picwgoal2000. A zero or
    // negative size writes no word.
    if (image.width > 0)
        words += QStringLiteral("\\picwgoal%1").arg(rtfRound(image.width * 20));
    if (image.height > 0)
        words += QStringLiteral("\\pichgoal%1").arg(rtfRound(image.height * 20));
    // The space ends the last control word, so that the picture data after it is not read as part
    // of that word.
    return words + QLatin1Char(' ');
}

BxRtfKeptPictures::BxRtfKeptPictures(const BxDocument &document)
{
    const QByteArray record = document.originalPart(partName(), BxFileFormat::Rtf);
    if (record.isEmpty())
        return;
    // Unparsable JSON yields an empty array and so no pictures; entries that are not pairs are
    // skipped.
    for (const QJsonValue &value : QJsonDocument::fromJson(record).array()) {
        const QJsonArray entry = value.toArray();
        if (entry.size() == 2)
            m_words.insert(entry.at(0).toString().toLatin1(), entry.at(1).toString());
    }
}

void BxRtfKeptPictures::add(const BxImage &image, const QString &words)
{
    // Words over the limit are dropped whole, not cut, and the picture is then written with the
    // model's words. Adding the same key again replaces the earlier words.
    if (!image.data.isEmpty() && !words.isEmpty() && words.size() <= kMaxPictureWords)
        m_words.insert(key(image), words);
}

QString BxRtfKeptPictures::words(const BxImage &image) const
{
    if (!m_words.isEmpty() && !image.data.isEmpty()) {
        const auto it = m_words.constFind(key(image));
        if (it != m_words.constEnd())
            return *it;
    }
    return rtfPictureModelWords(image);
}

QByteArray BxRtfKeptPictures::toRecord() const
{
    QJsonArray record;
    // Hash order is unspecified, which does no harm because the constructor inserts by key.
    for (auto it = m_words.constBegin(); it != m_words.constEnd(); ++it)
        record.append(QJsonArray{QString::fromLatin1(it.key()), it.value()});
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

QString BxRtfKeptPictures::partName()
{
    return QStringLiteral("rtf/pictures");
}

const BxRtfKeptPictures *BxRtfKeptPictures::current()
{
    return t_pictures;
}

void BxRtfKeptPictures::makeCurrent() const
{
    t_pictures = this;
}

void BxRtfKeptPictures::clearCurrent()
{
    t_pictures = nullptr;
}

// The picture's bytes and the words the model gives it: a picture resized
// or replaced is written with the model's words.
QByteArray BxRtfKeptPictures::key(const BxImage &image)
{
    // Hex on both sides of the bar keeps the key plain ASCII, so it survives the Latin-1
    // conversions to and from the record. Widening a picture from 100 to 120 turns \picwgoal2000
    // into \picwgoal2400, and the old entry is no longer found.
    return QCryptographicHash::hash(image.data, QCryptographicHash::Sha256).toHex() + '|'
           + rtfPictureModelWords(image).toUtf8().toHex();
}

} // namespace brixo::Rtf
