#pragma once

#include <cstdint>

struct TAddOnDescriptor;
struct TGP_Information;

// One menu entry collected while the menus are built: the add-on's description of the editor,
// the add-on it came from and the editor's index within that add-on.
struct TInfoPair {
    TGP_Information* information = nullptr;
    TAddOnDescriptor* descriptor = nullptr;
    uint32_t index = 0;
};

// Orders the collected menu entries: by menu position, then entry position, then the menu path's
// text. Paths compare as text, so "Part 10" sorts before "Part 2"; the add-ons rely on that order.
struct SInfoPairSorter {
    bool operator()(const TInfoPair* left, const TInfoPair* right) const;
};
