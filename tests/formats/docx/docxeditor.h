#pragma once

// A Word file opened in the view model with the real canvas wired to it, as
// the DOCX tests that type into a file and save it use it.

#include "docxtestutil.h"
#include "docxwritercheck.h"

#include "ui/bxcorpuseditor.h"

#include "bxcanonicalxml.h"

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

} // namespace DocxEditor
