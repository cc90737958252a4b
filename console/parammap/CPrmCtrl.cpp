#include "CPrmCtrl.h"

CPrmCtrl::CPrmCtrl() = default;

CPrmCtrl::~CPrmCtrl() = default;
