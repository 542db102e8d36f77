#pragma once

// Internal pieces of the HWP 5.0 reader: the record walker, raw inflation,
// the DocInfo format lists and the section decoder, with the limits that keep
// hostile files cheap.

#include "doc/bxcharformat.h"
#include "doc/bxparaformat.h"
#include "package/bxzip_p.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace brixo::Doc {
struct BxSection;
}

namespace brixo::Hwp {

struct BxHwpLimits
{
    int maxRecordsPerStream = 2000000;
    int maxOpenTables = 16;
    // Cells of one table.
    qint64 maxTableCells = 2000000;
    // Section streams read from one document.
    int maxSections = 4096;
    // Inflated bytes of one stream and of the whole document; the same caps
    // the ZIP layer puts on one entry and on one archive.
    qint64 maxInflatedStreamBytes = brixo::Doc::BxZipReadLimits().maxEntryBytes;
    qint64 maxInflatedTotalBytes = brixo::Doc::BxZipReadLimits().maxTotalBytes;
};

// The stream bytes a document may still decode (inflated or stored as they
// are); cells and paragraphs come out of the document budget of the model.
struct BxHwpBudget
{
    qint64 inflatedLeft = BxHwpLimits().maxInflatedTotalBytes;
};

// Record tags used by the reader (their published names).
enum BxHwpTag {
    HwpTagIdMappings = 17,
    HwpTagFaceName = 19,
    HwpTagCharShape = 21,
    HwpTagParaShape = 25,
    HwpTagParaHeader = 66,
    HwpTagParaText = 67,
    HwpTagParaCharShape = 68,
    HwpTagParaLineSeg = 69,
    HwpTagCtrlHeader = 71,
    HwpTagListHeader = 72,
    HwpTagPageDef = 73,
    HwpTagTable = 77
};

struct BxHwpRecord
{
    int tag = 0;
    int level = 0;
    const char *data = nullptr;
    qint64 size = 0;

    quint16 u16(qint64 offset) const;
    quint32 u32(qint64 offset) const;
    qint32 i32(qint64 offset) const { return qint32(u32(offset)); }
};

// Walks the records of a DocInfo or section stream in order; stops at the
// first record whose data runs past the stream, or after the record limit.
void walkHwpRecords(const QByteArray &stream, const std::function<void(const BxHwpRecord &)> &visit,
                    int maxRecords = BxHwpLimits().maxRecordsPerStream);

// Raw-deflate decompression (no zlib or gzip wrapper). A damaged stream gives
// its readable beginning; output stops at `maxBytes`.
QByteArray inflateRaw(const QByteArray &compressed,
                      qint64 maxBytes = BxHwpLimits().maxInflatedStreamBytes);

std::vector<brixo::Doc::BxCharFormat> parseCharShapes(const QByteArray &docInfo);
std::vector<brixo::Doc::BxParaFormat> parseParaShapes(const QByteArray &docInfo);

void parseSection(const QByteArray &sectionBytes, brixo::Doc::BxSection *section,
                  const std::vector<brixo::Doc::BxCharFormat> &charFormats,
                  const std::vector<brixo::Doc::BxParaFormat> &paraFormats);

} // namespace brixo::Hwp
