/*
 * Carries character, run and paragraph attributes between the Bx model and Qt text formats, in
 * both directions. What Qt can show goes into its own properties, much of the rest into custom
 * BxExtendedDocument properties, and the character and paragraph records are also stored whole as
 * JSON. The way back starts from that JSON and lets the live properties override it, so edits win
 * and the remaining fields survive. A change to one direction therefore usually needs its
 * counterpart in the other. Run attributes must be applied after the character format, since link
 * colour and underline are laid over it.
 */
#include "text/bxformatconversion.h"

#include "doc/bxhwpxlisthelpers.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxconversioncontext.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontfamilies.h"

#include <QBrush>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPen>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// The complete model record, so that attributes Qt has no place for come
// back unchanged; the Qt properties the editor changes override it.
constexpr int CharModelJson = CharFormatModelJson;
constexpr int ParaModelJson = ParaFormatModelJson;

// Text that does not parse, or that holds something other than an object, gives an empty object,
// so callers need no error path.
QJsonObject parseObject(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Removing the property for an empty value keeps hasProperty() meaningful on the way back, and a
// format that is used again does not hold on to the text of an earlier run or paragraph.
void setOrClear(QTextFormat &format, int id, const QString &value)
{
    if (value.isEmpty())
        format.clearProperty(id);
    else
        format.setProperty(id, value);
}

} // namespace

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A red line of style 1 and width 0.5 becomes "1|0.50|#ff0000". The width keeps two decimals, so
// 0.123 comes back as 0.12, and an invalid colour leaves the last part empty.
QString borderLineToString(const BxBorderLine &line)
{
    return QStringLiteral("%1|%2|%3")
        .arg(line.style)
        .arg(line.width, 0, 'f', 2)
        .arg(line.color.isValid() ? line.color.name() : QString());
}

// Reads the form written by borderLineToString. Text with fewer than three parts gives a default
// line, and an empty third part leaves the colour as BxBorderLine sets it up.
BxBorderLine borderLineFromString(const QString &text)
{
    BxBorderLine line;
    const QStringList parts = text.split(QLatin1Char('|'));
    if (text.isEmpty() || parts.size() < 3)
        return line;
    line.style = parts.at(0).toInt();
    line.width = parts.at(1).toDouble();
    if (!parts.at(2).isEmpty())
        line.color = QColor::fromString(parts.at(2));
    return line;
}

// The format may already hold values. Many keys are set or cleared to match the model, but text
// colour, background, outline and capitals are written only when the model states them, so what
// the format had there stays. Start from a fresh format when nothing may shine through.
void charFormatToTextFormat(QTextCharFormat &format, const BxCharFormat &cf)
{
    const BxConversionContext &context = BxConversionContext::current();
    format.setFontWeight(cf.bold ? 700 : 400);
    format.setFontItalic(cf.italic);
    format.setFontStrikeOut(cf.strikethrough);
    // The three shadow keys are set and cleared together, because the way back reads the offsets
    // only when the colour is there.
    if (cf.shadow.color.isValid()) {
        format.setProperty(P::BxCharShadowColor, cf.shadow.color);
        format.setProperty(P::BxCharShadowOffsetX, cf.shadow.offsetX);
        format.setProperty(P::BxCharShadowOffsetY, cf.shadow.offsetY);
    } else {
        format.clearProperty(P::BxCharShadowColor);
        format.clearProperty(P::BxCharShadowOffsetX);
        format.clearProperty(P::BxCharShadowOffsetY);
    }
    if (cf.charBorder) {
        format.setProperty(P::BxCharBorder, 1);
        if (cf.charBorderColor.isValid())
            format.setProperty(P::BxCharBorderColor, cf.charBorderColor);
        else
            format.clearProperty(P::BxCharBorderColor);
    } else {
        format.clearProperty(P::BxCharBorder);
        format.clearProperty(P::BxCharBorderColor);
    }
    // Taken from the format so that the weight, slant and strikeout set above are part of the
    // font. setFont() below writes them all back and would otherwise reset them.
    QFont font = format.font();
    if (cf.fontSize > 0)
        font.setPointSizeF(cf.fontSize);
    // The model's spacing is a percentage of the font size. For a docx source, -5 at 12 points
    // becomes an absolute -0.6 points; elsewhere it becomes a letter spacing of 95 %. Without a
    // size 10 points are assumed, and charFormatFromTextFormat must assume the same.
    if (context.docxSource && cf.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              cf.letterSpacing / 100.0 * (cf.fontSize > 0 ? cf.fontSize : 10.0));
    else
        font.setLetterSpacing(QFont::PercentageSpacing, 100 + cf.letterSpacing);
    // QFont accepts stretches from 1 to 4000, so the width is brought into that range. A width of
    // 100 or none leaves the font's stretch alone.
    if (cf.charWidth > 0 && cf.charWidth != 100)
        font.setStretch(qBound(1, int(cf.charWidth), 4000));
    font.setHintingPreference(QFont::PreferNoHinting);
    // This writes every font property, including a default family and size that the model never
    // named. Those are cleared again below, or charFormatFromTextFormat would take them for the
    // run's own. Underline, families and capitals are set afterwards for the same reason.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (cf.fontFamily.isEmpty() && cf.latinFontFamily.isEmpty())
        format.clearProperty(QTextFormat::FontFamilies);
    if (cf.fontSize <= 0)
        format.clearProperty(QTextFormat::FontPointSize);
    // All capitals win when the model has both flags set.
    if (cf.allCaps)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (cf.smallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    if (cf.hidden)
        format.setProperty(P::BxCharHidden, true);
    if (cf.underline != 0) {
        format.setUnderlineStyle(cf.underline == 3   ? QTextCharFormat::DotLine
                                 : cf.underline == 4 ? QTextCharFormat::DashUnderline
                                 : cf.underline == 5 ? QTextCharFormat::WaveUnderline
                                                     : QTextCharFormat::SingleUnderline);
        // Qt's styles used here have no match for kinds 2 and 6, so these are shown as a single
        // line and the number is kept in its own key. Kind 2 thus comes back as 2, while kind 1
        // has no key and is read from the Qt style.
        if (cf.underline == 2 || cf.underline == 6)
            format.setProperty(P::HwpxUnderlineStyle, cf.underline);
        else
            format.clearProperty(P::HwpxUnderlineStyle);
    } else {
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        format.clearProperty(P::HwpxUnderlineStyle);
    }
    if (cf.underline != 0 && cf.underlineColor.isValid())
        format.setUnderlineColor(cf.underlineColor);
    else
        format.clearProperty(QTextFormat::TextUnderlineColor);
    if (!cf.fontFamily.isEmpty() || !cf.latinFontFamily.isEmpty()) {
        // The main family's list comes first and the Latin font's list after it.
        // removeDuplicates() keeps the first occurrence of a name, so the order of preference
        // stays. charFormatFromTextFormat relies on this order to tell a family chosen in the
        // editor from one that was built here.
        QStringList families = fontFallbackFamilies(cf.fontFamily);
        if (!cf.latinFontFamily.isEmpty() && cf.latinFontFamily != cf.fontFamily)
            families += fontFallbackFamilies(cf.latinFontFamily);
        families.removeDuplicates();
        if (!families.isEmpty())
            format.setFontFamilies(families);
    }
    setOrClear(format, P::HwpxLatinFont, cf.latinFontFamily);
    // The same two lists in the opposite order, for measuring and drawing ASCII text. When the
    // Latin font is the main family itself, the ordinary list already serves and the key is
    // dropped.
    if (!cf.latinFontFamily.isEmpty() && cf.latinFontFamily != cf.fontFamily) {
        QStringList list = fontFallbackFamilies(cf.latinFontFamily) + fontFallbackFamilies(cf.fontFamily);
        list.removeDuplicates();
        format.setProperty(P::BxLatinFamilies, list);
    } else {
        format.clearProperty(P::BxLatinFamilies);
    }
    // The default face for a docx source goes into the families list alone. BxOtherFont below
    // stores the name as the model has it, so the default does not come back as if the file had
    // named it.
    QString other = cf.otherFontFamily;
    if (other.isEmpty() && context.docxSource)
        other = QStringLiteral("맑은 고딕");
    if (!other.isEmpty() && other != cf.fontFamily) {
        QStringList list = fontFallbackFamilies(other) + fontFallbackFamilies(cf.fontFamily);
        list.removeDuplicates();
        format.setProperty(P::BxOtherFamilies, list);
    } else {
        format.clearProperty(P::BxOtherFamilies);
    }
    setOrClear(format, P::BxOtherFont, cf.otherFontFamily);
    setOrClear(format, P::BxFontSlots, cf.fontSlotsRaw);
    if (cf.fontSize > 0)
        format.setFontPointSize(cf.fontSize);
    if (cf.color.isValid())
        format.setForeground(cf.color);
    if (cf.bgColor.isValid())
        format.setBackground(cf.bgColor);
    if (cf.outlineColor.isValid())
        format.setTextOutline(QPen(cf.outlineColor, 1.0));
    // An offset of 0 is stored as a missing key, which the way back reads as 0.
    if (cf.baselineOffset != 0)
        format.setProperty(P::HwpxCharOffset, cf.baselineOffset);
    else
        format.clearProperty(P::HwpxCharOffset);
    // Other values, such as 3, leave the format's alignment alone. They come back through the JSON
    // record.
    if (cf.verticalAlign == 0)
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    else if (cf.verticalAlign == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (cf.verticalAlign == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Holds the whole record, also the fields written above. On the way back the live properties
    // replace those, and the rest is taken from here.
    format.setProperty(CharModelJson, compactJson(cf.toJson()));
}

// The reverse of charFormatToTextFormat. It also has to work for a format made in the editor,
// which has no JSON record; cf then starts with its defaults.
BxCharFormat charFormatFromTextFormat(const QTextCharFormat &format)
{
    BxCharFormat cf;
    // The record as built holds what the text document has no place for
    // (ruby, glow, emboss and the like); everything the text document
    // carries comes from its properties, so that edits reach the model.
    if (format.hasProperty(CharModelJson))
        cf = BxCharFormat::fromJson(parseObject(format.stringProperty(CharModelJson)));
    // A missing weight counts as 400. A weight of 600 is read as not bold, 700 and above as bold.
    cf.bold = (format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 400) >= 700;
    cf.italic = format.fontItalic();
    cf.strikethrough = format.fontStrikeOut();
    const QFont::Capitalization caps = format.fontCapitalization();
    cf.allCaps = caps == QFont::AllUppercase;
    cf.smallCaps = caps == QFont::SmallCaps;
    cf.hidden = format.boolProperty(P::BxCharHidden);
    cf.charBorder = format.intProperty(P::BxCharBorder) != 0;
    if (format.hasProperty(P::BxCharBorderColor))
        cf.charBorderColor = format.colorProperty(P::BxCharBorderColor);
    if (format.hasProperty(P::BxCharShadowColor)) {
        cf.shadow.color = format.colorProperty(P::BxCharShadowColor);
        cf.shadow.offsetX = format.doubleProperty(P::BxCharShadowOffsetX);
        cf.shadow.offsetY = format.doubleProperty(P::BxCharShadowOffsetY);
    } else {
        // The recorded shadow would otherwise return after it was removed from the text. The
        // invalid colour is what stands for "no shadow"; the offsets then have no effect on the
        // way out.
        cf.shadow.color = QColor();
    }
    const QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    if (underline == QTextCharFormat::NoUnderline) {
        cf.underline = 0;
    } else {
        // A style without a number of its own is read as 1, a plain underline.
        cf.underline = underline == QTextCharFormat::DotLine         ? 3
                       : underline == QTextCharFormat::DashUnderline ? 4
                       : underline == QTextCharFormat::WaveUnderline ? 5
                                                                     : 1;
        // Restores the kinds that were shown as a single line. Other values under this key are
        // ignored.
        const int kept = format.intProperty(P::HwpxUnderlineStyle);
        if (kept == 2 || kept == 6)
            cf.underline = kept;
    }
    // A colour without an underline is dropped, as charFormatToTextFormat writes it only together
    // with one.
    cf.underlineColor = cf.underline != 0 && format.hasProperty(QTextFormat::TextUnderlineColor)
                            ? format.underlineColor()
                            : QColor();
    // The families list starts with the family or a stand-in for it: a
    // family the editor did not change stays as the file named it. A run
    // without a family of its own gets at most its Latin font's list from
    // the build; any other list was chosen in the editor.
    const QStringList families = format.fontFamilies().toStringList();
    const bool builtWithoutFamily =
        cf.fontFamily.isEmpty()
        && (families.isEmpty()
            || (!cf.latinFontFamily.isEmpty()
                && families.first() == fontFallbackFamilies(cf.latinFontFamily).value(0)));
    const bool keptFamily = format.hasProperty(CharModelJson)
                            && (families.contains(cf.fontFamily) || builtWithoutFamily);
    if (!families.isEmpty() && !keptFamily)
        cf.fontFamily = families.first();
    cf.latinFontFamily = format.stringProperty(P::HwpxLatinFont);
    cf.otherFontFamily = format.stringProperty(P::BxOtherFont);
    cf.fontSlotsRaw = format.stringProperty(P::BxFontSlots);
    // 0 stands for "no size of its own", the same meaning that makes charFormatToTextFormat clear
    // the property.
    cf.fontSize = format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0
                      ? format.fontPointSize() : 0.0;
    // A stretch of 0 means that the format states none, so the recorded width stays.
    const int stretch = format.fontStretch();
    if (stretch > 0 && stretch != 100)
        cf.charWidth = stretch;
    else if (stretch == 100)
        cf.charWidth = 100;
    if (format.hasProperty(QTextFormat::FontLetterSpacing)) {
        const qreal spacing = format.fontLetterSpacing();
        // 95 % gives -5. A percentage of 0 is the unset value of a font and leaves the recorded
        // spacing alone.
        if (format.fontLetterSpacingType() == QFont::PercentageSpacing) {
            if (spacing > 0)
                cf.letterSpacing = spacing - 100;
        } else {
            // The font keeps an absolute spacing in 1/64 steps: when the
            // recorded spacing rounds to the one shown, it stands unchanged.
            const double size = cf.fontSize > 0 ? cf.fontSize : 10.0;
            // A spacing of 5 at 11 points is 0.55 points, which the font holds as 35/64 =
            // 0.546875. Computing back from that would give about 4.97, so the recorded 5 is
            // rounded in the same way and kept when both agree.
            QFont rounded;
            rounded.setLetterSpacing(QFont::AbsoluteSpacing, cf.letterSpacing / 100.0 * size);
            if (!format.hasProperty(CharModelJson) || rounded.letterSpacing() != spacing)
                cf.letterSpacing = spacing / size * 100;
        }
    }
    const QBrush fg = format.foreground();
    // A missing brush and one of style NoBrush both mean that the run has no colour of its own.
    cf.color = format.hasProperty(QTextFormat::ForegroundBrush) && fg.style() != Qt::NoBrush
                   ? fg.color() : QColor();
    // Colour and underline that runAttributesToTextFormat added to make a link look like one are
    // taken off again, so they do not become part of the run's own format.
    if (format.boolProperty(P::BxLinkDerivedColor))
        cf.color = QColor();
    if (format.boolProperty(P::BxLinkDerivedUnderline))
        cf.underline = 0;
    const QBrush bg = format.background();
    cf.bgColor = format.hasProperty(QTextFormat::BackgroundBrush) && bg.style() != Qt::NoBrush
                     ? bg.color() : QColor();
    const QPen outline = format.textOutline();
    // The outline counts only when the property is set, since textOutline() returns a pen in
    // either case.
    cf.outlineColor = format.hasProperty(QTextFormat::TextOutline) && outline.style() != Qt::NoPen
                          ? outline.color() : QColor();
    cf.baselineOffset = format.hasProperty(P::HwpxCharOffset) ? format.doubleProperty(P::HwpxCharOffset) : 0.0;
    const QTextCharFormat::VerticalAlignment va = format.verticalAlignment();
    if (va == QTextCharFormat::AlignSuperScript)
        cf.verticalAlign = 1;
    else if (va == QTextCharFormat::AlignSubScript)
        cf.verticalAlign = 2;
    else if (cf.verticalAlign != 3)
        cf.verticalAlign = 0; // a baseline alignment the build left untouched stays
    return cf;
}

// Must run after charFormatToTextFormat on the same format: that one sets NoUnderline for a run
// without underline and would wipe out the link's line. A run without link target and bookmark is
// marked as no anchor explicitly.
void runAttributesToTextFormat(QTextFormat &format, const BxRun &run)
{
    if (run.extras->linkUrl.isEmpty() && run.extras->linkBookmarkName.isEmpty()) {
        format.setProperty(QTextFormat::IsAnchor, false);
    } else {
        format.setProperty(QTextFormat::IsAnchor, true);
        format.setProperty(QTextFormat::AnchorHref, run.extras->linkUrl);
        // References to footnotes and endnotes are anchors too but keep the look of their text, so
        // they get neither link colour nor underline.
        const bool noteReference = run.extras->linkUrl.startsWith(QLatin1String("#fn-"))
                                   || run.extras->linkUrl.startsWith(QLatin1String("#en-"));
        if (!noteReference) {
            // The link look is applied only where the run states nothing itself. The marker key
            // set with it lets charFormatFromTextFormat tell this colour from one in the model.
            if (!run.charFormat->color.isValid()) {
                format.setForeground(linkColor());
                format.setProperty(P::BxLinkDerivedColor, true);
            }
            if (run.charFormat->underline == 0) {
                format.setProperty(QTextFormat::TextUnderlineStyle, QTextCharFormat::SingleUnderline);
                format.setProperty(P::BxLinkDerivedUnderline, true);
            }
        }
        // The details of a link are written only when present. runAttributesFromTextFormat reads
        // them only for an anchor.
        if (!run.extras->linkTooltip.isEmpty())
            format.setProperty(QTextFormat::TextToolTip, run.extras->linkTooltip);
        if (run.extras->linkTargetType != 0)
            format.setProperty(P::BxLinkTargetType, run.extras->linkTargetType);
        if (!run.extras->linkTarget.isEmpty())
            format.setProperty(P::BxLinkTarget, run.extras->linkTarget);
        if (!run.extras->linkBookmarkName.isEmpty())
            format.setProperty(P::BxLinkBookmarkName, run.extras->linkBookmarkName);
    }
    // A type of 0 means that the run is not a tracked change, and then the four keys are removed
    // together. The earlier character format is stored as JSON, in the same form as the model
    // record.
    if (run.extras->changeType != 0) {
        format.setProperty(P::HwpxTrackChangeType, run.extras->changeType);
        if (run.extras->previousCharFormat)
            format.setProperty(P::BxTrackPrevFormat, compactJson(run.extras->previousCharFormat->toJson()));
        else
            format.clearProperty(P::BxTrackPrevFormat);
        setOrClear(format, P::HwpxTrackChangeAuthor, run.extras->changeAuthor);
        if (run.extras->changeDate.isValid())
            format.setProperty(P::BxTrackChangeDate, run.extras->changeDate);
        else
            format.clearProperty(P::BxTrackChangeDate);
    } else {
        format.clearProperty(P::HwpxTrackChangeType);
        format.clearProperty(P::BxTrackPrevFormat);
        format.clearProperty(P::HwpxTrackChangeAuthor);
        format.clearProperty(P::BxTrackChangeDate);
    }
    setOrClear(format, P::BxBookmarkName, run.extras->bookmarkName);
    // The kind decides whether there is a form field at all; its name may be empty and is stored
    // even so. The raw bytes go through Base64, because the property holds text and must give back
    // the same bytes.
    if (run.extras->formFieldKind != 0) {
        format.setProperty(P::BxFormFieldName, run.extras->formFieldName);
        format.setProperty(P::BxFormFieldKind, run.extras->formFieldKind);
        setOrClear(format, P::BxFormFieldRaw, QString::fromLatin1(run.extras->formFieldRaw.toBase64()));
    } else {
        format.clearProperty(P::BxFormFieldName);
        format.clearProperty(P::BxFormFieldKind);
        format.clearProperty(P::BxFormFieldRaw);
    }
    setOrClear(format, P::BxCrossRefTarget, run.extras->crossRefTarget);
    setOrClear(format, P::DocxFieldInstrText, run.extras->fieldInstruction);
    // Field codes are kept so that a rebuilt model still has each field's
    // begin and end.
    setOrClear(format, P::BxFieldRaw, QString::fromLatin1(run.extras->fieldRaw.toBase64()));
    // 0 means that the run shares no element, and the missing key reads back as 0.
    if (run.extras->sharedElement != 0)
        format.setProperty(P::BxRunSharedElement, run.extras->sharedElement);
    else
        format.clearProperty(P::BxRunSharedElement);
    setOrClear(format, P::BxRunKeptAttributes, run.extras->keptAttributes);
    // An empty text form removes the key, like the other optional texts.
    setOrClear(format, P::BxRunPositionalTab, run.extras->positionalTab.toText());
}

// The counterpart of the tracked-change part of runAttributesToTextFormat for objects. The four
// keys are cleared first, so that a change left in the format from before does not stick to the
// object.
void objectChangeToTextFormat(QTextFormat &format, const BxBlock &object)
{
    for (int key : {int(P::HwpxTrackChangeType), int(P::HwpxTrackChangeAuthor), int(P::BxTrackChangeDate),
                    int(P::BxTrackPrevFormat)})
        format.clearProperty(key);
    const BxBlockExtras &x = object.extras;
    // Objects carry change types 1 and 2 only. Other types end here with the keys cleared.
    if (x.changeType != 1 && x.changeType != 2)
        return;
    format.setProperty(P::HwpxTrackChangeType, x.changeType);
    setOrClear(format, P::HwpxTrackChangeAuthor, x.changeAuthor);
    if (x.changeDate.isValid())
        format.setProperty(P::BxTrackChangeDate, x.changeDate);
}

// A type other than 1 or 2 is read as 0, and author and date are emptied with it, so the object
// holds no details of a change it does not have.
void objectChangeFromTextFormat(const QTextFormat &format, BxBlock &object)
{
    const int type = format.intProperty(P::HwpxTrackChangeType);
    object.extras.edit([&](BxBlockExtras &x) {
        x.changeType = type == 1 || type == 2 ? type : 0;
        x.changeAuthor = x.changeType != 0 ? format.stringProperty(P::HwpxTrackChangeAuthor) : QString();
        x.changeDate = x.changeType != 0 ? format.property(P::BxTrackChangeDate).toDateTime() : QDateTime();
    });
}

void runAttributesFromTextFormat(const QTextCharFormat &format, BxRun &run)
{
    // Most fragments carry none of these: edit() keeps no record for them.
    run.extras.edit([&format](BxRunExtras &x) {
        // For a run that is not an anchor the link fields are left untouched. A link to a bookmark
        // is an anchor too, possibly with an empty address.
        if (format.isAnchor()) {
            x.linkUrl = format.anchorHref();
            x.linkTooltip = format.toolTip();
            x.linkTargetType = format.intProperty(P::BxLinkTargetType);
            // A value of another type under this key is not a target written by
            // runAttributesToTextFormat, so it is skipped.
            if (format.property(P::BxLinkTarget).typeId() == QMetaType::QString)
                x.linkTarget = format.stringProperty(P::BxLinkTarget);
            x.linkBookmarkName = format.stringProperty(P::BxLinkBookmarkName);
        }
        x.changeType = format.intProperty(P::HwpxTrackChangeType);
        if (x.changeType != 0) {
            x.changeAuthor = format.stringProperty(P::HwpxTrackChangeAuthor);
            x.changeDate = format.property(P::BxTrackChangeDate).toDateTime();
            // Without the key the run has no earlier format, for example when text was inserted
            // rather than reformatted.
            if (format.hasProperty(P::BxTrackPrevFormat))
                x.previousCharFormat = BxCharFormat::fromJson(parseObject(format.stringProperty(P::BxTrackPrevFormat)));
        }
        x.bookmarkName = format.stringProperty(P::BxBookmarkName);
        x.formFieldKind = format.intProperty(P::BxFormFieldKind);
        if (x.formFieldKind != 0) {
            x.formFieldName = format.stringProperty(P::BxFormFieldName);
            x.formFieldRaw = QByteArray::fromBase64(format.stringProperty(P::BxFormFieldRaw).toLatin1());
        }
        x.crossRefTarget = format.stringProperty(P::BxCrossRefTarget);
        x.fieldInstruction = format.stringProperty(P::DocxFieldInstrText);
        x.fieldRaw = QByteArray::fromBase64(format.stringProperty(P::BxFieldRaw).toLatin1());
        x.sharedElement = format.intProperty(P::BxRunSharedElement);
        x.keptAttributes = format.stringProperty(P::BxRunKeptAttributes);
        x.positionalTab = BxPositionalTab::fromText(format.stringProperty(P::BxRunPositionalTab));
        // The position belongs to the kept XML and is read only along with it; -1 means that no
        // position was stored.
        if (format.hasProperty(P::HwpxExtraXml)) {
            x.extraXml = format.property(P::HwpxExtraXml).toByteArray();
            x.extraXmlAt = format.hasProperty(P::BxRunExtraXmlAt) ? format.intProperty(P::BxRunExtraXmlAt) : -1;
        }
    });
}

void appendRunMerging(QList<BxRun> &runs, const BxRun &run)
{
    // The build puts a run's kept XML on its first character only, so that
    // run comes back as two fragments: the first with the XML, the rest
    // without. Join exactly those; runs without kept XML stay as they are,
    // or a control such as a check box would be written once per piece.
    // A run without text (a control carried on its neighbour) is not such
    // a first piece: the text after it is a run of its own.
    if (!runs.isEmpty() && !runs.last().extras->extraXml.isEmpty() && !runs.last().text.isEmpty()
        && run.extras->extraXml.isEmpty() && continuesRun(runs.last(), run)) {
        // A run "Hello" with kept XML comes back as "H" and "ello" and is joined to "Hello" here.
        // The last run keeps its XML and its position, so a further matching piece is joined as
        // well.
        runs.last().text += run.text;
        return;
    }
    runs.append(run);
}

// Compares copies whose text is emptied, so that everything else BxRun compares must agree. The
// kept XML is taken out of the earlier run alone: it sits on the first piece, and a following
// piece with XML of its own is thereby not a continuation.
bool continuesRun(const BxRun &last, const BxRun &run)
{
    BxRun lastProbe = last;
    lastProbe.text.clear();
    // Only an existing record is opened for editing; a run without extras has no XML to remove.
    if (!lastProbe.extras.isNull()) {
        lastProbe.extras.ref().extraXml.clear();
        lastProbe.extras.ref().extraXmlAt = -1;
    }
    BxRun probe = run;
    probe.text.clear();
    return probe == lastProbe;
}

void paraFormatToBlockFormat(QTextBlockFormat &format, const BxParaFormat &pf)
{
    // Alignments 3 and 4 both show as justified. The extra key below marks 4, so that
    // paraFormatFromBlockFormat can tell them apart; unknown values fall back to left.
    switch (pf.alignment) {
    case 1: format.setAlignment(Qt::AlignHCenter); break;
    case 2: format.setAlignment(Qt::AlignRight); break;
    case 3:
    case 4: format.setAlignment(Qt::AlignJustify); break;
    default: format.setAlignment(Qt::AlignLeft); break;
    }
    if (pf.alignment == 4)
        format.setProperty(P::HwpxDistributeAlign, true);
    // The model's left indent is where a hanging first line starts, while Qt measures its text
    // indent from the left margin. With a left indent of 10 and a first line of -20 the margin
    // becomes 30: the first line starts at 10 and the others at 30.
    const qreal hang = pf.firstLineIndent < 0 ? -pf.firstLineIndent : 0.0;
    format.setLeftMargin(pf.leftIndent + hang);
    format.setRightMargin(pf.rightIndent);
    format.setTextIndent(pf.firstLineIndent);
    format.setTopMargin(pf.spaceBefore);
    format.setBottomMargin(pf.spaceAfter);
    if (!pf.shadingColor.isEmpty())
        format.setProperty(P::BxParaShadingColor, pf.shadingColor);
    // One side with a style is enough to store all four. The list is flat, with style, width,
    // colour and gap for top, bottom, left and right, which makes 16 values; the reader checks
    // that number and depends on this order.
    if (pf.borderTop.style || pf.borderBottom.style || pf.borderLeft.style || pf.borderRight.style) {
        QVariantList list;
        auto add = [&list](const BxBorderLine &l, double gap) {
            list << l.style << l.width << (l.color.isValid() ? l.color.name() : QString()) << gap;
        };
        add(pf.borderTop, pf.borderGapTop);
        add(pf.borderBottom, pf.borderGapBottom);
        add(pf.borderLeft, pf.borderGapLeft);
        add(pf.borderRight, pf.borderGapRight);
        format.setProperty(P::BxParaBorder, list);
    } else {
        format.clearProperty(P::BxParaBorder);
    }
    setOrClear(format, P::BxParaBorderNone, pf.borderNoneRaw);
    // A start of 1 is the default and is not stored; the reader gives 1 for a missing key.
    if (pf.numberingStart != 1)
        format.setProperty(P::BxParaNumberingStart, pf.numberingStart);
    if (pf.autoSpaceEAsianEng)
        format.setProperty(P::BxParaAutoSpaceEng, true);
    if (pf.autoSpaceEAsianNum)
        format.setProperty(P::BxParaAutoSpaceNum, true);
    // The stops are stored as one JSON array, since a text format has no list of objects as a
    // property.
    if (!pf.tabStops.isEmpty()) {
        QJsonArray stops;
        for (const BxTabStop &stop : pf.tabStops)
            stops.append(stop.toJson());
        format.setProperty(P::BxParaTabStops,
                           QString::fromUtf8(QJsonDocument(stops).toJson(QJsonDocument::Compact)));
    } else {
        format.clearProperty(P::BxParaTabStops);
    }
    // The raw texts from here on are carried along unchanged, so that the list and page settings
    // of the paragraph can be written back.
    setOrClear(format, P::BxPageHidingRaw, pf.pageHidingRaw);
    setOrClear(format, P::BxPageNumRestartRaw, pf.pageNumberRestartRaw);
    setOrClear(format, P::BxParaShapeRaw, pf.paraShapeRaw);
    setOrClear(format, P::BxParaListRaw, pf.listDefRaw);
    setOrClear(format, P::BxParaListLevelText, pf.listLevelText);
    setOrClear(format, P::BxParaListId, pf.listId);
    setOrClear(format, P::BxParaWordListRaw, pf.wordListRaw);
    // The list mark's own character format, kept in the list definition of
    // the paragraph's level.
    const QByteArray markJson = QByteArray::fromBase64(
        rawXmlAttribute(paraHeadForLevel(pf.listDefRaw), QStringLiteral("bxCharPr")).toLatin1());
    // A level without this attribute gives empty bytes, which are no JSON object, and the mark
    // then has no font of its own.
    const QJsonDocument mark = QJsonDocument::fromJson(markJson);
    if (mark.isObject()) {
        // A fresh format sends the mark through the same rules for size, spacing and fallback
        // families as ordinary text. Only the resulting font is kept.
        QTextCharFormat markFormat;
        charFormatToTextFormat(markFormat, BxCharFormat::fromJson(mark.object()));
        format.setProperty(P::BxListMarkFont, markFormat.font());
    } else {
        format.clearProperty(P::BxListMarkFont);
    }
    if (pf.outlineLevel > 0)
        format.setHeadingLevel(pf.outlineLevel);
    if (pf.outlineNumbered)
        format.setProperty(P::BxOutlineNumbered, true);
    else
        format.clearProperty(P::BxOutlineNumbered);
    // A pitch of 0 or less means that the source stated none. The gap has a meaning only beside a
    // pitch.
    if (pf.lines.authoredLinePitch > 0) {
        format.setProperty(P::BxAuthoredLinePitch, pf.lines.authoredLinePitch);
        if (pf.lines.authoredLineGap != 0)
            format.setProperty(P::BxAuthoredLineGap, pf.lines.authoredLineGap);
        else
            format.clearProperty(P::BxAuthoredLineGap);
    }
    if (pf.lines.authoredBaseline > 0)
        format.setProperty(P::BxAuthoredBaseline, pf.lines.authoredBaseline);
    else
        format.clearProperty(P::BxAuthoredBaseline);
    // Mode 4 holds a multiple, so 1.6 becomes 160 %. Modes 3 and 5 hold a height for a fixed and a
    // minimum line, modes 1 and 2 stand for 150 % and 200 %, and others give single spacing.
    switch (pf.lineSpacingMode) {
    case 1: format.setLineHeight(150, QTextBlockFormat::ProportionalHeight); break;
    case 2: format.setLineHeight(200, QTextBlockFormat::ProportionalHeight); break;
    case 3: format.setLineHeight(pf.lineSpacingValue, QTextBlockFormat::FixedHeight); break;
    case 4: format.setLineHeight(100 * pf.lineSpacingValue, QTextBlockFormat::ProportionalHeight); break;
    case 5: format.setLineHeight(pf.lineSpacingValue, QTextBlockFormat::MinimumHeight); break;
    default: format.setLineHeight(100, QTextBlockFormat::ProportionalHeight); break;
    }
    // The pitch taken from the source beats the spacing mode, so this has to come after the
    // switch.
    if (pf.lines.authoredLinePitch > 0)
        format.setLineHeight(pf.lines.authoredLinePitch, QTextBlockFormat::FixedHeight);
    // Mode and value are kept in keys of their own, because the Qt line height no longer tells
    // them: it may hold the authored pitch, and 150 % could come from mode 1 or from mode 4.
    format.setProperty(P::HwpxLineSpacingMode, pf.lineSpacingMode);
    format.setProperty(P::HwpxLineSpacingValue, pf.lineSpacingValue);
    format.setPageBreakPolicy(pf.pageBreakBefore ? QTextFormat::PageBreak_AlwaysBefore
                                                 : QTextFormat::PageBreak_Auto);
    if (pf.columnBreakBefore)
        format.setProperty(P::BxColumnBreak, true);
    else
        format.clearProperty(P::BxColumnBreak);
    // Bit 1 keeps with the next paragraph, bit 2 keeps the lines together and bit 4 says that
    // widow control is off. The last one is inverted so that an ordinary paragraph gives 0 and
    // needs no key. Keep with next without widow control gives 1 + 4 = 5.
    const int keep = (pf.keepWithNext ? 1 : 0) | (pf.keepLinesTogether ? 2 : 0) | (pf.widowControl ? 0 : 4);
    if (keep)
        format.setProperty(P::HwpxKeepFlags, keep);
    else
        format.clearProperty(P::HwpxKeepFlags);
    if (pf.bulletType)
        format.setProperty(P::HwpxBulletType, pf.bulletType);
    else
        format.clearProperty(P::HwpxBulletType);
    setOrClear(format, P::HwpxBulletCustomChar, pf.bulletCustomChar);
    setOrClear(format, P::HwpxBulletCheckedChar, pf.bulletCheckedChar);
    setOrClear(format, P::BxWordListSuffix, pf.listSuffix);
    // -1 means that the paragraph states nothing. 0 is a real value and must be stored.
    if (pf.wordWrap >= 0)
        format.setProperty(P::BxWordWrap, pf.wordWrap);
    else
        format.clearProperty(P::BxWordWrap);
    if (pf.bulletChecked)
        format.setProperty(P::HwpxBulletChecked, true);
    else
        format.clearProperty(P::HwpxBulletChecked);
    // The line count belongs to the drop cap and goes away with it.
    if (pf.dropCap) {
        format.setProperty(P::BxDropCap, pf.dropCap);
        format.setProperty(P::BxDropCapLines, pf.dropCapLines);
    } else {
        format.clearProperty(P::BxDropCap);
        format.clearProperty(P::BxDropCapLines);
    }
    // The MIME type describes the image data, so both are written and cleared as a pair.
    if (!pf.bulletImageData.isEmpty()) {
        format.setProperty(P::BxBulletImage, pf.bulletImageData);
        format.setProperty(P::BxBulletImageMime, pf.bulletImageMimeType);
    } else {
        format.clearProperty(P::BxBulletImage);
        format.clearProperty(P::BxBulletImageMime);
    }
    if (pf.numberingType)
        format.setProperty(P::HwpxNumberingType, pf.numberingType);
    else
        format.clearProperty(P::HwpxNumberingType);
    // Levels count from 1 here. A missing key reads back as 0, no level.
    if (pf.numberingLevel >= 1)
        format.setProperty(P::HwpxNumberingLevel, pf.numberingLevel);
    else
        format.clearProperty(P::HwpxNumberingLevel);
    // A format property holds a QVariant, so the numbers are copied into a QVariantList; the
    // reader converts them back one by one. An empty list is stored as a missing key.
    const QList<int> lineStarts = pf.lines.authoredLineStarts();
    if (!lineStarts.isEmpty()) {
        QVariantList starts;
        for (int s : lineStarts)
            starts << s;
        format.setProperty(P::HwpxAuthoredLineStarts, starts);
    } else {
        format.clearProperty(P::HwpxAuthoredLineStarts);
    }
    const QList<double> lineHeights = pf.lines.authoredLineHeights();
    if (!lineHeights.isEmpty()) {
        QVariantList heights;
        for (double h : lineHeights)
            heights << h;
        format.setProperty(P::HwpxAuthoredLineHeights, heights);
    } else {
        format.clearProperty(P::HwpxAuthoredLineHeights);
    }
    // A length of 0 is valid for an empty paragraph; a negative one means that none was recorded.
    if (pf.lines.authoredTextLength >= 0)
        format.setProperty(P::HwpxAuthoredTextLength, pf.lines.authoredTextLength);
    else
        format.clearProperty(P::HwpxAuthoredTextLength);
    // The whole record, including what has no key above. paraFormatFromBlockFormat begins with it.
    format.setProperty(ParaModelJson, compactJson(pf.toJson()));
}

// Keeps the spacing of a paragraph in a cell as text "before,after", for example "6,3", apart from
// the block margins, which may be 0 there. Seventeen significant digits are enough to get the same
// double back.
void applyCellParaSpacing(QTextFormat &format, const BxParaFormat &pf)
{
    if (pf.spaceBefore == 0 && pf.spaceAfter == 0) {
        format.clearProperty(P::BxCellParaSpacing);
        return;
    }
    format.setProperty(P::BxCellParaSpacing,
                       QStringLiteral("%1,%2")
                           .arg(QString::number(pf.spaceBefore, 'g', 17),
                                QString::number(pf.spaceAfter, 'g', 17)));
}

// Reads the paragraph as usual and then puts the kept spacing back where the block margin is 0.
// With "6,3", a top margin of 0 and a bottom margin of 8 the result is 6 before and 8 after, so a
// margin set on the block wins.
BxParaFormat cellParaFormatFromBlockFormat(const QTextBlockFormat &format)
{
    BxParaFormat pf = paraFormatFromBlockFormat(format);
    if (!format.hasProperty(P::BxCellParaSpacing))
        return pf;
    const QStringList parts = format.stringProperty(P::BxCellParaSpacing).split(QLatin1Char(','));
    // Text without exactly two parts is ignored, and the block's own margins stand.
    if (parts.size() != 2)
        return pf;
    if (format.topMargin() == 0)
        pf.spaceBefore = parts.at(0).toDouble();
    if (format.bottomMargin() == 0)
        pf.spaceAfter = parts.at(1).toDouble();
    return pf;
}

// The reverse of paraFormatToBlockFormat. Fields read without a check are reset by a missing key,
// which is how a removal in the editor reaches the model; fields guarded by hasProperty() keep the
// recorded value instead. Choose between the two deliberately when adding a field.
BxParaFormat paraFormatFromBlockFormat(const QTextBlockFormat &format)
{
    BxParaFormat pf;
    if (format.hasProperty(ParaModelJson))
        pf = BxParaFormat::fromJson(parseObject(format.stringProperty(ParaModelJson)));
    // Justified text without the distribute key is 3. Alignments that match none of the tests
    // count as left.
    const Qt::Alignment align = format.alignment();
    if (align & Qt::AlignHCenter)
        pf.alignment = 1;
    else if (align & Qt::AlignRight)
        pf.alignment = 2;
    else if (align & Qt::AlignJustify)
        pf.alignment = format.boolProperty(P::HwpxDistributeAlign) ? 4 : 3;
    else
        pf.alignment = 0;
    pf.firstLineIndent = format.textIndent();
    // Undoes the shift made for a hanging first line: a margin of 30 with a text indent of -20
    // gives the left indent 10 again. The first line indent must be read before this.
    const qreal hang = pf.firstLineIndent < 0 ? -pf.firstLineIndent : 0.0;
    pf.leftIndent = format.leftMargin() - hang;
    pf.rightIndent = format.rightMargin();
    pf.spaceBefore = format.topMargin();
    pf.spaceAfter = format.bottomMargin();
    // A section start breaks the page by itself; the paragraph's own flag is
    // the one it came with.
    if (!(format.hasProperty(P::HwpxSectionId) && format.hasProperty(ParaModelJson)))
        pf.pageBreakBefore = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    pf.columnBreakBefore = format.boolProperty(P::BxColumnBreak);
    // Preferred over the Qt line height, which may hold the authored pitch instead of the
    // paragraph's spacing.
    if (format.hasProperty(P::HwpxLineSpacingMode)) {
        pf.lineSpacingMode = format.intProperty(P::HwpxLineSpacingMode);
        pf.lineSpacingValue = format.doubleProperty(P::HwpxLineSpacingValue);
    }
    // A built paragraph without the key had 0 for its flags, and reading that 0 turns widow
    // control on. A block with neither key nor record keeps the defaults of BxParaFormat.
    if (format.hasProperty(P::HwpxKeepFlags) || format.hasProperty(ParaModelJson)) {
        const int keep = format.intProperty(P::HwpxKeepFlags);
        pf.keepWithNext = keep & 1;
        pf.keepLinesTogether = keep & 2;
        pf.widowControl = !(keep & 4);
    }
    // For a block whose spacing was set through Qt alone the mode is derived from the height: 160
    // % becomes mode 4 with 1.6, and a fixed height of 18 becomes mode 3 with 18.
    if (!format.hasProperty(P::HwpxLineSpacingValue) && format.lineHeight() > 0) {
        const qreal h = format.lineHeight();
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
        case QTextBlockFormat::LineDistanceHeight:
            pf.lineSpacingMode = 4;
            pf.lineSpacingValue = h / 100;
            break;
        case QTextBlockFormat::FixedHeight:
            pf.lineSpacingMode = 3;
            pf.lineSpacingValue = h;
            break;
        case QTextBlockFormat::MinimumHeight:
            pf.lineSpacingMode = 5;
            pf.lineSpacingValue = h;
            break;
        default:
            break;
        }
    }
    // Everything below is set in the editor or kept by the build in its own
    // key; the keys say what the paragraph is now.
    pf.shadingColor = format.stringProperty(P::BxParaShadingColor);
    const QVariantList border = format.property(P::BxParaBorder).toList();
    // The list must have the 16 values written by paraFormatToBlockFormat. A list of another size
    // is not taken apart, and the recorded borders stay.
    if (border.size() == 16) {
        BxBorderLine *sides[4] = {&pf.borderTop, &pf.borderBottom, &pf.borderLeft, &pf.borderRight};
        double *gaps[4] = {&pf.borderGapTop, &pf.borderGapBottom, &pf.borderGapLeft, &pf.borderGapRight};
        // The arrays name the sides in the order they were written, so side i takes the values 4 *
        // i to 4 * i + 3; the left border, i = 2, has 8 to 11.
        for (int i = 0; i < 4; ++i) {
            sides[i]->style = border.at(4 * i).toInt();
            sides[i]->width = border.at(4 * i + 1).toDouble();
            const QString colour = border.at(4 * i + 2).toString();
            sides[i]->color = colour.isEmpty() ? QColor() : QColor::fromString(colour);
            *gaps[i] = border.at(4 * i + 3).toDouble();
        }
    } else if (!format.hasProperty(P::BxParaBorder)) {
        // The borders were removed from the text, so the recorded ones must not return. A style of
        // 0 is enough, as paraFormatToBlockFormat tests the styles alone.
        pf.borderTop.style = pf.borderBottom.style = pf.borderLeft.style = pf.borderRight.style = 0;
    }
    pf.borderNoneRaw = format.stringProperty(P::BxParaBorderNone);
    if (format.hasProperty(P::HwpxAuthoredLineStarts)) {
        QList<int> starts;
        for (const QVariant &v : format.property(P::HwpxAuthoredLineStarts).toList())
            starts.append(v.toInt());
        pf.lines.setAuthoredLineStarts(starts);
    }
    // The widths decide whether tabs are taken over at all. Types and leaders accompany them, and
    // a missing list stays empty.
    if (format.hasProperty(P::BxAuthoredTabWidths)) {
        BxAuthoredTabs tabs;
        for (const QVariant &v : format.property(P::BxAuthoredTabWidths).toList())
            tabs.widths.append(v.toDouble());
        for (const QVariant &v : format.property(P::BxAuthoredTabTypes).toList())
            tabs.types.append(v.toInt());
        for (const QVariant &v : format.property(P::BxAuthoredTabLeaders).toList())
            tabs.leaders.append(v.toInt());
        pf.lines.authoredTabs = tabs;
    }
    if (format.hasProperty(P::HwpxAuthoredLineHeights)) {
        QList<double> heights;
        for (const QVariant &v : format.property(P::HwpxAuthoredLineHeights).toList())
            heights.append(v.toDouble());
        pf.lines.setAuthoredLineHeights(heights);
    }
    if (format.hasProperty(P::HwpxAuthoredTextLength))
        pf.lines.authoredTextLength = format.intProperty(P::HwpxAuthoredTextLength);
    // intProperty() would give 0 for a missing key, while a missing key here means a start of 1.
    pf.numberingStart = format.hasProperty(P::BxParaNumberingStart)
                            ? format.intProperty(P::BxParaNumberingStart) : 1;
    pf.autoSpaceEAsianEng = format.boolProperty(P::BxParaAutoSpaceEng);
    pf.autoSpaceEAsianNum = format.boolProperty(P::BxParaAutoSpaceNum);
    // The record may have filled the list already. Without clearing, its stops would appear twice,
    // and removed ones would come back.
    pf.tabStops.clear();
    if (format.hasProperty(P::BxParaTabStops)) {
        for (const QJsonValue &stop : QJsonDocument::fromJson(format.stringProperty(P::BxParaTabStops).toUtf8()).array())
            pf.tabStops.append(BxTabStop::fromJson(stop.toObject()));
    }
    if (format.hasProperty(P::BxPageHidingRaw))
        pf.pageHidingRaw = format.stringProperty(P::BxPageHidingRaw);
    if (format.hasProperty(P::BxPageNumRestartRaw))
        pf.pageNumberRestartRaw = format.stringProperty(P::BxPageNumRestartRaw);
    if (format.hasProperty(P::BxParaShapeRaw))
        pf.paraShapeRaw = format.stringProperty(P::BxParaShapeRaw);
    // No check for the keys here: a missing one gives empty text, and the paragraph is no longer
    // in the recorded list.
    pf.listDefRaw = format.stringProperty(P::BxParaListRaw);
    pf.listLevelText = format.stringProperty(P::BxParaListLevelText);
    pf.listId = format.stringProperty(P::BxParaListId);
    pf.wordListRaw = format.stringProperty(P::BxParaWordListRaw);
    pf.outlineNumbered = format.boolProperty(P::BxOutlineNumbered);
    if (format.hasProperty(P::BxAuthoredLinePitch))
        pf.lines.authoredLinePitch = format.doubleProperty(P::BxAuthoredLinePitch);
    if (format.hasProperty(P::BxAuthoredLineGap))
        pf.lines.authoredLineGap = format.doubleProperty(P::BxAuthoredLineGap);
    if (format.hasProperty(P::BxAuthoredBaseline))
        pf.lines.authoredBaseline = format.doubleProperty(P::BxAuthoredBaseline);
    // A missing key reads as 0, which removes the recorded bullet. A number outside 0 to 6 is
    // ignored and the recorded type stays.
    const int bullet = format.intProperty(P::HwpxBulletType);
    if (bullet >= 0 && bullet <= 6)
        pf.bulletType = bullet;
    pf.bulletCustomChar = format.stringProperty(P::HwpxBulletCustomChar);
    pf.bulletCheckedChar = format.stringProperty(P::HwpxBulletCheckedChar);
    pf.listSuffix = format.stringProperty(P::BxWordListSuffix);
    // The default must be -1, because 0 is a value of its own.
    pf.wordWrap = format.hasProperty(P::BxWordWrap) ? format.intProperty(P::BxWordWrap) : -1;
    pf.bulletChecked = format.boolProperty(P::HwpxBulletChecked);
    if (format.hasProperty(P::BxDropCap)) {
        // Kinds outside 0 to 2 are ignored. A line count of 1 or less is not taken over either,
        // and the recorded or default count stays.
        const int drop = format.intProperty(P::BxDropCap);
        if (drop >= 0 && drop <= 2)
            pf.dropCap = drop;
        if (format.intProperty(P::BxDropCapLines) > 1)
            pf.dropCapLines = format.intProperty(P::BxDropCapLines);
    } else {
        pf.dropCap = 0;
    }
    if (format.hasProperty(P::BxBulletImage)) {
        pf.bulletImageData = format.property(P::BxBulletImage).toByteArray();
        pf.bulletImageMimeType = format.stringProperty(P::BxBulletImageMime);
    } else {
        // Empties the image that the record may have brought back, so that a removed picture
        // bullet stays removed.
        pf.bulletImageData.clear();
        pf.bulletImageMimeType.clear();
    }
    // As with the bullets, a missing key gives 0 and ends the numbering, while a number above 10
    // or below 0 leaves the recorded type.
    const int numbering = format.intProperty(P::HwpxNumberingType);
    if (numbering >= 0 && numbering <= 10)
        pf.numberingType = numbering;
    pf.numberingLevel = format.intProperty(P::HwpxNumberingLevel);
    return pf;
}

} // namespace brixo::Doc
