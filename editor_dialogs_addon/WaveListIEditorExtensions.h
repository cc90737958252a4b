#pragma once

#include "DialogsIEditorExtensions.h"
#include "waveselectDialog.h"

#include <utility>

// The wave picker bound to one wave-number parameter. Only the address is kept: the picker shows
// its own caption, whatever the add-on calls it.
class WaveListIEditorExtensions : public DialogsIEditorExtensions<WaveSelectDialog> {
public:
    WaveListIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services, QString address,
                              QWidget* parent, const char* name, const QString& label)
        : DialogsIEditorExtensions<WaveSelectDialog>(module, services, parent, name, label)
        , m_address(std::move(address))
    {
    }

    QString memAddr() const override { return m_address; }

private:
    QString m_address;
};
