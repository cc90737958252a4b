#pragma once

#include "RouteBytes.h"

// One window format: its form type and the route last shown with it.
struct WIND_FORM_INFO {
    int formType = 0; // 0 part mixer, 1 multi edit
    RouteBytes routeMemory{};
};
