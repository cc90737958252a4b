#pragma once

// The motor faders' 10-bit positions and the 0-127 values of the parameters they drive.
namespace FaderScale {

constexpr int kFaderMax = 1023;

inline int ValueToPos(int value)
{
    return int(unsigned(value) * kFaderMax / 127);
}

} // namespace FaderScale
