/*
 * Sectors and their FAT values grow side by side as streams are added, and directory entries
 * collect next to them. build() then appends the directory, works out the FAT and writes the
 * header that points to both. It changes the same vectors, so call it once, after the last stream,
 * link and patch. buildCompoundFile does all this for a list of paths; a test that needs unusual
 * links or damage can drive CfbBuilder directly.
 */
#pragma once

// Builds compound files for the tests: streams and storages laid out in
// consecutive sectors, with hooks to damage the FAT and the directory.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <map>
#include <vector>

namespace bxtest {

// Writes in place without a bounds check, so the array must already reach past the written bytes.
inline void put16(QByteArray &b, qint64 at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
inline void put32(QByteArray &b, qint64 at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

// One directory record. Links are indexes into the entry list, and -1 means none, which is stored
// as 0xFFFFFFFF. The types used here are 1 for a storage, 2 for a stream and 5 for the root.
struct CfbEntry
{
    QString name;
    quint8 type = 2;
    qint32 left = -1;
    qint32 right = -1;
    qint32 child = -1;
    quint32 start = 0xFFFFFFFE;
    quint64 size = 0;
};

class CfbBuilder
{
public:
    explicit CfbBuilder(int sectorShift = 9) : shift(sectorShift), sectorSize(1 << sectorShift) {}

    // Adds data in new consecutive sectors chained in the FAT; returns the
    // first sector.
    quint32 addChain(const QByteArray &data)
    {
        // Rounds up: with 512-byte sectors, 512 bytes take one sector and 513 take two. Empty data
        // takes none and gets the end-of-chain mark as its start.
        const int count = int((data.size() + sectorSize - 1) / sectorSize);
        if (count == 0)
            return 0xFFFFFFFE;
        const quint32 first = quint32(sectors.size());
        for (int i = 0; i < count; ++i) {
            QByteArray sector = data.mid(qsizetype(i) * sectorSize, sectorSize);
            sector.append(QByteArray(sectorSize - sector.size(), '\0'));
            sectors.push_back(sector);
            // Each sector names the next and the last one ends the chain: three sectors from 5 on
            // store 6, 7 and 0xFFFFFFFE.
            fat.push_back(i + 1 < count ? first + i + 1 : 0xFFFFFFFE);
        }
        return first;
    }

    int addEntry(const CfbEntry &entry)
    {
        entries.push_back(entry);
        return int(entries.size()) - 1;
    }

    // A stream in the FAT, entered in the directory (links set by the caller).
    int addStream(const QString &name, const QByteArray &data)
    {
        CfbEntry entry;
        entry.name = name;
        entry.type = 2;
        entry.start = addChain(data);
        entry.size = quint64(data.size());
        return addEntry(entry);
    }

    QByteArray directoryBytes() const
    {
        QByteArray dir(qsizetype(entries.size()) * 128, '\0');
        for (size_t i = 0; i < entries.size(); ++i) {
            const CfbEntry &e = entries[i];
            const qint64 base = qint64(i) * 128;
            // At most 31 UTF-16 units are copied, so the 64-byte name field still ends in a zero
            // unit from the fill.
            for (int u = 0; u < e.name.size() && u < 31; ++u)
                put16(dir, base + 2 * u, e.name.at(u).unicode());
            // The length is in bytes and counts the closing zero: "Root Entry" has 10 characters
            // and gives 22.
            put16(dir, base + 0x40, e.name.isEmpty() ? 0 : quint16((e.name.size() + 1) * 2));
            dir[base + 0x42] = char(e.type);
            put32(dir, base + 0x44, quint32(e.left));
            put32(dir, base + 0x48, quint32(e.right));
            put32(dir, base + 0x4C, quint32(e.child));
            put32(dir, base + 0x74, e.start);
            put32(dir, base + 0x78, quint32(e.size));
            put32(dir, base + 0x7C, quint32(e.size >> 32));
        }
        return dir;
    }

    // Lays out the directory and the FAT and returns the file. The root entry
    // must be entry 0.
    QByteArray build()
    {
        const quint32 dirStart = addChain(directoryBytes());
        const int perSector = sectorSize / 4;
        int fatSectors = 1;
        // The FAT also has to describe its own sectors. With 128 values per sector, 127 other
        // sectors fit in one FAT sector, but 128 need two.
        while (qint64(sectors.size()) + fatSectors > qint64(fatSectors) * perSector)
            ++fatSectors;
        const quint32 fatStart = quint32(sectors.size());
        for (int i = 0; i < fatSectors; ++i)
            fat.push_back(0xFFFFFFFD);
        fat.resize(size_t(fatSectors) * perSector, 0xFFFFFFFF);
        // Patches come after the table has its full size, so they can also hit unused values and
        // the FAT's own. A key must lie inside the table.
        for (const auto &[sector, value] : fatPatches)
            fat[sector] = value;

        // The header takes up a whole sector, so sector n starts at byte (n + 1) * sectorSize.
        QByteArray file(sectorSize, '\0');
        const char sig[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
        file.replace(0, 8, QByteArray(sig, 8));
        put16(file, 0x1A, shift == 9 ? 3 : 4);
        put16(file, 0x1C, 0xFFFE);
        put16(file, 0x1E, quint16(shift));
        put16(file, 0x20, 6);
        put32(file, 0x2C, quint32(fatSectors));
        put32(file, 0x30, dirStart);
        put32(file, 0x38, miniCutoff);
        put32(file, 0x3C, 0xFFFFFFFE);
        put32(file, 0x44, 0xFFFFFFFE);
        // The header has 109 places for FAT sectors and no further list is written, so with
        // 512-byte sectors a file can have 109 * 128 = 13952 sectors.
        for (int i = 0; i < 109; ++i)
            put32(file, 0x4C + 4 * i, i < fatSectors ? fatStart + quint32(i) : 0xFFFFFFFF);
        // Applied last, so a patch overrides any header field; the key is a byte offset and four
        // bytes are replaced.
        for (const auto &[offset, value] : headerPatches)
            put32(file, offset, value);
        for (const QByteArray &sector : sectors)
            file.append(sector);
        // The FAT has to follow the other sectors directly, because fatStart was taken from their
        // number.
        for (int i = 0; i < fatSectors; ++i) {
            QByteArray sector(sectorSize, '\0');
            for (int k = 0; k < perSector; ++k)
                put32(sector, 4 * k, fat[size_t(i) * perSector + k]);
            file.append(sector);
        }
        return file;
    }

    int shift;
    int sectorSize;
    // Streams below this size would live in the mini stream; 0 keeps every
    // stream in the FAT.
    quint32 miniCutoff = 0;
    // fat[i] describes sectors[i], so the two must grow together until build() adds the values for
    // the FAT itself.
    std::vector<QByteArray> sectors;
    std::vector<quint32> fat;
    std::vector<CfbEntry> entries;
    std::map<quint32, quint32> fatPatches;
    std::map<qint64, quint32> headerPatches;
};

// Root, then its streams as a right-leaning sibling chain; storages hold
// their own streams the same way. `streams` maps "Storage/Name" or "Name".
inline QByteArray buildCompoundFile(const std::vector<std::pair<QString, QByteArray>> &streams,
                                    int sectorShift = 9)
{
    CfbBuilder builder(sectorShift);
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    builder.addEntry(root);
    std::map<QString, int> storages;
    std::map<int, int> lastChild; // parent entry -> last child entry
    // The first child hangs on its parent, later ones on the right of the sibling before. For A, B
    // and S/C the entries are 1, 2, 3 (S) and 4: root's child is 1, then 1 to 2 to 3 by right
    // links, and 3 has child 4. Indexes are kept because the entry vector may move as it grows.
    auto link = [&](int parent, int child) {
        auto it = lastChild.find(parent);
        if (it == lastChild.end())
            builder.entries[size_t(parent)].child = child;
        else
            builder.entries[size_t(it->second)].right = child;
        lastChild[parent] = child;
    };
    for (const auto &[path, data] : streams) {
        int parent = 0;
        QString name = path;
        // Only the first slash divides, so in A/B/C the stream in storage A is named B/C.
        const int slash = path.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            const QString storage = path.left(slash);
            name = path.mid(slash + 1);
            auto it = storages.find(storage);
            // A storage is entered when its name first appears, and later streams reuse that
            // entry.
            if (it == storages.end()) {
                CfbEntry entry;
                entry.name = storage;
                entry.type = 1;
                const int index = builder.addEntry(entry);
                link(0, index);
                it = storages.emplace(storage, index).first;
            }
            parent = it->second;
        }
        link(parent, builder.addStream(name, data));
    }
    return builder.build();
}

} // namespace bxtest
