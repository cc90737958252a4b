#pragma once

#include "CONST_STR_INFO.h"
#include "VARIA_STR_INFO.h"

#include <CStrArray.h>

#include <cstdint>
#include <vector>

// The form of a part-mixer window: its message lines and, per display mode, its fields.
struct FORM_PART_MIXER {
    int16_t midiType = 0;
    CStrArray sendMsg1; // sent when the display enters the window
    CStrArray sendMsg2; // sent when it leaves
    std::vector<CONST_STR_INFO> valueConstants;
    std::vector<VARIA_STR_INFO> valueVariables;
    std::vector<CONST_STR_INFO> nameConstants;
    std::vector<VARIA_STR_INFO> nameVariables;
};
