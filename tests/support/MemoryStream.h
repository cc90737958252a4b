#pragma once

#include <CIODeviceStream.h>

#include <QBuffer>
#include <QByteArray>

// A host project stream held in memory: the host's device stream over a buffer of its own that
// starts out holding `content`. Reads and writes go on at one position, which starts at 0, so a
// fresh stream collects what is written and a stream made from bytes hands them out in order.
// Made on the stack it keeps the reference it was born with; a taker's AddRef and Release pair
// never end it.
class MemoryStream : public CIODeviceStream {
public:
    MemoryStream()
        : MemoryStream(QByteArray())
    {
    }
    explicit MemoryStream(const QByteArray& content)
        : CIODeviceStream(&m_buffer)
    {
        m_buffer.setData(content);
        m_buffer.open(QIODevice::ReadWrite);
    }
    ~MemoryStream() override = default;

    // Everything the stream holds, whatever the position.
    QByteArray bytes() const { return m_buffer.data(); }
    // Where the next read or write goes.
    qint64 position() const { return m_buffer.pos(); }

private:
    QBuffer m_buffer;
};
