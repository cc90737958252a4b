#pragma once

#include <algorithm>
#include <cstdint>

// The motor faders' 10-bit positions, the 14-bit pitch bends that carry them and the 0-127 values
// of the parameters they drive. A value or position from anywhere (a damaged document can hold a
// volume of 200, a data-form value can be negative) ends on the fader's travel, so that both data
// bytes of a fader message stay 7-bit.
namespace FaderScale {

constexpr int kFaderMax = 1023;
constexpr int kValueMax = 127;
constexpr int kBendMax = 16383;

inline int ClampPos(int pos)
{
    return std::clamp(pos, 0, kFaderMax);
}

inline int ValueToPos(int value)
{
    return std::clamp(value, 0, kValueMax) * kFaderMax / kValueMax;
}

inline int PosToBend(int pos)
{
    return (ClampPos(pos) * kBendMax + kFaderMax / 2) / kFaderMax;
}

// The two data bytes of the pitch bend for a position: low seven bits, high seven bits.
inline uint8_t BendLsb(int pos)
{
    return uint8_t(PosToBend(pos) & 0x7F);
}

inline uint8_t BendMsb(int pos)
{
    return uint8_t(PosToBend(pos) >> 7);
}

} // namespace FaderScale
