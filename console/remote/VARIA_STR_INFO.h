#pragma once

#include "PARAM_STR_INFO.h"

// A parameter field of a part-mixer form, shown only in its bank (-1 every bank).
struct VARIA_STR_INFO : PARAM_STR_INFO {
    int bank = -1;
};
