#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "doc/bxcharfaces.h"
#include "doc/bxdocument.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace brixo::Docx {

QString BxDocxWriterPrivate::faceName(const QString &family)
{
    const QString installed = brixo::Doc::installedNameOfCarriedFace(family);
    if (installed.isEmpty())
        return family;
    // A font table kept as read says nothing of faces it does not name: a
    // carried face it does not give beside its installed name keeps the
    // name the file gave it.
    if (fontTableKept)
        return keptCarriedFaces.contains(installed) ? installed : family;
    carriedFacesNamed.insert(installed, brixo::Doc::carriedFaceNamedBy(installed, family));
    return installed;
}

void BxDocxWriterPrivate::noteCarriedFaces(const BxCharFormat &format)
{
    for (const QString *family : {&format.fontFamily, &format.latinFontFamily, &format.otherFontFamily}) {
        if (!family->isEmpty())
            faceName(*family);
    }
}

bool BxDocxWriterPrivate::writeFontTablePart(const QString &dir)
{
    QFile file(dir + QStringLiteral("/word/fontTable.xml"));
    if (!openPart(file, QString())) {
        lastError = QStringLiteral("Failed to create word/fontTable.xml: %1").arg(file.errorString());
        return false;
    }
    // The installed face's own panose, charset and family, so that a program
    // that has neither name takes a face of its kind; the carried name is its
    // alternative name.
    const QString w = QString(kNsW);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeNamespace(w, QStringLiteral("w"));
    xml.writeStartElement(w, QStringLiteral("fonts"));
    for (auto it = carriedFacesNamed.cbegin(); it != carriedFacesNamed.cend(); ++it) {
        const bool serif = it.key().contains(QLatin1String("Serif"), Qt::CaseInsensitive);
        xml.writeStartElement(w, QStringLiteral("font"));
        xml.writeAttribute(w, QStringLiteral("name"), it.key());
        xml.writeEmptyElement(w, QStringLiteral("altName"));
        xml.writeAttribute(w, QStringLiteral("val"), it.value());
        xml.writeEmptyElement(w, QStringLiteral("panose1"));
        xml.writeAttribute(w, QStringLiteral("val"),
                           serif ? QStringLiteral("02020400000000000000") : QStringLiteral("020B0500000000000000"));
        xml.writeEmptyElement(w, QStringLiteral("charset"));
        xml.writeAttribute(w, QStringLiteral("val"), QStringLiteral("81"));
        xml.writeEmptyElement(w, QStringLiteral("family"));
        xml.writeAttribute(w, QStringLiteral("val"), serif ? QStringLiteral("roman") : QStringLiteral("swiss"));
        xml.writeEmptyElement(w, QStringLiteral("pitch"));
        xml.writeAttribute(w, QStringLiteral("val"), QStringLiteral("variable"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return finishPart(file, &xml, QStringLiteral("word/fontTable.xml"));
}

} // namespace brixo::Docx
