#pragma once

#include <IClientServices.h>
#include <IEditorExtensions.h>
#include <ResultCodes.h>

#include "ModuleAnswer.h"
#include "dialogs_addon.h"

#include <QString>
#include <QWidget>

// What turns a designer form into an editor of the add-on: the host hands the memory API in with
// EX_postInitialize and runs the dialog modally with EX_execute, as with any other editor. It also
// answers the two services a form declares but cannot give itself: the memory API and the opening
// of the Setup dialog. Nothing it holds is owned or counted.
template <class T>
class DialogsIEditorExtensions : public T, public IEditorExtensions {
public:
    // A modal dialog with a title bar and a system menu. Qt 6 needs the close button named
    // beside a customised decoration, or the window offers no way to close it.
    static constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

    // `label` is what the add-on calls the dialog; the wrapper has no use for it.
    DialogsIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services, QWidget* parent,
                             const char* name, const QString& label)
        : T(parent, name, true, kWindowFlags)
        , m_pModule(module)
        , m_pClientServices(services)
    {
        Q_UNUSED(label);
    }

    // A dialog keeps nothing in the saved window layout.
    int32_t ppd_save(QVariant*) override { return ResultCodes::kSuccess; }
    int32_t ppd_load(const QVariant*) override { return ResultCodes::kSuccess; }
    int32_t EX_postInitialize(IMemAPI* api) override
    {
        if (api != m_pMemAPI)
            m_pMemAPI = api;
        return ResultCodes::kSuccess;
    }
    int32_t EX_execute() override
    {
        this->execute();
        return ResultCodes::kSuccess;
    }
    int32_t EX_module(IGenericEditorPluginInterface** out) override { return answerModule(m_pModule, out); }

    virtual IMemAPI* memapi() const { return m_pMemAPI; }
    // Opens the Setup dialog through the host; its answer is of no use here.
    virtual void setupDialog()
    {
        if (!m_pClientServices)
            return;
        QWidget* widget = nullptr;
        m_pClientServices->CS_openEditor(DialogsAddOn::guid.toQUuid(), DialogsAddOn::kSetupEditor, &widget, nullptr,
                                         true);
    }

private:
    IMemAPI* m_pMemAPI = nullptr;
    IGenericEditorPluginInterface* m_pModule;
    IClientServices* m_pClientServices;
};
