/*
 * Translates between Greek letters and their names, and recognises function names. Both Greek
 * lookups read one pair of tables, filled together on first use and constant afterwards, and they
 * give an empty string for anything not in them.
 */
#include "doc/bxmathnames.h"

#include <QHash>
#include <QStringList>

namespace brixo::Doc {

namespace {

struct GreekTables
{
    QHash<QString, QString> letterForName;
    QHash<QString, QString> nameForLetter;
};

const GreekTables &greek()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const GreekTables tables = [] {
        GreekTables t;
        const char *const names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",
                                     "theta", "iota", "kappa", "lambda", "mu", "nu", "xi",
                                     "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi",
                                     "chi", "psi", "omega"};
        for (int i = 0; i < 24; ++i) {
            // Lower case from U+03B1, upper case from U+0391; final sigma
            // (U+03C2) and the empty upper slot U+03A2 are skipped.
            const int offset = i >= 17 ? i + 1 : i;
            QString name = QLatin1String(names[i]);
            const QString lower(QChar(0x03B1 + offset));
            const QString upper(QChar(0x0391 + offset));
            t.letterForName.insert(name, lower);
            t.nameForLetter.insert(lower, name);
            // Changed only after the lower-case pairs are stored. Just the first letter is raised,
            // so "Alpha" is found but "ALPHA" is not.
            name[0] = name[0].toUpper();
            t.letterForName.insert(name, upper);
            t.nameForLetter.insert(upper, name);
        }
        return t;
    }();
    return tables;
}

} // namespace

QString greekLetterForName(const QString &name)
{
    return greek().letterForName.value(name);
}

QString nameOfGreekLetter(const QString &character)
{
    return greek().nameForLetter.value(character);
}

bool isMathFunctionName(const QString &word)
{
    static const QStringList names = {
        QStringLiteral("sin"),    QStringLiteral("cos"),    QStringLiteral("tan"),
        QStringLiteral("cot"),    QStringLiteral("sec"),    QStringLiteral("csc"),
        QStringLiteral("arcsin"), QStringLiteral("arccos"), QStringLiteral("arctan"),
        QStringLiteral("sinh"),   QStringLiteral("cosh"),   QStringLiteral("tanh"),
        QStringLiteral("log"),    QStringLiteral("ln"),     QStringLiteral("lg"),
        QStringLiteral("exp"),    QStringLiteral("lim"),    QStringLiteral("max"),
        QStringLiteral("min"),    QStringLiteral("sup"),    QStringLiteral("inf"),
        QStringLiteral("det"),    QStringLiteral("gcd"),    QStringLiteral("deg"),
        QStringLiteral("arg"),    QStringLiteral("dim"),    QStringLiteral("ker"),
        QStringLiteral("mod"),    QStringLiteral("Pr")};
    // The comparison is case-sensitive: "Pr" matches, "pr" and "Sin" do not.
    return names.contains(word);
}

} // namespace brixo::Doc
