#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

namespace brixo::Ui {

// Local copies of documents whose URL is not a local file. Each URL gets a
// folder of its own under the cache location + "/remote-docs", named by a
// hash of the URL, and in it a file named after the URL's file name with
// every character that could leave the folder replaced.

// The cache folder of all staged copies.
QString remoteDocsFolder();

// The file name a URL is staged under: its decoded file name made safe, or
// "document.bin" when nothing usable is left.
QString stagedFileName(const QUrl &url);

// The staged path of a URL, creating its folder; empty when the folder
// cannot be made. Nothing is copied.
QString materializeRemoteUrl(const QUrl &url);

// Copies the URL's content into its staged file and returns that path, or
// an empty string with the reason in `error`.
QString copyRemoteUrlToLocal(const QUrl &url, QString *error = nullptr);

// Copies a local file back to a URL that is not a local file.
bool copyLocalToRemote(const QString &localPath, const QUrl &url, QString *error = nullptr);

// Removes the staged folder of a URL with everything in it.
void removeStagedCopy(const QUrl &url);

// The staged copies one tab made, removed when the tab closes. Saves to a
// staged file of a URL that is not a local file go back to that URL.
class BxStagedCopies
{
public:
    BxStagedCopies() = default;
    ~BxStagedCopies();
    BxStagedCopies(const BxStagedCopies &) = delete;
    BxStagedCopies &operator=(const BxStagedCopies &) = delete;

    // Notes a URL whose staged folder this tab uses.
    void add(const QUrl &url);
    // Saves to `stagedPath` are to be copied back to `url`.
    void bind(const QString &stagedPath, const QUrl &url);
    void unbind(const QString &stagedPath);
    // The URL a staged file goes back to, or an empty URL.
    QUrl remoteUrlOf(const QString &stagedPath) const;

private:
    QList<QUrl> m_urls;
    QHash<QString, QUrl> m_targets;
};

// The URL's decoded file name, or its full text when it has none: the name
// that failures report.
QString displayNameOfUrl(const QUrl &url);

} // namespace brixo::Ui
