#pragma once

#include <IStream.h>

#include <atomic>
#include <cstdint>

class QIODevice;

// The host's project stream over any Qt device: a file when the host program saves or opens a
// project, a buffer in tests. Reads and writes go on at the device's one position. A read that
// meets the end (or a device that cannot read) delivers what it got and answers 0x80000008, the
// only way a reader of the project learns that the stream was cut. Counted: made with one
// reference, the last Release deletes it. The device is the caller's and must outlive the stream.
class CIODeviceStream : public IStream {
public:
    explicit CIODeviceStream(QIODevice* device);

    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    int32_t Read(void* buffer, uint32_t count, uint32_t* read) override;
    int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override;

    QIODevice* device() const { return m_pDevice; }

    CIODeviceStream(const CIODeviceStream&) = delete;
    CIODeviceStream& operator=(const CIODeviceStream&) = delete;

protected:
    virtual ~CIODeviceStream() = default;

private:
    std::atomic<int32_t> m_references{1};
    QIODevice* m_pDevice;
};
