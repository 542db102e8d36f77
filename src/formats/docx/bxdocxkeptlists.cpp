#include "bxdocxkeptlists.h"

#include <QCryptographicHash>

using brixo::Doc::BxParaFormat;

namespace brixo::Docx {

namespace {

QString listDigest(const BxParaFormat &f)
{
    const QChar sep(0x1F);
    const QString text = QStringList{QString::number(f.bulletType), f.bulletCustomChar, f.bulletCheckedChar,
                                     f.bulletChecked ? QStringLiteral("1") : QStringLiteral("0"), f.listSuffix,
                                     QString::fromLatin1(QCryptographicHash::hash(f.bulletImageData,
                                                                                  QCryptographicHash::Sha1)
                                                             .toHex()),
                                     QString::number(f.numberingType), QString::number(f.numberingLevel),
                                     QString::number(f.numberingStart), f.listLevelText, f.listId}
                             .join(sep);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

QString wordListRaw(int numId, const BxParaFormat &format)
{
    return QString::number(numId) + QLatin1Char('|') + listDigest(format);
}

int keptWordListId(const BxParaFormat &format)
{
    if (format.wordListRaw.isEmpty() || (format.bulletType == 0 && format.numberingType == 0))
        return 0;
    const qsizetype bar = format.wordListRaw.indexOf(QLatin1Char('|'));
    if (bar < 1 || format.wordListRaw.mid(bar + 1) != listDigest(format))
        return 0;
    bool ok = false;
    const int numId = format.wordListRaw.left(bar).toInt(&ok);
    return ok && numId > 0 ? numId : 0;
}

bool keptNoWordList(const BxParaFormat &format)
{
    return format.bulletType == 0 && format.numberingType == 0
           && format.wordListRaw == wordListRaw(0, format);
}

} // namespace brixo::Docx
