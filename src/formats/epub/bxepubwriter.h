#pragma once

#include <QString>
#include <QStringList>

class QFileDevice;
class QXmlStreamWriter;

namespace brixo::Doc {
class BxDocument;
class BxImage;
class BxParagraph;
class BxShape;
class BxTable;
struct BxSection;
}

namespace brixo::Epub {

class BxEpubPictureStore;
struct BxEpubChapterFrame;

// Writes a document as an EPUB 3 package: one chapter document per section,
// each picture once as a file of the package listed in the manifest, the
// program's own markup beside the standard XHTML so that a saved book opens
// again unchanged.
class BxEpubWriter
{
public:
    BxEpubWriter() = default;

    bool write(const brixo::Doc::BxDocument &document, const QString &path);
    QString lastError() const { return m_lastError; }

private:
    bool writeMimetype(const QString &folder);
    bool writeContainerXml(const QString &folder);
    bool writeContentOpf(const brixo::Doc::BxDocument &document, const QString &folder, int chapters);
    bool writeNav(const QString &folder, int chapters);
    bool writeStylesCss(const QString &folder);
    bool writeChapter(const brixo::Doc::BxSection &section, int chapter, const QString &folder,
                      const QString &stylesJson);
    bool writeChapter(const brixo::Doc::BxSection &section, const BxEpubChapterFrame &frame,
                      const QString &folder, const QString &stylesJson);

    // A book read from an EPUB package is written back into that package:
    // what the model does not hold is carried over as it was, each chapter
    // under its own name. The package document named by the kept
    // container; empty for a document that came from elsewhere.
    static QString sourcePackageDocument(const brixo::Doc::BxDocument &document);
    bool writeIntoSource(const brixo::Doc::BxDocument &document, const QString &packageDocument,
                         const QString &folder, const QString &path);
    // A chapter read from `chapter` (its bytes as read) whose section was
    // edited, written as its own text with only the changed blocks written
    // anew. False, with nothing written, when the chapter cannot be
    // written that way; then it is written whole from the model.
    bool writeEditedChapter(const brixo::Doc::BxSection &section, const QString &chapter, const QByteArray &bytes,
                            const QString &folder, const QString &stylesJson, bool *written);
    bool finishFile(QFileDevice &file, const QXmlStreamWriter *xml, const QString &name);
    bool packFolder(const QString &folder, const QString &path, const QStringList &entryOrder = {});

    BxEpubPictureStore *m_pictures = nullptr; // the pictures of the book being written
    const brixo::Doc::BxDocument *m_document = nullptr; // the book being written
    QString m_lastError;
};

// Chapter numbers with at least three digits, as the package names them.
QString chapterId(int chapter);

} // namespace brixo::Epub
