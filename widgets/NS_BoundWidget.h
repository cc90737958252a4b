#pragma once

#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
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

// How a range widget's report begins. Off the GUI thread the report is posted back to the GUI
// thread and false is answered; on it the widget's show state is settled and its range read again
// from the bound parameter, silently (a range change must not write the clamped value back).
template <class RangeWidget>
bool beginRangeReport(RangeWidget& widget)
{
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(widget.m_pMemAPI, &widget);
        return false;
    }
    widget.setWidgetShowState(&widget);

    IMemAPI* api = widget.m_pMemAPI;
    ++widget.m_silent;
    widget.setRange(api->MAPI_getIndParamMin(widget.element, widget.parameter, widget.channel, nullptr),
                    api->MAPI_getIndParamMax(widget.element, widget.parameter, widget.channel, nullptr));
    --widget.m_silent;
    return true;
}

// Gives a new value tip its looks (black on yellow, centred) and its place below `owner`, hidden.
void setUpValueTip(QLabel* tip, const QWidget* owner);

} // namespace NS_BoundWidget
