#pragma once

#include "DialogsIEditorExtensions.h"
#include "arpselectdialog.h"

#include <utility>

// The list picker bound to one parameter: the arpeggio type or an audition phrase. The picker
// asks its address, whether to ask the range, and its caption back through its own virtuals.
class ListSelectIEditorExtensions : public DialogsIEditorExtensions<ArpSelectDialog> {
public:
    ListSelectIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services, QString address,
                                bool queryRange, QWidget* parent, const char* name, const QString& caption)
        : DialogsIEditorExtensions<ArpSelectDialog>(module, services, parent, name, caption)
        , m_address(std::move(address))
        , m_queryRange(queryRange)
        , m_caption(caption)
    {
    }

    QString memAddr() override { return m_address; }
    bool queryRange() override { return m_queryRange; }
    QString caption() override { return m_caption; }

private:
    QString m_address;
    bool m_queryRange;
    QString m_caption;
};
