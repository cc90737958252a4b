#pragma once

#include "PARAM_STR_INFO.h"

#include <CStrArray.h>

#include <QString>

#include <cstdint>
#include <vector>

// The form of a multi-edit window: its message lines, a title and its parameter fields.
struct FORM_MULTI_EDIT {
    int16_t midiType = 0;
    CStrArray sendMsg1;
    CStrArray sendMsg2;
    int titleCell = 0;
    QString title;
    std::vector<PARAM_STR_INFO> params;
};
