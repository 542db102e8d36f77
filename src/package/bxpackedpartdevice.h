#pragma once

#include "doc/bxpackedpart.h"

#include <QIODevice>

#include <memory>

namespace brixo::Doc {

// Reads the unpacked bytes of a packed part a block at a time, so that a
// large part is never held unpacked as a whole (a stream reader given this
// device holds a block of it). Read-only and sequential. When the bytes do
// not come out at the part's size and CRC, the read that finds it, and every
// read after it, fails (-1) with an English errorString(): the last block is
// checked before it is handed out. A part that bytes() would refuse for its
// stated size or method fails at open().
class BxPackedPartDevice : public QIODevice
{
public:
    explicit BxPackedPartDevice(const BxPackedPart &part, QObject *parent = nullptr);
    ~BxPackedPartDevice() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Stream;
    BxPackedPart m_part;
    std::unique_ptr<Stream> m_stream;
};

} // namespace brixo::Doc
