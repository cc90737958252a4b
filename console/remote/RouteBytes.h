#pragma once

#include <array>
#include <cstdint>

// A route through the window tree: the index of each level followed by the end mark.
using RouteBytes = std::array<uint8_t, 16>;
constexpr uint8_t kRouteEnd = 0xFF;
