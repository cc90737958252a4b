#include "FileIEditorExtensions.h"

#include "ModuleAnswer.h"

#include <ResultCodes.h>

#include <QWidget>

FileIEditorExtensions::FileIEditorExtensions(SaveType type, IGenericEditorPluginInterface* module, QWidget* parent)
    : QObject(parent)
    , m_type(type)
    , m_pModule(module)
{
}

int32_t FileIEditorExtensions::ppd_save(QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::ppd_load(const QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    m_pMemAPI = api;
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::EX_execute()
{
    deleteLater();
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::EX_module(IGenericEditorPluginInterface** out)
{
    return answerModule(m_pModule, out);
}

IMemAPI* FileIEditorExtensions::memapi() const
{
    return m_pMemAPI;
}
