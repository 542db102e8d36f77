/*
 * Writes word/settings.xml afresh from the writer's own values, or switches a single on/off
 * element in settings kept from a source, and reads the compatibility mode out of such settings.
 * The switching edits the text instead of parsing and writing it again, so the markup around the
 * element stays as it was. It takes the new element's place from the list of w:settings children,
 * and gives back the bytes it was handed when there is nothing to change or no place can be found.
 */
#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Docx {

namespace {

// The children of w:settings in the order the schema gives them.
const QStringList &settingsOrder()
{
    // patchKeptSettings takes the place of an element from its index here, so a name put out of
    // order would lead to elements inserted where the schema does not allow them.
    static const QStringList names = {
        QStringLiteral("writeProtection"), QStringLiteral("view"), QStringLiteral("zoom"),
        QStringLiteral("removePersonalInformation"), QStringLiteral("removeDateAndTime"),
        QStringLiteral("doNotDisplayPageBoundaries"), QStringLiteral("displayBackgroundShape"),
        QStringLiteral("printPostScriptOverText"), QStringLiteral("printFractionalCharacterWidth"),
        QStringLiteral("printFormsData"), QStringLiteral("embedTrueTypeFonts"), QStringLiteral("embedSystemFonts"),
        QStringLiteral("saveSubsetFonts"), QStringLiteral("saveFormsData"), QStringLiteral("mirrorMargins"),
        QStringLiteral("alignBordersAndEdges"), QStringLiteral("bordersDoNotSurroundHeader"),
        QStringLiteral("bordersDoNotSurroundFooter"), QStringLiteral("gutterAtTop"),
        QStringLiteral("hideSpellingErrors"), QStringLiteral("hideGrammaticalErrors"),
        QStringLiteral("activeWritingStyle"), QStringLiteral("proofState"), QStringLiteral("formsDesign"),
        QStringLiteral("attachedTemplate"), QStringLiteral("linkStyles"), QStringLiteral("stylePaneFormatFilter"),
        QStringLiteral("stylePaneSortMethod"), QStringLiteral("documentType"), QStringLiteral("mailMerge"),
        QStringLiteral("revisionView"), QStringLiteral("trackRevisions"), QStringLiteral("doNotTrackMoves"),
        QStringLiteral("doNotTrackFormatting"), QStringLiteral("documentProtection"),
        QStringLiteral("autoFormatOverride"), QStringLiteral("styleLockTheme"), QStringLiteral("styleLockQFSet"),
        QStringLiteral("defaultTabStop"), QStringLiteral("autoHyphenation"), QStringLiteral("consecutiveHyphenLimit"),
        QStringLiteral("hyphenationZone"), QStringLiteral("doNotHyphenateCaps"), QStringLiteral("showEnvelope"),
        QStringLiteral("summaryLength"), QStringLiteral("clickAndTypeStyle"), QStringLiteral("defaultTableStyle"),
        QStringLiteral("evenAndOddHeaders"), QStringLiteral("bookFoldRevPrinting"),
        QStringLiteral("bookFoldPrinting"), QStringLiteral("bookFoldPrintingSheets"),
        QStringLiteral("drawingGridHorizontalSpacing"), QStringLiteral("drawingGridVerticalSpacing"),
        QStringLiteral("displayHorizontalDrawingGridEvery"), QStringLiteral("displayVerticalDrawingGridEvery"),
        QStringLiteral("doNotUseMarginsForDrawingGridOrigin"), QStringLiteral("drawingGridHorizontalOrigin"),
        QStringLiteral("drawingGridVerticalOrigin"), QStringLiteral("doNotShadeFormData"),
        QStringLiteral("noPunctuationKerning"), QStringLiteral("characterSpacingControl"),
        QStringLiteral("printTwoOnOne"), QStringLiteral("strictFirstAndLastChars"),
        QStringLiteral("noLineBreaksAfter"), QStringLiteral("noLineBreaksBefore"),
        QStringLiteral("savePreviewPicture"), QStringLiteral("doNotValidateAgainstSchema"),
        QStringLiteral("saveInvalidXml"), QStringLiteral("ignoreMixedContent"),
        QStringLiteral("alwaysShowPlaceholderText"), QStringLiteral("doNotDemarcateInvalidXml"),
        QStringLiteral("saveXmlDataOnly"), QStringLiteral("useXSLTWhenSaving"), QStringLiteral("saveThroughXslt"),
        QStringLiteral("showXMLTags"), QStringLiteral("alwaysMergeEmptyNamespace"), QStringLiteral("updateFields"),
        QStringLiteral("hdrShapeDefaults"), QStringLiteral("footnotePr"), QStringLiteral("endnotePr"),
        QStringLiteral("compat"), QStringLiteral("docVars"), QStringLiteral("rsids"),
        QStringLiteral("attachedSchema"), QStringLiteral("themeFontLang"), QStringLiteral("clrSchemeMapping"),
        QStringLiteral("doNotIncludeSubdocsInStats"), QStringLiteral("doNotAutoCompressPictures"),
        QStringLiteral("forceUpgrade"), QStringLiteral("captions"), QStringLiteral("readModeInkLockDown"),
        QStringLiteral("smartTagType"), QStringLiteral("shapeDefaults"), QStringLiteral("doNotEmbedSmartTags"),
        QStringLiteral("decimalSymbol"), QStringLiteral("listSeparator")};
    return names;
}

} // namespace

bool BxDocxWriterPrivate::writeSettingsPart(const QString &dir)
{
    QFile file(dir + QStringLiteral("/word/settings.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create word/settings.xml: %1").arg(file.errorString());
        return false;
    }
    const QString w = QString(kNsW);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared before the start element, the prefix goes onto the root that follows.
    xml.writeNamespace(w, QStringLiteral("w"));
    xml.writeStartElement(w, QStringLiteral("settings"));
    // The elements below follow the order of settingsOrder(): mirrorMargins, trackRevisions,
    // defaultTabStop, evenAndOddHeaders.
    if (mirrorMargins)
        xml.writeEmptyElement(w, QStringLiteral("mirrorMargins"));
    if (trackRevisions)
        xml.writeEmptyElement(w, QStringLiteral("trackRevisions"));
    // A distance of zero or less is left unsaid, so the reader's own default applies.
    if (defaultTabStop > 0) {
        xml.writeEmptyElement(w, QStringLiteral("defaultTabStop"));
        xml.writeAttribute(w, QStringLiteral("val"), QString::number(twipsFromPoints(defaultTabStop)));
    }
    if (evenAndOddHeaders)
        xml.writeEmptyElement(w, QStringLiteral("evenAndOddHeaders"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishPart(file, &xml, QStringLiteral("word/settings.xml"));
}

// Gives the value of the first compatibilityMode setting, 15 for a val of 15. The result is 0 when
// the settings are empty, do not hold it, break off in an XML error before it, or give a value
// that is not a number.
int docxCompatibilityMode(const QByteArray &settings)
{
    if (settings.isEmpty())
        return 0;
    QXmlStreamReader reader(settings);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"compatSetting")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        QString name;
        QString value;
        // Both attributes are gathered before the name is tested, since they may come in any
        // order.
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == u"name")
                name = attribute.value().toString();
            else if (attribute.name() == u"val")
                value = attribute.value().toString();
        }
        if (name == u"compatibilityMode")
            return value.toInt();
    }
    return 0;
}

QByteArray patchKeptSettings(const QByteArray &bytes, const QString &name, bool wanted)
{
    // Matches the element only when it is empty, either closed in its own tag or with nothing but
    // white space before its end tag. The word boundary keeps a longer name that begins alike from
    // matching.
    const QRegularExpression element(QStringLiteral("<w:%1\\b[^>]*?(/>|>\\s*</w:%1>)").arg(name));
    static const QRegularExpression offValue(QStringLiteral("w:val=\"(0|false|off)\""));
    static const QRegularExpression foreign(QStringLiteral("<(?!w:)[A-Za-z][\\w.-]*:[A-Za-z]"));
    QString text = QString::fromUtf8(bytes);
    const QRegularExpressionMatch match = element.match(text);
    if (match.hasMatch()) {
        // By the standard, an on/off element without a value is on, so only an explicit 0, false
        // or off counts as off.
        const bool on = !offValue.match(match.captured(0)).hasMatch();
        if (on == wanted)
            return bytes;
        // An element that is off but wanted is removed too and goes on to be inserted anew without
        // a value. One that is on and not wanted needs no more than the removal, since a missing
        // element means off.
        text.remove(match.capturedStart(0), match.capturedLength(0));
        if (!wanted)
            return text.toUtf8();
    } else if (!wanted) {
        return bytes;
    }
    // Searched after the removal, so that the offsets fit the changed text. A root closed in its
    // own tag, or one with another prefix, has no such end tag and the original bytes are
    // returned.
    const qsizetype end = text.lastIndexOf(QLatin1String("</w:settings>"));
    if (end < 0)
        return bytes;
    const qsizetype start = text.indexOf(QLatin1String("<w:settings"));
    if (start < 0)
        return bytes;
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), start);
    if (tagEnd < 0)
        return bytes;
    // Before the first child the schema puts after this one.
    const QStringList &order = settingsOrder();
    qsizetype at = end;
    // Takes the earliest position among all later children, not the first one found, as the source
    // may not keep the order itself. For evenAndOddHeaders in a part with trackRevisions, compat
    // and rsids the place is before compat. A name not in the list gives i = 0, and the loop does
    // not run.
    for (qsizetype i = order.indexOf(name) + 1; i > 0 && i < order.size(); ++i) {
        // The character after the name keeps bookFoldPrinting from matching
        // bookFoldPrintingSheets.
        const QRegularExpression child(QStringLiteral("<w:%1[\\s/>]").arg(order.at(i)));
        const QRegularExpressionMatch m = child.match(text, tagEnd);
        if (m.hasMatch() && m.capturedStart(0) < at)
            at = m.capturedStart(0);
    }
    // Children of other namespaces, such as m:mathPr, are not in the list, so the new element is
    // also kept ahead of the first of them.
    const QRegularExpressionMatch f = foreign.match(text, tagEnd);
    if (f.hasMatch() && f.capturedStart(0) < at)
        at = f.capturedStart(0);
    text.insert(at, QStringLiteral("<w:%1/>").arg(name));
    return text.toUtf8();
}

} // namespace brixo::Docx
