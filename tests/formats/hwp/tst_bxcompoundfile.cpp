/*
 * Builds compound file images in memory, hands them to BxCompoundFile::parse and checks what
 * readStream and listStorage then return. Whole files come from buildCompoundFile, while odd ones
 * come from a CfbBuilder whose entries, header fields or FAT entries are patched before build, or
 * from put16 and put32 on the finished bytes. Damage falls into two groups: what parse must
 * refuse, and what it must survive with shorter data, such as cycles, links out of range and false
 * sizes. Several tests parse a second image with the same object, so nothing of the first may show
 * through.
 */
#include "cfbbuilder.h"
#include "formats/hwp/bxcompoundfile.h"

#include <QRandomGenerator>
#include <QTest>

using brixo::Hwp::BxCompoundFile;
using namespace bxtest;

// The tests share no members, only the static builders below, so they can run alone or in any
// order. A slot whose name ends in _data fills the rows for the test of the same name.
class TestBxCompoundFile : public QObject
{
    Q_OBJECT

private slots:
    void refusesBrokenContainers_data();
    void refusesBrokenContainers();
    void readsStreamsAndStorages();
    void namesMatchExactlyBeforeIgnoringCase();
    void sectorShiftOutsideRangeMeans512();
    void largeSectorsStartAtTheirOwnOffset();
    void miniStreamAtTheCutoff();
    void emptyEntryKeepsNumbers();
    void siblingCycleEndsTheWalk();
    void sharedSiblingsAreVisitedOnce();
    void deepSiblingChainIsWalkedWithoutRecursion();
    void fatPointingPastTheFileShortensTheStream();
    void loopingChainIsBoundedByTheFileSize();
    void repeatedFatSectorEndsTheFatList();
    void miniStreamLargerThanDeclaredIsCut();
    void difatContinuesTheFatAndStopsAtACycle();
    void mutatedFilesNeverCrash();
};

// Baseline image for the refusal, sector shift, repeated FAT and mutation tests. The 700 bytes of
// Section0 need two 512-byte sectors (512 + 188), so reading them back depends on following a FAT
// link. Changing a name or size here changes what those tests expect.
static QByteArray simpleFile()
{
    return buildCompoundFile({{QStringLiteral("FileHeader"), QByteArray(40, 'h')},
                              {QStringLiteral("BodyText/Section0"), QByteArray(700, 'a')},
                              {QStringLiteral("BodyText/Section1"), QByteArray("bb")}});
}

void TestBxCompoundFile::refusesBrokenContainers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = simpleFile();
    // One byte short of the 512-byte header.
    QTest::newRow("511 bytes") << good.left(511);
    QByteArray badSignature = good;
    // Byte 7 is the last of the eight signature bytes, so a comparison that stops early would miss
    // it.
    badSignature[7] = 'x';
    QTest::newRow("wrong signature") << badSignature;

    CfbBuilder noFat;
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    noFat.addEntry(root);
    noFat.headerPatches[0x4C] = 5000; // first FAT sector outside the file
    QTest::newRow("FAT outside the file") << noFat.build();

    CfbBuilder storageFirst;
    CfbEntry storage;
    storage.name = QStringLiteral("Storage");
    // Type 1 is a storage and type 5 the root. The first directory entry has to be the root, so
    // this otherwise well-formed file is refused.
    storage.type = 1;
    storageFirst.addEntry(storage);
    QTest::newRow("first entry is a storage") << storageFirst.build();
}

void TestBxCompoundFile::refusesBrokenContainers()
{
    QFETCH(QByteArray, bytes);
    BxCompoundFile file;
    QVERIFY(!file.parse(bytes));
}

void TestBxCompoundFile::readsStreamsAndStorages()
{
    BxCompoundFile file;
    QVERIFY(file.parse(simpleFile()));
    QCOMPARE(file.readStream(QString(), QStringLiteral("FileHeader")), QByteArray(40, 'h'));
    QCOMPARE(file.readStream(QStringLiteral("BodyText"), QStringLiteral("Section0")),
             QByteArray(700, 'a'));
    QCOMPARE(file.readStream(QStringLiteral("BodyText"), QStringLiteral("Section1")), QByteArray("bb"));
    QCOMPARE(file.listStorage(QStringLiteral("BodyText")),
             QStringList({QStringLiteral("Section0"), QStringLiteral("Section1")}));
    // An empty path means the root. Only direct children are listed, so BodyText appears here but
    // its two sections do not.
    QCOMPARE(file.listStorage(QString()),
             QStringList({QStringLiteral("FileHeader"), QStringLiteral("BodyText")}));
    // Something missing gives an empty result, not an error, so a caller cannot tell an absent
    // stream from one of zero length by the bytes alone.
    QVERIFY(file.readStream(QStringLiteral("Missing"), QStringLiteral("Section0")).isEmpty());
    QVERIFY(file.readStream(QStringLiteral("BodyText"), QStringLiteral("Section9")).isEmpty());
    QVERIFY(file.listStorage(QStringLiteral("Missing")).isEmpty());
}

void TestBxCompoundFile::namesMatchExactlyBeforeIgnoringCase()
{
    BxCompoundFile file;
    QVERIFY(file.parse(buildCompoundFile({{QStringLiteral("BodyText/Section0"), QByteArray("upper")},
                                          {QStringLiteral("BodyText/section0"), QByteArray("lower")},
                                          {QStringLiteral("FileHeader"), QByteArray("fh")}})));
    // The two names differ only in case and "Section0" was added first. A lookup that took the
    // first match regardless of case would return "upper" for both.
    QCOMPARE(file.readStream(QStringLiteral("BodyText"), QStringLiteral("Section0")), QByteArray("upper"));
    QCOMPARE(file.readStream(QStringLiteral("BodyText"), QStringLiteral("section0")), QByteArray("lower"));
    QCOMPARE(file.readStream(QString(), QStringLiteral("fileheader")), QByteArray("fh"));
    QCOMPARE(file.readStream(QString(), QStringLiteral("FILEHEADER")), QByteArray("fh"));
    // The fallback that ignores case applies to the storage part of the path too, not just to the
    // stream name.
    QCOMPARE(file.readStream(QStringLiteral("bodytext"), QStringLiteral("Section0")), QByteArray("upper"));
}

void TestBxCompoundFile::sectorShiftOutsideRangeMeans512()
{
    QByteArray bytes = simpleFile();
    // Offset 0x1E holds the sector size as a power of two. 15 would mean 32768 bytes, which is out
    // of range, so 512 is used; that is also the size the file was built with, so it still parses.
    put16(bytes, 0x1E, 15);
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.sectorSize(), 512);
    // Now the shift is too small (2^6 = 64), and the mini sector shift at 0x20 is too large (2^13
    // = 8192). Each falls back on its own, to 512 and 64.
    put16(bytes, 0x1E, 6);
    put16(bytes, 0x20, 13);
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.sectorSize(), 512);
    QCOMPARE(file.miniSectorSize(), 64);
    QCOMPARE(file.readStream(QStringLiteral("BodyText"), QStringLiteral("Section0")),
             QByteArray(700, 'a'));
}

void TestBxCompoundFile::largeSectorsStartAtTheirOwnOffset()
{
    // 5003 bytes fill one 4096-byte sector and 907 bytes of a second, so the chain has to be
    // followed at the larger size as well.
    const QByteArray payload = QByteArray(5000, 'z') + QByteArray("end");
    const QByteArray bytes = buildCompoundFile({{QStringLiteral("Data"), payload}}, 12);
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.sectorSize(), 4096);
    QCOMPARE(file.readStream(QString(), QStringLiteral("Data")), payload);
    // The first sector sits right after the 4096-byte header.
    QCOMPARE(bytes.mid(4096, 3), QByteArray("zzz"));
}

// A file whose root holds a 256-byte mini stream (four 64-byte mini
// sectors) and two entries reading from it or from the FAT.
static QByteArray miniFile(quint64 declaredRootSize, quint32 cutoff, quint64 streamSize,
                           const std::vector<quint32> &miniFat)
{
    CfbBuilder builder;
    builder.miniCutoff = cutoff;
    QByteArray mini;
    for (int i = 0; i < 4; ++i)
        mini.append(QByteArray(64, char('0' + i)));
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    // The mini stream has to be the first chain added so that it lands in sector 0. The entry
    // "Small" also starts at 0, which is then valid both as a mini sector and as a FAT sector, and
    // only the cutoff decides which is read.
    root.start = builder.addChain(mini);
    root.size = declaredRootSize;
    // Entries not listed in miniFat stay 0xFFFFFFFF, the mark for a free sector. One sector has
    // room for 128 entries of four bytes.
    QByteArray miniFatBytes(512, '\xFF');
    for (size_t i = 0; i < miniFat.size(); ++i)
        put32(miniFatBytes, qint64(i) * 4, miniFat[i]);
    const quint32 miniFatStart = builder.addChain(miniFatBytes);
    // Header offsets 0x3C and 0x40 hold the first mini FAT sector and the number of them.
    builder.headerPatches[0x3C] = miniFatStart;
    builder.headerPatches[0x40] = 1;
    builder.addEntry(root);
    CfbEntry small;
    small.name = QStringLiteral("Small");
    small.start = 0;
    small.size = streamSize;
    // The right side of an assignment is evaluated first since C++17, so entries[0] is looked up
    // only after addEntry may have moved the vector's storage.
    builder.entries[0].child = builder.addEntry(small);
    return builder.build();
}

void TestBxCompoundFile::miniStreamAtTheCutoff()
{
    // 100 bytes below a cutoff of 101: from mini sectors 0 and 1.
    BxCompoundFile file;
    QVERIFY(file.parse(miniFile(256, 101, 100, {1, 0xFFFFFFFE})));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Small")),
             QByteArray(64, '0') + QByteArray(36, '1'));
    // Exactly at the cutoff the same entry is read through the FAT from
    // sector 0, which holds the mini stream itself.
    QVERIFY(file.parse(miniFile(256, 100, 100, {1, 0xFFFFFFFE})));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Small")), QByteArray(64, '0') + QByteArray(36, '1'));
    // This mini chain goes 0 -> 2, so a read through the mini FAT would end in 36 bytes of '2'.
    // Getting '1' shows the bytes came straight from sector 0; the same chain with a cutoff of
    // 101, just below, does give '2'.
    QVERIFY(file.parse(miniFile(256, 100, 100, {2, 0xFFFFFFFE, 0xFFFFFFFE})));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Small")), QByteArray(64, '0') + QByteArray(36, '1'));
    QVERIFY(file.parse(miniFile(256, 101, 100, {2, 0xFFFFFFFE, 0xFFFFFFFE})));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Small")), QByteArray(64, '0') + QByteArray(36, '2'));
}

void TestBxCompoundFile::miniStreamLargerThanDeclaredIsCut()
{
    // The root declares 128 bytes, so mini sectors 2 and 3 do not exist even
    // though the chain holds them; a looping mini chain ends at the limit.
    BxCompoundFile file;
    // The chain runs 0 -> 3 -> 1 -> end. Mini sector 3 lies past the 128 declared bytes, so it
    // adds nothing, but its link is still followed to sector 1. The result is 128 bytes although
    // the entry asks for 200.
    QVERIFY(file.parse(miniFile(128, 4096, 200, {3, 0xFFFFFFFE, 0xFFFFFFFE, 1})));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Small")), QByteArray(64, '0') + QByteArray(64, '1'));
    // Mini sectors 0 and 1 point at each other. With 128 declared bytes the limit is (2 + 8) * 64
    // = 640 bytes, far below the million the entry claims.
    QVERIFY(file.parse(miniFile(128, 4096, 1000000, {1, 0})));
    const QByteArray looped = file.readStream(QString(), QStringLiteral("Small"));
    QVERIFY(looped.size() <= (128 / 64 + 8) * 64);
    QVERIFY(looped.startsWith(QByteArray(64, '0') + QByteArray(64, '1')));
}

void TestBxCompoundFile::emptyEntryKeepsNumbers()
{
    CfbBuilder builder;
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    // Entries are numbered in the order they are added: root 0, the empty one 1, "Real" 2. If the
    // parser dropped the empty slot, "Real" would move to 1 and this link would miss it.
    root.child = 2;
    builder.addEntry(root);
    CfbEntry empty;
    empty.type = 0;
    empty.name = QStringLiteral("Ghost");
    builder.addEntry(empty);
    builder.addStream(QStringLiteral("Real"), QByteArray("data"));
    BxCompoundFile file;
    QVERIFY(file.parse(builder.build()));
    // At least three, because directory entries take 128 bytes and a 512-byte sector holds four,
    // so there can be unused slots after the last real one. An empty entry keeps its slot but
    // loses its name.
    QVERIFY(file.entries().size() >= 3);
    QVERIFY(file.entries()[1].name.isEmpty());
    QCOMPARE(file.readStream(QString(), QStringLiteral("Real")), QByteArray("data"));
}

// Root plus `count` streams whose links are set by `wire`.
template<typename Wire>
static QByteArray siblingFile(int count, Wire wire, int sectorShift = 9)
{
    // The root is entry 0, so stream i is entry i and wire can use its own index as a link target.
    // It may name entries that have not been added yet.
    CfbBuilder builder(sectorShift);
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    root.child = 1;
    builder.addEntry(root);
    builder.entries.reserve(size_t(count) + 1);
    for (int i = 1; i <= count; ++i) {
        CfbEntry entry;
        entry.name = QStringLiteral("S%1").arg(i);
        wire(i, entry);
        builder.addEntry(entry);
    }
    // Only the last stream gets data, so reading "last" back proves that the walk came to the end
    // of the links.
    builder.entries.back().start = builder.addChain(QByteArray("last"));
    builder.entries.back().size = 4;
    return builder.build();
}

void TestBxCompoundFile::siblingCycleEndsTheWalk()
{
    const QByteArray bytes = siblingFile(3, [](int i, CfbEntry &e) {
        e.right = i == 3 ? 1 : i + 1; // 1 -> 2 -> 3 -> 1
        e.left = i;                  // and each its own left sibling
    });
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    // A name that is not there forces the lookup through every reachable entry, which is where a
    // cycle would keep it going forever.
    QVERIFY(file.readStream(QString(), QStringLiteral("Missing")).isEmpty());
    QCOMPARE(file.readStream(QString(), QStringLiteral("S3")), QByteArray("last"));
    QCOMPARE(file.listStorage(QString()),
             QStringList({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
}

void TestBxCompoundFile::sharedSiblingsAreVisitedOnce()
{
    // Every entry names the next as both its left and its right sibling: a
    // walk that follows both links without a visited set doubles its work
    // at each level.
    const int count = 64;
    const QByteArray bytes = siblingFile(count, [count](int i, CfbEntry &e) {
        e.left = i < count ? i + 1 : -1;
        e.right = e.left;
    });
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    // With 64 levels, doubling would mean around 2^64 visits, so a walk without a visited set
    // would hang here instead of failing.
    QVERIFY(file.readStream(QString(), QStringLiteral("Missing")).isEmpty());
    QCOMPARE(file.listStorage(QString()).size(), count);
}

void TestBxCompoundFile::deepSiblingChainIsWalkedWithoutRecursion()
{
    const int count = 100000;
    // The directory holds 100001 entries of 128 bytes. In 512-byte sectors that takes 25001
    // sectors and 196 FAT sectors, more than the 109 the header can list; with 4096-byte sectors
    // (shift 12) four are enough.
    const QByteArray bytes = siblingFile(
        count, [count](int i, CfbEntry &e) { e.left = i < count ? i + 1 : -1; }, 12);
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.readStream(QString(), QStringLiteral("S%1").arg(count)), QByteArray("last"));
    const QStringList names = file.listStorage(QString());
    QCOMPARE(names.size(), count);
    // A left sibling is listed before the entry that names it, so the deepest entry comes first.
    QCOMPARE(names.first(), QStringLiteral("S%1").arg(count));
}

void TestBxCompoundFile::fatPointingPastTheFileShortensTheStream()
{
    CfbBuilder builder;
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    root.child = 1;
    builder.addEntry(root);
    const QByteArray data = QByteArray(512, 'a') + QByteArray(512, 'b') + QByteArray(512, 'c');
    builder.addStream(QStringLiteral("Gap"), data);
    builder.addStream(QStringLiteral("Cut"), data);
    builder.entries[1].right = 2;
    // Gap: sector 0 -> 100 (inside the FAT, past the file) -> 2.
    builder.fatPatches[0] = 100;
    // One FAT sector has 128 entries, so entry 100 exists and can carry a link even though the
    // file has no sector 100.
    builder.fatPatches[100] = 2;
    // Cut: its second sector points far beyond the FAT.
    builder.fatPatches[4] = 0x7FFFFFFF;
    BxCompoundFile file;
    QVERIFY(file.parse(builder.build()));
    // A sector outside the file adds no bytes but its link still counts, so Gap loses only its 'b'
    // part. In Cut the link has no FAT entry at all, which ends the chain after two sectors.
    QCOMPARE(file.readStream(QString(), QStringLiteral("Gap")), QByteArray(512, 'a') + QByteArray(512, 'c'));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Cut")), QByteArray(512, 'a') + QByteArray(512, 'b'));
}

void TestBxCompoundFile::loopingChainIsBoundedByTheFileSize()
{
    CfbBuilder builder;
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    root.child = 1;
    builder.addEntry(root);
    const int loop = builder.addStream(QStringLiteral("Loop"), QByteArray(1024, 'x'));
    builder.entries[size_t(loop)].size = 100000000;
    builder.fatPatches[1] = 0; // sector 1 back to sector 0
    const QByteArray bytes = builder.build();
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    const QByteArray read = file.readStream(QString(), QStringLiteral("Loop"));
    // The limit is the file's length in sectors plus eight. An image of 2560 bytes, for example,
    // would give (5 + 8) * 512 = 6656 bytes. The test expects exactly this size, so a change to
    // the limit has to be made here too.
    QCOMPARE(read.size(), (bytes.size() / 512 + 8) * 512);
    QCOMPARE(read, QByteArray(read.size(), 'x'));
}

void TestBxCompoundFile::repeatedFatSectorEndsTheFatList()
{
    // The header lists its one FAT sector 109 times and claims four million
    // FAT sectors; the list stops at the repeat and the file still reads.
    QByteArray bytes = simpleFile();
    const quint32 fatSector = qFromLittleEndian<quint32>(bytes.constData() + 0x4C);
    // The 109 slots of four bytes fill the header from 0x4C to its end at 512.
    for (int i = 0; i < 109; ++i)
        put32(bytes, 0x4C + 4 * i, fatSector);
    put32(bytes, 0x2C, 4000000);
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.readStream(QStringLiteral("BodyText"), QStringLiteral("Section0")),
             QByteArray(700, 'a'));
}

void TestBxCompoundFile::difatContinuesTheFatAndStopsAtACycle()
{
    // A stream long enough to need a second FAT sector, which only the
    // DIFAT names; the DIFAT sector points back to itself.
    QByteArray payload;
    // Neighbouring sectors get different letters, so a skipped or swapped sector shows up. 200
    // sectors are more than the 128 that one FAT sector describes.
    for (int i = 0; i < 200; ++i)
        payload += QByteArray(512, char('a' + i % 26));
    CfbBuilder builder;
    CfbEntry root;
    root.name = QStringLiteral("Root Entry");
    root.type = 5;
    root.child = 1;
    builder.addEntry(root);
    builder.addStream(QStringLiteral("Long"), payload);
    const quint32 difat = builder.addChain(QByteArray(512, '\xFF'));
    builder.fatPatches[difat] = 0xFFFFFFFC;
    QByteArray bytes = builder.build();
    const quint32 secondFat = qFromLittleEndian<quint32>(bytes.constData() + 0x4C + 4);
    // Makes sure the builder really listed a second FAT sector in the header, since the steps
    // below move that one into the DIFAT.
    QVERIFY(secondFat < 0xFFFFFFFE);
    put32(bytes, 0x4C + 4, 0xFFFFFFFF);
    put32(bytes, 0x44, difat);
    // Claims five DIFAT sectors where there is one, so the count alone would not stop the reader;
    // noticing the cycle does.
    put32(bytes, 0x48, 5);
    const qint64 difatAt = (qint64(difat) + 1) * 512;
    put32(bytes, difatAt, secondFat);
    // The last four bytes of a DIFAT sector name the next DIFAT sector, here itself.
    put32(bytes, difatAt + 508, difat);
    BxCompoundFile file;
    QVERIFY(file.parse(bytes));
    QCOMPARE(file.readStream(QString(), QStringLiteral("Long")), payload);
    // Without the DIFAT the directory, past the first FAT sector's reach,
    // cannot be found.
    put32(bytes, 0x48, 0);
    QVERIFY(!file.parse(bytes));
}

void TestBxCompoundFile::mutatedFilesNeverCrash()
{
    const QByteArray good = simpleFile();
    // A fixed seed makes each run produce the same damage, so a failing round can be repeated.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + int(random.bounded(8));
        for (int i = 0; i < flips; ++i)
            bytes[int(random.bounded(quint32(bytes.size())))] = char(random.bounded(256));
        if (round % 10 == 0)
            bytes.truncate(int(random.bounded(quint32(bytes.size()))));
        BxCompoundFile file;
        if (!file.parse(bytes))
            continue;
        // A damaged chain can loop, so a stream may come out longer than the file. The slack is
        // the eight extra sectors of the chain limit, at 4096 bytes each.
        for (const QString &name : file.listStorage(QStringLiteral("BodyText")))
            QVERIFY(file.readStream(QStringLiteral("BodyText"), name).size() <= bytes.size() + 8 * 4096);
        file.readStream(QString(), QStringLiteral("FileHeader"));
    }
}

QTEST_GUILESS_MAIN(TestBxCompoundFile)
#include "tst_bxcompoundfile.moc"
