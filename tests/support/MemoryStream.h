#pragma once

#include <IStream.h>
#include <ResultCodes.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>

// A host project stream held in memory: reads from `bytes` at `position`, writes append. A read
// past the end delivers what is left and fails, as the host's stream does.
class MemoryStream : public IStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(const QByteArray& content)
        : bytes(content)
    {
    }
    virtual ~MemoryStream() = default;

    int32_t Read(void* buffer, uint32_t count, uint32_t* read) override
    {
        const qsizetype left = std::max<qsizetype>(bytes.size() - position, 0);
        const uint32_t n = uint32_t(std::min<qsizetype>(left, qsizetype(count)));
        if (n)
            std::memcpy(buffer, bytes.constData() + position, n);
        position += n;
        if (read)
            *read = n;
        return n == count ? ResultCodes::kSuccess : ResultCodes::kFailure;
    }

    int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override
    {
        bytes.append(static_cast<const char*>(buffer), qsizetype(count));
        if (written)
            *written = count;
        return ResultCodes::kSuccess;
    }

    QByteArray bytes;
    qsizetype position = 0;
};
