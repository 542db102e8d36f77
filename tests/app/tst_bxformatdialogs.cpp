/*
 * Drives the editor's format dialogs through their QML objects and checks both the values they
 * display and what reaches the document. A Host makes one dialog by type name and carries a
 * fixture, fx, with the view model, the canvas text and the document body. A typical test sets a
 * body, attaches the canvas, places the caret, opens the dialog, changes named child controls and
 * clicks a button by its label. The outcome is then read from the model, the view model or a JSON
 * snapshot taken beforehand. Body and caret must be in place before open(), because the dialog
 * takes its values from them.
 */
#include <QtTest>

#include <QJSValue>
#include <QSettings>
#include <QTemporaryDir>

#include "bxshotsmain.h"
#include "app/theme/bxcolors.h"
#include "bxcorpus.h"
#include "bxdialogfixture.h"
#include "bxdialoghost.h"

#include <QTextTable>

using namespace bxtest;
using BxDialogHost::Host;
using BxDialogHost::click;

namespace {

// Gives the run an explicit family and size, so a test knows exactly which values the dialog has
// to show instead of depending on the defaults.
BxRun styled(const QString &text, const QString &family, double size)
{
    BxRun r = run(text);
    r.charFormat->fontFamily = family;
    r.charFormat->fontSize = size;
    return r;
}

// The style is one of the Border... constants passed as an int, the width is in points, and the
// colour is a "#rrggbb" string.
BxBorderLine line(int style, double width, const char *color)
{
    BxBorderLine l;
    l.style = style;
    l.width = width;
    l.color = QColor(QLatin1String(color));
    return l;
}

// Puts the canvas caret on the first occurrence of `text`.
void caretAt(VmFixture &fx, const QString &text)
{
    // The search starts at the top of the document and ignores case by default, so the wanted text
    // must not occur in an earlier paragraph. The tests put "before" ahead of their tables; it has
    // no "a" and no "d", so searching for those letters lands in a cell.
    const QTextCursor found = fx.text()->find(text);
    QVERIFY(!found.isNull());
    fx.canvasCaret().setPosition(found.selectionStart());
}

// The given format replaces the paragraph's format as a whole. The caller owns the result and
// hands it on to setBody().
std::unique_ptr<BxParagraph> formatted(const QString &text, const BxParaFormat &format)
{
    auto p = paragraph(text);
    p->paraFormat = format;
    return p;
}

} // namespace

// The character and paragraph format dialogs, opened on a real view model
// with the real canvas: what they show, and what OK and Cancel change.
class TestBxFormatDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void charDialogShowsTheCaretFormat();
    void charDialogUntouchedOkChangesNothing();
    void charDialogOkIsOneUndoStep();
    void charDialogSuperscriptWinsOverSubscript();
    void charDialogCancelAppliesNothing();
    // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills a table
    // and the second runs once for each row of it.
    void charDialogSizeText_data();
    void charDialogSizeText();
    void charDialogSpacingBesideANarrowWidth();

    void paraDialogShowsRoundedValues();
    void paraDialogUntouchedOkChangesNothing();
    void paraDialogSendsOnlyChangesInOneStep();
    void paraDialogNeverOpenedSendsEveryValue();

    void pageSetupMillimetres_data();
    void pageSetupMillimetres();
    void pageSetupSizeLabel();
    void pageSetupKeepsAPaperItCannotShow();
    void pageSetupWritesATypedMargin();
    void pageSetupNamesThePaperBySize_data();
    void pageSetupNamesThePaperBySize();

    void cellBorderShowsTheCellsOwnSides();
    void cellBorderUntouchedOkChangesNothing();
    void cellBorderChangesOnlyTheEditedSide();
    void cellBorderWithoutCanvasKeepsUntouchedSides();

    void tablePropertiesTellsZeroFromMissing();
    void tablePropertiesSendsOnlyEdits();
    void tablePropertiesShowsTheCellsMarginsAfterAnEdit();

    void sectionAlternationWritesOnlyEditedTexts();
    void longDialogsScrollInTheSmallestWindow_data();
    void longDialogsScrollInTheSmallestWindow();

    void corpusUntouchedOkChangesNothing_data();
    void corpusUntouchedOkChangesNothing();

    void screenshots_data();
    void screenshots();

private:
    // Holds the settings written during the run. It is a member so that the folder lasts as long
    // as the test object and is deleted along with it.
    QTemporaryDir m_home;
};

void TestBxFormatDialogs::initTestCase()
{
    // Qt Test runs this slot before the tests and runs none of them if it fails, so without a
    // usable folder no dialog gets as far as opening.
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.path(), QStringLiteral("brixo Pennix Format Dialogs"));
}

void TestBxFormatDialogs::charDialogShowsTheCaretFormat()
{
    Host host("BxCharFormatDialog");
    host.fx.setBody(paragraph({styled(QStringLiteral("가나다라"), QStringLiteral("Noto Sans KR"), 10.25)}));
    host.fx.attach();
    // Position 2 lies in the middle of the four-character run, so the characters on both sides of
    // the caret have the same format.
    host.fx.canvasCaret().setPosition(2);
    QVERIFY(host.open());
    // A family outside the offered list comes first and is current.
    QObject *combo = host.child("charFormatFamilyCombo");
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("Noto Sans KR"));
    QCOMPARE(combo->property("currentIndex").toInt(), 0);
    // 10.25 pt shows to the tenth; the state keeps the exact size.
    QObject *size = host.child("charFormatSizeSpin");
    // The size field counts in tenths of a point: 10.25 pt is 102.5 tenths, which rounds up to 103
    // and reads "10.3". If OK took the size from the field, the run would silently grow to 10.3
    // pt, hence the check that _fontSize still holds 10.25.
    QCOMPARE(size->property("displayText").toString(), QStringLiteral("10.3"));
    QCOMPARE(host.dialog->property("_fontSize").toDouble(), 10.25);
}

void TestBxFormatDialogs::charDialogUntouchedOkChangesNothing()
{
    Host host("BxCharFormatDialog");
    // Two runs with different families and sizes, the first with a size the field rounds and a
    // spacing it cannot hold. Writing the displayed values back would alter at least one of them.
    BxRun mixed = styled(QStringLiteral("abc"), QStringLiteral("Noto Sans KR"), 10.25);
    mixed.charFormat->letterSpacing = -250; // beyond the field's range
    host.fx.setBody(paragraph({mixed, styled(QStringLiteral("def"), QStringLiteral("Arial"), 14)}));
    host.fx.attach();
    host.fx.canvasCaret().setPosition(1);
    // Positions 1 to 5 cover "bc" of the first run and "de" of the second, so the dialog opens on
    // a mixed selection.
    host.fx.canvasCaret().setPosition(5, QTextCursor::KeepAnchor);
    // An empty string is the passing result: okWithoutEdits() opens the dialog, confirms it
    // untouched and has no difference to tell of.
    QCOMPARE(host.okWithoutEdits(), QString());
    QVERIFY(!host.fx.vm.isModified());
}

void TestBxFormatDialogs::charDialogOkIsOneUndoStep()
{
    Host host("BxCharFormatDialog");
    host.fx.setBody(paragraph({styled(QStringLiteral("abcdef"), QStringLiteral("Arial"), 12)}));
    host.fx.attach();
    // The snapshot is taken after attach(), so the comparison at the end measures the dialog's
    // edit and not something that attaching did.
    const QByteArray before = host.fx.json();
    host.fx.canvasCaret().select(QTextCursor::Document);
    QVERIFY(host.open());
    host.dialog->setProperty("_fontFamily", QStringLiteral("Malgun Gothic"));
    host.child("charFormatBold")->setProperty("checked", true);
    // Qt Quick Controls buttons emit toggled for a user's action, not when checked is set from
    // code. The signal is therefore raised by hand, so that a handler listening for it runs as it
    // would after a real click.
    QMetaObject::invokeMethod(host.child("charFormatBold"), "toggled");
    host.dialog->setProperty("_fontColor", QColor(QStringLiteral("#ff0000")));
    // Buttons are found by their visible label: "확인" is OK and "취소" is Cancel. Changing a label in
    // the dialogs means changing it in these tests too.
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    // The edit went through the attached canvas, so writeBack() comes before the model's runs are
    // read. The cell border test without a canvas reads its table directly after OK.
    host.fx.writeBack();
    const BxCharFormat &f = host.fx.paragraphAt(0)->runs.at(0).charFormat;
    QCOMPARE(f.fontFamily, QStringLiteral("Malgun Gothic"));
    QVERIFY(f.bold);
    QCOMPARE(f.color, QColor(QStringLiteral("#ff0000")));
    // One undo takes the whole OK back.
    host.fx.vm.undo();
    // Family, bold and colour changed together. With one undo step for each property, a single
    // undo would leave two of the three changes behind and the JSON would differ.
    QCOMPARE(host.fx.json(), before);
}

void TestBxFormatDialogs::charDialogSuperscriptWinsOverSubscript()
{
    Host host("BxCharFormatDialog");
    host.fx.setBody(paragraph(QStringLiteral("x2")));
    host.fx.attach();
    host.fx.canvasCaret().select(QTextCursor::Document);
    QVERIFY(host.open());
    // Both boxes get ticked, subscript first and superscript second, so the dialog has two
    // conflicting requests to settle. A run stores a single verticalAlign, so one of them has to
    // give way.
    for (const char *name : {"charFormatSubscript", "charFormatSuperscript"}) {
        host.child(name)->setProperty("checked", true);
        QMetaObject::invokeMethod(host.child(name), "toggled");
    }
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    // The view model's flags are checked before writeBack() and the stored run after it, so the
    // canvas state and the saved state have to agree.
    QVERIFY(host.fx.vm.isSuperscript());
    QVERIFY(!host.fx.vm.isSubscript());
    host.fx.writeBack();
    QCOMPARE(host.fx.paragraphAt(0)->runs.at(0).charFormat->verticalAlign, int(VerticalSuperscript));
}

void TestBxFormatDialogs::charDialogCancelAppliesNothing()
{
    Host host("BxCharFormatDialog");
    host.fx.setBody(paragraph({styled(QStringLiteral("abc"), QStringLiteral("Arial"), 12)}));
    host.fx.attach();
    const QByteArray before = host.fx.json();
    host.fx.canvasCaret().select(QTextCursor::Document);
    QVERIFY(host.open());
    // 300 tenths is 30 pt, well away from the document's 12 pt, so a Cancel that applied the edit
    // would show up in the JSON.
    host.child("charFormatSizeSpin")->setProperty("value", 300);
    QVERIFY(click(host.dialog, QStringLiteral("취소")));
    QVERIFY(host.closed());
    QCOMPARE(host.fx.json(), before);
    // The next opening shows the document's size again.
    QVERIFY(host.open());
    // The second opening reuses the same dialog object, so a leftover 30 would prove that its
    // state is not read afresh. Whole sizes appear without a decimal, as "12" and not "12.0".
    QCOMPARE(host.child("charFormatSizeSpin")->property("displayText").toString(), QStringLiteral("12"));
}

void TestBxFormatDialogs::charDialogSizeText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    // The expected numbers are tenths of a point: "10.5" gives 105, and "12.34" gives 123.4, which
    // rounds to 123.
    QTest::newRow("half point") << QStringLiteral("10.5") << 105;
    QTest::newRow("rounded to the tenth") << QStringLiteral("12.34") << 123;
    // Text that is no number leaves the size at the paragraph's 12 pt, which is 120 tenths.
    QTest::newRow("not a number keeps the size") << QStringLiteral("abc") << 120;
    // The field runs from 10 to 2000 tenths, that is from 1 to 200 pt. Typing "500" would mean
    // 5000 and ends at 2000; typing "0.2" would mean 2 and ends at 10.
    QTest::newRow("above the range") << QStringLiteral("500") << 2000;
    QTest::newRow("below the range") << QStringLiteral("0.2") << 10;
}

void TestBxFormatDialogs::charDialogSizeText()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    Host host("BxCharFormatDialog");
    host.fx.setBody(paragraph({styled(QStringLiteral("abc"), QStringLiteral("Arial"), 12)}));
    host.fx.attach();
    QVERIFY(host.open());
    QObject *spin = host.child("charFormatSizeSpin");
    // valueFromText is a JavaScript function held in a property, so the test can call it directly
    // without simulating key presses. The second argument stands where the spin box would pass its
    // locale; a default QJSValue is undefined.
    QJSValue fromText = spin->property("valueFromText").value<QJSValue>();
    QVERIFY(fromText.isCallable());
    const QJSValue parsed = fromText.call({QJSValue(typed), QJSValue()});
    // The parsed number is assigned and then read back, so the range is covered whether the parser
    // or the spin box limits it.
    spin->setProperty("value", parsed.toInt());
    QCOMPARE(spin->property("value").toInt(), value);
    // The dialog's own state must follow the field, in points: a value of 105 has to give a
    // _fontSize of 10.5.
    QCOMPARE(host.dialog->property("_fontSize").toDouble(), value / 10.0);
}

void TestBxFormatDialogs::charDialogSpacingBesideANarrowWidth()
{
    Host host("BxCharFormatDialog");
    BxRun r = run(QStringLiteral("가나다라"));
    // Tight spacing and a narrow width both draw the characters closer together. Each must still
    // appear in its own field as stored, -5 and 95, with neither one adjusted for the other.
    r.charFormat->letterSpacing = -5;
    r.charFormat->charWidth = 95;
    host.fx.setBody(paragraph({r}));
    host.fx.attach();
    host.fx.canvasCaret().setPosition(2);
    QVERIFY(host.open());
    QCOMPARE(host.child("charFormatSpacingSpin")->property("value").toInt(), -5);
    QCOMPARE(host.child("charFormatWidthSpin")->property("value").toInt(), 95);
}

void TestBxFormatDialogs::paraDialogShowsRoundedValues()
{
    Host host("BxParaFormatDialog");
    BxParaFormat format;
    format.alignment = 2;
    // The indent fields show whole points: 14.4 reads 14 and 7.5 rounds up to 8. The space of 999
    // after the paragraph is beyond its field and shows the top value, 200.
    format.leftIndent = 14.4;
    format.rightIndent = 7.5;
    format.spaceAfter = 999;
    format.lineSpacingMode = 4;
    // Line spacing is stored as a multiple and shown as a percentage, so 2.0 reads 200.
    format.lineSpacingValue = 2.0;
    host.fx.setBody(formatted(QStringLiteral("abc"), format));
    host.fx.attach();
    QVERIFY(host.open());
    QVERIFY(host.child("paraAlignRight")->property("checked").toBool());
    QCOMPARE(host.child("paraLeftIndentSpin")->property("value").toInt(), 14);
    QCOMPARE(host.child("paraRightIndentSpin")->property("value").toInt(), 8);
    QCOMPARE(host.child("paraSpaceAfterSpin")->property("value").toInt(), 200);
    QCOMPARE(host.child("paraLineSpacingSpin")->property("value").toInt(), 200);
    QVERIFY(click(host.dialog, QStringLiteral("취소")));
    QVERIFY(host.closed());

    // A hanging indent has no negative field value: it shows 0.
    BxParaFormat hanging;
    // The first line starts 18 pt to the left of an 18 pt indent, which puts it at the margin
    // while the following lines stay indented.
    hanging.firstLineIndent = -18;
    hanging.leftIndent = 18;
    // The canvas lets go of the old body before it is replaced and is attached again afterwards,
    // so that it is filled from the new paragraph.
    host.fx.detach();
    host.fx.setBody(formatted(QStringLiteral("abc"), hanging));
    host.fx.attach();
    QVERIFY(host.open());
    QCOMPARE(host.child("paraFirstLineSpin")->property("value").toInt(), 0);
    QVERIFY(host.child("paraAlignLeft")->property("checked").toBool());
}

void TestBxFormatDialogs::paraDialogUntouchedOkChangesNothing()
{
    Host host("BxParaFormatDialog");
    BxParaFormat hanging;
    // None of these values would survive a trip through the fields unharmed: 14.4 shows as 14 and
    // the first-line indent of -18 shows as 0. If OK sent what it displays, the hanging indent
    // would be lost.
    hanging.leftIndent = 14.4;
    hanging.firstLineIndent = -18;
    hanging.lineSpacingMode = 4;
    hanging.lineSpacingValue = 0.8;
    // The second paragraph differs in alignment and spacing. With both selected, sending the first
    // one's values to the whole selection would change this one.
    BxParaFormat other;
    other.alignment = 1;
    other.spaceBefore = 6;
    host.fx.setBody(formatted(QStringLiteral("first"), hanging), formatted(QStringLiteral("second"), other));
    host.fx.attach();
    host.fx.canvasCaret().select(QTextCursor::Document);
    QCOMPARE(host.okWithoutEdits(), QString());
    QVERIFY(!host.fx.vm.isModified());
}

void TestBxFormatDialogs::paraDialogNeverOpenedSendsEveryValue()
{
    // A dialog that has read no paragraph holds no paragraph's values to
    // spare: applying it sends all seven, line spacing 1.6 among them.
    Host host("BxParaFormatDialog");
    // open() is left out on purpose: the dialog exists but has not read the paragraph's values
    // when _applyChanges is called.
    host.fx.setBody(paragraph(QStringLiteral("a")));
    host.fx.attach();
    QStringList ops;
    QVariant spacing;
    // The view model announces each canvas change as an operation name with a value, so listening
    // to this signal shows exactly what the dialog sends, and in which order.
    const auto connection = QObject::connect(&host.fx.vm, &BxEditorViewModel::canvasFormatRequested,
                                             [&](const QString &op, const QVariant &value) {
                                                 ops.append(op);
                                                 if (op == QLatin1String("lineSpacing"))
                                                     spacing = value;
                                             });
    QMetaObject::invokeMethod(host.dialog, "_applyChanges");
    // The lambda refers to ops and spacing, which are declared after host and so are destroyed
    // before it. Disconnecting here keeps a late signal during the host's teardown from reaching
    // dead variables.
    QObject::disconnect(connection);
    // Comparing whole lists fixes the order of the operations as well as their number, so a new
    // field in the dialog needs its entry at the right place here.
    QCOMPARE(ops, (QStringList{ "align", "leftIndent", "rightIndent", "firstLineIndent", "spaceBefore", "spaceAfter",
                                "lineSpacing" }));
    // The value travels as the multiple 1.6, not as the percentage in the field.
    QCOMPARE(spacing.toDouble(), 1.6);
}

void TestBxFormatDialogs::paraDialogSendsOnlyChangesInOneStep()
{
    Host host("BxParaFormatDialog");
    BxParaFormat format;
    format.leftIndent = 36;
    // The fractions are deliberate: these fields show 12 and 14, so writing them back from the
    // display would turn 12.4 into 12 and 14.4 into 14.
    format.firstLineIndent = 12.4;
    format.spaceAfter = 14.4;
    host.fx.setBody(formatted(QStringLiteral("first"), format));
    host.fx.attach();
    const QByteArray before = host.fx.json();
    QVERIFY(host.open());
    host.child("paraLeftIndentSpin")->setProperty("value", 20);
    host.child("paraLineSpacingSpin")->setProperty("value", 150);
    host.child("paraAlignCenter")->setProperty("checked", true);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    host.fx.writeBack();
    const BxParaFormat &f = host.fx.paragraphAt(0)->paraFormat;
    QCOMPARE(f.leftIndent, 20.0);
    QCOMPARE(f.alignment, 1);
    // Fields shown rounded and left alone keep their exact values.
    QCOMPARE(f.firstLineIndent, 12.4);
    QCOMPARE(f.spaceAfter, 14.4);
    // The field's 150 arrives as the multiple 1.5.
    QCOMPARE(host.fx.vm.currentLineSpacing(), 1.5);
    // One undo takes the whole OK back.
    host.fx.vm.undo();
    QCOMPARE(host.fx.json(), before);
}

void TestBxFormatDialogs::pageSetupMillimetres_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("shown");
    // 72 pt is one inch, 25.4 mm, and 36 pt is half of that. The field always has one decimal, so
    // zero reads "0.0". 400 pt is about 141 mm, which is past the field's limit of 100 mm.
    QTest::newRow("72 pt") << 72.0 << QStringLiteral("25.4");
    QTest::newRow("36 pt") << 36.0 << QStringLiteral("12.7");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
    QTest::newRow("beyond the range shows the top") << 400.0 << QStringLiteral("100.0");
}

void TestBxFormatDialogs::pageSetupMillimetres()
{
    QFETCH(double, points);
    QFETCH(QString, shown);
    Host host("BxPageSetupDialog");
    host.fx.setBody(paragraph(QStringLiteral("a")));
    // The margin is written straight into the model before the dialog opens, and no canvas is
    // attached, as page setup reads the section and not the text.
    host.fx.body().pageSetup.margins.top = points;
    QVERIFY(host.open());
    QCOMPARE(host.child("pageSetupTopSpin")->property("displayText").toString(), shown);
    // The state keeps the stored points, not the shown millimetres.
    QCOMPARE(host.dialog->property("marginTopPt").toDouble(), points);
}

void TestBxFormatDialogs::pageSetupSizeLabel()
{
    Host host("BxPageSetupDialog");
    QVERIFY(host.open());
    // No body is set here, so the label describes the fixture's initial page, an upright A4 sheet.
    QCOMPARE(host.child("pageSetupSizeLabel")->property("text").toString(), QStringLiteral("210 x 297 mm"));
    // The signal is raised directly, without a mouse event, to run the button's click handler.
    QVERIFY(QMetaObject::invokeMethod(host.child("pageSetupLandscape"), "clicked"));
    QCOMPARE(host.child("pageSetupSizeLabel")->property("text").toString(), QStringLiteral("297 x 210 mm"));
    host.dialog->setProperty("selectedPaper", QStringLiteral("B5"));
    // B5 is 182 x 257 mm upright. The label reads 257 x 182, because picking another paper keeps
    // the landscape choice made before.
    QCOMPARE(host.child("pageSetupSizeLabel")->property("text").toString(), QStringLiteral("257 x 182 mm"));
    // Only the sizes the document can take by name are offered.
    QCOMPARE(host.child("pageSetupPaperCombo")->property("model").toStringList(),
             QStringList({"A4", "A3", "B5", "Letter", "Legal"}));
}

void TestBxFormatDialogs::pageSetupKeepsAPaperItCannotShow()
{
    Host host("BxPageSetupDialog");
    host.fx.setBody(paragraph(QStringLiteral("a")));
    // A5 is a valid paper for the model but is not among the five names in the combo box, so the
    // dialog cannot show it as a choice and still has to leave it alone on OK.
    host.fx.body().pageSetup.paperSize = PaperA5;
    // 14.4 pt is 5.08 mm and shows as 5.1. Converted back, 5.1 mm would be about 14.46 pt, so an
    // OK that rewrote the margin from its field would be noticed.
    host.fx.body().pageSetup.margins.top = 14.4;
    const QByteArray before = host.fx.json();
    QVERIFY(host.open());
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    QCOMPARE(host.fx.body().pageSetup.paperSize, int(PaperA5));
    QCOMPARE(host.fx.body().pageSetup.margins.top, 14.4);
    QVERIFY(!host.fx.vm.isModified());
    QCOMPARE(host.fx.json(), before);
}

void TestBxFormatDialogs::pageSetupWritesATypedMargin()
{
    Host host("BxPageSetupDialog");
    host.fx.setBody(paragraph(QStringLiteral("a")));
    // Moving the bottom margin to 50 and back shows that the setter works. The modified flag is
    // cleared afterwards, so that isModified() at the end reflects what OK did.
    host.fx.vm.setMarginBottom(50);
    QCOMPARE(host.fx.vm.marginBottom(), 50.0);
    host.fx.vm.setMarginBottom(72);
    host.fx.doc()->setModified(false);
    QVERIFY(host.open());
    QObject *spin = host.child("pageSetupLeftSpin");
    // The field counts in tenths of a millimetre, so 254 means 25.4 mm. The SpinBox emits
    // valueModified for a user's change and not for a property write, so the test raises it
    // itself.
    spin->setProperty("value", 254);
    QVERIFY(QMetaObject::invokeMethod(spin, "valueModified"));
    // The expected figure matches 0.3528 mm to the point: 25.4 / 0.3528 = 71.99546..., slightly
    // less than 72. In the same way the 100 mm below become 283.4467... pt. A change of the
    // conversion factor has to change both numbers.
    QCOMPARE(host.dialog->property("marginLeftPt").toDouble(), 71.99546485260771);
    QObject *top = host.child("pageSetupTopSpin");
    top->setProperty("value", 1000);
    QVERIFY(QMetaObject::invokeMethod(top, "valueModified"));
    QCOMPARE(host.dialog->property("marginTopPt").toDouble(), 283.4467120181406);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QCOMPARE(host.fx.vm.marginLeft(), 71.99546485260771);
    QCOMPARE(host.fx.vm.marginTop(), 283.4467120181406);
    // The right margin was not edited and stays at exactly 72. Had it been converted from its
    // field like the left one, it would have come back as 71.995.
    QCOMPARE(host.fx.vm.marginRight(), 72.0);
    QVERIFY(host.fx.vm.isModified());
}

void TestBxFormatDialogs::pageSetupNamesThePaperBySize_data()
{
    QTest::addColumn<QSizeF>("custom");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("size");
    // HWPX states every paper as a width and height in 1/7200 inch.
    QTest::newRow("Letter 61200 x 79200") << QSizeF(612.0, 792.0) << 0 << QStringLiteral("Letter")
                                          << QStringLiteral("216 x 279 mm");
    QTest::newRow("A3 84188 x 119055") << QSizeF(841.88, 1190.55) << 0 << QStringLiteral("A3")
                                       << QStringLiteral("297 x 420 mm");
    QTest::newRow("B5 182 x 257 mm") << QSizeF(515.9, 728.5) << 0 << QStringLiteral("B5")
                                     << QStringLiteral("182 x 257 mm");
    // The stored size stays upright even though orientation 1 means landscape. The name is found
    // from the upright size, and the label swaps the sides to read 297 x 210.
    QTest::newRow("A4 landscape") << QSizeF(595.3, 841.9) << 1 << QStringLiteral("A4")
                                  << QStringLiteral("297 x 210 mm");
    // 500 x 700 pt matches none of the offered papers, so the combo box reads "사용자 정의", which
    // means custom, while the label still gives the size: 176.4 and 246.9 mm, rounded to 176 and
    // 247.
    QTest::newRow("no named paper") << QSizeF(500.0, 700.0) << 0 << QStringLiteral("사용자 정의")
                                    << QStringLiteral("176 x 247 mm");
}

void TestBxFormatDialogs::pageSetupNamesThePaperBySize()
{
    QFETCH(QSizeF, custom);
    QFETCH(int, orientation);
    QFETCH(QString, shown);
    QFETCH(QString, size);
    Host host("BxPageSetupDialog");
    host.fx.setBody(paragraph(QStringLiteral("a")));
    BxPageSetup &setup = host.fx.body().pageSetup;
    // paperSize says custom in each of these rows, so a name such as "Letter" can come from
    // nothing but comparing the dimensions.
    setup.paperSize = PaperCustom;
    setup.customSize = custom;
    setup.orientation = orientation;
    const QByteArray before = host.fx.json();
    QVERIFY(host.open());
    QCOMPARE(host.child("pageSetupPaperCombo")->property("currentText").toString(), shown);
    QCOMPARE(host.child("pageSetupSizeLabel")->property("text").toString(), size);
    // An untouched OK keeps the stored sheet, named or not.
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    QCOMPARE(host.fx.json(), before);
}

void TestBxFormatDialogs::cellBorderShowsTheCellsOwnSides()
{
    Host host("BxCellBorderDialog");
    auto t = table({{"cell", "other"}});
    BxTableCell *cell = t->cellAt(0, 0);
    cell->borderTop = line(BorderSolid, 1.0, "#ff0000");
    cell->borderLeft = line(BorderSolid, 1.0, "#ff0000");
    cell->borderRight = line(BorderSolid, 1.0, "#ff0000");
    cell->borderBottom = line(BorderSolid, 1.0, "#ff0000");
    cell->bgColor = QColor(QStringLiteral("#ffff00"));
    // The neighbouring cell has a line of its own at the bottom. It must be set before
    // std::move(t) below, which leaves t empty.
    t->cellAt(0, 1)->borderBottom = line(BorderDashed, 2.0, "#0000ff");
    host.fx.setBody(paragraph(QStringLiteral("before")), std::move(t));
    host.fx.attach();
    caretAt(host.fx, QStringLiteral("cell"));
    QVERIFY(host.open());
    // The entries of the style list start with none at 0; index 1 is the solid line and index 2,
    // checked for the second cell, the dashed one.
    QCOMPARE(host.child("cellBorderStyleCombo")->property("currentIndex").toInt(), 1);
    QCOMPARE(host.child("cellBorderWidthCombo")->property("currentText").toString(), QStringLiteral("1.0 pt"));
    // Both colour buttons contain a child called swatchLabel, so the search starts at the button
    // and not at the dialog, where the name would be ambiguous. The label writes the colour in
    // capitals.
    QCOMPARE(BxQmlHarness::find(host.child("cellBorderColorButton"), QStringLiteral("swatchLabel"))
                 ->property("text").toString(), QStringLiteral("#FF0000"));
    QCOMPARE(BxQmlHarness::find(host.child("cellBackgroundButton"), QStringLiteral("swatchLabel"))
                 ->property("text").toString(), QStringLiteral("#FFFF00"));
    for (const char *side : {"cellBorderTopCheck", "cellBorderBottomCheck", "cellBorderLeftCheck", "cellBorderRightCheck"})
        QVERIFY2(host.child(side)->property("checked").toBool(), side);
    QVERIFY(click(host.dialog, QStringLiteral("취소")));
    QVERIFY(host.closed());

    // A cell bordered only below opens on its bottom line, not "none".
    caretAt(host.fx, QStringLiteral("other"));
    QVERIFY(host.open());
    QCOMPARE(host.child("cellBorderStyleCombo")->property("currentIndex").toInt(), 2);
    QCOMPARE(host.child("cellBorderWidthCombo")->property("currentText").toString(), QStringLiteral("2.0 pt"));
    QVERIFY(!host.child("cellBorderTopCheck")->property("checked").toBool());
    QVERIFY(host.child("cellBorderBottomCheck")->property("checked").toBool());
    // "없음" means none: this cell has no background, and the yellow of the first cell must not
    // linger from the earlier opening.
    QCOMPARE(BxQmlHarness::find(host.child("cellBackgroundButton"), QStringLiteral("swatchLabel"))
                 ->property("text").toString(), QStringLiteral("없음"));
}

void TestBxFormatDialogs::cellBorderUntouchedOkChangesNothing()
{
    Host host("BxCellBorderDialog");
    auto t = table({{"cell"}});
    // One bordered side out of four, with a style, width and colour of its own. Applying the
    // displayed line to the whole cell would add three borders, and resetting the cell would
    // remove this one.
    t->cellAt(0, 0)->borderBottom = line(BorderDouble, 1.5, "#00aa00");
    host.fx.setBody(paragraph(QStringLiteral("before")), std::move(t));
    host.fx.attach();
    caretAt(host.fx, QStringLiteral("cell"));
    QCOMPARE(host.okWithoutEdits(), QString());
    QVERIFY(!host.fx.vm.isModified());
}

void TestBxFormatDialogs::cellBorderChangesOnlyTheEditedSide()
{
    Host host("BxCellBorderDialog");
    auto t = table({{"cell"}});
    BxTableCell *cell = t->cellAt(0, 0);
    // Three different cases in one cell: two solid red lines, a dotted blue line at the bottom and
    // nothing on the right. Any side that is overwritten by mistake therefore shows.
    cell->borderTop = line(BorderSolid, 1.0, "#ff0000");
    cell->borderBottom = line(BorderDotted, 2.0, "#0000ff");
    cell->borderLeft = line(BorderSolid, 1.0, "#ff0000");
    host.fx.setBody(paragraph(QStringLiteral("before")), std::move(t));
    host.fx.attach();
    caretAt(host.fx, QStringLiteral("cell"));
    const QByteArray before = host.fx.json();
    QVERIFY(host.open());
    // Unticking removes the left line, and ticking adds one on the right. The new line takes the
    // style and colour the dialog displays, which come from the solid red top border.
    host.child("cellBorderLeftCheck")->setProperty("checked", false);
    host.child("cellBorderRightCheck")->setProperty("checked", true);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    host.fx.writeBack();
    // Index 1 in the body, because the paragraph "before" stands at index 0.
    const BxTableCell *after = host.fx.tableAt(1)->cellAt(0, 0);
    QCOMPARE(after->borderLeft.style, int(BorderNone));
    QCOMPARE(after->borderRight.style, int(BorderSolid));
    QCOMPARE(after->borderRight.color, QColor(QStringLiteral("#ff0000")));
    // The untouched sides keep their own lines.
    QCOMPARE(after->borderTop.style, int(BorderSolid));
    QCOMPARE(after->borderBottom.style, int(BorderDotted));
    QCOMPARE(after->borderBottom.width, 2.0);
    QCOMPARE(after->borderBottom.color, QColor(QStringLiteral("#0000ff")));
    QVERIFY(host.fx.vm.isModified());
    // Removing one side and adding another are a single undo step, so one undo has to bring back
    // the original JSON.
    host.fx.vm.undo();
    QCOMPARE(host.fx.json(), before);
}

void TestBxFormatDialogs::cellBorderWithoutCanvasKeepsUntouchedSides()
{
    Host host("BxCellBorderDialog");
    auto t = table({{"a", "b"}});
    BxTableCell *cell = t->cellAt(0, 1);
    // Without attach() the dialog has to read and write the model directly. The sides are looked
    // at with the bottom before the right, so the dashed bottom line is the one displayed and not
    // the solid green one.
    cell->borderBottom = line(BorderDashed, 2.0, "#0000ff");
    cell->borderRight = line(BorderSolid, 1.0, "#00ff00");
    host.fx.setBody(std::move(t));
    host.fx.caret(0, 1, 0); // row 0, column 1 on the model path
    QVERIFY(host.open());
    // The first bordered side is shown, and only the bordered sides are ticked.
    QCOMPARE(host.child("cellBorderStyleCombo")->property("currentIndex").toInt(), 2);
    QVERIFY(!host.child("cellBorderTopCheck")->property("checked").toBool());
    QVERIFY(host.child("cellBorderBottomCheck")->property("checked").toBool());
    QVERIFY(host.child("cellBorderRightCheck")->property("checked").toBool());
    host.child("cellBorderRightCheck")->setProperty("checked", false);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    const BxTableCell *after = host.fx.tableAt(0)->cellAt(0, 1);
    QCOMPARE(after->borderRight.style, int(BorderNone));
    QCOMPARE(after->borderBottom.style, int(BorderDashed));
    QCOMPARE(after->borderBottom.width, 2.0);
    // The top had no border and was not ticked, so it must still have none after the displayed
    // dashed style was available to apply.
    QCOMPARE(after->borderTop.style, int(BorderNone));
    QVERIFY(host.fx.vm.isModified());
}

void TestBxFormatDialogs::tablePropertiesTellsZeroFromMissing()
{
    Host host("BxTablePropertiesDialog");
    auto t = table({{"r1"}, {"r2"}, {"r3"}});
    // A margin of 0 is a real setting and has to read "0.0", where a test for truth would take it
    // for a missing value and display a default instead.
    t->properties.defaultCellMarginTop = 0;
    t->properties.defaultCellMarginLeft = 0;
    t->rowHeights = {20, 30, 40};
    host.fx.setBody(paragraph(QStringLiteral("before")), std::move(t));
    host.fx.attach();
    const QByteArray before = host.fx.json();
    // A caret in the second row, away from the table's first position.
    caretAt(host.fx, QStringLiteral("r2"));
    host.fx.caret(0);
    QVERIFY(host.open());
    QCOMPARE(host.child("tableMarginTopSpin")->property("displayText").toString(), QStringLiteral("0.0"));
    QCOMPARE(host.child("tableMarginLeftSpin")->property("displayText").toString(), QStringLiteral("0.0"));
    // The field shows 20, the height of the first row, although the canvas caret stands in the
    // second row, whose height is 30. OK must not spread that 20 over the other rows.
    QCOMPARE(host.child("tableRowHeightSpin")->property("displayText").toString(), QStringLiteral("20.0 pt"));
    // "자동" means automatic: no table width was set, so the field shows this word and not a number.
    QCOMPARE(host.child("tableWidthSpin")->property("displayText").toString(), QStringLiteral("자동"));
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    QVERIFY(!host.fx.vm.isModified());
    QCOMPARE(host.fx.json(), before);
}

void TestBxFormatDialogs::tablePropertiesSendsOnlyEdits()
{
    Host host("BxTablePropertiesDialog");
    auto t = table({{"a"}, {"b"}});
    t->properties.defaultCellMarginTop = 0;
    // The rows differ in height while the dialog has a single height field. Sending that field
    // along with the alignment would make both rows equal, which the check on {20, 30} would
    // catch.
    t->rowHeights = {20, 30};
    host.fx.setBody(paragraph(QStringLiteral("before")), std::move(t));
    host.fx.attach();
    caretAt(host.fx, QStringLiteral("a"));
    host.fx.caret(1);
    QVERIFY(host.open());
    host.child("tableAlignCombo")->setProperty("currentIndex", 1);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    const QVariantMap now = host.fx.vm.tableProperties();
    QCOMPARE(now.value("alignment").toInt(), 1);
    QCOMPARE(now.value("cellMarginTop").toDouble(), 0.0);
    QCOMPARE(host.fx.tableAt(1)->rowHeights, QList<double>({20, 30}));
    QVERIFY(host.fx.vm.isModified());
}

void TestBxFormatDialogs::tablePropertiesShowsTheCellsMarginsAfterAnEdit()
{
    Host host("BxTablePropertiesDialog");
    host.fx.setBody(paragraph(QStringLiteral("before")), table({{"a", "b"}, {"c", "d"}}));
    host.fx.attach();
    // The caret goes to the last of the four cells, so the margins are edited and read again from
    // a cell other than the first.
    caretAt(host.fx, QStringLiteral("d"));
    QVERIFY(host.open());
    // The margin fields count in tenths, so 30 reads "3.0" on the next opening. The left margin is
    // set to 0 to show that zero also counts as an edit.
    host.child("tableMarginTopSpin")->setProperty("value", 30);
    host.child("tableMarginLeftSpin")->setProperty("value", 0);
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    // Opened again, the dialog shows the margins the cells now have.
    QVERIFY(host.open());
    QCOMPARE(host.child("tableMarginTopSpin")->property("displayText").toString(), QStringLiteral("3.0"));
    QCOMPARE(host.child("tableMarginLeftSpin")->property("displayText").toString(), QStringLiteral("0.0"));
    // This margin was not edited and still shows the value the cells had from the start.
    QCOMPARE(host.child("tableMarginBottomSpin")->property("displayText").toString(), QStringLiteral("1.4"));
}

void TestBxFormatDialogs::longDialogsScrollInTheSmallestWindow_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("character") << QByteArray("BxCharFormatDialog");
    QTest::newRow("cell border") << QByteArray("BxCellBorderDialog");
    QTest::newRow("table properties") << QByteArray("BxTablePropertiesDialog");
}

// In the main window's smallest size (800 x 560) the fields of the long
// dialogs do not fit: they scroll, with a bar to show it, and the last one
// comes into view.
void TestBxFormatDialogs::longDialogsScrollInTheSmallestWindow()
{
    QFETCH(QByteArray, type);
    Host host(type);
    // The window gets its size before the dialog opens, so the dialog is laid out for the small
    // window from the beginning.
    host.window->setProperty("width", 800);
    host.window->setProperty("height", 560);
    host.fx.setBody(paragraph(QStringLiteral("before")), table({{"a", "b"}}));
    host.fx.attach();
    caretAt(host.fx, QStringLiteral("a"));
    QVERIFY(host.open());
    auto *flick = qobject_cast<QQuickItem *>(host.child("dialogFormFlick"));
    // The cast gives null if the child is not a visual item, and the check stops the test before
    // the pointer is used.
    QVERIFY(flick);
    auto *dialogItem = host.dialog->property("contentItem").value<QQuickItem *>();
    QVERIFY(dialogItem->height() <= 560);
    // The layout may need several passes of the event loop to reach its final height, so the
    // condition is retried for up to ten seconds and not tested once.
    QTRY_VERIFY_WITH_TIMEOUT(flick->property("contentHeight").toReal() > flick->height(), 10000);
    auto *bar = qobject_cast<QQuickItem *>(host.child("dialogFormScrollBar"));
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QVERIFY(flick->property("interactive").toBool());
    // The largest useful scroll offset is the content height minus the visible height: 700 of
    // content in a view of 400 would give 300, with the last field at the lower edge.
    const double end = flick->property("contentHeight").toReal() - flick->height();
    flick->setProperty("contentY", end);
    QCOMPARE(flick->property("contentY").toReal(), end);
}

void TestBxFormatDialogs::sectionAlternationWritesOnlyEditedTexts()
{
    Host host("BxSectionAlternationDialog");
    host.fx.setBody(paragraph(QStringLiteral("body")));
    // A reference into the fixture's body, so the checks after OK look at the section the dialog
    // worked on and not at a copy.
    BxSection &section = host.fx.body();
    // The second argument makes the run bold. A plain text field cannot show that, so writing the
    // unchanged text back would lose it; the bold check below relies on this.
    BxRun bold = run(QStringLiteral("First page"), true);
    section.firstPageHeader.push_back(paragraph({bold}));
    section.evenPageFooter.push_back(paragraph(QStringLiteral("even")));
    section.pageSetup.firstPageHeaderDifferent = true;
    section.pageSetup.evenPageFooterDifferent = true;
    QVERIFY(host.fx.vm.isFirstPageHeaderDifferent());
    QVERIFY(host.open());
    QCOMPARE(host.child("firstPageHeaderTextField")->property("text").toString(), QStringLiteral("First page"));
    QVERIFY(host.child("firstPageHeaderCheck")->property("checked").toBool());
    // Each line of the field becomes a paragraph, empty ones included: "new", an empty one and
    // "lines" make the three paragraphs expected below.
    host.child("evenPageFooterTextField")->setProperty("text", QStringLiteral("new\n\nlines"));
    QVERIFY(click(host.dialog, QStringLiteral("확인")));
    QVERIFY(host.closed());
    // The untouched header keeps its formatting; the edited footer is new.
    QCOMPARE(section.firstPageHeader.size(), size_t(1));
    // The header's list holds general blocks. The cast is valid because the test itself put a
    // paragraph there and the size check has just confirmed a single entry.
    const auto *header = static_cast<const BxParagraph *>(section.firstPageHeader.front().get());
    QVERIFY(header->runs.at(0).charFormat->bold);
    QCOMPARE(section.evenPageFooter.size(), size_t(3));
    QVERIFY(section.pageSetup.firstPageHeaderDifferent);
    QVERIFY(section.pageSetup.evenPageFooterDifferent);
}

void TestBxFormatDialogs::corpusUntouchedOkChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("dialog");
    QStringList files;
    for (const char *folder : {"hwpx", "docx", "odt"}) {
        // BX_CORPUS_DIR is a string literal set by the build, so it joins with "/" at compile
        // time.
        const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
        // Sorting by name keeps the choice of documents the same from run to run. The loop below
        // takes positions 0, 3 and 6; a folder with four files contributes two.
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        // A few documents of each kind, spread over the folder.
        for (int i = 0; i < names.size() && i < 9; i += 3)
            files << dir.filePath(names.at(i));
    }
    if (files.isEmpty())
        BX_CORPUS_MISSING("no corpus documents");
    for (const QString &file : files) {
        for (const char *dialog : {"BxCharFormatDialog", "BxParaFormatDialog", "BxPageSetupDialog",
                                   "BxCellBorderDialog", "BxSectionAlternationDialog"}) {
            // The row's name joins the file and the dialog, so a failure tells at once which pair
            // it concerns.
            QTest::newRow(qPrintable(QFileInfo(file).fileName() + QLatin1Char(' ') + QLatin1String(dialog)))
                << file << QByteArray(dialog);
        }
    }
}

// A real document: the dialog opens on the caret's values (in a table cell
// where the document has a table) and an untouched OK changes nothing.
void TestBxFormatDialogs::corpusUntouchedOkChangesNothing()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, dialog);
    Host host(dialog);
    host.fx.vm.openDocument(QUrl::fromLocalFile(path));
    // Loading may leave the document marked as modified; clearing the flag here means that a
    // change found later comes from the dialog.
    host.fx.doc()->setModified(false);
    host.fx.attach();
    QTextDocument *text = host.fx.text();
    // The middle of the text is the fallback position for a document without a filled table cell.
    int caret = text->characterCount() / 2;
    for (QTextBlock b = text->begin(); b.isValid(); b = b.next()) {
        // A block's length includes its closing separator, so a length above 1 means the cell
        // paragraph has text. The search stops at the first one, which gives the character dialog
        // a real format to read.
        if (QTextCursor(b).currentTable() && b.length() > 1) {
            caret = b.position();
            break;
        }
    }
    host.fx.canvasCaret().setPosition(qMax(0, caret));
    QCOMPARE(host.okWithoutEdits(), QString());
}

void TestBxFormatDialogs::screenshots_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("setUp");
    QTest::addColumn<bool>("light");
    // A new table with the caret in its first cell, given borders and values
    // that differ from the dialogs' defaults.
    const QByteArray table = "canvas.canvasInsertTable(3, 3); canvas.canvasInsertText('항목');";
    // The table string ends in a semicolon, so further statements can be appended to it as one
    // script. The script uses the names canvas and vm for the editor's canvas and view model.
    const QByteArray cellBorder = table
        + " vm.setCellBorderProperties({borderStyle: 'dashed', borderWidth: 1.5, borderColor: '#c0392b',"
          " applyTop: true, applyBottom: true, applyLeft: false, applyRight: false, cellBgColor: '#fff3c4'})";
    // The second column is QML source for the dialog. Its objectName and the binding to vm are
    // part of the text, and the section alternation dialog calls that property viewModel where the
    // others use editorViewModel.
    QTest::newRow("cell border") << "dialog-cell-border.png"
                                 << QByteArray("BxCellBorderDialog { objectName: \"dialog\"; editorViewModel: vm }")
                                 << cellBorder << false;
    QTest::newRow("cell border light") << "dialog-cell-border-light.png"
                                       << QByteArray("BxCellBorderDialog { objectName: \"dialog\"; editorViewModel: vm }")
                                       << cellBorder << true;
    QTest::newRow("table properties") << "dialog-table-properties.png"
        << QByteArray("BxTablePropertiesDialog { objectName: \"dialog\"; editorViewModel: vm }")
        << table + " vm.setTableProperties({preferredWidth: 80, preferredWidthPercent: true, alignment: 1,"
                   " cellMarginTop: 2, cellMarginBottom: 2, cellMarginLeft: 0, cellMarginRight: 0,"
                   " rowHeight: 24, repeatHeaderRows: true, defaultVerticalAlign: 1})"
        << false;
    QTest::newRow("section alternation") << "dialog-section-alternation.png"
        << QByteArray("BxSectionAlternationDialog { objectName: \"dialog\"; viewModel: vm }")
        << QByteArray("vm.setFirstPageHeaderText('표지 머리말'); vm.setFirstPageHeaderDifferent(true);"
                      " vm.setEvenPageFooterText('짝수 쪽 꼬리말'); vm.setEvenPageFooterDifferent(true)")
        << false;
}

// Not a check: with BX_DIALOG_SHOTS set to a folder, saves a picture of each
// dialog over a document (scripts/screenshots.d/41-insert-review-dialogs.sh).
void TestBxFormatDialogs::screenshots()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, setUp);
    QFETCH(bool, light);
    // The test is true for an unset variable as well as an empty one, so an ordinary run skips
    // each row and leaves no pictures behind.
    if (qEnvironmentVariableIsEmpty("BX_DIALOG_SHOTS"))
        QSKIP("set BX_DIALOG_SHOTS to a folder to save pictures of the dialogs");
    QVERIFY(BxDialogFixture::takeDialogShot(file, declaration, setUp, light));
}

// The macro supplies the program's main(). The .moc include has to follow the class, because a
// Q_OBJECT class defined in a .cpp file needs its generated code compiled in the same file.
BX_TEST_MAIN_WITH_SHOTS(TestBxFormatDialogs)
#include "tst_bxformatdialogs.moc"
