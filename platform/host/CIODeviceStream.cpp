#include "CIODeviceStream.h"

#include <ResultCodes.h>

#include <QIODevice>

using namespace ResultCodes;

namespace {

// Moves `count` bytes through `step` (one read or write of the device) until all of them went or
// the device gives no more; answers how many went.
template <class Step>
qint64 transfer(uint32_t count, Step step)
{
    qint64 done = 0;
    while (done < qint64(count)) {
        const qint64 moved = step(done, qint64(count) - done);
        if (moved <= 0)
            break;
        done += moved;
    }
    return done;
}

int32_t answer(qint64 done, uint32_t count, uint32_t* moved)
{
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
    if (read)
        *read = 0;
    if (count == 0)
        return kSuccess;
    if (!buffer)
        return kInvalidArgument;
    if (!m_pDevice || !m_pDevice->isReadable())
        return kFailure;
    auto* bytes = static_cast<char*>(buffer);
    const qint64 done = transfer(count, [&](qint64 at, qint64 left) { return m_pDevice->read(bytes + at, left); });
    return answer(done, count, read);
}

int32_t CIODeviceStream::Write(const void* buffer, uint32_t count, uint32_t* written)
{
    if (written)
        *written = 0;
    if (count == 0)
        return kSuccess;
    if (!buffer)
        return kInvalidArgument;
    if (!m_pDevice || !m_pDevice->isWritable())
        return kFailure;
    const auto* bytes = static_cast<const char*>(buffer);
    const qint64 done = transfer(count, [&](qint64 at, qint64 left) { return m_pDevice->write(bytes + at, left); });
    return answer(done, count, written);
}
