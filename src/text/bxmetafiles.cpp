// Windows metafiles read record by record before a converter sees them: the
// header, each record's length and the end record are checked here, so that
// a truncated or crafted file never reaches the converters' own parsing.

#include "text/bxmetafiles_p.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QtEndian>

#include <cstdlib>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace brixo::Doc::Metafiles {

namespace {

quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

qint32 i32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

quint16 u16At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

qint16 i16At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}

constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr qsizetype EmfHeaderBytes = 88;

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableBytes = 22;
constexpr qsizetype WmfHeaderBytes = 18;
constexpr quint16 MetaEof = 0x0000;
constexpr quint16 MetaSetWindowExt = 0x020C;

// The converters keep state of their own between calls.
QMutex &converterLock()
{
    static QMutex lock;
    return lock;
}

// One conversion may take this long before it is abandoned, whatever it holds.
constexpr qint64 MaxConversionMs = 20000;

// What the WMF library may allocate for one file, its drawing included.
constexpr size_t MaxWmfMemory = size_t(MaxSvgBytes) * 4;

struct WmfProgress
{
    QElapsedTimer clock;
    qsizetype records = 0;
    size_t allocated = 0;
};

// The library's allocations, each with its size in front of it, charged to
// the file's memory: past the limit an allocation fails and the library
// gives up on the file.
constexpr size_t AllocationHead = 16;

void *wmfAllocate(void *context, size_t size)
{
    auto *progress = static_cast<WmfProgress *>(context);
    if (size > MaxWmfMemory - progress->allocated)
        return nullptr;
    auto *block = static_cast<char *>(std::malloc(size + AllocationHead));
    if (!block)
        return nullptr;
    progress->allocated += size;
    *reinterpret_cast<size_t *>(block) = size;
    return block + AllocationHead;
}

void wmfRelease(void *context, void *memory)
{
    if (!memory)
        return;
    auto *progress = static_cast<WmfProgress *>(context);
    char *block = static_cast<char *>(memory) - AllocationHead;
    progress->allocated -= *reinterpret_cast<size_t *>(block);
    std::free(block);
}

void *wmfReallocate(void *context, void *memory, size_t size)
{
    if (!memory)
        return wmfAllocate(context, size);
    auto *progress = static_cast<WmfProgress *>(context);
    char *block = static_cast<char *>(memory) - AllocationHead;
    const size_t before = *reinterpret_cast<size_t *>(block);
    if (size > before && size - before > MaxWmfMemory - progress->allocated)
        return nullptr;
    auto *grown = static_cast<char *>(std::realloc(block, size + AllocationHead));
    if (!grown)
        return nullptr;
    progress->allocated = progress->allocated - before + size;
    *reinterpret_cast<size_t *>(grown) = size;
    return grown + AllocationHead;
}

int wmfProgress(void *context, float)
{
    auto *progress = static_cast<WmfProgress *>(context);
    // Called after every record, once while sizing and once while drawing.
    return ++progress->records > 2 * MaxRecords + 16 || progress->clock.elapsed() > MaxConversionMs ? 1 : 0;
}

} // namespace

std::optional<QSizeF> enhancedMetafileSize(const QByteArray &bytes)
{
    if (bytes.size() < EmfHeaderBytes || bytes.size() > MaxBytes || u32At(bytes, 0) != EmrHeader
        || u32At(bytes, 40) != EmfSignature)
        return std::nullopt;
    qsizetype at = 0;
    qsizetype records = 0;
    bool ended = false;
    while (at + 8 <= bytes.size()) {
        const quint32 type = u32At(bytes, at);
        const quint32 size = u32At(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint32(bytes.size() - at) || ++records > MaxRecords)
            return std::nullopt;
        if (at == 0 && size < EmfHeaderBytes)
            return std::nullopt;
        at += size;
        if (type == EmrEof) {
            ended = true;
            break;
        }
    }
    if (!ended)
        return std::nullopt;
    // The frame, in hundredths of a millimetre, inclusive of both edges.
    const qint64 frameWidth = qint64(i32At(bytes, 32)) - i32At(bytes, 24);
    const qint64 frameHeight = qint64(i32At(bytes, 36)) - i32At(bytes, 28);
    constexpr qreal PointsPerHundredthMm = 72.0 / 2540.0;
    if (frameWidth > 0 && frameHeight > 0)
        return QSizeF(frameWidth * PointsPerHundredthMm, frameHeight * PointsPerHundredthMm);
    // No frame: the bounds in device pixels, at the reference device's size.
    const qint64 boundsWidth = qint64(i32At(bytes, 16)) - i32At(bytes, 8) + 1;
    const qint64 boundsHeight = qint64(i32At(bytes, 20)) - i32At(bytes, 12) + 1;
    const qint32 devicePixelsX = i32At(bytes, 72);
    const qint32 devicePixelsY = i32At(bytes, 76);
    const qint32 deviceMmX = i32At(bytes, 80);
    const qint32 deviceMmY = i32At(bytes, 84);
    if (boundsWidth <= 0 || boundsHeight <= 0 || devicePixelsX <= 0 || devicePixelsY <= 0 || deviceMmX <= 0
        || deviceMmY <= 0)
        return QSizeF();
    return QSizeF(boundsWidth * deviceMmX * 72.0 / 25.4 / devicePixelsX,
                  boundsHeight * deviceMmY * 72.0 / 25.4 / devicePixelsY);
}

std::optional<QSizeF> windowsMetafileSize(const QByteArray &bytes)
{
    if (bytes.size() > MaxBytes)
        return std::nullopt;
    qsizetype header = 0;
    QSizeF size;
    if (bytes.size() >= PlaceableBytes && u32At(bytes, 0) == PlaceableKey) {
        header = PlaceableBytes;
        // The placeable header's box, in units of which `inch` make an inch.
        const int width = int(i16At(bytes, 10)) - i16At(bytes, 6);
        const int height = int(i16At(bytes, 12)) - i16At(bytes, 8);
        const quint16 inch = u16At(bytes, 14);
        if (inch > 0 && width != 0 && height != 0)
            size = QSizeF(qAbs(width) * 72.0 / inch, qAbs(height) * 72.0 / inch);
    }
    if (bytes.size() < header + WmfHeaderBytes)
        return std::nullopt;
    const quint16 type = u16At(bytes, header);
    const quint16 headerWords = u16At(bytes, header + 2);
    const quint16 version = u16At(bytes, header + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return std::nullopt;
    qsizetype at = header + WmfHeaderBytes;
    qsizetype records = 0;
    bool ended = false;
    while (at + 6 <= bytes.size()) {
        const quint32 words = u32At(bytes, at);
        const quint16 function = u16At(bytes, at + 4);
        if (words < 3 || words > quint32((bytes.size() - at) / 2) || ++records > MaxRecords)
            return std::nullopt;
        if (function == MetaSetWindowExt && words >= 5 && size.isEmpty()) {
            // Without a placeable header the window's extent, in the default
            // mapping's device pixels.
            const int height = i16At(bytes, at + 6);
            const int width = i16At(bytes, at + 8);
            if (width != 0 && height != 0)
                size = QSizeF(qAbs(width) * 0.75, qAbs(height) * 0.75);
        }
        at += qsizetype(words) * 2;
        if (function == MetaEof) {
            ended = true;
            break;
        }
    }
    if (!ended)
        return std::nullopt;
    return size;
}

QByteArray enhancedMetafileSvg(const QByteArray &bytes, const QSize &pixels)
{
    QMutexLocker locker(&converterLock());
    QByteArray input = bytes;
    char noPrefix[] = "";
    generatorOptions options{};
    options.nameSpace = noPrefix;
    options.verbose = false;
    options.emfplus = false;
    options.svgDelimiter = true;
    options.imgWidth = pixels.width();
    options.imgHeight = pixels.height();
    char *out = nullptr;
    size_t outLength = 0;
    const int converted = emf2svg(input.data(), size_t(input.size()), &out, &outLength, &options);
    QByteArray svg;
    if (converted && out && outLength > 0 && outLength <= size_t(MaxSvgBytes))
        svg = QByteArray(out, qsizetype(outLength));
    std::free(out);
    return svg;
}

QByteArray windowsMetafileSvg(const QByteArray &bytes, const QSize &pixels)
{
    QMutexLocker locker(&converterLock());
    WmfProgress progress;
    progress.clock.start();
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    options.context = &progress;
    options.malloc = wmfAllocate;
    options.realloc = wmfReallocate;
    options.free = wmfRelease;
    const unsigned long flags =
        WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI *api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return QByteArray();
    }
    QByteArray input = bytes;
    QByteArray svg;
    wmf_status_function(api, &progress, wmfProgress);
    wmfD_Rect box;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(input.data()), long(input.size())) == wmf_E_None
        && wmf_scan(api, 0, &box) == wmf_E_None) {
        // The library sizes the drawing to what it draws; a placeable
        // metafile's box says what the picture is, in points from its corner.
        const std::optional<QSizeF> frame = windowsMetafileSize(bytes);
        if (u32At(bytes, 0) == PlaceableKey && frame && !frame->isEmpty()) {
            box.TL = {0, 0};
            box.BR = {float(frame->width()), float(frame->height())};
        }
        wmf_svg_t *device = WMF_SVG_GetData(api);
        char description[] = "";
        device->out = wmf_stream_create(api, nullptr);
        device->Description = description;
        device->bbox = box;
        device->width = unsigned(pixels.width());
        device->height = unsigned(pixels.height());
        const bool played = device->out && wmf_play(api, 0, &box) == wmf_E_None;
        if (device->out) {
            char *out = nullptr;
            unsigned long outLength = 0;
            wmf_stream_destroy(api, device->out, &out, &outLength);
            // The library's own memory: freed with the rest of it below.
            if (played && out && outLength > 0 && outLength <= (unsigned long)MaxSvgBytes)
                svg = QByteArray(out, qsizetype(outLength));
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

} // namespace brixo::Doc::Metafiles
