#include "CRemoteCtrlMng.h"

// The surface's definition files are not read yet: the manager works with empty tables, so it
// knows no keys, faders, encoders or LCD cells and sends nothing of its own.
int CRemoteCtrlMng::MakeList(QString)
{
    return 1;
}
