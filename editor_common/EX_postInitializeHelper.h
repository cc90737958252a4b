#pragma once

#include "queryList.h"

#include <IMemAPI.h>

#include <QObject>

#include <cstdint>
#include <memory>

// Binds forms of one class below an editor to consecutive channels: the part mixer's sixteen
// channel strips get parts 0 to 15 this way. Uses list when given, otherwise every object below
// editor that inherits className, in creation order; the channel starts at firstChannel and moves
// by step after each, kept to 16 bits. Without a memory API nothing is bound.
template <class Editor>
void EX_postInitializeHelper(Editor* editor, IMemAPI* memAPI, const char* className, short firstChannel, int step,
                             QObjectList* list = nullptr)
{
    if (!memAPI)
        return;
    std::unique_ptr<QObjectList> made;
    if (!list) {
        if (!editor)
            return;
        made = std::make_unique<QObjectList>(queryList(editor, className));
        list = made.get();
    }
    int16_t channel = firstChannel;
    for (QObject* object : *list) {
        memAPI->MAPI_assignServer(object, channel);
        channel = static_cast<int16_t>(static_cast<uint16_t>(channel + step));
    }
}
