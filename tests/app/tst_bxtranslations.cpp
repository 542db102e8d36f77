#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

// The program's English catalogue against the QML documents it carries: the
// texts of the dialogs, side panels, preview window and ribbon tabs, looked up
// in the context of their QML type as the engine does it for qsTr().

class TestBxTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void englishTexts_data();
    void englishTexts();
    void everyTextHasEnglish_data();
    void everyTextHasEnglish();
    void qtDialogTextsInKorean_data();
    void qtDialogTextsInKorean();

private:
    QTranslator m_english;
};

namespace {

// The string literal that starts at `from` (at its opening quote), with the
// escapes QML knows; `end` is set past the closing quote, or to -1 when the
// literal does not close.
QString readLiteral(const QString &text, qsizetype from, qsizetype *end)
{
    const QChar quote = text.at(from);
    QString value;
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote) {
            *end = i + 1;
            return value;
        }
        if (c != u'\\' || i + 1 >= text.size()) {
            value += c;
            continue;
        }
        const QChar e = text.at(++i);
        if (e == u'n')
            value += u'\n';
        else if (e == u't')
            value += u'\t';
        else if (e == u'u' && i + 4 < text.size())
            value += QChar(char16_t(text.mid(i + 1, 4).toUShort(nullptr, 16))), i += 4;
        else
            value += e;
    }
    *end = -1;
    return value;
}

// Every literal source text the document hands to qsTr() or QT_TR_NOOP(),
// literals joined with + taken as the one text they make.
QStringList sourceTexts(const QString &qml)
{
    static const QRegularExpression call(QStringLiteral("\\b(?:qsTr|QT_TR_NOOP)\\(\\s*(?=[\"'])"));
    static const QRegularExpression join(QStringLiteral("\\G\\s*\\+\\s*(?=[\"'])"));
    QStringList texts;
    for (auto it = call.globalMatch(qml); it.hasNext();) {
        qsizetype end = it.next().capturedEnd();
        QString text = readLiteral(qml, end, &end);
        while (end > 0) {
            const QRegularExpressionMatch more = join.match(qml, end);
            if (!more.hasMatch())
                break;
            text += readLiteral(qml, more.capturedEnd(), &end);
        }
        if (end > 0 && !texts.contains(text))
            texts << text;
    }
    return texts;
}

} // namespace

void TestBxTranslations::initTestCase()
{
    QVERIFY(m_english.load(QStringLiteral(":/translations/brixo_Pennix_en.qm")));
}

void TestBxTranslations::englishTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("korean");
    QTest::addColumn<QString>("english");

    auto row = [](const char *context, const char *korean, const char *english) {
        QTest::addRow("%s: %s", context, QByteArray(english).replace('\n', ' ').constData())
            << QString::fromUtf8(context) << QString::fromUtf8(korean) << QString::fromUtf8(english);
    };

    // Application dialogs.
    row("BxAboutDialog", "brixo Pennix 정보", "About brixo Pennix");
    row("BxAboutDialog", "%1 파일을 찾지 못했습니다", "Could not find the file %1");
    row("BxConsentDialog", " · 발효 ", " · Effective ");
    row("BxConsentDialog", "동의하고 계속", "Agree and Continue");
    row("BxSettingsDialog", "편집", "Editor");
    row("BxSettingsDialog", "키보드 단축키 프리셋", "Keyboard Shortcut Preset");
    row("BxSettingsDialog", "brixo 스타일 (권장)", "brixo style (recommended)");
    row("BxGoToDialog", "전체 %1 페이지 중 %2 페이지로 이동합니다.", "Go to page %2 of %1.");
    row("BxCharFormatDialog", "장평", "Char Width");
    row("BxParaFormatDialog", "첫 줄 들여쓰기 (pt)", "First Line Indent (pt)");
    row("BxPageSetupDialog", "여백 (mm)", "Margins (mm)");
    row("BxPageSetupDialog", "위", "Top");
    row("BxPrintPreviewDialog", "인쇄 미리보기", "Print Preview");
    row("BxSectionAlternationDialog", "좌우 여백 대칭 (양면 인쇄용)",
        "Mirror left and right margins (for double-sided printing)");
    row("BxCellBorderDialog", "셀 테두리/배경", "Cell Borders and Background");
    row("BxTOCDialog", "제목 2 (Heading 2)", "Heading 2");
    row("BxTablePropertiesDialog", "머리행 반복 (다음 페이지)", "Repeat header row on each page");
    row("BxStyleManagerDialog", "'%1' 스타일을 지우지 못했습니다", "Could not delete the style '%1'");
    row("BxFootnoteDialog", "미주 (문서 끝)", "Endnote (end of document)");
    row("BxSpecialCharDialog", "한자 (숫자)", "Hanja (Numbers)");

    // Side panels: one Korean text, two English ones by context.
    row("BxOutlinePanel", "패널 닫기", "Close pane");
    row("BxOutlinePanel", "%1개 제목", "%1 headings");
    row("BxOutlinePanel", "제목 1~3 스타일을\n적용하면 여기에 표시됩니다",
        "Apply the Heading 1-3 styles\nto see headings here");
    row("BxCommentPanel", "패널 닫기", "Close panel");
    row("BxCommentPanel", "댓글 입력...", "Type a comment...");
    row("BxReviewPanel", "%1개 변경", "Changes: %1");
    row("BxReviewPanel", "삭제", "Deleted");
    row("BxFormatPanel", "장평", "Char Width");
    row("BxFormatPanel", "세로", "Portrait");

    // The extended preview window.
    row("BxExtendedPreviewWindow", "다시 렌더", "Render Again");
    row("BxExtendedPreviewWindow", "페이지 %1개 — BxExtendedDocument 엔진",
        "%1 pages — BxExtendedDocument engine");

    // The file dialog's confirm buttons and its name field.
    row("BxFileDialog", "저장", "Save");
    row("BxFileDialog", "열기", "Open");
    row("BxFileDialog", "파일 이름", "File name");
    row("BxRibbonDialogs", "내보내기", "Export");

    // The name of a new document, given by the view model the tab shows.
    row("brixo::Ui::BxEditorViewModel", "제목 없음", "Untitled");

    // The ribbon tabs from Tools to Picture Tools.
    row("BxRibbonToolsTab", "단어 수 확인", "Show word count");
    row("BxRibbonToolsTab", "양식 모드 해제", "Exit Form Mode");
    row("BxRibbonAiTab", "문서 Q&A", "Document Q&A");
    row("BxRibbonDesignTab", "페이지 테두리", "Page Borders");
    row("BxRibbonReferencesTab", "목차에 표시 안 함", "Do Not Show in Table of Contents");
    row("BxRibbonReviewTab", "이전", "Previous");
    row("BxRibbonReviewTab", "배포 모드", "Distribution");
    row("BxRibbonTableToolsTab", "다음 표 병합", "Merge Next");
    row("BxRibbonPictureToolsTab", "그림 삽입", "Picture");
    row("BxRibbonPictureToolsTab", "원본 크기", "Original Size");
}

void TestBxTranslations::englishTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, korean);
    QFETCH(QString, english);
    QCOMPARE(m_english.translate(context.toUtf8().constData(), korean.toUtf8().constData()), english);
}

void TestBxTranslations::everyTextHasEnglish_data()
{
    QTest::addColumn<QString>("path");
    int documents = 0;
    for (const QString &root : { QStringLiteral(":/qt/qml/brixo"), QStringLiteral(":/qml") }) {
        QDirIterator it(root, { QStringLiteral("*.qml"), QStringLiteral("*.js") }, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(path)) << path;
            ++documents;
        }
    }
    // The three folders of the program and the shared module: far more than
    // a handful, so a missing resource tree cannot pass unnoticed.
    QVERIFY(documents > 50);
}

void TestBxTranslations::everyTextHasEnglish()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString qml = QString::fromUtf8(file.readAll());
    const QByteArray context = QFileInfo(path).completeBaseName().toUtf8();
    QStringList missing;
    for (const QString &text : sourceTexts(qml)) {
        if (m_english.translate(context.constData(), text.toUtf8().constData()).isEmpty())
            missing << text;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QLatin1String(context) + QLatin1String(" has no English for: ")
                                           + missing.join(QLatin1String(" | "))));
}

void TestBxTranslations::qtDialogTextsInKorean_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("korean");
    // Qt's colour dialog names its text field's mode in English, and Qt's
    // own Korean catalogue leaves it so.
    QTest::newRow("colour dialog, hexadecimal") << "ColorInputs" << "Hex" << QStringLiteral("16진수");
}

// The Korean interface gives Korean to the texts of Qt's own dialogs that
// Qt's catalogue leaves in English.
void TestBxTranslations::qtDialogTextsInKorean()
{
    QFETCH(QString, context);
    QFETCH(QString, text);
    QFETCH(QString, korean);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/brixo_Pennix_ko.qm")));
    QCOMPARE(translator.translate(context.toUtf8().constData(), text.toUtf8().constData()), korean);
}

QTEST_GUILESS_MAIN(TestBxTranslations)
#include "tst_bxtranslations.moc"
