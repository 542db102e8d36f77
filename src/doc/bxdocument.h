#pragma once

#include "doc/bxcommentrange.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxfileformat.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"
#include "doc/bxpackedpart.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace brixo::Doc {

class BxCommentManager;
class BxTrackChangesManager;
class BxDocumentPrivate;

// The in-memory form of one document. Documents are moved, never copied; a
// deep copy goes through the JSON form. A moved-from document may only be
// destroyed or assigned to.
class BxDocument
{
public:
    BxDocument();
    ~BxDocument();
    BxDocument(BxDocument &&other) noexcept;
    BxDocument &operator=(BxDocument &&other) noexcept;
    BxDocument(const BxDocument &) = delete;
    BxDocument &operator=(const BxDocument &) = delete;

    BxFileFormat sourceFormat() const;
    void setSourceFormat(int format);

    bool isModified() const;
    void setModified(bool modified);

    QString filePath() const;
    void setFilePath(const QString &path);

    const BxDocumentMetadata &metadata() const;
    void setMetadata(const BxDocumentMetadata &metadata);
    QString title() const;
    void setTitle(const QString &title);

    QHash<QString, QStringList> &fontSubstitutes();
    const QHash<QString, QStringList> &fontSubstitutes() const;
    void setFontSubstitutes(const QHash<QString, QStringList> &substitutes);

    bool balanceSingleByteDoubleByteWidth() const;
    void setBalanceSingleByteDoubleByteWidth(bool on);
    bool wordDefaultFacesUnstated() const;
    void setWordDefaultFacesUnstated(bool on);
    // A digest of the styles (the default style and the list) as a reader
    // left them, so that a writer can tell whether the user changed any;
    // empty when not known.
    QByteArray stylesAsRead() const;
    void setStylesAsRead(const QByteArray &digest);
    // The same digest of the styles as they stand now.
    QByteArray stylesDigest() const;
    // A digest a reader took of the blocks it read from one story part of
    // the source package (a header or footer), by the part's name, so that
    // a writer can tell whether the user changed them; empty when not known.
    QByteArray storyAsRead(const QString &part) const;
    void setStoryAsRead(const QString &part, const QByteArray &digest);
    QHash<QString, QByteArray> storiesAsRead() const;
    void setStoriesAsRead(const QHash<QString, QByteArray> &digests);

    // Styles. Names compare exactly, case included.
    BxStyle &defaultStyle();
    const BxStyle &defaultStyle() const;
    void setDefaultStyle(const BxStyle &style);
    bool hasDefaultStyle() const;
    QList<BxStyle> &styles();
    const QList<BxStyle> &styles() const;
    void setStyles(const QList<BxStyle> &styles);
    BxStyle *findStyle(const QString &name);
    const BxStyle *findStyle(const QString &name) const;
    void addStyle(const BxStyle &style); // replaces a style of the same name in place
    bool removeStyle(const QString &name);
    // The effective formats of a style: its basedOn chain (at most 16 styles)
    // overlaid on the default style; built-in styles stand in for unknown names.
    BxStyle resolvedStyle(const QString &name) const;
    static QList<BxStyle> defaultStyles();

    // Sections. Held by value: a section pointer is valid only until a
    // section is added or removed.
    std::vector<BxSection> &sections();
    const std::vector<BxSection> &sections() const;
    BxSection *section(int index);
    const BxSection *section(int index) const;
    int sectionCount() const;
    BxSection *addSection();
    void addSection(BxSection &&section);
    bool removeSection(int index);

    // Converts every section's margins when the document moves between the
    // HWP-family margin convention (hwpx, hwp) and the other one. The source
    // format is left for the caller to change.
    void convertMarginsForFormat(int targetFormat);

    // Parts of the source package, kept for writing it back. Each part
    // remembers the format of the package it was read from (a file-format
    // id): only a writer of that format carries it into a package. Parts
    // are held packed and unpacked on each request; one that no longer
    // unpacks to its stated size and CRC gives empty bytes, as a missing
    // part does.
    QByteArray originalPart(const QString &name) const;
    // The bytes kept under `name` when they came from a package of
    // `format`; empty bytes otherwise.
    QByteArray originalPart(const QString &name, int format) const;
    QStringList originalPartNames() const;
    // The names of the parts kept from a package of `format`, in name order.
    QStringList originalPartNames(int format) const;
    // The format the part kept under `name` came from; Unknown for none.
    int originalPartFormat(const QString &name) const;
    // The part kept under `name` as it is held, without unpacking it; a null
    // part for none.
    BxPackedPart originalPackedPart(const QString &name) const;
    // Keeps `bytes` under `name` as a part of a `format` package. Without a
    // format the part counts as one of the document's source format as it
    // stands at the call.
    void setOriginalPart(const QString &name, const QByteArray &bytes);
    void setOriginalPart(const QString &name, const QByteArray &bytes, int format);
    // Keeps a part as a package held it (see BxZip's readers).
    void setOriginalPart(const QString &name, const BxPackedPart &part, int format);
    // The names of the source package's entries in the order its archive
    // held them, so that a writer of its format can keep that order.
    QStringList originalPartOrder() const;
    // The entries of the source package kept as parts of `format`, in the
    // order its archive held them, its folder entries (ending in '/')
    // included: the order a writer of that format packs them in.
    QStringList originalPartOrder(int format) const;
    void setOriginalPartOrder(const QStringList &names);

    BxCommentManager *commentManager() const;
    QList<BxCommentRange> &commentRanges();
    const QList<BxCommentRange> &commentRanges() const;
    void addCommentRange(const BxCommentRange &range);
    BxTrackChangesManager *trackChangesManager() const;

    QJsonObject toJson() const;
    static BxDocument fromJson(const QJsonObject &object);
    QByteArray toJsonBytes(QJsonDocument::JsonFormat format = QJsonDocument::Indented) const;
    static std::optional<BxDocument> fromJsonBytes(const QByteArray &bytes,
                                                   QString *errorText = nullptr);

private:
    std::unique_ptr<BxDocumentPrivate> d;
};

} // namespace brixo::Doc
