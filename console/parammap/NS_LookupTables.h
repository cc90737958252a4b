#pragma once

#include "NS_LookupUtility.h"

// The built-in element tables of the symbolic-name lookup: the multi map's common block, its
// effects and equaliser, the part block and the editor's virtual part switches.
namespace NS_LookupTables {

struct ELEMENT_TABLE {
    const char* name;
    const valentry* rows;
};

constexpr int kElementCount = 6;
extern const ELEMENT_TABLE elements[kElementCount];

} // namespace NS_LookupTables
