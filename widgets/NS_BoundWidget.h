#pragma once

#include <TMemProxy.h>

class QLabel;
class QWidget;

// What the parameter-bound widgets do alike when a report arrives and when they show a value tip.
namespace NS_BoundWidget {

// The value a report of `operation` shows for the proxy's parameter: the stored value (0, and
// anything unknown, which becomes 0), the default (1), a pasted value its element accepts (2),
// the stored value copied out into the stream `data` (3), or the alternative default where there
// is one (4). Reads through the bound memory API, which must be set.
int reportedValue(TMemProxy& proxy, const Q_UINT8* data, int& operation);

// Gives a new value tip its looks (black on yellow, centred) and its place below `owner`, hidden.
void setUpValueTip(QLabel* tip, const QWidget* owner);

} // namespace NS_BoundWidget
