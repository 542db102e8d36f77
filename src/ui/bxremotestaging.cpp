/*
 * Keeps local working copies of documents that are opened by URL. Each URL maps to its own cache
 * folder, named by a hash, and the copy inside bears a cleaned form of the URL's file name.
 * Content is copied in when a document is opened and back out through copyLocalToRemote().
 * BxStagedCopies remembers which URLs were staged and which local path stands for which URL, and
 * deletes the folders when it is destroyed.
 */
#include "ui/bxremotestaging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace brixo::Ui {

namespace {

// The folder depends on the URL alone, so staging and removal find the same one without a stored
// path, and two URLs with the same file name do not collide. The 32 hex digits kept are the first
// 128 bits of the hash.
QString stagingFolderOf(const QUrl &url)
{
    const QByteArray key = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return remoteDocsFolder() + QLatin1Char('/') + QString::fromLatin1(hash.left(32));
}

// True only once the source has been read to its end. A short write counts as failure; callers
// look at both files' errors to tell which side failed.
bool copyAll(QFile &source, QFile &target)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (target.write(buffer, n) != n)
            return false;
    }
}

} // namespace

QString remoteDocsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
           + QStringLiteral("/remote-docs");
}

QString stagedFileName(const QUrl &url)
{
    QString name = url.fileName(QUrl::FullyDecoded);
    for (QChar &c : name) {
        // Control characters and those Windows forbids in file names become underscores, so
        // "a:b|c.hwp" turns into "a_b_c.hwp".
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?')
            || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|'))
            c = QLatin1Char('_');
    }
    // Windows drops trailing dots and blanks, and a name of dots alone names
    // a folder, not a file.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // A name such as ".." has lost all its characters by now and gets the fixed name.
    if (name.trimmed().isEmpty())
        return QStringLiteral("document.bin");
    return name;
}

// Creates the folder but not the file, and returns the path where the copy belongs, or an empty
// string when the folder cannot be made.
QString materializeRemoteUrl(const QUrl &url)
{
    const QString folder = stagingFolderOf(url);
    if (!QDir().mkpath(folder))
        return {};
    return folder + QLatin1Char('/') + stagedFileName(url);
}

QString copyRemoteUrlToLocal(const QUrl &url, QString *error)
{
    QFile source(url.toString());
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return {};
    }
    const QString staged = materializeRemoteUrl(url);
    if (staged.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot create the staging folder");
        return {};
    }
    // The same URL leads to the same path, so a copy from an earlier opening may still lie here.
    QFile::remove(staged);
    QFile target(staged);
    if (!target.open(QIODevice::WriteOnly)) {
        if (error)
            *error = target.errorString();
        return {};
    }
    if (!copyAll(source, target)) {
        // With no error on the target, it was the read that failed.
        if (error)
            *error = target.error() != QFileDevice::NoError ? target.errorString()
                                                            : source.errorString();
        // Windows does not delete a file that is held open, so closing comes first.
        target.close();
        QFile::remove(staged);
        return {};
    }
    target.close();
    return staged;
}

bool copyLocalToRemote(const QString &localPath, const QUrl &url, QString *error)
{
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QFile target(url.toString());
    if (!target.open(QIODevice::WriteOnly)) {
        if (error)
            *error = target.errorString();
        return false;
    }
    // Written data may still sit in QFile's buffer; flushing brings a late write error to light
    // before success is reported.
    if (!copyAll(source, target) || !target.flush()) {
        if (error)
            *error = target.error() != QFileDevice::NoError ? target.errorString()
                                                            : source.errorString();
        return false;
    }
    target.close();
    // Closing can fail as well, so the error is checked once more.
    if (target.error() != QFileDevice::NoError) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void removeStagedCopy(const QUrl &url)
{
    // The whole folder goes, with whatever else was put into it.
    QDir(stagingFolderOf(url)).removeRecursively();
}

BxStagedCopies::~BxStagedCopies()
{
    for (const QUrl &url : std::as_const(m_urls))
        removeStagedCopy(url);
}

void BxStagedCopies::add(const QUrl &url)
{
    if (!m_urls.contains(url))
        m_urls << url;
}

void BxStagedCopies::bind(const QString &stagedPath, const QUrl &url)
{
    // A bound URL is also listed for removal. unbind() drops only the path's link to it, so the
    // folder is still deleted at the end.
    add(url);
    m_targets.insert(stagedPath, url);
}

void BxStagedCopies::unbind(const QString &stagedPath)
{
    m_targets.remove(stagedPath);
}

QUrl BxStagedCopies::remoteUrlOf(const QString &stagedPath) const
{
    // A path that was not bound gives an empty URL.
    return m_targets.value(stagedPath);
}

QString displayNameOfUrl(const QUrl &url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    // A URL that ends in a slash has no file name and is shown whole.
    return name.isEmpty() ? url.toString() : name;
}

} // namespace brixo::Ui
