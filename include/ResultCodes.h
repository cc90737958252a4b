#pragma once

#include <cstdint>

// The 32-bit result codes that the component interfaces answer. They keep the values of the
// platform's COM codes, so a failure is negative when read as a signed result.
namespace ResultCodes {

constexpr int32_t kSuccess = 0;
constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80000001u);
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x80000002u);
// Also the answer to a port index other than 0 and 1.
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80000003u);
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80000004u);
// The answer to a total recall that was terminated.
constexpr int32_t kAborted = static_cast<int32_t>(0x80000007u);
constexpr int32_t kFailure = static_cast<int32_t>(0x80000008u);
// No factory, memory-API object, preferences or memory image.
constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);

} // namespace ResultCodes
