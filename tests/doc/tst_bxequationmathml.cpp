// The Hangul equation script as presentation MathML and back. The expected
// markup follows MathML 3 (W3C, chapter 3): mfrac holds numerator and
// denominator, mroot the base before the index, msub/msup/msubsup and
// munder/mover/munderover the base before the scripts, mfenced its open and
// close attributes, mtable rows (mtr) of cells (mtd), mover with accent
// "true" an accent over its base; letters are mi, digits mn, operators mo.
// The MathML read comes in the forms LibreOffice Math writes.

#include "doc/bxequationmathml.h"
#include "doc/bxequationscript.h"

#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace {

// The presentation markup written for a script, without the math,
// semantics and annotation around it.
QString presentation(const QString &script)
{
    // The writer appends to this string as it goes, so it can be searched once the formula is
    // written.
    QString xml;
    QXmlStreamWriter writer(&xml);
    // Declared before the formula starts, so it applies to the outermost element and the tags
    // carry no prefix. The searches below and the expected strings depend on that.
    writer.writeDefaultNamespace(mathmlNamespace());
    writeEquationMathml(writer, script);
    const qsizetype start = xml.indexOf(QLatin1String("<semantics>"));
    const qsizetype end = xml.indexOf(QLatin1String("<annotation"));
    // If a marker is missing, the whole output is returned, so the failed comparison shows what
    // was really written.
    if (start < 0 || end < start)
        return xml;
    // 11 is the length of "<semantics>", which leaves just the markup between the two markers.
    return xml.mid(start + 11, end - start - 11);
}

// Wraps markup in a math element without any annotation, so a reader has only the markup to go by.
// The inner part may be several elements side by side.
QString mathDocument(const QString &inner)
{
    return QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">")
           + inner + QStringLiteral("</math>");
}

} // namespace

class TestBxEquationMathml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    // The same rows serve both directions: a row added to writes_data() must also read back to an
    // equivalent formula.
    void writtenFormulaReadsBackAsTheSameFormula_data() { writes_data(); }
    void writtenFormulaReadsBackAsTheSameFormula();
    void annotationKeepsTheExactScript();
    void reads_data();
    void reads();
    void hostileMathmlStaysBounded();
};

void TestBxEquationMathml::writes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("mathml");
    // The strings hold characters such as ∑ and are therefore decoded as UTF-8.
    const auto row = [](const char *name, const char *script, const char *mathml) {
        QTest::newRow(name) << QString::fromUtf8(script) << QString::fromUtf8(mathml);
    };
    row("fraction", "a over b", "<mfrac><mi>a</mi><mi>b</mi></mfrac>");
    // The braces only group and leave no trace of their own. a+b needs an mrow because mfrac takes
    // exactly two children, while c is a single element already.
    row("grouped fraction", "{a+b} over {c}",
        "<mfrac><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mi>c</mi></mfrac>");
    // "over" takes only the item on each side, so "1 +" stays outside the fraction.
    row("fraction takes its neighbours", "1 + a over b",
        "<mrow><mn>1</mn><mo>+</mo><mfrac><mi>a</mi><mi>b</mi></mfrac></mrow>");
    row("square root", "sqrt {x+1}", "<msqrt><mrow><mi>x</mi><mo>+</mo><mn>1</mn></mrow></msqrt>");
    // The script names the index first and MathML the base first, so the two change places.
    row("nth root: base, then index", "root 3 of x", "<mroot><mi>x</mi><mn>3</mn></mroot>");
    row("scripts", "x^2 + y_i",
        "<mrow><msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><msub><mi>y</mi><mi>i</mi></msub></mrow>");
    row("both scripts", "x_1^2", "<msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup>");
    // The limits belong to the operator alone, and the summed term follows as its neighbour in the
    // row.
    row("sum with limits", "sum _{i=1} ^{n} i",
        "<mrow><munderover><mo>∑</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover>"
        "<mi>i</mi></mrow>");
    row("product with a lower limit", "prod _{k} a_k",
        "<mrow><munder><mo>∏</mo><mi>k</mi></munder><msub><mi>a</mi><mi>k</mi></msub></mrow>");
    // An integral gets msubsup where a sum gets munderover, so its limits stand beside the sign.
    row("integral limits at the side", "int _0 ^1 f",
        "<mrow><msubsup><mo>∫</mo><mn>0</mn><mn>1</mn></msubsup><mi>f</mi></mrow>");
    row("limit under lim", "lim _{x -> 0} f",
        "<mrow><munder><mi>lim</mi><mrow><mi>x</mi><mo>→</mo><mn>0</mn></mrow></munder><mi>f</mi></mrow>");
    row("greek letters", "alpha + Omega", "<mrow><mi>α</mi><mo>+</mo><mi>Ω</mi></mrow>");
    row("operators", "a times b le c", "<mrow><mi>a</mi><mo>×</mo><mi>b</mi><mo>≤</mo><mi>c</mi></mrow>");
    row("infinity is an identifier", "x -> inf", "<mrow><mi>x</mi><mo>→</mo><mi>∞</mi></mrow>");
    // The quotes mark the text in the script and are not part of it.
    row("quoted text", "\"rate\" = 1", "<mrow><mtext>rate</mtext><mo>=</mo><mn>1</mn></mrow>");
    row("number", "3.14 r^2", "<mrow><mn>3.14</mn><msup><mi>r</mi><mn>2</mn></msup></mrow>");
    // "rm" writes no element. An mi of several letters is upright by default in MathML, so nothing
    // has to be said for sin.
    row("function name upright", "rm sin x", "<mrow><mi>sin</mi><mi>x</mi></mrow>");
    // The opposite case: a longer mi would be upright by default, so the italics have to be asked
    // for.
    row("word of variables in italics", "abc", "<mi mathvariant=\"italic\">abc</mi>");
    row("space", "x ~ y", "<mrow><mi>x</mi><mspace width=\"0.5em\"/><mi>y</mi></mrow>");
    row("fences", "LEFT ( a over b RIGHT )",
        "<mfenced open=\"(\" close=\")\"><mfrac><mi>a</mi><mi>b</mi></mfrac></mfenced>");
    // "RIGHT ." means no fence. The empty close attribute must be written, since mfenced without
    // it would show a closing parenthesis.
    row("brace and no closing fence", "LEFT lbrace x RIGHT .", "<mfenced open=\"{\" close=\"\"><mi>x</mi></mfenced>");
    // In the script & separates cells and # separates rows.
    row("matrix", "matrix{a & b # c & d}",
        "<mtable><mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr>"
        "<mtr><mtd><mi>c</mi></mtd><mtd><mi>d</mi></mtd></mtr></mtable>");
    row("matrix in parentheses", "pmatrix{1 & 0 # 0 & 1}",
        "<mfenced open=\"(\" close=\")\"><mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>0</mn></mtd></mtr>"
        "<mtr><mtd><mn>0</mn></mtd><mtd><mn>1</mn></mtd></mtr></mtable></mfenced>");
    // Built as a table with a brace on the left only. The comparison signs appear escaped because
    // they are special characters in XML.
    row("cases", "cases{x & x>0 # -x & x<0}",
        "<mfenced open=\"{\" close=\"\"><mtable columnalign=\"left\">"
        "<mtr><mtd><mi>x</mi></mtd><mtd><mrow><mi>x</mi><mo>&gt;</mo><mn>0</mn></mrow></mtd></mtr>"
        "<mtr><mtd><mrow><mo>-</mo><mi>x</mi></mrow></mtd><mtd><mrow><mi>x</mi><mo>&lt;</mo><mn>0</mn></mrow></mtd></mtr>"
        "</mtable></mfenced>");
    row("accents", "hat a + vec v",
        "<mrow><mover accent=\"true\"><mi>a</mi><mo>^</mo></mover><mo>+</mo>"
        "<mover accent=\"true\"><mi>v</mi><mo>→</mo></mover></mrow>");
    // The quoted 123 becomes text while the bare one becomes a number, although both look alike on
    // the page.
    row("corpus script", "{\"123\"} over {123 sqrt {3466}} sum _{34} ^{12}",
        "<mrow><mfrac><mtext>123</mtext><mrow><mn>123</mn><msqrt><mn>3466</mn></msqrt></mrow></mfrac>"
        "<munderover><mo>∑</mo><mn>34</mn><mn>12</mn></munderover><mrow/></mrow>");
    // The empty mrow takes the place of the missing operand. Reading it back must add nothing to
    // the script.
    row("large operator with nothing after it", "sum _{i} ^{n}",
        "<mrow><munderover><mo>∑</mo><mi>i</mi><mi>n</mi></munderover><mrow/></mrow>");
}

void TestBxEquationMathml::writes()
{
    QFETCH(QString, script);
    QFETCH(QString, mathml);
    QCOMPARE(presentation(script), mathml);
}

// Without the annotation the formula is read from its markup: the script
// read back draws the same formula (compared in the LaTeX every other
// equation writer is fed).
void TestBxEquationMathml::writtenFormulaReadsBackAsTheSameFormula()
{
    QFETCH(QString, script);
    QFETCH(QString, mathml);
    const QString read = equationScriptFromMathml(mathDocument(mathml).toUtf8());
    // The script text itself may differ, as "a over b" comes back as "{a} over {b}", so comparing
    // the scripts directly would fail on equal formulas.
    QCOMPARE(equationScriptToLatex(read), equationScriptToLatex(script));
}

void TestBxEquationMathml::annotationKeepsTheExactScript()
{
    // The double space and the quotes are details that are only sure to survive if the script is
    // taken from the annotation and not rebuilt from the markup.
    const QString script = QStringLiteral("{a+b} over {c}  # \"text\" rm sin x");
    QByteArray xml;
    {
        QXmlStreamWriter writer(&xml);
        writer.writeStartDocument();
        // Binds the namespace to the prefix "math", so the element names come out prefixed.
        // Reading must work with that form as well as with the plain one.
        writer.writeNamespace(mathmlNamespace(), QStringLiteral("math"));
        writeEquationMathml(writer, script);
        writer.writeEndDocument();
    }
    QVERIFY2(xml.contains("encoding=\"application/x-hwp-equation\""), xml.constData());
    QCOMPARE(equationScriptFromMathml(xml), script);
}

void TestBxEquationMathml::reads_data()
{
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<QString>("script");
    const auto row = [](const char *name, const char *mathml, const char *script) {
        QTest::newRow(name) << QString::fromUtf8(mathml) << QString::fromUtf8(script);
    };
    // The annotation here holds StarMath, not a script, and must be passed over. The braces in the
    // result show that the markup was read, since the annotation has none.
    row("LibreOffice fraction with its own annotation",
        "<semantics><mfrac><mi>a</mi><mi>b</mi></mfrac>"
        "<annotation encoding=\"StarMath 5.0\">a over b</annotation></semantics>",
        "{a} over {b}");
    // As LibreOffice 7.4 writes "hat y + bar z + vec v + underline q + sum
    // from {i=1} to n" (its own annotation is not the script's).
    row("LibreOffice accents and an operator without operand",
        "<semantics><mrow><mover accent=\"true\"><mi>y</mi><mo stretchy=\"false\">^</mo></mover>"
        "<mo stretchy=\"false\">+</mo><mover accent=\"true\"><mi>z</mi><mo stretchy=\"false\">¯</mo></mover>"
        "<mo stretchy=\"false\">+</mo><mover accent=\"true\"><mi>v</mi><mo stretchy=\"false\">\u20D7</mo></mover>"
        "<mo stretchy=\"false\">+</mo><munder accentunder=\"true\"><mi>q</mi><mo>\u0332</mo></munder>"
        "<mo stretchy=\"false\">+</mo><mrow><munderover><mo stretchy=\"false\">∑</mo><mrow><mi>i</mi>"
        "<mo stretchy=\"false\">=</mo><mn>1</mn></mrow><mi>n</mi></munderover><mrow/></mrow></mrow>"
        "<annotation encoding=\"StarMath 5.0\">hat y + bar z + vec v + underline q + sum from {i=1} to n"
        "</annotation></semantics>",
        "hat {y} + bar {z} + vec {v} + under {q} + sum _{i = 1} ^{n}");
    row("root", "<mroot><mi>x</mi><mn>3</mn></mroot>", "root {3} of {x}");
    // msqrt may have several children, which count as one row and so end up in a single pair of
    // braces.
    row("square root of a row", "<msqrt><mi>x</mi><mo>+</mo><mn>1</mn></msqrt>", "sqrt {x + 1}");
    row("scripts", "<msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup>", "x _{1} ^{2}");
    row("sum", "<munderover><mo stretchy=\"false\">∑</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow>"
        "<mi>n</mi></munderover><mi>i</mi>",
        "sum _{i = 1} ^{n} i");
    row("integral", "<msubsup><mo>∫</mo><mn>0</mn><mn>1</mn></msubsup><mi>f</mi>", "int _{0} ^{1} f");
    // Stretchy fence operators become LEFT and RIGHT. With stretchy set to false, as in the next
    // row, the same characters stay ordinary parentheses.
    row("stretchy fences", "<mrow><mo fence=\"true\" form=\"prefix\" stretchy=\"true\">(</mo><mi>x</mi>"
        "<mo fence=\"true\" form=\"postfix\" stretchy=\"true\">)</mo></mrow>",
        "LEFT ( x RIGHT )");
    row("plain parentheses stay characters", "<mo stretchy=\"false\">(</mo><mi>x</mi><mo stretchy=\"false\">)</mo>",
        "( x )");
    // Without attributes mfenced means parentheses and commas, so the reader has to fill in those
    // defaults.
    row("mfenced with separators", "<mfenced><mi>a</mi><mi>b</mi></mfenced>", "LEFT ( a , b RIGHT )");
    row("greek and operators", "<mi>α</mi><mo>≤</mo><mi>∞</mi>", "alpha le inf");
    row("text", "<mtext>rate</mtext><mo>=</mo><mn>1</mn>", "\"rate\" = 1");
    row("table", "<mtable><mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr>"
        "<mtr><mtd><mi>c</mi></mtd><mtd><mi>d</mi></mtd></mtr></mtable>",
        "matrix {a & b # c & d}");
    row("accent", "<mover accent=\"true\"><mi>a</mi><mo stretchy=\"false\">^</mo></mover>", "hat {a}");
    // Unquoted, "over" would build a fraction and the brace would open a group, so both are
    // written as text.
    row("words the script reads as commands are quoted", "<mi>over</mi><mo>{</mo>", "\"over\" \"{\"");
}

void TestBxEquationMathml::reads()
{
    QFETCH(QString, mathml);
    QFETCH(QString, script);
    // Here the script is compared letter for letter, which also fixes its spacing and braces.
    QCOMPARE(equationScriptFromMathml(mathDocument(mathml).toUtf8()), script);
}

void TestBxEquationMathml::hostileMathmlStaysBounded()
{
    // Nesting far past any formula, and a flood of elements, end with what
    // fits; nothing hangs or overflows the stack.
    const auto nested = [](int depth) {
        return mathDocument(QStringLiteral("<mrow>").repeated(depth) + QStringLiteral("<mi>x</mi>")
                            + QStringLiteral("</mrow>").repeated(depth))
            .toUtf8();
    };
    // Forty levels are still read in full, so the limit does not touch ordinary nesting. The rows
    // around a single item add no braces.
    QCOMPARE(equationScriptFromMathml(nested(40)), QStringLiteral("x"));
    const int depth = 100000;
    // The x lies below 100000 levels, past the depth that is followed, so it must be missing from
    // the result.
    QVERIFY(!equationScriptFromMathml(nested(depth)).contains(QLatin1Char('x')));
    // Each fraction is the denominator of the one around it. Unlike the nested rows, every level
    // has content, so the outer fractions must still appear.
    const QString deepFractions = QStringLiteral("<mfrac><mi>a</mi>").repeated(depth)
                                  + QStringLiteral("<mi>b</mi>")
                                  + QStringLiteral("</mfrac>").repeated(depth);
    QVERIFY(equationScriptFromMathml(mathDocument(deepFractions).toUtf8()).contains(QLatin1String("over")));
    const QString flood = QStringLiteral("<mi>y</mi>").repeated(300000);
    const QString script = equationScriptFromMathml(mathDocument(flood).toUtf8());
    // The two bounds are wide on purpose: some of the 300000 letters must be cut, yet well over a
    // thousand kept, without tying the test to the exact limit.
    QVERIFY(script.count(QLatin1Char('y')) < 300000);
    QVERIFY(script.count(QLatin1Char('y')) > 1000);
    // Broken markup gives what was read before the fault.
    QVERIFY(equationScriptFromMathml(
                QByteArrayLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mfrac><mi>y"))
                .startsWith(QLatin1Char('x')));
    // Chained fractions in a script are bounded too.
    const QString chained = QStringLiteral("x over ").repeated(100000) + QStringLiteral("y");
    // Only the presence of a fraction is checked, because how much of the chain is written depends
    // on the limit.
    QVERIFY(presentation(chained).contains(QLatin1String("<mfrac>")));
}

// Needs no display either, as the test handles only strings and XML.
QTEST_GUILESS_MAIN(TestBxEquationMathml)
#include "tst_bxequationmathml.moc"
