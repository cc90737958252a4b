#pragma once

#include "MemoryStream.h"

#include <functional>
#include <utility>

// A host project stream that runs `edit` just before its write number `at` (0 the first): what
// the GUI thread does while a host saves the project on a thread of its own.
class EditDuringWriteStream : public MemoryStream {
public:
    EditDuringWriteStream(int at, std::function<void()> edit)
        : m_at(at)
        , m_edit(std::move(edit))
    {
    }
    int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override
    {
        if (m_writes++ == m_at && m_edit)
            m_edit();
        return MemoryStream::Write(buffer, count, written);
    }

private:
    int m_at;
    std::function<void()> m_edit;
    int m_writes = 0;
};
