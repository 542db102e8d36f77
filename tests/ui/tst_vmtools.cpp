// Language tools, privacy, forms and navigation of the view model: on the
// model path and through the real canvas.

#include "bxvmfixture.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxsection.h"

#include <QFile>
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

QHash<QString, QString> readings()
{
    QHash<QString, QString> table;
    const QStringList entries =
        QString::fromUtf16(referenceReadings).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        table.insert(entry.left(1), entry.mid(1));
    return table;
}

std::unique_ptr<BxParagraph> heading(const QString &text, int level)
{
    auto p = paragraph(text);
    p->paraFormat->outlineLevel = level;
    return p;
}

QStringList findingTexts(const QVariantList &findings, const QString &key)
{
    QStringList values;
    for (const QVariant &finding : findings)
        values << finding.toMap().value(key).toString();
    return values;
}

BxRun field(const QString &text, const QString &name, int kind, int changeType = 0)
{
    BxRun r = run(text);
    r.formFieldName = name;
    r.formFieldKind = kind;
    r.changeType = changeType;
    return r;
}

} // namespace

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

    void navigationScrollOffsets();
    void navigationHeadings();
    void statistics();
};

// ---- Hanja ------------------------------------------------------------------

void TestVmTools::hanjaCandidatesShareTheKeysReading()
{
    VmFixture f;
    const QHash<QString, QString> reading = readings();
    const QString keys = QStringLiteral("가각간감강개경계고공과관교구국금기대도동리만명문물미민발방부"
                                        "사산상생서성소수신심안연영원이인일자장전정제주중지천학한해화");
    QCOMPARE(keys.size(), 60);
    int total = 0;
    for (QChar key : keys) {
        const QStringList candidates = f.vm.hanjaLookup(QString(key));
        QVERIFY2(candidates.size() >= 2 && candidates.size() <= 5, qPrintable(QString(key)));
        QCOMPARE(QSet<QString>(candidates.begin(), candidates.end()).size(), candidates.size());
        for (const QString &hanja : candidates) {
            QVERIFY2(reading.contains(hanja), qPrintable(QString(key) + hanja));
            QVERIFY2(reading.value(hanja).contains(key),
                     qPrintable(QStringLiteral("%1 is read %2, not %3")
                                    .arg(hanja, reading.value(hanja), QString(key))));
        }
        total += int(candidates.size());
    }
    QCOMPARE(total, 258);
}

void TestVmTools::hanjaLookupEdges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first syllable of a word")
        << QStringLiteral("한국") << QStringList{"韓", "漢", "限", "寒", "恨"};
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
    f.canvasCaret().setPosition(2);
    QCOMPARE(f.vm.hanjaCandidatesAtCursor().value(0), QStringLiteral("韓"));
    f.vm.replaceWithHanja(QStringLiteral("韓"));
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("대韓 민국"));
    QVERIFY(f.doc()->isModified());
}

void TestVmTools::hanjaOnModelPathAndRefusals()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("한")));
    f.caret(0, 0, 1);
    f.vm.setReadOnly(true);
    f.vm.replaceWithHanja(QStringLiteral("韓"));
    f.vm.setReadOnly(false);
    f.vm.replaceWithHanja(QString());
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("한"));
    QVERIFY(!f.doc()->isModified());
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 0, 0, 1});
    f.vm.replaceWithHanja(QStringLiteral("韓"));
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("韓"));
    QVERIFY(f.doc()->isModified());
}

// ---- grammar ----------------------------------------------------------------

void TestVmTools::grammarFindings()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("one  two  three")),
              paragraph(QStringLiteral("The the cat sat.")),
              paragraph(QStringLiteral("그렇게 되요.")), paragraph(QString()),
              paragraph(QStringLiteral("He said \u201Cyes\u201D")),
              paragraph(QStringLiteral("Up 5%")), paragraph(QStringLiteral("ends in space ")),
              paragraph(QStringLiteral("한국 한국 사람.")));
    const QVariantList findings = f.vm.checkGrammar();
    QCOMPARE(findingTexts(findings, "type"),
             QStringList({"doubleSpace", "doubleSpace", "missingPeriod", "repeatedWord",
                          "koreanSpelling", "missingPeriod"}));
    QCOMPARE(findingTexts(findings, "offset"), QStringList({"3", "8", "15", "0", "4", "14"}));
    QCOMPARE(findingTexts(findings, "length"), QStringList({"2", "2", "0", "7", "2", "0"}));
    QCOMPARE(findingTexts(findings, "paragraphIndex"), QStringList({"0", "0", "0", "1", "2", "6"}));
    QCOMPARE(findingTexts(findings, "suggestion"),
             QStringList({" ", " ", ".", "The", "돼요", "."}));
    QCOMPARE(findings.at(3).toMap().value("message").toString(),
             QStringLiteral("같은 낱말이 되풀이되었습니다: \"The\""));
    QCOMPARE(findings.at(4).toMap().value("message").toString(),
             QStringLiteral("Korean spelling: \"되요\" should be \"돼요\""));
    QCOMPARE(findings.at(0).toMap().keys().size(), 6);
}

void TestVmTools::grammarSecondSectionAndHeadings()
{
    VmFixture f;
    f.setBody(heading(QStringLiteral("Title"), 1), paragraph(QStringLiteral("Body.")));
    f.doc()->addSection()->addBlock(paragraph(QStringLiteral("no stop")));
    const QVariantList findings = f.vm.checkGrammar();
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.at(0).toMap().value("paragraphIndex").toInt(), 2);
    f.vm.applyGrammarSuggestion(0);
    QCOMPARE(static_cast<BxParagraph *>(f.doc()->section(1)->blockAt(0))->plainText(),
             QStringLiteral("no stop."));
    QVERIFY(f.vm.checkGrammar().isEmpty());
}

void TestVmTools::grammarFixAcrossRuns_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("expected");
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
    for (const QString &text : runs)
        list << run(text, list.isEmpty());
    f.setBody(paragraph(list));
    QCOMPARE(f.vm.checkGrammar().size(), 1);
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
    f.paragraphAt(0)->runs[0].text = QStringLiteral("abc.");
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.applyGrammarSuggestion(0);
    f.vm.applyGrammarSuggestion(1);
    f.vm.applyGrammarSuggestion(-1);
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("abc."));
    QVERIFY(!f.doc()->isModified());
    QCOMPARE(modified.count(), 0);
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
    f.canvasCaret().insertText(QStringLiteral(" go  so"));
    const QVariantList findings = f.vm.checkGrammar();
    QCOMPARE(findingTexts(findings, "type"), QStringList({"doubleSpace", "missingPeriod"}));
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
    QTest::newRow("four hyphens") << "----" << QStringLiteral("\u2014-");
    QTest::newRow("five hyphens") << "-----" << QStringLiteral("\u2014\u2013");
    QTest::newRow("ellipsis") << "wait..." << QStringLiteral("wait\u2026");
    QTest::newRow("copyright") << "(c)" << QStringLiteral("\u00A9");
    QTest::newRow("registered") << "(r)" << QStringLiteral("\u00AE");
    QTest::newRow("trade mark") << "(tm)" << QStringLiteral("\u2122");
    QTest::newRow("upper case stays") << "(C) (TM)" << QStringLiteral("(C) (TM)");
    QTest::newRow("half after a digit") << "21/2" << QStringLiteral("2\u00BD");
    QTest::newRow("quarter") << "1/4" << QStringLiteral("\u00BC");
    QTest::newRow("three quarters") << "3/4" << QStringLiteral("\u00BE");
    QTest::newRow("nothing to do") << "plain" << QStringLiteral("plain");
}

void TestVmTools::autoCorrectTable()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    BxEditorViewModel vm;
    QCOMPARE(vm.autoCorrect(typed), expected);
}

// ---- privacy ----------------------------------------------------------------

void TestVmTools::privacyRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("found");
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
    QTest::newRow("area code 6 alone") << "06-123-4567" << QStringList() << QStringList();
    QTest::newRow("digit before a telephone number is an account")
        << "1010-1234-5678" << QStringList{"계좌번호"} << QStringList{"1010-1234-5678"};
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
    QCOMPARE(findingTexts(findings, "preview"),
             QStringList({"010-****-****", "kim@*******.***"}));
    QCOMPARE(findingTexts(findings, "mask"), QStringList({"***-****-****", "***@***.***"}));
}

void TestVmTools::privacyCoversHeadersFootersAndComments()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("body")),
              table({{QStringLiteral("x@y.com"), QStringLiteral("-")}}));
    f.body().header.push_back(paragraph({run(QStringLiteral("Tel 02-"), true),
                                         run(QStringLiteral("123-4567"))}));
    f.body().footer.push_back(paragraph(QStringLiteral("900101-1234567")));
    BxComment comment;
    comment.text = QStringLiteral("call 010-9999-8888");
    f.doc()->commentManager()->addComment(comment);
    const QVariantList findings = f.vm.scanPrivacyInfo();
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
    QVERIFY(header->runs.at(0).charFormat->bold);
    QCOMPARE(f.vm.scanPrivacyInfo().size(), 3);
    f.vm.maskPrivacyInfo(0);
    QCOMPARE(cellText(*f.tableAt(1), 0, 0), QStringLiteral("***@***.***"));
    const QVariantList left = f.vm.scanPrivacyInfo();
    QCOMPARE(findingTexts(left, "area"), QStringList({"footer", "comment"}));
    f.vm.maskPrivacyInfo(1);
    QCOMPARE(f.doc()->commentManager()->comments().at(0).text,
             QStringLiteral("call ***-****-****"));
}

void TestVmTools::privacyMaskingNothingIsNoChange()
{
    VmFixture f;
    f.setBody(paragraph(QStringLiteral("kim@example.com")));
    QCOMPARE(f.vm.scanPrivacyInfo().size(), 1);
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
    f.setBody(paragraph({field("gone", "old", 1, 2), run("Name: "),
                         field("____________", "field1", 1),
                         field(QString(QChar(0x2611)), "field3", 2), field("Kim ", "field5", 1),
                         field("Lee", "field5", 1), run(".")}));
    const QVariantList values = f.vm.formFieldValues();
    QCOMPARE(findingTexts(values, "name"), QStringList({"field1", "field3", "field5"}));
    QCOMPARE(findingTexts(values, "kind"), QStringList({"text", "checkbox", "text"}));
    QCOMPARE(findingTexts(values, "value"), QStringList({"", "true", "Kim Lee"}));

    f.attach();
    f.canvasCaret().movePosition(QTextCursor::End);
    f.vm.insertCheckbox(false);
    const QVariantList after = f.vm.formFieldValues();
    // Four names are taken (the deleted run's included), so the search
    // starts at 5, which is taken: the new box is field6.
    QCOMPARE(findingTexts(after, "name").last(), QStringLiteral("field6"));
    QCOMPARE(findingTexts(after, "value").last(), QStringLiteral("false"));

    f.vm.setFormModeEnabled(true);
    f.vm.insertTextFormField(QStringLiteral("Age"));
    QCOMPARE(f.vm.formFieldValues().size(), after.size());
}

void TestVmTools::formCsvCellsCannotRunAsFormulas()
{
    VmFixture f;
    f.setBody(paragraph({field("=HYPERLINK(\"http://x\")", "link", 1), field("a,b", "pair", 1),
                         field("-5", "minus", 1), field("@SUM(A1)", "at", 1),
                         field("say \"hi\"", "quote", 1), field("plain", "plain", 1)}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.CSV"));
    QVERIFY(f.vm.exportFormData(QUrl::fromLocalFile(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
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
    QCOMPARE(object.value("a").toString(), QStringLiteral("=1"));
    QCOMPARE(object.value("b").toString(), QStringLiteral("b-value"));
    QSignalSpy failed(&f.vm, &BxEditorViewModel::saveFailed);
    QVERIFY(!f.vm.exportFormData(QUrl::fromLocalFile(dir.filePath("missing/form.json"))));
    QCOMPARE(failed.count(), 1);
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
    QVERIFY(qAbs(scroll.at(0).at(0).toDouble() - 5.0 / 10.0 * (841.89 + 20)) < 0.01);
    QCOMPARE(f.vm.cursor()->position().block, 5);
    QVERIFY(!f.vm.goToBlock(0, 10));
    QVERIFY(!f.vm.goToBlock(-1, 0));
    QVERIFY(!f.vm.goToBlock(1, 0));

    f.vm.setPageCount(3);
    f.vm.setZoom(2.0);
    f.vm.goToPage(3);
    QCOMPARE(scroll.count(), 2);
    QVERIFY(qAbs(scroll.at(1).at(0).toDouble() - 3447.56) < 0.01);
    f.vm.goToPage(4);
    f.vm.goToPage(0);
    QCOMPARE(scroll.count(), 2);

    f.attach();
    QVERIFY(f.vm.goToBlock(0, 7));
    QCOMPARE(f.canvasCaret().block().text(), QStringLiteral("7"));
    QCOMPARE(scroll.count(), 2);
}

void TestVmTools::navigationHeadings()
{
    VmFixture f;
    auto styled = [](const QString &text, const QString &style) {
        auto p = paragraph(text);
        p->styleName = style;
        return p;
    };
    f.setBody(styled("Intro", "Heading 1"), styled(QString(), "Heading 2"),
              styled("Deep", "Heading 4"), heading("Levelled", 2), paragraph("text"),
              styled("Sub", "Heading 2"));
    const QVariantList outline = f.vm.documentOutline();
    QCOMPARE(findingTexts(outline, "title"), QStringList({"Intro", "Sub"}));
    QCOMPARE(findingTexts(outline, "level"), QStringList({"1", "2"}));
    QCOMPARE(findingTexts(outline, "blockIndex"), QStringList({"0", "5"}));
    QCOMPARE(f.vm.headingCount(), 5);
    f.vm.goToHeading(4);
    QCOMPARE(f.vm.cursor()->position().block, 3);
    f.vm.goToHeading(6);
    f.vm.goToHeading(0);
    QCOMPARE(f.vm.cursor()->position().block, 3);
}

void TestVmTools::statistics()
{
    VmFixture f;
    f.setBody(paragraph("a  b"), paragraph(QString()), paragraph("x\ny"),
              table({{QStringLiteral("in a cell")}}));
    const QVariantMap s = f.vm.documentStatistics();
    QCOMPARE(s.value("words").toInt(), 4);
    QCOMPARE(s.value("characters").toInt(), 7);
    QCOMPARE(s.value("charactersNoSpaces").toInt(), 4);
    QCOMPARE(s.value("paragraphs").toInt(), 3);
    QCOMPARE(s.value("lines").toInt(), 4);
    QCOMPARE(s.value("filePath").toString(), QString());
    QCOMPARE(s.value("format").toString(), QStringLiteral("unknown"));
    QVERIFY(s.contains("pages"));
}

QTEST_MAIN(TestVmTools)
#include "tst_vmtools.moc"
