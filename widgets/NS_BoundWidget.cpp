/*
 * Shared report and tip steps for the parameter-bound widgets: reportedValue picks a value by
 * operation from the memory API, and setUpValueTip styles and places a label; neither keeps state.
 */
#include "NS_BoundWidget.h"

#include <TParamInfo.h>

#include <QLabel>

namespace NS_BoundWidget {

int reportedValue(TMemProxy& proxy, const Q_UINT8* data, int& operation)
{
    IMemAPI* api = proxy.m_pMemAPI;
    const short element = proxy.element;
    const short parameter = proxy.parameter;
    const short channel = proxy.channel;
    // The reset is written back through the reference, so the caller also sees operation 0.
    if (operation < 0 || operation > 4)
        operation = 0;
    // The stored value is read first: case 2 falls back to it, and case 3 writes it out.
    int shown = api->MAPI_getIndParam(element, parameter, channel, false, nullptr);
    switch (operation) {
    case 1:
        shown = api->MAPI_getIndParamDefault(element, parameter, channel, false, nullptr);
        break;
    case 2:
        if (data) {
            const TParamInfoReader copied(paramInfoStream(data));
            // The pasted value replaces the stored one only when the copy is valid and the memory
            // API calls its element identical to this one.
            if (copied.valid && api->MAPI_identicalElements(element, parameter, copied.element, nullptr))
                shown = copied.value;
        }
        break;
    case 3:
        TParamInfoWriter(proxy, shown, paramInfoStream(data), -1);
        break;
    case 4: {
        int32_t status = 0;
        const int alternative = api->MAPI_getIndParamDefault(element, parameter, channel, true, &status);
        // A non-zero status drops the alternative and takes the ordinary default instead.
        shown = status ? api->MAPI_getIndParamDefault(element, parameter, channel, false, nullptr) : alternative;
        break;
    }
    default:
        break;
    }
    return shown;
}

void setUpValueTip(QLabel* tip, const QWidget* owner)
{
    QPalette palette = tip->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 60));
    palette.setColor(QPalette::WindowText, Qt::black);
    tip->setPalette(palette);
    tip->setAutoFillBackground(true);
    // It starts with zero size just below the owner's bottom-left corner, in the coordinates of
    // the owner's parent.
    tip->setGeometry(owner->x(), owner->y() + owner->height(), 0, 0);
    tip->setAlignment(Qt::AlignCenter);
    tip->hide();
}

} // namespace NS_BoundWidget
