// Language tools, privacy, forms and navigation of the view model: on the
// model path and through the real canvas.

#include "bxvmfixture.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bximage.h"
#include "doc/bxpagebreak.h"
#include "doc/bxshape.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "doc/bxsection.h"
#include "ui/bxtextspan_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace bxtest;

namespace {

// Usual readings of the Hanja, as a Korean dictionary gives them (the
// syllable before the initial-sound rule, and a second reading where the
// character has one in common use), in code-point order.
const char16_t referenceReadings[] =
    u"一일 上상 不불부 中중 主주 九구 事사 二이 交교 京경 人인 今금 代대 以이 住주 佳가 信신 "
    u"個개 倒도 假가 傳전 元원 全전 公공 共공 冬동 利리 制제 前전 剛강 功공 加가 動동 勿물 化화 "
    u"區구 千천 印인 原원 受수 口구 古고 可가 台태대 各각 同동 名명 周주 命명 和화 問문 四사 因인 "
    u"固고 國국 園원 圖도 地지 城성 場장 境경 士사 大대 天천 夫부 子자 字자 學학 安안 官관 定정 "
    u"害해 家가 富부 寒한 審심 將장 對대 小소 局국 屆계 山산 川천 工공 己기 已이 帝제 帶대 常상 "
    u"干간 序서 度도탁 康강 延연 引인 張장 強강 微미 心심 志지 性성 恨한 情정 想상 感감 慣관 慶경 "
    u"成성 戰전 房방 所소 手수 拔발 指지 改개 放방 政정 故고 敏민 教교 散산 數수 文문 新신 方방 "
    u"日일 明명 星성 映영 景경 書서 期기 未미 李리 東동 果과 校교 株주 案안 概개 榮영 樹수 橋교 "
    u"機기 正정 死사 民민 氣기 水수 永영 求구 江강 泉천 注주 海해 消소 深심 減감 滿만 漢한 漫만 "
    u"火화 然연 煙연 燕연 營영 物물 牲생 理리 琴금 甘감 甚심 生생 產산 畫화획 異이 發발 監감 相상 "
    u"眼안 知지 研연 社사 神신 禁금 科과 移이 空공 章장 第제 算산 管관 簡간 米미 精정 系계 紙지 "
    u"素소 經경 綱강 繼계 美미 者자 聖성 聞문 肝간 臣신 自자 舊구 花화 苦고 英영 菊국 萬만 衆중 "
    u"西서 覚각 觀관 角각 解해 計계 記기 訪방 訴소 該해 認인 課과 負부 資자 賞상 身신 逸일 過과 "
    u"道도 遠원 部부 都도 里리 重중 金금김 銅동 銘명 長장 門문 開개 間간 關관 防방 限한 院원 除제 "
    u"電전 韓한 題제 顔안 高고 髮발 鶴학 術술 眢원 足족 連련";

// Each entry is one Hanja followed directly by its Hangul readings, so left(1) is the key and
// mid(1) the rest: "金금김" gives the key 金 and the value "금김", one QChar per reading. Cutting after
// one QChar works because each character in the list fits in a single UTF-16 unit.
QHash<QString, QString> readings()
{
    QHash<QString, QString> table;
    // The adjacent literals join into one string before it is split, so the space that closes each
    // row is needed: without it the last entry of a row would run into the first of the next and
    // spoil both.
    const QStringList entries =
        QString::fromUtf16(referenceReadings).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        table.insert(entry.left(1), entry.mid(1));
    return table;
}

// Whether a syllable is one of a character's readings, either as the
// dictionary gives it or as it is said at the start of a word: the
// initial-sound rule turns an initial ㄹ into ㅇ before ㅑ ㅕ ㅖ ㅛ ㅠ ㅣ and
// into ㄴ before the other vowels, and an initial ㄴ into ㅇ before those six.
bool readAs(const QString &readings, QChar syllable)
{
    // One matching reading is enough: a character with two readings may be offered under either.
    for (QChar reading : readings) {
        if (reading == syllable)
            return true;
        // Precomposed Hangul starts at U+AC00 and is laid out as initial * 21 * 28 + vowel * 28 +
        // final, with 19 initials, hence 11172 syllables. For 련 the index is 3112: initial 5 (ㄹ),
        // vowel 6 (ㅕ), final 4 (ㄴ).
        const int index = reading.unicode() - 0xAC00;
        // Anything outside the block has no initial to change, and dividing its index would give a
        // meaningless syllable, so only the plain comparison above counts for it.
        if (index < 0 || index >= 11172)
            continue;
        const int initial = index / (21 * 28);
        const int vowel = (index / 28) % 21;
        // The vowel and the final taken together. They stay as they are when the initial changes,
        // so they are added back unsplit.
        const int rest = index % (21 * 28);
        // The vowel numbers of ㅑ ㅕ ㅖ ㅛ ㅠ ㅣ, in that order, in Unicode's order of the 21 vowels.
        const bool yOrI = vowel == 2 || vowel == 6 || vowel == 7 || vowel == 12 || vowel == 17
                          || vowel == 20;
        // Positions of ㄴ, ㄹ and ㅇ in Unicode's order of the 19 initials.
        const int nieun = 2, rieul = 5, ieung = 11;
        int wordInitial = initial;
        if (initial == rieul)
            wordInitial = yOrI ? ieung : nieun;
        else if (initial == nieun && yOrI)
            wordInitial = ieung;
        // Puts the syllable together again with the changed initial. For 련, 11 * 588 + 172 = 6640,
        // and U+AC00 plus that is 연, so 連 counts as a candidate for the key 연.
        if (wordInitial != initial && QChar(char16_t(0xAC00 + wordInitial * 21 * 28 + rest)) == syllable)
            return true;
    }
    return false;
}

// Sets the style name and leaves the paragraph's own outline level alone, so a heading made here
// can be recognised only through its style. heading() below is the counterpart.
std::unique_ptr<BxParagraph> styled(const QString &text, const QString &style)
{
    auto p = paragraph(text);
    p->styleName = style;
    return p;
}

// Sets the outline level on the paragraph itself and gives it no heading style, so that tests can
// tell the two ways of being a heading apart.
std::unique_ptr<BxParagraph> heading(const QString &text, int level)
{
    auto p = paragraph(text);
    p->paraFormat->outlineLevel = level;
    return p;
}

// Reads one key from each finding, in list order. Numbers and booleans come out as text, which is
// why the tests compare offsets with strings such as "3"; a key a finding does not have gives an
// empty string, so the list keeps its length.
QStringList findingTexts(const QVariantList &findings, const QString &key)
{
    QStringList values;
    for (const QVariant &finding : findings)
        values << finding.toMap().value(key).toString();
    return values;
}

// Builds a run that belongs to a form field. The tests use kind 1 for a text field and 2 for a
// checkbox, and changeType 2 for a run deleted under change tracking; 0 leaves the run an ordinary
// one.
BxRun field(const QString &text, const QString &name, int kind, int changeType = 0)
{
    BxRun r = run(text);
    auto &extras = r.extras.ref();
    extras.formFieldName = name;
    extras.formFieldKind = kind;
    extras.changeType = changeType;
    return r;
}

} // namespace

// Qt Test calls the private slots in the order declared. A slot ending in _data is no test of its
// own: it fills a table, and the slot with the same name then runs once for each row. Each test
// builds its own view model, so no document, selection or loaded data passes from one test to the
// next.
class TestVmTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hanjaCandidatesShareTheKeysReading();
    void hanjaLookupEdges_data();
    void hanjaLookupEdges();
    void hanjaThroughCanvas();
    void hanjaOnModelPathAndRefusals();

    void grammarFindings();
    void grammarSecondSectionAndHeadings();
    void grammarFixAcrossRuns_data();
    void grammarFixAcrossRuns();
    void grammarStaleFindingChangesNothing();
    void grammarFixReachesTheCanvas();
    void autoCorrectTable_data();
    void autoCorrectTable();

    void privacyRules_data();
    void privacyRules();
    void privacyPreviewHidesMostOfTheText();
    void privacyCoversHeadersFootersAndComments();
    void privacyMaskingNothingIsNoChange();
    void privacyMaskAllThroughCanvas();

    void formValuesAndNames();
    void formCsvCellsCannotRunAsFormulas();
    void formJsonExport();

    void pageSetupWriters();
    void pageNumberControl_data();
    void pageNumberControl();
    void pageBorderDefaultsAndClamps();
    void breaksOnModelAndCanvas();
    void headerFooterByIndex();
    void headerFooterLocksAndModifiedFlag();
    void headerTextAfterALeadingShape();
    void deleteTextInHeaderKeepsFormats();
    void hidingIsPerDocumentAndWritesBackFirst();
    void headerTemplatesAndFields_data();
    void headerTemplatesAndFields();
    void headersAndPageSetupThroughCanvas();
    void watermarkReachesSavedFiles_data();
    void watermarkReachesSavedFiles();
    void pageLayoutReachesSavedFiles_data();
    void pageLayoutReachesSavedFiles();

    void notesOnModelPath();
    void notesThroughCanvasUseItsAnswer();

    void pictureSizes_data();
    void pictureSizes();
    void picturesRefuseOtherFiles();
    void pictureThroughCanvasAndByIndex();
    void pictureAtCaretThroughCanvas();
    void deletedPictureComesBackOnUndo();
    void goToImageCountsBodyPictures();

    void navigationScrollOffsets();
    void navigationHeadings();
    void headingsOfEveryReader();
    void statistics();

    void mailMergeData();
    void mailMergeDataInKoreanCodePage();
    void mailMergeFieldInsertion();
    void mailMergeCombinedFile();
    void mailMergeFilePerRecord_data();
    void mailMergeFilePerRecord();
    void mailMergeFillsEverySectionAndHeaders();
    void mailMergeRefusals();

    void spellingDictionaryFollowsTheScript();
    void spellingSuggestionsAndSessionWords();
    void spellingLiveCheck();
    void spellingThroughCanvas();
};

// ---- Hanja ------------------------------------------------------------------

void TestVmTools::hanjaCandidatesShareTheKeysReading()
{
    VmFixture f;
    const QHash<QString, QString> reading = readings();
    const QString keys = QStringLiteral("가각간감강개경계고공과관교구국금기대도동리만명문물미민발방부"
                                        "사산상생서성소수신심안연영원이인일자장전정제주중지천학한해화");
    // Guards the literal above: a syllable lost or doubled by accident would otherwise only show
    // as a puzzling total at the end.
    QCOMPARE(keys.size(), 60);
    int total = 0;
    for (QChar key : keys) {
        const QStringList candidates = f.vm.hanjaLookup(QString(key));
        // Holds each key to between two and five candidates, so a key with a single choice fails
        // as well as an overlong list.
        QVERIFY2(candidates.size() >= 2 && candidates.size() <= 5, qPrintable(QString(key)));
        // A set drops repeats, so equal sizes mean that no candidate is offered twice under one
        // key.
        QCOMPARE(QSet<QString>(candidates.begin(), candidates.end()).size(), candidates.size());
        for (const QString &hanja : candidates) {
            // Asked before the reading is looked up: value() gives an empty string for an unknown
            // character, and the next check would then report a wrong reading where in truth the
            // reference table lacks the character.
            QVERIFY2(reading.contains(hanja), qPrintable(QString(key) + hanja));
            QVERIFY2(readAs(reading.value(hanja), key),
                     qPrintable(QStringLiteral("%1 is read %2, not %3")
                                    .arg(hanja, reading.value(hanja), QString(key))));
        }
        total += int(candidates.size());
    }
    // The range check alone would let a key drop from five candidates to four unnoticed. The exact
    // sum over the 60 keys catches that, and has to be changed together with the lookup table.
    QCOMPARE(total, 258);
}

void TestVmTools::hanjaLookupEdges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Only the first syllable counts: 한국 gives the list for 한. The lists are compared in order, so
    // the rows also fix which candidate comes first.
    QTest::newRow("first syllable of a word")
        << QStringLiteral("한국") << QStringList{"韓", "漢", "限", "寒", "恨"};
    // 連 is read 련 in the dictionary and 연 at the start of a word; the lookup files it under the
    // second, and the next row does the same for 理 (리, said 이).
    QTest::newRow("連 under its word-initial reading")
        << QStringLiteral("연결") << QStringList{"連", "研", "延", "燕", "煙"};
    QTest::newRow("理 under its word-initial reading")
        << QStringLiteral("이유") << QStringList{"二", "理", "已", "異", "移"};
    QTest::newRow("not a key") << QStringLiteral("쀍") << QStringList();
    QTest::newRow("latin") << QStringLiteral("a") << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
}

void TestVmTools::hanjaLookupEdges()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    VmFixture f;
    QCOMPARE(f.vm.hanjaLookup(text), expected);
}

void TestVmTools::hanjaThroughCanvas()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("대한 민국")));
    QVERIFY(f.vm.hanjaCandidatesAtCursor().isEmpty()); // no canvas yet
    f.attach();
    // Position 2 lies between 한 and the space, so the syllable looked up is the one before the
    // caret, not the character after it.
    f.canvasCaret().setPosition(2);
    QCOMPARE(f.vm.hanjaCandidatesAtCursor().value(0), QStringLiteral("韓"));
    f.vm.replaceWithHanja(QStringLiteral("韓"));
    // With a canvas attached the replacement is made in the canvas text; the model paragraph is
    // read only after the text has been written back to it.
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("대韓 민국"));
    QVERIFY(f.doc()->isModified());
}

void TestVmTools::hanjaOnModelPathAndRefusals()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("한")));
    f.caret(0, 0, 1);
    // Two refusals in a row, one for the read-only document and one for an empty replacement.
    // Neither may touch the text or raise the modified flag, which would ask the user to save a
    // document that did not change.
    f.vm.setReadOnly(true);
    f.vm.replaceWithHanja(QStringLiteral("韓"));
    f.vm.setReadOnly(false);
    f.vm.replaceWithHanja(QString());
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("한"));
    QVERIFY(!f.doc()->isModified());
    // Without a canvas the selection of the model cursor says what is replaced: here offsets 0 to
    // 1, the whole syllable.
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 0, 0, 1});
    f.vm.replaceWithHanja(QStringLiteral("韓"));
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("韓"));
    QVERIFY(f.doc()->isModified());
}

// ---- grammar ----------------------------------------------------------------

void TestVmTools::grammarFindings()
{
    VmFixture f;
    // One paragraph for each case. Four of them must stay silent: the empty one, the one ending in
    // a closing quotation mark, the one ending in a percent sign, and the repeated Hangul word,
    // since repetition is often meant in Korean.
    f.setBody(paragraph(QStringLiteral("one  two  three")),
              paragraph(QStringLiteral("The the cat sat.")),
              paragraph(QStringLiteral("그렇게 되요.")), paragraph(QString()),
              paragraph(QStringLiteral("He said \u201Cyes\u201D")),
              paragraph(QStringLiteral("Up 5%")), paragraph(QStringLiteral("ends in space ")),
              paragraph(QStringLiteral("한국 한국 사람.")));
    const QVariantList findings = f.vm.checkGrammar();
    // Findings come paragraph by paragraph. Within the first one both double spaces come before
    // the missing full stop.
    QCOMPARE(findingTexts(findings, "type"),
             QStringList({"doubleSpace", "doubleSpace", "missingPeriod", "repeatedWord",
                          "koreanSpelling", "missingPeriod"}));
    // Offsets count characters in the whole paragraph. In "one  two  three" the double spaces
    // begin at 3 and 8, and the text is 15 long, so the missing full stop is an insertion at 15
    // with length 0. In the paragraph with a trailing space the insertion point is 14, after that
    // space.
    QCOMPARE(findingTexts(findings, "offset"), QStringList({"3", "8", "15", "0", "4", "14"}));
    QCOMPARE(findingTexts(findings, "length"), QStringList({"2", "2", "0", "7", "2", "0"}));
    // The empty paragraph uses up index 3 although nothing is found in it, so the last finding is
    // in paragraph 6.
    QCOMPARE(findingTexts(findings, "paragraphIndex"), QStringList({"0", "0", "0", "1", "2", "6"}));
    QCOMPARE(findingTexts(findings, "suggestion"),
             QStringList({" ", " ", ".", "The", "돼요", "."}));
    QCOMPARE(findings.at(3).toMap().value("message").toString(),
             QStringLiteral("같은 낱말이 되풀이되었습니다: \"The\""));
    QCOMPARE(findings.at(4).toMap().value("message").toString(),
             QStringLiteral("Korean spelling: \"되요\" should be \"돼요\""));
    // type, offset, length, paragraphIndex, suggestion and message. The count makes sure that a
    // key added or dropped is noticed here.
    QCOMPARE(findings.at(0).toMap().keys().size(), 6);
}

void TestVmTools::grammarSecondSectionAndHeadings()
{
    VmFixture f;
    f.setBody(heading(QStringLiteral("Title"), 1), paragraph(QStringLiteral("Body.")));
    f.doc()->addSection()->addBlock(paragraph(QStringLiteral("no stop")));
    const QVariantList findings = f.vm.checkGrammar();
    QCOMPARE(findings.size(), 1);
    // The paragraph index runs on across sections: the heading is 0, "Body." is 1 and the first
    // paragraph of the second section is 2. The heading has no full stop either, and is not
    // reported for it.
    QCOMPARE(findings.at(0).toMap().value("paragraphIndex").toInt(), 2);
    // Applying the suggestion has to turn the running index 2 back into section 1, block 0; the
    // next check reads the paragraph there.
    f.vm.applyGrammarSuggestion(0);
    QCOMPARE(static_cast<BxParagraph *>(f.doc()->section(1)->blockAt(0))->plainText(),
             QStringLiteral("no stop."));
    QVERIFY(f.vm.checkGrammar().isEmpty());
}

void TestVmTools::grammarFixAcrossRuns_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("expected");
    // In each row the span to replace starts in one run and ends in the next, so a fix that worked
    // inside a single run would miss it or cut it short.
    QTest::newRow("double space at a run boundary")
        << QStringList{"a ", " b."} << QStringLiteral("a b.");
    QTest::newRow("repeated word across runs")
        << QStringList{"word ", "word end."} << QStringLiteral("word end.");
    QTest::newRow("spelling across runs")
        << QStringList{"잘 되", "요."} << QStringLiteral("잘 돼요.");
}

void TestVmTools::grammarFixAcrossRuns()
{
    QFETCH(QStringList, runs);
    QFETCH(QString, expected);
    VmFixture f;
    QList<BxRun> list;
    // Only the first run is bold, so the two runs differ in format and the finding really does
    // cross a format boundary.
    for (const QString &text : runs)
        list << run(text, list.isEmpty());
    f.setBody(paragraph(list));
    QCOMPARE(f.vm.checkGrammar().size(), 1);
    // Made after the check, so that it counts only what applying the suggestion announces: one
    // fix, one signal.
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.applyGrammarSuggestion(0);
    QCOMPARE(f.paragraphAt(0)->plainText(), expected);
    QVERIFY(f.doc()->isModified());
    QCOMPARE(modified.count(), 1);
    QVERIFY(f.vm.checkGrammar().isEmpty());
}

void TestVmTools::grammarStaleFindingChangesNothing()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("a  b.")));
    QCOMPARE(f.vm.checkGrammar().size(), 1);
    // Changes the text behind the view model's back, so the stored finding still points at offsets
    // where no double space is left.
    f.paragraphAt(0)->runs[0].text = QStringLiteral("abc.");
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.applyGrammarSuggestion(0);
    // One past the end of the list and a negative index, both of which must be ignored.
    f.vm.applyGrammarSuggestion(1);
    f.vm.applyGrammarSuggestion(-1);
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("abc."));
    QVERIFY(!f.doc()->isModified());
    QCOMPARE(modified.count(), 0);
    // With the old text restored the finding fits again, so the read-only flag is the only thing
    // left that can stop it.
    f.paragraphAt(0)->runs[0].text = QStringLiteral("a  b.");
    f.vm.setReadOnly(true);
    f.vm.applyGrammarSuggestion(0);
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("a  b."));
}

void TestVmTools::grammarFixReachesTheCanvas()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("x.")));
    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    // The typed words exist only in the canvas at this point. That the check finds them shows it
    // takes the canvas text into the model before it looks.
    f.canvasCaret().insertText(QStringLiteral(" go  so"));
    const QVariantList findings = f.vm.checkGrammar();
    QCOMPARE(findingTexts(findings, "type"), QStringList({"doubleSpace", "missingPeriod"}));
    // The fix has to arrive in the visible text as well. If only the model were corrected, the
    // next write-back would bring the double space back.
    f.vm.applyGrammarSuggestion(0);
    QCOMPARE(f.text()->toPlainText(), QStringLiteral("x. go so"));
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("x. go so"));
    QVERIFY(f.doc()->isModified());
}

void TestVmTools::autoCorrectTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("em dash") << "a---b" << QStringLiteral("a\u2014b");
    QTest::newRow("en dash") << "a--b" << QStringLiteral("a\u2013b");
    // Three hyphens are taken before two, from the left: of four, three become the em dash and one
    // stays; of five, the remaining two become an en dash.
    QTest::newRow("four hyphens") << "----" << QStringLiteral("\u2014-");
    QTest::newRow("five hyphens") << "-----" << QStringLiteral("\u2014\u2013");
    QTest::newRow("ellipsis") << "wait..." << QStringLiteral("wait\u2026");
    QTest::newRow("copyright") << "(c)" << QStringLiteral("\u00A9");
    QTest::newRow("registered") << "(r)" << QStringLiteral("\u00AE");
    QTest::newRow("trade mark") << "(tm)" << QStringLiteral("\u2122");
    QTest::newRow("upper case stays") << "(C) (TM)" << QStringLiteral("(C) (TM)");
    // The fraction is replaced wherever its three characters stand, even after another digit:
    // "21/2" reads as two and a half.
    QTest::newRow("half after a digit") << "21/2" << QStringLiteral("2\u00BD");
    QTest::newRow("quarter") << "1/4" << QStringLiteral("\u00BC");
    QTest::newRow("three quarters") << "3/4" << QStringLiteral("\u00BE");
    QTest::newRow("nothing to do") << "plain" << QStringLiteral("plain");
}

void TestVmTools::autoCorrectTable()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The correction is a function of the typed text alone, so no document, caret or canvas is set
    // up.
    BxEditorViewModel vm;
    QCOMPARE(vm.autoCorrect(typed), expected);
}

// ---- privacy ----------------------------------------------------------------

void TestVmTools::privacyRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("found");
    // The number also has the digit groups of an account number. It must be listed once, under the
    // more exact type, or the same text would be masked twice.
    QTest::newRow("mobile number once, as a telephone number")
        << "전화 010-1234-5678" << QStringList{"전화번호"} << QStringList{"010-1234-5678"};
    QTest::newRow("resident number") << "900101-1234567" << QStringList{"주민등록번호"}
                                     << QStringList{"900101-1234567"};
    QTest::newRow("e-mail") << "mail kim.a+b@example.co.kr now" << QStringList{"이메일"}
                            << QStringList{"kim.a+b@example.co.kr"};
    QTest::newRow("account") << "계좌 123-456789-01" << QStringList{"계좌번호"}
                             << QStringList{"123-456789-01"};
    QTest::newRow("Seoul number") << "02-123-4567" << QStringList{"전화번호"}
                                  << QStringList{"02-123-4567"};
    // 02 is the only two-digit area code, so 06 does not make a telephone number, and the text is
    // not taken for an account number either.
    QTest::newRow("area code 6 alone") << "06-123-4567" << QStringList() << QStringList();
    // The telephone pattern may not begin in the middle of a longer number. With the extra digit
    // in front the whole text falls to the account rule instead.
    QTest::newRow("digit before a telephone number is an account")
        << "1010-1234-5678" << QStringList{"계좌번호"} << QStringList{"1010-1234-5678"};
    // A date has the shape of an account number, groups of 4, 2 and 2 digits, and is left out only
    // when it is a possible one. The next row has month 13 and is therefore reported.
    QTest::newRow("ISO date is no account") << "회의 2024-03-15 오후" << QStringList() << QStringList();
    QTest::newRow("impossible date is") << "2024-13-45" << QStringList{"계좌번호"}
                                        << QStringList{"2024-13-45"};
}

void TestVmTools::privacyRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, types);
    QFETCH(QStringList, found);
    VmFixture f;
    f.setBody(paragraph(text));
    const QVariantList findings = f.vm.scanPrivacyInfo();
    QCOMPARE(findingTexts(findings, "type"), types);
    QCOMPARE(findingTexts(findings, "text"), found);
}

void TestVmTools::privacyPreviewHidesMostOfTheText()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("010-1234-5678 kim@example.com")));
    const QVariantList findings = f.vm.scanPrivacyInfo();
    // The preview lets the user recognise the finding: it keeps the first group or the part before
    // the @ and hides the rest character for character. The mask below is a fixed text for each
    // type, so it gives away neither content nor length.
    QCOMPARE(findingTexts(findings, "preview"),
             QStringList({"010-****-****", "kim@*******.***"}));
    QCOMPARE(findingTexts(findings, "mask"), QStringList({"***-****-****", "***@***.***"}));
}

void TestVmTools::privacyCoversHeadersFootersAndComments()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("body")),
              table({{QStringLiteral("x@y.com"), QStringLiteral("-")}}));
    // The telephone number is split between a bold and a plain run, so finding and masking it both
    // have to work on the joined text of the paragraph.
    f.body().header.push_back(paragraph({run(QStringLiteral("Tel 02-"), true),
                                         run(QStringLiteral("123-4567"))}));
    f.body().footer.push_back(paragraph(QStringLiteral("900101-1234567")));
    BxComment comment;
    comment.text = QStringLiteral("call 010-9999-8888");
    f.doc()->commentManager()->addComment(comment);
    const QVariantList findings = f.vm.scanPrivacyInfo();
    // The areas are listed in this order, and the indices passed to maskPrivacyInfo() below rest
    // on it: 0 is the table cell and 1 the header.
    QCOMPARE(findingTexts(findings, "area"), QStringList({"body", "header", "footer", "comment"}));

    // Without a canvas, masking all does nothing.
    f.vm.maskAllPrivacyInfo();
    QVERIFY(!f.doc()->isModified());
    QCOMPARE(f.vm.scanPrivacyInfo().size(), 4);

    // One by one on the model, across the header's runs, in the table cell
    // and in the comment; the list then shows what is left.
    f.vm.maskPrivacyInfo(1);
    QVERIFY(f.doc()->isModified());
    auto *header = static_cast<BxParagraph *>(f.body().header.at(0).get());
    QCOMPARE(header->plainText(), QStringLiteral("Tel ***-****-****"));
    // The mask is laid over both runs, yet the text before the number keeps its bold format.
    QVERIFY(header->runs.at(0).charFormat->bold);
    // The scan also renews the list that the indices refer to. The header is gone from it, and
    // index 0 is still the address in the table cell.
    QCOMPARE(f.vm.scanPrivacyInfo().size(), 3);
    f.vm.maskPrivacyInfo(0);
    QCOMPARE(cellText(*f.tableAt(1), 0, 0), QStringLiteral("***@***.***"));
    const QVariantList left = f.vm.scanPrivacyInfo();
    QCOMPARE(findingTexts(left, "area"), QStringList({"footer", "comment"}));
    // After the new scan the footer is 0 and the comment is 1. The footer is left as it is, to
    // show that only the chosen finding is masked.
    f.vm.maskPrivacyInfo(1);
    QCOMPARE(f.doc()->commentManager()->comments().at(0).text,
             QStringLiteral("call ***-****-****"));
}

void TestVmTools::privacyMaskingNothingIsNoChange()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("kim@example.com")));
    QCOMPARE(f.vm.scanPrivacyInfo().size(), 1);
    // The finding is out of date now. Masking it must find nothing to replace, first on the model
    // and then, once a canvas is attached, in the canvas text, and raise neither the flag nor the
    // signal in either case.
    f.paragraphAt(0)->runs[0].text = QStringLiteral("gone");
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.maskPrivacyInfo(0);
    QVERIFY(!f.doc()->isModified());
    QCOMPARE(modified.count(), 0);
    f.attach();
    f.vm.maskPrivacyInfo(0); // the canvas finds nothing to replace
    QVERIFY(!f.doc()->isModified());
    QCOMPARE(modified.count(), 0);
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("gone"));
}

void TestVmTools::privacyMaskAllThroughCanvas()
{
    VmFixture f;
    // The date is there to be left alone: the scan finds two items here and one in the header, and
    // masking all must pass over the date.
    f.setBody(paragraph(QStringLiteral("a@b.com and 010-1111-2222 on 2024-03-15")));
    f.body().header.push_back(paragraph(QStringLiteral("c@d.org")));
    f.attach();
    QCOMPARE(f.vm.scanPrivacyInfo().size(), 3);
    f.vm.maskAllPrivacyInfo();
    QVERIFY(f.doc()->isModified());
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->plainText(),
             QStringLiteral("***@***.*** and ***-****-**** on 2024-03-15"));
    QCOMPARE(static_cast<BxParagraph *>(f.body().header.at(0).get())->plainText(),
             QStringLiteral("***@***.***"));
    QVERIFY(f.vm.scanPrivacyInfo().isEmpty());
}

// ---- forms ------------------------------------------------------------------

void TestVmTools::formValuesAndNames()
{
    VmFixture f;
    // The first run is marked as deleted, so its field is missing from the values, though its name
    // still counts as taken further down. field5 is spread over two runs, which must come back as
    // one field.
    f.setBody(paragraph({field("gone", "old", 1, 2), run("Name: "),
                         field("____________", "field1", 1),
                         field(QString(QChar(0x2611)), "field3", 2), field("Kim ", "field5", 1),
                         field("Lee", "field5", 1), run(".")}));
    const QVariantList values = f.vm.formFieldValues();
    QCOMPARE(findingTexts(values, "name"), QStringList({"field1", "field3", "field5"}));
    QCOMPARE(findingTexts(values, "kind"), QStringList({"text", "checkbox", "text"}));
    // A text field that holds nothing but its underscores counts as empty, the ballot box
    // character with a tick reads as true, and the two parts of field5 are joined in order.
    QCOMPARE(findingTexts(values, "value"), QStringList({"", "true", "Kim Lee"}));

    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    f.vm.insertCheckbox(false);
    const QVariantList after = f.vm.formFieldValues();
    // Four names are taken (the deleted run's included), so the search
    // starts at 5, which is taken: the new box is field6.
    QCOMPARE(findingTexts(after, "name").last(), QStringLiteral("field6"));
    QCOMPARE(findingTexts(after, "value").last(), QStringLiteral("false"));

    // Form mode is for filling in fields, not for adding them, so the number of fields has to stay
    // the same.
    f.vm.setFormModeEnabled(true);
    f.vm.insertTextFormField(QStringLiteral("Age"));
    QCOMPARE(f.vm.formFieldValues().size(), after.size());
}

void TestVmTools::formCsvCellsCannotRunAsFormulas()
{
    VmFixture f;
    // The cells that start with =, - or @ would be read as formulas by a spreadsheet. The export
    // puts an apostrophe in front of them and quotes them; the others cover the separator, the
    // quotation mark and a plain value.
    f.setBody(paragraph({field("=HYPERLINK(\"http://x\")", "link", 1), field("a,b", "pair", 1),
                         field("-5", "minus", 1), field("@SUM(A1)", "at", 1),
                         field("say \"hi\"", "quote", 1), field("plain", "plain", 1)}));
    QTemporaryDir dir;
    // The suffix is in capitals on purpose: the format is chosen from it whatever its letter case.
    const QString path = dir.filePath(QStringLiteral("form.CSV"));
    QVERIFY(f.vm.exportFormData(QUrl::fromLocalFile(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One row of names and one row of values, each ended by CR LF. A value with a comma or a
    // quotation mark is put in quotation marks and each mark inside is doubled, while a plain
    // value is written bare.
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("link,pair,minus,at,quote,plain\r\n"
                            "\"'=HYPERLINK(\"\"http://x\"\")\",\"a,b\",\"'-5\",\"'@SUM(A1)\","
                            "\"say \"\"hi\"\"\",plain\r\n"));
}

void TestVmTools::formJsonExport()
{
    VmFixture f;
    f.setBody(paragraph({field("b-value", "b", 1), field("=1", "a", 1)}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.json"));
    QVERIFY(f.vm.exportFormData(QUrl::fromLocalFile(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // The leading = goes out unchanged. The apostrophe belongs to the CSV export alone; in JSON it
    // would only falsify the value.
    QCOMPARE(object.value("a").toString(), QStringLiteral("=1"));
    QCOMPARE(object.value("b").toString(), QStringLiteral("b-value"));
    QSignalSpy failed(&f.vm, &BxEditorViewModel::saveFailed);
    // The folder does not exist, so the file cannot be opened. The caller gets false and the view
    // model announces the failure once.
    QVERIFY(!f.vm.exportFormData(QUrl::fromLocalFile(dir.filePath("missing/form.json"))));
    QCOMPARE(failed.count(), 1);
}

// ---- page setup, border, headers and footers ------------------------------------

void TestVmTools::pageSetupWriters()
{
    VmFixture f;
    QSignalSpy setup(&f.vm, &BxEditorViewModel::pageSetupChanged);
    // Six calls that must not announce anything: a paper name that is not accepted, "a4" in small
    // letters, the margin the page already has, two column counts out of range, and a column gap
    // of 400.5 where 400 is still accepted below.
    f.vm.setPaperSize(QStringLiteral("A5"));
    f.vm.setPaperSize(QStringLiteral("a4"));
    f.vm.setMarginLeft(72.0);
    f.vm.setColumnCount(4);
    f.vm.setColumnCount(0);
    f.vm.setColumnDef(2, 400.5);
    QCOMPARE(setup.count(), 0);
    QVERIFY(!f.doc()->isModified());
    // Landscape swaps the two sides of the A4 page, 595.28 by 841.89 pt, and does not only set a
    // flag.
    f.vm.setLandscapeOrientation(true);
    QCOMPARE(f.vm.paperWidthPt(), 841.89);
    QCOMPARE(f.vm.paperHeightPt(), 595.28);
    f.vm.setPaperSize(QStringLiteral("Letter"));
    QCOMPARE(f.vm.paperSize(), QStringLiteral("Letter"));
    f.vm.setMarginLeft(-5.0);
    QCOMPARE(f.vm.marginLeft(), -5.0);
    f.doc()->addSection();
    f.doc()->addSection();
    // The column settings are written to all sections, so the loop checks each of the three, the
    // two new ones included.
    f.vm.setColumnDef(2, 400.0);
    for (int s = 0; s < 3; ++s) {
        QCOMPARE(f.doc()->section(s)->pageSetup.columns, 2);
        QCOMPARE(f.doc()->section(s)->pageSetup.columnSpacing, 400.0);
    }
    // This section was added after the margin of -5 had been set and has the usual 72 pt. Writing
    // the columns to all sections must not carry other settings along with them.
    QCOMPARE(f.doc()->section(1)->pageSetup.margins.left, 72.0);
    QVERIFY(f.doc()->isModified());
    f.vm.setFormModeEnabled(true);
    f.vm.setColumnCount(3);
    QCOMPARE(f.vm.columnCount(), 2);
}

void TestVmTools::pageNumberControl_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // With nothing stored, a full control text is built, position and side character included.
    // With one stored, only the formatType word is replaced, or appended where there is none, and
    // the position is kept. "none" empties the text altogether.
    QTest::newRow("template, roman") << QString() << "roman"
                                     << "pos=BOTTOM_CENTER|formatType=ROMAN_SMALL|sideChar=-";
    QTest::newRow("kept position, alpha") << "pos=TOP_LEFT|formatType=DIGIT" << "alpha"
                                          << "pos=TOP_LEFT|formatType=LATIN_SMALL";
    QTest::newRow("appended word") << "pos=TOP_LEFT" << "arabic" << "pos=TOP_LEFT|formatType=DIGIT";
    QTest::newRow("none empties") << "pos=TOP_LEFT|formatType=DIGIT" << "none" << QString();
}

void TestVmTools::pageNumberControl()
{
    QFETCH(QString, stored);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    VmFixture f;
    f.doc()->addSection();
    f.doc()->section(0)->pageSetup.pageNumberControlRaw = stored;
    f.doc()->section(1)->pageSetup.pageNumberControlRaw = stored;
    f.vm.setPageNumberFormat(format);
    QCOMPARE(f.doc()->section(0)->pageSetup.pageNumberControlRaw, expected);
    QCOMPARE(f.doc()->section(1)->pageSetup.pageNumberControlRaw, expected);
    QCOMPARE(f.vm.pageNumberFormat(), format);
    QSignalSpy setup(&f.vm, &BxEditorViewModel::pageSetupChanged);
    // Neither call may announce a change: the first sets what is already set, and the second is no
    // known name, because the format names are compared with their letter case.
    f.vm.setPageNumberFormat(format);
    f.vm.setPageNumberFormat(QStringLiteral("Roman"));
    QCOMPARE(setup.count(), 0);
}

void TestVmTools::pageBorderDefaultsAndClamps()
{
    VmFixture f;
    // A page without a border still answers with usable values, so that a dialog has something to
    // start from.
    const QVariantMap none = f.vm.pageBorder();
    QCOMPARE(none.value("style").toString(), QStringLiteral("none"));
    QCOMPARE(none.value("width").toDouble(), 0.5);
    QCOMPARE(none.value("color").toString(), QStringLiteral("#000000"));
    QCOMPARE(none.value("gap").toDouble(), 4.0);
    QCOMPARE(none.value("fromPaper").toBool(), false);
    f.doc()->addSection();
    // Values out of range are brought to the nearest limit and not refused: width 10 becomes 6 and
    // gap 50 becomes 31. A colour that cannot be read becomes black. The loop below checks all
    // four sides in both sections.
    QVERIFY(f.vm.setPageBorder({{"style", "dashed"}, {"width", 10}, {"color", "nonsense"},
                                {"gap", 50}, {"fromPaper", true}}));
    for (int s = 0; s < 2; ++s) {
        const BxPageSetup &p = f.doc()->section(s)->pageSetup;
        for (const BxBorderLine &line :
             {p.pageBorderTop, p.pageBorderBottom, p.pageBorderLeft, p.pageBorderRight}) {
            QCOMPARE(line.style, 3);
            QCOMPARE(line.width, 6.0);
            QCOMPARE(line.color, QColor(Qt::black));
        }
        QCOMPARE(p.pageBorderGapRight, 31.0);
    }
    QCOMPARE(f.vm.pageBorder().value("style").toString(), QStringLiteral("dashed"));
    f.doc()->section(0)->pageSetup.pageBorderAroundHeader = true;
    // A style name in another letter case is unknown and is taken as "none". The call still
    // succeeds, and it clears the lines, the gap and the flag for drawing around the header, so
    // that nothing of the old border stays behind.
    QVERIFY(f.vm.setPageBorder({{"style", "Solid"}}));
    QVERIFY(!f.doc()->section(0)->pageSetup.pageBorderTop.isPresent());
    QVERIFY(!f.doc()->section(0)->pageSetup.pageBorderAroundHeader);
    QCOMPARE(f.doc()->section(0)->pageSetup.pageBorderGapTop, 0.0);
    // A file may have lines on some sides only. With the top line absent the answer comes from the
    // bottom line, style 1, and not from the right one.
    f.doc()->section(0)->pageSetup.pageBorderBottom.style = 1;
    f.doc()->section(0)->pageSetup.pageBorderRight.style = 4;
    QCOMPARE(f.vm.pageBorder().value("style").toString(), QStringLiteral("solid"));
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.setPageBorder({{"style", "solid"}}));

    VmFixture g;
    QSignalSpy colour(&g.vm, &BxEditorViewModel::pageColorChanged);
    // Setting white on a fresh page and setting an invalid colour both count as no change, so the
    // signal stays silent.
    g.vm.setPageColor(QColor(Qt::white));
    QCOMPARE(colour.count(), 0);
    g.vm.setPageColor(QColor());
    QCOMPARE(colour.count(), 0);
    g.vm.setPageColor(QColor(0x10, 0x20, 0x30));
    QCOMPARE(g.body().pageSetup.pageColor, QColor(0x10, 0x20, 0x30));
    QSignalSpy mark(&g.vm, &BxEditorViewModel::watermarkTextChanged);
    g.vm.setWatermarkText(QStringLiteral("DRAFT"));
    // The same text a second time is no change, so the count below stays at one.
    g.vm.setWatermarkText(QStringLiteral("DRAFT"));
    QCOMPARE(mark.count(), 1);
    QCOMPARE(g.body().pageSetup.watermarkText, QStringLiteral("DRAFT"));
}

void TestVmTools::breaksOnModelAndCanvas()
{
    VmFixture f;
    f.setBody(paragraph("a"), paragraph("b"));
    f.caret(0);
    // The three slots write into one list, so the check covers the order of the signals as well as
    // their number: one of each, with modelMutated last.
    QStringList order;
    QObject::connect(&f.vm, &BxEditorViewModel::documentChanged, [&] { order << "document"; });
    QObject::connect(&f.vm, &BxEditorViewModel::modifiedChanged, [&] { order << "modified"; });
    QObject::connect(&f.vm, &BxEditorViewModel::modelMutated, [&] { order << "mutated"; });
    f.vm.insertColumnBreak();
    QCOMPARE(order, QStringList({"document", "modified", "mutated"}));
    // The break becomes a block of its own right after the caret's paragraph, hence index 1.
    QCOMPARE(f.body().blockAt(1)->type(), BxBlockType::PageBreak);
    QVERIFY(static_cast<BxPageBreak *>(f.body().blockAt(1))->columnBreak);

    VmFixture g;
    g.setBody(paragraph("a"), paragraph("b"));
    g.attach();
    g.canvasCaret().setPosition(1);
    g.vm.insertPageBreak();
    QVERIFY(g.doc()->isModified());
    g.writeBack();
    bool found = false;
    // Looks through the whole body, since splitting the text at the caret may also leave empty
    // paragraphs around the break; the test holds only that the break reaches the model.
    for (int i = 0; i < g.body().blockCount(); ++i)
        found = found || g.body().blockAt(i)->type() == BxBlockType::PageBreak;
    QVERIFY(found);
}

void TestVmTools::headerFooterByIndex()
{
    VmFixture f;
    f.setBody(paragraph("body"));
    // Each line becomes a paragraph, so the blank line gives an empty one and the list has three.
    // headerText() returns only the first of them.
    f.vm.setHeaderFooterText(0, true, QStringLiteral("one\n\nthree"));
    QCOMPARE(f.body().header.size(), size_t(3));
    QCOMPARE(f.vm.getHeaderFooterText(0, true), QStringLiteral("one\n\nthree"));
    QCOMPARE(f.vm.headerText(), QStringLiteral("one"));
    QVERIFY(f.vm.insertFieldInHF(0, true, QStringLiteral("page")));
    // The name is put between braces as given. "Page" is not turned into the page field but stays
    // visible as "{Page}".
    QVERIFY(f.vm.insertFieldInHF(0, true, QStringLiteral("Page")));
    QCOMPARE(f.vm.getHeaderFooterText(0, true), QStringLiteral("one\n\nthree\n{page}\n{Page}"));
    QVERIFY(f.vm.applyHFTemplate(0, false, QStringLiteral("page-of-pages")));
    QCOMPARE(f.vm.getHeaderFooterText(0, false), QStringLiteral("- {page}/{pages} -"));
    QVERIFY(f.vm.applyHFTemplate(0, false, QStringLiteral("odd")));
    QCOMPARE(f.vm.getHeaderFooterText(0, false), QStringLiteral("[odd]"));
    QVERIFY(f.vm.applyHFTemplate(0, false, QStringLiteral("date-right")));
    QCOMPARE(f.vm.getHeaderFooterText(0, false), QStringLiteral("\t\t{date}"));
    // Three paragraphs from the text and one for each of the two inserted fields.
    QCOMPARE(f.vm.getHeaderFooterParaInfo(0, true).value("paraCount").toInt(), 5);
    // There is no section 3. The answer says so in its "valid" entry.
    QCOMPARE(f.vm.getHeaderFooterParaInfo(3, true).value("valid").toBool(), false);
    f.vm.deleteHeaderFooter(0, true);
    QVERIFY(!f.vm.hasHeaderFooter(0, true));
    QVERIFY(!f.vm.insertFooter()); // a footer is there
    QVERIFY(f.vm.insertHeader());
    const auto *header = static_cast<BxParagraph *>(f.body().header.at(0).get());
    QCOMPARE(header->plainText(), QStringLiteral("Header"));
    QCOMPARE(header->runs.at(0).charFormat->fontSize, 9.0);
    QCOMPARE(header->runs.at(0).charFormat->color, QColor(113, 113, 122));

    f.body().footer.clear();
    // Two paragraphs of different format, to show that merging moves the runs over and does not
    // flatten them into one text with the format of the first.
    f.body().footer.push_back(paragraph({run("bold", true)}));
    BxRun italic = run("italic");
    italic.charFormat->italic = true;
    f.body().footer.push_back(paragraph({italic}));
    QVERIFY(f.vm.mergeParagraphInHF(0, false, 0));
    const auto *merged = static_cast<BxParagraph *>(f.body().footer.at(0).get());
    QCOMPARE(merged->plainText(), QStringLiteral("bolditalic"));
    QVERIFY(merged->runs.at(0).charFormat->bold);
    QVERIFY(merged->runs.at(1).charFormat->italic);
    // The merge joins a paragraph with the one after it. Only one is left now, so a second call
    // has nothing to join.
    QVERIFY(!f.vm.mergeParagraphInHF(0, false, 0));
    QCOMPARE(f.vm.navigateHFByPage(0, true, 3), 0);

    // The line break makes a second, empty paragraph, so the list holds two. The text is stored as
    // typed but read back trimmed. An empty text then clears the list, and with it the answer that
    // the even pages differ.
    f.vm.setEvenPageHeaderText(QStringLiteral("  word  \n"), 0);
    QCOMPARE(f.body().evenPageHeader.size(), size_t(2));
    QVERIFY(f.vm.isEvenPageHeaderDifferent(0));
    QCOMPARE(f.vm.getEvenPageHeaderText(0), QStringLiteral("word"));
    f.vm.setEvenPageHeaderText(QString(), 0);
    QVERIFY(f.body().evenPageHeader.empty());
    QVERIFY(!f.vm.isEvenPageHeaderDifferent(0));
}

// A header or footer whose list opens with a shape (a shape set as a
// character in a paragraph of its own, read from a file) gives and takes
// the text of its first paragraph; the shape stays where it was.
void TestVmTools::headerTextAfterALeadingShape()
{
    for (const bool isHeader : {true, false}) {
        VmFixture f;
        f.setBody(paragraph("body"));
        auto &list = isHeader ? f.body().header : f.body().footer;
        auto shape = std::make_unique<BxShape>();
        // Taken before ownership moves into the list. The address is used only to show that the
        // very same object is still in first place afterwards.
        const BxShape *kept = shape.get();
        list.push_back(std::move(shape));
        list.push_back(paragraph("one"));
        QCOMPARE(isHeader ? f.vm.headerText() : f.vm.footerText(), QStringLiteral("one"));
        if (isHeader)
            f.vm.setHeaderText(QStringLiteral("two"));
        else
            f.vm.setFooterText(QStringLiteral("two"));
        // Still two entries: the new text went into the existing paragraph. Writing to the first
        // block without looking at its type would have replaced the shape or treated it as a
        // paragraph.
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list.at(0).get(), kept);
        QCOMPARE(list.at(1)->type(), BxBlockType::Paragraph);
        QCOMPARE(static_cast<BxParagraph *>(list.at(1).get())->plainText(), QStringLiteral("two"));
        QVERIFY(f.doc()->isModified());
    }
}

void TestVmTools::headerFooterLocksAndModifiedFlag()
{
    VmFixture f;
    f.setBody(paragraph("body"));
    // The whole document as JSON. Comparing it once after all the refused calls shows that none of
    // them changed anything, wherever in the document it might have written.
    const QByteArray before = f.json();
    f.vm.setReadOnly(true);
    f.vm.setHeaderText(QStringLiteral("x"));
    f.vm.setHeaderFooterText(0, true, QStringLiteral("x"));
    QVERIFY(!f.vm.insertParagraphInHF(0, false, QStringLiteral("x")));
    QVERIFY(!f.vm.toggleHideHeaderFooter(0, true));
    f.vm.setPageHide(0, true);
    f.vm.setReadOnly(false);
    // Form mode has to refuse header and layout changes just as the read-only state does, so the
    // second group of calls runs under it alone.
    f.vm.setFormModeEnabled(true);
    f.vm.setFooterText(QStringLiteral("x"));
    f.vm.setFirstPageHeaderText(QStringLiteral("x"), 0);
    f.vm.setMirroredMargins(true, 0);
    QCOMPARE(f.json(), before);
    f.vm.setFormModeEnabled(false);

    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.setFirstPageHeaderDifferent(true, 0);
    QVERIFY(f.doc()->isModified());
    QCOMPARE(modified.count(), 1);
    // The flag is lowered by hand before each next call, so each setter has to raise it by itself.
    // Otherwise the first one would hide a later setter that forgets to.
    f.doc()->setModified(false);
    f.vm.setMirroredMargins(true, 0);
    QVERIFY(f.doc()->isModified());
    f.doc()->setModified(false);
    f.vm.setEvenPageFooterText(QStringLiteral("even"), 0);
    QVERIFY(f.doc()->isModified());
    // Three setters, three signals; lowering the flag on the document in between adds none.
    QCOMPARE(modified.count(), 3);
}

void TestVmTools::deleteTextInHeaderKeepsFormats()
{
    VmFixture f;
    f.body().header.push_back(paragraph({run("abc", true), run("def")}));
    // The text is 6 characters long, so a start at 6 lies past the last character. The next call
    // has an empty range. Both are refused and not treated as a deletion of nothing.
    QVERIFY(!f.vm.deleteTextInHeaderFooter(0, true, 0, 6, 7));
    QVERIFY(!f.vm.deleteTextInHeaderFooter(0, true, 0, 2, 2));
    // The end is exclusive: 1 to 4 takes "bc" from the bold run and "d" from the plain one, which
    // leaves "a" and "ef" as two runs with their own formats.
    QVERIFY(f.vm.deleteTextInHeaderFooter(0, true, 0, 1, 4));
    const auto *header = static_cast<BxParagraph *>(f.body().header.at(0).get());
    QCOMPARE(header->plainText(), QStringLiteral("aef"));
    QCOMPARE(header->runs.size(), 2);
    QVERIFY(header->runs.at(0).charFormat->bold);
    QVERIFY(!header->runs.at(1).charFormat->bold);
}

void TestVmTools::hidingIsPerDocumentAndWritesBackFirst()
{
    VmFixture one;
    // A second view model alive at the same time. If the hidden state were shared between
    // documents, hiding in the first would show up here.
    VmFixture two;
    one.setBody(paragraph("x"));
    QVERIFY(one.vm.toggleHideHeaderFooter(0, true));
    one.vm.setPageHide(0, true);
    QVERIFY(one.vm.isHeaderFooterHidden(0, true));
    QVERIFY(!one.vm.isHeaderFooterHidden(0, false));
    QVERIFY(one.vm.getPageHide(0));
    QVERIFY(!two.vm.isHeaderFooterHidden(0, true));
    QVERIFY(!two.vm.getPageHide(0));
    QVERIFY(one.doc()->isModified());
    // The call returns the new state, not whether it worked: the first toggle hid the header and
    // returned true, this one shows it again and returns false.
    QVERIFY(!one.vm.toggleHideHeaderFooter(0, true));

    // Typed text survives: the canvas writes back before the model changes.
    two.setBody(paragraph("x"));
    two.attach();
    two.canvasCaret().movePosition(QTextCursor::End);
    two.canvasCaret().insertText(QStringLiteral("yz"));
    QVERIFY(two.vm.toggleHideHeaderFooter(0, false));
    two.vm.setPageHide(0, true);
    QCOMPARE(two.text()->toPlainText(), QStringLiteral("xyz"));
    two.writeBack();
    QCOMPARE(two.paragraphAt(0)->plainText(), QStringLiteral("xyz"));
}

void TestVmTools::headerTemplatesAndFields_data()
{
    QTest::addColumn<bool>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("page of pages") << false << "page-of-pages" << "- {page}/{pages} -";
    QTest::newRow("date on the right") << false << "date-right" << "\t\t{date}";
    // The tab's name: an untitled document has one too.
    QTest::newRow("file name of an untitled document") << false << "filename" << "제목 없음";
    QTest::newRow("unknown template") << false << "odd" << "[odd]";
    QTest::newRow("page") << true << "page" << "{page}";
    QTest::newRow("pages") << true << "pages" << "{pages}";
    QTest::newRow("date") << true << "date" << "{date}";
    QTest::newRow("time") << true << "time" << "{time}";
    QTest::newRow("other letter case") << true << "Page" << "{Page}";
}

void TestVmTools::headerTemplatesAndFields()
{
    QFETCH(bool, field);
    QFETCH(QString, name);
    QFETCH(QString, text);
    VmFixture f;
    // A paragraph that is there beforehand, so that the two branches can be told apart: a field
    // leaves "first" in place, a template removes it.
    f.body().footer.push_back(paragraph("first"));
    if (field) {
        // A field is a new last paragraph of its own.
        QVERIFY(f.vm.insertFieldInHF(0, false, name));
        QCOMPARE(f.vm.getHeaderFooterText(0, false), "first\n" + text);
    } else {
        // A template replaces the list.
        QVERIFY(f.vm.applyHFTemplate(0, false, name));
        QCOMPARE(f.vm.getHeaderFooterText(0, false), text);
    }
    QVERIFY(f.doc()->isModified());
}

void TestVmTools::headersAndPageSetupThroughCanvas()
{
    VmFixture f;
    f.setBody(paragraph("body"));
    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    // Typed into the canvas only. The header and page setup calls below change the model and may
    // rebuild the canvas from it, so they must write this text back first or it would be lost.
    f.canvasCaret().insertText(QStringLiteral(" typed"));
    QVERIFY(f.vm.insertHeader());
    QCOMPARE(f.canvas->headerTextForTest(), QStringLiteral("Header"));
    f.vm.setHeaderFooterText(0, true, QStringLiteral("Chapter one"));
    QCOMPARE(f.canvas->headerTextForTest(), QStringLiteral("Chapter one"));
    QCOMPARE(f.text()->toPlainText(), QStringLiteral("body typed"));
    QCOMPARE(f.vm.headerText(), QStringLiteral("Chapter one"));

    // The canvas lays out with what the page setup says.
    f.vm.setColumnCount(2);
    QCOMPARE(f.canvas->layoutColumnCount(), 2);
    const double top = f.canvas->layoutMarginTop();
    f.vm.setMarginTop(144.0);
    // 144 pt is twice the usual 72 pt margin. Comparing with the earlier layout value keeps the
    // check independent of the unit and scale the canvas uses.
    QVERIFY(qAbs(f.canvas->layoutMarginTop() - 2 * top) < 0.01);
    // Read without calling writeBack() here: the setters above have already brought the typed text
    // into the model.
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("body typed"));
}

// The watermark set in the watermark dialog (a text, a picture as a "data:"
// text) is saved with the document in every format that has a place for it
// and comes back on reopening.
void TestVmTools::watermarkReachesSavedFiles_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("hwpx") << QStringLiteral("hwpx");
    QTest::newRow("docx") << QStringLiteral("docx");
    QTest::newRow("odt") << QStringLiteral("odt");
}

void TestVmTools::watermarkReachesSavedFiles()
{
    QFETCH(QString, suffix);
    QImage image(40, 24, QImage::Format_ARGB32);
    // Partly transparent, so that a format which drops the alpha channel on the way fails the
    // comparison at the end.
    image.fill(QColor(200, 30, 30, 180));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    const QString picture = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());

    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("watermark.") + suffix));
    {
        VmFixture f;
        f.setBody(paragraph("body text"));
        f.attach();
        f.vm.setWatermarkText(QStringLiteral("대외비"));
        f.vm.setWatermarkImagePath(picture);
        f.vm.saveDocumentAs(url);
        QVERIFY(!f.doc()->isModified());
    }
    VmFixture g;
    g.vm.openDocument(url);
    QCOMPARE(g.paragraphAt(0)->plainText(), QStringLiteral("body text"));
    QCOMPARE(g.vm.watermarkText(), QStringLiteral("대외비"));
    const QString back = g.vm.watermarkImagePath();
    QVERIFY2(back.startsWith(QLatin1String("data:image/png;base64,")), qPrintable(back.left(40)));
    QImage read;
    // The base64 data begins after the first comma of the "data:" text. PNG loses nothing, so the
    // picture must match pixel for pixel once both have the same pixel format.
    QVERIFY(read.loadFromData(QByteArray::fromBase64(back.mid(back.indexOf(QLatin1Char(',')) + 1).toLatin1())));
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), image);
}

void TestVmTools::pageLayoutReachesSavedFiles_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("hwpx") << QStringLiteral("hwpx");
    QTest::newRow("docx") << QStringLiteral("docx");
}

void TestVmTools::pageLayoutReachesSavedFiles()
{
    QFETCH(QString, suffix);
    const bool hwpx = suffix == QLatin1String("hwpx");
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("layout.") + suffix));
    {
        VmFixture f;
        f.setBody(paragraph("body text"));
        f.attach();
        f.vm.setMarginLeft(50.0);
        f.vm.setLandscapeOrientation(true);
        f.vm.setColumnDef(2, 18.0);
        QVERIFY(f.vm.setPageBorder({{"style", "solid"}, {"width", 1.5}, {"color", "#ff0000"}}));
        f.vm.setHeaderFooterText(0, true, QStringLiteral("Top line"));
        f.vm.setHeaderFooterText(0, false, QStringLiteral("Bottom line"));
        // Hides the footer after its text was set. A hidden footer is still saved with its text,
        // which is checked for both formats below.
        QVERIFY(f.vm.toggleHideHeaderFooter(0, false));
        f.vm.setWatermarkText(QStringLiteral("DRAFT"));
        f.vm.setPageNumberFormat(QStringLiteral("roman"));
        f.vm.saveDocumentAs(url);
        QVERIFY(!f.doc()->isModified());
    }
    VmFixture g;
    g.vm.openDocument(url);
    const BxPageSetup &setup = g.body().pageSetup;
    // Widths are compared with some room, since the file formats store lengths in units of their
    // own and a value may be rounded on the way.
    QVERIFY(qAbs(g.vm.paperWidthPt() - 841.89) < 1.0);
    QVERIFY(g.vm.landscapeOrientation());
    QVERIFY(qAbs(g.vm.marginLeft() - 50.0) < 0.5);
    QCOMPARE(g.vm.columnCount(), 2);
    QVERIFY(setup.pageBorderTop.isPresent());
    QCOMPARE(setup.pageBorderTop.color, QColor(Qt::red));
    QCOMPARE(g.vm.pageBorder().value("style").toString(), QStringLiteral("solid"));
    QCOMPARE(g.vm.getHeaderFooterText(0, true), QStringLiteral("Top line"));
    QCOMPARE(g.vm.getHeaderFooterText(0, false), QStringLiteral("Bottom line"));
    QCOMPARE(g.paragraphAt(0)->plainText(), QStringLiteral("body text"));
    // These values are held to come back from HWPX only. Hiding is kept for each part: the footer
    // is hidden while the header and the page as a whole are not.
    if (hwpx) {
        QVERIFY(g.vm.isHeaderFooterHidden(0, false));
        QVERIFY(!g.vm.isHeaderFooterHidden(0, true));
        QVERIFY(!g.vm.getPageHide(0));
        QCOMPARE(g.vm.watermarkText(), QStringLiteral("DRAFT"));
        QVERIFY(setup.pageNumberControlRaw.contains(QLatin1String("formatType=ROMAN_SMALL")));
    }
}

// ---- notes ------------------------------------------------------------------

void TestVmTools::notesOnModelPath()
{
    VmFixture f;
    BxRun old = run("x");
    // A reference that already uses number 7. The next note must take 8 for its link, or two
    // references would lead to the same target.
    old.extras.ref().linkUrl = QStringLiteral("#fn-7");
    f.setBody(paragraph({run("text"), old}), table({{QStringLiteral("cell")}}));
    f.doc()->addSection()->addBlock(paragraph("second"));
    f.caret(0, 0, 2);
    // A note without text is not inserted, and the block count stays at two.
    f.vm.insertFootnote(QString());
    QCOMPARE(f.body().blockCount(), 2);
    f.vm.insertFootnote(QStringLiteral("A note"));
    const BxParagraph *p = f.paragraphAt(0);
    // The caret is inside "text", yet there are three runs and not four: the reference goes behind
    // the whole run and does not split it.
    QCOMPARE(p->runs.size(), 3);
    // The visible number counts the notes and starts at 1, while the link has a number of its own,
    // 8, that only has to be unused.
    QCOMPARE(p->runs.at(1).text, QStringLiteral("1"));
    QCOMPARE(p->runs.at(1).extras->linkUrl, QStringLiteral("#fn-8"));
    QCOMPARE(p->runs.at(1).charFormat->verticalAlign, int(VerticalSuperscript));
    // The text of the note is a paragraph of its own at the end of the section, here behind the
    // paragraph and the table, with the same number in front.
    const BxParagraph *note = f.paragraphAt(2);
    QCOMPARE(note->styleName, QStringLiteral("Footnote"));
    QCOMPARE(note->plainText(), QStringLiteral("1 A note"));
    QCOMPARE(note->runs.at(0).charFormat->fontSize, 8.0);
    QCOMPARE(f.vm.getFootnoteInfo(0).value("count").toInt(), 1);

    f.vm.insertEndnote(QStringLiteral("End"));
    // An endnote goes to the end of the last section, although the caret is in the first, and is
    // numbered in small roman figures. The footnote count of that section stays at zero.
    const auto *endnote = static_cast<BxParagraph *>(
        f.doc()->section(1)->blockAt(f.doc()->section(1)->blockCount() - 1));
    QCOMPARE(endnote->styleName, QStringLiteral("Endnote"));
    QCOMPARE(endnote->plainText(), QStringLiteral("i End"));
    QCOMPARE(f.vm.getFootnoteInfo(1).value("count").toInt(), 0);

    f.caret(1); // the table
    f.vm.insertFootnote(QStringLiteral("lost"));
    f.caret(0, 0, 0);
    f.vm.insertFootnote(QStringLiteral("third"));
    QCOMPARE(f.paragraphAt(0)->runs.at(1).text, QStringLiteral("3"));
    // These three need the canvas and answer false without one.
    QVERIFY(!f.vm.deleteTextInFootnote(0, 0, 5));
    QVERIFY(!f.vm.mergeParagraphInFootnote(0, 0));
    QVERIFY(!f.vm.goToNextFootnote());
}

void TestVmTools::notesThroughCanvasUseItsAnswer()
{
    VmFixture f;
    f.setBody(paragraph("body"));
    f.attach();
    f.canvasCaret().setPosition(2);
    f.vm.setFormModeEnabled(true); // the canvas refuses notes in form mode
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    // The model path would accept this note. The view model has to go by what the canvas returned,
    // and raise neither flag nor signal when the canvas refused.
    f.vm.insertFootnote(QStringLiteral("refused"));
    QVERIFY(!f.doc()->isModified());
    QCOMPARE(modified.count(), 0);
    f.vm.setFormModeEnabled(false);
    f.vm.insertFootnote(QStringLiteral("kept"));
    QVERIFY(f.doc()->isModified());
    QVERIFY(f.vm.goToNextFootnote());
    f.writeBack();
    QCOMPARE(f.vm.getFootnoteInfo(0).value("count").toInt(), 1);
}

// ---- pictures ---------------------------------------------------------------

namespace {
// The size is part of the file name, so several pictures can share one folder, and the alternative
// text, which is taken from the file name, can be foretold.
QString writePicture(const QTemporaryDir &dir, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(w).arg(h));
    image.save(path, "PNG");
    return path;
}
} // namespace

void TestVmTools::pictureSizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("0.75 pt per pixel") << 200 << 100 << 150.0 << 75.0;
    // A4 with 72 pt margins leaves 451.28 pt: 900 x 600 pt scaled down.
    QTest::newRow("fitted to the content width") << 1200 << 800 << 451.28 << 300.853;
}

void TestVmTools::pictureSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, width);
    QFETCH(double, height);
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("a"), paragraph("b"));
    f.caret(0);
    QVERIFY(f.vm.insertPicture(QUrl::fromLocalFile(writePicture(dir, w, h))));
    // The picture is a block of its own after the caret's paragraph: section 0, block 1.
    const QVariantMap props = f.vm.getPictureProperties(0, 1);
    QVERIFY(props.value("valid").toBool());
    QVERIFY(qAbs(props.value("width").toDouble() - width) < 0.01);
    QVERIFY(qAbs(props.value("height").toDouble() - height) < 0.01);
    QCOMPARE(props.value("mimeType").toString(), QStringLiteral("image/png"));
    QCOMPARE(static_cast<BxImage *>(f.body().blockAt(1))->altText,
             QStringLiteral("p%1x%2.png").arg(w).arg(h));
    QCOMPARE(f.vm.imageCount(), 1);
}

void TestVmTools::picturesRefuseOtherFiles()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("paper.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file exists and can be read, so it is refused for being no picture and not because
    // opening it fails; the case of no file at all is the next call.
    file.write("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n");
    file.close();
    VmFixture f;
    f.setBody(paragraph("a"));
    const QByteArray before = f.json();
    QVERIFY(!f.vm.insertPicture(QUrl::fromLocalFile(pdf)));
    QVERIFY(!f.vm.insertPicture(QUrl::fromLocalFile(dir.filePath("missing.png"))));
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.insertPicture(QUrl::fromLocalFile(writePicture(dir, 10, 10))));
    QCOMPARE(f.json(), before);
    QVERIFY(!f.doc()->isModified());
    f.vm.setReadOnly(false);
    // The same refusal once more with a canvas, which takes another path and must not leave an
    // empty picture in the text.
    f.attach();
    QVERIFY(!f.vm.insertPicture(QUrl::fromLocalFile(pdf)));
    QCOMPARE(f.json(), before);
    QVERIFY(!f.doc()->isModified());
}

void TestVmTools::pictureThroughCanvasAndByIndex()
{
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("a"));
    QVERIFY(f.vm.imageCrop().isEmpty());
    QVERIFY(f.vm.imageWrap().isEmpty());
    QVERIFY(!f.vm.cropImage(0.1, 0, 0, 0));
    QCOMPARE(f.vm.getPictureProperties(0, 0).value("valid").toBool(), false);
    // Block 0 is a paragraph. Deleting a picture by its place checks the type of the block first
    // and must not remove the text there.
    QVERIFY(!f.vm.deletePictureControl(0, 0));
    f.attach();
    QVERIFY(f.vm.insertPicture(QUrl::fromLocalFile(writePicture(dir, 40, 20))));
    QVERIFY(f.doc()->isModified());
    QCOMPARE(f.vm.imageCount(), 1);
    f.doc()->setModified(false);
    // The first and the third share add up to the whole, so nothing of the picture would be left.
    // The call is refused and the flag stays down.
    QVERIFY(!f.vm.cropImage(0.5, 0, 0.5, 0));
    QVERIFY(!f.doc()->isModified());
}

// A picture deleted by its place is one undo step: undone, the document is
// the one before, picture and all, and no earlier edit is undone with it.
void TestVmTools::deletedPictureComesBackOnUndo()
{
    VmFixture f;
    auto picture = std::make_unique<BxImage>();
    // The length is given explicitly. The bytes only have to come back unchanged and are never
    // decoded as a picture.
    picture->data = QByteArray("\x89PNG kept bytes", 15);
    picture->mimeType = QStringLiteral("image/png");
    picture->width = 40;
    picture->height = 20;
    f.setBody(paragraph("a"), std::move(picture), paragraph("b"));
    const QByteArray before = f.json();
    QVERIFY(f.vm.deletePictureControl(0, 1));
    QCOMPARE(f.body().blockCount(), 2);
    QVERIFY(f.vm.canUndo());
    f.vm.undo();
    // The whole document is compared, so the picture's size, type and place are covered along with
    // the paragraphs around it.
    QCOMPARE(f.json(), before);
    f.vm.redo();
    QCOMPARE(f.body().blockCount(), 2);
}

void TestVmTools::pictureAtCaretThroughCanvas()
{
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("a"));
    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    QVERIFY(f.vm.insertPicture(QUrl::fromLocalFile(writePicture(dir, 200, 100))));
    // The size, crop and wrap commands below act on the picture at the caret, so it has to be
    // selected first.
    QVERIFY(f.canvas->selectImageAtCursor());
    QVariantMap size = f.vm.imageSizeAtCursor();
    QCOMPARE(size.value("width").toDouble(), 150.0);
    QCOMPARE(size.value("height").toDouble(), 75.0);

    f.doc()->setModified(false);
    // A width of zero is refused and leaves the flag down.
    QVERIFY(!f.vm.resizeImageAtCursor(0, 40));
    QVERIFY(!f.doc()->isModified());
    QVERIFY(f.vm.resizeImageAtCursor(80, 40));
    QVERIFY(f.doc()->isModified());
    QCOMPARE(f.vm.imageSizeAtCursor().value("width").toDouble(), 80.0);
    QVERIFY(f.vm.resetImageSize()); // 200 x 100 pixels at 96 per inch
    QCOMPARE(f.vm.imageSizeAtCursor().value("width").toDouble(), 150.0);
    QVERIFY(f.vm.cropImage(0.1, 0, 0.2, 0));
    const QVariantList crop = f.vm.imageCrop();
    QCOMPARE(crop.size(), 4);
    QVERIFY(qAbs(crop.at(0).toDouble() - 0.1) < 1e-6);
    QVERIFY(qAbs(crop.at(2).toDouble() - 0.2) < 1e-6);
    QCOMPARE(f.vm.imageWrap(), QStringLiteral("inline"));
    f.vm.setImageAspectLocked(true);
    QVERIFY(f.vm.imageAspectLocked());
    // Both commands would work a moment later, as the lines below show, so only the read-only flag
    // can be what stops them here.
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.resizeImageAtCursor(60, 30));
    QVERIFY(!f.vm.setImageWrap(QStringLiteral("left")));
    f.vm.setReadOnly(false);
    QVERIFY(f.vm.setImageWrap(QStringLiteral("left")));
    QCOMPARE(f.vm.imageWrap(), QStringLiteral("left"));

    // A floating picture takes the size commands as an inline one does.
    QVERIFY(f.vm.resizeImageAtCursor(90, 45));
    size = f.vm.imageSizeAtCursor();
    QCOMPARE(size.value("width").toDouble(), 90.0);
    QCOMPARE(size.value("height").toDouble(), 45.0);
    QVERIFY(f.vm.resetImageSize());
    QCOMPARE(f.vm.imageSizeAtCursor().value("width").toDouble(), 150.0);
    QCOMPARE(f.vm.imageSizeAtCursor().value("height").toDouble(), 75.0);
    QVERIFY(f.vm.resizeImageAtCursor(60, 30));
    f.writeBack();
    const BxImage *picture = nullptr;
    // Searches for the first picture, since the write-back may place paragraphs around it and its
    // block index is not fixed.
    for (int b = 0; b < f.body().blockCount() && !picture; ++b) {
        if (f.body().blockAt(b)->type() == BxBlockType::Image)
            picture = static_cast<const BxImage *>(f.body().blockAt(b));
    }
    QVERIFY(picture);
    QCOMPARE(picture->width, 60.0);
    QCOMPARE(picture->height, 30.0);
}

void TestVmTools::goToImageCountsBodyPictures()
{
    VmFixture f;
    auto inCell = table({{"x"}});
    inCell->cellAt(0, 0)->blocks.push_back(std::make_unique<BxImage>());
    f.setBody(paragraph("a"), std::move(inCell), std::make_unique<BxImage>(), paragraph("b"));
    f.doc()->addSection()->addBlock(std::make_unique<BxImage>());
    QCOMPARE(f.vm.imageCount(), 2); // the picture in the cell is not counted
    f.caret(3);
    // Pictures are numbered from 1. 0, a negative number and one past the last leave the cursor
    // where it is, in block 3.
    f.vm.goToImage(0);
    f.vm.goToImage(-1);
    f.vm.goToImage(3);
    QCOMPARE(f.vm.cursor()->position().block, 3);
    f.vm.goToImage(2);
    // The second picture is in the second section, so the count runs on across sections and the
    // cursor changes section with it.
    QCOMPARE(f.vm.cursor()->position(), BxPosition({1, 0, 0, 0}));
    f.vm.goToImage(1);
    QCOMPARE(f.vm.cursor()->position(), BxPosition({0, 2, 0, 0}));
}

// ---- navigation -------------------------------------------------------------

void TestVmTools::navigationScrollOffsets()
{
    VmFixture f;
    f.setBody(paragraph("0"), paragraph("1"), paragraph("2"), paragraph("3"), paragraph("4"),
              paragraph("5"), paragraph("6"), paragraph("7"), paragraph("8"), paragraph("9"));
    const double h = f.body().pageSetup.effectivePageHeight();
    QVERIFY(qAbs(h - 841.89) < 0.01); // A4
    QSignalSpy scroll(&f.vm, &BxEditorViewModel::scrollRequested);
    QVERIFY(f.vm.goToBlock(0, 5));
    QCOMPARE(scroll.count(), 1);
    // Without a canvas the place is estimated: the block's share of the section, 5 of 10, times
    // the page height plus the 20 pt gap between pages, which gives 430.945.
    QVERIFY(qAbs(scroll.at(0).at(0).toDouble() - 5.0 / 10.0 * (841.89 + 20)) < 0.01);
    QCOMPARE(f.vm.cursor()->position().block, 5);
    QVERIFY(!f.vm.goToBlock(0, 10));
    QVERIFY(!f.vm.goToBlock(-1, 0));
    QVERIFY(!f.vm.goToBlock(1, 0));

    f.vm.setPageCount(3);
    f.vm.setZoom(2.0);
    f.vm.goToPage(3);
    QCOMPARE(scroll.count(), 2);
    // Two full pages lie above page 3: 2 * (841.89 + 20) * zoom 2 = 3447.56.
    QVERIFY(qAbs(scroll.at(1).at(0).toDouble() - 3447.56) < 0.01);
    f.vm.goToPage(4);
    f.vm.goToPage(0);
    QCOMPARE(scroll.count(), 2);

    // With a canvas the caret is moved there and no scroll request is sent, so the count stays at
    // two.
    f.attach();
    QVERIFY(f.vm.goToBlock(0, 7));
    QCOMPARE(f.canvasCaret().block().text(), QStringLiteral("7"));
    QCOMPARE(scroll.count(), 2);
}

void TestVmTools::navigationHeadings()
{
    VmFixture f;
    // The second heading is empty and the third is of level 4. Both are headings, but neither
    // belongs in the outline, which leaves out empty titles and goes down to level 3.
    f.setBody(styled("Intro", "Heading 1"), styled(QString(), "Heading 2"),
              styled("Deep", "Heading 4"), heading("Levelled", 2), paragraph("text"),
              styled("Sub", "Heading 2"));
    // A paragraph with an outline level is a heading without a heading style.
    const QVariantList outline = f.vm.documentOutline();
    QCOMPARE(findingTexts(outline, "title"), QStringList({"Intro", "Levelled", "Sub"}));
    QCOMPARE(findingTexts(outline, "level"), QStringList({"1", "2", "2"}));
    QCOMPARE(findingTexts(outline, "blockIndex"), QStringList({"0", "3", "5"}));
    QCOMPARE(f.vm.headingCount(), 5);
    // Go-to-heading uses the same numbering as the count of 5, not that of the outline: the fourth
    // heading, after the empty one and the one of level 4, is "Levelled" in block 3. 6 and 0 are
    // out of range and do nothing.
    f.vm.goToHeading(4);
    QCOMPARE(f.vm.cursor()->position().block, 3);
    f.vm.goToHeading(6);
    f.vm.goToHeading(0);
    QCOMPARE(f.vm.cursor()->position().block, 3);
}

// The heading styles of Word, OpenDocument and the HWP family, and outline
// levels stated by a style: one rule for the outline, the contents, the
// heading count and go-to-heading.
void TestVmTools::headingsOfEveryReader()
{
    VmFixture f;
    BxStyle chapter;
    chapter.name = QStringLiteral("Chapter");
    chapter.paraFormat.outlineLevel = 1;
    BxStyle word;
    word.name = QStringLiteral("Heading1");
    // Word's "TOC Heading" takes after Heading 1 but sets outline level 9
    // (stored as 10): body text.
    BxStyle contents;
    contents.name = QStringLiteral("TOC Heading");
    contents.basedOn = QStringLiteral("Heading1");
    contents.paraFormat.outlineLevel = 10;
    // Added to the styles that are already there, since setStyles() takes the complete list.
    QList<BxStyle> styles = f.doc()->styles();
    styles << chapter << word << contents;
    f.doc()->setStyles(styles);
    // "Heading_20_2" is how OpenDocument writes a space in a style name, and "개요 3" is the outline
    // style of the HWP family. "Chapter" is a heading only through the outline level in its style.
    // "TOC Heading" must not become one through the style it is based on.
    f.setBody(styled("Contents", "TOC Heading"), styled("Word", "Heading1"), styled("Odt", "Heading_20_2"),
              styled("Hwp", "개요 3"), paragraph("text"), styled("Lower", "heading 2"),
              styled("Own", "Chapter"), heading("Deep", 5), styled("Body", "Normal"));
    const QVariantList outline = f.vm.documentOutline();
    QCOMPARE(findingTexts(outline, "title"), QStringList({"Word", "Odt", "Hwp", "Lower", "Own"}));
    QCOMPARE(findingTexts(outline, "level"), QStringList({"1", "2", "3", "2", "1"}));
    // One more than the outline shows: the paragraph of level 5 counts as a heading but is too
    // deep for the outline. It is also the sixth, in block 7.
    QCOMPARE(f.vm.headingCount(), 6);
    f.vm.goToHeading(3);
    QCOMPARE(f.vm.cursor()->position().block, 3);
    f.vm.goToHeading(6);
    QCOMPARE(f.vm.cursor()->position().block, 7);
    f.caret(4);
    QVERIFY(f.vm.insertTableOfContents());
    QStringList texts;
    // The contents are inserted after the caret's block 4: the title and five entries, so blocks 5
    // to 10. Each level below the first is indented by four spaces.
    for (int b = 5; b < 11; ++b)
        texts << static_cast<const BxParagraph *>(f.body().blockAt(b))->plainText();
    QCOMPARE(texts, QStringList({"목차", "Word", "    Odt", "        Hwp", "    Lower", "Own"}));
}

void TestVmTools::statistics()
{
    VmFixture f;
    f.setBody(paragraph("a  b"), paragraph(QString()), paragraph("x\ny"),
              table({{QStringLiteral("in a cell")}}));
    const QVariantMap s = f.vm.documentStatistics();
    // Two words in "a  b" and two in "x\ny": a line break separates words too, and the text in the
    // table is not counted.
    QCOMPARE(s.value("words").toInt(), 4);
    // 4 + 0 + 3: both spaces and the line break count as characters. Without white space four are
    // left.
    QCOMPARE(s.value("characters").toInt(), 7);
    QCOMPARE(s.value("charactersNoSpaces").toInt(), 4);
    QCOMPARE(s.value("paragraphs").toInt(), 3);
    // One line each for the first two paragraphs, the empty one included, and two for the one with
    // a line break.
    QCOMPARE(s.value("lines").toInt(), 4);
    QCOMPARE(s.value("filePath").toString(), QString());
    QCOMPARE(s.value("format").toString(), QStringLiteral("unknown"));
    QVERIFY(s.contains("pages"));
}

// ---- mail merge -------------------------------------------------------------

namespace {

// Writes to the same name each time, so a second call replaces the data of the first and a test
// folder holds one data file.
QString writeCsv(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Every paragraph's text of a document, table cells and headers included.
QString allText(BxDocument &doc)
{
    QStringList texts;
    for (int s = 0; s < doc.sectionCount(); ++s) {
        BxSection &section = *doc.section(s);
        // Headers and footers are read too, because a field left unfilled in one of them would not
        // show in the body text.
        for (auto *list : {&section.header, &section.footer, &section.blocks}) {
            brixo::Ui::forEachParagraph(*list, [&texts](BxParagraph &p) { texts << p.plainText(); });
        }
    }
    return texts.join(QLatin1Char('\n'));
}

// A letter whose body names both fields, merged from three records.
void setUpLetter(VmFixture &f, const QTemporaryDir &dir)
{
    f.setBody(paragraph("Dear {{name}},"), paragraph("you owe {{amount}}."));
    // The blank line between the second and third record is no record, which is why the tests
    // expect three letters.
    QVERIFY(f.vm.loadMailMergeData(writeCsv(dir, "name,amount\nKim,10\nLee,20\n\nPark,30\n")));
}

} // namespace

void TestVmTools::mailMergeData()
{
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("{{city}}: {{name}} {{name}}"), table({{"{{name}}"}}), paragraph("{{x}}"));
    QSignalSpy changed(&f.vm, &BxEditorViewModel::mailMergeDataChanged);
    // A file that cannot be read is refused without a signal; compare the file of blank lines at
    // the end, which does announce a change.
    QVERIFY(!f.vm.loadMailMergeData(dir.filePath("missing.csv")));
    QCOMPARE(changed.count(), 0);
    const QString path = writeCsv(
        dir, "\n  name , city \n\"Kim, A\",\"Se\"\"oul\"\nLee,Bu\"s,an\"\nPark\n");
    QVERIFY(f.vm.loadMailMergeData(path));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.vm.mailMergeFields(), QStringList({"name", "city"}));
    QCOMPARE(f.vm.mailMergeRecordCount(), 3);
    // The preview joins the body paragraphs with line breaks and leaves the table out. A name that
    // is no field of the data, {{x}}, stays as it is, while a cell that is absent becomes empty,
    // as the third record shows.
    QCOMPARE(f.vm.previewMergeRecord(0), QStringLiteral("Se\"oul: Kim, A Kim, A\n{{x}}"));
    QCOMPARE(f.vm.previewMergeRecord(1), QStringLiteral("Bus,an: Lee Lee\n{{x}}"));
    QCOMPARE(f.vm.previewMergeRecord(2), QStringLiteral(": Park Park\n{{x}}"));
    QVERIFY(f.vm.previewMergeRecord(-1).isEmpty());
    QVERIFY(f.vm.previewMergeRecord(3).isEmpty());
    QVERIFY(f.vm.loadMailMergeDataUrl(QUrl::fromLocalFile(path)));
    QCOMPARE(changed.count(), 2);

    // Blank lines only: both lists empty, announced, false.
    QVERIFY(!f.vm.loadMailMergeData(writeCsv(dir, "\n   \n")));
    QCOMPARE(changed.count(), 3);
    QVERIFY(f.vm.mailMergeFields().isEmpty());
    QCOMPARE(f.vm.mailMergeRecordCount(), 0);
}

// A spreadsheet saved by Korean Windows writes CP949; the merge reads it as
// such (bytes as iconv writes "이름,도시\n똠햏,한글").
void TestVmTools::mailMergeDataInKoreanCodePage()
{
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("{{이름}} / {{도시}}"));
    const QString path = writeCsv(dir, QByteArray::fromHex("c0ccb8a72cb5b5bdc30a8c63c1642cc7d1b1db"));
    // Must stand before the load. Qt Test also fails the test when an announced message does not
    // come, so this checks the log entry as well as keeping it out of the output.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("csv: '%1' read as CP949").arg(path)));
    QVERIFY(f.vm.loadMailMergeData(path));
    QCOMPARE(f.vm.mailMergeFields(), QStringList({QStringLiteral("이름"), QStringLiteral("도시")}));
    QCOMPARE(f.vm.previewMergeRecord(0), QStringLiteral("똠햏 / 한글"));
}

void TestVmTools::mailMergeFieldInsertion()
{
    VmFixture f;
    f.setBody(paragraph("Hi "));
    f.caret(0, 0, 3);
    f.vm.insertMergeField(QString());
    f.vm.setReadOnly(true);
    f.vm.insertMergeField(QStringLiteral("name"));
    f.vm.setReadOnly(false);
    QVERIFY(!f.doc()->isModified());
    f.vm.insertMergeField(QStringLiteral("name"));
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("Hi {{name}}"));
    QVERIFY(f.doc()->isModified());
    // One undo takes the whole field away, braces and name together.
    f.vm.undo();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("Hi "));

    VmFixture g;
    g.setBody(paragraph("Hi "));
    g.attach();
    g.canvasCaret().movePosition(QTextCursor::End);
    g.vm.insertMergeField(QStringLiteral("name"));
    QCOMPARE(g.text()->toPlainText(), QStringLiteral("Hi {{name}}"));
    QVERIFY(g.doc()->isModified());
}

void TestVmTools::mailMergeCombinedFile()
{
    QTemporaryDir dir;
    VmFixture f;
    setUpLetter(f, dir);
    f.attach();
    const QString path = dir.filePath(QStringLiteral("all.docx"));
    QSignalSpy exported(&f.vm, &BxEditorViewModel::mailMergeExported);
    QCOMPARE(f.vm.mergeToFile(path), 3);
    QCOMPARE(exported.count(), 1);
    QCOMPARE(exported.at(0).at(0).toString(), path);
    // The signal carries the path and the number of records, the same number the call returned.
    QCOMPARE(exported.at(0).at(1).toInt(), 3);
    QVERIFY(!f.doc()->isModified()); // the open document is not changed
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("Dear {{name}},"));

    VmFixture g;
    g.vm.openDocument(QUrl::fromLocalFile(path));
    // The letter has a single section and no header, so the copies can share one section and are
    // only parted by page breaks.
    QCOMPARE(g.doc()->sectionCount(), 1);
    // Flattens the body into a list in which "|" stands for a new page, so that both ways of
    // storing a break compare equal.
    QStringList kinds;
    // A break between letters reads back as a break of its own or as the
    // next letter's paragraph starting a page (as Word's own breaks do).
    for (int b = 0; b < g.body().blockCount(); ++b) {
        const BxBlock *block = g.body().blockAt(b);
        if (block->type() == BxBlockType::PageBreak) {
            kinds << QStringLiteral("|");
            continue;
        }
        const auto *paragraph = static_cast<const BxParagraph *>(block);
        if (paragraph->paraFormat->pageBreakBefore)
            kinds << QStringLiteral("|");
        kinds << paragraph->plainText();
    }
    kinds.removeAll(QString()); // a writer may close a page with an empty paragraph
    QCOMPARE(kinds, QStringList({"Dear Kim,", "you owe 10.", "|", "Dear Lee,", "you owe 20.", "|",
                                 "Dear Park,", "you owe 30."}));

    // PDF is no format to merge into, and an empty path names no file. Both return 0, send no
    // signal and write nothing.
    QCOMPARE(f.vm.mergeToFile(dir.filePath(QStringLiteral("all.pdf"))), 0);
    QCOMPARE(f.vm.mergeToFile(QString()), 0);
    QCOMPARE(exported.count(), 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("all.pdf"))));
}

void TestVmTools::mailMergeFilePerRecord_data()
{
    QTest::addColumn<QString>("ext");
    // One entry has a leading dot, which must be accepted and not doubled in the file name.
    for (const char *ext : {"hwpx", ".docx", "odt", "epub", "rtf", "html", "txt", "csv", "md"})
        QTest::newRow(ext) << QString::fromLatin1(ext);
}

void TestVmTools::mailMergeFilePerRecord()
{
    QFETCH(QString, ext);
    QTemporaryDir dir;
    VmFixture f;
    setUpLetter(f, dir);
    // Neither "out" nor "letters" exists yet, so the merge has to create the folders on the way.
    const QString folder = dir.filePath(QStringLiteral("out/letters"));
    QSignalSpy exported(&f.vm, &BxEditorViewModel::mailMergeExported);
    // A name of spaces only counts as no name, and "merged" is used. The files are numbered from
    // 1.
    QCOMPARE(f.vm.mergeToFilesUrl(QUrl::fromLocalFile(folder), QStringLiteral("  "), ext), 3);
    QCOMPARE(exported.count(), 1);
    QCOMPARE(exported.at(0).at(1).toInt(), 3);
    const QString suffix = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
    const QStringList names{"Kim", "Lee", "Park"};
    for (int n = 1; n <= 3; ++n) {
        const QString file = QStringLiteral("%1/merged_%2.%3").arg(folder).arg(n).arg(suffix);
        QVERIFY2(QFile::exists(file), qPrintable(file));
        VmFixture g;
        g.vm.openDocument(QUrl::fromLocalFile(file));
        const QString text = allText(*g.doc());
        QVERIFY2(text.contains(QStringLiteral("Dear %1,").arg(names.at(n - 1))), qPrintable(text));
        // No field may be left unfilled in any file, whichever writer made it.
        QVERIFY(!text.contains(QLatin1String("{{")));
    }
}

void TestVmTools::mailMergeFillsEverySectionAndHeaders()
{
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("To {{name}}"));
    f.body().header.push_back(paragraph("Letter for {{name}}"));
    // The fields are spread over the header and two sections, so replacing them only in the first
    // section's body would not be enough.
    f.doc()->addSection()->addBlock(paragraph("Page two for {{name}} ({{amount}})"));
    QVERIFY(f.vm.loadMailMergeData(writeCsv(dir, "name,amount\nKim,10\nLee,20\n")));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral("letter"), QStringLiteral("hwpx")), 2);
    VmFixture g;
    g.vm.openDocument(QUrl::fromLocalFile(folder + QStringLiteral("/letter_2.hwpx")));
    QCOMPARE(g.doc()->sectionCount(), 2);
    QCOMPARE(g.vm.getHeaderFooterText(0, true), QStringLiteral("Letter for Lee"));
    QVERIFY(allText(*g.doc()).contains(QLatin1String("Page two for Lee (20)")));

    // One combined file: each record keeps its own header.
    const QString all = dir.filePath(QStringLiteral("all.hwpx"));
    QCOMPARE(f.vm.mergeToFile(all), 2);
    VmFixture h;
    h.vm.openDocument(QUrl::fromLocalFile(all));
    // Two records of two sections each. The second record therefore begins at section 2, where its
    // own header is read below.
    QCOMPARE(h.doc()->sectionCount(), 4);
    QCOMPARE(h.vm.getHeaderFooterText(0, true), QStringLiteral("Letter for Kim"));
    QCOMPARE(h.vm.getHeaderFooterText(2, true), QStringLiteral("Letter for Lee"));
    QVERIFY(allText(*h.doc()).contains(QLatin1String("Page two for Kim (10)")));
    QVERIFY(!allText(*h.doc()).contains(QLatin1String("{{")));
}

void TestVmTools::mailMergeRefusals()
{
    QTemporaryDir dir;
    VmFixture f;
    f.setBody(paragraph("{{name}}"));
    const QString folder = dir.filePath(QStringLiteral("out"));
    QCOMPARE(f.vm.mergeToFiles(folder, QString(), QStringLiteral("docx")), 0); // no records
    QVERIFY(f.vm.loadMailMergeData(writeCsv(dir, "name\nKim\n")));
    QSignalSpy exported(&f.vm, &BxEditorViewModel::mailMergeExported);
    // The name and the suffix become part of a path, so separators of either kind are refused in
    // both; otherwise a file could end up outside the chosen folder. The unsupported format and
    // the empty folder return 0 in the same way.
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral("../escaped"), QStringLiteral("docx")), 0);
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral("a/b"), QStringLiteral("docx")), 0);
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral("a\\b"), QStringLiteral("docx")), 0);
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral("x"), QStringLiteral("docx/../../y")), 0);
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral("x"), QStringLiteral("pdf")), 0);
    QCOMPARE(f.vm.mergeToFiles(QString(), QStringLiteral("x"), QStringLiteral("docx")), 0);
    QCOMPARE(exported.count(), 0);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).contains(QStringLiteral("data.csv")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // A refused merge must not even create the folder, so the checks have to come before anything
    // is written.
    QVERIFY(!QFileInfo::exists(folder));
    // Dots alone stay inside the folder.
    QCOMPARE(f.vm.mergeToFiles(folder, QStringLiteral(".."), QStringLiteral("docx")), 1);
    QVERIFY(QFile::exists(folder + QStringLiteral("/.._1.docx")));
}

// ---- spelling -----------------------------------------------------------------

namespace {

// Debian's Hunspell dictionaries (hunspell-ko, hunspell-en-us), handed to
// the spelling service through BX_DICT_DIR.
class DebianDictionaries
{
public:
    DebianDictionaries()
        : m_previous(qgetenv("BX_DICT_DIR"))
    {
        qputenv("BX_DICT_DIR", QByteArrayLiteral("/usr/share/hunspell"));
    }
    ~DebianDictionaries() { qputenv("BX_DICT_DIR", m_previous); }
    // Static, so that the check can be made before an object changes the environment.
    static bool available()
    {
        return QFile::exists(QStringLiteral("/usr/share/hunspell/ko.dic"))
            && QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic"));
    }

private:
    QByteArray m_previous;
};

} // namespace

// A macro and not a function, because QFAIL returns from the function it stands in: inside a
// helper it would leave the helper only and the test would run on. The do-while makes it one
// statement that takes a semicolon.
#define REQUIRE_DICTIONARIES()                                                                      \
    do {                                                                                            \
        if (!DebianDictionaries::available())                                                       \
            QFAIL("the ko and en_US Hunspell dictionaries are missing: scripts/install-deps.sh "    \
                  "installs them");                                                                 \
    } while (false)

void TestVmTools::spellingDictionaryFollowsTheScript()
{
    REQUIRE_DICTIONARIES();
    DebianDictionaries dictionaries;
    VmFixture f;
    // Nothing is loaded until a check needs it, and asking for suggestions before that gives an
    // empty list and does not load a dictionary.
    QVERIFY(!f.vm.isSpellCheckerReady());
    QVERIFY(f.vm.spellCheckerLanguage().isEmpty());
    QVERIFY(f.vm.spellSuggest(QStringLiteral("helo")).isEmpty());
    QVERIFY(f.vm.runSpellCheck().isEmpty());

    f.setBody(paragraph("The quick brown fox jumpd over"), paragraph("the lazy dgo jumpd"));
    QSignalSpy changed(&f.vm, &BxEditorViewModel::misspelledWordsChanged);
    // Counts different words: "jumpd" occurs twice and is listed once, in the order of first
    // appearance.
    QCOMPARE(f.vm.checkSpelling(), 2);
    QCOMPARE(f.vm.spellCheckerLanguage(), QStringLiteral("en_us"));
    QCOMPARE(f.vm.misspelledWords(), QStringList({"jumpd", "dgo"}));
    QCOMPARE(f.vm.checkSpelling(), 2);
    // The second check finds the same list, so only the first one announced a change.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.vm.runSpellCheck(), QStringList({"jumpd", "dgo"}));

    // Hangul in the body: Korean first; English words are skipped by it.
    f.setBody(paragraph("학교에 갔습니다. wrold"), paragraph("학꾜"));
    QCOMPARE(f.vm.checkSpelling(), 1);
    QCOMPARE(f.vm.spellCheckerLanguage(), QStringLiteral("ko"));
    QCOMPARE(f.vm.misspelledWords(), QStringList({"학꾜"}));
    // Suggestions come from the dictionary that the last check loaded, which is the Korean one by
    // now.
    QVERIFY(f.vm.spellSuggest(QStringLiteral("학꾜")).contains(QStringLiteral("학교")));
}

void TestVmTools::spellingSuggestionsAndSessionWords()
{
    REQUIRE_DICTIONARIES();
    DebianDictionaries dictionaries;
    VmFixture f;
    f.setBody(paragraph("Pennix writes helo"));
    QCOMPARE(f.vm.checkSpelling(), 2);
    QVERIFY(f.vm.spellSuggest(QStringLiteral("helo")).contains(QStringLiteral("hello")));
    // The word is accepted from the next check on; the document itself is not changed by it.
    f.vm.addToSessionDictionary(QStringLiteral("Pennix"));
    QCOMPARE(f.vm.checkSpelling(), 1);
    QCOMPARE(f.vm.misspelledWords(), QStringList({"helo"}));
    // Another script loads another dictionary, and the session word goes.
    f.setBody(paragraph("학교"));
    QCOMPARE(f.vm.checkSpelling(), 0);
    f.setBody(paragraph("Pennix"));
    QCOMPARE(f.vm.checkSpelling(), 1);
}

void TestVmTools::spellingLiveCheck()
{
    REQUIRE_DICTIONARIES();
    DebianDictionaries dictionaries;
    VmFixture f;
    f.vm.spellCheckWordLive(QStringLiteral("x"));
    f.vm.spellCheckWordLive(QStringLiteral("12."));
    QVERIFY(!f.vm.isSpellCheckerReady()); // too short to look up: nothing loaded
    // The first word of a script loads its dictionary in the background:
    // the call comes back at once, and the words typed while it loads are
    // checked when it is there.
    f.vm.spellCheckWordLive(QStringLiteral("(teh),"));
    // The word has been handed over with its brackets and comma; the list below shows that these
    // are stripped before the lookup.
    QVERIFY(!f.vm.isSpellCheckerReady());
    f.vm.spellCheckWordLive(QStringLiteral("wrold"));
    f.vm.spellCheckWordLive(QStringLiteral("world"));
    // Waits with the event loop running, since the words are checked only once the dictionary has
    // arrived. Only the two wrong words are listed, in the order typed.
    QTRY_COMPARE_WITH_TIMEOUT(f.vm.misspelledWords(), QStringList({"teh", "wrold"}), 60000);
    QCOMPARE(f.vm.spellCheckerLanguage(), QStringLiteral("en_us"));
    f.vm.setMisspelledWords({"teh"});
    f.vm.spellCheckWordLive(QStringLiteral("Teh")); // listed in other capitals
    QCOMPARE(f.vm.misspelledWords(), QStringList({"teh"}));
    f.vm.setMisspelledWords({"teh", "hello", "Hello", "hello"});
    // The word is spelled correctly, so both of its entries go. "Hello" stays, because removing
    // compares the letter case while adding, as seen above, does not.
    f.vm.spellCheckWordLive(QStringLiteral("hello"));
    QCOMPARE(f.vm.misspelledWords(), QStringList({"teh", "Hello"}));
    // Hangul needs the Korean dictionary, which takes about a second to load:
    // typing goes on meanwhile, and an English word typed then is checked
    // at once against the dictionary that is there.
    f.vm.spellCheckWordLive(QStringLiteral("학꾜"));
    // The English dictionary stays in use until the Korean one is ready; without that, "helo"
    // below could not be checked at once.
    QCOMPARE(f.vm.spellCheckerLanguage(), QStringLiteral("en_us"));
    f.vm.spellCheckWordLive(QStringLiteral("학교"));
    f.vm.spellCheckWordLive(QStringLiteral("helo"));
    QCOMPARE(f.vm.misspelledWords(), QStringList({"teh", "Hello", "helo"}));
    // The Hangul word typed first is listed last, since it had to wait for its dictionary. The
    // correct one typed after it is not listed.
    QTRY_COMPARE_WITH_TIMEOUT(f.vm.misspelledWords(), QStringList({"teh", "Hello", "helo", "학꾜"}),
                              60000);
    QCOMPARE(f.vm.spellCheckerLanguage(), QStringLiteral("ko"));
}

void TestVmTools::spellingThroughCanvas()
{
    REQUIRE_DICTIONARIES();
    DebianDictionaries dictionaries;
    VmFixture f;
    f.setBody(paragraph("hello "));
    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    f.canvasCaret().insertText(QStringLiteral("wrold"));
    QCOMPARE(f.vm.checkSpelling(), 1); // the typed word is written back first
    QCOMPARE(f.vm.misspelledWords(), QStringList({"wrold"}));
}

// Supplies main() with an application object, which the canvas needs. The moc file has to be
// included because the class with Q_OBJECT is declared in a source file, and it must come after
// the class.
QTEST_MAIN(TestVmTools)
#include "tst_vmtools.moc"
