#include "doc/bxversionstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace brixo::Doc {

namespace {

const QString versionSuffix = QStringLiteral(".bxver");

// File systems limit a file name to 255 bytes. The fixed part of a version
// name needs about 45, so an encoded label longer than this is shortened in
// the name and the whole label travels in a first line inside the file.
constexpr int maxLabelBytesInName = 120;

// Ends the label part of a shortened name. An encoded label never holds a
// hyphen (it is always written as %2D), so the mark cannot be confused with
// a label of its own.
const QChar shortenedMark = QLatin1Char('-');

// The first line of a version whose label was shortened in its name:
// this prefix, the whole encoded label and a line feed.
const QByteArray labelLinePrefix = QByteArrayLiteral("bxver-label:");

// Longest first line the listing reads back; a label beyond it is listed as
// its shortened form.
constexpr qint64 maxLabelLineBytes = 1 << 20;

bool isUnsafeId(const QString &id)
{
    return id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\'))
           || id.contains(QLatin1String(".."));
}

bool isShortenedId(const QString &id)
{
    return id.endsWith(shortenedMark);
}

// The encoded label cut at a character boundary so that it fits the name,
// followed by the shortened mark; the label unchanged when it fits already.
QString labelForName(const QString &label, bool *shortened)
{
    const QString full = encodeVersionLabel(label);
    *shortened = full.size() > maxLabelBytesInName;
    if (!*shortened)
        return full;
    QString cut;
    for (int i = 0; i < label.size();) {
        int len = 1;
        if (label.at(i).isHighSurrogate() && i + 1 < label.size()
            && label.at(i + 1).isLowSurrogate())
            len = 2;
        const QString piece = encodeVersionLabel(label.mid(i, len));
        if (cut.size() + piece.size() > maxLabelBytesInName)
            break;
        cut += piece;
        i += len;
    }
    return cut + shortenedMark;
}

// The whole label stored in the first line of a shortened version, when the
// file has one.
bool readLabelLine(const QString &path, QString *label, qint64 *lineLength)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readLine(maxLabelLineBytes);
    if (!line.startsWith(labelLinePrefix) || !line.endsWith('\n'))
        return false;
    if (label) {
        const QByteArray encoded =
                line.mid(labelLinePrefix.size(), line.size() - labelLinePrefix.size() - 1);
        *label = QUrl::fromPercentEncoding(encoded);
    }
    if (lineLength)
        *lineLength = line.size();
    return true;
}

} // namespace

QString documentVersionsDir(const QString &filePath)
{
    if (filePath.isEmpty())
        return QString();
    const QFileInfo info(filePath);
    return info.absolutePath() + QStringLiteral("/~$") + info.fileName()
           + QStringLiteral(".versions");
}

QString encodeVersionLabel(const QString &label)
{
    return QString::fromLatin1(
            QUrl::toPercentEncoding(label.toUtf8(), QByteArray(), QByteArrayLiteral(".-_ ")));
}

QString saveDocumentVersion(const QString &filePath, const QByteArray &bytes,
                            const QString &label, int maxVersions)
{
    if (bytes.isEmpty())
        return QString();
    const QString folder = documentVersionsDir(filePath);
    if (folder.isEmpty())
        return QString();
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return QString();

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QStringList sameMillisecond =
            dir.entryList({ QStringLiteral("v%1_*").arg(now) }, QDir::Files | QDir::CaseSensitive);
    int sequence = int(sameMillisecond.size());
    bool shortened = false;
    const QString encodedLabel = labelForName(label, &shortened);
    QString id;
    for (;;) {
        id = QStringLiteral("v%1_%2__%3").arg(now).arg(sequence).arg(encodedLabel);
        if (!QFileInfo::exists(dir.filePath(id + versionSuffix)))
            break;
        ++sequence;
    }

    QFile file(dir.filePath(id + versionSuffix));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    QByteArray content;
    if (shortened) {
        content = labelLinePrefix + encodeVersionLabel(label).toLatin1() + '\n';
        content += bytes;
    }
    const QByteArray &toWrite = shortened ? content : bytes;
    const qint64 written = file.write(toWrite);
    const bool flushed = file.flush();
    if (written != toWrite.size() || !flushed) {
        file.close();
        file.remove();
        return QString();
    }
    file.close();

    if (maxVersions > 0) {
        const QList<BxDocumentVersion> versions = listDocumentVersions(filePath);
        for (int i = maxVersions; i < versions.size(); ++i)
            deleteDocumentVersion(filePath, versions.at(i).id);
    }
    return id;
}

QList<BxDocumentVersion> listDocumentVersions(const QString &filePath)
{
    const QString folder = documentVersionsDir(filePath);
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};

    QList<BxDocumentVersion> versions;
    const QFileInfoList files =
            dir.entryInfoList({ QStringLiteral("*") + versionSuffix },
                              QDir::Files | QDir::CaseSensitive);
    for (const QFileInfo &info : files) {
        const QString base = info.completeBaseName();
        const int sep = base.indexOf(QLatin1String("__"));
        if (sep < 2 || !base.startsWith(QLatin1Char('v')))
            continue;
        QString m = base.mid(1, sep - 1);
        int sequence = 0;
        const int underscore = m.indexOf(QLatin1Char('_'));
        if (underscore >= 0) {
            sequence = m.mid(underscore + 1).toInt();
            m.truncate(underscore);
        }
        bool ok = false;
        const qint64 msecs = m.toLongLong(&ok);
        if (!ok)
            continue;

        BxDocumentVersion version;
        version.id = base;
        version.label = QUrl::fromPercentEncoding(base.mid(sep + 2).toLatin1());
        if (isShortenedId(base))
            readLabelLine(info.filePath(), &version.label, nullptr);
        version.savedAt = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        version.sequence = sequence;
        version.size = info.size();
        versions.append(version);
    }

    std::stable_sort(versions.begin(), versions.end(),
                     [](const BxDocumentVersion &a, const BxDocumentVersion &b) {
                         if (a.savedAt != b.savedAt)
                             return a.savedAt > b.savedAt;
                         return a.sequence > b.sequence;
                     });
    return versions;
}

QByteArray readDocumentVersion(const QString &filePath, const QString &id)
{
    const QString folder = documentVersionsDir(filePath);
    if (folder.isEmpty() || id.isEmpty() || isUnsafeId(id))
        return QByteArray();
    const QString path = QDir(folder).filePath(id + versionSuffix);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    qint64 lineLength = 0;
    if (isShortenedId(id) && readLabelLine(path, nullptr, &lineLength))
        bytes.remove(0, lineLength);
    return bytes;
}

bool deleteDocumentVersion(const QString &filePath, const QString &id)
{
    const QString folder = documentVersionsDir(filePath);
    if (folder.isEmpty() || id.isEmpty() || isUnsafeId(id))
        return false;
    QFile file(QDir(folder).filePath(id + versionSuffix));
    if (!file.exists())
        return true;
    return file.remove();
}

} // namespace brixo::Doc
