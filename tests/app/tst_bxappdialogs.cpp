#include <QtTest>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "bxshotsmain.h"
#include "app/common/bxsharedsettings.h"
#include "app/common/bxshortcutmanager.h"
#include "app/theme/bxcolors.h"
#include "bxdialogfixture.h"
#include "bxdialoghost.h"

using namespace bxtest;
using BxDialogHost::Host;
using BxDialogHost::click;

// The application dialogs that do not edit formats: settings with the key
// preset tab, about, special characters, print preview, go-to, style
// manager, table of contents, notes and consent, each on a real view model.
class TestBxAppDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingsShortcutTable();
    void settingsPreviewFollowsThePresetButtons();
    void settingsReloadsEveryFieldWhenOpened();
    void settingsKeepsAThemeItDidNotTouch();
    void settingsStoresNoLanguageUntilSaved();

    void aboutShowsVersionsAndMissingLicences();

    void specialCharCategories_data();
    void specialCharCategories();
    void specialCharCodePoints_data();
    void specialCharCodePoints();
    void specialCharInsertsEachPress();

    void printPreviewCounterAndZoom();

    void goToOpensOnTheCaretPage();

    void styleManagerListsAndProtects();

    void tocNeedsALevel();

    void footnoteKeepsTextWhenRefused();

    void consentNeedsBothRequiredBoxes();

    void screenshots_data();
    void screenshots();

private:
    QTemporaryDir m_home;
};

void TestBxAppDialogs::initTestCase()
{
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.path(), QStringLiteral("brixo Pennix App Dialogs"));
}

void TestBxAppDialogs::init()
{
    QSettings store;
    store.clear();
    store.sync();
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
}

void TestBxAppDialogs::settingsShortcutTable()
{
    brixo::Ui::BxShortcutManager manager;
    Host host("BxSettingsDialog");
    host.dialog->setProperty("shortcutManager", QVariant::fromValue<QObject *>(&manager));
    QVERIFY(host.open());
    QObject *list = host.child("shortcutListView");
    const QStringList ids = list->property("model").toStringList();
    QCOMPARE(ids.size(), 54);

    // The preview of each preset, read as the list shows it.
    QHash<QString, QVariantMap> keys;
    for (const char *radio : {"brixoRadio", "hancomRadio", "msRadio"}) {
        host.child(radio)->setProperty("checked", true);
        keys.insert(QString::fromLatin1(radio), list->property("previewKeys").toMap());
    }
    int differing = 0;
    QHash<QString, int> unbound;
    for (const QString &id : ids) {
        const QString b = keys["brixoRadio"].value(id).toString();
        const QString h = keys["hancomRadio"].value(id).toString();
        const QString m = keys["msRadio"].value(id).toString();
        if (b != h || b != m)
            ++differing;
        unbound["brixo"] += b.isEmpty();
        unbound["hancom"] += h.isEmpty();
        unbound["ms"] += m.isEmpty();
    }
    QCOMPARE(differing, 33);
    QCOMPARE(unbound.value("brixo"), 1);
    QCOMPARE(unbound.value("hancom"), 6);
    QCOMPARE(unbound.value("ms"), 4);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QSet<QString> seen;
        for (const QVariant &key : it.value()) {
            if (key.toString().isEmpty())
                continue;
            QVERIFY2(!seen.contains(key.toString()), qPrintable(it.key() + QLatin1Char(' ') + key.toString()));
            seen.insert(key.toString());
        }
    }
}

void TestBxAppDialogs::settingsPreviewFollowsThePresetButtons()
{
    brixo::Ui::BxShortcutManager manager;
    manager.setPreset(QStringLiteral("brixo"));
    Host host("BxSettingsDialog");
    host.dialog->setProperty("shortcutManager", QVariant::fromValue<QObject *>(&manager));
    QVERIFY(host.open());
    QObject *list = host.child("shortcutListView");
    host.child("msRadio")->setProperty("checked", true);
    QCOMPARE(list->property("previewKeys").toMap().value("file.saveAs").toString(), QStringLiteral("F12"));
    QCOMPARE(list->property("previewKeys").toMap().value("review.spellCheck").toString(), QStringLiteral("F7"));
    host.child("hancomRadio")->setProperty("checked", true);
    QCOMPARE(list->property("previewKeys").toMap().value("insert.footnote").toString(), QStringLiteral("Ctrl+N,N"));
    QCOMPARE(list->property("previewKeys").toMap().value("navigate.goTo").toString(), QString());
    // Cancel leaves the preset in force; the next opening shows it.
    QSignalSpy preset(host.dialog, SIGNAL(shortcutPresetSelected(QString)));
    QVERIFY(click(host.dialog, QStringLiteral("취소")));
    QVERIFY(host.closed());
    QCOMPARE(preset.count(), 0);
    QCOMPARE(manager.preset(), QStringLiteral("brixo"));
    QVERIFY(host.open());
    QVERIFY(host.child("brixoRadio")->property("checked").toBool());
    // 확인 hands the chosen preset over.
    host.child("msRadio")->setProperty("checked", true);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QCOMPARE(preset.count(), 1);
    QCOMPARE(preset.at(0).at(0).toString(), QStringLiteral("ms"));
}

void TestBxAppDialogs::settingsReloadsEveryFieldWhenOpened()
{
    {
        QSettings store;
        store.setValue(QStringLiteral("AI/geminiApiKey"), QStringLiteral("stored-key"));
        store.setValue(QStringLiteral("Editor/defaultFontSize"), 14.0);
        store.setValue(QStringLiteral("Editor/defaultLineSpacing"), 2.0);
        store.sync();
    }
    Host host("BxSettingsDialog");
    QSignalSpy prefs(host.dialog, SIGNAL(editorPrefsSelected(QString,double,double,bool,bool)));
    QVERIFY(host.open());
    QObject *key = host.child("geminiKeyField");
    QObject *size = host.child("fontSizeSpin");
    QObject *spacing = host.child("lineSpacingCombo");
    QCOMPARE(key->property("text").toString(), QStringLiteral("stored-key"));
    QCOMPARE(size->property("value").toInt(), 14);
    QCOMPARE(spacing->property("currentIndex").toInt(), 3);

    // Edits abandoned with 취소 ...
    key->setProperty("text", QStringLiteral("abandoned"));
    size->setProperty("value", 30);
    spacing->setProperty("currentIndex", 0);
    QVERIFY(click(host.dialog, QStringLiteral("취소")));
    QVERIFY(host.closed());
    // ... are gone at the next opening, and the next OK stores none of them.
    QVERIFY(host.open());
    QCOMPARE(key->property("text").toString(), QStringLiteral("stored-key"));
    QCOMPARE(size->property("value").toInt(), 14);
    QCOMPARE(spacing->property("currentIndex").toInt(), 3);
    host.child("showMarksSwitch")->setProperty("checked", true);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QCOMPARE(prefs.count(), 1);
    QCOMPARE(prefs.at(0).at(1).toDouble(), 14.0);
    QCOMPARE(prefs.at(0).at(2).toDouble(), 2.0);
    QCOMPARE(prefs.at(0).at(4).toBool(), true);
    QTRY_COMPARE(QSettings().value(QStringLiteral("AI/geminiApiKey")).toString(), QStringLiteral("stored-key"));
}

void TestBxAppDialogs::settingsKeepsAThemeItDidNotTouch()
{
    auto *colors = brixo::Theme::BxColors::instance();
    colors->setTheme(QStringLiteral("highContrast"));
    Host host("BxSettingsDialog");
    QVERIFY(host.open());
    QCOMPARE(host.child("themeCombo")->property("currentIndex").toInt(), 2);
    // A theme set elsewhere while the dialog is open survives an OK that
    // did not touch the theme row.
    colors->setTheme(QStringLiteral("light"));
    QVERIFY(click(host.dialog, QStringLiteral("적용")));
    QCOMPARE(colors->themeMode(), QStringLiteral("light"));
    host.child("themeCombo")->setProperty("currentIndex", 0);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QCOMPARE(colors->themeMode(), QStringLiteral("dark"));
    QTRY_COMPARE(QSettings().value(QStringLiteral("General/themeIndex")).toInt(), 0);
}

void TestBxAppDialogs::settingsStoresNoLanguageUntilSaved()
{
    // A language never chosen stays unstored, so start-up keeps following
    // the system language.
    {
        Host host("BxSettingsDialog");
        QVERIFY(host.open());
        QVERIFY(click(host.dialog, QStringLiteral("취소")));
        QVERIFY(host.closed());
    }
    QCoreApplication::processEvents();
    QVERIFY(!QSettings().contains(QStringLiteral("General/languageIndex")));
    {
        Host host("BxSettingsDialog");
        QVERIFY(host.open());
        host.child("languageCombo")->setProperty("currentIndex", 1);
        QVERIFY(click(host.dialog, QStringLiteral("확인")));
        QCOMPARE(host.fx.vm.language(), QStringLiteral("en"));
        host.fx.vm.setLanguage(QStringLiteral("ko"));
    }
    QTRY_COMPARE(QSettings().value(QStringLiteral("General/languageIndex")).toInt(), 1);
}

void TestBxAppDialogs::aboutShowsVersionsAndMissingLicences()
{
    Host host("BxAboutDialog");
    QVERIFY(host.open());
    QCOMPARE(host.child("aboutVersion")->property("text").toString(), QStringLiteral("버전 0.29.2"));
    QCOMPARE(host.child("aboutQtVersion")->property("text").toString(), QString::fromLatin1(qVersion()));
    QObject *message = host.child("aboutLicenseMissing");
    QVERIFY(!message->property("visible").toBool());
    // No notice file beside the test program or above it.
    QVERIFY(QMetaObject::invokeMethod(host.child("aboutNoticesButton"), "clicked"));
    QCOMPARE(message->property("text").toString(), QStringLiteral("THIRD_PARTY_LICENSES.md 파일을 찾지 못했습니다"));
    QVERIFY(message->property("visible").toBool());
    // Without a view model nothing is opened; the version is the program's.
    host.dialog->setProperty("editorViewModel", QVariant());
    QVERIFY(QMetaObject::invokeMethod(host.child("aboutNoticesButton"), "clicked"));
    QCOMPARE(message->property("text").toString(), QStringLiteral("열 수 없습니다: THIRD_PARTY_LICENSES.md"));
    QCOMPARE(host.child("aboutQtVersion")->property("text").toString(), QString());
}

void TestBxAppDialogs::specialCharCategories_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("symbols") << 0 << 49 << QStringLiteral("\u00A9") << QStringLiteral("\u275E");
    QTest::newRow("math") << 1 << 40 << QStringLiteral("\u221E") << QStringLiteral("\u2299");
    QTest::newRow("arrows") << 2 << 32 << QStringLiteral("\u2190") << QStringLiteral("\u2B0B");
    QTest::newRow("brackets") << 3 << 28 << QStringLiteral("\u3008") << QStringLiteral("\u232A");
    QTest::newRow("units") << 4 << 20 << QStringLiteral("\u2103") << QStringLiteral("\u33D8");
    QTest::newRow("hanja") << 5 << 29 << QStringLiteral("\u4E00") << QStringLiteral("\u6642");
    QTest::newRow("greek") << 6 << 48 << QStringLiteral("\u03B1") << QStringLiteral("\u03A9");
    QTest::newRow("currency") << 7 << 20 << QStringLiteral("$") << QStringLiteral("\u20B4");
}

void TestBxAppDialogs::specialCharCategories()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(QString, first);
    QFETCH(QString, last);
    Host host("BxSpecialCharDialog");
    const QVariantList categories = host.dialog->property("categories").toList();
    QCOMPARE(categories.size(), 8);
    const QString chars = categories.at(index).toMap().value("chars").toString();
    QCOMPARE(chars.size(), size);
    QCOMPARE(chars.front(), first.front());
    QCOMPARE(chars.back(), last.front());
    QCOMPARE(QSet<QChar>(chars.begin(), chars.end()).size(), size);
}

void TestBxAppDialogs::specialCharCodePoints_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("codePoint");
    QTest::newRow("euro") << QStringLiteral("\u20AC") << QStringLiteral("U+20AC");
    QTest::newRow("dollar, padded") << QStringLiteral("$") << QStringLiteral("U+0024");
    QTest::newRow("plus-minus") << QStringLiteral("\u00B1") << QStringLiteral("U+00B1");
}

void TestBxAppDialogs::specialCharCodePoints()
{
    QFETCH(QString, character);
    QFETCH(QString, codePoint);
    Host host("BxSpecialCharDialog");
    QCOMPARE(BxQmlHarness::call(host.dialog, "codePoint", {character}).toString(), codePoint);
}

void TestBxAppDialogs::specialCharInsertsEachPress()
{
    Host host("BxSpecialCharDialog");
    host.fx.setBody(paragraph(QStringLiteral("ab")));
    host.fx.attach();
    host.fx.canvasCaret().setPosition(1);
    QVERIFY(host.open());
    QSignalSpy requested(host.dialog, SIGNAL(characterInsertRequested(QString)));
    // Nothing chosen: nothing inserted.
    QVERIFY(click(host.dialog, QStringLiteral("삽입")));
    QCOMPARE(requested.count(), 0);
    host.dialog->setProperty("currentCategoryIndex", 1);
    host.dialog->setProperty("selectedChar", QStringLiteral("\u00B1"));
    host.dialog->setProperty("hoveredChar", QStringLiteral("\u221E"));
    // The preview shows the hovered one, but the chosen one goes in.
    QCOMPARE(host.child("specialCharCodePoint")->property("text").toString(), QStringLiteral("U+221E"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(click(host.dialog, QStringLiteral("삽입")));
    QCOMPARE(requested.count(), 3);
    QVERIFY(host.dialog->property("visible").toBool());
    QCOMPARE(host.fx.canvas->currentPlainText().trimmed(), QStringLiteral("a\u00B1\u00B1\u00B1b"));
    // A new opening starts at the first category with nothing chosen.
    QVERIFY(click(host.dialog, QStringLiteral("닫기")));
    QVERIFY(host.closed());
    QVERIFY(host.open());
    QCOMPARE(host.dialog->property("currentCategoryIndex").toInt(), 0);
    QCOMPARE(host.dialog->property("selectedChar").toString(), QString());
}

void TestBxAppDialogs::printPreviewCounterAndZoom()
{
    Host host("BxPrintPreviewDialog");
    host.fx.setBody(paragraph(QStringLiteral("page")));
    host.fx.attach();
    host.dialog->setProperty("documentCanvas", QVariant::fromValue<QObject *>(host.fx.canvas));
    QVERIFY(host.open());
    QCOMPARE(host.dialog->property("totalPages").toInt(), host.fx.vm.pageCount());
    QCOMPARE(host.child("previewPageCounter")->property("text").toString(),
             QStringLiteral("1 / %1").arg(host.fx.vm.pageCount()));
    // The sheet has the layout's page size and a rendered picture.
    QCOMPARE(host.dialog->property("paperWidthPt").toDouble(), 595.28);
    QObject *image = host.child("previewPageImage");
    QVERIFY(image);
    QVERIFY(image->property("source").toString().startsWith(QStringLiteral("data:image/png;base64,")));
    // Zoom steps of 0.1 between 25 % and 200 %.
    host.dialog->setProperty("previewZoom", 0.30);
    BxQmlHarness::call(host.dialog, "_zoomOut");
    BxQmlHarness::call(host.dialog, "_zoomOut");
    QCOMPARE(host.child("previewZoomLabel")->property("text").toString(), QStringLiteral("25%"));
    for (int i = 0; i < 20; ++i)
        BxQmlHarness::call(host.dialog, "_zoomIn");
    QCOMPARE(host.child("previewZoomLabel")->property("text").toString(), QStringLiteral("200%"));
    // A page count of 0: no sheets, both arrows off.
    host.dialog->setProperty("totalPages", 0);
    QCOMPARE(host.child("previewPageCounter")->property("text").toString(), QStringLiteral("1 / 0"));
    QVERIFY(!host.child("previewPrevButton")->property("enabled").toBool());
    QVERIFY(!host.child("previewNextButton")->property("enabled").toBool());
    QVERIFY(!host.child("previewPageImage"));
}

void TestBxAppDialogs::goToOpensOnTheCaretPage()
{
    Host host("BxGoToDialog");
    host.fx.setBody(paragraph(QStringLiteral("a")), table({{"x"}}), paragraph(QStringLiteral("b")), table({{"y"}}));
    host.fx.attach();
    QVERIFY(host.open());
    QCOMPARE(host.dialog->property("targetType").toInt(), 0);
    QCOMPARE(host.child("goToTotal")->property("text").toString(),
             QStringLiteral("/ %1").arg(host.fx.vm.pageCount()));
    QCOMPARE(host.child("goToStatus")->property("text").toString(),
             QStringLiteral("전체 %1 페이지 중 1 페이지로 이동합니다.").arg(host.fx.vm.pageCount()));
    QObject *tableRadio = host.child("goToTableRadio");
    tableRadio->setProperty("checked", true);
    QMetaObject::invokeMethod(tableRadio, "toggled");
    QCOMPARE(host.dialog->property("targetType").toInt(), 1);
    QCOMPARE(host.child("goToTotal")->property("text").toString(), QStringLiteral("/ 2"));
    host.child("goToNumberSpin")->setProperty("value", 2);
    QCOMPARE(host.child("goToStatus")->property("text").toString(),
             QStringLiteral("전체 2개 표 중 2번째 표로 이동합니다."));
    QObject *headingRadio = host.child("goToHeadingRadio");
    headingRadio->setProperty("checked", true);
    QMetaObject::invokeMethod(headingRadio, "toggled");
    QCOMPARE(host.child("goToStatus")->property("text").toString(), QStringLiteral("문서에 제목이 없습니다."));
    QCOMPARE(host.child("goToTotal")->property("text").toString(), QStringLiteral("/ 1"));
    // Every opening starts on the page target again.
    QVERIFY(click(host.dialog, QStringLiteral("이동")));
    QVERIFY(host.closed());
    QVERIFY(host.open());
    QCOMPARE(host.dialog->property("targetType").toInt(), 0);
}

void TestBxAppDialogs::styleManagerListsAndProtects()
{
    Host host("BxStyleManagerDialog");
    host.fx.setBody(paragraph(QStringLiteral("text")));
    QVERIFY(host.open());
    QObject *list = host.child("styleManagerList");
    QTRY_COMPARE(list->property("count").toInt(), 6);
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QObject *status = host.child("styleManagerStatus");
    // A built-in style cannot be deleted; its delete button is off.
    list->setProperty("currentIndex", 0);
    QVERIFY(!BxDialogHost::button(host.dialog, QStringLiteral("삭제"))->property("enabled").toBool());
    BxQmlHarness::call(host.dialog, "_deleteSelected");
    QCOMPARE(status->property("text").toString(), QStringLiteral("기본 스타일은 지울 수 없습니다"));
    // Added from the caret, selected, then deleted again.
    host.child("styleManagerNameField")->setProperty("text", QStringLiteral("  Memo  "));
    QVERIFY(click(host.dialog, QStringLiteral("추가")));
    QCOMPARE(list->property("count").toInt(), 7);
    QCOMPARE(list->property("currentIndex").toInt(), 6);
    QVERIFY(click(host.dialog, QStringLiteral("삭제")));
    QCOMPARE(status->property("text").toString(),
             QStringLiteral("'Memo' 스타일을 지웠습니다. 그 스타일을 쓰던 문단은 모양 그대로 두고 이름만 뗍니다"));
    QCOMPARE(list->property("count").toInt(), 6);
    QCOMPARE(list->property("currentIndex").toInt(), -1);
}

void TestBxAppDialogs::tocNeedsALevel()
{
    Host host("BxTOCDialog");
    QVERIFY(host.open());
    QObject *insert = BxDialogHost::button(host.dialog, QStringLiteral("삽입"));
    QVERIFY(insert->property("enabled").toBool());
    for (const char *level : {"includeLevel1", "includeLevel2", "includeLevel3"})
        host.dialog->setProperty(level, false);
    QVERIFY(!insert->property("enabled").toBool());
    host.dialog->setProperty("includeLevel2", true);
    QVERIFY(insert->property("enabled").toBool());
    // The choice is kept between openings, also after Cancel.
    QVERIFY(click(host.dialog, QStringLiteral("취소")));
    QVERIFY(host.closed());
    QVERIFY(host.open());
    QVERIFY(!host.child("tocLevel1Check")->property("checked").toBool());
    QVERIFY(host.child("tocLevel2Check")->property("checked").toBool());
}

void TestBxAppDialogs::footnoteKeepsTextWhenRefused()
{
    Host host("BxFootnoteDialog");
    host.fx.setBody(paragraph(QStringLiteral("body")));
    host.fx.attach();
    host.fx.vm.setReadOnly(true);
    QVERIFY(host.open("openAs", {false}));
    QVERIFY(host.child("endnoteRadio")->property("checked").toBool());
    QCOMPARE(BxDialogHost::button(host.dialog, QStringLiteral("미주 삽입")) != nullptr, true);
    QObject *text = host.child("footnoteTextArea");
    QVERIFY(!BxDialogHost::button(host.dialog, QStringLiteral("미주 삽입"))->property("enabled").toBool());
    text->setProperty("text", QStringLiteral("  a note \n second line "));
    QSignalSpy requested(host.dialog, SIGNAL(footnoteInsertRequested(QString,bool)));
    QVERIFY(click(host.dialog, QStringLiteral("미주 삽입")));
    // Refused: still open, the text kept and the reason shown.
    QVERIFY(host.dialog->property("visible").toBool());
    QCOMPARE(text->property("text").toString(), QStringLiteral("  a note \n second line "));
    QVERIFY(host.child("footnoteRefusal")->property("visible").toBool());
    QCOMPARE(requested.count(), 0);
    QVERIFY(!host.fx.vm.isModified());
    // Once the document takes it, the trimmed text goes out and the dialog closes.
    host.fx.vm.setReadOnly(false);
    QVERIFY(click(host.dialog, QStringLiteral("미주 삽입")));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("a note \n second line"));
    QCOMPARE(requested.at(0).at(1).toBool(), false);
    QVERIFY(host.closed());
}

void TestBxAppDialogs::consentNeedsBothRequiredBoxes()
{
    Host host("BxConsentDialog");
    QVERIFY(host.open());
    QObject *agree = host.child("consentAgreeButton");
    QVERIFY(!agree->property("enabled").toBool());
    host.child("consentTermsCheck")->setProperty("checked", true);
    host.child("consentAnalyticsCheck")->setProperty("checked", true);
    host.child("consentMarketingCheck")->setProperty("checked", true);
    QVERIFY(!agree->property("enabled").toBool());
    host.child("consentPrivacyCheck")->setProperty("checked", true);
    QVERIFY(agree->property("enabled").toBool());
    host.child("consentMarketingCheck")->setProperty("checked", false);
    QVERIFY(QMetaObject::invokeMethod(agree, "clicked"));
    QVERIFY(host.closed());
    QSettings pennix = brixo::Core::sharedSettings();
    QCOMPARE(pennix.value(QStringLiteral("consent/terms")).toBool(), true);
    QCOMPARE(pennix.value(QStringLiteral("consent/privacy")).toBool(), true);
    QCOMPARE(pennix.value(QStringLiteral("consent/analytics")).toBool(), true);
    QCOMPARE(pennix.value(QStringLiteral("consent/marketing")).toBool(), false);
    QCOMPARE(pennix.value(QStringLiteral("consent/version")).toString(), QStringLiteral("1.0.0"));
}

void TestBxAppDialogs::screenshots_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("setUp");
    QTest::addColumn<bool>("light");
    const QByteArray specialChar("BxSpecialCharDialog { objectName: \"dialog\"; editorViewModel: vm }");
    const QByteArray consent("BxConsentDialog { objectName: \"dialog\" }");
    QTest::newRow("special char") << "dialog-special-char.png" << specialChar << QByteArray() << false;
    QTest::newRow("special char light") << "dialog-special-char-light.png" << specialChar << QByteArray() << true;
    QTest::newRow("toc") << "dialog-toc.png" << QByteArray("BxTOCDialog { objectName: \"dialog\"; editorViewModel: vm }")
                         << QByteArray() << false;
    // Two styles of the document's own below the built-in ones.
    QTest::newRow("style manager") << "dialog-style-manager.png"
        << QByteArray("BxStyleManagerDialog { objectName: \"dialog\"; editorViewModel: vm }")
        << QByteArray("vm.addCustomStyle('본문 강조'); vm.addCustomStyle('인용 상자')") << false;
    QTest::newRow("consent") << "dialog-consent.png" << consent << QByteArray() << false;
    QTest::newRow("consent light") << "dialog-consent-light.png" << consent << QByteArray() << true;
}

// Not a check: with BX_DIALOG_SHOTS set to a folder, saves a picture of each
// dialog over a document (scripts/screenshots.d/41-insert-review-dialogs.sh).
void TestBxAppDialogs::screenshots()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, setUp);
    QFETCH(bool, light);
    if (qEnvironmentVariableIsEmpty("BX_DIALOG_SHOTS"))
        QSKIP("set BX_DIALOG_SHOTS to a folder to save pictures of the dialogs");
    QVERIFY(BxDialogFixture::takeDialogShot(file, declaration, setUp, light));
}

BX_TEST_MAIN_WITH_SHOTS(TestBxAppDialogs)
#include "tst_bxappdialogs.moc"
