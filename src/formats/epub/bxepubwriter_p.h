#pragma once

#include "formats/epub/bxepubwriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QXmlStreamAttributes>

class QXmlStreamWriter;

namespace brixo::Doc {
class BxDocument;
class BxImage;
class BxParagraph;
struct BxPageSetup;
struct BxSection;
}

namespace brixo::Epub {

// The pictures of one book: each distinct picture is written once, as a file
// of the package listed in the manifest. A picture whose bytes the package
// already holds (a book written back into its own package) is referred to
// where it is.
class BxEpubPictureStore
{
public:
    struct Item
    {
        QString id;
        QString path; // below the package root
        QString mediaType;
    };

    // `folder` is the package being assembled; new pictures go to
    // `pictureFolder` (a package path such as "OEBPS/images").
    BxEpubPictureStore(const QString &folder, const QString &pictureFolder);

    // Pictures that the package holds already, by their bytes, and the
    // names and manifest ids a new picture must not take.
    void keepPicture(const QByteArray &bytes, const QString &path);
    void reserveName(const QString &path) { m_takenNames.insert(path.toLower()); }
    void reserveId(const QString &id) { m_takenIds.insert(id); }

    // The package folder of the chapter being written; hrefs are relative
    // to it.
    void setChapterFolder(const QString &folder) { m_chapterFolder = folder; }

    // The href of `image`'s picture, written on first use; empty when the
    // image holds no bytes or its file cannot be written (see error()).
    QString hrefOf(const brixo::Doc::BxImage &image);
    // A picture whose markup is the source's own, as read: it is written
    // as a processing instruction "bx-kept" with `key`, which the caller
    // replaces with that markup.
    void keepTag(const brixo::Doc::BxImage *image, const QString &key) { m_keptTags.insert(image, key); }
    QString keptTag(const brixo::Doc::BxImage *image) const { return m_keptTags.value(image); }
    void clearKeptTags() { m_keptTags.clear(); }

    // The pictures written new, for the manifest.
    const QList<Item> &items() const { return m_items; }
    const QString &error() const { return m_error; }

private:
    QString m_folder;
    QString m_pictureFolder;
    QString m_chapterFolder;
    QHash<QByteArray, QString> m_pathOfDigest;
    QSet<QString> m_takenNames;
    QSet<QString> m_takenIds;
    QList<Item> m_items;
    QHash<const brixo::Doc::BxImage *, QString> m_keptTags;
    QString m_error;
};

// What frames a chapter's body: where it goes and what its head holds.
struct BxEpubChapterFrame
{
    QString path; // below the package root
    QString title;
    QXmlStreamAttributes htmlAttributes; // beside the namespace
    QList<QXmlStreamAttributes> links;
    QStringList styleSheets; // the text of each style element
};

// The named styles as the first chapter carries them; empty without any.
QString epubStylesJson(const brixo::Doc::BxDocument &document);
// A digest of the section's content (the page setup's source fields aside)
// and of the chapter it was read from; the first section's includes the
// styles.
QString epubSectionDigest(const brixo::Doc::BxSection &section, const QString &stylesJson,
                          const QByteArray &chapter);

// The attributes of a chapter's body that hold its section's page setup,
// in the order they are written.
QList<QPair<QString, QString>> epubPageAttributes(const brixo::Doc::BxPageSetup &setup);
// Writes the section's header (or footer) as a chapter's body holds it;
// nothing when it has none.
void writeEpubHeaderFooter(QXmlStreamWriter &xml, const brixo::Doc::BxSection &section, bool footer);

// Writes the blocks of `section` whose indices `only` holds (every block
// when null), in flow order, as a chapter's body holds them. With
// `bookSize`, text of the size every run has unless told otherwise is
// written without it, for a book made elsewhere whose style sheets size it.
void writeEpubBlocks(QXmlStreamWriter &xml, const brixo::Doc::BxSection &section, BxEpubPictureStore &store,
                     const QSet<int> *only = nullptr, bool bookSize = false);
// Writes the text of a paragraph (not the pictures set in its line), its
// size left to the book where it is the size every run has.
void writeEpubParagraphContent(QXmlStreamWriter &xml, const brixo::Doc::BxParagraph &paragraph,
                               BxEpubPictureStore &store);
// Writes a picture as an img element.
void writeEpubImage(QXmlStreamWriter &xml, const brixo::Doc::BxImage &image, BxEpubPictureStore &store);

// `target` relative to the package folder `from` ("" for the root).
QString packageHref(const QString &from, const QString &target);
// The package folder of a package path ("" at the root).
QString packageFolderOf(const QString &path);

} // namespace brixo::Epub
