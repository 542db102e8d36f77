// The common paragraph styles of a text as the model's named styles: the
// interface's body and heading styles are the file's own where it has
// them, and a save writes none of them again as styles of ours.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include <QXmlStreamReader>

namespace brixo::Odt {

using namespace brixo::Doc;

QList<BxStyle> odtCommonParagraphStyles(const QByteArray &styles, const BxOdtParserPrivate &tables,
                                        BxStyle *defaultStyle)
{
    QList<BxStyle> found;
    QXmlStreamReader reader(styles);
    bool inCommon = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == kNsOffice
            && reader.name() == u"styles")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (!inCommon) {
            inCommon = reader.namespaceUri() == kNsOffice && reader.name() == u"styles";
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(kNsStyle, QLatin1String("name")).toString();
        if (reader.namespaceUri() != kNsStyle || reader.name() != u"style" || name.isEmpty()
            || attributes.value(kNsStyle, QLatin1String("family")) != u"paragraph"
            || !tables.paragraphStyles.contains(name)) {
            reader.skipCurrentElement();
            continue;
        }
        reader.skipCurrentElement();
        BxStyle style;
        style.name = name;
        style.displayName = attributes.value(kNsStyle, QLatin1String("display-name")).toString();
        style.basedOn = tables.paragraphStyles.value(name).parentStyleName;
        style.nextStyle = attributes.value(kNsStyle, QLatin1String("next-style-name")).toString();
        // As the paragraph reader resolves a paragraph of this style.
        BxParaFormat paragraph;
        tables.applyParagraphStyle(name, paragraph);
        tables.applyTabsRelativeToIndent(paragraph);
        style.paraFormat = paragraph;
        tables.applyParagraphTextProperties(name, style.charFormat);
        tables.applyTextStyle(name, style.charFormat);
        if (defaultStyle && name == u"Standard")
            *defaultStyle = style;
        else
            found.append(style);
    }
    return found;
}

} // namespace brixo::Odt
