#pragma once

#include <memory>
#include <vector>

// One node below a top-level window tree: a branch with children or a window.
struct windowTreeStruct {
    std::unique_ptr<std::vector<windowTreeStruct>> children; // null for a window
    int window = -1;
    int shift = -1;
};
