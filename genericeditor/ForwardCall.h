#pragma once

#include <ResultCodes.h>

#include <cstdint>

template <class Out>
void clearOutput(Out* output)
{
    if (output)
        *output = {};
}

// The answer of an operation whose work a later part of the component brings: every output the
// caller gave is cleared (null pointers, zero values) and the result is 0x80000001.
template <class... Out>
int32_t forwardCall(Out*... outputs)
{
    (clearOutput(outputs), ...);
    return ResultCodes::kNotImplemented;
}
