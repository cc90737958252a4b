#include "CIODeviceStream.h"

#include <ResultCodes.h>

#include <QIODevice>

using namespace ResultCodes;

namespace {

// One read or write of `count` bytes: `step` (one read or write of the device at an offset)
// runs until all of them went or the device gives no more. `ready` tells whether the device can do
// it at all.
template <class Step>
int32_t transfer(bool ready, const void* buffer, uint32_t count, uint32_t* moved, Step step)
{
    if (moved)
        *moved = 0;
    if (count == 0)
        return kSuccess;
    if (!buffer)
        return kInvalidArgument;
    if (!ready)
        return kFailure;
    qint64 done = 0;
    while (done < qint64(count)) {
        const qint64 went = step(done, qint64(count) - done);
        if (went <= 0)
            break;
        done += went;
    }
    if (moved)
        *moved = uint32_t(done);
    return done == qint64(count) ? kSuccess : kFailure;
}

} // namespace

CIODeviceStream::CIODeviceStream(QIODevice* device)
    : m_pDevice(device)
{
}

int32_t CIODeviceStream::QueryInterface(CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    if (isInterface(interfaceId, IUnknownInterfaceID()) || isInterface(interfaceId, IStreamInterfaceID())) {
        AddRef();
        *out = static_cast<IStream*>(this);
        return kSuccess;
    }
    *out = nullptr;
    return kNoInterface;
}

uint32_t CIODeviceStream::AddRef()
{
    return uint32_t(++m_references);
}

uint32_t CIODeviceStream::Release()
{
    const int32_t left = --m_references;
    if (left == 0)
        delete this;
    return uint32_t(left);
}

int32_t CIODeviceStream::Read(void* buffer, uint32_t count, uint32_t* read)
{
    auto* bytes = static_cast<char*>(buffer);
    return transfer(m_pDevice && m_pDevice->isReadable(), buffer, count, read,
                    [&](qint64 at, qint64 left) { return m_pDevice->read(bytes + at, left); });
}

int32_t CIODeviceStream::Write(const void* buffer, uint32_t count, uint32_t* written)
{
    const auto* bytes = static_cast<const char*>(buffer);
    return transfer(m_pDevice && m_pDevice->isWritable(), buffer, count, written,
                    [&](qint64 at, qint64 left) { return m_pDevice->write(bytes + at, left); });
}
