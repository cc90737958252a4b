#include "Toolbar.h"

#include "ModuleAnswer.h"

#include <ResultCodes.h>

#include <QMainWindow>

CPirelToolbar::CPirelToolbar(QMainWindow* mainWindow, const char* name)
    : QToolBar(mainWindow)
{
    setObjectName(QString::fromLatin1(name ? name : "CPirelToolbar"));
    if (mainWindow)
        mainWindow->addToolBar(this);
}

void CPirelToolbar::languageChange()
{
}

void CPirelToolbar::SetDisplayString(const QString&)
{
}

void CPirelToolbar::OnDirty(bool)
{
}

CXPQToolbar::CXPQToolbar(QMainWindow* mainWindow, const char* name)
    : CPirelToolbar(mainWindow, name)
{
}

ToolbarIEditorExtensions::ToolbarIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services,
                                                   QMainWindow* mainWindow)
    : CXPQToolbar(mainWindow, nullptr)
    , m_pModule(module)
    , m_pClientServices(services)
{
}

int32_t ToolbarIEditorExtensions::ppd_save(QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::ppd_load(const QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    m_pMemAPI = api;
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::EX_execute()
{
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::EX_module(IGenericEditorPluginInterface** out)
{
    return answerModule(m_pModule, out);
}

IMemAPI* ToolbarIEditorExtensions::memapi() const
{
    return m_pMemAPI;
}

void ToolbarIEditorExtensions::OnEnterCompareMode(bool)
{
}
