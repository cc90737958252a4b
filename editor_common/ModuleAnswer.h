#pragma once

#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>

// EX_module of every editor an add-on makes: the add-on that made it, without a new reference;
// 0x80000008 for a null `out` or when the editor knows no add-on (null is written then).
inline int32_t answerModule(IGenericEditorPluginInterface* module, IGenericEditorPluginInterface** out)
{
    if (!out)
        return ResultCodes::kFailure;
    *out = module;
    return module ? ResultCodes::kSuccess : ResultCodes::kFailure;
}
