// The Hangul equation script in LaTeX. The expected forms follow the
// script's own grammar (Hancom's equation editor: "over" makes a fraction
// of its neighbours, braces group, "_" and "^" attach scripts, "sqrt" and
// "root ... of" make roots, LEFT/RIGHT pair delimiters, words name Greek
// letters and operators) written in standard LaTeX.

#include "doc/bxequationscript.h"

#include <QTest>

using brixo::Doc::equationScriptToLatex;

// Each row of converts_data() gives one script and its exact LaTeX, and converts() runs once per
// row, so a new rule needs only a new row. hostileScriptsStayBounded() checks huge or malformed
// input loosely: the call must return, and its result must keep a recognisable part.
class TestBxEquationScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void converts_data();
    void converts();
    void hostileScriptsStayBounded();
};

void TestBxEquationScript::converts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("latex");
    const auto row = [](const char *name, const char *script, const QString &latex) {
        QTest::newRow(name) << QString::fromUtf8(script) << latex;
    };
    row("fraction", "a over b", QStringLiteral("\\frac{a}{b}"));
    row("grouped fraction", "{a+b} over {c}", QStringLiteral("\\frac{a+b}{c}"));
    // "over" takes only the nearest operand on each side, so the "1 +" stays outside the fraction.
    row("fraction takes its neighbours", "1 + a over b", QStringLiteral("1+\\frac{a}{b}"));
    row("square root", "sqrt {x+1}", QStringLiteral("\\sqrt{x+1}"));
    row("nth root", "root 3 of x", QStringLiteral("\\sqrt[3]{x}"));
    row("scripts", "x^2 + y_i", QStringLiteral("{x}^{2}+{y}_{i}"));
    row("both scripts", "x_1^2", QStringLiteral("{x}_{1}^{2}"));
    // An operator name takes its limits directly, without the braces that an ordinary base such as
    // x gets.
    row("sum with limits", "sum _{i=1} ^{n} i", QStringLiteral("\\sum_{i=1}^{n}i"));
    row("integral", "int _0 ^1 f", QStringLiteral("\\int_{0}^{1}f"));
    row("greek", "alpha + Omega", QStringLiteral("\u03B1+\u03A9"));
    row("sigma after the gap", "sigma", QStringLiteral("\u03C3"));
    row("operators", "a times b le c", QStringLiteral("a\u00D7b\u2264c"));
    row("quoted text", "\"rate\" = 1", QStringLiteral("rate=1"));
    row("delimiters", "LEFT ( a over b RIGHT )", QStringLiteral("(\\frac{a}{b})"));
    row("look words vanish", "rm sin x", QStringLiteral("sinx"));
    row("accent", "hat a + bar b", QStringLiteral("\\hat{a}+\\bar{b}"));
    // The accent binds before the subscript: v gets its arrow first, then the accented group as a
    // whole becomes the base of _1.
    row("accent under scripts", "vec v_1", QStringLiteral("{\\vec{v}}_{1}"));
    row("line under", "under x", QStringLiteral("\\underline{x}"));
    // The cell mark & and the row mark # both end up as one space, so the two rows flatten to 1 0
    // 0 1 inside parentheses.
    row("matrix cells in their fences", "pmatrix{1 & 0 # 0 & 1}", QStringLiteral("(1 0 0 1)"));
    row("corpus script", "{\"123\"} over {123 sqrt {3466}} sum _{34} ^{12}",
        QStringLiteral("\\frac{123}{123\\sqrt{3466}}\\sum_{34}^{12}"));
}

void TestBxEquationScript::converts()
{
    QFETCH(QString, script);
    QFETCH(QString, latex);
    QCOMPARE(equationScriptToLatex(script), latex);
}

void TestBxEquationScript::hostileScriptsStayBounded()
{
    // Deep nesting, unbalanced braces and dangling operators end.
    const QString deep = QString(100000, QLatin1Char('{')) + QStringLiteral("x");
    QVERIFY(equationScriptToLatex(deep).contains(QLatin1Char('x')));
    // An empty result would pass here; only a null string fails.
    QVERIFY(!equationScriptToLatex(QStringLiteral("}}} over over ^ _ LEFT ( RIGHT")).isNull());
    const QString chained = QStringLiteral("x over ").repeated(100000) + QStringLiteral("y");
    QVERIFY(equationScriptToLatex(chained).startsWith(QLatin1String("\\frac{")));
    const QString roots = QStringLiteral("sqrt ").repeated(100000) + QStringLiteral("x");
    const QString nested = equationScriptToLatex(roots);
    QVERIFY(nested.contains(QLatin1Char('x')));
}

QTEST_GUILESS_MAIN(TestBxEquationScript)
#include "tst_bxequationscript.moc"
