#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace brixo::Hwp {

// One directory entry of a compound file. Entry numbers are positions in the
// directory; empty entries keep their place so that the numbers stay valid.
struct BxCfbEntry
{
    QString name;
    quint8 type = 0;            // 0 empty, 1 storage, 2 stream, 5 root
    quint32 startSector = 0;
    quint64 size = 0;
    qint32 leftSibling = -1;
    qint32 rightSibling = -1;
    qint32 child = -1;
};

// Read-only reader of the Compound File Binary container (OLE2 structured
// storage) that holds an HWP 5.0 document. It refuses a file only when the
// signature, the FAT or the root entry is missing; every other damage makes
// the affected stream or listing shorter or empty. All walks are bounded by
// the size of the file, so hostile input costs linear time.
class BxCompoundFile
{
public:
    bool parse(const QByteArray &fileBytes);

    // Stream `name` in `storage` (the root storage for an empty name); empty
    // bytes when either is missing. Names match exactly first and then
    // without case.
    QByteArray readStream(const QString &storage, const QString &name) const;
    // Non-empty names of the direct children of a storage, in tree order.
    QStringList listStorage(const QString &storage) const;

    const std::vector<BxCfbEntry> &entries() const { return m_entries; }
    int sectorSize() const { return m_sectorSize; }
    int miniSectorSize() const { return m_miniSectorSize; }

private:
    QByteArray readChain(quint32 start, quint64 size) const;
    QByteArray readMiniChain(quint32 start, quint64 size) const;
    int findEntry(int start, const QString &name) const;
    int findEntry(int start, const QString &name, Qt::CaseSensitivity cs) const;
    std::vector<int> treeOrder(int start) const;
    int childStart(const QString &storage) const;
    bool sectorExists(quint32 sector) const;
    quint16 readUInt16(qint64 offset) const;
    quint32 readUInt32(qint64 offset) const;

    QByteArray m_data;
    QByteArray m_miniStream;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<BxCfbEntry> m_entries;
    int m_sectorSize = 512;
    int m_miniSectorSize = 64;
    quint32 m_miniStreamCutoff = 4096;
};

} // namespace brixo::Hwp
