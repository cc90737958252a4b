#pragma once

#include <IMemAPI.h>

#include <QObject>
#include <QString>

// Filling the selectors of the editor windows with the display texts of their parameter's values.
namespace NS_PirelUtils {

// Gives popup, through setter, the display text of every value of its parameter from the
// minimum to the maximum, each followed by ";" (no text when the minimum lies above the maximum),
// then lets it show its stored value among the new texts. A pop-up not bound to the memory API is
// left as it is.
template <class Popup>
void populateList(IMemAPI* memAPI, Popup* popup, void (Popup::*setter)(const QString&))
{
    if (!memAPI || !popup || !setter)
        return;
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    bool ok = false;
    popup->getInformation(value, minimum, maximum, ok);
    if (!ok)
        return;
    const int lowest = static_cast<int>(minimum);
    const int highest = static_cast<int>(maximum);
    QString labels;
    for (int v = lowest; v <= highest; ++v) {
        QString text;
        memAPI->MAPI_getDisplayStringForValue(popup->channel, 0, &text, nullptr, v, 0, popup->element,
                                              popup->parameter);
        labels += text + QLatin1Char(';');
    }
    (popup->*setter)(labels);
    popup->process(nullptr, 0, 0);
    popup->update();
}

// populateList for every object of list that is a Popup, in list order.
template <class Popup>
void initMenus(IMemAPI* memAPI, const QObjectList* list, void (Popup::*setter)(const QString&))
{
    if (!list)
        return;
    for (QObject* object : *list) {
        if (auto* popup = qobject_cast<Popup*>(object))
            populateList(memAPI, popup, setter);
    }
}

} // namespace NS_PirelUtils
