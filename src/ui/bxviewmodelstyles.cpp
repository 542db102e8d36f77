// Named paragraph styles: applying, listing, adding and removing them.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"

#include <QRegularExpression>

namespace brixo::Ui {

using namespace Doc;

namespace {

const QStringList &builtInStyleNames()
{
    static const QStringList names{QStringLiteral("Normal"), QStringLiteral("Heading 1"),
                                   QStringLiteral("Heading 2"), QStringLiteral("Heading 3"),
                                   QStringLiteral("Quote"), QStringLiteral("Code")};
    return names;
}

// "Heading n" with n from 1 to 9 as Word names its built-in heading styles:
// the id "Heading1", the name "heading 1"; else 0.
int wordHeadingLevel(const QString &name)
{
    static const QRegularExpression heading(QStringLiteral("^heading ?([1-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = heading.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The style a name of the interface or a display name stands for. A style
// of the document of that very name is that style. The interface's body
// style ("Normal") is the document's default paragraph style, and its
// heading styles are the document's own heading styles where it has them,
// so that a file keeps its styles and their look. Otherwise the first style
// that shows the text as its display name, else the text itself.
QString resolveStyleName(const BxDocument &document, const QString &text)
{
    if (document.findStyle(text))
        return text;
    if (text == QLatin1String("Normal") && !document.defaultStyle().name.isEmpty())
        return document.defaultStyle().name;
    for (const BxStyle &style : document.styles()) {
        if (!style.displayName.isEmpty() && style.displayName == text)
            return style.name;
    }
    if (const int level = wordHeadingLevel(text)) {
        for (const BxStyle &style : document.styles()) {
            if (wordHeadingLevel(style.name) == level || wordHeadingLevel(style.displayName) == level)
                return style.name;
        }
    }
    return text;
}

// "Heading n" with n from 1 to 6 (blanks around n allowed), else 0.
int headingLevelOfName(const QString &name)
{
    static const QRegularExpression heading(QStringLiteral("^Heading\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch m = heading.match(name);
    if (!m.hasMatch() || !name.startsWith(QLatin1String("Heading ")))
        return 0;
    const int level = m.captured(1).toInt();
    return level >= 1 && level <= 6 ? level : 0;
}

} // namespace

void BxEditorViewModel::applyStyle(const QString &styleName)
{
    if (d->formatLocked() || styleName.isEmpty() || !d->document
        || d->document->sectionCount() == 0)
        return;
    const QString name = resolveStyleName(*d->document, styleName);
    ModelEditScope edit(d, d->cursor->position().section);
    // The default style a file states is its own body style: no built-in
    // style of that name goes beside it.
    const bool fileDefault = d->document->hasDefaultStyle() && name == d->document->defaultStyle().name;
    if (!d->document->findStyle(name) && !fileDefault) {
        for (const BxStyle &builtIn : BxDocument::defaultStyles()) {
            if (builtIn.name == name) {
                d->document->addStyle(builtIn);
                break;
            }
        }
    }
    Q_EMIT canvasFormatRequested(QStringLiteral("style"), name);
    if (d->hasCanvas()) {
        d->markModified();
        Q_EMIT formatChanged();
        Q_EMIT modifiedChanged();
        return;
    }
    Q_EMIT aboutToSave();
    BxParagraph *paragraph = caretParagraph(d.get());
    if (!paragraph)
        return;
    paragraph->styleName = name;
    const BxStyle style = d->document->resolvedStyle(name);
    paragraph->paraFormat = style.paraFormat;
    paragraph->lines.clear();
    if (paragraph->paraFormat->outlineLevel < 1) {
        if (const int level = headingLevelOfName(name))
            paragraph->paraFormat->outlineLevel = level;
    }
    for (BxRun &run : paragraph->runs) {
        if (!style.charFormat.fontFamily.isEmpty())
            run.charFormat->fontFamily = style.charFormat.fontFamily;
        if (style.charFormat.fontSize > 0.0)
            run.charFormat->fontSize = style.charFormat.fontSize;
        run.charFormat->bold = style.charFormat.bold;
        run.charFormat->italic = style.charFormat.italic;
    }
    d->cursor->setCharFormat(style.charFormat);
    edit.commit(tr("Style"));
    d->refreshFormatState();
    d->markModified();
    Q_EMIT formatChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
}

QStringList BxEditorViewModel::availableStyles()
{
    QStringList names = builtInStyleNames();
    if (d->document) {
        for (const BxStyle &style : d->document->styles()) {
            const QString shown = style.displayName.isEmpty() ? style.name : style.displayName;
            if (!names.contains(shown))
                names.append(shown);
        }
    }
    return names;
}

void BxEditorViewModel::addCustomStyle(const QString &styleName)
{
    if (d->readOnly || styleName.isEmpty() || !d->document || builtInStyleNames().contains(styleName))
        return;
    Q_EMIT aboutToSave();
    BxStyle style;
    style.name = styleName;
    style.basedOn = QStringLiteral("Normal");
    if (d->cursor)
        style.charFormat = d->cursor->charFormat();
    if (const BxParagraph *paragraph = caretParagraph(d.get()))
        style.paraFormat = paragraph->format();
    ModelEditScope edit(d, d->cursor ? d->cursor->position().section : -1);
    d->document->addStyle(style);
    edit.commit(tr("New Style"));
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT stylesChanged();
}

bool BxEditorViewModel::removeCustomStyle(const QString &styleName)
{
    if (d->readOnly || styleName.isEmpty() || !d->document)
        return false;
    const QString name = resolveStyleName(*d->document, styleName);
    if (builtInStyleNames().contains(name) || !d->document->findStyle(name))
        return false;
    ModelEditScope edit(d);
    d->document->removeStyle(name);
    if (d->hasCanvas())
        d->callCanvas("canvasClearStyleName", false, name);
    for (BxSection &section : d->document->sections()) {
        for (auto &block : section.blocks) {
            if (block && block->type() == BxBlockType::Paragraph && block->styleName == name)
                block->styleName.clear();
        }
    }
    edit.commit(tr("Remove Style"));
    d->markModified();
    Q_EMIT modifiedChanged();
    Q_EMIT stylesChanged();
    return true;
}

} // namespace brixo::Ui
