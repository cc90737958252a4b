#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A route through the window tree: the index of each level followed by the end mark.
using RouteBytes = std::array<uint8_t, 16>;
constexpr uint8_t kRouteEnd = 0xFF;

// Levels of a route: the position of its end mark within its 16 bytes, -1 without one.
inline int RouteLevels(const RouteBytes& route)
{
    for (std::size_t i = 0; i < route.size(); ++i) {
        if (route[i] == kRouteEnd)
            return int(i);
    }
    return -1;
}

// Route indices are signed bytes: 0x80 and above are negative and name nothing.
inline int RouteIndex(uint8_t byte)
{
    return int(int8_t(byte));
}
