#pragma once

#include <cstdint>

// Raises a proxy's silence counter for the span of one report, according to the operation: a
// shown stored value (0) and a copy (3) must not be written back, while a default (1, 4) or a
// pasted value (2) is a change that reaches the memory API through the write-back.
class TMemSilentHelper {
public:
    TMemSilentHelper(unsigned char& counter, int operation)
        : m_counter(counter)
        , m_raised(operation == 0 || operation == 3)
    {
        if (m_raised)
            ++m_counter;
    }
    ~TMemSilentHelper()
    {
        if (m_raised)
            --m_counter;
    }

    TMemSilentHelper(const TMemSilentHelper&) = delete;
    TMemSilentHelper& operator=(const TMemSilentHelper&) = delete;

private:
    unsigned char& m_counter;
    bool m_raised;
};
