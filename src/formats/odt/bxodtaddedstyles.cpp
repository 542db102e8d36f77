// The named styles a file read lacks that its paragraphs have been given
// (a built-in heading picked in a file without one, say): each is added to
// the common styles as a style of the file's kind, with its display name,
// its parent and what it gives, so that other programs show the paragraph
// in it; the paragraph's style of ours derives from it.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxstyle.h"

#include <QXmlStreamWriter>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// A style name as the format spells one: what a name may not hold, and a
// first character it may not begin with, as "_hex_" ("Heading 2" is
// "Heading_20_2").
QString encodedStyleName(const QString &name)
{
    QString encoded;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool allowed = c.isLetter() || (i > 0 && (c.isDigit() || c == u'-' || c == u'.'));
        if (allowed)
            encoded += c;
        else
            encoded += u'_' + QString::number(c.unicode(), 16) + u'_';
    }
    return encoded;
}

} // namespace

void BxOdtWriterPrivate::takeNamedStyleBase(const QString &name, const BxOdtParserPrivate &tables)
{
    if (namedStyleBases.contains(name))
        return;
    // As the reader gives a paragraph of the style and its words.
    BxParaFormat given;
    tables.applyParagraphStyle(name, given);
    tables.applyTabsRelativeToIndent(given);
    BxCharFormat words;
    tables.applyParagraphTextProperties(name, words);
    tables.applyTextStyle(name, words);
    namedStyleBases.insert(name, {paragraphKey(given).split(QLatin1Char('|')), textKey(words)});
}

QString BxOdtWriterPrivate::addedNamedStyle(const QString &name, const SourceStyleSet &source, int depth)
{
    if (!source.tables || !styledDocument || name.isEmpty() || depth >= MaxStyleChain)
        return QString();
    const BxDocument &document = *styledDocument;
    // The file's own styles, its default one among them, stand as read;
    // "Normal" of ours is written where it is needed.
    if (source.commonParagraphStyles.contains(name) || source.automaticNames.contains(name)
        || name == document.defaultStyle().name || name == u"Normal")
        return QString();
    const QString odtName = encodedStyleName(name);
    if (addedNamedStyles.contains(odtName))
        return odtName;
    if (source.commonParagraphStyles.contains(odtName) || sourceAutomaticNames.contains(odtName))
        return QString();
    const BxStyle *style = document.findStyle(name);
    BxStyle builtIn;
    if (!style) {
        for (const BxStyle &candidate : BxDocument::defaultStyles()) {
            if (candidate.name == name)
                builtIn = candidate;
        }
        if (builtIn.name.isEmpty())
            return QString();
        style = &builtIn;
    }

    // Its parent as the document has it: a style of the file's, one more
    // it lacks, else the file's default paragraph style.
    const BxOdtParserPrivate &tables = *source.tables;
    AddedNamedStyle added;
    added.displayName = style->displayName.isEmpty() ? style->name : style->displayName;
    const QString basedOn = style->basedOn;
    if (source.commonParagraphStyles.contains(basedOn))
        added.parent = basedOn;
    else if (!basedOn.isEmpty())
        added.parent = addedNamedStyle(basedOn, source, depth + 1);
    if (added.parent.isEmpty() && source.commonParagraphStyles.contains(document.defaultStyle().name))
        added.parent = document.defaultStyle().name;
    if (source.commonParagraphStyles.contains(style->nextStyle))
        added.nextStyle = style->nextStyle;

    const BxStyle resolved = document.resolvedStyle(style->name);
    added.outlineLevel = resolved.paraFormat.outlineLevel;
    added.paragraph = paragraphKey(resolved.paraFormat).split(QLatin1Char('|'));
    added.text = textKey(resolved.charFormat);
    // What the parent gives, which the style states where it differs.
    if (const auto parent = addedNamedStyles.constFind(added.parent); parent != addedNamedStyles.constEnd()) {
        added.parentParagraph = parent->paragraph;
        added.parentText = parent->text;
    } else {
        takeNamedStyleBase(added.parent, tables);
        added.parentParagraph = namedStyleBases.value(added.parent).paragraph;
        added.parentText = namedStyleBases.value(added.parent).text;
    }
    addedNamedStyles.insert(odtName, added);
    namedStyleBases.insert(odtName, {added.paragraph, added.text});
    return odtName;
}

void BxOdtWriterPrivate::writeAddedNamedStyles(QXmlStreamWriter &writer) const
{
    for (auto it = addedNamedStyles.constBegin(); it != addedNamedStyles.constEnd(); ++it) {
        const AddedNamedStyle &style = it.value();
        writer.writeStartElement(kNsStyle, QStringLiteral("style"));
        writer.writeAttribute(kNsStyle, QStringLiteral("name"), it.key());
        writer.writeAttribute(kNsStyle, QStringLiteral("display-name"), style.displayName);
        writer.writeAttribute(kNsStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        if (!style.parent.isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("parent-style-name"), style.parent);
        if (!style.nextStyle.isEmpty())
            writer.writeAttribute(kNsStyle, QStringLiteral("next-style-name"), style.nextStyle);
        if (style.outlineLevel >= 1 && style.outlineLevel <= 10)
            writer.writeAttribute(kNsStyle, QStringLiteral("default-outline-level"),
                                  QString::number(style.outlineLevel));
        writeParagraphProperties(writer, style.paragraph, style.parentParagraph);
        writeTextProperties(writer, textPieces(style.text), textPieces(style.parentText));
        writer.writeEndElement();
    }
}

} // namespace brixo::Odt
