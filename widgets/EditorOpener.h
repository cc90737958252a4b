#pragma once

#include <WidgetUtilities.h>
#include <Z_GUID.h>

#include <QObject>

class CHotspotLabel;
class TMemProxy;

// Opens another editor window through the host's client services when its hot-spot label is
// double-clicked, and hands the new window the channel of the bound parameter it was given.
class EditorOpener : public QObject {
    Q_OBJECT
public:
    using ButtonState = NS_Utilities::ButtonState;

    // `button` -1 opens on any state; `binding` is not owned.
    EditorOpener(CHotspotLabel* label, TMemProxy* binding, const Z_GUID& classId, int instance, ButtonState button,
                 int channelOffset);

public slots:
    void openAnEditor(ButtonState state);
    void openAnEditor();

private:
    Z_GUID m_classId;
    int32_t m_instance;
    ButtonState m_button;
    TMemProxy* m_binding;
    int32_t m_channelOffset;
};
