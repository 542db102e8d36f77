#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"

#include "doc/bxdocument.h"
#include "package/bxstylenamemap.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

const QString kMalgunGothic = QStringLiteral("맑은 고딕");

// Longest based-on chain followed; a longer one is cut there like a cycle.
constexpr int kMaxStyleChain = 64;

} // namespace

const BxStyleNameMap &styleNameMap()
{
    static const BxStyleNameMap map;
    return map;
}

void mergeRunFormat(BxCharFormat &target, const BxCharFormat &source)
{
    const BxCharFormat defaults;
    if (source.fontSize > 0 && source.fontSize != defaults.fontSize)
        target.fontSize = source.fontSize;
    if (source.bold)
        target.bold = true;
    if (source.italic)
        target.italic = true;
    if (source.strikethrough)
        target.strikethrough = true;
    if (source.underline != defaults.underline)
        target.underline = source.underline;
    if (source.color.isValid())
        target.color = source.color;
}

// The default style's id and formats, recorded before any part is written so
// that every run compares against what the styles part will say.
void BxDocxWriterPrivate::resolveStyleDefaults(const BxDocument &doc)
{
    const BxStyle &def = doc.defaultStyle();
    defaultStyleId = def.name.isEmpty() ? QStringLiteral("Normal") : def.name;
    BxCharFormat charFormat = def.charFormat;
    defaultParaFormat = def.paraFormat;
    defaultDisplayName = def.displayName;
    bool found = false;
    for (const BxStyle &s : doc.styles()) {
        if (s.name == defaultStyleId) {
            charFormat = s.charFormat;
            defaultParaFormat = s.paraFormat;
            if (defaultDisplayName.isEmpty())
                defaultDisplayName = s.displayName;
            found = true;
            break;
        }
    }
    defaultRunFormat = charFormat;
    hasDefaultRunFormat = found || doc.hasDefaultStyle();
}

BxCharFormat BxDocxWriterPrivate::resolvedStyleRunFormat(const QString &styleName) const
{
    BxCharFormat result;
    if (hasDefaultRunFormat)
        mergeRunFormat(result, defaultRunFormat);
    if (!document)
        return result;
    QString id = styleName.isEmpty() ? defaultStyleId : styleNameMap().lookup(styleName);
    if (!styleName.isEmpty() && (styleName == defaultStyleId || document->findStyle(styleName)))
        id = styleName;
    QStringList chain;
    QSet<QString> visited;
    while (!id.isEmpty() && !visited.contains(id) && chain.size() < kMaxStyleChain) {
        visited.insert(id);
        if (id == defaultStyleId) {
            chain.prepend(defaultStyleId);
            break;
        }
        const BxStyle *style = document->findStyle(id);
        if (!style) {
            if (chain.isEmpty())
                chain.prepend(defaultStyleId);
            break;
        }
        chain.prepend(id);
        id = style->basedOn;
    }
    for (const QString &step : chain) {
        if (step == defaultStyleId) {
            if (hasDefaultRunFormat)
                mergeRunFormat(result, defaultRunFormat);
        } else if (const BxStyle *style = document->findStyle(step)) {
            mergeRunFormat(result, style->charFormat);
        }
    }
    return result;
}

bool BxDocxWriterPrivate::writeStylesPart(const QString &dir, const BxDocument &doc)
{
    QFile file(dir + QStringLiteral("/word/styles.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create word/styles.xml: %1").arg(file.errorString());
        return false;
    }
    const bool explicitDefault = hasDefaultRunFormat;
    const bool wordFaces = sourceIsDocx && doc.wordDefaultFacesUnstated();
    const int kerning = wordFaces ? 2 : 0;
    const BxCharFormat *savedBase = baseRunFormat;
    baseRunFormat = nullptr;
    writingStyleDefinition = true;

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeNamespace(QString(kNsW), QStringLiteral("w"));
    xml.writeNamespace(QString(kNsR), QStringLiteral("r"));
    xml.writeNamespace(QString(kNsMc), QStringLiteral("mc"));
    xml.writeStartElement(W, QStringLiteral("styles"));
    xml.writeStartElement(W, QStringLiteral("docDefaults"));
    xml.writeStartElement(W, QStringLiteral("rPrDefault"));
    if (explicitDefault) {
        BxCharFormat copy = defaultRunFormat;
        if (wordFaces && copy.otherFontFamily.isEmpty())
            copy.otherFontFamily = kMalgunGothic;
        writeRunProperties(xml, copy, nullptr, QString(), kerning);
    } else if (wordFaces) {
        xml.writeStartElement(W, QStringLiteral("rPr"));
        if (defaultRunFormat.otherFontFamily.isEmpty()) {
            xml.writeEmptyElement(W, QStringLiteral("rFonts"));
            xml.writeAttribute(W, QStringLiteral("hAnsi"), kMalgunGothic);
        }
        xml.writeEmptyElement(W, QStringLiteral("kern"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("2"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(W, QStringLiteral("pPrDefault"));
    BxParaFormat pprDefault = defaultParaFormat;
    pprDefault.borderNoneRaw.clear();
    writeParagraphProperties(xml, pprDefault, QString(), nullptr, nullptr);
    xml.writeEndElement();
    xml.writeEndElement(); // docDefaults

    xml.writeStartElement(W, QStringLiteral("style"));
    xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
    xml.writeAttribute(W, QStringLiteral("default"), QStringLiteral("1"));
    xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(defaultStyleId));
    xml.writeEmptyElement(W, QStringLiteral("name"));
    xml.writeAttribute(W, QStringLiteral("val"),
                       xmlSafeText(defaultDisplayName.isEmpty() ? defaultStyleId : defaultDisplayName));
    writeParagraphProperties(xml, defaultParaFormat, QString(), nullptr, nullptr);
    if (explicitDefault)
        writeRunProperties(xml, defaultRunFormat, nullptr, QString(), 0);
    xml.writeEndElement();

    QSet<QString> defined = {defaultStyleId};
    for (const BxStyle &style : doc.styles()) {
        if (style.name == defaultStyleId || defined.contains(style.name))
            continue;
        defined.insert(style.name);
        xml.writeStartElement(W, QStringLiteral("style"));
        xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
        xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(style.name));
        xml.writeEmptyElement(W, QStringLiteral("name"));
        xml.writeAttribute(W, QStringLiteral("val"),
                           xmlSafeText(style.displayName.isEmpty() ? style.name : style.displayName));
        if (!style.basedOn.isEmpty()) {
            xml.writeEmptyElement(W, QStringLiteral("basedOn"));
            xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(style.basedOn));
        }
        const BxParaFormat base = style.basedOn.isEmpty() ? defaultParaFormat
                                                          : doc.resolvedStyle(style.basedOn).paraFormat;
        writeParagraphProperties(xml, style.paraFormat, QString(), &base, nullptr);
        // The size is left out only when the style would inherit that very
        // size on reading; a 10 pt style over a 12 pt default keeps its size.
        BxCharFormat inherited;
        inherited.fontSize = explicitDefault ? defaultRunFormat.fontSize : BxCharFormat().fontSize;
        const BxStyle *parent = style.basedOn.isEmpty() || style.basedOn == defaultStyleId
                                        ? nullptr
                                        : doc.findStyle(style.basedOn);
        if (sourceIsDocx) {
            // Styles read from DOCX hold their effective formats: the style
            // states whatever differs from what it inherits on reading (the
            // document defaults, or its parent), cleared colours and toggles
            // included.
            inherited = parent ? parent->charFormat : explicitDefault ? defaultRunFormat : BxCharFormat();
        } else if (parent) {
            inherited.fontSize = parent->charFormat.fontSize;
        }
        baseRunFormat = &inherited;
        writeRunProperties(xml, style.charFormat, nullptr, QString(), 0);
        baseRunFormat = nullptr;
        xml.writeEndElement();
    }
    // Paragraphs may name styles the list lacks (a heading level without its
    // style, a name from another program): define each, so that no
    // reference points at nothing.
    QStringList missing;
    for (const QString &id : std::as_const(referencedStyleIds)) {
        if (!defined.contains(id) && !id.isEmpty())
            missing.append(id);
    }
    std::sort(missing.begin(), missing.end());
    static const QRegularExpression headingRe(QStringLiteral("^Heading([1-6])$"));
    for (const QString &id : missing) {
        xml.writeStartElement(W, QStringLiteral("style"));
        xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
        xml.writeAttribute(W, QStringLiteral("styleId"), xmlSafeText(id));
        xml.writeEmptyElement(W, QStringLiteral("name"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(id));
        xml.writeEmptyElement(W, QStringLiteral("basedOn"));
        xml.writeAttribute(W, QStringLiteral("val"), xmlSafeText(defaultStyleId));
        const QRegularExpressionMatch heading = headingRe.match(id);
        if (heading.hasMatch()) {
            xml.writeStartElement(W, QStringLiteral("pPr"));
            xml.writeEmptyElement(W, QStringLiteral("outlineLvl"));
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(heading.captured(1).toInt() - 1));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    baseRunFormat = savedBase;
    writingStyleDefinition = false;
    return finishPart(file, &xml, QStringLiteral("word/styles.xml"));
}

} // namespace brixo::Docx
