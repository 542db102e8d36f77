#pragma once

// A Word file opened in the view model with the real canvas wired to it, as
// the DOCX tests that type into a file and save it use it.

#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "ui/bxcorpuseditor.h"

#include "bxcanonicalxml.h"

#include "package/bxxmlwalk.h"
#include "package/bxzip.h"
#include "text/bxextendeddocument.h"
#include "ui/bxeditorviewmodel.h"

#include <QSignalSpy>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

namespace DocxEditor {

// An opened document with the canvas wired to it.
struct Editor
{
    explicit Editor(const QString &path)
        : view(&vm)
    {
        QSignalSpy failed(&vm, &brixo::Ui::BxEditorViewModel::openFailed);
        vm.openDocument(QUrl::fromLocalFile(path));
        opened = failed.isEmpty() && vm.document();
        if (opened)
            Q_EMIT vm.aboutToSave();
    }
    bool saveAs(const QString &path)
    {
        QSignalSpy saved(&vm, &brixo::Ui::BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(path));
        return saved.count() == 1;
    }
    QTextDocument *text() const { return view.canvas->textDocument(); }

    brixo::Ui::BxEditorViewModel vm;
    BxCorpusEditor::EditorView view;
    bool opened = false;
};

inline DocxWriterCheck::Parts unpack(const QString &path)
{
    DocxWriterCheck::Parts parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    return parts;
}

using DocxTest::wml;

// A part's root element with its subtree in canonical form.
inline QString canonicalPart(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    return reader.hasError() ? QString() : BxCanonicalXml::canonicalElement(reader);
}

// The body's paragraphs that hold a drawing (DrawingML or VML), each in
// canonical form.
inline QStringList drawingParagraphs(const QByteArray &document)
{
    QStringList paragraphs;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    brixo::Doc::walkXmlChildren(reader, [&](int depth) {
        if (depth != 2 || reader.name() != u"p")
            return brixo::Doc::BxXmlStep::Descend;
        const QString paragraph = BxCanonicalXml::canonicalElement(reader);
        if (paragraph.contains(QLatin1String("|drawing")) || paragraph.contains(QLatin1String("|pict")))
            paragraphs << paragraph;
        return brixo::Doc::BxXmlStep::Consumed;
    });
    return paragraphs;
}

} // namespace DocxEditor
