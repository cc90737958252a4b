#pragma once

#include <cstdint>

// The roles of the surface's keys, by key index (position in the definition's key list).
namespace SurfaceKeys {

constexpr int kStripSelectFirst = 0;  // 0-7 strip select
constexpr int kMasterSelect = 8;
constexpr int kStripStatusFirst = 9;  // 9-16 strip status (solo or mute)
constexpr int kMasterStatus = 17;
constexpr int kPushFirst = 18;        // 18-25 encoder push
constexpr int kSelectedChannelMode = 26;
constexpr int kDisplayMode = 38;
constexpr int kModeFirst = 39;        // 39-43 mode keys
constexpr int kRemoteOn = 41;
constexpr int kModeLast = 43;
constexpr int kModifier = 44;
constexpr int kSoloMode = 45;
constexpr int kBankDown = 47;
constexpr int kBankUp = 48;
constexpr int kPageLeft = 50;
constexpr int kPageRight = 51;

constexpr int kStrips = 8;
constexpr uint8_t kOn = 127; // a press, a lit LED, a soloed or sounding part

} // namespace SurfaceKeys
