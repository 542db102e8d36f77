/*
 * Checks how a page setup yields its effective page size, how it is written to JSON and read back,
 * and how page margins convert to and from the form the HWP family uses. The table-driven tests
 * split in two: a function ending in _data fills typed rows, and its partner fetches one row per
 * run. The JSON tests compare whole setups, so they lean on the equality operators, and
 * everyFieldSurvivesJson tests inequality for a set of fields as well. No state passes between
 * tests; some tables carry a local setup from one row to the next.
 */
#include "doc/bxpagesetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

using namespace brixo::Doc;

// Malformed text does not fail here: QJsonDocument then holds no object and object() returns an
// empty one. A slip in a literal would look like {}, which BxPageSetup reads as all defaults.
static QJsonObject parse(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Left and right are fixed at two different values, neither of them the default 72, so a step that
// swapped or reset them would show in a comparison.
static BxPageMargins margins(double top, double header, double bottom, double footer)
{
    BxPageMargins m;
    m.top = top;
    m.header = header;
    m.bottom = bottom;
    m.footer = footer;
    m.left = 50;
    m.right = 60;
    return m;
}

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// _data slot is not a test of its own; its name must match its partner's, or the partner runs
// without rows and QFETCH finds no columns.
class TstBxPageSetup : public QObject
{
    Q_OBJECT

private slots:
    void defaultJson();
    void effectiveSize_data();
    void effectiveSize();
    void paperNames_data();
    void paperNames();
    void toJsonKeys_data();
    void toJsonKeys();
    void fromJson_data();
    void fromJson();
    void everyFieldSurvivesJson();
    void marginConversion_data();
    void marginConversion();
    void marginsJson();
};

// A default setup writes just paper size, orientation and margins, and toJsonKeys builds on that
// set. An empty object must read as the same defaults, because a key left out of the form means
// its default.
void TstBxPageSetup::defaultJson()
{
    const BxPageSetup s;
    QCOMPARE(s.toJson(), parse(R"({"paperSize":"A4","orientation":"portrait",
        "margins":{"top":72,"bottom":72,"left":72,"right":72,"header":36,"footer":36}})"));
    QCOMPARE(BxPageSetup::fromJson(s.toJson()), s);
    QCOMPARE(BxPageSetup::fromJson(QJsonObject()), s);
    QCOMPARE(s.effectivePageWidth(), 595.28);
    QCOMPARE(s.effectivePageHeight(), 841.89);
}

void TstBxPageSetup::effectiveSize_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("custom");
    QTest::addColumn<QSizeF>("authored");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    // A default QSizeF is -1 by -1, which stands for a size that was never set.
    const QSizeF none;
    QTest::newRow("A4 landscape") << 0 << 1 << none << none << 841.89 << 595.28;
    QTest::newRow("A4 authored close") << 0 << 0 << none << QSizeF(595.3, 841.9) << 595.3 << 841.9;
    QTest::newRow("A4 authored too wide") << 0 << 0 << none << QSizeF(600, 842) << 595.28 << 841.89;
    // The width is only 0.28 off but the height 41.89, and the two are taken or dropped as a pair.
    QTest::newRow("A4 authored close in one dimension") << 0 << 0 << none << QSizeF(595, 800) << 595.28 << 841.89;
    // Authored sizes are stated upright and turned like table sizes: 612.5 x 791.5 is half a point
    // from Letter's 612 x 792, and landscape swaps it to 791.5 x 612.5.
    QTest::newRow("Letter landscape authored") << 5 << 1 << none << QSizeF(612.5, 791.5) << 791.5 << 612.5;
    QTest::newRow("B5") << 4 << 0 << none << none << 498.9 << 708.66;
    QTest::newRow("Tabloid") << 7 << 0 << none << none << 792.0 << 1224.0;
    // Custom paper takes its own size and ignores the authored one.
    QTest::newRow("custom portrait") << 8 << 0 << QSizeF(500, 700) << QSizeF(595.28, 841.89) << 500.0 << 700.0;
    QTest::newRow("custom landscape") << 8 << 1 << QSizeF(500, 700) << none << 700.0 << 500.0;
    QTest::newRow("custom never set falls back to A4") << 8 << 0 << none << none << 595.28 << 841.89;
    // Only the size falls back; the orientation still applies, so A4 comes out turned.
    QTest::newRow("custom zero size falls back to A4") << 8 << 1 << QSizeF(0, 0) << none << 841.89 << 595.28;
    QTest::newRow("paper value 9 is A4") << 9 << 0 << none << none << 595.28 << 841.89;
    QTest::newRow("orientation 2 is portrait") << 1 << 2 << none << none << 841.89 << 1190.55;
}

void TstBxPageSetup::effectiveSize()
{
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(QSizeF, custom);
    QFETCH(QSizeF, authored);
    QFETCH(double, width);
    QFETCH(double, height);
    BxPageSetup s;
    s.paperSize = paper;
    s.orientation = orientation;
    s.customSize = custom;
    s.authoredSize = authored;
    // QCOMPARE on doubles allows a tiny relative difference, far smaller than the 0.02 that tells
    // 595.3 from 595.28.
    QCOMPARE(s.effectivePageWidth(), width);
    QCOMPARE(s.effectivePageHeight(), height);
}

// Names are matched with their case, so "letter" is as unknown as an empty name and both give 0,
// which is also A4.
void TstBxPageSetup::paperNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("Letter") << "Letter" << 5;
    QTest::newRow("letter") << "letter" << 0;
    QTest::newRow("a4") << "a4" << 0;
    QTest::newRow("Custom") << "Custom" << 8;
    QTest::newRow("B4") << "B4" << 3;
    QTest::newRow("empty") << "" << 0;
}

void TstBxPageSetup::paperNames()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QCOMPARE(paperSizeFromName(name), value);
    // Value 0 may come from the fallback, where the name does not lead back: "letter" gives 0, but
    // 0 is named "A4".
    if (value != 0)
        QCOMPARE(paperSizeName(value), name);
    QCOMPARE(paperSizeName(9), QStringLiteral("A4"));
    QCOMPARE(paperSizeName(-3), QStringLiteral("A4"));
}

// A row states only the keys that differ from the default form. Spacing shows up with two columns
// and not with one, and there it is written even at its default of 36.
void TstBxPageSetup::toJsonKeys_data()
{
    QTest::addColumn<BxPageSetup>("setup");
    QTest::addColumn<QJsonObject>("extra");

    BxPageSetup s;
    s.columnSpacing = 20;
    QTest::newRow("one column hides spacing") << s << QJsonObject();

    s = BxPageSetup();
    s.columns = 2;
    QTest::newRow("two columns") << s << QJsonObject{{"columns", 2}, {"columnSpacing", 36}};

    s = BxPageSetup();
    s.pageNumberFormat.clear();
    QTest::newRow("empty page-number format") << s << QJsonObject{{"pageNumberFormat", ""}};

    s = BxPageSetup();
    s.pageColor = QColor(0x10, 0x20, 0x30, 128);
    QTest::newRow("page colour without alpha") << s << QJsonObject{{"pageColor", "#102030"}};

    // Gaps, flags and a width are not enough to write a border; at least one side needs a style
    // other than none.
    s = BxPageSetup();
    s.pageBorderGapTop = 5;
    s.pageBorderFromPaper = true;
    s.pageBorderLeft.width = 3;
    QTest::newRow("border of four none lines") << s << QJsonObject();

    // The setup is carried over from the row above, so its gap and flag now appear. The left side
    // is still a none line and writes {}, losing its width of 3, while the right side shows the
    // default width 0.5.
    s.pageBorderRight.style = BorderDashed;
    QTest::newRow("page border")
        << s << QJsonObject{{"pageBorder", QJsonObject{{"top", QJsonObject()},
                                                      {"bottom", QJsonObject()},
                                                      {"left", QJsonObject()},
                                                      {"right", QJsonObject{{"style", "dashed"}, {"width", 0.5}}},
                                                      {"gaps", QJsonArray{5, 0, 0, 0}},
                                                      {"fromPaper", true},
                                                      {"aroundHeader", false},
                                                      {"aroundFooter", false}}}};

    s = BxPageSetup();
    s.paperSize = PaperCustom;
    s.authoredSize = QSizeF(10, 20);
    QTest::newRow("custom writes its size, even unset")
        << s << QJsonObject{{"paperSize", "Custom"},
                            {"customSize", QJsonObject{{"width", -1}, {"height", -1}}},
                            {"authoredSize", QJsonObject{{"width", 10}, {"height", 20}}}};

    // Orientation 2 and paper 42 are written under their fallback names, portrait and A4, so they
    // match the default form. A negative tab stop writes no key, but a footnote start of 0 is a
    // real value and does.
    s = BxPageSetup();
    s.orientation = 2;
    s.paperSize = 42;
    s.defaultTabStop = -4;
    s.footnoteNumberStart = 0;
    QTest::newRow("out-of-table values")
        << s << QJsonObject{{"footnoteNumberStart", 0}};
}

void TstBxPageSetup::toJsonKeys()
{
    QFETCH(BxPageSetup, setup);
    QFETCH(QJsonObject, extra);
    // insert replaces a key that is already there, so a row can override a default such as
    // "paperSize" as well as add new keys.
    QJsonObject expected = BxPageSetup().toJson();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        expected.insert(it.key(), it.value());
    QCOMPARE(setup.toJson(), expected);
}

// A value of the wrong type is skipped, not converted: "columns":"2" leaves the default, and so
// does a margin given as a string. A gaps list needs four entries, so [1,2,3] is ignored.
void TstBxPageSetup::fromJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<BxPageSetup>("expected");

    const BxPageSetup def;
    QTest::newRow("wrong types and unknown keys")
        << R"({"paperSize":3,"orientation":true,"margins":"x","columns":"2","pageBorder":[1],"zzz":1})"
        << def;
    QTest::newRow("four none lines and flags")
        << R"({"pageBorder":{"gaps":[1,2,3],"aroundHeader":"yes"}})" << def;

    BxPageSetup s;
    s.margins.top = 10;
    QTest::newRow("partial margins") << R"({"margins":{"top":10,"left":"5"}})" << s;

    s = BxPageSetup();
    s.orientation = 1;
    s.paperSize = PaperLegal;
    // The object has no width, which reads as 0 and not as the unset -1.
    s.customSize = QSizeF(0, 300);
    QTest::newRow("custom size read whatever the paper")
        << R"({"orientation":"landscape","paperSize":"Legal","customSize":{"height":300}})" << s;

    s = BxPageSetup();
    s.pageNumberFormat.clear();
    s.pageColor = QColor(0x10, 0x20, 0x30);
    QTest::newRow("empty page-number format, colour") << R"({"pageNumberFormat":"","pageColor":"#102030"})" << s;

    s = BxPageSetup();
    s.pageBorderTop.style = BorderDouble;
    s.pageBorderTop.width = 2;
    // Gaps are listed with top first and left third, so [0,0,7,0] sets the left one.
    s.pageBorderGapLeft = 7;
    s.pageBorderAroundFooter = true;
    QTest::newRow("page border")
        << R"({"pageBorder":{"top":{"style":"double","width":2},"gaps":[0,0,7,0],"aroundFooter":true}})" << s;
}

void TstBxPageSetup::fromJson()
{
    QFETCH(QString, json);
    QFETCH(BxPageSetup, expected);
    QCOMPARE(BxPageSetup::fromJson(parse(json)), expected);
}

// Values differ from the defaults so that a dropped field shows up. Some depend on others to be
// written: the spacing needs more than one column, and the border gap and flags need the solid
// bottom line. The page colour is opaque because its alpha is not written, while the separator
// colour must keep its alpha of 128.
void TstBxPageSetup::everyFieldSurvivesJson()
{
    BxPageSetup s;
    s.paperSize = PaperB4;
    s.orientation = 1;
    s.authoredSize = QSizeF(708.7, 1000.6);
    s.margins = margins(1, 2, 3, 4);
    s.columns = 3;
    s.columnSpacing = 12;
    s.defaultTabStop = 40;
    s.pageNumberFormat = QStringLiteral("roman");
    s.footnoteNumberFormat = QStringLiteral("chicago");
    s.endnoteNumberFormat = QStringLiteral("lowerRoman");
    s.footnoteNumberStart = 4;
    s.endnoteNumberStart = 5;
    s.headerVertAlign = QStringLiteral("TOP");
    s.footerVertAlign = QStringLiteral("BOTTOM");
    s.pageNumberControlRaw = QStringLiteral("pos=BOTTOM_CENTER");
    s.outlineShapeRaw = QStringLiteral("1");
    s.sectionRaw = QStringLiteral("textDirection=HORIZONTAL");
    s.watermarkText = QStringLiteral("초안");
    s.watermarkImagePath = QStringLiteral("/tmp/w.png");
    s.pageColor = QColor(1, 2, 3);
    s.pageBorderBottom.style = BorderSolid;
    s.pageBorderGapBottom = 3;
    s.pageBorderFromPaper = s.pageBorderAroundHeader = s.pageBorderAroundFooter = true;
    s.firstPageHeaderDifferent = s.firstPageFooterDifferent = true;
    s.evenPageHeaderDifferent = s.evenPageFooterDifferent = true;
    s.mirroredMargins = true;

    s.footnoteSeparatorCustom = true;
    s.footnoteSeparatorLength = 100;
    s.footnoteSeparatorWidth = 1;
    s.footnoteSeparatorColor = QColor(255, 0, 0, 128);
    s.footnoteSeparatorGap = 2;
    s.footnoteSpacing = 3;
    s.masterPageIdRef = QStringLiteral("masterpage0");

    // Deep copies, versions and the clipboard all go through this form.
    const QByteArray text = QJsonDocument(s.toJson()).toJson();
    QCOMPARE(BxPageSetup::fromJson(QJsonDocument::fromJson(text).object()), s);

    // Each of the fields that once fell out of the form counts for equality.
    const QList<std::function<void(BxPageSetup &)>> changes = {
        [](BxPageSetup &p) { p.footnoteSeparatorCustom = false; },
        [](BxPageSetup &p) { p.footnoteSeparatorLength = 99; },
        [](BxPageSetup &p) { p.footnoteSeparatorWidth = 2; },
        [](BxPageSetup &p) { p.footnoteSeparatorColor = Qt::blue; },
        [](BxPageSetup &p) { p.footnoteSeparatorGap = 1; },
        [](BxPageSetup &p) { p.footnoteSpacing = 1; },
        [](BxPageSetup &p) { p.masterPageIdRef.clear(); },
    };
    for (const auto &change : changes) {
        // A fresh copy per change makes sure that one field alone causes the inequality.
        BxPageSetup other = s;
        change(other);
        QVERIFY(other != s);
    }

    // The custom size is written for custom paper, so it needs a second pass with that paper.
    s.paperSize = PaperCustom;
    s.customSize = QSizeF(500, 700);
    QCOMPARE(BxPageSetup::fromJson(s.toJson()), s);
}

// Towards HWP, top becomes the old header distance and header becomes what is left of the old top,
// never below 0; bottom and footer work alike. Top 85 with header 42.5 gives 42.5 and 42.5, and
// bottom 56.7 with footer 14.2 gives 14.2 and 42.5.
void TstBxPageSetup::marginConversion_data()
{
    QTest::addColumn<BxPageMargins>("other");
    QTest::addColumn<BxPageMargins>("hwp");
    QTest::addColumn<bool>("roundTrips");

    QTest::newRow("standard") << margins(72, 36, 72, 36) << margins(36, 36, 36, 36) << true;
    // 20 - 36 is cut to 0, so the way back gives top 36 + 0 = 36 and the original 20 is lost.
    QTest::newRow("top below header") << margins(20, 36, 72, 36) << margins(36, 0, 36, 36) << false;
    QTest::newRow("equal") << margins(30, 30, 40, 40) << margins(30, 0, 40, 0) << true;
    QTest::newRow("uneven") << margins(85, 42.5, 56.7, 14.2) << margins(42.5, 42.5, 14.2, 42.5) << true;
}

void TstBxPageSetup::marginConversion()
{
    QFETCH(BxPageMargins, other);
    QFETCH(BxPageMargins, hwp);
    QFETCH(bool, roundTrips);

    const BxPageMargins toHwp = other.convertedToHwpFamily();
    QCOMPARE(toHwp.top, hwp.top);
    QCOMPARE(toHwp.header, hwp.header);
    QCOMPARE(toHwp.bottom, hwp.bottom);
    QCOMPARE(toHwp.footer, hwp.footer);
    QCOMPARE(toHwp.left, 50.0);
    QCOMPARE(toHwp.right, 60.0);

    const BxPageMargins back = toHwp.convertedFromHwpFamily();
    if (roundTrips) {
        QCOMPARE(back.top, other.top);
        QCOMPARE(back.header, other.header);
        QCOMPARE(back.bottom, other.bottom);
        QCOMPARE(back.footer, other.footer);
    } else {
        QVERIFY(back != other);
    }
    // From the HWP family out and back in is exact for non-negative distances.
    QCOMPARE(hwp.convertedFromHwpFamily().convertedToHwpFamily(), hwp);
}

// Six different numbers make a key that is written or read under the wrong name visible.
void TstBxPageSetup::marginsJson()
{
    const BxPageMargins m = margins(1, 2, 3, 4);
    QCOMPARE(m.toJson(), parse(R"({"top":1,"header":2,"bottom":3,"footer":4,"left":50,"right":60})"));
    QCOMPARE(BxPageMargins::fromJson(m.toJson()), m);
    QCOMPARE(BxPageMargins::fromJson(QJsonObject()), BxPageMargins());
}

// Runs the tests under a QCoreApplication, so no display is needed; QColor works without a GUI
// application. The .moc file has to be included because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TstBxPageSetup)
#include "tst_bxpagesetup.moc"
