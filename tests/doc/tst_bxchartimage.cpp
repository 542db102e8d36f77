/*
 * Renders charts into images and checks single pixels against positions worked out by hand, then
 * checks how labels and values are read from a text table. Most drawing tests use an image of 480
 * by 320, where the plot runs from 24 to 456 across and from 24 down to a baseline at 296. Samples
 * are taken a few pixels away from edges, because antialiasing blends the colours there. The
 * positions in the tests follow from these margins, so a change to the layout means working them
 * out again.
 */
#include "doc/bxchartimage.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>

using namespace brixo::Doc;

namespace {

const QColor white(Qt::white);
const QColor red(0xD8, 0x24, 0x2F);   // palette colour 0
const QColor blue(0x33, 0x6D, 0xF0);  // palette colour 1
const QColor green(0x16, 0xA3, 0x4A); // palette colour 2

// Allows a small difference in each channel for rounding and blending. Alpha is not compared.
bool near(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QString describe(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that line; inside a helper the test would carry on after a failure. The arguments are expanded
// more than once, so they must have no side effects.
#define COMPARE_PIXEL(image, x, y, expected)                                                 \
    QVERIFY2(near((image).pixelColor((x), (y)), (expected)),                                 \
             qPrintable(QStringLiteral("(%1, %2) is %3, expected %4")                        \
                                .arg(x).arg(y).arg(describe((image).pixelColor((x), (y))))   \
                                .arg(describe(expected))))

// The bottom and right of a QRect are the last row and column inside it, hence the inclusive
// loops. The area must lie within the image. Only opaque white passes, as the comparison includes
// alpha.
bool allWhite(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != 0xffffffff)
                return false;
        }
    }
    return true;
}

// The darkest pixel in a column between two rows; an antialiased line of
// one pixel lying on a pixel edge is spread over two rows.
QColor darkestInColumn(const QImage &image, int x, int top, int bottom)
{
    // Starting from white means that a column with nothing darker returns exactly white, which
    // callers compare against.
    QColor darkest = white;
    for (int y = top; y <= bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.lightness() < darkest.lightness())
            darkest = c;
    }
    return darkest;
}

} // namespace

class TestBxChartImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names match in any case, and an empty or unknown name falls back to 0, the bar chart.
    void kindFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("pie") << "pie" << 1;
        QTest::newRow("PIE") << "PIE" << 1;
        QTest::newRow("Pie") << "Pie" << 1;
        QTest::newRow("line") << "Line" << 2;
        QTest::newRow("area") << "area" << 3;
        QTest::newRow("bar") << "bar" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("unknown") << "donut" << 0;
    }

    void kindFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(chartTypeFromName(name), kind);
    }

    // Without a value above zero there is nothing to scale by, so for each kind the image must
    // stay blank, without even an axis or the labels that are passed in.
    void nothingToDrawGivesWhiteImage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<double>>("values");
        for (int kind = 0; kind <= 3; ++kind) {
            QTest::addRow("kind %d empty", kind) << kind << QList<double>();
            QTest::addRow("kind %d zeros", kind) << kind << QList<double>{ 0, 0 };
            QTest::addRow("kind %d negative", kind) << kind << QList<double>{ -1, 0, -5 };
        }
    }

    void nothingToDrawGivesWhiteImage()
    {
        QFETCH(int, kind);
        QFETCH(QList<double>, values);
        const QImage image = renderChartImage(kind, values, { "a", "b" }, 120, 80);
        QCOMPARE(image.size(), QSize(120, 80));
        QVERIFY(allWhite(image, image.rect()));
    }

    void zeroSizeGivesOnePixel()
    {
        // Each side is raised to at least 1 on its own, so a bad width does not affect a good
        // height.
        QCOMPARE(renderChartImage(0, { 1 }, {}, 0, 50).size(), QSize(1, 50));
        QCOMPARE(renderChartImage(1, { 1 }, {}, 50, 0).size(), QSize(50, 1));
        QCOMPARE(renderChartImage(2, { 1, 2 }, {}, -3, -3).size(), QSize(1, 1));
    }

    void barChartGeometry()
    {
        // Slots of 216 pixels, bars 129.6 wide from 43.2 into their slot;
        // baseline at 296, the taller bar reaching 24, the other 160.
        const QImage image = renderChartImage(0, { 10, 20 }, {}, 480, 320);
        QCOMPARE(image.size(), QSize(480, 320));
        // The first bar spans 24 + 43.2 = 67.2 to 196.8 across, so 68 and 195 are inside and 65
        // and 199 outside. Its value is half the maximum, so it takes half of the 272 pixels of
        // height and its top is at 160, between the samples at 155 and 165. Column 240 lies in the
        // gap before the second bar, which starts at 283.2.
        COMPARE_PIXEL(image, 80, 165, red);
        COMPARE_PIXEL(image, 80, 292, red);
        COMPARE_PIXEL(image, 80, 155, white);
        COMPARE_PIXEL(image, 68, 200, red);
        COMPARE_PIXEL(image, 65, 200, white);
        COMPARE_PIXEL(image, 195, 200, red);
        COMPARE_PIXEL(image, 199, 200, white);
        COMPARE_PIXEL(image, 300, 26, blue);
        COMPARE_PIXEL(image, 300, 21, white);
        COMPARE_PIXEL(image, 240, 250, white);

        // Column 30 is right of the margin and left of the first bar, so only the axis can darken
        // it. Its shade must be grey or slightly blue, which rules out the red of a bar.
        const QColor axis = darkestInColumn(image, 30, 294, 298);
        QVERIFY2(axis.lightness() < 220, qPrintable(describe(axis)));
        QVERIFY2(std::abs(axis.red() - axis.green()) <= 3 && axis.blue() >= axis.red(),
                 qPrintable(describe(axis)));
        // Columns 10 and 470 lie outside the plot, so the axis must end at the margins.
        QCOMPARE(darkestInColumn(image, 10, 290, 300), white);
        QCOMPARE(darkestInColumn(image, 470, 290, 300), white);
    }

    void ninthBarRepeatsFirstColour()
    {
        const QImage image = renderChartImage(0, QList<double>(9, 1.0), {}, 480, 320);
        // Slots of 48 pixels: the first and the ninth bar are centred at 48 and 432.
        COMPARE_PIXEL(image, 48, 200, red);
        // The second bar proves that colours advance per bar. The ninth has index 8, which wraps
        // round to colour 0.
        COMPARE_PIXEL(image, 96, 200, blue);
        COMPARE_PIXEL(image, 432, 200, red);
    }

    void labelsUnderTheirSlots()
    {
        const QImage labelled =
                renderChartImage(0, { 1, 2 }, { QStringLiteral("가나다"), QString() }, 480, 320);
        // The areas start at row 298 to stay clear of the axis around 296. Only the presence of
        // ink is checked, so the shapes of the glyphs do not matter. The second label is an empty
        // string and must leave its slot blank.
        QVERIFY(!allWhite(labelled, QRect(24, 298, 216, 20)));
        QVERIFY(allWhite(labelled, QRect(240, 298, 216, 20)));
        const QImage unlabelled = renderChartImage(0, { 1, 2 }, {}, 480, 320);
        QVERIFY(allWhite(unlabelled, QRect(24, 298, 432, 20)));
    }

    void pieSlices()
    {
        // Three equal slices counter-clockwise from twelve o'clock, on a
        // circle of diameter 272 centred in the image.
        const QImage image = renderChartImage(1, { 1, 1, 1 }, { "a", "b", "c" }, 480, 320);
        // Angles run counter-clockwise from three o'clock. Image rows grow downwards, so the sine
        // is subtracted: 270 degrees at radius 80 gives the point (240, 240), below the centre.
        const auto at = [](double degrees, double radius) {
            const double r = qDegreesToRadians(degrees);
            return QPoint(qRound(240 + radius * std::cos(r)), qRound(160 - radius * std::sin(r)));
        };
        // Each sample is in the middle of its slice. The first runs from 90 to 210 degrees, the
        // second to 330 and the third on to 450, so the middles are 150, 270 and 30.
        QPoint p = at(150, 80);
        COMPARE_PIXEL(image, p.x(), p.y(), red);
        p = at(270, 80);
        COMPARE_PIXEL(image, p.x(), p.y(), blue);
        p = at(30, 80);
        COMPARE_PIXEL(image, p.x(), p.y(), green);
        // The circle has radius 136, so it reaches up to row 24 and left to column 104. Both
        // points lie just beyond it.
        COMPARE_PIXEL(image, 240, 10, white);
        COMPARE_PIXEL(image, 60, 160, white);
        // No axis under a pie.
        QCOMPARE(darkestInColumn(image, 30, 290, 300), white);

        // A negative value keeps its palette place with an empty slice.
        const QImage withNegative = renderChartImage(1, { 1, -1, 1 }, {}, 480, 320);
        // The total is 2, so the two positive values take half the circle each, with middles at
        // 180 and 0 degrees. The third slice must be green and not blue.
        p = at(180, 80);
        COMPARE_PIXEL(withNegative, p.x(), p.y(), red);
        p = at(0, 80);
        COMPARE_PIXEL(withNegative, p.x(), p.y(), green);
    }

    void lineAndArea_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("line") << 2;
        QTest::newRow("area") << 3;
    }

    void lineAndArea()
    {
        QFETCH(int, kind);
        // Points at (132, 160) and (348, 24).
        const QImage image = renderChartImage(kind, { 10, 20 }, {}, 480, 320);
        COMPARE_PIXEL(image, 132, 160, red);
        COMPARE_PIXEL(image, 348, 24, red);
        // This is halfway between the two points. The limits are loose because the edge of a
        // slanted line is blended with what lies behind it.
        const QColor onLine = image.pixelColor(240, 92);
        QVERIFY2(onLine.red() > 200 && onLine.green() < 120, qPrintable(describe(onLine)));
        // Row 200 is under the line and above the baseline, so only the fill of an area chart can
        // colour it. For red, 255 - (255 - 216) * 64 / 255 gives 245.
        const QColor below = image.pixelColor(240, 200);
        if (kind == 3) {
            // The series colour at alpha 64 over white.
            QVERIFY2(near(below, QColor(245, 200, 203), 4), qPrintable(describe(below)));
        } else {
            QCOMPARE(below, white);
        }
        QVERIFY(darkestInColumn(image, 30, 294, 298).lightness() < 220);
    }

    void singlePointHasNoLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("line") << 2;
        QTest::newRow("area") << 3;
    }

    void singlePointHasNoLine()
    {
        QFETCH(int, kind);
        // A single value has the whole width as its slot and is its own maximum, which puts the
        // point at (240, 24). The white area starts at row 30, just under the marker, and ends
        // before the axis, so a line or a fill would show in it.
        const QImage image = renderChartImage(kind, { 5 }, {}, 480, 320);
        COMPARE_PIXEL(image, 240, 24, red);
        QVERIFY(allWhite(image, QRect(24, 30, 432, 260)));
    }

    // A row gives the first number found after its label cell, so Sales takes 1,234 and not 99,
    // and Q2 passes over n/a to 20. Rows without a number, such as a header, are dropped along
    // with their label. Where there is no label, the count of values so far is used: the 3 is in
    // the second row but is labelled 1. Infinity and NaN do not count as numbers.
    void seriesFromTable_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("labels and values")
                << QList<QStringList>{ { "Name", "Value", "Other" },
                                       { "Sales", "1,234", "99" },
                                       { "Q2", "n/a", "20" } }
                << QStringList{ "Sales", "Q2" } << QList<double>{ 1234, 20 };
        QTest::newRow("one column")
                << QList<QStringList>{ { "5" }, { "x" }, { "7" } }
                << QStringList{ "1", "2" } << QList<double>{ 5, 7 };
        QTest::newRow("empty label counts values")
                << QList<QStringList>{ { "none", "-" }, { "", "3" }, { "b", "-4.5" } }
                << QStringList{ "1", "b" } << QList<double>{ 3, -4.5 };
        QTest::newRow("spaces and paragraphs")
                << QList<QStringList>{ { " A\nB ", "1 000.5" } }
                << QStringList{ "A B" } << QList<double>{ 1000.5 };
        QTest::newRow("not finite")
                << QList<QStringList>{ { "a", "inf" }, { "b", "nan" }, { "c", "5" } }
                << QStringList{ "c" } << QList<double>{ 5 };
    }

    void seriesFromTable()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, labels);
        QFETCH(QList<double>, values);
        QTextDocument document;
        QTextCursor cursor(&document);
        // The first row sets the column count, so rows must not be empty and no later row may be
        // longer. A line feed in the inserted text starts a new paragraph in the cell, which is
        // how the row with A and B gets two.
        QTextTable *table = cursor.insertTable(int(rows.size()), int(rows.first().size()));
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(rows.at(r).at(c));
        }
        const QVariantMap series = chartDataFromTable(table);
        QCOMPARE(series.value(QStringLiteral("labels")).toStringList(), labels);
        QList<double> actual;
        for (const QVariant &v : series.value(QStringLiteral("values")).toList()) {
            QCOMPARE(v.typeId(), QMetaType::Double);
            actual << v.toDouble();
        }
        QCOMPARE(actual, values);
    }

    void nullTableGivesEmptyMap()
    {
        // No table gives a map without any keys, not one with empty lists.
        QVERIFY(chartDataFromTable(nullptr).isEmpty());
    }
};

// Drawing text needs fonts and so a GUI application, which this macro creates.
QTEST_MAIN(TestBxChartImage)
#include "tst_bxchartimage.moc"
