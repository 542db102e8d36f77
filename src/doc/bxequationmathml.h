#pragma once

#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace brixo::Doc {

// The MathML namespace and the annotation encoding that carries the Hangul
// equation script beside the typeset formula.
QString mathmlNamespace();
QString equationScriptEncoding();

// Writes the Hangul equation script as one MathML `math` element: the
// formula in presentation MathML (fractions, roots, scripts, large
// operators with limits, fences, matrices, accents, Greek letters and
// operators as characters, quoted text) inside `semantics`, with the script
// itself as the annotation. The script must hold only characters XML allows
// (writers pass it through xmlSafeText first).
void writeEquationMathml(QXmlStreamWriter &xml, const QString &script);

// The Hangul equation script of the MathML `math` element the reader stands
// on (its start tag just read); the reader is left on its end tag. The
// script annotation, when there is one, is taken as it is; otherwise the
// presentation markup is converted. Nesting past a fixed depth and
// elements past a fixed count are skipped.
QString equationScriptFromMathml(QXmlStreamReader &reader);

// The same for a whole MathML document (a formula object's content.xml):
// the first `math` element in it, or an empty string when there is none.
QString equationScriptFromMathml(const QByteArray &document);

} // namespace brixo::Doc
