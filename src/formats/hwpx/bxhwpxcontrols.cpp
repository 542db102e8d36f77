// What a run holds besides text: embedded objects and object containers,
// controls (fields, headers and footers, columns, page numbering, notes),
// fields written straight into the run, and section properties.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bximage.h"
#include "doc/bxpagesetup.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxconnector.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

QStringView localPart(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

QByteArray wrapControl(const QByteArray &markup)
{
    return QByteArrayLiteral("<hp:ctrl>") + markup + QByteArrayLiteral("</hp:ctrl>");
}

} // namespace

bool BxHwpxParserPrivate::readRunObject(QXmlStreamReader &reader, BxParagraph &paragraph,
                                        BxRun &run)
{
    const QStringView name = reader.name();
    if (name == u"tbl") {
        auto table = std::make_unique<BxTable>();
        if (parseTable(reader, *table)) {
            table->extras.set(&BxBlockExtras::beforeText, !hasVisibleTextBefore(paragraph, run.text));
            notePending(table.get());
            pendingTables.push_back(std::move(table));
        }
    } else if (name == u"pic" || name == u"drawingObj") {
        const size_t before = pendingPictures.size();
        parsePicture(reader);
        if (pendingPictures.size() > before)
            pendingPictures.back()->extras.set(&BxBlockExtras::beforeText, !hasVisibleTextBefore(paragraph, run.text));
    } else if (name == u"container") {
        readObjectContainer(reader);
    } else if (name == u"secPr") {
        noteSectionChange();
        if (currentSection)
            parseSectionProperties(reader, currentSection->pageSetup, bodySection);
        else
            reader.skipCurrentElement();
    } else if (name == u"ctrl") {
        noteSectionChange();
        readControl(reader, paragraph, run);
    } else if (name == u"pageNum") {
        run.text += QLatin1String("{page}");
        reader.skipCurrentElement();
    } else if (name == u"pageNumCtrl") {
        reader.skipCurrentElement();
    } else if (name == u"fieldBegin") {
        readRunField(reader, run);
    } else if (name == u"fieldEnd") {
        pendingFieldPath.clear();
        reader.skipCurrentElement();
    } else {
        const size_t before = pendingShapes.size();
        const bool read = readShapeElement(reader);
        if (pendingShapes.size() > before)
            pendingShapes.back()->extras.set(&BxBlockExtras::beforeText, !hasVisibleTextBefore(paragraph, run.text));
        return read;
    }
    return true;
}

void BxHwpxParserPrivate::readObjectContainer(QXmlStreamReader &reader)
{
    const size_t tablesBefore = pendingTables.size();
    const size_t picturesBefore = pendingPictures.size();
    const size_t shapesBefore = pendingShapes.size();
    const size_t groupsBefore = pendingShapeGroups.size();
    const size_t connectorsBefore = pendingConnectors.size();

    const QByteArray markup = captureXmlSubtree(reader);
    const QByteArray wrapped =
        QByteArrayLiteral("<r xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
                          "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\">")
        + markup + QByteArrayLiteral("</r>");
    QXmlStreamReader inner(wrapped);
    while (!inner.atEnd() && !inner.hasError()) {
        if (inner.readNext() == QXmlStreamReader::StartElement && inner.name() == u"container")
            break;
    }
    walkXmlChildren(inner, [&] {
        const QStringView name = inner.name();
        if (name == u"pic" || name == u"drawingObj") {
            parsePicture(inner);
        } else if (name == u"tbl") {
            auto table = std::make_unique<BxTable>();
            if (parseTable(inner, *table)) {
                notePending(table.get());
                pendingTables.push_back(std::move(table));
            }
        } else if (!readShapeElement(inner)) {
            return BxXmlStep::Descend;
        }
        return BxXmlStep::Consumed;
    });

    // The members stand where the container puts them, not in the text.
    std::vector<BxImage *> pictures;
    for (size_t i = picturesBefore; i < pendingPictures.size(); ++i)
        pictures.push_back(pendingPictures[i].get());
    std::vector<BxShape *> shapes;
    for (size_t i = shapesBefore; i < pendingShapes.size(); ++i)
        shapes.push_back(pendingShapes[i].get());
    if (pendingTables.size() == tablesBefore && pendingShapeGroups.size() == groupsBefore
        && pendingConnectors.size() == connectorsBefore)
        placeContainerMembers(markup, pictures, shapes, currentSection ? &currentSection->pageSetup.margins : nullptr);

    // A container of pictures and drawing objects is kept whole with its
    // first picture (or, holding no picture, its first drawing object); its
    // members stay objects of their own for everything but an HWPX save,
    // which writes the container as it was while every member is still
    // there. A picture whose binary item the package lacks keeps its
    // reference as read.
    const size_t added = pendingPictures.size() - picturesBefore;
    const size_t shapesAdded = pendingShapes.size() - shapesBefore;
    if (added + shapesAdded == 0 || pendingTables.size() != tablesBefore
        || pendingShapeGroups.size() != groupsBefore
        || pendingConnectors.size() != connectorsBefore
        || size_t(markup.count("binaryItemIDRef=")) != added)
        return;
    ++pictureGroupCounter;
    for (size_t i = picturesBefore; i < pendingPictures.size(); ++i) {
        BxImage &picture = *pendingPictures[i];
        picture.inGroupOf = pictureGroupCounter;
        picture.inGroupIndex = int(i - picturesBefore);
        picture.groupSize = int(added + shapesAdded);
    }
    for (size_t i = shapesBefore; i < pendingShapes.size(); ++i) {
        BxShape &shape = *pendingShapes[i];
        shape.inGroupOf = pictureGroupCounter;
        shape.inGroupIndex = int(added + i - shapesBefore);
    }
    // The captions of its members were read as paragraphs of their own: the
    // kept group leaves them out, or they would come back twice, and the
    // paragraphs stay ordinary ones.
    QSet<const BxBlock *> members;
    for (size_t i = picturesBefore; i < pendingPictures.size(); ++i)
        members.insert(pendingPictures[i].get());
    for (size_t i = shapesBefore; i < pendingShapes.size(); ++i)
        members.insert(pendingShapes[i].get());
    for (auto &caption : pendingTableCaptions) {
        if (members.contains(caption.first))
            caption.first = nullptr;
    }
    static const QRegularExpression captionPattern(
        QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)caption\\b[^>]*?(/>|>.*?</\\1caption>)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QByteArray kept =
        markup.contains("caption") ? QString::fromUtf8(markup).remove(captionPattern).toUtf8() : markup;
    if (added > 0) {
        pendingPictures[picturesBefore]->groupRaw = kept;
    } else {
        BxShape &first = *pendingShapes[shapesBefore];
        first.groupRaw = kept;
        first.groupSize = int(shapesAdded);
    }
}

void BxHwpxParserPrivate::readControl(QXmlStreamReader &reader, BxParagraph &paragraph,
                                      BxRun &run)
{
    ControlContext context{&reader, &run, &paragraph};
    const QStringView type = reader.attributes().value(QLatin1String("type"));
    if (type == u"FOOT_NOTE" || type == u"FOOTNOTE") {
        readNote(context, true);
        return;
    }
    if (type == u"END_NOTE" || type == u"ENDNOTE") {
        readNote(context, false);
        return;
    }

    walkXmlChildren(reader, [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"footNote" || name == u"endNote") {
            readNote(context, name == u"footNote");
        } else if (name == u"fieldBegin") {
            // Text before the field stays in its own run.
            if (!run.text.isEmpty())
                appendRunPiece(paragraph, run);
            const QByteArray markup = captureXmlSubtree(reader);
            run.extras.ref().fieldRaw += wrapControl(markup);
            QXmlStreamReader field(markup);
            field.setNamespaceProcessing(false);
            bool hyperlink = false;
            while (!field.atEnd() && !field.hasError()) {
                if (field.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const QStringView local = localPart(field.qualifiedName());
                if (local == u"fieldBegin") {
                    hyperlink = field.attributes().value(QLatin1String("type")) == u"HYPERLINK";
                } else if (hyperlink && local == u"stringParam"
                           && field.attributes().value(QLatin1String("name")) == u"Path") {
                    const QString path =
                        field.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (!path.isEmpty())
                        pendingFieldPath = path;
                }
            }
        } else if (name == u"stringParam" && attributes.value(QLatin1String("name")) == u"Path") {
            const QString path = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!path.isEmpty())
                pendingFieldPath = path;
        } else if (name == u"fieldEnd") {
            if (!run.text.isEmpty()) {
                if (!pendingFieldPath.isEmpty() && run.extras->linkUrl.isEmpty())
                    run.extras.ref().linkUrl = pendingFieldPath;
                appendRunPiece(paragraph, run);
                if (!run.extras.isNull())
                    run.extras.edit([](BxRunExtras &x) { x.linkUrl.clear(); });
            }
            run.extras.ref().fieldRaw += wrapControl(captureXmlSubtree(reader));
            pendingFieldPath.clear();
        } else if ((name == u"header" || name == u"footer") && bodySection) {
            readControlHeaderFooter(reader);
        } else if (name == u"bookmark" || name == u"indexmark" || name == u"hiddenComment") {
            // Marks the model does not hold stay at their place among the
            // run's characters, as read.
            keepControlInRun(paragraph, run, wrapControl(captureXmlSubtree(reader)));
        } else {
            // Settings read from the attributes alone; the walk goes on inside.
            if (name == u"colPr" || name == u"columnDef") {
                if (tableDepth != 0 || nestedContentDepth != 0) {
                    // The column control of a cell's paragraph, or of one
                    // in a text box, a note, a caption, a header or a
                    // footer, sets no columns of the page: it stays at its
                    // place in that paragraph.
                    keepControlInRun(paragraph, run, wrapControl(captureXmlSubtree(reader)));
                    return BxXmlStep::Consumed;
                }
                const int count = hwpxInt(attributes.value(QLatin1String("colCount")));
                const double gap = hwpxDouble(attributes.value(QLatin1String("sameGap")));
                // The control as read (its column widths, lines and
                // settings) goes back while its count and gap stand.
                const QByteArray markup = captureXmlSubtree(reader);
                if (!firstColumnsApplied) {
                    if (currentSection) {
                        if (count > 1) {
                            currentSection->pageSetup.columns = count;
                            if (gap > 0)
                                currentSection->pageSetup.columnSpacing = gap * 0.01;
                        }
                        currentSection->pageSetup.columnsRaw = QString::fromUtf8(markup);
                        currentSection->pageSetup.columnSpacingAsRead = currentSection->pageSetup.columnSpacing;
                    }
                    firstColumnsApplied = true;
                } else {
                    paragraph.extras.ref().columnsFromHere = std::max(1, count);
                    paragraph.extras.ref().columnGapFromHere = gap > 0 ? gap * 0.01 : 0.0;
                    paragraph.extras.ref().columnsRawFromHere = markup;
                }
                return BxXmlStep::Consumed;
            } else if (name == u"pageNum") {
                if (currentSection && currentSection->pageSetup.pageNumberControlRaw.isEmpty()) {
                    QStringList items = presentAttributes(attributes, {"pos", "formatType", "sideChar"});
                    // A page hiding the page setup holds, read before the
                    // number, is written before it again.
                    const BxPageSetup &setup = currentSection->pageSetup;
                    if (setup.hidePage || setup.hideHeader || setup.hideFooter)
                        items.append(QStringLiteral("bxAfterHiding=1"));
                    currentSection->pageSetup.pageNumberControlRaw = items.join(QLatin1Char('|'));
                }
            } else if (name == u"pageHiding") {
                const QStringList items = presentAttributes(
                    attributes, {"hideHeader", "hideFooter", "hideMasterPage", "hideBorder",
                                 "hideFill", "hidePageNum"});
                // At the head of a section, written in full as the page
                // setup writes it, the hiding the page setup holds:
                // everything (a hidden page) or just the header or footer.
                // A partial control stays with its paragraph.
                auto on = [&attributes](const char *key) {
                    return attributes.value(QLatin1String(key)) == u"1";
                };
                const bool rest = on("hideMasterPage") && on("hideBorder") && on("hideFill")
                    && on("hidePageNum");
                const bool none = !on("hideMasterPage") && !on("hideBorder") && !on("hideFill")
                    && !on("hidePageNum");
                const bool wholePage = rest && on("hideHeader") && on("hideFooter");
                const bool decoration = none && (on("hideHeader") || on("hideFooter"));
                if (currentSection && currentSection->blocks.empty() && items.size() == 6
                    && (wholePage || decoration)) {
                    BxPageSetup &setup = currentSection->pageSetup;
                    setup.hidePage = wholePage;
                    setup.hideHeader = decoration && on("hideHeader");
                    setup.hideFooter = decoration && on("hideFooter");
                    // A new number read before it stays before it.
                    QString &number = paragraph.paraFormat->pageNumberRestartRaw;
                    if (!number.isEmpty() && !number.contains(QLatin1String("bxBeforeHiding=1")))
                        number += QLatin1String("|bxBeforeHiding=1");
                } else if (!appendRawControl(paragraph, run, QStringLiteral("hp:pageHiding"), items))
                    paragraph.paraFormat->pageHidingRaw = items.join(QLatin1Char('|'));
            } else if (name == u"newNum") {
                QStringList items = presentAttributes(attributes, {"num", "numType"});
                if (!appendRawControl(paragraph, run, QStringLiteral("hp:newNum"), items)) {
                    // A page's hiding read before it is written before it
                    // again (Hancom writes the new number first).
                    if (!paragraph.paraFormat->pageHidingRaw.isEmpty())
                        items.append(QStringLiteral("bxAfterHiding=1"));
                    paragraph.paraFormat->pageNumberRestartRaw = items.join(QLatin1Char('|'));
                }
            } else if (name == u"autoNum") {
                const QStringView numType = attributes.value(QLatin1String("numType"));
                if (numType == u"PAGE")
                    run.text += QLatin1String("{page}");
                else if (numType == u"TOTAL_PAGE")
                    run.text += QLatin1String("{pages}");
                else {
                    readCountedNumber(paragraph, run, reader);
                    return BxXmlStep::Consumed;
                }
            }
            return BxXmlStep::Descend;
        }
        return BxXmlStep::Consumed;
    });
}

// Markup the model does not hold, kept at its place among the run's
// characters: one run keeps its markup at one place, so markup kept earlier
// in the run, elsewhere, stays with the text before this.
void BxHwpxParserPrivate::keepControlInRun(BxParagraph &paragraph, BxRun &run, const QByteArray &markup)
{
    if (markup.isEmpty())
        return;
    if (!run.extras->extraXml.isEmpty() && run.extras->extraXmlAt != int(run.text.size()))
        appendRunPiece(paragraph, run);
    if (run.extras->extraXml.isEmpty()) {
        run.extras.ref().extraXmlAt = int(run.text.size());
    } else {
        run.extras.ref().extraXml.append('\n');
    }
    run.extras.ref().extraXml.append(markup);
}

// A picture's, table's or equation's number (in a caption, say) is shown as
// the number it was read with; the control itself is kept at that place of
// the run, so that a save writes the number as a number again (the writer
// leaves the digits out where the control stands before them).
void BxHwpxParserPrivate::readCountedNumber(BxParagraph &paragraph, BxRun &run,
                                            QXmlStreamReader &reader)
{
    const QString number = reader.attributes().value(QLatin1String("num")).toString();
    // One run keeps its markup at one place: markup kept earlier in the
    // run stays with the text before this number.
    if (!run.extras->extraXml.isEmpty())
        appendRunPiece(paragraph, run);
    const QByteArray markup = captureXmlSubtree(reader);
    if (!markup.isEmpty()) {
        run.extras.ref().extraXmlAt = int(run.text.size());
        run.extras.ref().extraXml = wrapControl(markup);
    }
    run.text += number;
}

// Notes the header or footer list `key` in the order the section's controls
// name them, so that the writer keeps a footer written before the header
// where it stood, and the control's id as read.
static void keepHeaderFooterOrder(BxPageSetup &setup, const char *key, QStringView id)
{
    const QJsonDocument kept = QJsonDocument::fromJson(setup.sectionRaw.toUtf8());
    QJsonObject raw = kept.isObject() ? kept.object() : QJsonObject();
    QJsonArray order = raw.value(QLatin1String("headerFooterOrder")).toArray();
    if (order.contains(QLatin1String(key)))
        return;
    order.append(QLatin1String(key));
    raw.insert(QLatin1String("headerFooterOrder"), order);
    bool numeric = false;
    const int number = id.toInt(&numeric);
    if (numeric && number >= 0) {
        QJsonObject ids = raw.value(QLatin1String("headerFooterIds")).toObject();
        ids.insert(QLatin1String(key), number);
        raw.insert(QLatin1String("headerFooterIds"), ids);
    }
    setup.sectionRaw = QString::fromUtf8(QJsonDocument(raw).toJson(QJsonDocument::Compact));
}

void BxHwpxParserPrivate::readControlHeaderFooter(QXmlStreamReader &reader)
{
    const NestingScope nesting(*this, reader, nestedContentDepth, MaxNestedContentDepth,
                               "Header/footer");
    if (!nesting.entered())
        return;

    BxSection &section = *bodySection;
    const QString elementName = reader.name().toString();
    const bool isHeader = elementName == QLatin1String("header");
    const QStringView pageType = reader.attributes().value(QLatin1String("applyPageType"));
    const bool even = pageType == u"EVEN";
    auto &list = isHeader ? (even ? section.evenPageHeader : section.header)
                          : (even ? section.evenPageFooter : section.footer);
    if (even || pageType == u"ODD") {
        if (isHeader)
            section.pageSetup.evenPageHeaderDifferent = true;
        else
            section.pageSetup.evenPageFooterDifferent = true;
    }
    keepHeaderFooterOrder(section.pageSetup, isHeader ? (even ? "evenHeader" : "header")
                                                      : (even ? "evenFooter" : "footer"),
                          reader.attributes().value(QLatin1String("id")));

    // Objects of a header or footer paragraph belong to that list, not to the
    // body paragraph whose control holds the header: keep the body's apart.
    {
        PendingObjectsAside bodyObjects(*this);
        readXmlUntilEndTag(reader, elementName, [&] {
            if (reader.name() == u"subList") {
                const QString align
                    = reader.attributes().value(QLatin1String("vertAlign")).toString();
                if (isHeader)
                    section.pageSetup.headerVertAlign = align;
                else
                    section.pageSetup.footerVertAlign = align;
            } else if (reader.name() == u"p") {
                // The place of a paragraph that is a block of its own, for a
                // save that keeps it as read.
                const qint64 openEnd = reader.characterOffset();
                const size_t first = list.size();
                auto paragraph = std::make_unique<BxParagraph>();
                const bool ok = parseOwpmlParagraph(reader, *paragraph);
                keepHeaderFooterParagraph(list, std::move(paragraph), ok, true);
                if (ok && list.size() == first + 1 && list.back()->type() == BxBlockType::Paragraph)
                    markSourceElement(list, first, openEnd, reader.characterOffset(), sectionPartCrc, false);
            }
        });
    }
}

void BxHwpxParserPrivate::readRunField(QXmlStreamReader &reader, BxRun &run)
{
    const QString type = reader.attributes().value(QLatin1String("type")).toString();
    QString path;
    QString shown;
    walkXmlChildren(reader, [&] {
        if (reader.name() == u"stringParam") {
            const bool isPath = reader.attributes().value(QLatin1String("name")) == u"Path";
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (isPath && path.isEmpty())
                path = text;
        } else if (reader.name() == u"t") {
            shown += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            return BxXmlStep::Descend;
        }
        return BxXmlStep::Consumed;
    });

    if (type == QLatin1String("HYPERLINK") && !path.isEmpty()) {
        pendingFieldPath = path;
        if (!run.text.isEmpty())
            run.extras.ref().linkUrl = path;
    }
    if (!shown.isEmpty()) {
        run.text += shown;
    } else if (type == QLatin1String("PAGENUM") || type == QLatin1String("PAGE")
               || type == QLatin1String("CURPAGENUM")) {
        run.text += QLatin1String("{page}");
    } else if (type == QLatin1String("TOTALPAGENUM") || type == QLatin1String("TOTALPAGE")
               || type == QLatin1String("NUMPAGES")) {
        run.text += QLatin1String("{pages}");
    } else if (type == QLatin1String("DATE") || type == QLatin1String("CREATEDATE")
               || type == QLatin1String("SAVEDATE")) {
        run.text += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (type == QLatin1String("FILENAME")) {
        run.text += QLatin1String("{{filename}}");
    }
}

} // namespace brixo::Hwpx
