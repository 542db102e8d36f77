// Hanja conversion: hanjaLookup, hanjaCandidatesAtCursor, replaceWithHanja.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"

#include <QHash>

namespace brixo::Ui {

namespace {

// One Hangul syllable to the common Hanja read that way, most used first.
// A candidate is read as its key either in the dictionary or at the start of
// a word, where the initial-sound rule turns 련 into 연 and 리 into 이: that
// is how users type 연결 and 이유.
const QHash<QChar, QStringList> &hanjaTable()
{
    static const QHash<QChar, QStringList> table = [] {
        static const char16_t *const rows[] = {
            u"가家佳可加假", u"각各角覚",     u"간間簡干肝",   u"감感減甘監",
            u"강強江康剛綱", u"개開個改概",   u"경經景京境慶", u"계計系屆繼",
            u"고古高苦固故", u"공公工空共功", u"과過科果課",   u"관關管觀官慣",
            u"교教橋校交",   u"구九口區舊求", u"국國局菊",     u"금金今禁琴",
            u"기氣機期記己", u"대大代對台帶", u"도度道圖都倒", u"동東動同冬銅",
            u"리理利里李",   u"만萬滿漫",     u"명明名命銘",   u"문文門問聞",
            u"물物勿",       u"미美微未米",   u"민民敏",       u"발發拔髮",
            u"방方房放防訪", u"부部夫不富負", u"사事社四士死", u"산山產算散",
            u"상上常相想賞", u"생生牲",       u"서西書序",     u"성成城性聖星",
            u"소小所素消訴", u"수水數手受樹", u"신新神身信臣", u"심心深審甚",
            u"안安案眼顔",   u"연連研延燕煙", u"영英映永營榮", u"원原元院園遠",
            u"이二理已異移", u"인人印因引認", u"일一日逸",     u"자自子字者資",
            u"장場長章張將", u"전全前電戰傳", u"정正定情政精", u"제制第題除帝",
            u"주主周住注株", u"중中重衆",     u"지地知指紙志", u"천天千泉川",
            u"학學鶴",       u"한韓漢限寒恨", u"해海解害該",   u"화化花火畫和",
        };
        QHash<QChar, QStringList> built;
        for (const char16_t *row : rows) {
            const QString text = QString::fromUtf16(row);
            QStringList candidates;
            for (qsizetype i = 1; i < text.size(); ++i)
                candidates.append(text.mid(i, 1));
            built.insert(text.at(0), candidates);
        }
        return built;
    }();
    return table;
}

} // namespace

QStringList BxEditorViewModel::hanjaLookup(const QString &hangul)
{
    if (hangul.isEmpty())
        return {};
    return hanjaTable().value(hangul.at(0));
}

QStringList BxEditorViewModel::hanjaCandidatesAtCursor()
{
    if (!d->hasCanvas())
        return {};
    const QString source = d->callCanvas<QString>("canvasHanjaSource", QString());
    if (source.isEmpty())
        return {};
    return hanjaLookup(source);
}

void BxEditorViewModel::replaceWithHanja(const QString &hanja)
{
    if (d->readOnly || hanja.isEmpty())
        return;
    if (d->hasCanvas()) {
        d->runCanvas("canvasInsertText", hanja);
        d->canvasEditSequence();
        return;
    }
    if (!d->document || !d->cursor || !d->commandStack)
        return;
    d->cursor->insertText(hanja, d->commandStack);
    d->textSequence();
}

} // namespace brixo::Ui
